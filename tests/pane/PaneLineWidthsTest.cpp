// SPDX-License-Identifier: GPL-3.0-or-later

// Where a line's characters stand, found from kept sums of the store's
// blocks, against the plain walk along the whole line: the caret's x, a
// click's offset and the part drawn, for lines around the block and group
// sizes, with tabs, over pieces left by edits and after the text moved to
// another store.
#include "platform/pane/PaneLineWidths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

namespace {

using Width = PaneLineWidths::Width;
constexpr Width kTab = 80 * PaneLineWidths::kUnit;
constexpr size_t kBlock = PaneLineWidths::kBlock;
constexpr size_t kGroup = PaneLineWidths::kGroup;

// Widths unlike each other, some of a fraction of a pixel, and none at all.
Width AdvanceOf(unsigned char byte) {
    return byte % 29 == 0 ? 0 : 3 + (byte * 37) % 500;
}

// The plain model: the whole line walked from its start, as a pane walked
// it before it kept anything, each offset's x written down.
struct PlainLine {
    explicit PlainLine(std::string line) : bytes(std::move(line)), xs{0} {
        for (const char byte : bytes)
            xs.push_back(byte == '\t' ? (xs.back() / kTab + 1) * kTab
                                      : xs.back() + AdvanceOf(static_cast<unsigned char>(byte)));
    }
    Width XOf(size_t column) const { return xs[column]; }
    // Before the first character whose middle is right of x.
    size_t ColumnAt(double x) const {
        return First(bytes.size(), [&](size_t column) {
            return x < static_cast<double>(xs[column] + xs[column + 1]) / 2;
        });
    }
    // From the last character starting left of `left` (the line's last one
    // at the latest) to the first one starting right of `right`.
    PaneLineWidths::Span Visible(double left, double right, size_t most) const {
        const size_t last = bytes.empty() ? 0 : bytes.size() - 1;
        const size_t from =
            std::max<size_t>(
                1, First(last + 1,
                         [&](size_t column) { return static_cast<double>(xs[column]) >= left; })) -
            1;
        const size_t to = First(bytes.size(), [&](size_t column) {
            return column >= from && static_cast<double>(xs[column]) > right;
        });
        return {from, std::min(to, from + most), xs[from]};
    }
    // The first of [0, count) for which `is` holds, or count; `is` holds
    // from some column on, as x only grows along a line.
    template <class Is> static size_t First(size_t count, Is is) {
        const auto columns = std::views::iota(size_t{0}, count);
        return static_cast<size_t>(
            std::ranges::partition_point(columns, [&](size_t column) { return !is(column); }) -
            columns.begin());
    }

    std::string bytes;
    std::vector<Width> xs;
};

// Bytes of a line: letters, some of every width, with a tab every
// `tabEvery` bytes from `firstTab` on (none for 0).
std::string LineOf(size_t length, size_t firstTab, size_t tabEvery) {
    std::string line(length, 'a');
    for (size_t i = 0; i < length; ++i)
        line[i] = static_cast<char>(32 + (i * 7919) % 220);
    if (tabEvery > 0)
        for (size_t i = firstTab; i < length; i += tabEvery)
            line[i] = '\t';
    return line;
}

class Widths {
  public:
    Widths() : widths(document, &AdvanceOf, kTab) {}
    void Set(const std::string &text) {
        PaneStore store;
        store.Append(text);
        document.SetText(std::move(store));
    }
    // Checks every question about `line` against the plain walk of its
    // bytes at the columns and x positions that matter: each block's and
    // group's ends, the line's, a spread of others, and between them.
    void Check(size_t line) const {
        const PlainLine plain(document.Slice(document.LineStart(line), document.LineLength(line)));
        const size_t length = plain.bytes.size();
        const size_t start = document.LineStart(line);
        std::vector<size_t> columns = {0, std::min<size_t>(1, length), length / 3, length / 2,
                                       length};
        for (size_t edge = kBlock; edge < length + kBlock; edge += kBlock)
            for (const size_t near : {edge - start % kBlock - 1, edge - start % kBlock})
                if (near <= length)
                    columns.push_back(near);
        if (length > 0)
            columns.push_back(length - 1);
        for (const size_t column : columns) {
            SCOPED_TRACE(column);
            const Width x = plain.XOf(column);
            EXPECT_EQ(widths.XOf(line, start + column), x);
            for (const double at : {static_cast<double>(x), x - 0.5, x + 0.5, x + 100.0, x - 40.0})
                EXPECT_EQ(widths.OffsetAt(line, at), start + plain.ColumnAt(at)) << at;
            for (const double width : {0.0, 300.0 * 64, 2000.0 * 64}) {
                const PaneLineWidths::Span want = plain.Visible(x, x + width, 512);
                const PaneLineWidths::Span got = widths.Visible(line, x, x + width, 512);
                EXPECT_EQ(got.from, start + want.from) << width;
                EXPECT_EQ(got.to, start + want.to) << width;
                EXPECT_EQ(got.fromX, want.fromX) << width;
            }
        }
        EXPECT_EQ(widths.OffsetAt(line, -1e9), start);
        EXPECT_EQ(widths.OffsetAt(line, 1e18), start + length);
        const PaneLineWidths::Span past = widths.Visible(line, 1e18, 1e18 + 100, 512);
        EXPECT_EQ(past.from, start + (length > 0 ? length - 1 : 0));
        EXPECT_EQ(past.to, start + length);
    }

