// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QString>

// A Windows icon file as an icon with each of its pictures. Pictures stored
// as bitmaps of 32 bits a pixel or as PNG are read here, without the
// toolkit's reader of icon files, a plugin it would load at start only for
// this; a file with any other kind of picture goes to that reader.
QIcon IconFromFile(const QString &path);
