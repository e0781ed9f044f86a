// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pane/PaneStore.h"

#include "platform/pane/PaneWords.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Enough room that a run of typing costs no allocation.
constexpr size_t kSmallest = 4096;

// From this size on, the memory is mapped, so that growing it moves its
// pages. It asks for no huge pages: for those the kernel compacts memory
// at the first touch, which made a text of 440 MB take four times as long
// to copy in on the machines measured.
constexpr size_t kMappedFrom = 4 << 20;

constexpr size_t kBlock = 64;
constexpr size_t kGroup = kBlock * kBlock;

// The line feeds are looked for a stretch of bytes at a time.
constexpr size_t kStretch = 1024;

// Less room than this is left to come a page at a time as it is written:
// a call of its own would cost about what the faults do.
constexpr size_t kReadiedFrom = 16 << 10;

size_t PageSize() {
    static const auto size = static_cast<size_t>(::sysconf(_SC_PAGE_SIZE));
    return size;
}

size_t PageUp(size_t bytes) {
    return (bytes + PageSize() - 1) / PageSize() * PageSize();
}

char *Map(char *old, size_t oldSize, size_t size) {
    void *mapped =
        old ? ::mremap(old, oldSize, size, MREMAP_MAYMOVE)
            : ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char *>(mapped);
}

} // namespace

PaneMemory::PaneMemory(PaneMemory &&other) noexcept {
    *this = std::move(other);
}

