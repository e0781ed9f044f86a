// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/pane/PaneSnapshot.h"
#include "platform/pane/PaneStore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How much a pane holds. The one rule for every way text gets in:
// - the program's text (set, loaded, appended) goes in whole or not at
//   all, and the control raises "Text exceeds memo capacity";
// - the user's own (typed, pasted, dropped, from an input method or a
//   screen reader) goes in as far as it fits, cut before the first byte or
//   line break that would not, as a classic edit control cuts an insertion
//   at its limit; a key that would pass the limit changes nothing.
struct PaneCapacity {
    // No pane holds more: offsets in the store then fit 32 bits (see
    // PaneDocument's history).
    static constexpr size_t kMostBytes = 0x7FFFFFFF;
    size_t bytes = kMostBytes;
    size_t lineBreaks = kMostBytes;
};

// A run of the store's bytes that is part of the text, with what it holds
// of line feeds and the longest run between two of its own line feeds.
struct PanePiece {
    uint32_t start;
    uint32_t length;
    uint32_t firstFeed;    // the store's first line feed at or after start
    uint32_t feeds;        // how many it holds
    uint32_t innerLength;  // the longest run between two of them, its CR included
    uint32_t innerSegment; // which: counted from its first line feed; UINT32_MAX for none
};

// Bytes that were part of the text, as a change tells them: readable
// while the view is being told of the change.
class PaneSpans {
  public:
    PaneSpans() = default;
    PaneSpans(const PaneStore *store, const std::vector<PanePiece> *pieces)
        : store_(store), pieces_(pieces) {}
    template <typename Read> void Visit(Read &&read) const {
        if (pieces_)
            for (const PanePiece &piece : *pieces_)
                read(store_->View(piece.start, piece.length));
    }

  private:
    const PaneStore *store_ = nullptr;
    const std::vector<PanePiece> *pieces_ = nullptr;
};

enum class PaneChangeKind { Edited, Appended, Replaced };

// What changed: at `at`, `removed` bytes gave way to `inserted` bytes.
struct PaneChange {
    PaneChangeKind kind;
    size_t at;
    size_t removed;
    size_t inserted;
    PaneSpans removedText;
};

// What a document tells whoever shows it. Offsets are byte offsets.
class PaneView {
  public:
    // After the text changed: an edit of the user's, an append of the
    // program's, or the whole text replaced by the program.
    virtual void TextChanged(const PaneChange &change) = 0;
    // After the caret or the anchor moved, an edit's included; not after
    // the program's own changes.
    virtual void SelectionChanged() = 0;

  protected:
    ~PaneView() = default;
};

// A multi-line text pane's text and everything done to it, with no screen:
// the bytes and their lines, the caret and the selection, the user's edits
// with their undo and redo, the caret's moves, and what screen readers
// count as characters. Whoever shows it is told of every change
// (PaneView); the control sets and appends the program's text.
//
// The text is Windows-1250 bytes, one a character, with CR LF line breaks,
// never a lone CR or LF and never a NUL. Offsets are byte offsets into it,
// and the caret, the anchor and every edit's ends never stand between a CR
// and its LF.
//
// The text is a table of pieces of one store (PaneStore): the text as last
// set, and after it every byte appended or inserted since. An edit
// anywhere writes only its new bytes at the store's end and changes the
// table, so it costs what its own bytes cost, a few binary searches, a walk
// over the blocks of a piece it cuts in two and a step for each piece,
// however long the text; deleting all of it, or undoing that, moves the
// table aside or back. Where a line starts, which line an offset is on and
// the longest line are found from the store's line index through the
// pieces. The program's appends lengthen the last piece.
//
// The history holds pieces, never text: an edit's step holds the pieces it
// removed and those it inserted, 24 bytes each, and their bytes stay in
// the store. So the history itself takes at most 24 bytes a piece plus
// about 100 a step, and the bytes it keeps alive, those in the store that
// the text no longer uses, are at most the capacity or 64 MiB, whichever
// is more: an edit that would keep more first forgets the history and
// copies the text into a new store. The program's changes forget it too.
class PaneDocument {
  public:
    PaneDocument();
    ~PaneDocument();
    PaneDocument(const PaneDocument &) = delete;
    PaneDocument &operator=(const PaneDocument &) = delete;

