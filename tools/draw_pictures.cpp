// SPDX-License-Identifier: GPL-3.0-or-later

// Draws the pictures of the About window and the program icon, then reads
// each file back and checks it: draw_pictures OUTPUT-FOLDER
//
//   Image1.bmp, Image4.bmp, Image5.bmp  24-bit bitmaps in exactly three colours
//   Image2.jpg                          the maker's logo (baseline JPEG)
//   Image3.jpg                          the program's logo (baseline JPEG)
//   korvatin.ico                        48, 32 and 16 pixel icons, 32 bits each
//
// Fonts are loaded from the files that Debian's font packages install, so
// the result does not depend on what else the machine has.
#include "Emblem.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

[[noreturn]] void Fail(const QString &message) {
    throw std::runtime_error(message.toStdString());
}

// The three colours of the lettered bitmaps: the window's grey, blue for
// the words up to the colon, light blue for what follows them.
const QRgb Background = qRgb(212, 208, 200);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb LightBlue = qRgb(0, 128, 255);

// ---------------------------------------------------------------- fonts --

struct FontFile {
    const char *path;
    const char *package; // the Debian package that installs it
};

const FontFile SansBold{"/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
                        "fonts-liberation"};
const FontFile Script{"/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf",
                      "fonts-urw-base35"};
const FontFile LogoBold{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                        "fonts-dejavu-core"};

// Registers the font file with Qt and returns its family name.
QString LoadFont(const FontFile &file) {
    const QString path = QString::fromLatin1(file.path);
    if (!QFile::exists(path))
        Fail(QStringLiteral("missing font file %1 (install the Debian package %2)")
                 .arg(path, QString::fromLatin1(file.package)));
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families =
        id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        Fail(QStringLiteral("Qt cannot load the font file %1").arg(path));
    return families.first();
}

struct Fonts {
    QString sans;   // Liberation Sans Bold
    QString script; // URW Z003, a chancery script
    QString logo;   // DejaVu Sans Bold
};

// A font for crisp two-colour lettering: no smoothing, so every pixel the
// glyph touches is either fully on or fully off.
QFont SharpFont(const QString &family, int pixelSize, bool bold, bool italic) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferFullHinting);
    // fontconfig may add the foundry, as in "Z003 [UKWN]"
    const QFontInfo info(font);
    const QString picked = info.family().section(QStringLiteral(" ["), 0, 0);
    // (QFontInfo::bold() counts a medium weight as bold, so weigh it here)
    if (picked != family || (info.weight() >= QFont::DemiBold) != bold || info.italic() != italic)
        Fail(QStringLiteral("Qt picked the font %1 %2 instead of %3")
                 .arg(info.family(), info.styleName(), family));
    return font;
}

// ------------------------------------------------------------- bitmaps --

