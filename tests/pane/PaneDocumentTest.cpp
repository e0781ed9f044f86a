// SPDX-License-Identifier: GPL-3.0-or-later

// A pane's document on its own, with no screen: its lines, moves, edits,
// history, room and what it tells its view.
#include "platform/pane/PaneDocument.h"
#include "PaneModel.h"
#include "platform/pane/PaneInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a PaneDocument directly and compares its text, offsets, selection and undo state with
// expected values after the calls. Much of it is table-driven: a struct describes a row, a
// parameterised fixture hands it to one test body, and that body loads the text, applies the row's
// action and compares. Offsets are zero-based and count bytes, so a CR LF takes two. Rows that
// need behaviour carry function objects, built by small helpers further down, and script rows run
// their steps in order on a single document. The last test runs random scripts against a document
// and a plain model together.
void SetText(PaneDocument &document, const std::string &text) {
    PaneStore store;
    store.Append(text);
    document.SetText(std::move(store));
}

// Joins the whole text into one string, so comparisons see the content and not how the document
// has it divided into pieces.
std::string Text(const PaneDocument &document) {
    return document.Slice(0, document.Size());
}

// Lines, whichever way the text came to be: set whole, appended in pieces
// of a few bytes, or typed in and edited, with pieces all over the store.
struct LinesCase {
    const char *what;
    std::string text;
    // Offset of the first byte of each line. There is an entry per line, so an empty text still
    // has {0}.
    std::vector<size_t> starts;
    // The index of the longest line, not its length. Among equals the first one counts: "ab",
    // "abc", "xyz" gives 1.
    size_t longest;
};

class DocumentLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(DocumentLines, StartsEndsAndTheLongestLineWhateverMadeTheText) {
    const LinesCase &c = GetParam();
    PaneDocument set, appended, edited;
    SetText(set, c.text);
    for (size_t at = 0; at < c.text.size();) {
        // The last piece may be shorter than three bytes, so the length is held to what is left.
        size_t length = std::min<size_t>(3, c.text.size() - at);
        // For "ab\r\nabc" the first piece would be "ab\r", so it grows to four bytes. This cannot
        // run past the end, because each CR in the table is followed by its LF.
        if (c.text[at + length - 1] == '\r')
            ++length; // a piece never ends between CR and LF
        appended.Append(c.text.substr(at, length));
        at += length;
    }
    // Backwards from the end, a byte at a time, each at the start: every
    // byte its own piece, in reverse order in the store.
    for (size_t at = c.text.size(); at > 0; --at) {
        // A break goes in as a pair, since an edit turns a lone CR or LF into a whole break and
        // the text would gain lines.
        const bool pair = at >= 2 && c.text.compare(at - 2, 2, "\r\n") == 0;
        edited.Replace(0, 0, c.text.substr(at - (pair ? 2 : 1), pair ? 2 : 1));
        // The loop's own step takes off one byte, and this takes off the other byte of a pair.
        // With "a\r\nb" the offset goes 4, 3, then 1, so the pair goes in once. A pair needs an
        // offset of at least 2, so this cannot wrap below zero.
        at -= pair ? 1 : 0;
    }
    for (PaneDocument *document : {&set, &appended, &edited}) {
        SCOPED_TRACE(document == &set ? "set" : document == &appended ? "appended" : "edited");
        // Text and line count are asserted, not just expected, because the line-by-line checks
        // below mean nothing once either is wrong.
        ASSERT_EQ(Text(*document), c.text);
        ASSERT_EQ(document->LineCount(), c.starts.size());
        for (size_t line = 0; line < c.starts.size(); ++line) {
            EXPECT_EQ(document->LineStart(line), c.starts[line]) << line;
            const size_t end = line + 1 < c.starts.size() ? c.starts[line + 1] - 2 : c.text.size();
            EXPECT_EQ(document->LineEnd(line), end) << line;
            EXPECT_EQ(document->LineOf(c.starts[line]), line);
            // The offset just before the CR still belongs to the line it ends, so both edges of a
            // line must lead back to the same index.
            EXPECT_EQ(document->LineOf(end), line);
        }
        EXPECT_EQ(document->LongestLine(), c.longest);
    }
}

// A text that ends in a break has one more, empty line after it: "abc\r\n" has starts 0 and 5. The
// lambda at the end names each test after its row, so the names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, DocumentLines,
    ::testing::Values(LinesCase{"empty", "", {0}, 0}, LinesCase{"one_line", "abc", {0}, 0},
                      LinesCase{"first_longest", "abcd\r\nab\r\nabc", {0, 6, 10}, 0},
                      LinesCase{"last_longest", "ab\r\nabc\r\nabcdef", {0, 4, 9}, 2},
                      LinesCase{"inner_longest", "a\r\nabcdefg\r\nab", {0, 3, 12}, 1},
                      LinesCase{"first_of_equals", "ab\r\nabc\r\nxyz\r\n", {0, 4, 9, 14}, 1},
                      LinesCase{"empty_lines", "\r\n\r\n\r\n", {0, 2, 4, 6}, 0},
                      LinesCase{"ends_in_a_break", "abc\r\n", {0, 5}, 0}),
    [](const ::testing::TestParamInfo<LinesCase> &row) { return std::string(row.param.what); });

// Screen readers count a line break as one character.
TEST(Document, CharactersCountALineBreakOnce) {
    PaneDocument document;
    // Eight bytes with two breaks make six characters. Offsets 3 and 5 lie inside a break and have
    // no character of their own, so the rows leave them out.
    SetText(document, "ab\r\n\r\ncd");
    const struct {
        size_t offset, character;
    } rows[] = {{0, 0}, {2, 2}, {4, 3}, {6, 4}, {7, 5}, {8, 6}};
    for (const auto &row : rows) {
        EXPECT_EQ(document.CharacterAt(row.offset), row.character) << row.offset;
        // The same row is read backwards too, so the two conversions must be exact inverses at
        // these offsets.
        EXPECT_EQ(document.OffsetOfCharacter(row.character), row.offset) << row.character;
    }
    EXPECT_EQ(document.CharacterCount(), 6u);
    EXPECT_EQ(document.OffsetOfCharacter(100), 8u) << "past the end, the end";
}

