/*
 * Reads window layouts from text and compares the built window, or the fault raised, with what
 * each layout calls for. TSample carries the path used by the window tests: ParseForm turns text
 * into a FormObject, and ApplyForm builds controls from it and binds them to the names in the
 * published list. CheckForm takes the same parsed layout and list without a window, so its faults
 * can be set beside the one that stops building. The later tests go straight to the parser, the
 * class registry and the published list. Expected line numbers count from 1 at the first line of
 * the layout text, so adding a line to a sample shifts them.
 */
#include "platform/layouts/FormReader.h"
#include "TestApplication.h"
#include "platform/Exceptions.h"
#include "platform/TForm.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TFileDialog.h"
#include "platform/controls/TMemo.h"
#include "platform/layouts/ComponentClasses.h"

#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A window class for layouts given as text.
class TSample : public TForm {
  public:
    explicit TSample(TComponent *Owner) : TForm(Owner) {}
    // The resource name given here is the prefix that error messages carry, which AtLine and the
    // fault tests look for.
    void Read(const std::string &layout) {
        ApplyForm(*this, Published(), ParseForm(layout, "TSAMPLE"), "TSAMPLE");
    }
    // Made once, on the first call, and shared by every TSample. It is static so that CheckForm
    // can be given the list with no window at hand.
    static const PublishedClass &Published() {
        static const PublishedClass published("TSample",
                                              {
                                                  Publish("Button1", &TSample::Button1),
                                                  Publish("Edit1", &TSample::Edit1),
                                                  Publish("Button1Click", &TSample::Button1Click),
                                              });
        return published;
    }
    // Keeps the sender, so a test can tell both that the handler ran and which component it was
    // called for.
    void Button1Click(TObject *Sender) { clickedBy = Sender; }

    // Null until Read binds it. Both controls are published, so a layout must hold both: one
    // without Edit1 is refused even if a test looks at Button1 alone.
    TButton *Button1 = nullptr;
    TEdit *Edit1 = nullptr;
    // Left out of the published list, so a layout cannot bind it; Button1Click alone sets it.
    TObject *clickedBy = nullptr;
};

// Covers the string forms: a doubled quote stands for one, so the form's caption reads Próba '1',
// and + joins two strings into OK then. LayoutCheck uses the same text as its case without faults,
// so it has to stay buildable.
const char *const kGood = R"(object Sample1: TSample
  Caption = 'Próba ''1'''
  Width = 200
  object Button1: TButton
    Left = 10
    Caption = 'OK' + ' then'
    OnClick = Button1Click
  end
  object Edit1: TEdit
    Text = 'x'
    Visible = False
  end
end
)";

class Layout : public ::testing::Test {
  protected:
    // Declared before form, so it is made first and destroyed last: Qt widgets need an application
    // for as long as they live.
    TestApplication app;
    // Has no owner; the fixture holds it by value and ends it with each test, so every test starts
    // with unbound fields.
    TSample form{nullptr};
};

TEST_F(Layout, BuildsControlsBindsFieldsAndHandlers) {
    form.Read(kGood);
    ASSERT_NE(form.Button1, nullptr);
    ASSERT_NE(form.Edit1, nullptr);
    EXPECT_EQ(form.Name, AnsiString("Sample1"));
    EXPECT_EQ(form.Caption(), AnsiString(u8"Próba '1'"));
    EXPECT_EQ(form.Width, 200);
    EXPECT_EQ(form.Button1->Caption(), AnsiString("OK then"));
    EXPECT_EQ(form.Button1->Left, 10);
    EXPECT_EQ(form.Button1->GetParent(), &form);
    EXPECT_EQ(form.Button1->GetOwner(), &form);
    EXPECT_FALSE(form.Edit1->Visible);
    // Goes through the OnClick that the layout set by name. The sender matching Button1 shows that
    // the name was resolved to the method and bound to this very window.
    form.Button1->Click();
    EXPECT_EQ(form.clickedBy, form.Button1);
}

