// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pane/PaneDocument.h"

#include "platform/pane/PaneInput.h"
#include "platform/pane/PaneWords.h"

#include <array>
#include <cstring>

namespace {

// The room written in place has its pages this much at a time.
constexpr size_t kReadiedInPlace = 64 << 10;

// The history may always keep this much, however small the capacity.
constexpr size_t kAlwaysKept = 64 << 20;

// PanePiece::innerSegment holds this when a piece has fewer than two line feeds. Lines::innerFeed
// marks the same case with SIZE_MAX, so LinesOf and Join translate between the two marks.
constexpr uint32_t kNone = UINT32_MAX;

// A snapshot this short is copied: it then keeps no store alive.
constexpr size_t kCopiedSnapshot = 64 << 10;

// How much of a text with CR LF breaks fits in room for `bytes` bytes and
// `lineBreaks` line breaks: all of it, or up to the first byte or line
// break that does not fit, never half a break. `visit` hands over its
// first bytes a run at a time; where the text is known to hold no more
// than `mostBreaks`, and fits by its size, it is not looked at.
template <class Visit>
size_t FittingLength(Visit &&visit, size_t size, size_t mostBreaks, size_t bytes,
                     size_t lineBreaks) {
    if (size <= bytes && mostBreaks <= lineBreaks)
        return size;
    const size_t kept = std::min(size, bytes);
    size_t feeds = 0;
    size_t at = 0;
    size_t cut = SIZE_MAX; // before the first line break with no room
    char last = '\0';
    visit(kept, [&](std::string_view run) {
        for (size_t i = run.find('\n'); cut == SIZE_MAX && i != std::string_view::npos;
             i = run.find('\n', i + 1))
            if (++feeds > lineBreaks)
                cut = at + i - 1;
        at += run.size();
        if (!run.empty())
            last = run.back();
    });
    if (cut != SIZE_MAX)
        return cut;
    return kept < size && last == '\r' ? kept - 1 : kept;
}

// What a run of text holds of lines: its bytes and line feeds, the bytes
// before its first line feed and after its last, and the longest run
// between two of its line feeds with the line feed that starts it. Runs
// side by side make one, so the text's longest line comes from its pieces.
struct Lines {
    size_t bytes = 0;
    size_t feeds = 0;
    size_t head = 0;
    size_t tail = 0;
    size_t inner = 0;
    // SIZE_MAX means there is no inner run, which a length of 0 could not tell: two line feeds
    // side by side enclose a run of 0 bytes.
    size_t innerFeed = SIZE_MAX;

    void TakeInner(size_t length, size_t feed) {
        // Of equally long runs the first one offered stays. JoinLines offers them from left to
        // right, and so LongestLine can give the first of several equal lines.
        if (innerFeed == SIZE_MAX || length > inner) {
            inner = length;
            innerFeed = feed;
        }
    }
};

Lines JoinLines(const Lines &left, const Lines &right) {
    if (left.bytes == 0)
        return right;
    if (right.bytes == 0)
        return left;
    Lines both;
    both.bytes = left.bytes + right.bytes;
    both.feeds = left.feeds + right.feeds;
    // A side without line feeds has its whole length as both head and tail, so these sums also
    // hold when one or both sides have none.
    both.head = left.feeds > 0 ? left.head : left.bytes + right.head;
    both.tail = right.feeds > 0 ? right.tail : left.tail + right.bytes;
    if (left.innerFeed != SIZE_MAX)
        both.TakeInner(left.inner, left.innerFeed);
    // The left tail and the right head meet to form a run neither side knew of: "ab\ncd" and
    // "ef\ng" make "cdef", 2 + 2 = 4 bytes, started by the left side's last line feed, number 0.
    if (left.feeds > 0 && right.feeds > 0)
        both.TakeInner(left.tail + right.head, left.feeds - 1);
    // The right side numbers its line feeds from its own first, so the left side's count is added
    // to number them within the joined run.
    if (right.innerFeed != SIZE_MAX)
        both.TakeInner(right.inner, right.innerFeed + left.feeds);
    return both;
}

Lines LinesOf(const PaneStore &store, const PanePiece &piece) {
    Lines lines;
    lines.bytes = piece.length;
    lines.feeds = piece.feeds;
    if (piece.feeds == 0) {
        lines.head = lines.tail = piece.length;
        return lines;
    }
    lines.head = store.LineFeed(piece.firstFeed) - piece.start;
    // The tail starts one byte after the last line feed. For a piece at 10 with 8 bytes and its
    // last line feed at 14, that is 10 + 8 - 14 - 1 = 3 bytes.
    lines.tail = piece.start + piece.length - store.LineFeed(piece.firstFeed + piece.feeds - 1) - 1;
    if (piece.innerSegment != kNone)
        lines.TakeInner(piece.innerLength, piece.innerSegment);
    return lines;
}

} // namespace

