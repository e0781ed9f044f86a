// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/ProgressWidget.h"

#include "platform/qt/Guarded.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

// Paints the whole bar without the base class: a sunken frame from the style, then
// highlight-coloured blocks across the share of the well the value has reached.
void ProgressWidget::paintEvent(QPaintEvent *) {
    Guarded(this, [&] {
        QPainter painter(this);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);

        const QRect well = rect().adjusted(2, 2, -2, -2);
        // In long long: a range may span all of int.
        const long long range = static_cast<long long>(maximum()) - minimum();
        // An empty range leaves the well bare and must not reach the division below.
        if (range <= 0 || well.width() <= 0)
            return;
        const long long done = static_cast<long long>(value()) - minimum();
        // Multiplied before dividing, to keep the fraction: a well 100 wide at 50 of 200 gives 25.
        const int filled = static_cast<int>(well.width() * done / range);
        const int block = std::max(2, well.height() * 2 / 3);
        const int gap = 2;
        const QColor colour = palette().color(QPalette::Highlight);
        // A block begun before `filled` is drawn whole, cut only at the well's edge: with blocks
        // of 8, 25 gives blocks at 0, 10 and 20.
        for (int x = 0; x < filled; x += block + gap)
            painter.fillRect(well.left() + x, well.top(), std::min(block, well.width() - x),
                             well.height(), colour);
    });
}
