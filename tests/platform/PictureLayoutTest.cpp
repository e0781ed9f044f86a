// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestApplication.h"
#include "platform/Exceptions.h"
#include "platform/TForm.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TImage.h"
#include "platform/layouts/FormReader.h"
#include "platform/qt/PictureWidget.h"

#include <QBuffer>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// A window class with one group box holding one picture.
class TGallery : public TForm {
  public:
    explicit TGallery(TComponent *Owner) : TForm(Owner) {}
    // Parses the text and applies it to this form. The resource name goes to both calls because
    // read errors carry it, and PictureFault looks for "TGALLERY" in the message.
    void Read(const std::string &layout) {
        ApplyForm(*this, Published(), ParseForm(layout, "TGALLERY"), "TGALLERY");
    }
    // Built on the first call and then shared by all galleries. The strings must match the object
    // names that Layout() writes, as they tie each layout object to the field that receives it.
    static const PublishedClass &Published() {
        static const PublishedClass published("TGallery",
                                              {
                                                  Publish("GroupBox1", &TGallery::GroupBox1),
                                                  Publish("Image1", &TGallery::Image1),
                                              });
        return published;
    }

    // Both pointers stay null until Read() has filled them, so tests assert on them before
    // following them.
    TGroupBox *GroupBox1 = nullptr;
    TImage *Image1 = nullptr;
};

// Four pixels of different colours, so a shifted, flipped or stretched
// picture cannot pass for the right one.
QImage Sample() {
    // The format matters as well as the pixels: comparing two QImages also compares their formats,
    // so the tests convert to RGB32 before comparing with this one.
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(212, 208, 200));
    // The marked pixels are the four corners. With a size of 7 x 5 the last column is 6 and the
    // last row is 4.
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(6, 0, Qt::green);
    image.setPixelColor(0, 4, Qt::blue);
    image.setPixelColor(6, 4, Qt::black);
    return image;
}

// Saves the image into memory in the named format. The check is an EXPECT because a fatal ASSERT
// can only be used in a function returning void. A failed save is therefore reported, and whatever
// bytes were written are still returned.
QByteArray Encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// Two hex digits per byte with no line breaks, so "BM" becomes "424d". A picture of any size thus
// fills a single layout line, which keeps the line numbers expected in error messages fixed.
std::string Hex(const QByteArray &bytes) {
    return bytes.toHex().toStdString();
}

std::string Layout(const std::string &imageLines) {
    return "object Gallery1: TGallery\n"
           "  object GroupBox1: TGroupBox\n"
           "    Left = 30\n"
           "    Top = 40\n"
           "    Width = 100\n"
           "    Height = 80\n"
           "    Caption = ' Logo '\n"
           "    Font.Style = [fsBold]\n"
           "    ParentFont = False\n"
           "    object Image1: TImage\n"
           "      Left = 5\n"
           "      Top = 6\n" +
           imageLines +
           "    end\n"
           "  end\n"
           "end\n";
}

// Declared ahead of its definition because the header size test uses it first.
QImage Gradient();

// The cast is not checked at run time, so it relies on a TImage's widget being a PictureWidget.
// The result is a reference, not a copy, and must not be used after the image is gone.
const QImage &ShownPicture(TImage *image) {
    return static_cast<PictureWidget *>(image->ReadyWidget())->Picture();
}

class PictureLayout : public ::testing::Test {
  protected:
    // Must stay declared before the form: members are built in this order and destroyed in
    // reverse, and Qt needs its application object for as long as widgets exist.
    TestApplication app;
    TGallery form{nullptr};
};

// Kept apart from the picture tests so that a missing plugin is named as the cause, when the JPEG
// tests would fail without saying why.
TEST(PictureReaders, JpegReaderIsInstalled) {
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("jpeg"))
        << "Qt's JPEG image plugin is missing (imageformats/libqjpeg.so from libqt6gui6)";
}