// The table of positions has one entry more than the pieces, even for an empty text, because
// Size() and LineBreaks() read its last entry.
PaneDocument::PaneDocument() : positions_{{0, 0}} {}

PaneDocument::~PaneDocument() {
    HandOverStore();
}

// A lower capacity cuts nothing from the text already held; it limits what Fitting lets in
// afterwards and how much KeepStoreWithin lets the history keep.
void PaneDocument::SetCapacity(PaneCapacity capacity) {
    capacity.bytes = std::min(capacity.bytes, PaneCapacity::kMostBytes);
    capacity.lineBreaks = std::min(capacity.lineBreaks, PaneCapacity::kMostBytes);
    capacity_ = capacity;
}

// Reading

size_t PaneDocument::PieceAt(size_t offset) const {
    // Finds the last piece that starts at or before the offset. The end entry is left out of the
    // search, so Size() itself gives the last piece. An empty text has no piece to find, so
    // callers must rule it out first.
    const auto after = std::upper_bound(
        positions_.begin(), positions_.end() - 1, offset,
        [](size_t wanted, const Position &position) { return wanted < position.bytes; });
    return static_cast<size_t>(after - positions_.begin()) - 1;
}

char PaneDocument::At(size_t offset) const {
    const size_t index = PieceAt(offset);
    return store_.Data()[pieces_[index].start + offset - positions_[index].bytes];
}

std::string PaneDocument::Slice(size_t from, size_t length) const {
    std::string bytes;
    bytes.reserve(length);
    Visit(from, length, [&bytes](std::string_view run) { bytes += run; });
    return bytes;
}

bool PaneDocument::Equals(std::string_view text) const {
    if (text.size() != Size())
        return false;
    bool same = true;
    size_t at = 0;
    Visit(0, Size(), [&](std::string_view run) {
        // The equal sizes checked above keep this read inside `text`. After the first difference
        // the remaining runs are still visited but no longer compared.
        same = same && std::memcmp(run.data(), text.data() + at, run.size()) == 0;
        at += run.size();
    });
    return same;
}

// With several pieces the result points into `copy`, which the caller must keep unchanged while
// using it; with one piece it points into the store and `copy` is left alone.
std::string_view PaneDocument::Whole(std::string &copy) const {
    if (pieces_.empty())
        return {};
    if (pieces_.size() == 1)
        return store_.View(pieces_[0].start, pieces_[0].length);
    copy = Slice(0, Size());
    return copy;
}

PaneSnapshot PaneDocument::Snapshot(size_t from, size_t length) const {
    const size_t lineBreaks = LineOf(from + length) - LineOf(from);
    if (length == 0)
        return {};
    if (length <= kCopiedSnapshot) {
        auto copy = std::make_shared<PaneStoreKeeper>(nullptr);
        copy->kept.Reserve(length);
        Visit(from, length, [&copy](std::string_view run) { copy->kept.Append(run); });
        copy->store = &copy->kept;
        return {std::move(copy), {{0, static_cast<uint32_t>(length)}}, length, lineBreaks};
    }
    std::vector<PaneSnapshot::Run> runs;
    runs.reserve(PieceAt(from + length - 1) - PieceAt(from) + 1);
    if (!keeper_)
        keeper_ = std::make_shared<PaneStoreKeeper>(&store_);
    for (size_t index = PieceAt(from), left = length; left > 0; ++index) {
        const PanePiece &piece = pieces_[index];
        const size_t within = from - positions_[index].bytes;
        const size_t taken = std::min<size_t>(left, piece.length - within);
        runs.push_back({static_cast<uint32_t>(piece.start + within), static_cast<uint32_t>(taken)});
        from += taken;
        left -= taken;
    }
    return {keeper_, std::move(runs), length, lineBreaks};
}

std::shared_ptr<const PaneStoreKeeper> PaneDocument::HandOverStore() noexcept {
    std::shared_ptr<PaneStoreKeeper> keeper = std::move(keeper_);
    if (keeper.use_count() <= 1)
        return nullptr;
    keeper->kept = std::move(store_);
    keeper->store = &keeper->kept;
    return keeper;
}

// Lines

