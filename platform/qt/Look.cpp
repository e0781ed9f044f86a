// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/Look.h"

#include "platform/qt/ScreenText.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace {

// The face colour of the classic desktop scheme, RGB 212, 208, 200.
const QColor kButtonFace(212, 208, 200);

QColor SystemColor(TColor color) {
    switch (color & 0xFF) {
    case 0x05: // window background
        return Qt::white;
    case 0x08: // window text
        return Qt::black;
    default:
        return kButtonFace;
    }
}

// The classic desktop's faces: none exists on Linux, and Liberation Sans,
// with Arial's metrics, stands in for them.
constexpr const char *kClassicFaces[] = {"MS Sans Serif", "MS Shell Dlg", "Microsoft Sans Serif"};

bool IsClassicFace(const AnsiString &name) {
    return std::any_of(std::begin(kClassicFaces), std::end(kClassicFaces),
                       [&name](const char *face) { return name == AnsiString(face); });
}

} // namespace

QColor ScreenColor(TColor color) {
    if (color < 0)
        return SystemColor(color);
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QFont ScreenFont(const TFont &font) {
    QFont screen(ToScreen(font.Name));
    // A negative height is the character height without leading, which is
    // what a pixel size means to Qt. The smallest one has no positive
    // counterpart; it gets the largest size there is.
    int height = font.Height == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                                : std::abs(font.Height);
    if (height <= 0)
        height = 11;
    // The classic face's stand-in runs about a tenth wider at the same
    // height (the options window's first label, 218 pixels in the classic
    // face, takes 226 at 11 pixels and 206 at 10), so it is drawn a tenth
    // smaller and every caption fits the box it was laid out for.
    if (IsClassicFace(font.Name) && height < std::numeric_limits<int>::max() / 10)
        height = std::max(1, (height * 10 + 5) / 11);
    screen.setPixelSize(height);
    screen.setBold(font.Bold);
    screen.setItalic(font.Italic);
    screen.setStyleStrategy(QFont::PreferBitmap);
    return screen;
}

void InstallClassicLook() {
    for (const char *family : kClassicFaces)
        QFont::insertSubstitutions(family, {"Liberation Sans", "Arimo", "DejaVu Sans"});
    if (QStyle *style = QStyleFactory::create("Windows"))
        QApplication::setStyle(style);
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, kButtonFace);
    palette.setColor(QPalette::Button, kButtonFace);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(10, 36, 106));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(palette);
    QApplication::setFont(ScreenFont(TFont{}));
}