TEST_F(PictureLayout, GroupBoxHoldsItsControlsAtPlacesCountedFromItsCorner) {
    form.Read(Layout("      Picture.Data = {" + Hex(Encoded(Sample(), "BMP")) + "}\n"));
    ASSERT_NE(form.GroupBox1, nullptr);
    ASSERT_NE(form.Image1, nullptr);
    EXPECT_EQ(form.GroupBox1->GetParent(), &form);
    EXPECT_EQ(form.Image1->GetParent(), form.GroupBox1);
    // Compares the whole list, so an extra, missing or repeated child fails as well as a wrong
    // one.
    EXPECT_EQ(form.GroupBox1->Controls(), std::vector<TControl *>{form.Image1});
    EXPECT_EQ(form.Image1->Left, 5);
    EXPECT_EQ(form.Image1->Top, 6);
    // The controls' own parent links were checked above; this checks that the Qt widgets are
    // nested in the same way.
    EXPECT_EQ(form.Image1->ReadyWidget()->parentWidget(), form.GroupBox1->ReadyWidget());
    // The box's place and the picture's place add up: 30 + 5 = 35 across and 40 + 6 = 46 down. An
    // extra offset for the box's frame or title would show here.
    EXPECT_EQ(form.Image1->ReadyWidget()->mapTo(form.ReadyWidget(), QPoint(0, 0)), QPoint(35, 46));
    // The caption keeps its spaces and is drawn in the box's own font.
    EXPECT_EQ(form.GroupBox1->Caption(), AnsiString(" Logo "));
    auto *box = static_cast<QGroupBox *>(form.GroupBox1->ReadyWidget());
    EXPECT_EQ(box->title(), QString(" Logo "));
    EXPECT_TRUE(form.GroupBox1->GetFont().Bold);
    EXPECT_TRUE(box->font().bold());
    // The bold style was set on the box alone and must not reach its parent.
    EXPECT_FALSE(form.GetFont().Bold);
    EXPECT_EQ(form.GroupBox1->ReadyWidget()->geometry(), QRect(30, 40, 100, 80));
}

// One way of giving the picture and its size. The lines go into Layout() as they are, and size is
// what the control must measure after reading.
struct SizeCase {
    const char *what;
    std::string lines;
    QSize size;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of SizeCase. It makes a
// case print as its description instead of as raw bytes.
void PrintTo(const SizeCase &c, std::ostream *out) {
    *out << c.what;
}

// The fixture already derives from Test, so only the parameter interface is added. Each case gets
// its own application and form.
class PictureSize : public PictureLayout, public ::testing::WithParamInterface<SizeCase> {};

// Drawn from the top-left corner pixel for pixel in its own colours, whatever
// size the control has.
TEST_P(PictureSize, PictureIsShownUnstretchedFromTheCorner) {
    SCOPED_TRACE(GetParam().what);
    form.Read(Layout(GetParam().lines));
    ASSERT_NE(form.Image1, nullptr);
    const QImage expected = Sample();
    // The decoder may choose another pixel format, and equal colours in different formats would
    // compare as unequal.
    EXPECT_EQ(ShownPicture(form.Image1).convertToFormat(QImage::Format_RGB32), expected);
    EXPECT_EQ(form.Image1->Width, GetParam().size.width());
    EXPECT_EQ(form.Image1->Height, GetParam().size.height());
    const QImage drawn =
        form.Image1->ReadyWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The drawn area must cover the whole picture before a piece of that size is cut from it,
    // since copy() would fill anything outside the image with made-up pixels.
    ASSERT_GE(drawn.width(), expected.width());
    ASSERT_GE(drawn.height(), expected.height());
    // Only the top left 7 x 5 pixels are compared. In a control of 40 x 30 a stretched or centred
    // picture would put other colours there.
    EXPECT_EQ(drawn.copy(QRect(QPoint(0, 0), expected.size())), expected);
}

// The order of the lines is part of each case. AutoSize is set once before the picture and once
// after it, and both must end at 7 x 5 despite the stored width of 40. The last case leaves
// AutoSize out and keeps 40 x 30.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureSize,
    ::testing::Values(SizeCase{"AutoSize takes the picture's size over the stored one",
                               "      Width = 40\n      Height = 30\n      AutoSize = True\n"
                               "      Picture.Data = {" +
                                   Hex(Encoded(Sample(), "BMP")) + "}\n",
                               QSize(7, 5)},
                      SizeCase{"AutoSize after the picture",
                               "      Picture.Data = {" + Hex(Encoded(Sample(), "BMP")) +
                                   "}\n      Width = 40\n      AutoSize = True\n",
                               QSize(7, 5)},
                      SizeCase{"without AutoSize the stored size stays",
                               "      Width = 40\n      Height = 30\n      Picture.Data = {" +
                                   Hex(Encoded(Sample(), "PNG")) + "}\n",
                               QSize(40, 30)}));