size_t PaneDocument::LineStart(size_t line) const {
    if (line == 0)
        return 0;
    const size_t feed = line - 1;
    // Pieces without a line feed share their count with the piece after them. Taking the last
    // entry not above `feed` passes over them to the piece that holds it: with counts 0, 0, 2,
    // feed 0 is in the second piece.
    const auto after = std::upper_bound(
        positions_.begin(), positions_.end() - 1, feed,
        [](size_t wanted, const Position &position) { return wanted < position.feeds; });
    const auto index = static_cast<size_t>(after - positions_.begin()) - 1;
    const PanePiece &piece = pieces_[index];
    // Turns the text's line feed number into the store's: the piece's first one, plus how many of
    // the piece's own come before the wanted one.
    const size_t inStore = store_.LineFeed(piece.firstFeed + feed - positions_[index].feeds);
    return positions_[index].bytes + (inStore - piece.start) + 1;
}

size_t PaneDocument::LineOf(size_t offset) const {
    if (offset >= Size())
        return LineBreaks();
    const size_t index = PieceAt(offset);
    const PanePiece &piece = pieces_[index];
    const size_t inStore = piece.start + offset - positions_[index].bytes;
    // The store counts line feeds from its own start, so those before the piece are taken off and
    // those of the text's earlier pieces added.
    return positions_[index].feeds + store_.LineFeedsBefore(inStore) - piece.firstFeed;
}

size_t PaneDocument::LongestLine() const {
    if (longestKnown_)
        return longest_;
    Lines text;
    for (const PanePiece &piece : pieces_)
        text = JoinLines(text, LinesOf(store_, piece));
    longest_ = 0;
    if (text.feeds > 0) {
        // A run before a line feed ends in the line break's CR.
        size_t length = text.head - 1;
        if (text.innerFeed != SIZE_MAX && text.inner - 1 > length) {
            longest_ = text.innerFeed + 1;
            length = text.inner - 1;
        }
        if (text.tail > length)
            longest_ = text.feeds;
    }
    longestKnown_ = true;
    return longest_;
}

// The last line whose first character is at or before the one wanted.
size_t PaneDocument::OffsetOfCharacter(size_t character) const {
    character = std::min(character, CharacterCount());
    size_t low = 0;
    size_t high = LineCount();
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (LineStart(middle) - middle <= character)
            low = middle;
        else
            high = middle;
    }
    return character + low;
}

// Pieces

PanePiece PaneDocument::MakePiece(size_t start, size_t length) const {
    // The counts of line feeds before the piece's two ends give both its first line feed's number
    // and, as their difference, how many it holds.
    const size_t first = store_.LineFeedsBefore(start);
    const size_t end = store_.LineFeedsBefore(start + length);
    PanePiece piece{static_cast<uint32_t>(start),
                    static_cast<uint32_t>(length),
                    static_cast<uint32_t>(first),
                    static_cast<uint32_t>(end - first),
                    0,
                    kNone};
    if (end - first >= 2) {
        const PaneStore::Longest longest = store_.LongestSegment(first, end - 1);
        piece.innerLength = static_cast<uint32_t>(longest.length);
        // Kept relative to the piece's first line feed, as LinesOf hands it to JoinLines, which
        // numbers feeds within a run.
        piece.innerSegment = static_cast<uint32_t>(longest.segment - first);
    }
    return piece;
}

// The order matters: the right piece must start in the store exactly where the left one ends, as
// 10 with 5 bytes does before 15. Join relies on this, since its result is a single stretch of the
// store.
bool PaneDocument::Joinable(const PanePiece &left, const PanePiece &right) {
    return left.start + left.length == right.start;
}

PanePiece PaneDocument::Join(const PanePiece &left, const PanePiece &right) const {
    // Bytes without a line feed only lengthen the left piece's last line,
    // as most of a list's appended pieces and most typing do.
    if (right.feeds == 0) {
        PanePiece longer = left;
        longer.length += right.length;
        return longer;
    }
    const Lines both = JoinLines(LinesOf(store_, left), LinesOf(store_, right));
    // The left piece's firstFeed stays right even when it holds no line feed: it is then the first
    // one after its start, which is the right piece's first.
    PanePiece joined = left;
    joined.length += right.length;
    joined.feeds += right.feeds;
    joined.innerLength = both.innerFeed == SIZE_MAX ? 0 : static_cast<uint32_t>(both.inner);
    joined.innerSegment =
        both.innerFeed == SIZE_MAX ? kNone : static_cast<uint32_t>(both.innerFeed);
    return joined;
}

void PaneDocument::PushJoined(std::vector<PanePiece> &pieces, const PanePiece &piece) const {
    if (!pieces.empty() && Joinable(pieces.back(), piece))
        pieces.back() = Join(pieces.back(), piece);
    else
        pieces.push_back(piece);
}

// Entry `from` must already be right, for the later ones are summed up from it. The cached longest
// line is dropped here, so every change to the text has to come through this method.
void PaneDocument::Reposition(size_t from) {
    positions_.resize(pieces_.size() + 1);
    for (size_t index = from; index < pieces_.size(); ++index)
        positions_[index + 1] = {positions_[index].bytes + pieces_[index].length,
                                 positions_[index].feeds + pieces_[index].feeds};
    longestKnown_ = false;
}

