// SPDX-License-Identifier: GPL-3.0-or-later

// The document when memory runs out: every change, with each of its
// allocations failing in turn, happens whole or not at all. One that fails
// leaves the text, its lines, the caret and the history as they were and
// tells the view nothing, and the same change then goes through and leaves
// what it leaves in a document where nothing failed.
#include "MemoryRunsOut.h"
#include "ProcessStatus.h"
#include "platform/pane/PaneDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

void SetText(PaneDocument &document, const std::string &text) {
    PaneStore store;
    store.Append(text);
    document.SetText(std::move(store));
}

// What anyone can see of a document without changing it.
std::string Seen(const PaneDocument &document) {
    std::string seen = document.Slice(0, document.Size());
    std::string copy;
    seen += "|whole " + std::string(document.Whole(copy));
    seen +=
        "|selection " + std::to_string(document.Anchor()) + "-" + std::to_string(document.Caret());
    seen += document.CanUndo() ? "|undo" : "";
    seen += document.CanRedo() ? "|redo" : "";
    seen += "|lines";
    for (size_t line = 0; line < document.LineCount(); ++line)
        seen += " " + std::to_string(document.LineStart(line)) + "-" +
                std::to_string(document.LineEnd(line));
    seen += "|longest " + std::to_string(document.LongestLine());
    return seen;
}

// The history, walked back to its start and forward again.
std::string History(PaneDocument &document) {
    std::string walked;
    while (document.CanUndo()) {
        document.Undo();
        walked += "<" + Seen(document);
    }
    while (document.CanRedo()) {
        document.Redo();
        walked += ">" + Seen(document);
    }
    return walked;
}

class CountingView : public PaneView {
  public:
    void TextChanged(const PaneChange &) override { ++told; }
    void SelectionChanged() override { ++told; }
    int told = 0;
};

struct ChangeCase {
    const char *what;
    std::function<void(PaneDocument &)> before; // how the document came to be
    std::function<void(PaneDocument &)> change;
    std::string text = {}; // what the change leaves, where it is worth saying
};

class ChangeWhenMemoryRunsOut : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeWhenMemoryRunsOut, HappensWholeOrNotAtAll) {
    PaneDocument unfailed;
    GetParam().before(unfailed);
    GetParam().change(unfailed);
    if (!GetParam().text.empty()) {
        EXPECT_TRUE(unfailed.Slice(0, unfailed.Size()) == GetParam().text)
            << unfailed.Size() << " bytes";
    }
    const std::string after = Seen(unfailed);
    const std::string afterHistory = History(unfailed);
    size_t failures = 0;
    for (size_t nth = 1;; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        PaneDocument document;
        GetParam().before(document);
        const std::string before = Seen(document);
        CountingView view;
        document.SetView(&view);
        bool threw = false;
        size_t failed = 0;
        {
            const MemoryRunsOut runsOut = MemoryRunsOut::Nth(nth);
            try {
                GetParam().change(document);
            } catch (const std::bad_alloc &) {
                threw = true;
            }
            failed = runsOut.Failed();
        }
        if (!threw) {
            // The allocations ran out before the nth: the change is done.
            EXPECT_EQ(failed, 0u) << "a failed allocation went unreported";
            EXPECT_EQ(Seen(document), after);
            break;
        }
        ++failures;
        ASSERT_EQ(Seen(document), before);
        EXPECT_EQ(view.told, 0);
        GetParam().change(document);
        ASSERT_EQ(Seen(document), after) << "the change once memory is back";
        ASSERT_EQ(History(document), afterHistory);
    }
    EXPECT_GT(failures, 0u) << "the change allocates nothing";
}

const std::string kLines = "one\r\ntwo\r\nthree\r\nfour\r\n";

// A document whose store holds more than 64 MiB that only the history
// keeps, so that the program's next append copies the text into a store
// of its own.
void KeepMuchForHistory(PaneDocument &document) {
    const std::string block((2 << 20) - 2, 'm');
    while (document.KeptForHistory() <= (64 << 20)) {
        document.Replace(6, 6, block + "\r\n");
        document.Replace(6, document.Size(), {});
    }
}

