// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/Guarded.h"

#include "platform/qt/FormWidget.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <cstdio>

namespace {

bool reportWaiting = false;

void Report(const QWidget *widget, const FailureReport *report, const std::exception_ptr &failure) {
    if (report && *report) {
        (*report)(failure);
        return;
    }
    const auto *window = dynamic_cast<const FormWidget *>(widget->window());
    if (window && window->OnFailure) {
        window->OnFailure(failure);
        return;
    }
    std::rethrow_exception(failure);
}

} // namespace

// The call waits on the application, not on the widget, so that it is made
// even when the widget has gone meanwhile, and the next failure is reported
// again; the widget's own report goes with the widget.
void ReportLater(const QWidget *widget, const FailureReport *report,
                 std::exception_ptr failure) noexcept {
    if (reportWaiting)
        return;
    try {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shown = QPointer<QWidget>(const_cast<QWidget *>(widget)), report, failure] {
                try {
                    if (shown)
                        Report(shown, report, failure);
                } catch (const std::exception &unreported) {
                    std::fprintf(stderr, "Korvatin: %s\n", unreported.what());
                } catch (...) {
                    std::fputs("Korvatin: a failure could not be reported\n", stderr);
                }
                reportWaiting = false;
            },
            Qt::QueuedConnection);
        reportWaiting = true;
    } catch (...) {
        // Not even the report could be had: nothing more can be done.
    }
}