// A bitmap's and a JPEG's size come from their headers, before the
// picture is read: a bitmap stored top down, and a JPEG written in passes.
TEST_F(PictureLayout, SizeComesFromTheHeaderOfEveryKindOfFile) {
    QByteArray topDown = Encoded(Gradient(), "BMP");
    // A negative height in a bitmap's header says that its rows are stored top down, so 48 becomes
    // -48. A reader that took the sign for part of the size would give the control a wrong height.
    const qint32 height = -Gradient().height();
    // The height is at byte 22: 14 bytes of file header, then 4 for the info header's size and 4
    // for the width. It is copied bytewise because that offset is not aligned for a 32-bit
    // integer.
    std::memcpy(topDown.data() + 22, &height, sizeof height); // the file is little-endian
    QByteArray progressive;
    QBuffer buffer(&progressive);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(Gradient()));
    for (const QByteArray &file : {topDown, progressive, Encoded(Gradient(), "PNG")}) {
        // A new form for each file, so that a size left by the previous picture cannot pass for
        // the right one.
        TGallery gallery{nullptr};
        gallery.Read(Layout("      AutoSize = True\n      Picture.Data = {" + Hex(file) + "}\n"));
        // QBuffer only accepts a pointer to a non-const array. It is opened for reading only, so
        // the file is not changed through it.
        QBuffer read(const_cast<QByteArray *>(&file));
        read.open(QIODevice::ReadOnly);
        // The expected picture is read back from the file instead of taken from Gradient().
        // Changing the sign of the height without moving the rows turns the bitmap upside down,
        // and JPEG does not keep exact colours.
        const QImage picture = QImageReader(&read).read();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(gallery.Image1->Width, picture.width());
        EXPECT_EQ(gallery.Image1->Height, picture.height());
        EXPECT_EQ(ShownPicture(gallery.Image1), picture);
    }
}

TEST_F(PictureLayout, JpegDataIsDecoded) {
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    form.Read(Layout("      AutoSize = True\n      Picture.Data = {" +
                     Hex(Encoded(picture, "JPEG")) + "}\n"));
    const QImage &shown = ShownPicture(form.Image1);
    EXPECT_EQ(shown.size(), QSize(16, 8));
    // JPEG is lossy, so the colour is checked within limits and at a pixel in the middle of the 16
    // x 8 area. Pure blue may come back slightly off, but swapped red and blue channels would fail
    // both checks.
    const QColor middle = shown.pixelColor(8, 4);
    EXPECT_LT(middle.red() + middle.green(), 16);
    EXPECT_GT(middle.blue(), 240);
}

// The picture at twice the density is kept beside the picture, which alone
// decides the control's size; a new picture drops it.
TEST_F(PictureLayout, PictureAtTwiceTheDensityGoesBesideThePicture) {
    // Scaling without smoothing turns each pixel into a 2 x 2 block, so no mixed colours appear
    // and the exact comparison below is possible.
    const QImage doubled = Sample().scaled(14, 10);
    form.Read(Layout("      AutoSize = True\n      Picture.Data = {" +
                     Hex(Encoded(Sample(), "BMP")) + "}\n      Picture2x.Data = {" +
                     Hex(Encoded(doubled, "PNG")) + "}\n"));
    const auto *widget = static_cast<PictureWidget *>(form.Image1->ReadyWidget());
    EXPECT_EQ(widget->Picture().convertToFormat(QImage::Format_RGB32), Sample());
    EXPECT_EQ(widget->DoubleDensityPicture().convertToFormat(QImage::Format_RGB32), doubled);
    EXPECT_EQ(form.Image1->Width, 7);
    EXPECT_EQ(form.Image1->Height, 5);
    // LoadPictureData takes the file's raw bytes, not the hex digits of the layout. The widget
    // pointer is used again afterwards, so the test also relies on a load keeping the same widget.
    form.Image1->LoadPictureData(Encoded(Sample().scaled(9, 9), "BMP").toStdString());
    EXPECT_TRUE(widget->DoubleDensityPicture().isNull());
}

