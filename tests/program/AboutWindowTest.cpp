// SPDX-License-Identifier: GPL-3.0-or-later

#include "List.h"
#include "O_Programie.h"
#include "ProgramWindows.h"
#include "Qt.h"
#include "platform/layouts/FormReader.h"
#include "platform/qt/PictureWidget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <typeinfo>

namespace {

using AboutWindow = ProgramWindows;

// Tries the kinds with a caption in turn; a control of another kind, such as a TImage, gives an
// empty string, which is why the picture rows below carry u8"" as their caption.
AnsiString CaptionOf(TComponent *component) {
    if (auto *button = dynamic_cast<TButton *>(component))
        return button->Caption;
    if (auto *box = dynamic_cast<TGroupBox *>(component))
        return box->Caption;
    if (auto *label = dynamic_cast<TLabel *>(component))
        return label->Caption;
    return AnsiString();
}

// Keeps the order of the list it is given, so comparing the result checks the order of the
// children as well as which ones there are.
std::vector<std::string> Names(const std::vector<TControl *> &controls) {
    std::vector<std::string> names;
    for (const TControl *control : controls)
        names.push_back(control->Name.Bytes());
    return names;
}

TEST_F(AboutWindow, ControlsAreWhereTheLayoutPutsThem) {
    struct Row {
        const char *name;
        // Compared with typeid(*control), which gives the exact class of the object: a class
        // derived from the expected one would fail here, though a dynamic_cast would let it
        // through.
        const std::type_info &kind;
        const char *parent;
        // Left and top count from the parent, not from the window: Image3 at 20, 23 lies inside
        // GroupBox1, since 20 + 165 = 185 is within its 201 and 23 + 82 = 105 within its 121.
        int left, top, width, height;
        const char8_t *caption;
        // Image3 and Image2 show no text and still expect bold: they have the same font as the
        // group box that holds them.
        bool bold;
        int tabOrder;
    };
    const Row rows[] = {
        {"Image1", typeid(TImage), "Form2", 80, 168, 375, 27, u8"", false, -1},
        {"Image4", typeid(TImage), "Form2", 200, 200, 117, 16, u8"", false, -1},
        {"Image5", typeid(TImage), "Form2", 152, 224, 223, 27, u8"", false, -1},
        {"Button1", typeid(TButton), "Form2", 224, 304, 75, 25, u8"OK", false, 0},
        {"GroupBox1", typeid(TGroupBox), "Form2", 8, 8, 201, 121, u8" Logo Produktu ", true, 1},
        {"Image3", typeid(TImage), "GroupBox1", 20, 23, 165, 82, u8"", true, -1},
        {"GroupBox2", typeid(TGroupBox), "Form2", 312, 8, 201, 121, u8" Logo Firmy ", true, 2},
        {"Image2", typeid(TImage), "GroupBox2", 49, 25, 104, 80, u8"", true, -1},
        // The label takes the size of its text in the font on this machine.
        {"Label3", typeid(TLabel), "Form2", 180, 268, -1, -1, u8"Program jest darmowy (freeware).",
         false, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto *control = dynamic_cast<TControl *>(Form2->FindComponent(row.name));
        // Catches both a name that is not found and a component that is no control, as the cast
        // gives null for either. It ends the whole test rather than this row, because the lines
        // below dereference the pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(typeid(*control), row.kind);
        ASSERT_NE(control->GetParent(), nullptr);
        EXPECT_EQ(control->GetParent()->Name, AnsiString(row.parent));
        // The Qt widgets have to be nested as the controls are, or the positions would be right in
        // the controls and wrong on the screen.
        EXPECT_EQ(control->ReadyWidget()->parentWidget(), control->GetParent()->ReadyWidget());
        EXPECT_EQ(control->Left, row.left);
        EXPECT_EQ(control->Top, row.top);
        ExpectSize(control, row.width, row.height, row.caption);
        EXPECT_EQ(CaptionOf(control), AnsiString(row.caption));
        EXPECT_EQ(control->GetFont(), (TFont{"MS Sans Serif", -11, row.bold}));
        EXPECT_EQ(control->ReadyWidget()->font().bold(), row.bold);
        EXPECT_EQ(control->TabOrder, row.tabOrder);
        EXPECT_TRUE(control->Visible);
        EXPECT_TRUE(control->Enabled);
    }
    // Image2 and Image3 are absent here because a control is listed by its direct parent; the two
    // group boxes answer for them below.
    EXPECT_EQ(Names(Form2->Controls()),
              (std::vector<std::string>{"Image1", "Image4", "Image5", "Button1", "GroupBox1",
                                        "GroupBox2", "Label3"}));
    EXPECT_EQ(Names(Form2->GroupBox1->Controls()), std::vector<std::string>{"Image3"});
    EXPECT_EQ(Names(Form2->GroupBox2->Controls()), std::vector<std::string>{"Image2"});
    // The group boxes draw their captions as given, spaces and all.
    EXPECT_EQ(static_cast<QGroupBox *>(Form2->GroupBox1->ReadyWidget())->title(),
              QString(" Logo Produktu "));
    EXPECT_EQ(static_cast<QGroupBox *>(Form2->GroupBox2->ReadyWidget())->title(),
              QString(" Logo Firmy "));
    // The freeware line stands between the author line and OK.
    EXPECT_GE(Form2->Label3->Top, Form2->Image5->Top + Form2->Image5->Height);
    // Image5 ends at 224 + 27 = 251 and the label starts at 268, so with Button1 at 304 the text
    // may be up to 36 pixels high in whatever font the machine supplies.
    EXPECT_LE(Form2->Label3->Top + Form2->Label3->Height, Form2->Button1->Top);
}

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty string
// and no error, so the caller has to test for that.
std::string FileBytes(const std::string &name) {
    std::ifstream file(std::string(KORVATIN_PICTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Both sides of a comparison are brought to RGB32, because QImage holds images of different
// formats to be unequal even when they look alike. A file that does not load gives a null image,
// which the comparisons with real pictures then report.
QImage FileImage(const std::string &name) {
    return QImage(QString::fromStdString(std::string(KORVATIN_PICTURES) + "/" + name))
        .convertToFormat(QImage::Format_RGB32);
}

// QImage::pixel gives opaque values for an RGB32 image, so the set can be compared directly with
// colours built by qRgb.
std::set<QRgb> Colours(const QImage &image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

// Width and height are in the window's own units; the image in doubleFile has twice as many pixels
// in both directions.
struct PictureRow {
    const char *image;
    const char *file;
    const char *doubleFile; // the same at twice the density
    int width, height;
    bool bitmap; // the lettering: three colours exactly
};

const PictureRow kPictures[] = {
    {"Image1", "Image1.bmp", "Image1@2x.bmp", 375, 27, true},
    {"Image4", "Image4.bmp", "Image4@2x.bmp", 117, 16, true},
    {"Image5", "Image5.bmp", "Image5@2x.bmp", 223, 27, true},
    {"Image3", "Image3.jpg", "Image3@2x.jpg", 165, 82, false},
    {"Image2", "Image2.jpg", "Image2@2x.jpg", 104, 80, false},
};

// The picture control as a screen with that many pixels to one of the
// window's draws it.
QImage DrawnAt(TImage *image, qreal ratio) {
    const QSize size = image->ReadyWidget()->size();
    // The size is multiplied as fractions and then rounded: 375 x 27 at 1.5 is 562.5 x 40.5, which
    // becomes 563 x 41.
    QImage drawn((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    // Has to be set before rendering: it makes the painter scale the widget's coordinates up to
    // the whole image. Without it the widget would be painted at its plain size into the top left
    // corner.
    drawn.setDevicePixelRatio(ratio);
    // A new QImage has undefined contents. Magenta is none of the lettering's colours, so a pixel
    // the widget leaves unpainted can be recognised afterwards.
    drawn.fill(Qt::magenta);
    image->ReadyWidget()->render(&drawn);
    drawn.setDevicePixelRatio(1);
    return drawn;
}

// Aligned 2 x 2 blocks that hold more than one colour: none in a picture
// that was only enlarged, many in lettering drawn at twice the density.
int MixedBlocks(const QImage &image) {
    // Both loops stop one short of the edge, so an odd last row or column is left out and no pixel
    // outside the image is read.
    int mixed = 0;
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb corner = image.pixel(x, y);
            // The comparisons are joined into one bool, so a block adds 1 however many of its
            // pixels differ from the corner.
            mixed += image.pixel(x + 1, y) != corner || image.pixel(x, y + 1) != corner ||
                     image.pixel(x + 1, y + 1) != corner;
        }
    return mixed;
}

TEST_F(AboutWindow, PicturesAreDecodedAtTheirSizeAndDrawnAsTheyAre) {
    // Compared as whole sets, so a blended shade from smoothing or scaling fails as surely as a
    // missing colour.
    const std::set<QRgb> lettering = {qRgb(212, 208, 200), qRgb(0, 0, 255), qRgb(0, 128, 255)};
    for (const PictureRow &row : kPictures) {
        SCOPED_TRACE(row.image);
        auto *image = dynamic_cast<TImage *>(Form2->FindComponent(row.image));
        ASSERT_NE(image, nullptr);
        // The static cast is unchecked and relies on a TImage having a PictureWidget as its
        // widget.
        const QImage picture = static_cast<PictureWidget *>(image->ReadyWidget())
                                   ->Picture()
                                   .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(picture.size(), QSize(row.width, row.height));
        EXPECT_EQ(picture, FileImage(row.file));
        if (row.bitmap)
            EXPECT_EQ(Colours(picture), lettering);
        else
            EXPECT_GT(Colours(picture).size(), 3u); // a photo-like logo, not a blank
        // On the screen pixel for pixel: neither stretched, centred nor see-through.
        EXPECT_EQ(image->ReadyWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  picture);
    }
}

TEST_F(AboutWindow, ResourceHoldsThePicturesThemselves) {
    const FormObject layout = ParseForm(FormResourceText("TFORM2"), "TFORM2");
    std::map<std::string, const FormObject *> objects;
    // A std::function, captured by reference, because the lambda has to call itself to walk down
    // through the children of group boxes.
    std::function<void(const FormObject &)> collect = [&](const FormObject &object) {
        // The map stores pointers into layout, so layout has to stay alive and unchanged as long
        // as the map is used.
        objects[object.name] = &object;
        for (const FormObject &child : object.children)
            collect(child);
    };
    collect(layout);
    for (const PictureRow &row : kPictures) {
        SCOPED_TRACE(row.image);
        // Comes before the lookup by operator[], which would insert a null pointer for a missing
        // name and then have it dereferenced.
        ASSERT_EQ(objects.count(row.image), 1u);
        const auto &properties = objects[row.image]->properties;
        for (const auto &[property, file] :
             {std::pair{"Picture.Data", row.file}, std::pair{"Picture2x.Data", row.doubleFile}}) {
            SCOPED_TRACE(property);
            const auto data =
                std::find_if(properties.begin(), properties.end(),
                             [property](const FormProperty &p) { return p.name == property; });
            ASSERT_NE(data, properties.end());
            const std::string bytes = FileBytes(file);
            // Without this, a file that could not be read would match an empty property and the
            // row would pass.
            ASSERT_FALSE(bytes.empty());
            // Compares the stored bytes, not the decoded pixels, so a picture that was saved again
            // would be noticed even if it looked the same.
            EXPECT_EQ(data->value.AsBinary(), bytes);
        }
    }
}

// On a screen scaled by two, each picture is its own drawing at twice the
// density, pixel for pixel, not the picture enlarged: the lettering's edges
// fall inside the blocks of four pixels that enlarging would fill alike.
// Unscaled, the window shows the pictures themselves.
TEST_F(AboutWindow, ScaledByTwoThePicturesAreDrawnAtTwiceTheDensity) {
    for (const PictureRow &row : kPictures) {
        SCOPED_TRACE(row.image);
        auto *image = dynamic_cast<TImage *>(Form2->FindComponent(row.image));
        ASSERT_NE(image, nullptr);
        const QImage doubled = FileImage(row.doubleFile);
        EXPECT_EQ(doubled.size(), QSize(row.width, row.height) * 2);
        const QImage drawn = DrawnAt(image, 2);
        EXPECT_EQ(drawn, doubled);
        // The doubled picture has width x height blocks of 2 x 2, and more than one in forty has
        // to be mixed: for Image1 that is over 253 of 10125, for Image4 over 46 of 1872. A picture
        // merely enlarged would give 0.
        EXPECT_GT(MixedBlocks(drawn), row.width * row.height / 40);
        if (row.bitmap) {
            const std::set<QRgb> lettering = {qRgb(212, 208, 200), qRgb(0, 0, 255),
                                              qRgb(0, 128, 255)};
            EXPECT_EQ(Colours(drawn), lettering);
        }
        EXPECT_EQ(DrawnAt(image, 1), FileImage(row.file));
        // Between the two, the drawing at twice the density made smaller.
        const QImage between = DrawnAt(image, 1.5);
        EXPECT_EQ(between.size(), (QSizeF(row.width, row.height) * 1.5).toSize());
        // This is the magenta that DrawnAt fills with. At 1.5 the sizes are rounded up from
        // halves, so a last row or column could easily stay unpainted.
        EXPECT_FALSE(Colours(between).count(qRgb(255, 0, 255))) << "left parts undrawn";
        // Asked of the lettering alone: the JPEG pictures have more than three colours to begin
        // with, so the count would prove nothing for them.
        if (row.bitmap) {
            EXPECT_GT(Colours(between).size(), 3u) << "smoothed, not pixels dropped";
        }
    }
}

TEST_F(AboutWindow, WindowHasItsCaptionPlaceAndFixedSize) {
    EXPECT_EQ(Form2->Caption(), AnsiString("O Programie..."));
    EXPECT_EQ(Form2->Width, 531);
    EXPECT_EQ(Form2->Height, 374);
    // Equal limits leave the user no room to resize the window.
    EXPECT_EQ(Form2->ReadyWidget()->minimumSize(), Form2->ReadyWidget()->maximumSize());
    // Width and Height include the window frame while the Qt widget's size does not: both sides
    // come off the width, and the title edge and one bottom edge, as thick as a side, come off the
    // height.
    EXPECT_EQ(Form2->ReadyWidget()->minimumSize(),
              QSize(531 - 2 * TForm::FrameSide, 374 - TForm::FrameTop - TForm::FrameSide));
    // With red in the lowest byte this is 212 + 208 * 256 + 200 * 65536, the same grey as the
    // first of the lettering's colours, so the pictures blend into the window.
    EXPECT_EQ(Form2->Color, 13160660);
    EXPECT_EQ(Form2->GetFont(), (TFont{"MS Sans Serif", -11, false}));
    EXPECT_EQ(Form2->GetPosition(), TPosition::poDesigned);
    const Qt::WindowFlags flags = Form2->ReadyWidget()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(Form2->Visible);
    ShowActive(Form1);
    QTest::mouseClick(Form1->Button4->ReadyWidget(), Qt::LeftButton);
    EXPECT_TRUE(Form2->Visible);
    // Read after the window has been shown, so a placement made on showing would be seen here too.
    EXPECT_EQ(Form2->Left, 203);
    EXPECT_EQ(Form2->Top, 122);
}

TEST_F(AboutWindow, AboutTwiceGivesOneWindowInFront) {
    ShowActive(Form1);
    QTest::mouseClick(Form1->Button4->ReadyWidget(), Qt::LeftButton);
    // Activation arrives through the event loop some time after the click, so the test waits for
    // it. It has to be reached before Form1 is brought forward, or the second press would not be
    // tested on a window that had been in front.
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeWindow() == Form2->ReadyWidget(); }));
    ShowActive(Form1);
    QTest::mouseClick(Form1->Button4->ReadyWidget(), Qt::LeftButton);
    EXPECT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeWindow() == Form2->ReadyWidget(); }));
    // Counts by title over all top-level widgets, which include hidden ones, so a second about
    // window would be found even if it were not on the screen.
    int about = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        about += window->windowTitle() == "O Programie...";
    EXPECT_EQ(about, 1);
}

TEST_F(AboutWindow, OkHasTheFocus) {
    ShowActive(Form1);
    Form1->Button4->Click();
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeWindow() == Form2->ReadyWidget(); }));
    // Read after the wait, since keyboard focus settles once the window has become active.
    EXPECT_EQ(QApplication::focusWidget(), Form2->Button1->ReadyWidget());
}

