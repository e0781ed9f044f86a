// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/WidgetRect.h"

#include <QWidget>
#include <algorithm>

namespace {
// Brings a rectangle given in long long into the range of a widget, where a position may be
// negative but a size may not: (-5, 10, -3, 20) becomes (-5, 10, 0, 20).
constexpr long long kMost = QWIDGETSIZE_MAX;

int Place(long long at) {
    return static_cast<int>(std::clamp(at, -kMost, kMost));
}
int Extent(long long size) {
    return static_cast<int>(std::clamp(size, 0LL, kMost));
}
} // namespace

QRect WidgetRect(long long left, long long top, long long width, long long height) {
    return {Place(left), Place(top), Extent(width), Extent(height)};
}
