// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the program's icon as the files of a desktop icon theme:
//
//   theme_icons ICON.ico OUTPUT-FOLDER NAME SIZE...
//
// writes OUTPUT-FOLDER/SIZExSIZE/apps/NAME.png for each SIZE and
// OUTPUT-FOLDER/scalable/apps/NAME.svg. A size that the icon file holds is
// taken from it, so that menus show the very pixels the windows show; the
// other sizes come from the emblem's drawing, which made the icon file, at
// their own size rather than scaled from another, which would blur them. The
// SVG is that drawing as vector shapes.
//
// Before it writes anything it checks that the drawing still gives the icon
// file's pictures, and after, that the SVG read back looks like the drawing.
#include "Emblem.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const QString &message) {
    throw std::runtime_error(message.toStdString());
}

// The pictures of the icon file, by their side.
QMap<int, QImage> IconPictures(const QString &path) {
    QImageReader reader(path, "ico");
    QMap<int, QImage> bySize;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.isNull())
            Fail(QStringLiteral("cannot read picture %1 of %2: %3")
                     .arg(i)
                     .arg(path, reader.errorString()));
        if (image.width() == image.height() && !bySize.contains(image.width()))
            bySize.insert(image.width(), image.convertToFormat(QImage::Format_ARGB32));
    }
    if (bySize.isEmpty())
        Fail(QStringLiteral("no pictures in %1").arg(path));
    return bySize;
}

// How far apart two pictures of one size are: the largest difference of
// any premultiplied channel of any pixel, so that the colour of a fully
// transparent pixel does not count.
int Distance(const QImage &a, const QImage &b) {
    if (a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// Antialiasing may round a step apart on another processor; a changed
// drawing moves edges and colours much further.
constexpr int SameDrawing = 4;
// The SVG reader flattens the rounded corners by a route of its own, which
// moves a few edge pixels' coverage a little more; a lost shape, colour or
// gradient moves a channel by far more than this.
constexpr int SameSvgDrawing = 16;

QByteArray Svg() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setViewBox(QRect(0, 0, 48, 48));
    generator.setTitle(QStringLiteral("Korvatin"));
    generator.setDescription(QStringLiteral("Beamed eighth notes on a blue square"));
    QPainter painter(&generator);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintEmblem(painter, 48);
    painter.end();
    return bytes;
}

// The SVG drawn at the side, as the desktop would draw it.
QImage Rendered(const QByteArray &svg, int side) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        Fail(QStringLiteral("Qt cannot read the SVG it wrote"));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

void Write(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        Fail(QStringLiteral("cannot write %1").arg(path));
}

QString Folder(const QDir &output, const QString &folder) {
    if (!output.mkpath(folder))
        Fail(QStringLiteral("cannot make %1").arg(output.filePath(folder)));
    return output.filePath(folder);
}

void WriteAll(const QString &iconPath, const QDir &output, const QString &name,
              const QList<int> &sizes) {
    const QMap<int, QImage> icon = IconPictures(iconPath);
    for (auto picture = icon.cbegin(); picture != icon.cend(); ++picture) {
        const int distance = Distance(Emblem(picture.key()), picture.value());
        if (distance > SameDrawing)
            Fail(QStringLiteral("the emblem drawn at %1 pixels is not the %1 pixel picture of "
                                "%2 (a channel %3 apart): draw the icon file again with "
                                "draw_pictures")
                     .arg(picture.key())
                     .arg(iconPath)
                     .arg(distance));
    }
    for (const int size : sizes) {
        const QImage image = icon.contains(size) ? icon.value(size) : Emblem(size);
        QByteArray png;
        QBuffer buffer(&png);
        if (!image.save(&buffer, "PNG"))
            Fail(QStringLiteral("cannot encode the %1 pixel picture").arg(size));
        Write(Folder(output, QStringLiteral("%1x%1/apps").arg(size)) + '/' + name + ".png", png);
    }
    const QByteArray svg = Svg();
    // Compared where the drawing has room for its shapes: at 16 pixels the
    // picture is set by hand.
    for (const int side : {48, 256}) {
        const int distance = Distance(Rendered(svg, side), Emblem(side));
        if (distance > SameSvgDrawing)
            Fail(QStringLiteral("the SVG drawn at %1 pixels differs from the emblem drawn at "
                                "that size (a channel %2 apart)")
                     .arg(side)
                     .arg(distance));
    }
    Write(Folder(output, QStringLiteral("scalable/apps")) + '/' + name + ".svg", svg);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s ICON.ico OUTPUT-FOLDER NAME SIZE...\n", argv[0]);
        return 2;
    }
    QList<int> sizes;
    for (int a = 4; a < argc; ++a) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[a]).toInt(&ok);
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "theme_icons: not a size: %s\n", argv[a]);
            return 2;
        }
        sizes << size;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen"); // drawing needs no display
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    try {
        WriteAll(QString::fromLocal8Bit(argv[1]), QDir(QString::fromLocal8Bit(argv[2])),
                 QString::fromLocal8Bit(argv[3]), sizes);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "theme_icons: %s\n", error.what());
        return 1;
    }
    return 0;
}
