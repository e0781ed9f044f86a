// SPDX-License-Identifier: GPL-3.0-or-later

// Takes a picture of a window on an X display, the way it is on the screen:
//
//   grab_window WINDOW-ID FILE.png               the whole window as a PNG
//   grab_window WINDOW-ID --dark X Y W H         how many pixels of that part
//                                                of the window are near black
//
// The window id is the X id that xdotool and xwininfo print, decimal or
// 0x-hexadecimal; 0 is the whole screen. The second form lets a script tell
// black text from the grey of a disabled caption without image tools.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Usage(const char *self) {
    std::fprintf(stderr,
                 "usage: %s WINDOW-ID FILE.png\n"
                 "       %s WINDOW-ID --dark X Y WIDTH HEIGHT\n",
                 self, self);
    return 2;
}

bool ParseNumber(const char *text, qulonglong &value) {
    bool ok = false;
    value = QString::fromLocal8Bit(text).toULongLong(&ok, 0);
    return ok;
}

// Near black: every channel below a quarter of full scale. The classic
// look draws enabled captions black and disabled ones mid grey with a white
// shadow, so only enabled text counts.
bool NearBlack(QRgb pixel) {
    return qRed(pixel) < 64 && qGreen(pixel) < 64 && qBlue(pixel) < 64;
}

} // namespace

int main(int argc, char **argv) {
    const bool save = argc == 3;
    const bool dark = argc == 7 && std::strcmp(argv[2], "--dark") == 0;
    if (!save && !dark)
        return Usage(argv[0]);
    qulonglong window = 0;
    if (!ParseNumber(argv[1], window)) {
        std::fprintf(stderr, "grab_window: not a window id: %s\n", argv[1]);
        return 2;
    }
    qulonglong area[4] = {};
    if (dark) {
        for (int i = 0; i < 4; ++i) {
            if (!ParseNumber(argv[3 + i], area[i])) {
                std::fprintf(stderr, "grab_window: not a number: %s\n", argv[3 + i]);
                return 2;
            }
        }
    }

    // Only X can hand out another program's window by its id.
    qputenv("QT_QPA_PLATFORM", "xcb");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "grab_window: no screen\n");
        return 1;
    }
    const QImage picture = screen->grabWindow(static_cast<WId>(window))
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        std::fprintf(stderr, "grab_window: cannot grab window %s\n", argv[1]);
        return 1;
    }

    if (save) {
        if (!picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            std::fprintf(stderr, "grab_window: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }

    const QRect part{static_cast<int>(area[0]), static_cast<int>(area[1]),
                     static_cast<int>(area[2]), static_cast<int>(area[3])};
    if (part.isEmpty() || !picture.rect().contains(part)) {
        std::fprintf(stderr, "grab_window: the part %s,%s %sx%s lies outside the %dx%d window\n",
                     argv[3], argv[4], argv[5], argv[6], picture.width(), picture.height());
        return 1;
    }
    long count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (NearBlack(picture.pixel(x, y)))
                ++count;
    std::printf("%ld\n", count);
    return 0;
}