    void SetView(PaneView *view) { view_ = view; }

    PaneCapacity Capacity() const { return capacity_; }
    void SetCapacity(PaneCapacity capacity);
    // Whether a text of this many bytes and line breaks fits.
    bool Fits(size_t bytes, size_t lineBreaks) const {
        return bytes <= capacity_.bytes && lineBreaks <= capacity_.lineBreaks;
    }

    // Reading
    size_t Size() const { return positions_.back().bytes; }
    bool Empty() const { return Size() == 0; }
    char At(size_t offset) const;
    // The bytes from `from`, `length` of them, in the runs they are stored in.
    template <typename Read> void Visit(size_t from, size_t length, Read &&read) const;
    // The same, each run with where it starts in the store. A store's bytes
    // never change, so what is worked out from them can be kept by that
    // place for as long as the store is the same (StoreGeneration).
    template <typename Read> void VisitStored(size_t from, size_t length, Read &&read) const;
    // Changes whenever the text moves to another store.
    uint64_t StoreGeneration() const { return storeGeneration_; }
    std::string Slice(size_t from, size_t length) const;
    bool Equals(std::string_view text) const;
    // The whole text in one run: without a copy when it is stored so,
    // else in `copy`.
    std::string_view Whole(std::string &copy) const;
    // The bytes from `from`, `length` of them, as they are now, for
    // whatever reads them later (PaneSnapshot).
    PaneSnapshot Snapshot(size_t from, size_t length) const;

    // Lines
    size_t LineCount() const { return LineBreaks() + 1; }
    size_t LineBreaks() const { return positions_.back().feeds; }
    size_t LineStart(size_t line) const;
    // Where the line's text ends, before its line break.
    size_t LineEnd(size_t line) const {
        return line + 1 < LineCount() ? LineStart(line + 1) - 2 : Size();
    }
    // After its line break.
    size_t LineEndWithBreak(size_t line) const {
        return line + 1 < LineCount() ? LineStart(line + 1) : Size();
    }
    size_t LineLength(size_t line) const { return LineEnd(line) - LineStart(line); }
    size_t LineOf(size_t offset) const;
    // The first of the lines with the most bytes.
    size_t LongestLine() const;

    // Characters as screen readers count them: a line break is one.
    size_t CharacterCount() const { return Size() - LineBreaks(); }
    size_t CharacterAt(size_t offset) const { return offset - LineOf(offset); }
    size_t OffsetOfCharacter(size_t character) const;

    // The program's text. Each forgets the history; the control has
    // checked that the text fits.
    // The whole text, with the caret at its start.
    void SetText(PaneStore text);
    // At the end, CR LF breaks only; the caret stays where it was.
    void Append(std::string_view crlfText);
    // Readies the next Append, of at most `bytes` with at most
    // `lineBreaks`, so that it allocates nothing and cannot fail when
    // nothing else changes the text before it; it forgets the history, as
    // that Append would. Gives back how many line breaks it may hold so, at
    // least `lineBreaks`. It readies as much for appends written in place.
    size_t ReserveAppend(size_t bytes, size_t lineBreaks);
    // The program's appends written in place, for one that appends many
    // small pieces, as the conversion does its lines: where the next
    // `bytes`, holding `lineBreaks`, go, to be written there at once with CR
    // LF breaks only; null where ReserveAppend has not readied room for
    // them since the text last changed. They are part of the text once
    // TakeWritten takes them in, which allocates nothing, and which every
    // other change of the text does first; until then the document reads
    // as it was.
    char *WriteAppend(size_t bytes, size_t lineBreaks) {
        if (written_.bytes + bytes > ready_.bytes ||
            written_.lineBreaks + lineBreaks > ready_.lineBreaks)
            return nullptr;
        if (written_.bytes + bytes > readiedInPlace_)
            ReadyInPlace(written_.bytes + bytes);
        char *room = store_.SpareRoom() + written_.bytes;
        written_.bytes += bytes;
        written_.lineBreaks += lineBreaks;
        return room;
    }
    void TakeWritten();
    size_t WrittenBytes() const { return written_.bytes; }
    size_t WrittenLineBreaks() const { return written_.lineBreaks; }

