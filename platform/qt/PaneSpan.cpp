// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PaneSpan.h"

#include "platform/text/Cp1250.h"

#include <QFontMetricsF>
#include <QList>
#include <cmath>

// Gives parts of a long line their font, byte widths and tab stops; LongLineAdvance expects a font
// already passed through LongLineFont.
QFont LongLineFont(const QFont &font) {
    QFont plain = font;
    plain.setKerning(false);
    plain.setStyleStrategy(QFont::StyleStrategy(plain.styleStrategy() | QFont::PreferNoShaping));
    return plain;
}

// Qt's widths are whole 64ths of a pixel already.
PaneLineWidths::Width LongLineAdvance(const QFont &longLineFont, unsigned char byte) {
    const qreal advance =
        QFontMetricsF(longLineFont).horizontalAdvance(QChar(cp1250::ToUnicode(byte)));
    return std::llround(advance * PaneLineWidths::kUnit);
}

QTextOption LongLineSpanOption(QTextOption option, qreal fromX, qreal toX, qreal tabStop) {
    // Strictly past `fromX`: with stops every 80, a part from 200 or from exactly 160 gets 240
    // first.
    const qreal firstStop = (std::floor(fromX / tabStop) + 1) * tabStop;
    QList<QTextOption::Tab> stops;
    // Goes on one `tabStop` beyond `toX`, so that a tab just before the part's end still has a
    // stop.
    for (qreal stop = firstStop; stop <= toX + tabStop; stop += tabStop)
        stops.append(QTextOption::Tab(stop - fromX, QTextOption::LeftTab));
    option.setTabs(stops);
    return option;
}