struct KeyCase {
    const char *what;
    std::function<void()> act;
    // What the window should do after the action; Visible is expected to be the opposite.
    bool hides;
};

// Sends a press and a release straight to the OK button. Qt passes a key the button does not
// accept on to its parents, so the form takes part in the outcome as well.
void PressOnOk(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Form2->Button1->ReadyWidget(), key, modifiers);
}

TEST_F(AboutWindow, OkCloseBoxEnterAndSpaceHideItOtherKeysDoNot) {
    const KeyCase cases[] = {
        {"OK clicked", [] { QTest::mouseClick(Form2->Button1->ReadyWidget(), Qt::LeftButton); },
         true},
        {"close box", [] { Form2->ReadyWidget()->close(); }, true},
        {"Enter", [] { PressOnOk(Qt::Key_Return); }, true},
        {"keypad Enter", [] { PressOnOk(Qt::Key_Enter, Qt::KeypadModifier); }, true},
        {"Space", [] { PressOnOk(Qt::Key_Space); }, true},
        {"Escape", [] { PressOnOk(Qt::Key_Escape); }, false},
        {"Shift+Enter", [] { PressOnOk(Qt::Key_Return, Qt::ShiftModifier); }, false},
        {"Ctrl+Enter", [] { PressOnOk(Qt::Key_Return, Qt::ControlModifier); }, false},
        {"Alt+Enter", [] { PressOnOk(Qt::Key_Return, Qt::AltModifier); }, false},
    };
    ShowActive(Form1);
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.what);
        Form1->Button4->Click();
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeWindow() == Form2->ReadyWidget(); }));
        // The key cases are aimed at OK, so they stand for a user's typing as long as OK really
        // has the focus.
        ASSERT_EQ(QApplication::focusWidget(), Form2->Button1->ReadyWidget());
        c.act();
        EXPECT_EQ(Form2->Visible, !c.hides);
        // Whatever happens to the about window, the main window stays, the program goes on running
        // and no message appears.
        EXPECT_TRUE(Form1->Visible);
        EXPECT_FALSE(app->Terminated);
        EXPECT_TRUE(dialogs.messages.empty());
        // Closes the window after the cases that leave it open, so that the next round starts from
        // a hidden one; after the others it is already hidden.
        Form2->Close();
        ShowActive(Form1);
    }
}