    // Caret and selection
    size_t Caret() const { return caret_; }
    size_t Anchor() const { return anchor_; }
    bool HasSelection() const { return caret_ != anchor_; }
    size_t SelectionStart() const { return std::min(caret_, anchor_); }
    size_t SelectionEnd() const { return std::max(caret_, anchor_); }
    void SetSelection(size_t anchor, size_t caret);
    void SelectAll() { SetSelection(0, Size()); }

    // Moves, each from an offset to where the caret goes
    size_t NextOffset(size_t offset) const;
    size_t PreviousOffset(size_t offset) const;
    // To the next word's start; a line's end and start are stops of their own.
    size_t NextWord(size_t offset) const;
    size_t PreviousWord(size_t offset) const;
    // Letters, digits and the underscore make words.
    bool IsWordByte(size_t offset) const;
    // The ends of the word an offset is in, or of the character there.
    std::pair<size_t, size_t> WordAround(size_t offset) const;
    // Out to the word's end, going forwards, or its start, going backwards.
    size_t WordEnd(size_t offset) const;
    size_t WordStart(size_t offset) const;
    // `lines` lines away, where `inLine` finds the place in the target
    // line; past the first or last line, that line's start or end.
    size_t MoveByLines(size_t offset, long lines,
                       const std::function<size_t(size_t line)> &inLine) const;

    // The user's edits
    enum class Fit { Whole, Cut, Refused };
    // Puts the bytes in place of [from, to), its line breaks made CR LF and
    // cut at a NUL, as far as the capacity allows; the caret goes after
    // them. Typed runs are undone as one: a typed edit that removes nothing
    // and goes on where the last typed one ended joins it, until the caret
    // moves otherwise.
    Fit Replace(size_t from, size_t to, std::string_view bytes, bool typed = false);
    Fit ReplaceSelection(std::string_view bytes, bool typed = false) {
        return Replace(SelectionStart(), SelectionEnd(), bytes, typed);
    }
    // The same with a snapshot's bytes, a pane's text already: as they are.
    Fit ReplaceWithSnapshot(size_t from, size_t to, const PaneSnapshot &text);
    // The same with bytes that `write` writes straight into the store, in
    // room for at most `bytes` of them and `lineBreaks` line breaks, which
    // it leaves no more than as the input rule takes them
    // (PaneInputWriter); it gives back how many it wrote and whether that
    // was all of its text. At most `most` bytes are asked for. The pages
    // for as many as it is `expected` to write are had at once, and those
    // it did not write given back.
    struct Written {
        size_t bytes;
        bool whole;
    };
    using Writer = std::function<Written(char *room, size_t bytes, size_t lineBreaks)>;
    Fit ReplaceWritten(size_t from, size_t to, size_t most, const Writer &write,
                       size_t expected = 0);
    // Moves the selected text to the offset, as one step to undo; the moved
    // text stays selected. A place inside the selection changes nothing.
    void MoveSelectionTo(size_t offset);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    void Undo();
    void Redo();
    // Bytes in the store that the text does not use, kept for the history.
    size_t KeptForHistory() const { return store_.Size() - Size(); }

  private:
    struct Step {
        size_t at;
        std::vector<PanePiece> removed;
        size_t removedLength;
        std::vector<PanePiece> inserted;
        size_t insertedLength;
        size_t caretBefore;
        size_t anchorBefore;
        bool typed;
    };
    // Where each piece starts in the text, and the line feeds before it;
    // one more for the text's end.
    struct Position {
        size_t bytes;
        size_t feeds;
    };

