// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/IconFile.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <cstdint>
#include <vector>

namespace {

// Decodes an icon file by hand: the directory at its front is walked entry by entry, and each
// entry's bytes become a QImage, through Qt's PNG reader or through Bitmap. Numbers in the file
// have their lowest byte first, so the bytes 00 01 read as 256; the reader checks no bounds, and
// its callers compare sizes before they ask. One entry that cannot be read empties the whole list,
// and IconFromFile then leaves the path to QIcon.
std::uint32_t LittleEndian(const QByteArray &bytes, qsizetype at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A bitmap entry: its header, then its rows bottom up, blue, green, red and
// alpha a pixel; the mask after them says nothing that the alpha does not.
QImage Bitmap(const QByteArray &bytes, qsizetype at, qsizetype size) {
    constexpr qsizetype kHeader = 40;
    if (size < kHeader || LittleEndian(bytes, at, 4) != kHeader)
        return {};
    const auto width = static_cast<int>(LittleEndian(bytes, at + 4, 4));
    const auto height = static_cast<int>(LittleEndian(bytes, at + 8, 4)) / 2; // and the mask
    // The limits on width and height come before the size test, so the product stays small: at
    // most 4 * 256 * 256 bytes of pixels. A negative height, which marks rows stored top down,
    // fails here too.
    if (LittleEndian(bytes, at + 14, 2) != 32 || LittleEndian(bytes, at + 16, 4) != 0 ||
        width <= 0 || width > 256 || height <= 0 || height > 256 ||
        size < kHeader + qsizetype{4} * width * height)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const qsizetype row = at + kHeader + qsizetype{4} * width * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const auto *pixel =
                reinterpret_cast<const unsigned char *>(bytes.constData()) + row + 4 * x;
            line[x] = qRgba(pixel[2], pixel[1], pixel[0], pixel[3]);
        }
    }
    return image;
}

// Each entry's picture, or none when one is of another kind.
std::vector<QImage> Pictures(const QByteArray &bytes) {
    constexpr qsizetype kDirectory = 6, kEntry = 16;
    if (bytes.size() < kDirectory || LittleEndian(bytes, 0, 2) != 0 ||
        LittleEndian(bytes, 2, 2) != 1)
        return {};
    // A count of 0 gives an empty list, which the caller treats like a failure.
    const auto count = static_cast<qsizetype>(LittleEndian(bytes, 4, 2));
    std::vector<QImage> pictures;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype entry = kDirectory + i * kEntry;
        if (bytes.size() < entry + kEntry)
            return {};
        const auto size = static_cast<qsizetype>(LittleEndian(bytes, entry + 8, 4));
        const auto at = static_cast<qsizetype>(LittleEndian(bytes, entry + 12, 4));
        // The start is tested first, so the subtraction cannot go below zero and no sum of two
        // file values is needed.
        if (at > bytes.size() || size > bytes.size() - at)
            return {};
        const QByteArray png("\x89PNG", 4);
        // The first four bytes decide the kind. Near the end of the file mid() returns fewer,
        // which match nothing, and Bitmap then rejects the short size.
        QImage picture = bytes.mid(at, 4) == png ? QImage::fromData(bytes.mid(at, size), "PNG")
                                                 : Bitmap(bytes, at, size);
        if (picture.isNull())
            return {};
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

} // namespace

QIcon IconFromFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::vector<QImage> pictures = Pictures(file.readAll());
    if (pictures.empty())
        return QIcon(path);
    QIcon icon;
    // QPixmap needs the application object, so this runs after that exists.
    for (const QImage &picture : pictures)
        icon.addPixmap(QPixmap::fromImage(picture));
    return icon;
}