void PutU16(QByteArray &out, std::uint32_t value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void PutU32(QByteArray &out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

std::uint32_t GetU16(const QByteArray &in, qsizetype at) {
    return std::uint32_t(std::uint8_t(in[at])) | std::uint32_t(std::uint8_t(in[at + 1])) << 8;
}

std::uint32_t GetU32(const QByteArray &in, qsizetype at) {
    return GetU16(in, at) | GetU16(in, at + 2) << 16;
}

constexpr std::uint32_t InfoHeaderSize = 40;   // BITMAPINFOHEADER
constexpr std::uint32_t PixelsPerMetre = 3780; // 96 dots per inch

// A BITMAPINFOHEADER with no compression and no palette.
void PutInfoHeader(QByteArray &out, int width, int height, int bitsPerPixel,
                   std::uint32_t imageBytes) {
    PutU32(out, InfoHeaderSize);
    PutU32(out, std::uint32_t(width));
    PutU32(out, std::uint32_t(height)); // positive: rows run bottom to top
    PutU16(out, 1);                     // planes
    PutU16(out, std::uint32_t(bitsPerPixel));
    PutU32(out, 0); // BI_RGB: uncompressed
    PutU32(out, imageBytes);
    PutU32(out, PixelsPerMetre);
    PutU32(out, PixelsPerMetre);
    PutU32(out, 0); // colours used
    PutU32(out, 0); // important colours
}

// A Windows bitmap file: BITMAPFILEHEADER, BITMAPINFOHEADER, then 24-bit
// rows from the bottom up, each padded to a multiple of four bytes.
QByteArray Bmp24(const QImage &image) {
    const int width = image.width();
    const int height = image.height();
    const std::uint32_t rowBytes = (std::uint32_t(width) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * std::uint32_t(height);
    const std::uint32_t offset = 14 + InfoHeaderSize;
    QByteArray out;
    out.append("BM");
    PutU32(out, offset + imageBytes);
    PutU32(out, 0); // two reserved words
    PutU32(out, offset);
    PutInfoHeader(out, width, height, 24, imageBytes);
    for (int y = height - 1; y >= 0; --y) {
        const qsizetype rowStart = out.size();
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            out.append(char(qBlue(pixel)));
            out.append(char(qGreen(pixel)));
            out.append(char(qRed(pixel)));
        }
        while (std::uint32_t(out.size() - rowStart) < rowBytes)
            out.append('\0');
    }
    return out;
}

// One picture of an icon file as a 32-bit DIB: the header (with twice the
// height, for the colour rows and the mask rows), the colour rows with
// straight alpha, then the one-bit AND mask (1 = transparent) that older
// readers use instead of the alpha.
QByteArray IconDib(const QImage &picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    const std::uint32_t colourBytes = std::uint32_t(size) * std::uint32_t(size) * 4;
    const std::uint32_t maskRowBytes = ((std::uint32_t(size) + 31) / 32) * 4;
    const std::uint32_t maskBytes = maskRowBytes * std::uint32_t(size);
    QByteArray out;
    PutInfoHeader(out, size, size * 2, 32, colourBytes + maskBytes);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            const bool clear = qAlpha(pixel) == 0;
            out.append(char(clear ? 0 : qBlue(pixel)));
            out.append(char(clear ? 0 : qGreen(pixel)));
            out.append(char(clear ? 0 : qRed(pixel)));
            out.append(char(qAlpha(pixel)));
        }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(qsizetype(maskRowBytes), '\0');
        for (int x = 0; x < size; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(std::uint8_t(row[x / 8]) | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

// ICONDIR, one ICONDIRENTRY per picture, then the pictures.
QByteArray Ico(const std::vector<QImage> &pictures) {
    std::vector<QByteArray> dibs;
    for (const QImage &picture : pictures) {
        if (picture.width() != picture.height() || picture.width() < 1 || picture.width() > 255)
            Fail(QStringLiteral("an icon picture must be square and 1 to 255 pixels wide"));
        dibs.push_back(IconDib(picture));
    }
    QByteArray out;
    PutU16(out, 0); // reserved
    PutU16(out, 1); // 1 = icon
    PutU16(out, std::uint32_t(pictures.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        out.append(char(pictures[i].width()));
        out.append(char(pictures[i].height()));
        out.append('\0'); // no palette
        out.append('\0'); // reserved
        PutU16(out, 1);   // planes
        PutU16(out, 32);  // bits per pixel
        PutU32(out, std::uint32_t(dibs[i].size()));
        PutU32(out, offset);
        offset += std::uint32_t(dibs[i].size());
    }
    for (const QByteArray &dib : dibs)
        out.append(dib);
    return out;
}

QString Write(const QDir &folder, const char *name, const QByteArray &bytes) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        Fail(QStringLiteral("cannot write %1").arg(path));
    return path;
}

QByteArray Jpeg(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.setProgressiveScanWrite(false); // baseline: every viewer reads it
    writer.setOptimizedWrite(false);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        Fail(QStringLiteral("cannot encode a JPEG: %1").arg(writer.errorString()));
    return bytes;
}

// -------------------------------------------------------------- checks --

QByteArray ReadAll(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read back %1").arg(path));
    return file.readAll();
}

QImage Decode(const QString &path, const char *format, QSize size) {
    QImageReader reader(path, format);
    const QImage image = reader.read();
    if (image.isNull())
        Fail(QStringLiteral("Qt cannot decode %1: %2").arg(path, reader.errorString()));
    if (image.size() != size)
        Fail(QStringLiteral("%1 is %2 x %3, not %4 x %5")
                 .arg(path)
                 .arg(image.width())
                 .arg(image.height())
                 .arg(size.width())
                 .arg(size.height()));
    return image;
}

QSet<QRgb> Colours(const QImage &image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) | 0xFF000000u);
    return colours;
}

// The header fields of a bitmap, then every pixel against what was drawn.
void CheckBmp(const QString &path, const QImage &drawn, const QSet<QRgb> &allowed) {
    const QByteArray bytes = ReadAll(path);
    const std::uint32_t rowBytes = (std::uint32_t(drawn.width()) * 3 + 3) & ~3u;
    const std::uint32_t pixels = rowBytes * std::uint32_t(drawn.height());
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' ||
        GetU32(bytes, 2) != std::uint32_t(bytes.size()) || GetU32(bytes, 10) != 54 ||
        GetU32(bytes, 14) != InfoHeaderSize || GetU32(bytes, 18) != std::uint32_t(drawn.width()) ||
        GetU32(bytes, 22) != std::uint32_t(drawn.height()) || GetU16(bytes, 26) != 1 ||
        GetU16(bytes, 28) != 24 || GetU32(bytes, 30) != 0 || GetU32(bytes, 34) != pixels ||
        std::uint32_t(bytes.size()) != 54 + pixels)
        Fail(QStringLiteral("%1: not an uncompressed 24-bit BITMAPINFOHEADER bitmap").arg(path));
    const QImage read = Decode(path, "bmp", drawn.size()).convertToFormat(QImage::Format_RGB32);
    if (read != drawn.convertToFormat(QImage::Format_RGB32))
        Fail(QStringLiteral("%1 reads back different from what was drawn").arg(path));
    if (Colours(read) != allowed)
        Fail(QStringLiteral("%1 has %2 colours, not the 3 it should")
                 .arg(path)
                 .arg(Colours(read).size()));
    // the lettering is centred from top to bottom, clear of both edges
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < read.height(); ++y)
        for (int x = 0; x < read.width(); ++x)
            if ((read.pixel(x, y) | 0xFF000000u) != (Background | 0xFF000000u)) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    const int below = read.height() - 1 - bottom;
    if (top < 1 || below < 1 || std::abs(top - below) > 1)
        Fail(QStringLiteral("%1: the lettering is not centred (%2 rows above, %3 below)")
                 .arg(path)
                 .arg(top)
                 .arg(below));
}

