// SPDX-License-Identifier: GPL-3.0-or-later

#include "OpenWindows.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// What the check at the end of every test finds: shown top-level windows,
// and nothing inside them.
TEST(OpenWindows, AreTheTopLevelWindowsShown) {
    QWidget window;
    window.setObjectName("Left1");
    window.setWindowTitle("Zostawione");
    QWidget inside(&window);
    EXPECT_TRUE(OpenWindows().empty());
    window.show();
    EXPECT_EQ(OpenWindows(), std::vector<QWidget *>{&window});
    EXPECT_EQ(Describe(&window), "QWidget 'Left1' titled 'Zostawione'");
    window.hide();
    EXPECT_TRUE(OpenWindows().empty());
}

} // namespace
