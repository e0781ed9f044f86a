// SPDX-License-Identifier: GPL-3.0-or-later

// Takes a picture of a window on an X display, the way it is on the screen:
//
//   grab_window WINDOW-ID FILE.png               the whole window as a PNG
//   grab_window WINDOW-ID --dark X Y W H         how many pixels of that part
//                                                of the window are near black
//   grab_window WINDOW-ID --mixed-blocks X Y W H how many of the 2 x 2 blocks
//                                                that tile that part, from its
//                                                corner, hold two colours or more
//   grab_window WINDOW-ID --differs X Y FILE     how many pixels of the part at
//                                                X Y differ from the picture file
//
// The window id is the X id that xdotool and xwininfo print, decimal or
// 0x-hexadecimal; 0 is the whole screen. The counting forms let a script
// check pixels without image tools: black text against the grey of a
// disabled caption; a picture only enlarged on a scaled screen (every block
// of four one colour) against one drawn for it; a picture against its file.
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
                 "       %s WINDOW-ID --dark X Y WIDTH HEIGHT\n"
                 "       %s WINDOW-ID --mixed-blocks X Y WIDTH HEIGHT\n"
                 "       %s WINDOW-ID --differs X Y FILE\n",
                 self, self, self, self);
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

bool MixedBlock(const QImage &picture, int x, int y) {
    const QRgb corner = picture.pixel(x, y);
    return picture.pixel(x + 1, y) != corner || picture.pixel(x, y + 1) != corner ||
           picture.pixel(x + 1, y + 1) != corner;
}

} // namespace

int main(int argc, char **argv) {
    const bool save = argc == 3;
    const char *mode = argc > 2 ? argv[2] : "";
    const bool dark = argc == 7 && std::strcmp(mode, "--dark") == 0;
    const bool blocks = argc == 7 && std::strcmp(mode, "--mixed-blocks") == 0;
    const bool differs = argc == 6 && std::strcmp(mode, "--differs") == 0;
    if (!save && !dark && !blocks && !differs)
        return Usage(argv[0]);
    qulonglong window = 0;
    if (!ParseNumber(argv[1], window)) {
        std::fprintf(stderr, "grab_window: not a window id: %s\n", argv[1]);
        return 2;
    }
    qulonglong area[4] = {};
    for (int i = 0; !save && i < (differs ? 2 : 4); ++i) {
        if (!ParseNumber(argv[3 + i], area[i])) {
            std::fprintf(stderr, "grab_window: not a number: %s\n", argv[3 + i]);
            return 2;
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

    QImage file;
    if (differs) {
        file = QImage(QString::fromLocal8Bit(argv[5])).convertToFormat(QImage::Format_RGB32);
        if (file.isNull()) {
            std::fprintf(stderr, "grab_window: cannot read the picture %s\n", argv[5]);
            return 1;
        }
        area[2] = static_cast<qulonglong>(file.width());
        area[3] = static_cast<qulonglong>(file.height());
    }
    const QRect part{static_cast<int>(area[0]), static_cast<int>(area[1]),
                     static_cast<int>(area[2]), static_cast<int>(area[3])};
    if (part.isEmpty() || !picture.rect().contains(part)) {
        std::fprintf(stderr, "grab_window: the part %d,%d %dx%d lies outside the %dx%d window\n",
                     part.x(), part.y(), part.width(), part.height(), picture.width(),
                     picture.height());
        return 1;
    }
    long count = 0;
    const int step = blocks ? 2 : 1;
    for (int y = part.top(); y + step - 1 <= part.bottom(); y += step)
        for (int x = part.left(); x + step - 1 <= part.right(); x += step)
            if (blocks    ? MixedBlock(picture, x, y)
                : differs ? picture.pixel(x, y) != file.pixel(x - part.left(), y - part.top())
                          : NearBlack(picture.pixel(x, y)))
                ++count;
    std::printf("%ld\n", count);
    return 0;
}
