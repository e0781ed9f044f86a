// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/DialogHost.h"
#include "platform/TObject.h"

class Exception;
class TComponent;
class TForm;

// What a window needs from the application it belongs to. Each window
// finds its host when it is made, and its controls reach it through the
// window; nothing in between goes through a global.
class FormHost {
  public:
    virtual ~FormHost() = default;
    // Calls a handler; whatever it throws is reported, and the loop goes on.
    virtual void Deliver(const TNotifyEvent &handler, TObject *sender) = 0;
    virtual bool IsMainForm(const TForm *form) const = 0;
    // Ends the program's run.
    virtual void Terminate() = 0;
    // Who answers the message boxes and file dialogs.
    virtual DialogHost &Dialogs() = 0;
};

// The host of the window that owns the component or, for a control that
// its window does not own, holds it. A window made with no application
// above it gets the detached host: its handlers run and their failures
// are reported on the screen, but it never ends a run.
FormHost &HostOf(TComponent *component);
FormHost &DetachedHost();

// The standard report of a failure: its message, ending in a full stop, in
// an error box captioned with the title.
void ShowFailure(DialogHost &dialogs, const Exception &failure, const AnsiString &title);
// The report of the exception being handled, called inside a catch block:
// the standard one for the layer's failures and for memory running out
// (std::bad_alloc as EOutOfMemory), none for EAbort. It throws nothing.
void ReportHandledException(DialogHost &dialogs, const AnsiString &title);
// Runs an event's handler, if there is one, and reports what escapes it.
void DeliverReporting(const TNotifyEvent &handler, TObject *sender, DialogHost &dialogs,
                      const AnsiString &title);