// Any height a layout gives a font becomes a pixel size, the extremes too.
TEST_F(Layout, FontHeightsOfAnySizeBecomePixelSizes) {
    // The sign does not alter the size: 11 less a tenth is 9.9 and rounds to 10, 13 gives 11.7 and
    // rounds to 12. Zero comes out as -11 does. Both ends of int give the largest int; the lowest
    // has no positive counterpart in int, so simply negating it would overflow.
    const struct {
        const char *height;
        int pixels;
    } rows[] = {// The classic face's stand-in is drawn a tenth smaller.
                {"-11", 10},
                {"13", 12},
                {"0", 10},
                {"-2147483648", 2147483647},
                {"2147483647", 2147483647}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.height);
        TSample sample(nullptr);
        // Edit1 plays no part in the sizes, but a layout lacking a published field is an error and
        // the button could not be looked at.
        sample.Read(std::string("object Sample1: TSample\n  object Button1: TButton\n") +
                    "    Font.Height = " + row.height +
                    "\n  end\n  object Edit1: TEdit\n  end\nend\n");
        EXPECT_EQ(sample.Button1->ReadyWidget()->font().pixelSize(), row.pixels);
    }
}

// Positions and sizes at the ends of int are kept to what a widget holds.
TEST_F(Layout, BoundsOfAnySizeAreKeptToWhatAWidgetHolds) {
    // A place is held between minus and plus QWIDGETSIZE_MAX, while a size has 0 as its lower end,
    // hence two expected numbers for one value.
    const struct {
        const char *value;
        int place;
        int size;
    } rows[] = {{"-2147483648", -QWIDGETSIZE_MAX, 0},
                {"2147483647", QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.value);
        // One value serves all four bounds, and the same lines go into both the form and the
        // button, so a window and a control inside it are held to the same limits.
        const std::string bounds = std::string("Left = ") + row.value + "\nTop = " + row.value +
                                   "\nWidth = " + row.value + "\nHeight = " + row.value + "\n";
        TSample sample(nullptr);
        sample.Read("object Sample1: TSample\n" + bounds + "object Button1: TButton\n" + bounds +
                    "end\nobject Edit1: TEdit\nend\nend\n");
        EXPECT_EQ(sample.Button1->ReadyWidget()->geometry(),
                  QRect(row.place, row.place, row.size, row.size));
        const QRect window = sample.ReadyWidget()->geometry();
        EXPECT_EQ(window.topLeft(), QPoint(row.place, row.place));
        EXPECT_EQ(window.size(), QSize(row.size, row.size));
    }
}

// One faulty layout; what is a label for the failure text. The message is searched for expected
// rather than compared whole, so a case may leave out the line number.
struct FaultCase {
    const char *what;
    std::string layout;
    std::string expected; // part of the message
};