TEST_F(AboutWindow, ShownAgainWhereTheUserLeftIt) {
    ShowActive(Form1);
    Form1->Button4->Click();
    // Differs from the designed place of 203, 122, so a window put back there on the second
    // showing would be caught.
    Form2->Left = 40;
    Form2->Top = 60;
    Form2->Button1->Click();
    // Makes sure the next press shows a hidden window again instead of acting on one that is still
    // open.
    ASSERT_FALSE(Form2->Visible);
    Form1->Button4->Click();
    EXPECT_TRUE(Form2->Visible);
    EXPECT_EQ(Form2->Left, 40);
    EXPECT_EQ(Form2->Top, 60);
}

TEST_F(AboutWindow, MinimisedWindowStaysMinimisedWhenAboutIsPressedAgain) {
    ShowActive(Form1);
    Form1->Button4->Click();
    Form2->ReadyWidget()->showMinimized();
    ASSERT_TRUE(Form2->ReadyWidget()->isMinimized());
    Form1->Button4->Click();
    // Visible stays true while the window is minimised, and that is what separates this case from
    // the next test, where the window has been closed before About is pressed.
    EXPECT_TRUE(Form2->ReadyWidget()->isMinimized());
    EXPECT_TRUE(Form2->Visible);
}

// Closed while minimised, it has no task-bar entry left: About shows it
// as a window again.
TEST_F(AboutWindow, ClosedWhileMinimisedComesBackAsAWindow) {
    ShowActive(Form1);
    Form1->Button4->Click();
    Form2->ReadyWidget()->showMinimized();
    Form2->Close();
    ASSERT_FALSE(Form2->Visible);
    Form1->Button4->Click();
    EXPECT_TRUE(Form2->Visible);
    EXPECT_FALSE(Form2->ReadyWidget()->isMinimized());
}