// The caret's moves, each from an offset.
struct MoveCase {
    const char *what;
    std::string text;
    size_t from;
    std::function<size_t(const PaneDocument &, size_t)> move;
    size_t to;
};

void PrintTo(const MoveCase &row, std::ostream *out) {
    *out << row.what;
}

class DocumentMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(DocumentMoves, GoWhereTheKeysTakeTheCaret) {
    PaneDocument document;
    SetText(document, GetParam().text);
    EXPECT_EQ(GetParam().move(document, GetParam().from), GetParam().to);
}

// This and the helpers after it give the document's methods the one shape a row's move field
// holds.
size_t Next(const PaneDocument &d, size_t at) {
    return d.NextOffset(at);
}
size_t Previous(const PaneDocument &d, size_t at) {
    return d.PreviousOffset(at);
}
size_t NextWord(const PaneDocument &d, size_t at) {
    return d.NextWord(at);
}
size_t PreviousWord(const PaneDocument &d, size_t at) {
    return d.PreviousWord(at);
}
// WordAround gives both ends at once while a row compares a single number, so WordStart and
// WordEnd take one half each. For "one two" at 5 the halves are 4 and 7.
size_t WordStart(const PaneDocument &d, size_t at) {
    return d.WordAround(at).first;
}
size_t WordEnd(const PaneDocument &d, size_t at) {
    return d.WordAround(at).second;
}
// Down and up a line, keeping the column: here the same offset in the line.
std::function<size_t(const PaneDocument &, size_t)> Lines(long lines) {
    return [lines](const PaneDocument &d, size_t at) {
        // The column is a count of bytes from the line's start, taken before the move.
        const size_t column = at - d.LineStart(d.LineOf(at));
        return d.MoveByLines(at, lines, [&d, column](size_t line) {
            return std::min(d.LineStart(line) + column, d.LineEnd(line));
        });
    };
}

INSTANTIATE_TEST_SUITE_P(
    Moves, DocumentMoves,
    ::testing::Values(
        MoveCase{"right_over_a_break", "a\r\nb", 1, Next, 3},
        MoveCase{"right_at_the_end", "ab", 2, Next, 2},
        MoveCase{"left_over_a_break", "a\r\nb", 3, Previous, 1},
        MoveCase{"left_at_the_start", "ab", 0, Previous, 0},
        MoveCase{"next_word", "one two", 0, NextWord, 4},
        MoveCase{"next_word_stops_at_the_line_end", "one\r\ntwo", 1, NextWord, 3},
        MoveCase{"next_word_from_the_line_end", "one\r\ntwo", 3, NextWord, 5},
        MoveCase{"polish_letters_are_word",
                 "a\xB9\xBF"
                 "b c",
                 0, NextWord, 5},
        MoveCase{"digits_and_underscore_are_word", "a_1.b", 0, NextWord, 4},
        MoveCase{"previous_word", "one two", 6, PreviousWord, 4},
        MoveCase{"previous_word_stops_at_the_line_start", "ab\r\ncd", 5, PreviousWord, 4},
        MoveCase{"previous_word_from_the_line_start", "ab\r\ncd", 4, PreviousWord, 2},
        MoveCase{"word_around_starts", "one two", 5, WordStart, 4},
        MoveCase{"word_around_starts_at_the_text_start", "one two", 1, WordStart, 0},
        MoveCase{"word_around_ends", "one two", 5, WordEnd, 7},
        MoveCase{"a_blank_is_a_word_of_its_own", "a  b", 2, WordEnd, 3},
        MoveCase{"word_around_ends_before_a_blank", "one two", 1, WordEnd, 3},
        MoveCase{"nothing_around_at_a_line_end_after_a_blank", "a \r\nb", 2, WordEnd, 2},
        MoveCase{"down_keeps_the_column", "abc\r\nabc", 2, Lines(1), 7},
        MoveCase{"down_to_a_shorter_line", "abc\r\na", 3, Lines(1), 6},
        MoveCase{"down_from_the_last_line_to_its_end", "ab\r\ncd", 4, Lines(1), 6},
        MoveCase{"up_from_the_first_line_to_its_start", "ab\r\ncd", 1, Lines(-1), 0},
        MoveCase{"a_page_down_stops_at_the_last_line", "a\r\nb\r\nc", 0, Lines(10), 6}),
    [](const ::testing::TestParamInfo<MoveCase> &row) { return std::string(row.param.what); });

// A text put together from pieces, inserted from the last to the first at
// its start, so that no two of them lie side by side in the store and join.
void SetPieces(PaneDocument &document, const std::vector<std::string> &pieces) {
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        document.Replace(0, 0, *piece);
}

// Word moves where the text is several pieces: words across their edges,
// moves that start or stop on an edge, and at the text's ends.
struct PiecedMoveCase {
    const char *what;
    std::vector<std::string> pieces;
    size_t from;
    std::function<size_t(const PaneDocument &, size_t)> move;
    size_t to;
};

void PrintTo(const PiecedMoveCase &row, std::ostream *out) {
    *out << row.what;
}

class PiecedWordMoves : public ::testing::TestWithParam<PiecedMoveCase> {};

