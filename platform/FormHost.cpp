// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FormHost.h"

#include "platform/Exceptions.h"
#include "platform/qt/ScreenDialogs.h"

#include <QWidget>
#include <cstdio>
#include <new>

namespace {

AnsiString ReportText(const AnsiString &message) {
    // AnsiString counts from 1, so this is the last character. The cast keeps letters above 127
    // from comparing as negative: "Disk full" gains a stop, while "Disk full." and "Stop!" stay as
    // they are, '!' being below '.'.
    if (!message.IsEmpty() && static_cast<unsigned char>(message[message.Length()]) > '.')
        return message + ".";
    return message;
}

// The host of a window with no application above it: no title, never the
// main window's host, and its Terminate ends no run.
class Detached : public FormHost {
  public:
    void Deliver(const TNotifyEvent &handler, TObject *sender) override {
        DeliverReporting(handler, sender, Dialogs(), AnsiString());
    }
    bool IsMainForm(const TForm *) const override { return false; }
    void Terminate() override {}
    DialogHost &Dialogs() override { return ScreenDialogs(); }
};

} // namespace

FormHost &DetachedHost() {
    // Made on the first call and shared by all callers, so the reference stays good until the
    // program exits.
    static Detached detached;
    return detached;
}

void ShowFailure(DialogHost &dialogs, const Exception &failure, const AnsiString &title) {
    dialogs.ShowMessageBox(ReportText(failure.Message), title, MessageIcon::Error);
}

// A report that fails in its turn, as a message box may when memory is
// short, is told on the error stream: nothing goes on to unwind through the
// toolkit's frames, which are not made for it.
void ReportHandledException(DialogHost &dialogs, const AnsiString &title) {
    try {
        if (QWidget *grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        try {
            throw;
        } catch (const EAbort &) {
        } catch (const Exception &e) {
            ShowFailure(dialogs, e, title);
        } catch (const std::bad_alloc &) {
            ShowFailure(dialogs, EOutOfMemory(), title);
        } catch (const std::exception &e) {
            dialogs.ShowMessageBox(AnsiString("Runtime error: ") + AnsiString(e.what()), "Error",
                                   MessageIcon::Error);
        } catch (...) {
            dialogs.ShowMessageBox("Runtime error.", "Error", MessageIcon::Error);
        }
    } catch (...) {
        std::fputs("Korvatin: a failure could not be reported\n", stderr);
    }
}

void DeliverReporting(const TNotifyEvent &handler, TObject *sender, DialogHost &dialogs,
                      const AnsiString &title) {
    // An event with no handler is normal, not a failure to report.
    if (!handler)
        return;
    // Nothing may escape from here, as Qt does not support exceptions passing through its event
    // loop.
    try {
        handler(sender);
    } catch (...) {
        ReportHandledException(dialogs, title);
    }
}