// Takes the form from Layout, so each case reads into a window that no earlier fault has touched.
class LayoutFault : public Layout, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LayoutFault, IsAnErrorNamingTheResourceLineAndName) {
    try {
        form.Read(GetParam().layout);
        // FAIL leaves the test at once. Reached when the layout was accepted, which is itself the
        // failure.
        FAIL() << "no error for " << GetParam().what;
    } catch (const EReadError &e) {
        const std::string message = e.Message.Bytes();
        EXPECT_NE(message.find("TSAMPLE"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
}

std::string With(const std::string &inner) {
    return "object Sample1: TSample\n" + inner +
           "  object Edit1: TEdit\n  end\n  object Button1: TButton\n  end\nend\n";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LayoutFault,
    ::testing::Values(
        FaultCase{"class", With("  object Thing1: TWidget\n  end\n"), "line 2: class TWidget"},
        FaultCase{"property", With("  Colour = 1\n"), "line 2: property Colour of TSample"},
        FaultCase{"field", With("  object Memo9: TMemo\n  end\n"),
                  "line 2: TSample has no field Memo9"},
        FaultCase{"handler", With("  OnActivate = FormActivate\n"),
                  "line 2: TSample has no handler FormActivate"},
        FaultCase{"field kind", "object Sample1: TSample\n  object Button1: TEdit\n  end\nend\n",
                  "field Button1 is not a TEdit"},
        FaultCase{"missing field",
                  "object Sample1: TSample\n  object Button1: TButton\n  end\nend\n",
                  "the layout has no Edit1"},
        FaultCase{"root class", "object Sample1: TOther\nend\n", "not of TSample"},
        FaultCase{"value kind", With("  Width = 'wide'\n"), "line 2: expected a whole number"},
        FaultCase{"truth as a string", With("  Visible = 'True'\n"),
                  "line 2: expected True or False"},
        FaultCase{"number above int", With("  Width = 2147483648\n"),
                  "line 2: number out of range"},
        FaultCase{"number below int", With("  Width = -2147483649\n"),
                  "line 2: number out of range"},
        FaultCase{"enum value", With("  Position = poEverywhere\n"),
                  "line 2: invalid value poEverywhere"},
        FaultCase{"twice", With("  object Edit1: TEdit\n  end\n"), "already exists"},
        FaultCase{"unterminated", "object Sample1: TSample\n  Caption = 'open\nend\n",
                  "line 2: unterminated string"},
        FaultCase{"string across lines", With("  Caption = 'two\n  lines'\n"),
                  "line 2: unterminated string"},
        FaultCase{"no end", "object Sample1: TSample\n  Width = 5\n", "missing end"},
        FaultCase{"trailing", With("") + "end\n", "text after the last end"},
        FaultCase{"too deep",
                  [] {
                      std::string deep = "object Sample1: TSample\n";
                      // Forty levels are past the limit of 32. No end is written, so the case also
                      // needs the depth to be refused before the missing ends are noticed.
                      for (int i = 0; i < 40; ++i)
                          deep += "object A: TButton\n";
                      return deep;
                  }(),
                  "nested too deeply"}));

// A fault without its prefix, as EReadError holds it in Line and Fault; AtLine makes the whole
// message from the two.
struct Fault {
    int line;
    std::string what;
};

// An empty list of faults says that the layout must also build. Otherwise the first fault has to
// be the one building meets first, since the test compares that one with the error thrown.
struct CheckCase {
    const char *what;
    std::string layout;
    std::vector<Fault> faults; // in the layout's order
};

std::string AtLine(int line, const std::string &what) {
    return "TSAMPLE: Error reading form, line " + std::to_string(line) + ": " + what;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CheckCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CheckCase &c, std::ostream *out) {
    *out << c.what;
}

class LayoutCheck : public Layout, public ::testing::WithParamInterface<CheckCase> {};

// The check finds every name that does not resolve, where building stops at
// the first, and words each as building does: its line and fault apart, for
// the build's check to name the file's line, and the whole message.
TEST_P(LayoutCheck, FindsEveryFaultThatBuildingStopsAtTheFirstOf) {
    const FormObject layout = ParseForm(GetParam().layout, "TSAMPLE");
    const std::vector<EReadError> found = CheckForm(TSample::Published(), layout, "TSAMPLE");
    const std::vector<Fault> &faults = GetParam().faults;
    // Has to stop the test on a mismatch, as the loop below indexes both lists by the one count.
    ASSERT_EQ(found.size(), faults.size());
    for (size_t i = 0; i < faults.size(); ++i) {
        SCOPED_TRACE(faults[i].what);
        EXPECT_EQ(found[i].Line, faults[i].line);
        EXPECT_EQ(found[i].Fault, faults[i].what);
        EXPECT_EQ(found[i].Message.Bytes(), AtLine(faults[i].line, faults[i].what));
    }
    // With nothing found, building has to succeed too; otherwise the check would pass layouts that
    // the program cannot open.
    if (faults.empty()) {
        EXPECT_NO_THROW(form.Read(GetParam().layout));
        return;
    }
    try {
        form.Read(GetParam().layout);
        FAIL() << "building went through";
    } catch (const EReadError &e) {
        EXPECT_EQ(e.Message.Bytes(), AtLine(faults.front().line, faults.front().what));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutCheck,
    ::testing::Values(CheckCase{"a layout that resolves", kGood, {}},
                      CheckCase{"every kind of name",
                                "object Sample1: TSample\n"     // 1
                                "  Colour = 1\n"                // 2
                                "  OnActivate = FormActivate\n" // 3
                                "  object Thing1: TWidget\n"    // 4
                                "    object Inner1: TButton\n"  // 5
                                "    end\n"                     // 6
                                "  end\n"                       // 7
                                "  object Button1: TEdit\n"     // 8
                                "    object Edit1: TEdit\n"     // 9
                                "    end\n"                     // 10
                                "  end\n"                       // 11
                                "  object Button1: TButton\n"   // 12
                                "    OnClick = Button1Clik\n"   // 13
                                "  end\n"                       // 14
                                "end\n",
                                {{2, "property Colour of TSample does not exist"},
                                 {3, "TSample has no handler FormActivate"},
                                 {4, "class TWidget not found"},
                                 {4, "TSample has no field Thing1"},
                                 {5, "TSample has no field Inner1"},
                                 {8, "field Button1 is not a TEdit"},
                                 {9, "Edit1 is inside a component that holds no controls"},
                                 {12, "a component named Button1 already exists"},
                                 {13, "TSample has no handler Button1Clik"}}},
                      CheckCase{"a handler given as a number",
                                With("  OnActivate = 5\n"),
                                {{2, "expected a name"}}},
                      CheckCase{"a field the layout lacks",
                                "object Sample1: TSample\n  object Button1: TButton\n  end\nend\n",
                                {{1, "the layout has no Edit1"}}},
                      CheckCase{"another window class",
                                "object Sample1: TOther\n  Colour = 1\nend\n",
                                {{1, "the layout is of TOther, not of TSample"}}}));

// The check tells whether a field takes a class with no component made;
// building casts the component it made. Both must agree for every class.
TEST(ComponentClassFits, AsACastOfAComponentOfTheClass) {
    TestApplication app;
    TForm owner(nullptr);
    for (const char *name :
         {"TButton", "TCSpinEdit", "TEdit", "TGroupBox", "TImage", "TLabel", "TMemo",
          "TProgressBar", "TRadioButton", "TOpenDialog", "TSaveDialog"}) {
        SCOPED_TRACE(name);
        const ComponentClass *cls = FindComponentClass(name);
        // Stops the test before cls is followed, should a name not be registered.
        ASSERT_NE(cls, nullptr);
        TComponent *made = cls->create(&owner);
        // Every listed class must fit a field of the base type; the comparisons below have to
        // agree on the refusals as well as the fits.
        EXPECT_TRUE(Fits<TComponent>(*cls));
        EXPECT_EQ(Fits<TControl>(*cls), dynamic_cast<TControl *>(made) != nullptr);
        EXPECT_EQ(Fits<TWinControl>(*cls), dynamic_cast<TWinControl *>(made) != nullptr);
        // The flag lets the check judge nesting without making a component, so it must match what
        // a cast to TWinControl says.
        EXPECT_EQ(cls->holdsControls, dynamic_cast<TWinControl *>(made) != nullptr);
        EXPECT_EQ(Fits<TFileDialog>(*cls), dynamic_cast<TFileDialog *>(made) != nullptr);
        EXPECT_EQ(Fits<TOpenDialog>(*cls), dynamic_cast<TOpenDialog *>(made) != nullptr);
        EXPECT_EQ(Fits<TButton>(*cls), dynamic_cast<TButton *>(made) != nullptr);
        EXPECT_EQ(Fits<TEdit>(*cls), dynamic_cast<TEdit *>(made) != nullptr);
    }
}

// The controls register themselves as the process starts; a second class
// under a name already taken would make that name mean two things.
TEST(ComponentClassRegistry, RefusesANameTakenTwice) {
    // Kept so that the lookup after the refused registration can be compared with it.
    const ComponentClass *button = FindComponentClass("TButton");
    ASSERT_NE(button, nullptr);
    ComponentClass other = DescribeComponentClass<TEdit>("TButton", false);
    EXPECT_THROW(RegisterComponentClass(other), std::logic_error);
    // The same address as before: the refusal left the first entry in place, and pointers given
    // out earlier still hold.
    EXPECT_EQ(FindComponentClass("TButton"), button);
    // An unknown name gives null and does not throw.
    EXPECT_EQ(FindComponentClass("TWidget"), nullptr);
}

// A name listed twice would bind only one of the two members; whatever the
// build type, the list is not made.
TEST(PublishedList, RefusesANameListedTwice) {
    // Turns the outcome into text, so that one comparison covers both a refusal with its wording
    // and a list that is made. An exception of another type passes through and fails the test.
    const auto refusal = [](const std::function<void()> &make) -> std::string {
        try {
            make();
        } catch (const std::logic_error &e) {
            return e.what();
        }
        return "made";
    };
    // The repeated name is not next to its first use, so comparing neighbours in the order given
    // would miss it.
    EXPECT_EQ(refusal([] {
                  PublishedClass("TSample", {Publish("Button1", &TSample::Button1),
                                             Publish("Edit1", &TSample::Edit1),
                                             Publish("Button1", &TSample::Button1)});
              }),
              "TSample publishes Button1 twice");
    // Fields and handlers share one set of names: a control and a method may not both be published
    // as Edit1.
    EXPECT_EQ(refusal([] {
                  PublishedClass("TSample", {Publish("Edit1", &TSample::Edit1),
                                             Publish("Edit1", &TSample::Button1Click)});
              }),
              "TSample publishes Edit1 twice");
    EXPECT_EQ(refusal([] { PublishedClass("TSample", {Publish("Edit1", &TSample::Edit1)}); }),
              "made");
}

TEST(LayoutText, ReadsNumbersSetsStringsAndBinaryData) {
    const FormObject root = ParseForm("object F: TF\n  A = -2147483648\n  B = [x, y]\n  C = []\n"
                                      "  D = {0aFF\r\n 10}\n  G = +5\n  H = 'ab' +\n    'c''d'\n"
                                      "  I = 2147483647\nend",
                                      "R");
    ASSERT_EQ(root.properties.size(), 7u);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int constant.
    EXPECT_EQ(root.properties[0].value.AsInteger(), -2147483647 - 1);
    EXPECT_EQ(root.properties[1].value.AsSet(), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(root.properties[2].value.AsSet().empty());
    EXPECT_EQ(root.properties[3].value.AsBinary(), std::string("\x0a\xff\x10"));
    EXPECT_EQ(root.properties[4].value.AsInteger(), 5);
    EXPECT_EQ(root.properties[4].line, 7); // CR LF in the data is one line
    // Joining goes on over the line break after +, and the doubled quote becomes one: ab and c'd.
    EXPECT_EQ(root.properties[5].value.text, "abc'd");
    EXPECT_EQ(root.properties[6].value.AsInteger(), 2147483647);
    EXPECT_EQ(root.properties[6].line, 10); // after a string over two lines
    EXPECT_THROW(ParseForm("object F: TF\n  A = 99999999999\nend", "R"), EReadError);
    EXPECT_THROW(ParseForm("object F: TF\n  A = -2147483649\nend", "R"), EReadError);
    EXPECT_THROW(ParseForm("object F: TF\n  D = {abc}\nend", "R"), EReadError);
}

TEST(LayoutText, ReadsSetsWithBlanksAnywhere) {
    // A set holding just a blank is empty, not a set of one empty name.
    const FormObject root =
        ParseForm("object F: TF\n  A = [ ]\n  B = [ x , y ]\n  C = [x,y]\nend", "R");
    ASSERT_EQ(root.properties.size(), 3u);
    EXPECT_TRUE(root.properties[0].value.AsSet().empty());
    EXPECT_EQ(root.properties[1].value.AsSet(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(root.properties[2].value.AsSet(), (std::vector<std::string>{"x", "y"}));
}

// A layout is read where it lies, among other bytes: its text ends where
// its view does, whatever byte follows there.
TEST(LayoutText, EndsWhereItsViewEnds) {
    // The first line has 12 characters and its line feed makes 13, so a view of 16 ends right
    // after end, with x or a dot still in memory behind it. Reading on would turn the word into
    // endx. In the last row 22 leaves out the closing quote, so the string counts as unterminated
    // although the quote is the very next byte.
    const struct {
        std::string_view memory;
        size_t length;     // of the layout's view
        const char *fault; // or "" where it reads
        int line;
    } cases[] = {
        {"object F: TF\nendx", 16, "", 0},
        {"object F: TF\nend.x", 16, "", 0},
        {"object F: TF\n", 12, "missing end of object F", 1},
        {"object F: TF\n  C = 'ab'\nend\n", 22, "unterminated string", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.memory);
        try {
            ParseForm(c.memory.substr(0, c.length), "R");
            // Reached when the layout reads, so a row that names a fault fails here; a row without
            // one fails in the handler if it throws.
            EXPECT_STREQ(c.fault, "");
        } catch (const EReadError &e) {
            EXPECT_EQ(e.Fault, c.fault);
            EXPECT_EQ(e.Line, c.line);
        }
    }
}

// Objects nest 32 deep within the form, and no deeper.
TEST(LayoutText, NestsToItsDepthAndNoDeeper) {
    auto nested = [](int depth) {
        std::string layout = "object F: TF\n";
        for (int i = 0; i < depth; ++i)
            layout += "object A: TA\n";
        // Runs once more than the loop above, for the end of the form itself.
        for (int i = 0; i <= depth; ++i)
            layout += "end\n";
        return layout;
    };
    EXPECT_NO_THROW(ParseForm(nested(32), "R"));
    try {
        ParseForm(nested(33), "R");
        ADD_FAILURE() << "no fault";
    } catch (const EReadError &e) {
        EXPECT_EQ(e.Fault, "objects nested too deeply");
        EXPECT_EQ(e.Line, 34);
    }
}

// Every byte, in digits of both cases: lower case for even bytes.
std::string EveryByteInDigits() {
    std::string digits;
    for (int b = 0; b < 256; ++b) {
        // The case follows the whole byte, so both digits of a pair share it: 0xAA gives aa and
        // 0xAB gives AB.
        const char *set = b % 2 ? "0123456789ABCDEF" : "0123456789abcdef";
        digits += set[b >> 4];
        digits += set[b & 15];
    }
    return digits;
}

// What EveryByteInDigits must decode to, in the same order. Bytes are added as single characters,
// so the NUL at the start is kept.
std::string EveryByte() {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

// Binary data is read sixteen digits or a pair of them at a time where it
// can, and a digit at a time around white space, with each fault on its
// own line.
TEST(LayoutText, BinaryDataIsReadAroundWhiteSpaceAndItsFaultsAreNamed) {
    const std::string every = EveryByteInDigits();
    const struct {
        std::string data;
        std::string bytes; // or the fault
        int line;          // of the property after it, or of the fault
    } cases[] = {
        {"{00ff7A}", std::string("\x00\xff\x7a", 3), 3},
        {"{0 0f\n f 7a\t}", std::string("\x00\xff\x7a", 3), 4},
        {"{" + std::string(4000, '4') + "\n" + std::string(6, '5') + "}",
         std::string(2000, '\x44') + std::string(3, '\x55'), 4},
        {"{" + every + "}", EveryByte(), 3},
        // White space in the middle of sixteen digits, and a digit apart.
        {"{" + every.substr(0, 21) + " " + every.substr(21) + "}", EveryByte(), 3},
        {"{" + every.substr(0, 33) + "\n" + every.substr(33) + "}", EveryByte(), 4},
        {"{}", "", 3},
        {"{abc}", "odd number of hexadecimal digits", 2},
        {"{ab0}", "odd number of hexadecimal digits", 2}, // a last digit of 0 left over
        {"{ab\ncd\nxy}", "invalid character in binary data", 4},
        {"{abcd", "invalid character in binary data", 3}, // the next line's letters
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        const std::string layout = "object F: TF\n  D = " + c.data + "\n  E = 1\nend";
        try {
            const FormObject root = ParseForm(layout, "R");
            ASSERT_EQ(root.properties.size(), 2u);
            // In a row that expects a fault, bytes holds its wording, so data that is wrongly
            // accepted fails here.
            EXPECT_EQ(root.properties[0].value.AsBinary(), c.bytes);
            EXPECT_EQ(root.properties[1].line, c.line);
        } catch (const EReadError &e) {
            EXPECT_EQ(e.Fault, c.bytes);
            EXPECT_EQ(e.Line, c.line);
        }
    }
    // A NUL and each character just outside the digits, amid sixteen of them.
    for (char outside : std::string_view("\0/:@G`g\x80\xE1\xFF", 10)) {
        // Goes through unsigned char so that 0x80 is shown as 128 whether or not char is signed.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(outside)));
        // Offset 40 is eight digits into the third group of sixteen and between two pairs, so the
        // digits on both sides are good and the one character is the fault.
        const std::string data = "{" + every.substr(0, 40) + outside + every.substr(40) + "}";
        try {
            ParseForm("object F: TF\n  D = " + data + "\nend", "R");
            ADD_FAILURE() << "no fault";
        } catch (const EReadError &e) {
            EXPECT_EQ(e.Fault, "invalid character in binary data");
        }
    }
    // Text that ends inside the braces has its own wording, apart from that for a wrong character,
    // and the fault is put on the line where the text stops.
    try {
        ParseForm("object F: TF\n  D = {ab\ncd", "R");
        ADD_FAILURE() << "no fault";
    } catch (const EReadError &e) {
        EXPECT_EQ(e.Fault, "unterminated binary data");
        EXPECT_EQ(e.Line, 3);
    }
}

TEST(LayoutResources, MissingResourceIsAnError) {
    TestApplication app;
    struct TNowhere : TForm {
        explicit TNowhere(TComponent *owner) : TForm(owner) {
            // An empty list leaves no name to resolve, so the missing resource is the one thing
            // that can go wrong.
            static const PublishedClass published("TNowhere", {});
            InitInheritedComponent(published);
        }
    };
    TNowhere *form = nullptr;
    try {
        app->CreateForm(form);
        FAIL() << "no error";
    } catch (const EReadError &e) {
        EXPECT_EQ(e.Message, AnsiString("Resource TNOWHERE not found"));
    }
    // The constructor threw, so there is no window, and the caller's pointer must not be left
    // pointing at one.
    EXPECT_EQ(form, nullptr);
}

} // namespace
