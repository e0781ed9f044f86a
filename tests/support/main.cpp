// SPDX-License-Identifier: GPL-3.0-or-later

// Every test runs without a display, on Qt's offscreen platform, under one
// toolkit instance that the first application object makes.
#include "OpenWindows.h"
#include "platform/TApplication.h"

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

// Fails a test that ends with a window still shown, and hides the window,
// so the next test starts with none. It runs once the test's fixture is
// gone, so windows the fixture destroys count as closed.
class OpenWindowCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override {
        for (QWidget *window : OpenWindows()) {
            ADD_FAILURE() << "the test left a window open: " << Describe(window);
            window->hide();
        }
    }
};

} // namespace

int main(int argc, char **argv) {
    qInstallMessageHandler(QuietOffscreen);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new OpenWindowCheck);
    // Only the toolkit is shared: each test that needs an application makes
    // its own, and none is the program's unless the test says so.
    TApplication process;
    process.Initialize();
    return RUN_ALL_TESTS();
}
