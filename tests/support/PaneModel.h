// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A pane's text as a plain string, with its caret, selection and history
// as whole copies of the text, written apart from PaneDocument from the
// rules alone; and scripts of edits that drive a document and the model
// side by side and say where they first part. The document's unit tests
// run scripts from a fixed random seed, the fuzz target from its input.
#include "platform/pane/PaneDocument.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Models a pane's text as one string, in which each break is CR LF, and recomputes lines and
// counts from it on demand rather than keeping tables. PaneScript draws choices from a source,
// such as RandomChoices, and Step applies each to a PaneDocument and a PaneModel alike. Compare is
// a separate call that reads both and names the first difference. Edits run through Replace or
// MoveSelectionTo, which save the state before them for Undo; SetText and a non-empty Append drop
// that history. Offsets are bytes, and those from outside are snapped so that none falls between
// CR and LF.
class PaneModel {
  public:
    std::string text;
    size_t caret = 0;
    size_t anchor = 0;
    size_t capacityBytes = PaneCapacity::kMostBytes;
    size_t capacityBreaks = PaneCapacity::kMostBytes;

    // Every break CR LF, nothing from a NUL on.
    static std::string Normal(std::string_view bytes) {
        std::string result;
        for (size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
            if (bytes[i] == '\r' || bytes[i] == '\n') {
                // The LF of a pair is skipped here, or CR LF would give two breaks. A lone CR or
                // LF gives one, so "a\n\rb" holds two.
                if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    ++i;
                result += "\r\n";
            } else {
                result += bytes[i];
            }
        }
        return result;
    }
    static size_t Breaks(std::string_view text) {
        // Counting LF is enough, since in normal text each one closes a CR LF.
        return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    size_t Snap(size_t offset) const {
        offset = std::min(offset, text.size());
        // In "a\r\nb" offset 2 lies inside the break and becomes 1; offset 9 has already been cut
        // to the end, 4.
        return offset > 0 && offset < text.size() && text[offset] == '\n' ? offset - 1 : offset;
    }
    std::vector<size_t> LineStarts() const {
        std::vector<size_t> starts{0};
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                starts.push_back(i + 1);
        return starts;
    }
    size_t LineOf(size_t offset) const {
        return Breaks(std::string_view(text).substr(0, std::min(offset, text.size())));
    }
    size_t LineEnd(size_t line) const {
        const std::vector<size_t> starts = LineStarts();
        // The 2 takes off the line's CR LF. The last line has none and ends with the text, and so
        // does any line number beyond it.
        return line + 1 < starts.size() ? starts[line + 1] - 2 : text.size();
    }
    size_t LongestLine() const {
        const std::vector<size_t> starts = LineStarts();
        size_t longest = 0;
        size_t length = 0;
        for (size_t line = 0; line < starts.size(); ++line) {
            const size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : text.size();
            // Strictly greater, so the first of several equally long lines wins. Lengths are in
            // bytes without the break.
            if (end - starts[line] > length || line == 0) {
                longest = line;
                length = end - starts[line];
            }
        }
        return longest;
    }

    // The program's text
    void SetText(std::string_view bytes) {
        text = Normal(bytes);
        caret = anchor = 0;
        Forget();
    }
    // Nothing appended changes nothing, the history included.
    void Append(std::string_view crlf) {
        if (crlf.empty())
            return;
        // Taken as it stands, without Normal and without a look at the capacity, so the caller
        // must pass text whose breaks are already CR LF. Caret and anchor stay where they are.
        text += crlf;
        Forget();
    }

    void SetSelection(size_t newAnchor, size_t newCaret) {
        anchor = Snap(newAnchor);
        caret = Snap(newCaret);
        // Setting a selection ends the run of typing, even at the same place, so the next
        // character starts an undo step of its own.
        joinable_ = false;
    }

    // What of `bytes` fits in place of [from, to): whole characters and
    // whole line breaks, first by bytes, then by breaks.
    std::string Fitting(const std::string &bytes, size_t from, size_t to) const {
        // The room is measured as if the range were already gone, so replacing text in a full pane
        // can reuse its bytes and breaks.
        const size_t sizeAfter = text.size() - (to - from);
        const size_t breaksAfter = Breaks(text) - Breaks(text.substr(from, to - from));
        std::string kept;
        size_t breaks = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const bool isBreak = bytes[i] == '\r';
            const size_t width = isBreak ? 2 : 1;
            // The first character or break that does not fit ends the copy, even if a later one
            // would fit. With 3 bytes left in place and room for 5, "a\r\nb" keeps only "a": the
            // break would make 6.
            if (sizeAfter + kept.size() + width > capacityBytes)
                break;
            if (isBreak && breaksAfter + breaks + 1 > capacityBreaks)
                break;
            kept += bytes.substr(i, width);
            breaks += isBreak ? 1 : 0;
            i += width - 1;
        }
        return kept;
    }

