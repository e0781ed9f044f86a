// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TApplication.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

// The fuzz targets drive the real windows on Qt's offscreen platform, under
// one application object made on the first input.
namespace fuzz {

inline void QuietOffscreen(QtMsgType type, const QMessageLogContext &context,
                           const QString &message) {
    // Warnings about window operations the offscreen platform does not need,
    // and about geometry a hostile layout asks for, are no faults.
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    qt_message_output(type, context, message);
}

inline TApplication &OffscreenApplication() {
    static TApplication *application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("LC_ALL", "C", 1); // a full stop for the decimal separator
        qInstallMessageHandler(QuietOffscreen);
        auto *made = new TApplication;
        Application = made;
        made->Initialize();
        made->Title = "Korvatin";
        return made;
    }();
    return *application;
}

// A failed check: what differs goes to the log, and libFuzzer keeps the input.
[[noreturn]] inline void Fault(const char *what) {
    std::fprintf(stderr, "FAULT: %s\n", what);
    std::abort();
}

} // namespace fuzz
