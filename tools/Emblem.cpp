// SPDX-License-Identifier: GPL-3.0-or-later

#include "Emblem.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

namespace {

// The rounded square with its gradient and dark rim.
void PaintTile(QPainter &painter, int side) {
    const qreal s = side / 48.0; // the drawing is on a 48 by 48 grid
    // The rim is one pixel up to the sizes menus and windows show (the
    // maker's logo has the emblem at 54) and grows with the emblem beyond, as
    // it does in the SVG, which is drawn at 48; it stays inside the square.
    const qreal rim = side <= 64 ? 1.0 : s;
    const QRectF tile(rim / 2, rim / 2, side - rim, side - rim);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, QColor(60, 160, 255));
    fill.setColorAt(1, QColor(0, 0, 200));
    painter.setPen(QPen(QColor(0, 0, 110), rim));
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, 9 * s, 9 * s);
}

// The two notes on the 48 by 48 grid, scaled to the side.
void PaintNote(QPainter &painter, int side) {
    painter.save();
    painter.scale(side / 48.0, side / 48.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const qreal stem = 3.5;
    const qreal beam = 7.0;
    // the two note heads, tilted like handwritten ones
    const QPointF heads[2] = {QPointF(15.5, 35.5), QPointF(31.5, 31.5)};
    const qreal rx = 6.5;
    const qreal ry = 4.8;
    for (const QPointF &head : heads) {
        painter.save();
        painter.translate(head);
        painter.rotate(-22);
        painter.drawEllipse(QPointF(0, 0), rx, ry);
        painter.restore();
    }
    // stems rise from the right side of each head to the slanted beam
    const qreal stemX[2] = {heads[0].x() + rx - stem + 0.8, heads[1].x() + rx - stem + 0.8};
    painter.drawRect(QRectF(stemX[0], 13.0, stem, heads[0].y() - 13.0));
    painter.drawRect(QRectF(stemX[1], 9.0, stem, heads[1].y() - 9.0));
    QPainterPath bar;
    bar.moveTo(stemX[0], 13.0);
    bar.lineTo(stemX[1] + stem, 7.0);
    bar.lineTo(stemX[1] + stem, 7.0 + beam);
    bar.lineTo(stemX[0], 13.0 + beam);
    bar.closeSubpath();
    painter.drawPath(bar);
    painter.restore();
}

} // namespace

void PaintEmblem(QPainter &painter, int side) {
    PaintTile(painter, side);
    PaintNote(painter, side);
}

QImage Emblem(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (side != 16) {
        PaintEmblem(painter, side);
        painter.end();
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    PaintTile(painter, side);
    painter.end();
    static const char *const note[16] = {
        "................", "................", "................", "......#######...",
        "......#######...", "......#.....#...", "......#.....#...", "......#.....#...",
        "......#.....#...", "......#...###...", "....###..####...", "...####..###....",
        "...###..........", "................", "................", "................",
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (note[y][x] == '#')
                image.setPixel(x, y, qRgba(255, 255, 255, 255));
    return image.convertToFormat(QImage::Format_ARGB32);
}