void HistoryKeptMuch(PaneDocument &document) {
    SetText(document, "keep\r\n");
    KeepMuchForHistory(document);
}

// The same, with the text kept in the store after the bytes it replaced.
void HistoryOfAnEditKeptMuch(PaneDocument &document) {
    SetText(document, "drop\r\n");
    document.Replace(0, 6, "keep\r\n");
    KeepMuchForHistory(document);
}

// The same nearly so, in a pane of 4 MiB that holds a block of 3 MiB, so
// that deleting the block copies the text into a store of its own.
void HistoryNearlyFull(PaneDocument &document) {
    SetText(document, "keep\r\n");
    document.SetCapacity({4 << 20, PaneCapacity::kMostBytes});
    const std::string block((2 << 20) - 2, 'm');
    while (document.KeptForHistory() < (62 << 20)) {
        document.Replace(6, 6, block + "\r\n");
        document.Replace(6, document.Size(), {});
    }
    document.Replace(6, 6, std::string(3 << 20, 'b'));
}

void Typed(PaneDocument &document, const std::string &text) {
    for (const char c : text)
        document.ReplaceSelection(std::string(1, c), true);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeWhenMemoryRunsOut,
    ::testing::Values(
        ChangeCase{"set_over_an_edited_text",
                   [](PaneDocument &d) {
                       SetText(d, kLines);
                       d.Replace(5, 8, "2\r\nand a half");
                   },
                   [](PaneDocument &d) { SetText(d, "new\r\ntext\r\n"); }, "new\r\ntext\r\n"},
        ChangeCase{"append_lines", [](PaneDocument &d) { SetText(d, kLines); },
                   [](PaneDocument &d) { d.Append(std::string(300, 'a') + "\r\nb\r\nc"); }},
        ChangeCase{"append_after_edits",
                   [](PaneDocument &d) {
                       SetText(d, kLines);
                       d.Replace(0, 3, "1");
                       d.Undo();
                   },
                   [](PaneDocument &d) { d.Append(std::string(8000, 'f') + "\r\n"); }},
        ChangeCase{"append_when_the_history_kept_much", HistoryKeptMuch,
                   [](PaneDocument &d) { d.Append("\r\nappended"); }, "keep\r\n\r\nappended"},
        ChangeCase{"append_when_the_history_of_an_edit_kept_much", HistoryOfAnEditKeptMuch,
                   [](PaneDocument &d) { d.Append("\r\nappended"); }, "keep\r\n\r\nappended"},
        ChangeCase{"ready_and_append", [](PaneDocument &d) { SetText(d, kLines); },
                   [](PaneDocument &d) {
                       d.ReserveAppend(64 << 10, 32 << 10);
                       d.Append("five\r\nsix\r\n");
                   },
                   kLines + "five\r\nsix\r\n"},
        ChangeCase{"ready_and_append_when_the_history_kept_much", HistoryKeptMuch,
                   [](PaneDocument &d) {
                       d.ReserveAppend(64 << 10, 32 << 10);
                       d.Append("\r\nappended");
                   },
                   "keep\r\n\r\nappended"},
        ChangeCase{"typing_on",
                   [](PaneDocument &d) {
                       SetText(d, kLines);
                       d.SetSelection(3, 3);
                       Typed(d, "ab");
                   },
                   [](PaneDocument &d) { Typed(d, "c"); }},
        ChangeCase{"paste_in_the_middle_of_a_piece",
                   [](PaneDocument &d) {
                       SetText(d, kLines);
                       d.Replace(9, 9, "X");
                   },
                   [](PaneDocument &d) { d.Replace(6, 14, "pasted\nlines\n"); }},
        ChangeCase{"replace_everything",
                   [](PaneDocument &d) {
                       SetText(d, kLines);
                       d.Replace(4, 4, "X");
                   },
                   [](PaneDocument &d) { d.Replace(0, d.Size(), "all new"); }},
        ChangeCase{"type_into_an_empty_pane", [](PaneDocument &) {},
                   [](PaneDocument &d) { Typed(d, "a"); }},
        ChangeCase{"set_into_a_new_pane", [](PaneDocument &) {},
                   [](PaneDocument &d) { SetText(d, kLines); }, kLines},
        ChangeCase{"delete_across_pieces",
                   [](PaneDocument &d) {
                       SetText(d, kLines);
                       d.Replace(2, 2, "A");
                       d.Replace(12, 12, "B");
                   },
                   [](PaneDocument &d) { d.Replace(1, 15, {}); }},
        ChangeCase{"delete_when_the_history_keeps_too_much", HistoryNearlyFull,
                   [](PaneDocument &d) { d.Replace(6, d.Size(), "pasted"); }, "keep\r\npasted"},
        ChangeCase{"move_the_selection",
                   [](PaneDocument &d) {
                       SetText(d, kLines);
                       d.Replace(1, 1, "M");
                       d.SetSelection(0, 6);
                   },
                   [](PaneDocument &d) { d.MoveSelectionTo(d.Size()); }},
        ChangeCase{"move_within_one_piece",
                   [](PaneDocument &d) {
                       SetText(d, kLines);
                       d.SetSelection(5, 10);
                   },
                   [](PaneDocument &d) { d.MoveSelectionTo(17); },
                   "one\r\nthree\r\ntwo\r\nfour\r\n"},
        ChangeCase{"undo",
                   [](PaneDocument &d) {
                       SetText(d, kLines);
                       d.Replace(2, 12, "x\r\ny");
                   },
                   [](PaneDocument &d) { d.Undo(); }},
        ChangeCase{"undo_deleting_everything",
                   [](PaneDocument &d) {
                       SetText(d, kLines);
                       d.Replace(3, 3, "X");
                       d.Replace(0, d.Size(), {});
                   },
                   [](PaneDocument &d) { d.Undo(); }},
        ChangeCase{"undo_after_an_undo",
                   [](PaneDocument &d) {
                       SetText(d, kLines);
                       d.Replace(2, 12, "x\r\ny");
                       d.Replace(0, 1, "z");
                       d.Undo();
                   },
                   [](PaneDocument &d) { d.Undo(); }}),
    [](const ::testing::TestParamInfo<ChangeCase> &row) { return std::string(row.param.what); });