    PaneDocument::Fit Replace(size_t from, size_t to, std::string_view bytes, bool typed) {
        from = Snap(from);
        // A range given backwards becomes an empty one at from.
        to = std::max(from, Snap(to));
        const std::string given = Normal(bytes);
        const std::string kept = Fitting(given, from, to);
        // An empty replacement counts as Whole, so a plain deletion is never Refused.
        const PaneDocument::Fit fit = kept == given  ? PaneDocument::Fit::Whole
                                      : kept.empty() ? PaneDocument::Fit::Refused
                                                     : PaneDocument::Fit::Cut;
        // Nothing is removed or inserted, so the history stays as it is, redo included. A refused
        // text over a non-empty range goes on and still deletes that range.
        if (from == to && kept.empty())
            return fit;
        // Typing joins the last step only if that was typed too, nothing is selected and the caret
        // stands where that step ended. "a" typed at 0 ends at 1, so "b" typed at 1 joins it and
        // one Undo removes both.
        const bool joins = typed && joinable_ && !undo_.empty() && undo_.back().typed &&
                           from == to && undo_.back().end == from;
        // The step keeps its snapshot from before the first character; only the end moves, which
        // is where Redo puts the caret.
        if (joins)
            undo_.back().end += kept.size();
        else
            undo_.push_back({text, caret, anchor, typed, from + kept.size()});
        redo_.clear();
        text.replace(from, to - from, kept);
        caret = anchor = from + kept.size();
        joinable_ = typed;
        return fit;
    }

    void MoveSelectionTo(size_t offset) {
        const size_t from = std::min(caret, anchor);
        const size_t to = std::max(caret, anchor);
        offset = Snap(offset);
        // A drop inside the selection or at either edge changes nothing and leaves no undo step.
        if (from == to || (offset >= from && offset <= to))
            return;
        const std::string moved = text.substr(from, to - from);
        // The end stored is that of the whole stretch the move touches, so Redo leaves the caret
        // there rather than selecting the moved text again.
        undo_.push_back({text, caret, anchor, false, std::max(to, offset)});
        redo_.clear();
        text.erase(from, to - from);
        // The offset was counted before the erase, so one behind the selection moves back by its
        // length. In "abcd" with 0-2 selected, a drop at 3 inserts at 1 and gives "cabd", with 1-3
        // selected.
        const size_t at = offset > to ? offset - moved.size() : offset;
        text.insert(at, moved);
        SetSelection(at, at + moved.size());
    }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    void Undo() {
        if (undo_.empty())
            return;
        // The step is copied together with the text it led to before it is popped; the reference
        // below is dead after the pop.
        redo_.push_back({text, undo_.back()});
        const Before &before = undo_.back();
        text = before.text;
        caret = before.caret;
        anchor = before.anchor;
        undo_.pop_back();
        joinable_ = false;
    }
    void Redo() {
        if (redo_.empty())
            return;
        const After after = redo_.back();
        redo_.pop_back();
        text = after.text;
        caret = anchor = after.step.end;
        // The step returns with its old snapshot, so it can be undone again to the same text and
        // selection.
        undo_.push_back(after.step);
        joinable_ = false;
    }

