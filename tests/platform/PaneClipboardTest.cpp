// SPDX-License-Identifier: GPL-3.0-or-later

// What a pane's copy, cut and drag hand over: data made only when asked,
// from the selection as it was at the copy, in the forms asked for; and a
// paste of it, from this program or another, gives back the same bytes.
// The conversions they use, between the bytes and Unicode.
#include "platform/qt/PaneClipboard.h"
#include "TestApplication.h"
#include "platform/TForm.h"
#include "platform/controls/TMemo.h"
#include "platform/qt/PaneWidget.h"
#include "platform/qt/ScreenText.h"
#include "platform/text/Cp1250.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr auto Ctrl = Qt::ControlModifier;

// Every byte but NUL, CR and LF, then a CR LF, on each of `lines` lines.
std::string EveryByte(size_t lines) {
    std::string line;
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '\r' && byte != '\n')
            line += static_cast<char>(byte);
    std::string text;
    for (size_t i = 0; i < lines; ++i)
        text += std::to_string(i) + line + "\r\n";
    return text;
}

// What another program reads: UTF-8 with a LF for each line break.
QByteArray Utf8Shown(const std::string &bytes) {
    const std::u8string utf8 = cp1250::ToUtf8(bytes);
    QByteArray shown(reinterpret_cast<const char *>(utf8.data()),
                     static_cast<qsizetype>(utf8.size()));
    return shown.replace('\r', QByteArray());
}

class PaneClipboard : public ::testing::Test {
  public:
    PaneClipboard() {
        form.SetBounds(0, 0, 400, 300);
        for (TMemo *memo : {source.get(), &target}) {
            memo->SetParent(&form);
            memo->SetBounds(0, 0, 300, 200);
        }
        form.Show();
    }
    static PaneWidget *Pane(TMemo &memo) { return static_cast<PaneWidget *>(memo.ReadyWidget()); }
    static std::string Text(TMemo &memo) {
        const PaneDocument &document = Pane(memo)->Document();
        return document.Slice(0, document.Size());
    }
    // The selection from `from`, `length` bytes, copied by its key.
    void Copy(size_t from, size_t length) {
        Pane(*source)->setFocus();
        Pane(*source)->Document().SetSelection(from, from + length);
        QTest::keyClick(Pane(*source), Qt::Key_C, Ctrl);
    }
    void PasteIntoTarget() {
        Pane(target)->setFocus();
        QTest::keyClick(Pane(target), Qt::Key_V, Ctrl);
    }

    TestApplication app;
    TForm form{nullptr};
    std::unique_ptr<TMemo> source = std::make_unique<TMemo>(&form);
    TMemo target{&form};
};

// Whatever the pane does after the copy, the data is the selection as it
// was: a short selection, which is copied, and a long one, which reads the
// pane's store, in each form the clipboard offers.
TEST_F(PaneClipboard, ServesTheSelectionAsItWasWhateverThePaneDoesAfter) {
    const std::string text = EveryByte(400); // about 100 KB
    const struct {
        const char *what;
        std::function<void(PaneClipboard &)> change;
    } changes[] = {
        {"typed over", [](PaneClipboard &t) { QTest::keyClick(Pane(*t.source), Qt::Key_X); }},
        {"cut", [](PaneClipboard &t) { QTest::keyClick(Pane(*t.source), Qt::Key_X, Ctrl); }},
        {"a new text set", [](PaneClipboard &t) { t.source->Lines->Text = "new"; }},
        {"the pane gone", [](PaneClipboard &t) { t.source.reset(); }},
    };
    const struct { size_t from, length; } parts[] = {{260, 300}, {3, text.size() - 10}};
    for (const auto &change : changes)
        for (const auto &part : parts) {
            SCOPED_TRACE(std::string(change.what) + ", " + std::to_string(part.length) + " bytes");
            if (!source) {
                source = std::make_unique<TMemo>(&form);
                source->SetParent(&form);
            }
            source->Lines->Text = AnsiString(text);
            Copy(part.from, part.length);
            change.change(*this);
            const QMimeData *data = QApplication::clipboard()->mimeData();
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->formats(), QStringList({QStringLiteral("text/plain;charset=utf-8"),
                                                    QStringLiteral("text/plain")}));
            EXPECT_TRUE(data->hasText());
            EXPECT_FALSE(data->hasHtml());
            const QByteArray expected = Utf8Shown(text.substr(part.from, part.length));
            EXPECT_TRUE(data->data(QStringLiteral("text/plain;charset=utf-8")) == expected);
            EXPECT_TRUE(data->data(QStringLiteral("text/plain")) == expected);
            EXPECT_TRUE(data->text() == QString::fromUtf8(expected));
            EXPECT_TRUE(data->data(QStringLiteral("text/html")).isEmpty());
        }
}