PaneMemory &PaneMemory::operator=(PaneMemory &&other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

PaneMemory::~PaneMemory() {
    Release();
}

void PaneMemory::Release() {
    if (mapped_)
        ::munmap(data_, capacity_);
    else
        std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
    mapped_ = false;
}

// New room costs no memory until it is written.
void PaneMemory::Reserve(size_t bytes) {
    if (capacity_ - size_ >= bytes)
        return;
    size_t capacity = std::max({size_ + bytes, capacity_ + capacity_ / 2, kSmallest});
    char *grown = nullptr;
    if (capacity < kMappedFrom) {
        grown = static_cast<char *>(std::realloc(data_, capacity));
        if (!grown)
            throw std::bad_alloc();
    } else {
        capacity = PageUp(capacity);
        grown = Map(mapped_ ? data_ : nullptr, capacity_, capacity);
        if (!mapped_ && data_) {
            std::memcpy(grown, data_, size_);
            std::free(data_);
        }
        mapped_ = true;
    }
    data_ = grown;
    capacity_ = capacity;
}

// A kernel before 5.14 does not know the advice, and one short of memory
// refuses it: the pages then come as they are written, as they would
// have without it, so whatever it answers changes nothing but the time.
size_t PaneMemory::Ready(size_t bytes, size_t past) {
    const size_t start = size_ + std::min(past, capacity_ - size_);
    bytes = std::min(bytes, capacity_ - start);
    if (!mapped_ || bytes < kReadiedFrom)
        return start;
#ifdef MADV_POPULATE_WRITE
    const size_t from = start / PageSize() * PageSize();
    ::madvise(data_ + from, PageUp(start + bytes) - from, MADV_POPULATE_WRITE);
#endif
    return start + bytes;
}

// Only pages wholly past the end go: the one the end is in holds bytes.
void PaneMemory::GiveBackUnwritten(size_t readied) {
    const size_t from = PageUp(size_);
    const size_t to = PageUp(std::min(readied, capacity_));
    if (mapped_ && to > from)
        ::madvise(data_ + from, to - from, MADV_DONTNEED);
}

void PaneStore::Reserve(size_t bytes) {
    if (bytes > Size())
        bytes_.Reserve(bytes - Size());
}

void PaneStore::Append(std::string_view bytes) {
    if (bytes.empty())
        return;
    std::memcpy(RoomToFill(bytes.size()), bytes.data(), bytes.size());
    Added(bytes.size());
}

// What can fail here is finding room for the line feeds and the blocks;
// the bytes and the feeds found then go again, and the store is as it was.
void PaneStore::Added(size_t bytes) {
    if (bytes == 0)
        return;
    const size_t start = Size();
    const size_t feedsBefore = LineFeeds();
    bytes_.Grow(bytes);
    try {
        FindLineFeeds(start);
        ReserveSegments(LineFeeds());
        ReserveGrowing(pages_, Size() / kPage);
    } catch (...) {
        bytes_.Truncate(start);
        feeds_.Truncate(feedsBefore * sizeof(uint32_t));
        throw;
    }
    // A segment is complete once the line feed after it is there.
    if (LineFeeds() > 1)
        NoteSegments(feedsBefore > 0 ? feedsBefore - 1 : 0, LineFeeds() - 1);
    NotePages();
}

// Each stretch asks for room for as many feeds as it has bytes beyond
// those found so far.
size_t PaneStore::ReserveAppend(size_t bytes, size_t lineFeeds) {
    bytes_.Reserve(bytes);
    ReserveGrowing(pages_, (Size() + bytes_.Spare()) / kPage);
    feeds_.Reserve((lineFeeds + kStretch) * sizeof(uint32_t));
    ReserveSegments(LineFeeds() + lineFeeds);
    return std::min({feeds_.Spare() / sizeof(uint32_t) - kStretch,
                     blocks_.capacity() * kBlock - LineFeeds(),
                     groups_.capacity() * kGroup - LineFeeds()});
}

void PaneStore::ReserveSegments(size_t segments) {
    ReserveGrowing(blocks_, (segments + kBlock - 1) / kBlock);
    ReserveGrowing(groups_, (segments + kGroup - 1) / kGroup);
}

// Where each line feed from `from` on is, a stretch of bytes at a time, in
// room for as many line feeds as the stretch has bytes; sixteen bytes are
// looked at together where the machine can.
void PaneStore::FindLineFeeds(size_t from) {
    const char *bytes = bytes_.Data();
    for (size_t at = from; at < Size();) {
        const size_t end = std::min(Size(), at + kStretch);
        auto *out = reinterpret_cast<uint32_t *>(feeds_.Room((end - at) * sizeof(uint32_t)));
        size_t found = 0;
#ifdef __SSE2__
        const __m128i lineFeed = _mm_set1_epi8('\n');
        for (; at + 16 <= end; at += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at));
            for (unsigned mask =
                     static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeed)));
                 mask != 0; mask &= mask - 1)
                out[found++] = static_cast<uint32_t>(at + static_cast<size_t>(__builtin_ctz(mask)));
        }
#endif
        for (; at < end; ++at)
            if (bytes[at] == '\n')
                out[found++] = static_cast<uint32_t>(at);
        feeds_.Grow(found * sizeof(uint32_t));
    }
}

// The longest of each block and group, kept up to date as segments
// [first, last) are complete: a block at a time, with its longest so far.
void PaneStore::NoteSegments(size_t first, size_t last) {
    const uint32_t *feeds = Feeds();
    for (size_t segment = first; segment < last;) {
        const size_t blockEnd = std::min(last, (segment / kBlock + 1) * kBlock);
        const bool newBlock = segment % kBlock == 0;
        const bool newGroup = segment % kGroup == 0;
        uint32_t longest = 0;
        for (; segment < blockEnd; ++segment)
            longest = std::max(longest, feeds[segment + 1] - feeds[segment] - 1);
        if (newBlock)
            blocks_.push_back(longest);
        else
            blocks_.back() = std::max(blocks_.back(), longest);
        if (newGroup)
            groups_.push_back(longest);
        else
            groups_.back() = std::max(groups_.back(), longest);
    }
}

size_t PaneStore::LineFeedsBefore(size_t offset) const {
    return static_cast<size_t>(
        std::lower_bound(Feeds(), Feeds() + LineFeeds(), static_cast<uint32_t>(offset)) - Feeds());
}

