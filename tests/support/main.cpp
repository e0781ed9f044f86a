// Every test runs without a display, on Qt's offscreen platform, under one
// toolkit instance that the first application object makes.
#include "TApplication.h"

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The offscreen platform warns about window operations it does not need.
void QuietOffscreen(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    qt_message_output(type, context, message);
}

} // namespace

int main(int argc, char **argv) {
    qInstallMessageHandler(QuietOffscreen);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication process;
    Application = &process;
    process.Initialize();
    const int result = RUN_ALL_TESTS();
    Application = nullptr;
    return result;
}