// Walks the markers of a JPEG file: it must have one baseline frame (SOF0)
// of the given size and no other kind of frame.
void CheckJpeg(const QString &path, QSize size) {
    const QByteArray d = ReadAll(path);
    const auto at = [&d](qsizetype i) { return i < d.size() ? std::uint8_t(d[i]) : 0u; };
    if (at(0) != 0xFF || at(1) != 0xD8)
        Fail(QStringLiteral("%1 does not start like a JPEG").arg(path));
    int baseline = 0;
    int otherFrames = 0;
    qsizetype i = 2;
    bool ended = false;
    while (i + 1 < d.size() && !ended) {
        if (at(i) != 0xFF)
            Fail(QStringLiteral("%1: broken marker at byte %2").arg(path).arg(i));
        const unsigned marker = at(i + 1);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9) {
            ended = true;
            break;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const qsizetype length = qsizetype(at(i + 2) << 8 | at(i + 3));
        if (length < 2 || i + 2 + length > d.size())
            Fail(QStringLiteral("%1: segment runs past the end").arg(path));
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            if (marker == 0xC0) {
                ++baseline;
                const int height = int(at(i + 5) << 8 | at(i + 6));
                const int width = int(at(i + 7) << 8 | at(i + 8));
                if (QSize(width, height) != size)
                    Fail(QStringLiteral("%1: the frame is %2 x %3")
                             .arg(path)
                             .arg(width)
                             .arg(height));
            } else {
                ++otherFrames;
            }
        }
        i += 2 + length;
        if (marker == 0xDA) { // entropy-coded data up to the next real marker
            while (i + 1 < d.size() &&
                   !(at(i) == 0xFF && at(i + 1) != 0 && !(at(i + 1) >= 0xD0 && at(i + 1) <= 0xD7)))
                ++i;
        }
    }
    if (!ended || baseline != 1 || otherFrames != 0)
        Fail(QStringLiteral("%1 is not a baseline JPEG").arg(path));
    Decode(path, "jpeg", size);
}