// Walks the segments in order, taking a whole block or group at once where
// it can, and looks inside one only when it holds something longer than
// the longest so far: so the first of equal lengths is the one found.
PaneStore::Longest PaneStore::LongestSegment(size_t first, size_t last) const {
    Longest best;
    const auto take = [&best](size_t length, size_t segment) {
        if (best.segment == SIZE_MAX || length > best.length)
            best = {length, segment};
    };
    const auto inBlock = [this](size_t block, size_t length) {
        size_t segment = block * kBlock;
        while (Segment(segment) != length)
            ++segment;
        return segment;
    };
    size_t at = first;
    while (at < last) {
        if (at % kGroup == 0 && at + kGroup <= last) {
            const size_t group = at / kGroup;
            if (best.segment == SIZE_MAX || groups_[group] > best.length) {
                size_t block = group * kBlock;
                while (blocks_[block] != groups_[group])
                    ++block;
                take(groups_[group], inBlock(block, groups_[group]));
            }
            at += kGroup;
        } else if (at % kBlock == 0 && at + kBlock <= last) {
            const size_t block = at / kBlock;
            if (best.segment == SIZE_MAX || blocks_[block] > best.length)
                take(blocks_[block], inBlock(block, blocks_[block]));
            at += kBlock;
        } else {
            take(Segment(at), at);
            ++at;
        }
    }
    return best;
}

// A page's kind is known once it is whole. Only pages without a line feed
// are looked into, as only those can lie inside a line: ordinary text has a
// line feed in every page, so there this costs a search a page.
void PaneStore::NotePages() {
    const uint32_t *feeds = Feeds();
    const size_t count = LineFeeds();
    size_t feed = LineFeedsBefore(pages_.size() * kPage);
    for (size_t page = pages_.size(); (page + 1) * kPage <= Size(); ++page) {
        const size_t end = (page + 1) * kPage;
        if (feed == count || feeds[feed] >= end) {
            pages_.push_back(KindOf(page));
            continue;
        }
        // A page holds at most kPage line feeds.
        feed = static_cast<size_t>(std::lower_bound(feeds + feed,
                                                    feeds + std::min(count, feed + kPage + 1),
                                                    static_cast<uint32_t>(end)) -
                                   feeds);
        pages_.push_back(kMixed);
    }
}

PaneStore::PageKind PaneStore::KindOf(size_t page) const {
    const auto *bytes = reinterpret_cast<const unsigned char *>(Data()) + page * kPage;
    if (SameKindForward(bytes, kPage, true) == kPage)
        return kWords;
    if (SameKindForward(bytes, kPage, false) == kPage)
        return kNoWords;
    return kMixed;
}

// Bytes are looked at only in pages of another kind or none known, as the
// last one is until it is whole.
size_t PaneStore::SameKindAfter(size_t offset, size_t length, bool word) const {
    const auto *bytes = reinterpret_cast<const unsigned char *>(Data());
    const size_t end = offset + length;
    size_t at = offset;
    while (at < end) {
        const size_t pageEnd = std::min(end, (at / kPage + 1) * kPage);
        if (PageIs(at / kPage, word)) {
            at = pageEnd;
            continue;
        }
        at += SameKindForward(bytes + at, pageEnd - at, word);
        if (at < pageEnd)
            break;
    }
    return at - offset;
}

size_t PaneStore::SameKindBefore(size_t end, size_t length, bool word) const {
    const auto *bytes = reinterpret_cast<const unsigned char *>(Data());
    const size_t start = end - length;
    size_t at = end;
    while (at > start) {
        const size_t pageStart = std::max(start, (at - 1) / kPage * kPage);
        if (PageIs(pageStart / kPage, word)) {
            at = pageStart;
            continue;
        }
        const size_t found = SameKindBackward(bytes + pageStart, at - pageStart, word);
        at -= found;
        if (at > pageStart)
            break;
    }
    return end - at;
}