// Line 13 holds the picture, line 14 the one at twice the density.
TEST_F(PictureLayout, PictureAtTwiceTheDensityMustFitThePictureAndFollowIt) {
    const struct {
        const char *what;
        std::string lines;
        const char *expected;
    } cases[] = {
        {"half a pixel too small",
         "      Picture.Data = {" + Hex(Encoded(Sample(), "BMP")) + "}\n      Picture2x.Data = {" +
             Hex(Encoded(Sample().scaled(13, 10), "PNG")) + "}\n",
         "line 14: the picture at twice the density is 13 x 10, not twice 7 x 5"},
        {"the same size",
         "      Picture.Data = {" + Hex(Encoded(Sample(), "BMP")) + "}\n      Picture2x.Data = {" +
             Hex(Encoded(Sample(), "PNG")) + "}\n",
         "line 14: the picture at twice the density is 7 x 5"},
        {"before the picture",
         "      Picture2x.Data = {" + Hex(Encoded(Sample().scaled(14, 10), "PNG")) +
             "}\n      Picture.Data = {" + Hex(Encoded(Sample(), "BMP")) + "}\n",
         "line 13: a picture at twice the density comes after the picture itself"},
        {"no picture",
         "      Picture.Data = {" + Hex(Encoded(Sample(), "BMP")) + "}\n      Picture2x.Data = {" +
             Hex("no picture") + "}\n",
         "line 14: the picture cannot be read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TGallery gallery{nullptr};
        try {
            gallery.Read(Layout(c.lines));
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << "no error";
        } catch (const EReadError &e) {
            const std::string message = e.Message.Bytes();
            // Searches within the message because it holds more than the expected part.
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

// One faulty value for Picture.Data. The value brings its own braces or quotes, because its kind
// is also under test.
struct FaultCase {
    const char *what;
    std::string value;    // what follows "Picture.Data =" on line 13
    std::string expected; // part of the message
};

void PrintTo(const FaultCase &c, std::ostream *out) {
    *out << c.what;
}

// Adds the fault cases to the shared fixture, with a new form for each.
class PictureFault : public PictureLayout, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PictureFault, IsAReadErrorNamingTheResourceAndLine) {
    try {
        form.Read(Layout("      Picture.Data = " + GetParam().value + "\n"));
        // FAIL returns from the test and throws nothing by default, so it does not end up in the
        // handler below.
        FAIL() << "no error for " << GetParam().what;
    } catch (const EReadError &e) {
        // A fault in the picture must reach the caller as a read error that names the resource,
        // the line and the cause. They are searched for separately, so their order is left open.
        const std::string message = e.Message.Bytes();
        EXPECT_NE(message.find("TGALLERY"), std::string::npos) << message;
        EXPECT_NE(message.find("line 13"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
}

// Short of its last bytes, which the readers would make up with grey.
QByteArray Cut(const QByteArray &bytes) {
    // For the 64 pixel wide bitmap, 16 bytes are less than one row, so only the end of the last
    // stored row is lost. For a JPEG they include the two-byte end marker. The input must be
    // longer than 16 bytes.
    return bytes.left(bytes.size() - 16);
}

// Big enough that a cut JPEG still holds its headers and most of its scan.
QImage Gradient() {
    // Red reaches 63 * 4 = 252 and green 47 * 5 = 235, so both fit a byte. The product for blue
    // reaches 2961 and is wrapped at 256, which gives detail that does not compress away.
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    return image;
}

// Bytes that are no picture, and no bytes at all, give one message, while a picture that starts
// well and stops early gives another. The quoted file name is refused for being a string, before
// any picture is decoded.
INSTANTIATE_TEST_SUITE_P(
    Faults, PictureFault,
    ::testing::Values(FaultCase{"text", "{" + Hex("this is no picture at all") + "}",
                                "the picture cannot be read"},
                      FaultCase{"no data", "{}", "the picture cannot be read"},
                      FaultCase{"a cut bitmap", "{" + Hex(Cut(Encoded(Gradient(), "BMP"))) + "}",
                                "the picture's data ends too early"},
                      FaultCase{"a cut JPEG", "{" + Hex(Cut(Encoded(Gradient(), "JPEG"))) + "}",
                                "the picture's data ends too early"},
                      FaultCase{"a string", "'picture.bmp'", "expected binary data"}));

// The bytes are a raw file handed straight to LoadPictureData, with no layout around them. A
// refusal is compared with the start of the error message.
struct JpegEndCase {
    const char *what;
    QByteArray bytes;
    const char *refusal; // none: the picture is shown
};

void PrintTo(const JpegEndCase &c, std::ostream *out) {
    *out << c.what;
}

// A comment segment whose text holds the end-of-image marker's two bytes, as
// a thumbnail in a camera's segment does.
QByteArray WithMarkerInAComment(const QByteArray &jpeg) {
    // The segment goes in after the two-byte start marker. FF FE opens a comment, and its length
    // of 6 counts the two length bytes and the four that follow: FF, D9, a and b. The array's size
    // of 8 is given because the zero byte would otherwise end the string, and the literal is split
    // so that "ab" is not read as more hex digits of the escape.
    return jpeg.left(2) +
           QByteArray("\xFF\xFE\x00\x06\xFF\xD9"
                      "ab",
                      8) +
           jpeg.mid(2);
}

// Gives each JPEG case its own form.
class JpegEnd : public PictureLayout, public ::testing::WithParamInterface<JpegEndCase> {};

// Whatever follows the end-of-image marker is not the picture's; a JPEG cut
// before its marker is refused, as before.
TEST_P(JpegEnd, BytesAfterTheEndMarkerPassAndACutPictureDoesNot) {
    // A first picture of 7 x 5 is shown so that the outcome can be told by size alone: an accepted
    // JPEG changes it to 64 x 48, and a refused one must leave it.
    form.Read(Layout("      Picture.Data = {" + Hex(Encoded(Sample(), "BMP")) + "}\n"));
    const std::string bytes = GetParam().bytes.toStdString();
    if (!GetParam().refusal) {
        form.Image1->LoadPictureData(bytes);
        EXPECT_EQ(ShownPicture(form.Image1).size(), Gradient().size());
        return;
    }
    try {
        form.Image1->LoadPictureData(bytes);
        FAIL() << "the picture was taken";
    } catch (const EInvalidGraphic &e) {
        // Only the start of the message is compared, cut to the length of the expected text.
        EXPECT_EQ(e.Message.Bytes().substr(0, std::string(GetParam().refusal).size()),
                  GetParam().refusal);
    }
    // Reached only after a refusal, when the first picture must still be there.
    EXPECT_EQ(ShownPicture(form.Image1).size(), Sample().size());
}

// Shared by the cases in which the JPEG's end marker is missing.
constexpr const char *kCut = "the picture's data ends too early";

// A decoder that searched for FF D9 anywhere would stop at the comment and take the cut file for a
// whole one, so the comment appears both in a whole and in a cut picture. The trailer's length of
// 16 is given because it contains a zero byte. Cutting at 40 bytes leaves no complete headers, so
// that file counts as unreadable and not as ending early.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegEnd,
    ::testing::Values(
        JpegEndCase{"whole", Encoded(Gradient(), "JPEG"), nullptr},
        JpegEndCase{"with text after its end",
                    Encoded(Gradient(), "JPEG") + QByteArray("trailer\0\xFF\xD8 bytes", 16),
                    nullptr},
        JpegEndCase{"with a second picture after its end",
                    Encoded(Gradient(), "JPEG") + Encoded(Sample(), "JPEG"), nullptr},
        JpegEndCase{"with the marker's bytes inside a segment",
                    WithMarkerInAComment(Encoded(Gradient(), "JPEG")), nullptr},
        JpegEndCase{"short of its end marker", Encoded(Gradient(), "JPEG").chopped(2), kCut},
        JpegEndCase{"cut, then bytes", Cut(Encoded(Gradient(), "JPEG")) + "trailing bytes", kCut},
        JpegEndCase{"cut, with the marker's bytes inside a segment",
                    Cut(WithMarkerInAComment(Encoded(Gradient(), "JPEG"))), kCut},
        JpegEndCase{"cut inside its headers", Encoded(Gradient(), "JPEG").left(40),
                    "the picture cannot be read"}));

// Pictures come inside the layout; a file name is not read from disk.
TEST_F(PictureLayout, PictureFileIsNoProperty) {
    try {
        // The property itself is unknown, so the outcome does not depend on a file of that name
        // being present.
        form.Read(Layout("      Picture.File = 'Image1.bmp'\n"));
        FAIL() << "no error";
    } catch (const EReadError &e) {
        EXPECT_NE(e.Message.Bytes().find("line 13: property Picture.File of TImage does not exist"),
                  std::string::npos)
            << e.Message.Bytes();
    }
}

TEST_F(PictureLayout, FailedLoadKeepsThePictureShown) {
    form.Read(Layout("      AutoSize = True\n      Picture.Data = {" +
                     Hex(Encoded(Sample(), "BMP")) + "}\n"));
    // The load must fail before it changes anything: both the picture and the width that AutoSize
    // took from it are checked afterwards.
    EXPECT_THROW(form.Image1->LoadPictureData("not a picture"), EInvalidGraphic);
    EXPECT_EQ(ShownPicture(form.Image1).convertToFormat(QImage::Format_RGB32), Sample());
    EXPECT_EQ(form.Image1->Width, 7);
}

} // namespace
