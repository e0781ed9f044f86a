// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TImage.h"

#include "platform/layouts/PropertyTable.h"
#include "platform/qt/PictureWidget.h"

#include <QImageReader>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::uint64_t LittleEndian(const std::string &bytes, size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

std::uint64_t BigEndian16(const std::string &bytes, size_t at) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at])) << 8 |
           static_cast<unsigned char>(bytes[at + 1]);
}

// Whether a JPEG's data reaches its end-of-image marker. Segments are
// stepped over by their lengths, as the marker's two bytes may stand inside
// one (a thumbnail's own end, say); in the compressed data they cannot.
// Whatever follows the marker is not the picture's: cameras and editors
// often leave bytes there.
bool JpegReachesItsEnd(const std::string &bytes) {
    size_t at = 2; // past the start-of-image marker
    while (at + 1 < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) {
            ++at; // compressed data, or stray bytes the reader steps over too
            continue;
        }
        const auto code = static_cast<unsigned char>(bytes[at + 1]);
        if (code == 0xD9)
            return true;
        if (code == 0xFF) { // fill before a marker
            ++at;
            continue;
        }
        // A stuffed zero byte, a restart marker or a marker that stands alone.
        if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD8)) {
            at += 2;
            continue;
        }
        if (at + 3 >= bytes.size())
            return false;
        const std::uint64_t length = BigEndian16(bytes, at + 2);
        if (length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

// The readers fill whatever is missing from a cut-off bitmap or JPEG with
// grey and call it a success; a picture with a missing part must not pass.
bool Complete(const QByteArray &format, const std::string &bytes) {
    if (format == "jpeg")
        return JpegReachesItsEnd(bytes);
    if (format != "bmp" || bytes.size() < 54 || LittleEndian(bytes, 14, 4) < 40)
        return true;
    const std::uint64_t compression = LittleEndian(bytes, 30, 4);
    if (compression != 0 && compression != 3) // run-length data has no fixed length
        return true;
    const std::uint64_t width = LittleEndian(bytes, 18, 4);
    const auto height = static_cast<std::int32_t>(LittleEndian(bytes, 22, 4));
    const std::uint64_t bits = LittleEndian(bytes, 28, 2);
    const std::uint64_t rowBytes = (width * bits + 31) / 32 * 4;
    if (rowBytes > bytes.size()) // and the product below cannot overflow
        return false;
    const std::uint64_t rows = static_cast<std::uint64_t>(std::abs(static_cast<long long>(height)));
    return LittleEndian(bytes, 10, 4) + rowBytes * rows <= bytes.size();
}

// A JPEG's size, from the frame header before its first scan; none when it
// has none there.
QSize JpegSize(const std::string &bytes) {
    size_t at = 2; // past the start-of-image marker
    while (at + 3 < bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xFF) {
        const auto code = static_cast<unsigned char>(bytes[at + 1]);
        if (code == 0xFF) { // fill before a marker
            ++at;
            continue;
        }
        if (code == 0xDA || code == 0xD9) // the scan or the end: no frame before it
            return {};
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD8)) { // markers that stand alone
            at += 2;
            continue;
        }
        const bool frame =
            code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frame && at + 8 < bytes.size())
            return {static_cast<int>(BigEndian16(bytes, at + 7)),
                    static_cast<int>(BigEndian16(bytes, at + 5))};
        at += 2 + BigEndian16(bytes, at + 2);
    }
    return {};
}

// A bitmap's size, from its header.
QSize BitmapSize(const std::string &bytes) {
    if (bytes.size() < 26)
        return {};
    if (LittleEndian(bytes, 14, 4) == 12) // the oldest header, of 16-bit sizes
        return {static_cast<int>(LittleEndian(bytes, 18, 2)),
                static_cast<int>(LittleEndian(bytes, 20, 2))};
    const auto width = static_cast<std::int32_t>(LittleEndian(bytes, 18, 4));
    const auto height = static_cast<std::int32_t>(LittleEndian(bytes, 22, 4));
    // A bitmap stored top down gives its height as a negative number.
    return {width, height == INT32_MIN ? 0 : std::abs(height)};
}

// The size of the picture in a picture file's bytes, as its header gives
// it: bitmaps and JPEGs are read here, other kinds by the screen's readers.
// EInvalidGraphic for data that holds no complete picture.
QSize PictureSize(const std::string &bytes) {
    QByteArray format;
    QSize size;
    if (bytes.starts_with("BM")) {
        format = "bmp";
        size = BitmapSize(bytes);
    } else if (bytes.starts_with("\xFF\xD8\xFF")) {
        format = "jpeg";
        size = JpegSize(bytes);
    } else {
        ReadPictureFile(bytes, [&](QImageReader &reader) {
            format = reader.format();
            size = reader.size();
            if (!size.isValid() && reader.canRead())
                size = reader.read().size();
        });
    }
    if (size.isEmpty())
        throw EInvalidGraphic("the picture cannot be read: its size is not in its header");
    if (!Complete(format, bytes))
        throw EInvalidGraphic("the picture's data ends too early");
    return size;
}

// A picture data property: a read error names the layout's line.
template <void (TImage::*load)(std::shared_ptr<const std::string>)>
PropertyEntry PictureProperty(const char *name) {
    return {name, [](TComponent &c, const FormValue &v, const HandlerResolver &) {
                try {
                    (static_cast<TImage &>(c).*load)(v.KeepBinary());
                } catch (const EInvalidGraphic &error) {
                    throw EReadErrorAt(v.line, error.Message.Bytes());
                }
            }};
}

} // namespace

TImage::TImage(TComponent *Owner) : TControl(Owner, new PictureWidget) {}

const PropertyTable &TImage::Properties() {
    static const PropertyTable table(
        &TControl::Properties(),
        {
            BoolProperty("AutoSize", &TImage::SetAutoSize),
            PictureProperty<&TImage::LoadPictureData>("Picture.Data"),
            PictureProperty<&TImage::LoadDoubleDensityPictureData>("Picture2x.Data"),
        });
    return table;
}

void TImage::LoadPictureData(const std::string &bytes) {
    LoadPictureData(std::make_shared<const std::string>(bytes));
}

void TImage::LoadPictureData(std::shared_ptr<const std::string> bytes) {
    const QSize size = PictureSize(*bytes);
    static_cast<PictureWidget *>(ReadyWidget())->SetPicture(std::move(bytes), size);
    SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TImage::LoadDoubleDensityPictureData(std::shared_ptr<const std::string> bytes) {
    auto *widget = static_cast<PictureWidget *>(ReadyWidget());
    const QSize doubled = PictureSize(*bytes);
    const QSize size = widget->PictureSize();
    if (size.isEmpty())
        throw EInvalidGraphic("a picture at twice the density comes after the picture itself");
    if (doubled != size * 2)
        throw EInvalidGraphic(
            AnsiString("the picture at twice the density is " + std::to_string(doubled.width()) +
                       " x " + std::to_string(doubled.height()) + ", not twice " +
                       std::to_string(size.width()) + " x " + std::to_string(size.height())));
    widget->SetDoubleDensityPicture(std::move(bytes), doubled);
}

void TImage::SetAutoSize(bool value) {
    autoSize_ = value;
    SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TImage::SetBounds(int left, int top, int width, int height) {
    const QSize picture = static_cast<PictureWidget *>(ReadyWidget())->PictureSize();
    if (autoSize_ && !picture.isEmpty()) {
        width = picture.width();
        height = picture.height();
    }
    TControl::SetBounds(left, top, width, height);
}