// Once the next append is readied, it allocates nothing, whatever it holds
// up to what it was readied for: the list pane's gathered pieces go in so,
// from wherever the update ends. Readied for a few line breaks, it may
// hold as many as it says.
struct ReadiedCase {
    const char *what;
    bool edited;                  // the user edited the text before
    size_t asked;                 // line breaks it is readied for
    std::string line;             // the appended text's lines
    bool historyKeptMuch = false; // so that the text is copied first
};

class DocumentReadiedAppend : public ::testing::TestWithParam<ReadiedCase> {};

TEST_P(DocumentReadiedAppend, AllocatesNothing) {
    PaneDocument document;
    if (GetParam().historyKeptMuch)
        HistoryOfAnEditKeptMuch(document);
    else
        SetText(document, kLines);
    if (GetParam().edited)
        document.Replace(3, 3, "X");
    const size_t before = document.Size();
    const size_t breaksBefore = document.LineBreaks();
    const size_t ready = document.ReserveAppend(64 << 10, GetParam().asked);
    ASSERT_GE(ready, GetParam().asked);
    EXPECT_FALSE(document.CanUndo()) << "the history goes as the append would make it go";
    if (GetParam().historyKeptMuch) {
        EXPECT_EQ(document.KeptForHistory(), 0u)
            << "the text is copied as the append would copy it";
    }
    std::string appended;
    size_t breaks = 0;
    while (appended.size() + GetParam().line.size() <= (64 << 10) && breaks < ready) {
        appended += GetParam().line;
        ++breaks;
    }
    const std::string after = document.Slice(0, before) + appended;
    const MemoryRunsOut watch = MemoryRunsOut::AtLeast(0);
    document.Append(appended);
    EXPECT_EQ(watch.Seen(), 0u);
    EXPECT_EQ(document.Size(), before + appended.size());
    EXPECT_EQ(document.LineBreaks(), breaksBefore + breaks);
    EXPECT_TRUE(document.Equals(after));
}