    size_t PieceAt(size_t offset) const;
    PanePiece MakePiece(size_t start, size_t length) const;
    static bool Joinable(const PanePiece &left, const PanePiece &right);
    PanePiece Join(const PanePiece &left, const PanePiece &right) const;
    // Adds a piece at the end of a list, joined to the last where they meet.
    void PushJoined(std::vector<PanePiece> &pieces, const PanePiece &piece) const;
    void ReserveTable(size_t more);
    size_t RemovedRoom(size_t at, size_t length, size_t inserting) const;
    size_t SplitAt(size_t offset);
    std::vector<PanePiece> PiecesOf(size_t from, size_t length) const;
    void Splice(size_t at, size_t length, const std::vector<PanePiece> &insert,
                std::vector<PanePiece> *removed);
    void Reposition(size_t from);
    size_t Snap(size_t offset) const;
    // From `from` towards `bound`, past the bytes that are word bytes, or
    // that are not, as `word` says: the first offset where that ends.
    size_t SkipForward(size_t from, size_t bound, bool word) const;
    size_t SkipBackward(size_t from, size_t bound, bool word) const;
    // The room for what goes in place of [from, to).
    PaneCapacity RoomIn(size_t from, size_t to) const;
    std::string_view Fitting(std::string_view bytes, size_t from, size_t to) const;
    bool KeepsTooMuch(size_t adding, size_t sizeAfter) const;
    // Puts what `write` appends to a store, at most `more` bytes, in place
    // of [from, to), as one step of the history.
    void Put(size_t from, size_t to, size_t more, bool typed,
             const std::function<size_t(PaneStore &into)> &write);
    // Before the store goes: snapshots that still read it are given it.
    // Gives back their keeper, or nothing where none reads it.
    std::shared_ptr<const PaneStoreKeeper> HandOverStore() noexcept;
    // The text alone in a new store, with room for `more` bytes after it.
    PaneStore TextStore(size_t more) const;
    // The store's first `length` bytes as the text, in one piece.
    void UseStoreAsText(size_t length);
    void ForgetHistory();
    // Has the pages of the room written in place at once, a stretch ahead
    // of what is written, up to `bytes` at least.
    void ReadyInPlace(size_t bytes);
    // The program's append of the store's bytes from `start` on, at the
    // text's end, `at`, with the line feeds from `feedsBefore` on.
    void AddAppended(size_t at, size_t start, size_t feedsBefore);
    // Tells the view of an undone, redone or moved edit and where the
    // selection then is.
    void TellEdited(size_t at, size_t removed, size_t inserted,
                    const std::vector<PanePiece> *removedPieces);
    void Tell(PaneChangeKind kind, size_t at, size_t removed, size_t inserted,
              const std::vector<PanePiece> *removedPieces, const PaneStore *removedStore);

    PaneStore store_;
    // Shared with the snapshots that read the store, once one is taken:
    // whatever puts another store in its place hands it over first.
    mutable std::shared_ptr<PaneStoreKeeper> keeper_;
    uint64_t storeGeneration_ = 0;
    std::vector<PanePiece> pieces_;
    std::vector<Position> positions_;
    mutable size_t longest_ = 0;
    mutable bool longestKnown_ = true;
    PaneCapacity capacity_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    bool mayJoinTyping_ = false;
    PaneView *view_ = nullptr;
    // Room readied for appends written in place, and what was written there.
    struct InPlace {
        size_t bytes = 0;
        size_t lineBreaks = 0;
    };
    InPlace ready_;
    InPlace written_;
    // How far past the store's end the pages for what is written in place
    // are had; those not written go back when it is taken in.
    size_t readiedInPlace_ = 0;
};

template <typename Read> void PaneDocument::Visit(size_t from, size_t length, Read &&read) const {
    VisitStored(from, length, [&read](size_t, std::string_view run) { read(run); });
}

template <typename Read>
void PaneDocument::VisitStored(size_t from, size_t length, Read &&read) const {
    if (length == 0)
        return;
    for (size_t index = PieceAt(from); length > 0; ++index) {
        const PanePiece &piece = pieces_[index];
        const size_t within = from - positions_[index].bytes;
        const size_t taken = std::min<size_t>(length, piece.length - within);
        read(piece.start + within, store_.View(piece.start + within, taken));
        from += taken;
        length -= taken;
    }
}
