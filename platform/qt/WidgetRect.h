// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>

// A stored layout may give any int for a position or a size, but a widget
// holds at most QWIDGETSIZE_MAX and Qt adds position and size in int: the
// bounds are kept to what a widget can hold, and a negative size becomes 0.
QRect WidgetRect(long long left, long long top, long long width, long long height);