TEST_P(PiecedWordMoves, GoWhereTheyGoInOnePiece) {
    const PiecedMoveCase &c = GetParam();
    PaneDocument document;
    SetPieces(document, c.pieces);
    EXPECT_EQ(c.move(document, c.from), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PiecedWordMoves,
    ::testing::Values(
        PiecedMoveCase{"next_word_across_pieces", {"on", "e", " t", "wo"}, 0, NextWord, 4},
        PiecedMoveCase{"next_word_from_a_piece_edge", {"one", " two"}, 3, NextWord, 4},
        PiecedMoveCase{"next_word_stops_on_a_piece_edge", {"one ", "two"}, 0, NextWord, 4},
        PiecedMoveCase{"next_word_to_the_text_end", {"one", "two"}, 1, NextWord, 6},
        PiecedMoveCase{"next_word_at_the_text_end", {"one", "two"}, 6, NextWord, 6},
        PiecedMoveCase{"next_word_over_blanks_in_pieces", {"a ", " ", " b"}, 0, NextWord, 4},
        PiecedMoveCase{"previous_word_across_pieces", {"on", "e", " t", "wo"}, 7, PreviousWord, 4},
        PiecedMoveCase{"previous_word_from_a_piece_edge", {"one ", "two"}, 4, PreviousWord, 0},
        PiecedMoveCase{"previous_word_stops_on_a_piece_edge", {"one", " two"}, 6, PreviousWord, 4},
        PiecedMoveCase{"previous_word_to_the_text_start", {"o", "ne", "two"}, 5, PreviousWord, 0},
        PiecedMoveCase{"previous_word_at_the_text_start", {"one", "two"}, 0, PreviousWord, 0},
        PiecedMoveCase{"previous_word_stops_at_a_line_start_in_another_piece",
                       {"ab\r\n", "cd", "ef"},
                       6,
                       PreviousWord,
                       4},
        PiecedMoveCase{"next_word_stops_at_a_line_end_in_another_piece",
                       {"ab", "cd", "\r\nef"},
                       1,
                       NextWord,
                       4},
        PiecedMoveCase{"word_around_spans_pieces", {"x o", "n", "e", "y z"}, 4, WordStart, 2},
        PiecedMoveCase{"word_around_ends_across_pieces", {"x o", "n", "e", "y z"}, 3, WordEnd, 6},
        PiecedMoveCase{"word_around_at_a_piece_edge", {"one", "two"}, 3, WordStart, 0},
        PiecedMoveCase{"word_around_to_the_text_end", {"one", "two"}, 3, WordEnd, 6},
        PiecedMoveCase{"word_around_at_the_text_end", {"a ", "b"}, 3, WordStart, 2},
        PiecedMoveCase{
            "word_around_a_blank_in_its_own_piece", {"a", " ", " ", "b"}, 2, WordEnd, 3}),
    [](const ::testing::TestParamInfo<PiecedMoveCase> &row) {
        return std::string(row.param.what);
    });

// The word moves a byte at a time, as the rules say them.
size_t PlainWordEnd(const PaneDocument &d, size_t at) {
    while (d.IsWordByte(at))
        ++at;
    return at;
}
size_t PlainWordStart(const PaneDocument &d, size_t at) {
    while (at > 0 && d.IsWordByte(at - 1))
        --at;
    return at;
}
size_t PlainNextWord(const PaneDocument &d, size_t at) {
    const size_t end = d.LineEnd(d.LineOf(at));
    if (at == end)
        return d.NextOffset(at);
    while (at < end && d.IsWordByte(at))
        ++at;
    while (at < end && !d.IsWordByte(at))
        ++at;
    return at;
}
size_t PlainPreviousWord(const PaneDocument &d, size_t at) {
    const size_t start = d.LineStart(d.LineOf(at));
    if (at == start)
        return d.PreviousOffset(at);
    while (at > start && !d.IsWordByte(at - 1))
        --at;
    while (at > start && d.IsWordByte(at - 1))
        --at;
    return at;
}

void ExpectMovesAsTheRuleGoes(const PaneDocument &document, size_t at) {
    ASSERT_EQ(document.NextWord(at), PlainNextWord(document, at));
    ASSERT_EQ(document.PreviousWord(at), PlainPreviousWord(document, at));
    ASSERT_EQ(document.WordEnd(at), PlainWordEnd(document, at));
    ASSERT_EQ(document.WordStart(at), PlainWordStart(document, at));
}

// Words and gaps of every length up to a few times the bytes a scan takes
// at once, one-letter words between gaps, Polish letters and line breaks
// among them, in one piece and in pieces of 1 to 11 bytes: every word move
// from every offset goes where the byte-by-byte rule goes.
TEST(DocumentWordMoves, GoWhereTheByteByByteRuleGoesAtEveryOffset) {
    std::string text;
    for (size_t length = 1; length <= 26; ++length) {
        text.append(length, length % 3 == 0 ? '\xB9' : 'w');
        text.append(length % 5 + 1, length % 4 == 0 ? '.' : ' ');
        if (length % 7 == 0)
            text += "\r\n";
    }
    for (size_t gap = 1; gap <= 19; ++gap)
        text += std::string(gap, ' ') + (gap % 2 == 0 ? "w" : "\xB9");
    for (const size_t pieceLength : {size_t{0}, size_t{1}, size_t{3}, size_t{8}, size_t{11}}) {
        SCOPED_TRACE("pieces of " + std::to_string(pieceLength));
        PaneDocument document;
        if (pieceLength == 0) {
            SetText(document, text);
        } else {
            std::vector<std::string> pieces;
            for (size_t at = 0; at < text.size();) {
                size_t length = std::min(pieceLength, text.size() - at);
                if (text[at + length - 1] == '\r')
                    ++length;
                pieces.push_back(text.substr(at, length));
                at += length;
            }
            SetPieces(document, pieces);
        }
        ASSERT_EQ(Text(document), text);
        for (size_t at = 0; at <= text.size(); ++at) {
            if (at > 0 && text[at - 1] == '\r')
                continue;
            SCOPED_TRACE("at " + std::to_string(at));
            ExpectMovesAsTheRuleGoes(document, at);
            if (HasFatalFailure())
                return;
        }
    }
}

// A word and a run of blanks of several pages each, so that moves step
// over whole pages, cut by a blank typed into the word and a letter into the
// blanks, and then by deleting across where a page ends: the moves from the
// pages' edges and the edits go where the byte-by-byte rule goes.
TEST(DocumentWordMoves, OverWholePagesGoWhereTheByteByByteRuleGoes) {
    constexpr size_t kPage = 4096;
    PaneDocument document;
    SetText(document, "x " + std::string(4 * kPage, 'w') + std::string(4 * kPage, ' ') + "y\r\nz");
    const size_t middle = 2 * kPage + 5;
    const size_t blanks = 6 * kPage + 3;
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("after edit " + std::to_string(step));
        if (step == 1) {
            document.Replace(middle, middle, " ");
            document.Replace(blanks, blanks, "_");
        } else if (step == 2) {
            document.Replace(kPage - 3, kPage + 3, {});
        }
        for (size_t page = 0; page * kPage <= document.Size(); ++page)
            for (const size_t at :
                 {page * kPage, page * kPage + 1, page * kPage - 1, middle, middle + 1, blanks}) {
                if (at > document.Size())
                    continue;
                SCOPED_TRACE("at " + std::to_string(at));
                ExpectMovesAsTheRuleGoes(document, at);
                if (HasFatalFailure())
                    return;
            }
    }
}

