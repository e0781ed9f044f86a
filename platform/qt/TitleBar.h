// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>
#include <QPoint>

class QPainter;
class QWidget;

// The frame that the layer draws for a window that may not be maximised,
// where Qt would draw it (on Wayland, without the compositor's frames):
// Qt 6.4's own frame (its "bradient" decoration) draws a maximise button on
// every window, whatever its flags and size limits. This one has the same
// size as Qt's, a caption, and the minimise and close buttons only.
inline constexpr QMargins kDrawnFrame{3, 30, 3, 3};

enum class TitleButton { None, Minimise, Close };

// The button at a point of the window, in its own coordinates.
TitleButton TitleButtonAt(const QWidget &window, QPoint point);
bool InTitleBar(QPoint point);
void PaintFrame(QPainter &painter, const QWidget &window);