    PaneDocument document;
    PaneLineWidths widths;
};

struct LineCase {
    const char *what;
    size_t before; // bytes of the line before it, its break included
    size_t length;
    size_t firstTab;
    size_t tabEvery;
};

class LongLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(LongLines, StandWhereThePlainWalkPutsThem) {
    const LineCase &c = GetParam();
    Widths widths;
    const std::string first = c.before > 0 ? std::string(c.before - 2, 'f') + "\r\n" : "";
    widths.Set(first + LineOf(c.length, c.firstTab, c.tabEvery) + "\r\nlast");
    const size_t line = c.before > 0 ? 1 : 0;
    widths.Check(line);
    // Asked again, the kept sums answer the same.
    widths.Check(line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongLines,
    ::testing::Values(LineCase{"empty", 0, 0, 0, 0}, LineCase{"below_a_block", 0, kBlock - 1, 0, 0},
                      LineCase{"a_block", 0, kBlock, 0, 0},
                      LineCase{"above_a_block", 0, kBlock + 1, 0, 0},
                      LineCase{"below_a_group", 0, kGroup - 1, 0, 0},
                      LineCase{"a_group", 0, kGroup, 0, 0},
                      LineCase{"above_a_group", 0, kGroup + 1, 0, 0},
                      LineCase{"groups_blocks_and_bytes", 0, 3 * kGroup + 5 * kBlock + 17, 0, 0},
                      LineCase{"off_the_blocks", 7, 2 * kGroup + 3 * kBlock, 0, 0},
                      LineCase{"tab_first", 0, 3 * kBlock, 0, 3 * kBlock},
                      LineCase{"tab_last_of_a_block", 0, 3 * kBlock, kBlock - 1, 3 * kBlock},
                      LineCase{"tab_first_of_a_block", 0, 3 * kBlock, kBlock, 3 * kBlock},
                      LineCase{"tabs_often", 5, kGroup + 2 * kBlock + 3, 3, 13},
                      LineCase{"tab_once_a_block", 0, kGroup + kBlock, 100, kBlock},
                      LineCase{"tab_once_a_group", 0, 2 * kGroup + 1, kGroup - 2, kGroup}),
    [](const ::testing::TestParamInfo<LineCase> &row) { return std::string(row.param.what); });

// Edits leave the line in pieces, which start anywhere in the store; what
// was kept before an edit still answers for the bytes it was found from.
TEST(LongLineWidths, FollowEditsThatCutTheLineIntoPieces) {
    Widths widths;
    const size_t length = kGroup + 5 * kBlock;
    widths.Set("first\r\n" + LineOf(length, 11, 500) + "\r\nlast");
    widths.Check(1);
    const size_t start = widths.document.LineStart(1);
    struct Edit {
        size_t from, to;
        std::string bytes;
    };
    const std::vector<Edit> edits = {
        {start + kBlock + 3, start + kBlock + 3, "\tinserted"},
        {start + 10, start + 2 * kBlock, ""},
        {start + kGroup - 100, start + kGroup + 100, LineOf(3 * kBlock, 1, 70)},
        {start, start, LineOf(kGroup + 3, 0, 0)},
    };
    for (const Edit &edit : edits) {
        widths.document.Replace(edit.from, edit.to, edit.bytes);
        SCOPED_TRACE(edit.from);
        widths.Check(1);
    }
}

// What was kept by place in one store says nothing of another: a new text,
// and the text copied into a new store when the history kept too much.
TEST(LongLineWidths, AreFoundAgainWhenTheTextMovesToAnotherStore) {
    Widths widths;
    const std::string one = LineOf(2 * kGroup, 0, 0);
    const std::string other = LineOf(2 * kGroup, 1, 9);
    widths.Set(one);
    widths.Check(0);
    widths.Set(other);
    widths.Check(0);

    widths.Set(one + "\r\n" + other + "\r\n" + std::string((64 << 20) + 1, 'z'));
    widths.document.SetCapacity({1 << 20, 1 << 20});
    widths.Check(0);
    widths.document.Replace(0, one.size() + 2, "");
    const uint64_t before = widths.document.StoreGeneration();
    widths.document.Replace(other.size(), widths.document.Size(), "");
    ASSERT_NE(widths.document.StoreGeneration(), before) << "the text was not copied";
    ASSERT_TRUE(widths.document.Equals(other));
    widths.Check(0);
}

// Worked out for what a change brought, the sums leave no whole block of a
// long line for a question, and answer as the plain walk does: for a text
// set whole, with short lines and a tab among them, a long line appended a
// little at a time, a paste into it and a text moved to another store; the
// blocks of short lines are never summed.
TEST(LongLineWidths, ArePreparedForWhatAChangeBrought) {
    PaneDocument document;
    std::vector<int> asked(256);
    PaneLineWidths widths(
        document,
        [&](unsigned char byte) {
            ++asked[byte];
            return AdvanceOf(byte);
        },
        kTab);
    std::string shortLines;
    while (shortLines.size() < 3 * kGroup)
        shortLines += "\xFD\xFD\t\xFD\xFD\r\n";
    const std::string line = LineOf(2 * kGroup + 3 * kBlock + 5, 7, 301);
    PaneStore store;
    store.Append(shortLines + line + "\r\nlast");
    document.SetText(std::move(store));
    const size_t longLine = document.LineOf(shortLines.size());
    ASSERT_NE(document.LineStart(longLine) % kBlock, 0u) << "the line starts inside a block";
    EXPECT_GT(widths.Unkept(longLine), 2 * kGroup);
    widths.Prepare(0, document.Size());
    EXPECT_EQ(widths.Unkept(longLine), 0u);
    EXPECT_EQ(asked[0xFD], 0) << "short lines summed";
    const auto check = [&](size_t at) {
        SCOPED_TRACE(at);
        const PlainLine plain(document.Slice(document.LineStart(at), document.LineLength(at)));
        for (const size_t column :
             {size_t{0}, kBlock + 1, plain.bytes.size() / 2, plain.bytes.size()})
            EXPECT_EQ(widths.XOf(at, document.LineStart(at) + column), plain.XOf(column));
    };
    check(longLine);

    const size_t appended = document.LineCount();
    document.Append("\r\n");
    for (size_t at = 0; at < line.size(); at += 1000) {
        const size_t from = document.Size();
        document.Append(line.substr(at, 1000));
        widths.Prepare(from, document.Size() - from);
    }
    EXPECT_EQ(widths.Unkept(appended), 0u) << "blocks that appends completed";
    check(appended);

    const size_t middle = document.LineStart(longLine) + kGroup + 77;
    document.Replace(middle, middle, LineOf(kGroup + 2 * kBlock, 5, 0));
    widths.Prepare(middle, kGroup + 2 * kBlock);
    EXPECT_EQ(widths.Unkept(longLine), 0u) << "a paste";
    check(longLine);

    // In another store everything is worked out, whatever the change brought.
    PaneStore other;
    other.Append(line);
    document.SetText(std::move(other));
    widths.Prepare(document.Size() / 2, 1);
    EXPECT_EQ(widths.Unkept(0), 0u) << "another store";
    check(0);
    PaneStore again;
    again.Append(line);
    document.SetText(std::move(again));
    EXPECT_GT(widths.Unkept(0), 0u) << "the sums of another store kept";
    widths.Prepare(document.Size() / 2, 1);
    EXPECT_EQ(widths.Unkept(0), 0u) << "another store, asked about before it was prepared";

    PaneStore block;
    block.Append(std::string(kBlock, 'a'));
    document.SetText(std::move(block));
    widths.Prepare(0, document.Size());
    EXPECT_EQ(widths.Unkept(0), 0u) << "a line of one block";

    document.SetText(PaneStore());
    document.Append(std::string(kGroup - 1, 'a'));
    widths.Prepare(0, kGroup - 1);
    document.Append(std::string(kBlock, 'b'));
    widths.Prepare(kGroup - 1, kBlock);
    EXPECT_EQ(widths.Unkept(0), 0u) << "an append from a group's last byte on";

    // A group that ends the store and holds a line feed: the block after it
    // is summed once its bytes come.
    PaneStore ending;
    ending.Append(std::string(kGroup - 2, 'a') + "\r\n");
    document.SetText(std::move(ending));
    widths.Prepare(0, document.Size());
    document.Append(std::string(2 * kBlock, 'b'));
    widths.Prepare(kGroup, 2 * kBlock);
    check(1);
}

// A byte's width is asked for once, when a line first holds it, and again
// only after the widths were forgotten.
TEST(LongLineWidths, MeasureEachByteOnceUntilForgotten) {
    PaneDocument document;
    std::vector<int> asked(256);
    Width scale = 1;
    PaneLineWidths widths(
        document,
        [&](unsigned char byte) {
            ++asked[byte];
            return AdvanceOf(byte) * scale;
        },
        kTab);
    // 'W' has no width, and is still measured only once; a tab, which goes
    // to the next stop, never is.
    std::string line = std::string(kGroup + 3 * kBlock, 'a') + "bcW";
    line[kGroup + kBlock + 4] = 'b';
    line[kGroup + kBlock + 5] = '\t';
    PaneStore store;
    store.Append(line);
    document.SetText(std::move(store));
    const Width x = widths.XOf(0, document.Size());
    EXPECT_EQ(widths.XOf(0, document.Size()), x);
    EXPECT_EQ(asked['a'], 1);
    EXPECT_EQ(asked['b'], 1);
    EXPECT_EQ(asked['W'], 1);
    EXPECT_EQ(asked['d'], 0);
    EXPECT_EQ(asked['\t'], 0);
    const Width group = widths.XOf(0, kGroup);
    scale = 2;
    widths.Forget();
    EXPECT_EQ(widths.XOf(0, kGroup), 2 * group) << "a group's sum kept";
    EXPECT_EQ(asked['a'], 2);
}

} // namespace