// The store may hold bytes after the text, deleted ones: a word still ends
// with the text.
TEST(Document, WordEndsWithTheTextWhateverTheStoreHoldsAfterIt) {
    PaneDocument document;
    SetText(document, "one two");
    document.Replace(5, 7, {});
    EXPECT_EQ(document.WordAround(4), (std::pair<size_t, size_t>{4, 5}));
}

TEST(Document, CaretAndAnchorNeverStandBetweenCrAndLf) {
    PaneDocument document;
    SetText(document, "ab\r\ncd");
    // Offset 3 lies between CR and LF and is moved back to 2, while 100 is cut to the text's size,
    // 6.
    document.SetSelection(3, 100);
    EXPECT_EQ(document.Anchor(), 2u);
    EXPECT_EQ(document.Caret(), 6u);
    document.Replace(3, 3, "x");
    EXPECT_EQ(Text(document), "abx\r\ncd") << "an edit there goes before the CR";
}

// The user's edits with undo and redo: each row a script of steps on a
// text, and the text, anchor and caret after every step.
struct Action {
    // The step itself; it may edit, select, undo or redo, and is given the same document as the
    // steps before it.
    std::function<void(PaneDocument &)> run;
    std::string text;
    size_t anchor, caret;
};

struct HistoryCase {
    const char *what;
    std::string text;
    // The steps build on one another, so changing one means working out the expected text and
    // offsets of those after it.
    std::vector<Action> steps;
};

class DocumentHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(DocumentHistory, UndoesAndRedoesStepByStep) {
    PaneDocument document;
    SetText(document, GetParam().text);
    int step = 0;
    for (const Action &action : GetParam().steps) {
        // Puts the step's number, counted from 1, into a failure message, as the check lines are
        // shared by all rows.
        SCOPED_TRACE(++step);
        action.run(document);
        EXPECT_EQ(Text(document), action.text);
        EXPECT_EQ(document.Anchor(), action.anchor);
        EXPECT_EQ(document.Caret(), action.caret);
    }
}