// The pictures have to be square, so the width alone stands for the size. A set drops repeats, so
// two pictures of one size count once.
std::set<int> IconSizes(const QIcon &icon) {
    std::set<int> sizes;
    for (const QSize &size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        sizes.insert(size.width());
    }
    return sizes;
}

// The program reads its icon file itself; each picture is the one the
// toolkit's own reader of icon files finds there.
TEST_F(AboutWindow, EveryWindowShowsTheProgramIconInItsThreeSizes) {
    // The resource name has no suffix, so the reader recognises the format from the contents.
    QImageReader reader(QStringLiteral(":/icons/MAINICON"));
    EXPECT_EQ(reader.format(), QByteArray("ico"));
    EXPECT_EQ(reader.imageCount(), 3);
    const std::set<int> sizes = {16, 32, 48};
    const QIcon icon = QApplication::windowIcon();
    EXPECT_EQ(IconSizes(icon), sizes);
    for (int i = 0; i < reader.imageCount(); ++i, reader.jumpToNextImage()) {
        const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
        // Asks for a size the icon was shown above to have, so nothing is scaled. Both sides are
        // ARGB32, which brings transparency into the comparison.
        const QImage shown =
            icon.pixmap(read.size()).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, read) << read.width();
    }
    // The list's type is spelled out because pointers to different form classes would not give one
    // type by themselves.
    for (TForm *form : std::initializer_list<TForm *>{Form1, Form2})
        EXPECT_EQ(IconSizes(form->ReadyWidget()->windowIcon()), sizes) << form->Name.Bytes();
}

} // namespace
