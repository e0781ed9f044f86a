// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <exception>
#include <functional>

class QWidget;

// Qt is not exception-safe: an exception that unwinds through its frames
// can leave it broken, and one that leaves its event loop ends the
// program. So whatever the layer's own work throws on one of Qt's calls
// into a widget (an event handler, a slot, a timer, a screen reader's
// question) stops at that call, memory running out above all, and is
// reported once the event loop is back rather than from inside a paint or
// a key: to the report the widget's control gave it, else to its window's
// (FormWidget::OnFailure), else on the error stream. One at a time: while
// one waits or is shown the next goes unreported, so that a paint that
// keeps failing cannot pile up boxes.
using FailureReport = std::function<void(std::exception_ptr)>;

// Reports the failure from the event loop, to `report` if it is set.
void ReportLater(const QWidget *widget, const FailureReport *report,
                 std::exception_ptr failure) noexcept;

// Runs the work of one of Qt's calls into the widget.
template <class Work>
void Guarded(const QWidget *widget, Work &&work, const FailureReport *report = nullptr) noexcept {
    try {
        work();
    } catch (...) {
        ReportLater(widget, report, std::current_exception());
    }
}