std::function<void(PaneDocument &)> Type(const std::string &typed) {
    return [typed](PaneDocument &d) {
        for (const char c : typed)
            d.ReplaceSelection(std::string(1, c), true);
    };
}
std::function<void(PaneDocument &)> Enter() {
    return [](PaneDocument &d) { d.ReplaceSelection("\r\n", true); };
}
std::function<void(PaneDocument &)> Select(size_t anchor, size_t caret) {
    return [anchor, caret](PaneDocument &d) { d.SetSelection(anchor, caret); };
}
std::function<void(PaneDocument &)> Paste(const std::string &bytes) {
    return [bytes](PaneDocument &d) { d.ReplaceSelection(bytes); };
}
std::function<void(PaneDocument &)> Backspace() {
    return [](PaneDocument &d) { d.Replace(d.PreviousOffset(d.Caret()), d.Caret(), {}); };
}
// Another pane's copy, and another program's text written through the
// input rule, pasted over the selection.
std::function<void(PaneDocument &)> PasteCopied(const std::string &bytes) {
    return [bytes](PaneDocument &d) {
        PaneDocument other;
        SetText(other, bytes);
        d.ReplaceWithSnapshot(std::min(d.Anchor(), d.Caret()), std::max(d.Anchor(), d.Caret()),
                              other.Snapshot(0, other.Size()));
    };
}
std::function<void(PaneDocument &)> PasteWritten(const std::string &bytes) {
    return [bytes](PaneDocument &d) {
        d.ReplaceWritten(std::min(d.Anchor(), d.Caret()), std::max(d.Anchor(), d.Caret()),
                         2 * bytes.size(), [&bytes](char *room, size_t most, size_t lineBreaks) {
                             PaneInputWriter out(room, most, lineBreaks);
                             for (const char byte : bytes)
                                 if (!out.Put(byte))
                                     break;
                             return PaneDocument::Written{out.Written(), !out.Full()};
                         });
    };
}
void Undo(PaneDocument &d) {
    d.Undo();
}
void Redo(PaneDocument &d) {
    d.Redo();
}
void DeleteAll(PaneDocument &d) {
    d.SelectAll();
    d.ReplaceSelection({});
}
void AppendLine(PaneDocument &d) {
    d.Append("more\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DocumentHistory,
    ::testing::Values(HistoryCase{"a_typed_run_is_one_step",
                                  "start",
                                  {{Select(5, 5), "start", 5, 5},
                                   {Type(" abc"), "start abc", 9, 9},
                                   {Undo, "start", 5, 5},
                                   {Redo, "start abc", 9, 9},
                                   {Undo, "start", 5, 5}}},
                      HistoryCase{"enter_goes_on_with_the_run",
                                  "",
                                  {{Type("ab"), "ab", 2, 2},
                                   {Enter(), "ab\r\n", 4, 4},
                                   {Type("c"), "ab\r\nc", 5, 5},
                                   {Undo, "", 0, 0}}},
                      HistoryCase{"a_moved_caret_ends_the_run",
                                  "",
                                  {{Type("ab"), "ab", 2, 2},
                                   {Select(0, 0), "ab", 0, 0},
                                   {Type("x"), "xab", 1, 1},
                                   {Undo, "ab", 0, 0},
                                   {Undo, "", 0, 0},
                                   {Redo, "ab", 2, 2}}},
                      HistoryCase{"a_caret_set_where_it_was_ends_the_run_too",
                                  "",
                                  {{Type("ab"), "ab", 2, 2},
                                   {Select(2, 2), "ab", 2, 2},
                                   {Type("c"), "abc", 3, 3},
                                   {Undo, "ab", 2, 2},
                                   {Undo, "", 0, 0}}},
                      HistoryCase{"backspace_is_a_step_of_its_own",
                                  "",
                                  {{Type("abc"), "abc", 3, 3},
                                   {Backspace(), "ab", 2, 2},
                                   {Type("d"), "abd", 3, 3},
                                   {Undo, "ab", 2, 2},
                                   {Undo, "abc", 3, 3},
                                   {Undo, "", 0, 0}}},
                      HistoryCase{"typing_over_a_selection_then_on",
                                  "one two",
                                  {{Select(4, 7), "one two", 4, 7},
                                   {Type("six"), "one six", 7, 7},
                                   {Undo, "one two", 4, 7}}},
                      HistoryCase{"a_deleted_selection_comes_back_selected",
                                  "one\r\ntwo",
                                  {{Select(6, 2), "one\r\ntwo", 6, 2},
                                   {Paste(""), "onwo", 2, 2},
                                   {Undo, "one\r\ntwo", 6, 2},
                                   {Redo, "onwo", 2, 2}}},
                      HistoryCase{"a_new_edit_leaves_nothing_to_redo",
                                  "ab",
                                  {{Select(2, 2), "ab", 2, 2},
                                   {Paste("c"), "abc", 3, 3},
                                   {Undo, "ab", 2, 2},
                                   {Paste("d"), "abd", 3, 3},
                                   {Redo, "abd", 3, 3}}},
                      HistoryCase{"deleting_everything_and_back",
                                  "one\r\ntwo\r\n",
                                  {{DeleteAll, "", 0, 0},
                                   {Undo, "one\r\ntwo\r\n", 0, 10},
                                   {Redo, "", 0, 0},
                                   {Undo, "one\r\ntwo\r\n", 0, 10},
                                   {Type("x"), "x", 1, 1},
                                   {Undo, "one\r\ntwo\r\n", 0, 10}}},
                      HistoryCase{
                          "pasted_breaks_become_cr_lf_and_a_nul_ends_the_paste",
                          "",
                          {{Paste(std::string("a\nb\rc\r\nd\0e", 10)), "a\r\nb\r\nc\r\nd", 10, 10},
                           {Undo, "", 0, 0}}},
                      HistoryCase{"the_programs_append_is_not_undone",
                                  "a",
                                  {{Select(1, 1), "a", 1, 1},
                                   {Type("b"), "ab", 2, 2},
                                   {AppendLine, "abmore\r\n", 2, 2},
                                   {Undo, "abmore\r\n", 2, 2}}},
                      HistoryCase{"a_paste_ends_the_typed_run",
                                  "",
                                  {{Type("ab"), "ab", 2, 2},
                                   {PasteCopied("cd"), "abcd", 4, 4},
                                   {Type("e"), "abcde", 5, 5},
                                   {PasteWritten("fg"), "abcdefg", 7, 7},
                                   {Undo, "abcde", 5, 5},
                                   {Undo, "abcd", 4, 4},
                                   {Undo, "ab", 2, 2}}}),
    [](const ::testing::TestParamInfo<HistoryCase> &row) { return std::string(row.param.what); });

// Selected text moved elsewhere in the text, as one step.
TEST(Document, SelectionMovesAsOneStepAndStaysSelected) {
    const std::string text = "abc def\r\nghi";
    const struct {
        // The target is an offset in the text as it is before the move. Moving 0 to 4 to offset 12
        // first takes four bytes out, so the selection ends up at 8 to 12.
        size_t anchor, caret, to;
        std::string result;
        size_t selectedFrom, selectedTo;
    } rows[] = {
        {0, 4, 12, "def\r\nghiabc ", 8, 12}, // forwards, to the end
        {9, 12, 0, "ghiabc def\r\n", 0, 3},  // backwards, to the start
        {4, 7, 9, "abc \r\ndefghi", 6, 9},   // across a line break
        {7, 4, 10, "abc \r\ngdefhi", 7, 10}, // selected from its end
        {0, 4, 2, text, 0, 4},               // into itself: nothing moves
        {0, 4, 4, text, 0, 4},               // to its own end: nothing moves
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.result);
        PaneDocument document;
        SetText(document, text);
        document.SetSelection(row.anchor, row.caret);
        document.MoveSelectionTo(row.to);
        EXPECT_EQ(Text(document), row.result);
        EXPECT_EQ(document.SelectionStart(), row.selectedFrom);
        EXPECT_EQ(document.SelectionEnd(), row.selectedTo);
        // A move that changes nothing must leave no step behind, or the user would undo something
        // that cannot be seen.
        EXPECT_EQ(document.CanUndo(), row.result != text);
        // A single undo has to restore the text, though a move both takes text out and puts it in.
        document.Undo();
        EXPECT_EQ(Text(document), text);
        document.Redo();
        EXPECT_EQ(Text(document), row.result);
    }
}

// The user's text goes in as far as it fits, in whole characters and
// whole line breaks, as a classic edit control cuts an insertion at its
// limit; a key that does not fit changes nothing.
struct RoomCase {
    const char *what;
    std::string text;
    // The capacity: the most bytes and the most line breaks the text may hold.
    size_t bytes, lineBreaks;
    // The range that is replaced; equal ends make it a plain insertion.
    size_t from, to;
    std::string given;
    // How much of the given text went in: Whole, Cut or Refused. It does not tell whether the
    // range was deleted.
    PaneDocument::Fit fit;
    std::string after;
};

class DocumentRoom : public ::testing::TestWithParam<RoomCase> {};

using Fit = PaneDocument::Fit;