// Room in the table for `more` pieces than it has, so that an edit's
// splits, insertions and joins allocate nothing once the text changes.
void PaneDocument::ReserveTable(size_t more) {
    ReserveGrowing(pieces_, pieces_.size() + more);
    ReserveGrowing(positions_, positions_.size() + more);
}

// The room Splice needs in `removed`: the pieces [at, at + length)
// touches, or where that is the whole text, whose table is moved there as
// it is, the `inserting` pieces that take the room's place in the table.
size_t PaneDocument::RemovedRoom(size_t at, size_t length, size_t inserting) const {
    if (at == 0 && length == Size())
        return inserting;
    return length == 0 ? 0 : PieceAt(at + length - 1) - PieceAt(at) + 1;
}

// The index of the piece that starts at the offset, splitting the one it
// falls in.
size_t PaneDocument::SplitAt(size_t offset) {
    if (offset >= Size())
        return pieces_.size();
    const size_t index = PieceAt(offset);
    const size_t within = offset - positions_[index].bytes;
    if (within == 0)
        return index;
    // A copy, because the entry is overwritten with the left half before the right half is worked
    // out from it.
    const PanePiece whole = pieces_[index];
    pieces_[index] = MakePiece(whole.start, within);
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(index + 1),
                   MakePiece(whole.start + within, whole.length - within));
    // A split moves no text, so one new entry is enough and the later ones stay true. Splice needs
    // this, as its second split searches the table right after the first.
    positions_.insert(positions_.begin() + static_cast<std::ptrdiff_t>(index + 1),
                      Position{offset, positions_[index].feeds + pieces_[index].feeds});
    return index + 1;
}

std::vector<PanePiece> PaneDocument::PiecesOf(size_t from, size_t length) const {
    std::vector<PanePiece> pieces;
    if (length == 0)
        return pieces;
    for (size_t index = PieceAt(from); length > 0; ++index) {
        const PanePiece &piece = pieces_[index];
        const size_t within = from - positions_[index].bytes;
        const size_t taken = std::min<size_t>(length, piece.length - within);
        // A piece taken whole is copied as it is; one taken in part is measured anew, since its
        // line feeds and longest inner run may differ. The text's own table is not split.
        pieces.push_back(
            within == 0 && taken == piece.length ? piece : MakePiece(piece.start + within, taken));
        from += taken;
        length -= taken;
    }
    return pieces;
}

// Puts `insert` in place of [at, at + length), and what was there into
// `removed` when it is asked for. It allocates nothing: the table has room
// for the insertion and two splits (ReserveTable), and `removed` for what
// it gets, and in a whole text's place for `insert` too, since deleting
// the whole text moves its table aside at once.
void PaneDocument::Splice(size_t at, size_t length, const std::vector<PanePiece> &insert,
                          std::vector<PanePiece> *removed) {
    if (at == 0 && length == Size()) {
        if (removed)
            removed->swap(pieces_);
        pieces_.assign(insert.begin(), insert.end());
        Reposition(0);
        return;
    }
    const size_t first = SplitAt(at);
    const size_t last = SplitAt(at + length);
    const auto begin = pieces_.begin() + static_cast<std::ptrdiff_t>(first);
    if (removed)
        removed->assign(begin, pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    pieces_.erase(begin, pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(first), insert.begin(),
                   insert.end());
    // Pieces that meet in the store become one again, as when an insertion
    // is undone.
    const size_t end = first + insert.size();
    if (end > 0 && end < pieces_.size() && Joinable(pieces_[end - 1], pieces_[end])) {
        pieces_[end - 1] = Join(pieces_[end - 1], pieces_[end]);
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(end));
    }
    if (first > 0 && first < pieces_.size() && Joinable(pieces_[first - 1], pieces_[first])) {
        pieces_[first - 1] = Join(pieces_[first - 1], pieces_[first]);
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first));
    }
    Reposition(first > 0 ? first - 1 : 0);
}

// The program's text
//
// Each of these, and each of the user's edits below, has everything it
// allocates before the text changes: one that runs out of memory leaves
// the text, the caret and the history as they were.

// What was written in place goes with the old text.
void PaneDocument::SetText(PaneStore text) {
    const size_t before = Size();
    std::vector<PanePiece> oldPieces;
    oldPieces.reserve(1); // the new table, once the old one is moved here
    ReserveGrowing(positions_, 2);
    const std::shared_ptr<const PaneStoreKeeper> handedOver = HandOverStore();
    PaneStore oldStore = std::exchange(store_, std::move(text));
    ++storeGeneration_;
    ready_ = written_ = {};
    readiedInPlace_ = 0;
    pieces_.swap(oldPieces);
    UseStoreAsText(store_.Size());
    ForgetHistory();
    caret_ = anchor_ = 0;
    Tell(PaneChangeKind::Replaced, 0, before, Size(), &oldPieces,
         handedOver ? handedOver->store : &oldStore);
}

