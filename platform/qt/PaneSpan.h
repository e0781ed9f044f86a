// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/pane/PaneLineWidths.h"

#include <QFont>
#include <QTextOption>

// How a part of a long line is drawn: each character at its own width, with
// no kerning or shaping between characters, and tabs at the line's stops, so
// that every character stands where PaneLineWidths puts it, which clicks
// and the caret go by. A long line is never laid out whole.

// The pane's font as long lines are drawn and measured with it.
QFont LongLineFont(const QFont &font);
// A byte's width in that font.
PaneLineWidths::Width LongLineAdvance(const QFont &longLineFont, unsigned char byte);
// The layout's options for the part of a line that starts at `fromX` and
// ends before `toX`: its tabs go to the line's stops, every `tabStop`
// from the line's start, not from the part's.
QTextOption LongLineSpanOption(QTextOption option, qreal fromX, qreal toX, qreal tabStop);