// The directory of the icon file, then Qt's reading of each picture, pixel
// for pixel against what was drawn.
void CheckIco(const QString &path, const std::vector<QImage> &drawn) {
    const QByteArray bytes = ReadAll(path);
    const qsizetype count = qsizetype(drawn.size());
    if (bytes.size() < 6 + 16 * count || GetU16(bytes, 0) != 0 || GetU16(bytes, 2) != 1 ||
        GetU16(bytes, 4) != std::uint32_t(count))
        Fail(QStringLiteral("%1: bad icon directory").arg(path));
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype entry = 6 + 16 * n;
        const int size = drawn[std::size_t(n)].width();
        const std::uint32_t offset = GetU32(bytes, entry + 12);
        if (std::uint8_t(bytes[entry]) != size || std::uint8_t(bytes[entry + 1]) != size ||
            GetU16(bytes, entry + 6) != 32 || GetU32(bytes, entry + 8) < InfoHeaderSize ||
            offset + GetU32(bytes, entry + 8) > std::uint32_t(bytes.size()) ||
            GetU32(bytes, offset) != InfoHeaderSize || GetU16(bytes, offset + 14) != 32 ||
            GetU32(bytes, offset + 16) != 0)
            Fail(QStringLiteral("%1: bad entry for the %2 pixel picture").arg(path).arg(size));
        // Qt reads the alpha and not the AND mask, so check the mask here:
        // a bit is set exactly where the pixel is fully transparent
        const qsizetype colours = offset + InfoHeaderSize;
        const qsizetype mask = colours + qsizetype(size) * size * 4;
        const qsizetype maskRow = (size + 31) / 32 * 4;
        if (mask + maskRow * size > bytes.size())
            Fail(QStringLiteral("%1: the %2 pixel mask runs past the end").arg(path).arg(size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const bool clear = bytes[colours + (qsizetype(y) * size + x) * 4 + 3] == 0;
                const bool masked =
                    (std::uint8_t(bytes[mask + y * maskRow + x / 8]) >> (7 - x % 8)) & 1;
                if (clear != masked)
                    Fail(QStringLiteral("%1: the %2 pixel mask disagrees with the alpha")
                             .arg(path)
                             .arg(size));
            }
    }
    QImageReader reader(path, "ico");
    if (reader.imageCount() != count)
        Fail(QStringLiteral("Qt finds %1 pictures in %2").arg(reader.imageCount()).arg(path));
    for (qsizetype n = 0; n < count; ++n) {
        const QImage &want = drawn[std::size_t(n)];
        if (!reader.jumpToImage(int(n)))
            Fail(QStringLiteral("Qt cannot reach picture %1 of %2").arg(n).arg(path));
        const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
        if (read.size() != want.size())
            Fail(QStringLiteral("picture %1 of %2 reads back at the wrong size").arg(n).arg(path));
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const QRgb a = want.pixel(x, y);
                const QRgb b = read.pixel(x, y);
                if (qAlpha(a) != qAlpha(b) || (qAlpha(a) != 0 && a != b))
                    Fail(QStringLiteral("picture %1 of %2 differs at %3,%4")
                             .arg(n)
                             .arg(path)
                             .arg(x)
                             .arg(y));
            }
    }
}

// ---------------------------------------------------------- the labels --

struct Run {
    QString text;
    QFont font;
    QRgb colour;
};