void PaneDocument::Append(std::string_view crlfText) {
    if (crlfText.empty())
        return;
    TakeWritten();
    ReserveTable(1);
    const size_t at = Size();
    // What only the history kept goes, once it is worth a copy of the text.
    const bool compact =
        (CanUndo() || CanRedo()) && KeptForHistory() > std::max(Size(), kAlwaysKept);
    PaneStore compacted;
    if (compact)
        compacted = TextStore(crlfText.size());
    PaneStore &into = compact ? compacted : store_;
    const size_t start = into.Size();
    const size_t feedsBefore = into.LineFeeds();
    into.Append(crlfText);
    ForgetHistory();
    if (compact) {
        HandOverStore();
        store_ = std::move(compacted);
        ++storeGeneration_;
        UseStoreAsText(at);
    }
    AddAppended(at, start, feedsBefore);
}

// The table has room for the piece, or it joins the last.
void PaneDocument::AddAppended(size_t at, size_t start, size_t feedsBefore) {
    PanePiece added{static_cast<uint32_t>(start),
                    static_cast<uint32_t>(store_.Size() - start),
                    static_cast<uint32_t>(feedsBefore),
                    static_cast<uint32_t>(store_.LineFeeds() - feedsBefore),
                    0,
                    kNone};
    if (added.feeds >= 2) {
        const PaneStore::Longest longest =
            store_.LongestSegment(feedsBefore, store_.LineFeeds() - 1);
        added.innerLength = static_cast<uint32_t>(longest.length);
        added.innerSegment = static_cast<uint32_t>(longest.segment - feedsBefore);
    }
    PushJoined(pieces_, added);
    Reposition(pieces_.size() - 1);
    Tell(PaneChangeKind::Appended, at, 0, added.length, nullptr, nullptr);
}

// Append forgets the history first, and copies the text when the history
// kept much; both are done here, once the room is had, so that what is
// left for Append is to take in the bytes where they have room.
size_t PaneDocument::ReserveAppend(size_t bytes, size_t lineBreaks) {
    TakeWritten();
    ReserveTable(1);
    size_t ready = 0;
    if ((CanUndo() || CanRedo()) && KeptForHistory() > std::max(Size(), kAlwaysKept)) {
        PaneStore compacted = TextStore(bytes);
        ready = compacted.ReserveAppend(bytes, lineBreaks);
        HandOverStore();
        store_ = std::move(compacted);
        ++storeGeneration_;
        UseStoreAsText(store_.Size());
    } else {
        ready = store_.ReserveAppend(bytes, lineBreaks);
    }
    ForgetHistory();
    ready_ = {store_.Spare(), ready};
    return ready;
}

// The store had room for the bytes and their line feeds, and the table for
// their piece, since they were readied for and nothing changed the text
// in between: no change takes them in without first taking these in.
void PaneDocument::TakeWritten() {
    ready_ = {};
    if (written_.bytes == 0)
        return;
    const size_t at = Size();
    const size_t start = store_.Size();
    const size_t feedsBefore = store_.LineFeeds();
    store_.Added(written_.bytes);
    written_ = {};
    store_.GiveBackUnwritten(start + std::exchange(readiedInPlace_, 0));
    AddAppended(at, start, feedsBefore);
}

void PaneDocument::ReadyInPlace(size_t bytes) {
    const size_t upTo = std::min(ready_.bytes, std::max(bytes, readiedInPlace_ + kReadiedInPlace));
    store_.Ready(upTo - readiedInPlace_, readiedInPlace_);
    readiedInPlace_ = upTo;
}

// Caret and moves

size_t PaneDocument::Snap(size_t offset) const {
    offset = std::min(offset, Size());
    // An offset on an LF is between it and its CR, so it steps back before the CR. Offsets past
    // the end become the end.
    return offset > 0 && offset < Size() && At(offset) == '\n' ? offset - 1 : offset;
}

void PaneDocument::SetSelection(size_t anchor, size_t caret) {
    anchor_ = Snap(anchor);
    caret_ = Snap(caret);
    mayJoinTyping_ = false;
    if (view_)
        view_->SelectionChanged();
}

size_t PaneDocument::NextOffset(size_t offset) const {
    if (offset >= Size())
        return offset;
    return At(offset) == '\r' ? offset + 2 : offset + 1;
}