  private:
    struct Before {
        std::string text;
        size_t caret;
        size_t anchor;
        bool typed;
        size_t end; // where the step's inserted text ends
    };
    struct After {
        std::string text;
        Before step;
    };
    void Forget() {
        undo_.clear();
        redo_.clear();
        joinable_ = false;
    }

    std::vector<Before> undo_;
    std::vector<After> redo_;
    // True after a typed replacement that changed something, until another kind of edit, a
    // selection, or an undo or redo that finds a step.
    bool joinable_ = false;
};

// Reads a script's choices from any source of bytes: the fuzzer's input or
// a seeded random generator.
template <typename Source> class PaneScript {
  public:
    // Holds the source by reference, so the source must outlive the script.
    explicit PaneScript(Source &source) : source_(source) {}

    // What the steps so far did, one a line, to say how a failure came about.
    std::string log;

    // Runs one step on both; false once the source has run dry.
    bool Step(PaneDocument &document, PaneModel &model) {
        if (!source_.More())
            return false;
        const unsigned what = source_.Next() % 16;
        const size_t size = model.text.size();
        // Both offsets are drawn for every step, used or not, before the step's own choices.
        const size_t a = Offset(size);
        const size_t b = Offset(size);
        switch (what) {
        case 0:
        case 1:
        case 2:
        case 3: { // typing, a character or a line break at a time
            const std::string typed = source_.Next() % 5 == 0 ? "\r\n" : Bytes(1);
            // Each step is logged before it runs on the document, so the log already names the
            // step in which something goes wrong.
            log += "type \"" + typed + "\"\n";
            document.ReplaceSelection(typed, true);
            model.Replace(std::min(model.caret, model.anchor), std::max(model.caret, model.anchor),
                          typed, true);
            break;
        }
        case 4:
        case 5: { // a paste or drop in place of a range
            const std::string bytes = Bytes(source_.Next() % 12);
            log += "replace " + std::to_string(std::min(a, b)) + "-" +
                   std::to_string(std::max(a, b)) + " by \"" + bytes + "\"\n";
            document.Replace(std::min(a, b), std::max(a, b), bytes);
            model.Replace(std::min(a, b), std::max(a, b), bytes, false);
            break;
        }
        case 6:
            log += "select " + std::to_string(a) + "-" + std::to_string(b) + "\n";
            document.SetSelection(a, b);
            model.SetSelection(a, b);
            break;
        case 7:
            log += "undo\n";
            document.Undo();
            model.Undo();
            break;
        case 8:
            log += "redo\n";
            document.Redo();
            model.Redo();
            break;
        case 9:
            log += "move the selection to " + std::to_string(a) + "\n";
            document.MoveSelectionTo(a);
            model.MoveSelectionTo(a);
            break;
        case 10: { // the program appends, or writes what it appends in place
            const std::string bytes = PaneModel::Normal(Bytes(source_.Next() % 8));
            // Empty bytes draw no further choice and always take the plain append.
            const bool inPlace = !bytes.empty() && source_.Next() % 2 == 0;
            log += (inPlace ? "write in place \"" : "append \"") + bytes + "\"\n";
            if (inPlace)
                WriteInPlace(document, bytes);
            else
                document.Append(bytes);
            model.Append(bytes);
            break;
        }
        case 11: { // the program sets the text
            const std::string bytes = PaneModel::Normal(Bytes(source_.Next() % 40));
            log += "set \"" + bytes + "\"\n";
            PaneStore store;
            store.Append(bytes);
            document.SetText(std::move(store));
            model.SetText(bytes);
            break;
        }
        case 12: { // the room runs short, or is plenty again
            const unsigned choice = source_.Next() % 4;
            // Choice 0 leaves 0 to 3 bytes of room, so a text of 10 bytes gets a capacity of 10 to
            // 13. Choice 1 leaves 0 to 2 breaks, and the other two lift both limits.
            model.capacityBytes =
                choice == 0 ? size + source_.Next() % 4 : PaneCapacity::kMostBytes;
            model.capacityBreaks = choice == 1 ? PaneModel::Breaks(model.text) + source_.Next() % 3
                                               : PaneCapacity::kMostBytes;
            log += "room " + std::to_string(model.capacityBytes) + " bytes, " +
                   std::to_string(model.capacityBreaks) + " breaks\n";
            document.SetCapacity({model.capacityBytes, model.capacityBreaks});
            break;
        }
        case 13: // the caret moves by a key
            log += "a move key\n";
            MoveByKey(document, model);
            break;
        default: { // deleting as Delete and Backspace do
            const size_t caret = model.caret;
            // The range comes from the document for both sides, so this tests the deletion alone;
            // MoveByKey checks the offsets themselves. A selection is ignored here.
            const size_t from = what == 14 ? caret : document.PreviousOffset(caret);
            const size_t to = what == 14 ? document.NextOffset(caret) : caret;
            log += "delete " + std::to_string(from) + "-" + std::to_string(to) + "\n";
            document.Replace(from, to, {});
            model.Replace(from, to, {}, false);
            break;
        }
        }
        return true;
    }

    // Where the document and the model first differ, or nothing.
    static std::string Compare(const PaneDocument &document, const PaneModel &model) {
        // The text goes first, since the checks below index both sides by the model's size.
        if (document.Slice(0, document.Size()) != model.text)
            return "text \"" + document.Slice(0, document.Size()) + "\", model \"" + model.text +
                   "\"";
        if (document.Caret() != model.caret || document.Anchor() != model.anchor)
            return "selection " + std::to_string(document.Anchor()) + "-" +
                   std::to_string(document.Caret()) + ", model " + std::to_string(model.anchor) +
                   "-" + std::to_string(model.caret);
        if (document.CanUndo() != model.CanUndo() || document.CanRedo() != model.CanRedo())
            return "history";
        const std::vector<size_t> starts = model.LineStarts();
        if (document.LineCount() != starts.size())
            return "line count";
        for (size_t line = 0; line < starts.size(); ++line) {
            const size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : model.text.size();
            if (document.LineStart(line) != starts[line] || document.LineEnd(line) != end)
                return "line " + std::to_string(line);
        }
        for (size_t offset = 0, line = 0; offset <= model.text.size(); ++offset) {
            while (line + 1 < starts.size() && starts[line + 1] <= offset)
                ++line;
            if (document.LineOf(offset) != line)
                return "line of " + std::to_string(offset);
            if (offset < model.text.size() && document.At(offset) != model.text[offset])
                return "byte at " + std::to_string(offset);
            // A break is two bytes but one character, so each earlier line takes one off: in
            // "a\r\nb" the "b" at offset 3 is character 2. The LF at offset 2 gives 2 as well, so
            // the way back is checked only for offsets that Snap leaves alone.
            const size_t character = offset - line;
            if (document.CharacterAt(offset) != character ||
                (model.Snap(offset) == offset && document.OffsetOfCharacter(character) != offset))
                return "character at " + std::to_string(offset);
        }
        if (document.LongestLine() != model.LongestLine())
            return "longest line " + std::to_string(document.LongestLine()) + ", model " +
                   std::to_string(model.LongestLine());
        // The history may hold the larger of the capacity and 64 MiB, plus the size of the text.
        if (document.KeptForHistory() >
            std::max<size_t>(model.capacityBytes, 64 << 20) + model.text.size())
            return "the history keeps too much";
        return {};
    }

  private:
    // Gives 0 to size + 1, so that one offset beyond the end comes up too and the clamping is
    // tested.
    size_t Offset(size_t size) { return source_.Next() % (size + 2); }

    // The program's append written straight into the document's store, as
    // the list pane takes the conversion's lines.
    static void WriteInPlace(PaneDocument &document, const std::string &crlf) {
        const size_t breaks = static_cast<size_t>(std::count(crlf.begin(), crlf.end(), '\n'));
        // Room is reserved first, then the bytes are copied to the pointer WriteAppend gives, and
        // TakeWritten comes last; all use the same size and break count.
        document.ReserveAppend(crlf.size(), breaks);
        std::memcpy(document.WriteAppend(crlf.size(), breaks), crlf.data(), crlf.size());
        document.TakeWritten();
    }

    // Bytes as the user gives them: letters, Polish ones too, blanks, tabs,
    // CRs, LFs and now and then a NUL.
    std::string Bytes(size_t count) {
        // LF stands here twice, so breaks come up more often, and a CR followed by an LF can form
        // a pair by chance.
        static constexpr char kAlphabet[] = {'a', 'b', ' ', '\t',   '\r', '\n', '\xB9', '_',
                                             '1', '.', 'Z', '\xA3', '\0', 'x',  'y',    '\n'};
        std::string bytes;
        for (size_t i = 0; i < count; ++i)
            bytes += kAlphabet[source_.Next() % sizeof kAlphabet];
        return bytes;
    }

    // The moves whose rules the document holds, checked against plain
    // loops over the model's string.
    void MoveByKey(PaneDocument &document, PaneModel &model) {
        const size_t caret = model.caret;
        const std::string &text = model.text;
        const auto word = [&text](size_t at) {
            if (at >= text.size())
                return false;
            // isalnum is undefined for negative values, which a plain char above 0x7F may have.
            // The two letters beyond ASCII are named because the C locale does not count them.
            const auto byte = static_cast<unsigned char>(text[at]);
            return std::isalnum(byte) || byte == '_' || byte == 0xB9 || byte == 0xA3;
        };
        const size_t lineStart = model.LineStarts()[model.LineOf(caret)];
        const size_t lineEnd = model.LineEnd(model.LineOf(caret));
        size_t to = caret;
        switch (source_.Next() % 4) {
        case 0:
            // A CR opens a two-byte break, which the caret crosses in one move; at the end of the
            // text it stays.
            to = caret >= text.size() ? caret : text[caret] == '\r' ? caret + 2 : caret + 1;
            document.SetSelection(document.NextOffset(caret), document.NextOffset(caret));
            break;
        case 1:
            to = caret == 0 ? 0 : text[caret - 1] == '\n' ? caret - 2 : caret - 1;
            document.SetSelection(document.PreviousOffset(caret), document.PreviousOffset(caret));
            break;
        case 2:
            // From the end of a line the move only crosses the break and stops at the start of the
            // next line.
            if (caret == lineEnd) {
                to = caret >= text.size() ? caret : caret + 2;
            } else {
                // The rest of the word is passed first, then the gap after it, but never the
                // line's end: in "ab  cd" the caret goes from 0 to 4.
                while (to < lineEnd && word(to))
                    ++to;
                while (to < lineEnd && !word(to))
                    ++to;
            }
            document.SetSelection(document.NextWord(caret), document.NextWord(caret));
            break;
        default:
            if (caret == lineStart) {
                to = caret == 0 ? 0 : caret - 2;
            } else {
                // The mirror of the forward move, with the gap passed first: in "ab  cd" the caret
                // goes from 4 over the blanks to 2, then to 0.
                while (to > lineStart && !word(to - 1))
                    --to;
                while (to > lineStart && word(to - 1))
                    --to;
            }
            document.SetSelection(document.PreviousWord(caret), document.PreviousWord(caret));
            break;
        }
        model.SetSelection(to, to);
    }

    Source &source_;
};

// A script's choices from a seeded generator, so many steps long.
struct RandomChoices {
    uint32_t state;
    size_t steps;
    // Tests before it counts down, so 2 steps answer true twice and then false.
    bool More() { return steps-- > 0; }
    unsigned Next() {
        // Wraps modulo 2^32, so the same starting state always gives the same script. The low 8
        // bits are dropped because they repeat after few steps in such a generator, and the
        // choices are taken by remainder.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};
