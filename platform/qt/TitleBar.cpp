// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/TitleBar.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QWidget>

namespace {

// As Qt lays out its own: square buttons from the right.
constexpr int kButton = 18;
constexpr int kSpacing = 5;
constexpr int kRightMargin = 8;
constexpr int kIcon = 22;

// Each step in from the right is 23 pixels, a button and its gap, and the button is centred in the
// 30-pixel top band. In a window 400 wide, button 0 starts at x 374 and button 1 at 351, both at y
// 6.
QRect ButtonRect(const QWidget &window, int fromRight) {
    const int right = window.width() - kRightMargin - fromRight * (kButton + kSpacing);
    return {right - kButton, (kDrawnFrame.top() - kButton) / 2, kButton, kButton};
}

QRect CloseRect(const QWidget &window) {
    return ButtonRect(window, 0);
}
QRect MinimiseRect(const QWidget &window) {
    return ButtonRect(window, 1);
}

} // namespace

// Only the height is tested, so points over the two buttons count as well.
bool InTitleBar(QPoint point) {
    return point.y() >= 0 && point.y() < kDrawnFrame.top();
}

// Tests the rectangles that PaintFrame draws from, so what is seen and what is hit move together.
// The whole 18-pixel square answers, not just the smaller sign within it.
TitleButton TitleButtonAt(const QWidget &window, QPoint point) {
    if (CloseRect(window).contains(point))
        return TitleButton::Close;
    if (MinimiseRect(window).contains(point))
        return TitleButton::Minimise;
    return TitleButton::None;
}

void PaintFrame(QPainter &painter, const QWidget &window) {
    const QPalette &palette = window.palette();
    const QColor ink = palette.color(
        window.isActiveWindow() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    painter.setPen(palette.color(QPalette::Mid));
    // A one-pixel outline reaches one pixel past the rectangle's width and height; without the -1
    // its right and bottom lines would fall outside the window.
    painter.drawRect(window.rect().adjusted(0, 0, -1, -1));

    const QIcon icon = window.windowIcon();
    int captionLeft = kDrawnFrame.left() + kSpacing;
    if (!icon.isNull()) {
        icon.paint(&painter, QRect(captionLeft, (kDrawnFrame.top() - kIcon) / 2, kIcon, kIcon));
        captionLeft += kIcon + kSpacing;
    }
    const QRect caption(captionLeft, 0, MinimiseRect(window).left() - kSpacing - captionLeft,
                        kDrawnFrame.top());
    QFont font = window.font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(
        caption, Qt::AlignCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(window.windowTitle(), Qt::ElideRight, caption.width()));

    QPen pen(ink);
    pen.setWidth(2);
    painter.setPen(pen);
    const QRect minimise = MinimiseRect(window).adjusted(5, 5, -5, -5);
    painter.drawLine(minimise.bottomLeft(), minimise.bottomRight());
    // Switched on after the level line, which stays sharp without it; only the slanted strokes
    // need smoothing.
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF close = QRectF(CloseRect(window)).adjusted(5, 5, -5, -5);
    painter.drawLine(close.topLeft(), close.bottomRight());
    painter.drawLine(close.bottomLeft(), close.topRight());
}
