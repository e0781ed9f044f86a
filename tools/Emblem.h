// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

class QPainter;

// The program's emblem: beamed eighth notes, white on a rounded blue square.
// One drawing serves every use, so the window icon, the desktop's icons at
// each size and the scalable icon all show the same picture.

// Paints the emblem as vector shapes into a square of the given side at the
// painter's origin, on any paint device (a picture, an SVG file).
void PaintEmblem(QPainter &painter, int side);

// The emblem as a picture with straight alpha. At 16 pixels a drawn note
// blurs, so there it is set pixel by pixel instead.
QImage Emblem(int side);