size_t PaneDocument::PreviousOffset(size_t offset) const {
    if (offset == 0)
        return 0;
    return At(offset - 1) == '\n' ? offset - 2 : offset - 1;
}

bool PaneDocument::IsWordByte(size_t offset) const {
    return offset < Size() && ::IsWordByte(static_cast<unsigned char>(At(offset)));
}

// A piece at a time, its bytes scanned where they are stored, so that a
// word of any length costs one pass over its bytes.
size_t PaneDocument::SkipForward(size_t from, size_t bound, bool word) const {
    for (size_t index = from < bound ? PieceAt(from) : 0; from < bound; ++index) {
        const PanePiece &piece = pieces_[index];
        const size_t within = from - positions_[index].bytes;
        const size_t length = std::min(bound - from, piece.length - within);
        const size_t same = store_.SameKindAfter(piece.start + within, length, word);
        from += same;
        if (same < length)
            break;
    }
    return from;
}

size_t PaneDocument::SkipBackward(size_t from, size_t bound, bool word) const {
    for (size_t index = from > bound ? PieceAt(from - 1) : 0; from > bound; --index) {
        const size_t pieceStart = std::max(bound, positions_[index].bytes);
        const size_t length = from - pieceStart;
        const size_t same = store_.SameKindBefore(
            pieces_[index].start + (from - positions_[index].bytes), length, word);
        from -= same;
        if (same < length)
            break;
    }
    return from;
}

size_t PaneDocument::NextWord(size_t offset) const {
    const size_t end = LineEnd(LineOf(offset));
    if (offset == end)
        return NextOffset(offset);
    return SkipForward(SkipForward(offset, end, true), end, false);
}

size_t PaneDocument::PreviousWord(size_t offset) const {
    const size_t start = LineStart(LineOf(offset));
    if (offset == start)
        return PreviousOffset(offset);
    return SkipBackward(SkipBackward(offset, start, false), start, true);
}

size_t PaneDocument::WordEnd(size_t offset) const {
    return SkipForward(offset, Size(), true);
}

size_t PaneDocument::WordStart(size_t offset) const {
    return offset > Size() ? offset : SkipBackward(offset, 0, true);
}

std::pair<size_t, size_t> PaneDocument::WordAround(size_t offset) const {
    const size_t start = WordStart(offset);
    size_t end = WordEnd(offset);
    // Between two non-word characters the one after the offset is taken. At a line's end there is
    // none, and the range stays empty rather than taking in half a line break.
    if (start == end && end < LineEnd(LineOf(end)))
        ++end;
    return {start, end};
}

size_t PaneDocument::MoveByLines(size_t offset, long lines,
                                 const std::function<size_t(size_t line)> &inLine) const {
    const auto line = static_cast<long>(LineOf(offset));
    const long last = static_cast<long>(LineCount()) - 1;
    const long target = std::clamp(line + lines, 0L, last);
    if (target == line)
        return lines > 0 ? LineEnd(static_cast<size_t>(line))
                         : LineStart(static_cast<size_t>(line));
    return inLine(static_cast<size_t>(target));
}

// The user's edits

PaneCapacity PaneDocument::RoomIn(size_t from, size_t to) const {
    const size_t sizeAfter = Size() - (to - from);
    const size_t feedsAfter = LineBreaks() - (LineOf(to) - LineOf(from));
    return {capacity_.bytes > sizeAfter ? capacity_.bytes - sizeAfter : 0,
            capacity_.lineBreaks > feedsAfter ? capacity_.lineBreaks - feedsAfter : 0};
}

// As much of the text as fits in place of [from, to), never half a line
// break.
std::string_view PaneDocument::Fitting(std::string_view bytes, size_t from, size_t to) const {
    const PaneCapacity room = RoomIn(from, to);
    const auto visit = [bytes](size_t length, auto &&read) { read(bytes.substr(0, length)); };
    return bytes.substr(0,
                        FittingLength(visit, bytes.size(), SIZE_MAX, room.bytes, room.lineBreaks));
}

// Whether, adding bytes to the store, of which the text will then use
// `sizeAfter`, the store would keep more than the history may: then the
// history goes and the text alone is copied into a new store.
bool PaneDocument::KeepsTooMuch(size_t adding, size_t sizeAfter) const {
    return store_.Size() + adding - sizeAfter > std::max(capacity_.bytes, kAlwaysKept);
}

PaneStore PaneDocument::TextStore(size_t more) const {
    PaneStore copy;
    copy.Reserve(Size() + more);
    Visit(0, Size(), [&copy](std::string_view run) { copy.Append(run); });
    return copy;
}