// The same text written in place a line at a time, once readied, goes in
// as that Append puts it and allocates nothing either: the document reads
// as it was until the lines are taken in, and then as after the Append,
// with its view told of one append.
TEST_P(DocumentReadiedAppend, WrittenInPlaceGoesInAsTheAppendWould) {
    PaneDocument appended, written;
    for (PaneDocument *document : {&appended, &written}) {
        SetText(*document, kLines);
        if (GetParam().edited)
            document->Replace(3, 3, "X");
    }
    const size_t ready = written.ReserveAppend(64 << 10, GetParam().asked);
    ASSERT_GE(ready, GetParam().asked);
    CountingView view;
    written.SetView(&view);
    const std::string &line = GetParam().line;
    size_t breaks = 0;
    size_t bytes = 0;
    const size_t sizeBefore = written.Size();
    const size_t breaksBefore = written.LineBreaks();
    {
        const MemoryRunsOut watch = MemoryRunsOut::AtLeast(0);
        for (; bytes + line.size() <= (64 << 10) && breaks < ready; ++breaks) {
            char *room = written.WriteAppend(line.size(), 1);
            if (!room)
                break;
            std::memcpy(room, line.data(), line.size());
            bytes += line.size();
        }
        EXPECT_EQ(written.WrittenBytes(), bytes);
        EXPECT_EQ(written.WrittenLineBreaks(), breaks);
        EXPECT_EQ(written.Size(), sizeBefore) << "read before the lines are taken in";
        EXPECT_EQ(written.LineBreaks(), breaksBefore);
        written.TakeWritten();
        EXPECT_EQ(watch.Seen(), 0u);
    }
    EXPECT_TRUE(breaks == ready || bytes + line.size() > (64 << 10)) << "room refused early";
    EXPECT_EQ(view.told, 1);
    std::string text;
    for (size_t i = 0; i < breaks; ++i)
        text += line;
    appended.ReserveAppend(64 << 10, GetParam().asked);
    appended.Append(text);
    EXPECT_EQ(Seen(written), Seen(appended));
    EXPECT_EQ(written.WrittenBytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Appends, DocumentReadiedAppend,
    ::testing::Values(ReadiedCase{"list_lines", false, 2000, "123. Artist - Title\r\n"},
                      ReadiedCase{"after_an_edit", true, 2000, "123. Artist - Title\r\n"},
                      ReadiedCase{"as_many_as_it_says", false, 1, "1.\r\n"},
                      ReadiedCase{"only_line_breaks", false, 32 << 10, "\r\n"},
                      ReadiedCase{"when_the_history_kept_much", false, 2000,
                                  "123. Artist - Title\r\n", true}),
    [](const ::testing::TestParamInfo<ReadiedCase> &row) { return std::string(row.param.what); });

// Lines written in place are part of the text before any other change of
// it, which then leaves no room readied for more; a text set in their
// place drops them.
struct WrittenCase {
    const char *what;
    std::function<void(PaneDocument &)> change;
    std::string text;
    bool readiedAfter = false;
};

class DocumentWrittenInPlace : public ::testing::TestWithParam<WrittenCase> {};

const std::string kWritten = "5. five\r\n6. six\r\n";

TEST_P(DocumentWrittenInPlace, GoesInBeforeTheNextChange) {
    PaneDocument document;
    SetText(document, kLines);
    EXPECT_EQ(document.WriteAppend(1, 0), nullptr) << "nothing readied";
    document.ReserveAppend(64 << 10, 8);
    EXPECT_EQ(document.WriteAppend(SIZE_MAX / 2, 0), nullptr) << "more bytes than readied";
    EXPECT_EQ(document.WriteAppend(1, SIZE_MAX / 2), nullptr) << "more line breaks than readied";
    for (const std::string_view line : {"5. five\r\n", "6. six\r\n"})
        std::memcpy(document.WriteAppend(line.size(), 1), line.data(), line.size());
    ASSERT_EQ(document.Slice(0, document.Size()), kLines);
    GetParam().change(document);
    EXPECT_EQ(document.Slice(0, document.Size()), GetParam().text);
    EXPECT_EQ(document.WrittenBytes(), 0u);
    EXPECT_EQ(document.WriteAppend(1, 0) != nullptr, GetParam().readiedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DocumentWrittenInPlace,
    ::testing::Values(
        WrittenCase{"taken_in", [](PaneDocument &d) { d.TakeWritten(); }, kLines + kWritten},
        WrittenCase{"typed_at_the_start", [](PaneDocument &d) { d.Replace(0, 0, "X", true); },
                    "X" + kLines + kWritten},
        WrittenCase{"typed_and_undone",
                    [](PaneDocument &d) {
                        d.Replace(0, 3, "1", true);
                        d.Undo();
                    },
                    kLines + kWritten},
        WrittenCase{"undo_with_nothing_to_undo", [](PaneDocument &d) { d.Undo(); },
                    kLines + kWritten},
        // The offset was read before the lines went in: it stays before them.
        WrittenCase{"selection_moved_to_the_end",
                    [](PaneDocument &d) {
                        d.SetSelection(0, 5);
                        d.MoveSelectionTo(d.Size());
                    },
                    "two\r\nthree\r\nfour\r\none\r\n" + kWritten},
        // A paste's bytes go where the store ends: the lines first.
        WrittenCase{"pasted_from_a_snapshot",
                    [](PaneDocument &d) {
                        const PaneSnapshot one = d.Snapshot(0, 5);
                        d.ReplaceWithSnapshot(0, 0, one);
                    },
                    "one\r\n" + kLines + kWritten},
        WrittenCase{"pasted_as_written",
                    [](PaneDocument &d) {
                        d.ReplaceWritten(0, 0, 2, [](char *room, size_t, size_t) {
                            std::memcpy(room, "XY", 2);
                            return PaneDocument::Written{2, true};
                        });
                    },
                    "XY" + kLines + kWritten},
        WrittenCase{"appended", [](PaneDocument &d) { d.Append("7. seven\r\n"); },
                    kLines + kWritten + "7. seven\r\n"},
        WrittenCase{"readied_again", [](PaneDocument &d) { d.ReserveAppend(16, 1); },
                    kLines + kWritten, true},
        WrittenCase{"set_in_their_place", [](PaneDocument &d) { SetText(d, "new\r\n"); },
                    "new\r\n"}),
    [](const ::testing::TestParamInfo<WrittenCase> &row) { return std::string(row.param.what); });

// Pages had ahead of what is written in place go back once it is taken
// in, and what was written stays, on the page the text ended in and past
// it: panes that each wrote two pages of lines into room of megabytes
// hold no more memory than those lines, though a stretch of pages ahead
// of them was had.
TEST(PaneWrittenInPlace, HoldsWhatItWroteAndNoMoreMemory) {
    const std::string line = "5. five\r\n";
    constexpr size_t kLinesWritten = 900;
    std::vector<std::unique_ptr<PaneDocument>> documents;
    for (int i = 0; i < 128; ++i) {
        documents.push_back(std::make_unique<PaneDocument>());
        SetText(*documents.back(), kLines);
        documents.back()->ReserveAppend(8 << 20, kLinesWritten);
    }
    const long before = StatusKilobytes("VmRSS:");
    for (const auto &document : documents) {
        for (size_t i = 0; i < kLinesWritten; ++i)
            std::memcpy(document->WriteAppend(line.size(), 1), line.data(), line.size());
        document->TakeWritten();
    }
    EXPECT_LT(StatusKilobytes("VmRSS:") - before, 4 << 10) << "KiB";
    std::string text = kLines;
    for (size_t i = 0; i < kLinesWritten; ++i)
        text += line;
    for (const auto &document : documents)
        ASSERT_TRUE(document->Equals(text));
}

// A store of its own readied for so many line feeds holds them without
// allocating, at each edge of the blocks and groups of their runs.
class StoreReadiedAppend : public ::testing::TestWithParam<size_t> {};

TEST_P(StoreReadiedAppend, HoldsWhatItWasReadiedFor) {
    const size_t feeds = GetParam();
    std::string breaks;
    for (size_t i = 0; i < feeds; ++i)
        breaks += "\r\n";
    PaneStore store;
    ASSERT_GE(store.ReserveAppend(breaks.size(), feeds), feeds);
    const MemoryRunsOut watch = MemoryRunsOut::AtLeast(0);
    store.Append(breaks);
    EXPECT_EQ(watch.Seen(), 0u);
    EXPECT_EQ(store.LineFeeds(), feeds);
}

INSTANTIATE_TEST_SUITE_P(LineFeeds, StoreReadiedAppend,
                         ::testing::Values(1, 63, 64, 65, 129, 4096, 4097, 8193));

// A writer expected to write much that writes little, as a pasted text
// ends at an early NUL, leaves the pane holding no more memory than it
// would have held without the pages had at once for the rest: they go
// back, also where the change fails as memory runs out after the writing.
TEST(PaneWrittenWhenMemoryRunsOut, LeavesNoMoreMemoryInUseThanItWrote) {
    constexpr size_t kExpected = size_t{64} << 20;
    const auto writeLittle = [](char *room, size_t, size_t) {
        std::memcpy(room, "a\r\nb", 4);
        return PaneDocument::Written{4, false};
    };
    size_t failures = 0;
    for (size_t nth = 0;; ++nth) {
        SCOPED_TRACE(nth == 0 ? "nothing failing" : "allocation " + std::to_string(nth));
        PaneDocument document;
        SetText(document, kLines);
        const std::string before = Seen(document);
        const long resident = StatusKilobytes("VmRSS:");
        const auto paste = [&] {
            return document.ReplaceWritten(0, 0, 2 * kExpected, writeLittle, kExpected);
        };
        bool threw = false;
        if (nth == 0) {
            EXPECT_EQ(paste(), PaneDocument::Fit::Cut);
        } else {
            const MemoryRunsOut runsOut = MemoryRunsOut::Nth(nth);
            try {
                paste();
            } catch (const std::bad_alloc &) {
                threw = true;
            }
        }
        EXPECT_LT(StatusKilobytes("VmRSS:") - resident, 16 << 10) << "KiB";
        if (nth == 0) {
            EXPECT_EQ(document.Slice(0, document.Size()), "a\r\nb" + kLines);
            continue;
        }
        if (!threw)
            break;
        ++failures;
        ASSERT_EQ(Seen(document), before);
    }
    EXPECT_GE(failures, 2u) << "the room and the line feeds each take an allocation";
}

// A store whose append failed goes on as if it had never been asked: its
// line feeds and the longest runs between them are those of its bytes.
TEST(PaneStoreWhenMemoryRunsOut, AppendThatFailsLeavesNothingBehind) {
    PaneStore store;
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += std::string(static_cast<size_t>(i % 9), 'a') + "\r\n";
    store.Append(bytes);
    const std::string more = std::string(20000, 'b') + "\r\n" + bytes;
    const std::string whole = bytes + more;
    size_t failures = 0;
    for (size_t nth = 1;; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        PaneStore failing;
        failing.Append(bytes);
        bool threw = false;
        {
            const MemoryRunsOut runsOut = MemoryRunsOut::Nth(nth);
            try {
                failing.Append(more);
            } catch (const std::bad_alloc &) {
                threw = true;
            }
        }
        if (threw) {
            ++failures;
            ASSERT_EQ(failing.Size(), bytes.size());
            ASSERT_EQ(failing.LineFeeds(), store.LineFeeds());
            failing.Append(more);
        }
        ASSERT_EQ(std::string(failing.View(0, failing.Size())), whole);
        size_t feeds = 0;
        for (size_t at = 0; at < whole.size(); ++at) {
            if (whole[at] == '\n') {
                ASSERT_EQ(failing.LineFeed(feeds++), at);
            }
        }
        ASSERT_EQ(failing.LineFeeds(), feeds);
        const PaneStore::Longest longest = failing.LongestSegment(0, feeds - 1);
        EXPECT_EQ(longest.length, 20001u); // the b's and their CR
        EXPECT_EQ(longest.segment, 4999u);
        if (!threw)
            break;
    }
    EXPECT_GE(failures, 3u) << "the bytes, the line feeds and the blocks each take room";
}

} // namespace