// The runs side by side on one baseline, as one-bit masks, mapped onto the
// three exact colours. The inked area starts two pixels (at twice the
// density, four) from the left and is centred from top to bottom; it must
// keep one clear pixel from every edge.
QImage Label(QSize size, const std::vector<Run> &runs, int density) {
    const QSize scratch(size.width() * 2 + 64, size.height() * 4);
    const int baseline = size.height() * 2;
    std::vector<QImage> masks;
    QRect ink;
    int x = 16;
    for (const Run &run : runs) {
        QImage mask(scratch, QImage::Format_RGB32);
        mask.fill(Qt::black);
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(run.font);
        painter.setPen(Qt::white);
        painter.drawText(QPoint(x, baseline), run.text);
        painter.end();
        x += QFontMetrics(run.font).horizontalAdvance(run.text);
        for (int my = 0; my < mask.height(); ++my)
            for (int mx = 0; mx < mask.width(); ++mx)
                if (qGray(mask.pixel(mx, my)) > 127)
                    ink |= QRect(mx, my, 1, 1);
        masks.push_back(mask);
    }
    const int left = 2 * density;
    if (ink.isEmpty() || ink.width() > size.width() - left - 1 || ink.height() > size.height() - 2)
        Fail(QStringLiteral("\"%1\" is %2 x %3 pixels: it does not fit in %4 x %5")
                 .arg(runs.front().text)
                 .arg(ink.width())
                 .arg(ink.height())
                 .arg(size.width())
                 .arg(size.height()));
    const int top = (size.height() - ink.height()) / 2;
    const QPoint shift(left - ink.left(), top - ink.top());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Background);
    for (std::size_t r = 0; r < runs.size(); ++r)
        for (int my = ink.top(); my <= ink.bottom(); ++my)
            for (int mx = ink.left(); mx <= ink.right(); ++mx)
                if (qGray(masks[r].pixel(mx, my)) > 127)
                    image.setPixel(mx + shift.x(), my + shift.y(), runs[r].colour);
    return image;
}

// ------------------------------------------------------------ the logos --

// The maker's logo: the emblem, with the name small below it. At twice the
// density the emblem is drawn for its own size, as the icon's sizes are.
QImage CompanyLogo(const Fonts &fonts, int density) {
    const QSize size(104, 80);
    QImage image(size * density, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (density != 1)
        painter.scale(density, density);
    const int side = 54;
    painter.drawImage(QRect((size.width() - side) / 2, 4, side, side), Emblem(side * density));
    QFont font(fonts.logo);
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 160));
    const QRect line(0, 60, size.width(), 18);
    const QFontMetrics metrics(font);
    const QString name = QStringLiteral("Korvatin");
    if (metrics.horizontalAdvance(name) > size.width() - 4)
        Fail(QStringLiteral("the name does not fit in the maker's logo"));
    painter.drawText(line, Qt::AlignCenter, name);
    painter.end();
    return image;
}

// The program's logo: the name in outlined, slanted lettering that runs
// from blue to green, over a pale background, with a soft shadow.
QImage ProductLogo(const Fonts &fonts, int density) {
    const QSize size(165, 82);
    QImage image(size * density, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (density != 1)
        painter.scale(density, density);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(255, 255, 255));
    sky.setColorAt(1, QColor(222, 236, 255));
    painter.fillRect(QRect(QPoint(0, 0), size), sky);

    QFont font(fonts.logo);
    font.setPixelSize(100);
    font.setBold(true);
    QPainterPath word;
    word.addText(0, 0, font, QStringLiteral("Korvatin"));
    // a forward slant, then scaled to fill the picture but for a margin
    word = QTransform().shear(-0.18, 0).map(word);
    const QRectF bounds = word.boundingRect();
    const QRectF room(8, 14, size.width() - 16, size.height() - 30);
    const qreal scale = qMin(room.width() / bounds.width(), room.height() / bounds.height());
    QTransform place;
    place.translate(room.center().x(), room.center().y());
    place.scale(scale, scale);
    place.translate(-bounds.center().x(), -bounds.center().y());
    word = place.map(word);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 80, 70));
    painter.drawPath(word.translated(2.5, 2.5));

    const QRectF box = word.boundingRect();
    QLinearGradient colours(box.topLeft(), box.topRight());
    colours.setColorAt(0.00, QColor(0, 0, 255));
    colours.setColorAt(0.40, QColor(0, 128, 255));
    colours.setColorAt(0.70, QColor(0, 200, 210));
    colours.setColorAt(1.00, QColor(40, 200, 60));
    QLinearGradient shine(box.topLeft(), box.bottomLeft());
    shine.setColorAt(0.0, QColor(255, 255, 255, 150));
    shine.setColorAt(0.45, QColor(255, 255, 255, 0));
    painter.setBrush(colours);
    painter.setPen(QPen(QColor(0, 0, 90), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(word);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawPath(word);

    // a thin swash under the word
    QPainterPath swash;
    swash.moveTo(box.left() + 6, box.bottom() + 7);
    swash.cubicTo(box.left() + 50, box.bottom() + 1, box.right() - 50, box.bottom() + 12,
                  box.right() - 2, box.bottom() + 4);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 128, 255), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(swash);
    painter.end();
    return image;
}