// The table has room for the piece.
void PaneDocument::UseStoreAsText(size_t length) {
    pieces_.clear();
    if (length > 0)
        pieces_.push_back(MakePiece(0, length));
    Reposition(0);
}

namespace {

PaneDocument::Fit FitOf(size_t kept, size_t given, bool whole = true) {
    return kept == given && whole ? PaneDocument::Fit::Whole
           : kept == 0            ? PaneDocument::Fit::Refused
                                  : PaneDocument::Fit::Cut;
}

} // namespace

PaneDocument::Fit PaneDocument::Replace(size_t from, size_t to, std::string_view bytes,
                                        bool typed) {
    TakeWritten();
    from = Snap(from);
    to = std::max(from, Snap(to));
    std::string copy;
    const std::string_view given = PaneInputText(bytes, copy);
    const std::string_view kept = Fitting(given, from, to);
    if (from == to && kept.empty())
        return FitOf(0, given.size());
    Put(from, to, kept.size(), typed, [kept](PaneStore &into) {
        into.Append(kept);
        return kept.size();
    });
    return FitOf(kept.size(), given.size());
}

// The snapshot may read this document's own store: the room is had first,
// so that the store moves no more while its bytes are copied.
PaneDocument::Fit PaneDocument::ReplaceWithSnapshot(size_t from, size_t to,
                                                    const PaneSnapshot &text) {
    TakeWritten();
    from = Snap(from);
    to = std::max(from, Snap(to));
    const PaneCapacity room = RoomIn(from, to);
    const auto visit = [&text](size_t length, auto &&read) { text.Visit(length, read); };
    const size_t kept =
        FittingLength(visit, text.Size(), text.LineBreaks(), room.bytes, room.lineBreaks);
    if (from == to && kept == 0)
        return FitOf(0, text.Size());
    Put(from, to, kept, false, [&text, kept](PaneStore &into) {
        into.ReserveAppend(kept, text.LineBreaks());
        text.Visit(kept, [&into](std::string_view run) { into.Append(run); });
        return kept;
    });
    return FitOf(kept, text.Size());
}

namespace {

// Room whose pages are had before it is written, with those that were not
// written after all given back as it goes, whether the write failed or not.
class ReadiedRoom {
  public:
    ReadiedRoom(PaneStore &store, size_t bytes) : store_(store), readied_(store.Ready(bytes)) {}
    ReadiedRoom(const ReadiedRoom &) = delete;
    ReadiedRoom &operator=(const ReadiedRoom &) = delete;
    ~ReadiedRoom() { store_.GiveBackUnwritten(readied_); }

  private:
    PaneStore &store_;
    size_t readied_;
};

} // namespace

PaneDocument::Fit PaneDocument::ReplaceWritten(size_t from, size_t to, size_t most,
                                               const Writer &write, size_t expected) {
    TakeWritten();
    from = Snap(from);
    to = std::max(from, Snap(to));
    const PaneCapacity room = RoomIn(from, to);
    const size_t roomBytes = std::min(most, room.bytes);
    Written written{0, true};
    Put(from, to, roomBytes, false, [&](PaneStore &into) {
        char *at = into.Room(roomBytes);
        const ReadiedRoom readied(into, std::min(expected, roomBytes));
        written = write(at, roomBytes, room.lineBreaks);
        into.Added(written.bytes);
        return written.bytes;
    });
    return FitOf(written.bytes, written.bytes, written.whole);
}

// Everything it allocates comes before `write`, which is the last that can
// fail, and before the text changes; nothing changes where it writes
// nothing in place of nothing.
void PaneDocument::Put(size_t from, size_t to, size_t more, bool typed,
                       const std::function<size_t(PaneStore &into)> &write) {
    const size_t sizeAfter = Size() - (to - from) + more;
    const bool compact = KeepsTooMuch(more, sizeAfter);
    Step step{from, {}, to - from, {}, 0, caret_, anchor_, typed};
    step.inserted.reserve(1);
    ReserveTable(3);
    // A compacted text is one piece.
    step.removed.reserve(compact ? 1 : RemovedRoom(from, to - from, 1));
    Step *last = compact || undo_.empty() ? nullptr : &undo_.back();
    const bool joins = typed && mayJoinTyping_ && last && last->typed && from == to &&
                       last->at + last->insertedLength == from;
    std::vector<Step> history; // the history after a compaction, which starts anew
    if (joins)
        ReserveGrowing(last->inserted, last->inserted.size() + 1);
    else if (compact)
        history.reserve(1);
    else
        ReserveGrowing(undo_, undo_.size() + 1);
    // The new bytes go last: in a new store with the text when the store
    // would keep too much, else at the store's end, where the text does not
    // use them until the table changes.
    PaneStore compacted;
    if (compact)
        compacted = TextStore(more);
    PaneStore &into = compact ? compacted : store_;
    const size_t start = into.Size();
    const size_t added = write(into);
    if (from == to && added == 0)
        return;
    step.insertedLength = added;

    if (compact) {
        undo_.swap(history);
        std::vector<Step>().swap(redo_);
        HandOverStore();
        store_ = std::move(compacted);
        ++storeGeneration_;
        UseStoreAsText(start);
    }
    if (added > 0)
        step.inserted.push_back(MakePiece(start, added));
    Splice(from, to - from, step.inserted, &step.removed);
    const std::vector<PanePiece> *removed = nullptr;
    if (joins) {
        for (const PanePiece &piece : step.inserted)
            PushJoined(last->inserted, piece);
        last->insertedLength += step.insertedLength;
    } else {
        undo_.push_back(std::move(step));
        removed = &undo_.back().removed;
    }
    redo_.clear();
    caret_ = anchor_ = from + added;
    mayJoinTyping_ = typed;
    Tell(PaneChangeKind::Edited, from, to - from, added, removed, &store_);
    if (view_)
        view_->SelectionChanged();
}

