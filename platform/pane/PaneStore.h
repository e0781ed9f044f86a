// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Room in a list for `size` items, grown as pushing would grow it, so that
// reserving a little more each time copies nothing each time. What is
// reserved so can be pushed later without a failure.
template <class T> void ReserveGrowing(std::vector<T> &list, size_t size) {
    if (size > list.capacity())
        list.reserve(std::max(size, 2 * list.capacity()));
}

// Memory that grows in place: small blocks come from malloc, big ones are
// mapped, so that growing one moves its pages instead of copying them, and
// no append waits for a copy of what came before.
class PaneMemory {
  public:
    PaneMemory() = default;
    PaneMemory(PaneMemory &&other) noexcept;
    PaneMemory &operator=(PaneMemory &&other) noexcept;
    PaneMemory(const PaneMemory &) = delete;
    PaneMemory &operator=(const PaneMemory &) = delete;
    ~PaneMemory();

    char *Data() const { return data_; }
    size_t Size() const { return size_; }
    // How much more there is room for.
    size_t Spare() const { return capacity_ - size_; }
    // Room for `bytes` more at the end; what is there stays.
    void Reserve(size_t bytes);
    // The room for `bytes` more, to be written and then taken in by Grow.
    char *Room(size_t bytes) {
        Reserve(bytes);
        return data_ + size_;
    }
    // The same for bytes that will all be written, as a copy or a read
    // writes them: their pages are had at once (Ready).
    char *RoomToFill(size_t bytes) {
        char *room = Room(bytes);
        Ready(bytes);
        return room;
    }
    void Grow(size_t bytes) { size_ += bytes; }
    // Takes back what Grow took in, down to `size`; the room stays.
    void Truncate(size_t size) { size_ = size; }

    // Has the pages of the room's next `bytes`, from `past` bytes past the
    // end, at once, for bytes about to be written there: one call for all
    // of them costs less than a fault for each as it is first written. A
    // page had is memory in use, written or not, so this is only for bytes
    // that will be written, or for as many as are expected, with
    // GiveBackUnwritten after. Gives back where the pages had end: where
    // they would start, where none were.
    size_t Ready(size_t bytes, size_t past = 0);
    // The pages wholly past the end, up to `readied` as Ready gave it:
    // those had for bytes that were not written after all.
    void GiveBackUnwritten(size_t readied);

  private:
    void Release();

    char *data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    bool mapped_ = false;
};

// The bytes a pane's text is made of: the text as it was last set, and
// after it everything appended or inserted since, in the order it came.
// Bytes are only ever added at the end, so a piece of text once written
// stays where it is, for the text and for its undo history to point at.
//
// Beside the bytes, where each line feed is, and for the runs of bytes
// between two line feeds ("segments"; segment i lies between line feeds i
// and i + 1) the longest in blocks of 64 and of 4,096, so that the longest
// segment between any two line feeds is found in a few thousand steps at
// most, however many there are.
//
// And of each whole page of 4 KiB that holds no line feed, whether its bytes
// are all word bytes or none are, so that a word move or a double-click in a
// line of hundreds of megabytes steps over a page at a time.
class PaneStore {
  public:
    PaneStore() = default;
    PaneStore(PaneStore &&other) noexcept = default;
    PaneStore &operator=(PaneStore &&other) noexcept = default;

    size_t Size() const { return bytes_.Size(); }
    const char *Data() const { return bytes_.Data(); }
    std::string_view View(size_t offset, size_t length) const {
        return {bytes_.Data() + offset, length};
    }

    // Room for this many bytes in all, so that a text of known size is read
    // in without the store growing on the way.
    void Reserve(size_t bytes);
    // An append that fails, as when memory runs out, leaves the store as
    // it was.
    void Append(std::string_view bytes);
    // Room for `bytes` more at the end, for a reader to fill in place; Added
    // takes in what it wrote there, or nothing if it fails.
    char *Room(size_t bytes) { return bytes_.Room(bytes); }
    char *RoomToFill(size_t bytes) { return bytes_.RoomToFill(bytes); }
    void Added(size_t bytes);
    // The pages of the room, had before it is written (PaneMemory).
    size_t Ready(size_t bytes, size_t past = 0) { return bytes_.Ready(bytes, past); }
    void GiveBackUnwritten(size_t readied) { bytes_.GiveBackUnwritten(readied); }
    // How many bytes there is room for at the end without growing, and
    // where they go.
    size_t Spare() const { return bytes_.Spare(); }
    char *SpareRoom() { return bytes_.Data() + bytes_.Size(); }
    // Room for appends of `bytes` in all that hold at most `lineFeeds`
    // line feeds, so that they allocate nothing; gives back how many line
    // feeds they may hold so, at least `lineFeeds`.
    size_t ReserveAppend(size_t bytes, size_t lineFeeds);

    size_t LineFeeds() const { return feeds_.Size() / sizeof(uint32_t); }
    // Where line feed `index` is.
    size_t LineFeed(size_t index) const { return Feeds()[index]; }
    // How many line feeds lie before `offset`.
    size_t LineFeedsBefore(size_t offset) const;

    struct Longest {
        size_t length = 0;
        size_t segment = SIZE_MAX; // none
    };
    // The first longest of segments [first, last).
    Longest LongestSegment(size_t first, size_t last) const;

    // How many of the `length` bytes from `offset` on are word bytes, or are
    // not, as `word` says.
    size_t SameKindAfter(size_t offset, size_t length, bool word) const;
    // The same of the `length` bytes before `end`, from the end backwards.
    size_t SameKindBefore(size_t end, size_t length, bool word) const;

  private:
    const uint32_t *Feeds() const { return reinterpret_cast<const uint32_t *>(feeds_.Data()); }
    size_t Segment(size_t index) const { return Feeds()[index + 1] - Feeds()[index] - 1; }
    void FindLineFeeds(size_t from);
    // Room in the blocks and groups for this many segments.
    void ReserveSegments(size_t segments);
    void NoteSegments(size_t first, size_t last);
    enum PageKind : unsigned char { kMixed, kWords, kNoWords };
    static constexpr size_t kPage = 4096;
    void NotePages();
    PageKind KindOf(size_t page) const;
    bool PageIs(size_t page, bool word) const {
        return page < pages_.size() && pages_[page] == (word ? kWords : kNoWords);
    }

    PaneMemory bytes_;
    // Offsets fit 32 bits: a store never passes 4 GiB (PaneDocument).
    PaneMemory feeds_;
    std::vector<uint32_t> blocks_; // the longest segment of each 64
    std::vector<uint32_t> groups_; // the longest segment of each 4,096
    std::vector<PageKind> pages_;  // of each whole page, in order
};