void DrawAll(const QDir &folder) {
    Fonts fonts;
    fonts.sans = LoadFont(SansBold);
    fonts.script = LoadFont(Script);
    fonts.logo = LoadFont(LogoBold);

    const QSet<QRgb> three{Background | 0xFF000000u, Blue | 0xFF000000u, LightBlue | 0xFF000000u};
    struct LabelPicture {
        const char *name;
        QSize size;
        // the text, its font's pixel size and its colour
        std::vector<std::tuple<QString, int, QRgb>> runs;
        bool script; // the value in script lettering
    };
    const std::vector<LabelPicture> labels{
        {"Image1",
         QSize(375, 27),
         {{QStringLiteral("Nazwa Programu : "), 17, Blue},
          {QStringLiteral("Korvatin"), 32, LightBlue}},
         true},
        {"Image4",
         QSize(117, 16),
         {{QStringLiteral("Wersja : "), 12, Blue}, {QStringLiteral("1.0"), 12, LightBlue}},
         false},
        {"Image5",
         QSize(223, 27),
         {{QStringLiteral("Autor : "), 17, Blue},
          {QStringLiteral("Zespół Korvatin"), 17, LightBlue}},
         false},
    };
    // Each picture once as the window shows it, and once at twice the
    // density for screens scaled by more than one: drawn anew, not enlarged.
    for (const int density : {1, 2}) {
        const QString suffix = density == 1 ? QString() : QStringLiteral("@%1x").arg(density);
        const auto name = [&suffix](const char *base, const char *extension) {
            return (QString::fromLatin1(base) + suffix + QLatin1Char('.') +
                    QString::fromLatin1(extension))
                .toStdString();
        };
        for (const LabelPicture &label : labels) {
            std::vector<Run> runs;
            for (const auto &[text, pixels, colour] : label.runs) {
                const bool script = label.script && colour == LightBlue;
                runs.push_back({text,
                                SharpFont(script ? fonts.script : fonts.sans, pixels * density,
                                          !script, script),
                                colour});
            }
            const QImage image = Label(label.size * density, runs, density);
            const std::string file = name(label.name, "bmp");
            const QString path = Write(folder, file.c_str(), Bmp24(image));
            CheckBmp(path, image, three);
            std::printf("%s: %d x %d, 24-bit, 3 colours\n", file.c_str(), image.width(),
                        image.height());
        }
        const struct {
            const char *name;
            QImage image;
        } logos[] = {{"Image2", CompanyLogo(fonts, density)},
                     {"Image3", ProductLogo(fonts, density)}};
        for (const auto &logo : logos) {
            const std::string file = name(logo.name, "jpg");
            CheckJpeg(Write(folder, file.c_str(), Jpeg(logo.image)), logo.image.size());
            std::printf("%s: %d x %d, baseline JPEG\n", file.c_str(), logo.image.width(),
                        logo.image.height());
        }
    }

    const std::vector<QImage> icons{Emblem(48), Emblem(32), Emblem(16)};
    const QString icon = Write(folder, "korvatin.ico", Ico(icons));
    CheckIco(icon, icons);
    std::printf("korvatin.ico: 48, 32 and 16 pixels, 32-bit with alpha\n");
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures OUTPUT-FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen"); // no display needed
    QGuiApplication app(argc, argv);
    try {
        const QDir folder(QString::fromLocal8Bit(argv[1]));
        if (!QDir().mkpath(folder.path()))
            Fail(QStringLiteral("cannot make the folder %1").arg(folder.path()));
        DrawAll(folder);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "draw_pictures: %s\n", error.what());
        return 1;
    }
    return 0;
}