void PaneDocument::MoveSelectionTo(size_t offset) {
    TakeWritten();
    const size_t from = SelectionStart();
    const size_t to = SelectionEnd();
    offset = Snap(offset);
    if (from == to || (offset >= from && offset <= to))
        return;
    const size_t moved = to - from;
    const size_t first = std::min(from, offset);
    const size_t last = std::max(to, offset);
    std::vector<PanePiece> pieces = offset > to ? PiecesOf(to, offset - to) : PiecesOf(from, moved);
    for (const PanePiece &piece :
         offset > to ? PiecesOf(from, moved) : PiecesOf(offset, from - offset))
        PushJoined(pieces, piece);
    Step step{first, {}, last - first, pieces, last - first, caret_, anchor_, false};
    step.removed.reserve(RemovedRoom(first, last - first, pieces.size()));
    ReserveTable(pieces.size() + 2);
    ReserveGrowing(undo_, undo_.size() + 1);
    Splice(first, last - first, pieces, &step.removed);
    undo_.push_back(std::move(step));
    redo_.clear();
    // The moved text stays selected where it went.
    anchor_ = Snap(offset > to ? offset - moved : offset);
    caret_ = Snap(offset > to ? offset : offset + moved);
    TellEdited(first, last - first, last - first, &undo_.back().removed);
}

void PaneDocument::Undo() {
    TakeWritten();
    if (undo_.empty())
        return;
    const Step &undone = undo_.back();
    ReserveTable(undone.removed.size() + 2);
    ReserveGrowing(redo_, redo_.size() + 1);
    Splice(undone.at, undone.insertedLength, undone.removed, nullptr);
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    const Step &step = redo_.back();
    caret_ = step.caretBefore;
    anchor_ = step.anchorBefore;
    TellEdited(step.at, step.insertedLength, step.removedLength, &step.inserted);
}

void PaneDocument::Redo() {
    TakeWritten();
    if (redo_.empty())
        return;
    const Step &redone = redo_.back();
    ReserveTable(redone.inserted.size() + 2);
    ReserveGrowing(undo_, undo_.size() + 1);
    Splice(redone.at, redone.removedLength, redone.inserted, nullptr);
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    const Step &step = undo_.back();
    caret_ = anchor_ = step.at + step.insertedLength;
    TellEdited(step.at, step.removedLength, step.insertedLength, &step.removed);
}

void PaneDocument::TellEdited(size_t at, size_t removed, size_t inserted,
                              const std::vector<PanePiece> *removedPieces) {
    // Typing after an undo, a redo or a move thus starts a step of its own, even where it would
    // continue the last typed one.
    mayJoinTyping_ = false;
    Tell(PaneChangeKind::Edited, at, removed, inserted, removedPieces, &store_);
    if (view_)
        view_->SelectionChanged();
}

void PaneDocument::ForgetHistory() {
    undo_.clear();
    redo_.clear();
    // Clearing a vector keeps its memory, so this asks for it to be given back.
    undo_.shrink_to_fit();
    redo_.shrink_to_fit();
    mayJoinTyping_ = false;
}

void PaneDocument::Tell(PaneChangeKind kind, size_t at, size_t removed, size_t inserted,
                        const std::vector<PanePiece> *removedPieces,
                        const PaneStore *removedStore) {
    if (!view_)
        return;
    // With no removed pieces the spans are empty and visit nothing, and so an append can pass null
    // for both the pieces and the store.
    const PaneChange change{kind, at, removed, inserted,
                            removedPieces ? PaneSpans(removedStore, removedPieces) : PaneSpans()};
    view_->TextChanged(change);
}