// Whichever way the text comes: as bytes, written straight into the store
// by a converter through the input rule, or as another pane's snapshot.
TEST_P(DocumentRoom, TheUsersTextGoesInAsFarAsItFits) {
    const RoomCase &c = GetParam();
    const auto asBytes = [&c](PaneDocument &document) {
        return document.Replace(c.from, c.to, c.given);
    };
    const auto written = [&c](PaneDocument &document) {
        const auto write = [&c](char *room, size_t bytes, size_t lineBreaks) {
            PaneInputWriter out(room, bytes, lineBreaks);
            for (const char byte : c.given)
                if (!out.Put(byte))
                    break;
            return PaneDocument::Written{out.Written(), !out.Full()};
        };
        return document.ReplaceWritten(c.from, c.to, 2 * c.given.size(), write);
    };
    const auto fromSnapshot = [&c](PaneDocument &document) {
        PaneDocument other;
        std::string copy;
        SetText(other, std::string(PaneInputText(c.given, copy)));
        return document.ReplaceWithSnapshot(c.from, c.to, other.Snapshot(0, other.Size()));
    };
    const std::function<Fit(PaneDocument &)> ways[] = {asBytes, written, fromSnapshot};
    for (const auto &way : ways) {
        SCOPED_TRACE(&way == &ways[0] ? "as bytes" : &way == &ways[1] ? "written" : "snapshot");
        PaneDocument document;
        SetText(document, c.text);
        document.SetCapacity({c.bytes, c.lineBreaks});
        EXPECT_EQ(way(document), c.fit);
        EXPECT_EQ(Text(document), c.after);
        EXPECT_EQ(document.LineCount(), PaneModel::Breaks(c.after) + 1);
        EXPECT_EQ(document.CanUndo(), c.after != c.text);
        // What went in stays as the store goes on.
        document.SetCapacity({PaneCapacity::kMostBytes, PaneCapacity::kMostBytes});
        document.Replace(document.Size(), document.Size(), "!");
        EXPECT_EQ(Text(document), c.after + "!");
    }
}

// Stands for no limit in a row, for bytes and for line breaks alike, so that a row tests one limit
// at a time.
constexpr size_t kAny = PaneCapacity::kMostBytes;

INSTANTIATE_TEST_SUITE_P(
    Limits, DocumentRoom,
    ::testing::Values(
        RoomCase{"fits_exactly", "abc", 5, kAny, 3, 3, "de", Fit::Whole, "abcde"},
        RoomCase{"a_key_at_the_limit", "abcde", 5, kAny, 5, 5, "f", Fit::Refused, "abcde"},
        RoomCase{"a_paste_is_cut", "abc", 5, kAny, 3, 3, "defg", Fit::Cut, "abcde"},
        RoomCase{"never_half_a_break", "abc", 6, kAny, 3, 3, "de\nf", Fit::Cut, "abcde"},
        RoomCase{"never_half_a_cr_lf", "abc", 6, kAny, 3, 3, "de\r\nf", Fit::Cut, "abcde"},
        RoomCase{"a_nul_ends_the_text", "abc", kAny, kAny, 3, 3, std::string("d\r\0e", 4),
                 Fit::Whole, "abcd\r\n"},
        RoomCase{"a_selection_makes_room", "abcde", 5, kAny, 1, 4, "xyz!", Fit::Cut, "axyze"},
        RoomCase{"deleting_a_selection_though_nothing_fits", "abcde", 3, kAny, 1, 3, "xyz",
                 Fit::Refused, "ade"},
        RoomCase{"line_breaks_run_out", "a\r\nb", kAny, 2, 4, 4, "\nc\nd\ne", Fit::Cut,
                 "a\r\nb\r\nc"},
        RoomCase{"enter_at_the_line_limit", "a\r\nb", kAny, 1, 4, 4, "\r\n", Fit::Refused,
                 "a\r\nb"},
        RoomCase{"a_text_already_past_the_limit_can_shrink", "abcdef", 3, kAny, 0, 2, "",
                 Fit::Whole, "cdef"},
        RoomCase{"one_character", "ab", kAny, kAny, 1, 1, "x", Fit::Whole, "axb"},
        RoomCase{"between_a_cr_and_its_lf_goes_before_the_cr", "a\r\nb", kAny, kAny, 2, 2, "x",
                 Fit::Whole, "ax\r\nb"},
        RoomCase{"a_selection_that_ends_between_a_cr_and_its_lf_ends_before_it", "a\r\nb", kAny,
                 kAny, 0, 2, "x", Fit::Whole, "x\r\nb"}),
    [](const ::testing::TestParamInfo<RoomCase> &row) { return std::string(row.param.what); });

// A text of more than 64 MiB, so that deleting it leaves the history more
// than it may keep, of lines with bytes from the code page's upper half.
const std::string &LargeText() {
    static const std::string text = [] {
        std::string made;
        for (int i = 0; made.size() <= (size_t{64} << 20); ++i)
            made += std::to_string(i) + ". Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 \x80\x81\xFF\r\n";
        return made;
    }();
    return text;
}