// A copy pasted into a pane gives its bytes back as they were, byte for
// byte, whether it comes from this program's pane or from another program
// as UTF-8 with LF breaks; undone as one step. So does a drag dropped there.
TEST_F(PaneClipboard, PasteOfACopyGivesTheSameBytes) {
    const std::string text = EveryByte(300);
    source->Lines->Text = AnsiString(text);
    const size_t from = text.find("1\x01");
    const std::string copied = text.substr(from, text.size() - from - 5);
    Copy(from, copied.size());

    PasteIntoTarget();
    EXPECT_TRUE(Text(target) == copied);
    QTest::keyClick(Pane(target), Qt::Key_Z, Ctrl);
    EXPECT_TRUE(Text(target).empty());

    auto *fromAnotherProgram = new QMimeData;
    fromAnotherProgram->setData(QStringLiteral("text/plain"), Utf8Shown(copied));
    QApplication::clipboard()->setMimeData(fromAnotherProgram);
    PasteIntoTarget();
    EXPECT_TRUE(Text(target) == copied);

    target.Lines->Text = "[]";
    Pane(*source)->Document().SetSelection(from, from + copied.size());
    const std::unique_ptr<QMimeData> carried(Pane(*source)->CarriedSelection());
    source->Lines->Text = "changed";
    const QPointF at = Pane(target)->CharacterRect(1).topLeft() + QPointF(1, 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, carried.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(Pane(target)->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, carried.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Pane(target)->viewport(), &drop);
    EXPECT_TRUE(Text(target) == "[" + copied + "]");
}

// A pane's own copy pasted where there is not room for all of it goes in
// as far as it fits, never half a line break, with a beep.
TEST_F(PaneClipboard, PasteOfACopyStopsAtThePanesRoom) {
    source->Lines->Text = "ab\r\ncd\r\nef";
    Copy(0, 10);
    target.SetMaxCapacity(5);
    PasteIntoTarget();
    EXPECT_EQ(Text(target), "ab\r\nc");
    target.SetMaxCapacity(1000);
    target.SetMaxLineBreaks(1);
    target.Lines->Text = "";
    PasteIntoTarget();
    EXPECT_EQ(Text(target), "ab\r\ncd");
}

// The conversions look at sixteen units or bytes at a time: texts with
// every kind of unit at every place among the sixteen, and room that ends
// anywhere, against the plain conversions one unit or byte at a time.
// One in `rare` is not a plain letter.
std::u16string RandomUnits(std::mt19937 &random, size_t length, unsigned rare) {
    static const char16_t kinds[] = {u'a', u'Z',  u'~',   u'\t',  u'\r',  u'\n',  0,      0x7F,
                                     0xE9, 0x17C, 0x20AC, 0x2028, 0x2029, 0xD83D, 0xDE00, 0x416};
    std::u16string units;
    for (size_t i = 0; i < length; ++i)
        units += random() % rare == 0 ? kinds[random() % std::size(kinds)] : u'a';
    return units;
}

TEST(ScreenText, TypedTextWrittenInOnePassIsWhatTypedBytesAndTheRuleMake) {
    std::mt19937 random(1250);
    for (int round = 0; round < 3000; ++round) {
        const std::u16string units = RandomUnits(random, random() % 200, round % 2 ? 3 : 40);
        const QString text = QString::fromStdU16String(units);
        const PaneCapacity room{round % 2 == 0 ? PaneCapacity::kMostBytes : random() % 80,
                                round % 3 == 0 ? PaneCapacity::kMostBytes : random() % 8};
        PaneDocument typed, written;
        typed.SetCapacity(room);
        written.SetCapacity(room);
        const PaneDocument::Fit fit = typed.Replace(0, 0, TypedBytes(text));
        const auto write = [&units](char *at, size_t bytes, size_t lineBreaks) {
            PaneInputWriter out(at, bytes, lineBreaks);
            WriteTyped(units, out);
            return PaneDocument::Written{out.Written(), !out.Full()};
        };
        ASSERT_EQ(written.ReplaceWritten(0, 0, 2 * units.size(), write), fit) << round;
        ASSERT_EQ(written.Slice(0, written.Size()), typed.Slice(0, typed.Size())) << round;
    }
}

TEST(ScreenText, ShownBytesAreEachBytesCharacterWithoutTheBreaksCr) {
    std::mt19937 random(1251);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const unsigned rare = round % 2 ? 3 : 40;
        for (size_t i = 0, length = random() % 200; i < length; ++i)
            bytes += random() % rare == 0 ? static_cast<char>(1 + random() % 255) : 'a';
        std::string crless = bytes;
        std::erase(crless, '\r');
        const std::u16string utf16 = cp1250::Decode(crless);
        const std::u8string utf8 = cp1250::ToUtf8(crless);
        // Room for exactly what they make, and no more.
        std::u16string shown(utf16.size(), u'\0');
        ASSERT_EQ(WriteShown(bytes, shown.data(), shown.data() + shown.size()) - shown.data(),
                  static_cast<std::ptrdiff_t>(utf16.size()));
        ASSERT_EQ(shown, utf16) << round;
        std::string shownUtf8(utf8.size(), '\0');
        ASSERT_EQ(WriteShownUtf8(bytes, shownUtf8.data(), shownUtf8.data() + shownUtf8.size()) -
                      shownUtf8.data(),
                  static_cast<std::ptrdiff_t>(utf8.size()));
        ASSERT_EQ(shownUtf8, std::string(utf8.begin(), utf8.end())) << round;
    }
}

} // namespace