// A snapshot reads the text as it was taken, whatever the document did
// since: a short one is a copy, a long one reads the store, which the
// document hands over to it when it goes on to another store.
TEST(DocumentSnapshot, ReadsTheTextAsItWasTakenWhateverHappensAfter) {
    struct Change {
        const char *what;
        std::function<void(std::unique_ptr<PaneDocument> &)> make;
    };
    const Change changes[] = {
        {"an edit over it", [](auto &d) { d->Replace(10, d->Size() - 10, "x"); }},
        {"everything deleted and typed over",
         [](auto &d) {
             DeleteAll(*d);
             d->Replace(0, 0, "y", true);
         }},
        {"a new text", [](auto &d) { SetText(*d, "new"); }},
        // The history keeps more than it may: the text goes into a new store.
        {"an edit that copies the text",
         [](auto &d) {
             d->Replace(0, d->Size() - 1, {});
             d->Replace(0, 0, "z");
         }},
        {"an append that copies the text",
         [](auto &d) {
             d->Replace(0, d->Size() - 1, {});
             d->Append("w");
         }},
        {"an append readied that copies the text",
         [](auto &d) {
             d->Replace(0, d->Size() - 1, {});
             d->ReserveAppend(10, 1);
         }},
        {"the document gone", [](auto &d) { d.reset(); }},
    };
    const std::string &text = LargeText();
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        auto document = std::make_unique<PaneDocument>();
        SetText(*document, text);
        // Pieces all over the store, as edits leave them.
        document->Replace(100, 100, "edited\r\n");
        document->Replace(3000000, 3000007, "\xA5");
        const std::string before = Text(*document);
        const struct {
            size_t from, length;
        } parts[] = {{5, 100},
                     {90, 4 << 20},
                     {0, before.size()},
                     // Up to the first byte of a piece.
                     {90, 3000000 - 90 + 1}};
        std::vector<PaneSnapshot> snapshots;
        for (const auto &part : parts)
            snapshots.push_back(document->Snapshot(part.from, part.length));
        // The history may then keep no more than 64 MiB.
        document->SetCapacity({1 << 20, 1 << 20});
        const uint64_t store = document->StoreGeneration();
        change.make(document);
        if (std::string_view(change.what).find("copies") != std::string_view::npos) {
            ASSERT_NE(document->StoreGeneration(), store) << "the text was not copied";
        }
        for (size_t i = 0; i < snapshots.size(); ++i) {
            std::string read;
            snapshots[i].Visit([&read](std::string_view run) { read += run; });
            const std::string expected = before.substr(parts[i].from, parts[i].length);
            EXPECT_TRUE(read == expected) << "part " << i;
            EXPECT_EQ(snapshots[i].Size(), expected.size());
            EXPECT_EQ(snapshots[i].LineBreaks(), PaneModel::Breaks(expected)) << "part " << i;
        }
    }
}

// The one snapshot that reads the store is given it all the same.
TEST(DocumentSnapshot, ALoneOneIsGivenTheStore) {
    const std::string &text = LargeText();
    for (const bool documentGone : {false, true}) {
        SCOPED_TRACE(documentGone ? "the document gone" : "a new text");
        auto document = std::make_unique<PaneDocument>();
        SetText(*document, text);
        const PaneSnapshot snapshot = document->Snapshot(0, text.size());
        if (documentGone)
            document.reset();
        else
            SetText(*document, "new");
        std::string read;
        snapshot.Visit([&read](std::string_view run) { read += run; });
        EXPECT_TRUE(read == text);
    }
}

// The program's append forgets the history, but copies the text into a new
// store only where the history kept much.
TEST(Document, AppendAfterAnEditKeepsTheStoreWhereTheHistoryKeptLittle) {
    PaneDocument document;
    SetText(document, "abc");
    const uint64_t store = document.StoreGeneration();
    document.Replace(0, 0, "x");
    document.ReserveAppend(10, 1);
    EXPECT_FALSE(document.CanUndo());
    document.Replace(0, 1, "");
    document.Append("d");
    EXPECT_FALSE(document.CanUndo());
    EXPECT_EQ(Text(document), "abcd");
    EXPECT_EQ(document.StoreGeneration(), store);
}

// Typing on where the store keeps too much for the history: each key
// copies the text anew and starts the history again, with itself.
TEST(Document, TypingThatCopiesTheTextIsUndoneAKeyAtATime) {
    PaneDocument document;
    SetText(document, LargeText());
    document.SetCapacity({1 << 20, 1 << 20});
    document.SelectAll();
    document.ReplaceSelection("x", true);
    document.ReplaceSelection("y", true);
    ASSERT_TRUE(Text(document) == "xy");
    document.Undo();
    EXPECT_TRUE(Text(document) == "x");
    EXPECT_FALSE(document.CanUndo());
}

// A snapshot pasted into its own document, whose store grows (and may
// move) as the bytes go in: the same bytes, undone as one step; cut where
// the room ends.
TEST(DocumentSnapshot, PastedIntoItsOwnDocumentGivesTheSameBytes) {
    const std::string &text = LargeText();
    PaneDocument document;
    SetText(document, text);
    const size_t from = document.LineStart(10);
    const size_t to = document.LineStart(200000);
    const size_t at = document.LineStart(1000000);
    const PaneSnapshot copied = document.Snapshot(from, to - from);
    document.Replace(0, 1, "!");
    EXPECT_EQ(document.ReplaceWithSnapshot(at, at, copied), Fit::Whole);
    std::string expected = text;
    expected[0] = '!';
    expected.insert(at, text.substr(from, to - from));
    EXPECT_TRUE(Text(document) == expected);
    EXPECT_EQ(document.Caret(), at + (to - from));
    document.Undo();
    EXPECT_EQ(document.Size(), text.size());
    EXPECT_EQ(document.Slice(at - 10, 20), text.substr(at - 10, 20));
    document.SetCapacity({text.size() + 100, kAny});
    EXPECT_EQ(document.ReplaceWithSnapshot(at, at, copied), Fit::Cut);
    const size_t kept = document.Size() - text.size();
    EXPECT_GE(kept, 99u) << "a CR without its LF may be left out";
    EXPECT_LE(kept, 100u);
    EXPECT_EQ(document.Slice(at, kept), text.substr(from, kept));
}

// Offsets in the store are 32-bit: no capacity asked for goes past them.
TEST(Document, RoomIsAtMostWhatItsOffsetsReach) {
    PaneDocument document;
    document.SetCapacity({SIZE_MAX, SIZE_MAX});
    EXPECT_EQ(document.Capacity().bytes, PaneCapacity::kMostBytes);
    EXPECT_EQ(document.Capacity().lineBreaks, PaneCapacity::kMostBytes);
}

// A text of several pieces is compared piece by piece, each where it lies.
TEST(Document, EqualsTheTextItHoldsAcrossItsPieces) {
    PaneDocument document;
    SetText(document, "abcabc");
    document.Replace(3, 3, "X");
    EXPECT_TRUE(document.Equals("abcXabc"));
    EXPECT_FALSE(document.Equals("abcXabd"));
    EXPECT_FALSE(document.Equals("abcXab"));
}

// What a view is told, in the order it is told.
class RecordingView : public PaneView {
  public:
    void TextChanged(const PaneChange &change) override {
        std::string removed;
        change.removedText.Visit([&removed](std::string_view run) { removed += run; });
        EXPECT_EQ(change.removed, removed.size()) << "the bytes removed and their count";
        const char *kind = change.kind == PaneChangeKind::Edited     ? "edited"
                           : change.kind == PaneChangeKind::Appended ? "appended"
                                                                     : "replaced";
        told.push_back(std::string(kind) + " at " + std::to_string(change.at) + " \"" + removed +
                       "\" by " + std::to_string(change.inserted));
    }
    void SelectionChanged() override { told.push_back("selection"); }

    std::vector<std::string> told;
};

TEST(Document, TellsItsViewWhatChangedWithTheRemovedText) {
    PaneDocument document;
    RecordingView view;
    document.SetView(&view);
    SetText(document, "one two");
    document.Append("\r\nthree");
    document.SetSelection(4, 7);
    document.ReplaceSelection("2");
    document.Undo();
    SetText(document, "new");
    document.SetSelection(0, 1);
    document.MoveSelectionTo(3);
    document.Undo();
    document.Redo();
    EXPECT_EQ(view.told, (std::vector<std::string>{
                             "replaced at 0 \"\" by 7",
                             "appended at 7 \"\" by 7",
                             "selection",
                             "edited at 4 \"two\" by 1",
                             "selection",
                             "edited at 4 \"2\" by 3",
                             "selection",
                             "replaced at 0 \"one two\r\nthree\" by 3",
                             "selection",
                             "edited at 0 \"new\" by 3",
                             "selection",
                             "edited at 0 \"ewn\" by 3",
                             "selection",
                             "edited at 0 \"new\" by 3",
                             "selection",
                         }));
}

// Deleting everything moves the text aside: nothing is copied, the store
// keeps it for undo, and undoing puts it back as it was.
TEST(Document, DeletingEverythingCopiesNothing) {
    PaneDocument document;
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += std::to_string(i) + ". line\r\n";
    SetText(document, text);
    DeleteAll(document);
    EXPECT_TRUE(document.Empty());
    // After the deletion only the history needs the old text, so its whole size counts as kept;
    // once undone, the text itself uses those bytes again and the count is 0.
    EXPECT_EQ(document.KeptForHistory(), text.size());
    document.Undo();
    EXPECT_EQ(document.KeptForHistory(), 0u);
    // The text ends in a break, so 100,000 breaks make one more line, the empty last one.
    EXPECT_EQ(document.LineCount(), 100001u);
    // The first match is the right line, since no smaller number followed by a dot contains
    // "50000.".
    EXPECT_EQ(document.LineStart(50000), text.find("50000."));
    document.SelectAll();
    document.ReplaceSelection("x", true);
    EXPECT_EQ(document.KeptForHistory(), text.size()) << "only the new byte was written";
}

// The bound itself may be kept: 64 MiB, in steps of 2 MiB within a room of 4.
TEST(Document, HistoryMayKeepExactlyItsBound) {
    PaneDocument document;
    SetText(document, "keep\r\n");
    document.SetCapacity({4 << 20, kAny});
    const std::string block(2 << 20, 'm');
    for (int i = 0; i < 32; ++i) {
        document.Replace(6, 6, block);
        document.Replace(6, document.Size(), {});
    }
    EXPECT_EQ(document.KeptForHistory(), size_t{64} << 20);
    EXPECT_TRUE(document.CanUndo());
}

// What only the history keeps is bounded: once it would pass the capacity
// or 64 MiB, whichever is more, the history goes and the text is copied
// into a store of its own.
TEST(Document, HistoryKeepsAtMostItsBound) {
    PaneDocument document;
    SetText(document, "keep\r\n");
    // Two MiB is below 64 MiB, so the larger figure is the bound here, and the capacity still has
    // room for a line of one MiB.
    document.SetCapacity({2 << 20, kAny});
    // Two bytes short, so that with its CR LF a line is exactly 1 MiB.
    const std::string megabyte((1 << 20) - 2, 'm');
    // Each round leaves 1 MiB that only the history keeps, so 70 rounds must pass the bound of 64.
    for (int i = 0; i < 70; ++i) {
        document.SetSelection(6, 6);
        document.ReplaceSelection(megabyte + "\r\n");
        // Selects what follows "keep\r\n", the line just pasted, so that the text is back to six
        // bytes after each round.
        document.SetSelection(6, document.Size());
        document.ReplaceSelection({});
        ASSERT_LE(document.KeptForHistory(), size_t{64} << 20);
    }
    EXPECT_TRUE(Text(document) == "keep\r\n");
    size_t steps = 0;
    while (document.CanUndo()) {
        document.Undo();
        ++steps;
    }
    EXPECT_GT(steps, 0u) << "the steps since the history went are kept";
    // Seventy rounds of a paste and a deletion would make 140 steps if none had been dropped.
    EXPECT_LT(steps, 140u) << "older steps were forgotten";
    // Undoing stops at the text as it was when the history went, which may still hold a pasted
    // line, so only the start is compared.
    EXPECT_EQ(Text(document).substr(0, 6), "keep\r\n");
}

// Random edits, moves, undo and redo, the program's appends and texts and
// a changing room, against the plain model, from fixed seeds.
TEST(Document, RandomScriptsMatchThePlainModel) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        RandomChoices choices{seed, 400};
        PaneScript<RandomChoices> script(choices);
        PaneDocument document;
        PaneModel model;
        // Snapshots taken along the way still read what they were taken of.
        std::vector<std::pair<PaneSnapshot, std::string>> snapshots;
        int step = 0;
        while (script.Step(document, model)) {
            ++step;
            const std::string parted = PaneScript<RandomChoices>::Compare(document, model);
            ASSERT_EQ(parted, "") << "after these steps:\n" << script.log;
            if (step % 25 == 0) {
                const size_t from = model.text.size() / 3;
                const size_t length = model.text.size() / 3;
                snapshots.emplace_back(document.Snapshot(from, length),
                                       model.text.substr(from, length));
            }
        }
        for (const auto &[snapshot, taken] : snapshots) {
            std::string read;
            snapshot.Visit([&read](std::string_view run) { read += run; });
            EXPECT_EQ(read, taken) << "after these steps:\n" << script.log;
        }
    }
}

} // namespace
