// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PaneBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

// Enough room that a run of typing costs no allocation.
constexpr size_t kSmallestGap = 4096;

// From this size on, the buffer is mapped and asks for huge pages: a big
// text then costs a page fault every 2 MiB instead of every 4 KiB, which on
// a virtual machine is much of the time a big file takes to read.
constexpr size_t kMappedFrom = 4 << 20;

// The system is asked once; later calls return the kept value.
size_t PageSize() {
    static const auto size = static_cast<size_t>(::sysconf(_SC_PAGE_SIZE));
    return size;
}

// Without an old block this makes a new mapping; with one it grows that, perhaps at another
// address, so the old pointer must not be used afterwards. A failure throws and leaves the old
// mapping as it was. The huge page request is a hint, and its result is ignored.
char *Map(char *old, size_t oldSize, size_t size) {
    void *mapped =
        old ? ::mremap(old, oldSize, size, MREMAP_MAYMOVE)
            : ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(mapped, size, MADV_HUGEPAGE);
#endif
    return static_cast<char *>(mapped);
}

} // namespace

PaneBuffer::PaneBuffer() = default;
PaneBuffer::~PaneBuffer() = default;

PaneBuffer::PaneBuffer(PaneBuffer &&other) noexcept {
    *this = std::move(other);
}

PaneBuffer &PaneBuffer::operator=(PaneBuffer &&other) noexcept {
    data_ = std::move(other.data_);
    // Moving copies the deleter's size without clearing it, so it is set back here to match the
    // null pointer.
    other.data_.get_deleter().mapped = 0;
    capacity_ = std::exchange(other.capacity_, 0);
    gapStart_ = std::exchange(other.gapStart_, 0);
    gapEnd_ = std::exchange(other.gapEnd_, 0);
    // Even an empty text has one line, starting at 0; LineBreaks and LineOf rely on that first
    // entry.
    lineStarts_ = std::exchange(other.lineStarts_, {0});
    longest_ = std::exchange(other.longest_, 0);
    longestKnown_ = std::exchange(other.longestKnown_, true);
    return *this;
}

std::string PaneBuffer::Slice(size_t offset, size_t length) const {
    std::string bytes(length, '\0');
    // With a gap from 10 to 14, offset 8 and length 5, two bytes come from before the gap and
    // three from position 14. The range must lie within the text.
    const size_t before = offset < gapStart_ ? std::min(length, gapStart_ - offset) : 0;
    if (before > 0)
        std::memcpy(bytes.data(), data_.get() + offset, before);
    if (length > before)
        std::memcpy(bytes.data() + before, data_.get() + offset + before + (gapEnd_ - gapStart_),
                    length - before);
    return bytes;
}

// The views point into the buffer, so an edit, or anything else that moves the gap, makes them
// stale.
std::pair<std::string_view, std::string_view> PaneBuffer::Spans(size_t offset,
                                                                size_t length) const {
    const size_t before = offset < gapStart_ ? std::min(length, gapStart_ - offset) : 0;
    const char *after = data_.get() + offset + before + (gapEnd_ - gapStart_);
    return {{data_.get() + offset, before}, {after, length - before}};
}

std::string_view PaneBuffer::All() {
    MoveGapTo(Size());
    return {data_.get(), Size()};
}

// Moves the bytes between the old place and the new across the gap. With a gap from 10 to 14 and
// offset 7, bytes 7 to 9 go to 11 to 13 and the gap becomes 7 to 11. The two ranges overlap when
// the gap is narrower than the distance, hence memmove.
void PaneBuffer::MoveGapTo(size_t offset) {
    if (offset < gapStart_) {
        const size_t moved = gapStart_ - offset;
        std::memmove(data_.get() + gapEnd_ - moved, data_.get() + offset, moved);
        gapStart_ -= moved;
        gapEnd_ -= moved;
    } else if (offset > gapStart_) {
        const size_t moved = offset - gapStart_;
        std::memmove(data_.get() + gapStart_, data_.get() + gapEnd_, moved);
        gapStart_ += moved;
        gapEnd_ += moved;
    }
}

// munmap needs the length, so the deleter carries it; 0 means the bytes came from malloc.
void PaneBytesRelease::operator()(char *bytes) const {
    if (mapped)
        ::munmap(bytes, mapped);
    else
        std::free(bytes);
}

// The buffer grows with the gap at its end, so that only the text itself
// is kept, and the new room costs no memory until it is written.
void PaneBuffer::Grow(size_t needed) {
    if (gapEnd_ - gapStart_ >= needed)
        return;
    const size_t keep = gapStart_;
    MoveGapTo(Size());
    const size_t size = Size();
    // Growing by half at least keeps a long run of appends from reallocating each time: a full
    // buffer of 8192 bytes that needs one more goes to 12288.
    size_t capacity = std::max({size + needed, capacity_ + capacity_ / 2, kSmallestGap});
    // The old block stays with data_ until the new one exists, so a throw below leaves the text
    // intact.
    char *old = data_.get();
    const size_t mapped = data_.get_deleter().mapped;
    char *grown = nullptr;
    // Capacity never falls in this method, so a mapped block never reaches realloc.
    if (capacity < kMappedFrom) {
        grown = static_cast<char *>(std::realloc(old, capacity));
        if (!grown)
            throw std::bad_alloc();
    } else {
        // Rounded up to whole pages, and the same number is kept in the deleter as the length to
        // unmap.
        capacity = (capacity + PageSize() - 1) / PageSize() * PageSize();
        grown = Map(mapped ? old : nullptr, mapped, capacity);
        // This happens once, when a malloc block first passes the threshold; later growth goes
        // through mremap.
        if (!mapped && old) {
            std::memcpy(grown, old, size);
            std::free(old);
        }
    }
    (void)data_.release();
    // The old pointer was let go first, because it has already been freed or moved and reset would
    // free it again.
    data_.reset(grown);
    data_.get_deleter().mapped = capacity < kMappedFrom ? 0 : capacity;
    capacity_ = capacity;
    gapEnd_ = capacity;
    MoveGapTo(keep);
}

// The number is the total wanted, not the extra room.
void PaneBuffer::Reserve(size_t bytes) {
    if (bytes > Size())
        Grow(bytes - Size());
}

void PaneBuffer::IndexBreaks(size_t from, std::string_view text) {
    const char *begin = text.data();
    const char *end = begin + text.size();
    for (const char *at = begin;
         (at = static_cast<const char *>(std::memchr(at, '\n', static_cast<size_t>(end - at))));) {
        ++at;
        lineStarts_.push_back(static_cast<uint32_t>(from + static_cast<size_t>(at - begin)));
    }
}

// The text must not be a view into this buffer, as Grow may move the bytes before they are copied.
void PaneBuffer::Append(std::string_view text) {
    if (text.empty())
        return;
    const size_t at = Size();
    Grow(text.size());
    MoveGapTo(at);
    std::memcpy(data_.get() + gapStart_, text.data(), text.size());
    gapStart_ += text.size();
    // Only the line being continued and the new ones can have become the longest. On a tie the
    // earlier line stays.
    const size_t lastLine = lineStarts_.size() - 1;
    IndexBreaks(at, text);
    if (longestKnown_)
        for (size_t line = lastLine; line < lineStarts_.size(); ++line)
            longest_ = LineLength(line) > LineLength(longest_) ? line : longest_;
}

void PaneBuffer::Insert(size_t offset, std::string_view text) {
    if (text.empty())
        return;
    // The end has its own path, which keeps the longest line known and shifts no line starts.
    if (offset == Size()) {
        Append(text);
        return;
    }
    Grow(text.size());
    MoveGapTo(offset);
    std::memcpy(data_.get() + gapStart_, text.data(), text.size());
    gapStart_ += text.size();
    const size_t line = LineOf(offset);
    // New starts go after the line's own; those after it move on.
    std::vector<uint32_t> starts;
    const char *begin = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        if (begin[i] == '\n')
            starts.push_back(static_cast<uint32_t>(offset + i + 1));
    // The old starts move before the new ones go in, so that those are not shifted as well.
    // Inserting "x", CR LF at 5 with starts 0, 4, 9 moves 9 to 12 and adds 8, giving 0, 4, 8, 12.
    for (size_t i = line + 1; i < lineStarts_.size(); ++i)
        lineStarts_[i] += static_cast<uint32_t>(text.size());
    lineStarts_.insert(lineStarts_.begin() + static_cast<std::ptrdiff_t>(line + 1), starts.begin(),
                       starts.end());
    longestKnown_ = false;
}

void PaneBuffer::Erase(size_t offset, size_t length) {
    if (length == 0)
        return;
    // The gap simply swallows the erased bytes; none of them is copied.
    MoveGapTo(offset);
    gapEnd_ += length;
    const size_t first = LineOf(offset);
    // Starts inside the erased bytes go; those after them move back.
    auto from = lineStarts_.begin() + static_cast<std::ptrdiff_t>(first + 1);
    // A start exactly at the end of the range goes too, since its line now joins the first.
    // Erasing 5 bytes at 5 with starts 0, 4, 9, 15 drops 9 and turns 15 into 10.
    auto to = std::upper_bound(from, lineStarts_.end(), static_cast<uint32_t>(offset + length));
    from = lineStarts_.erase(from, to);
    for (auto it = from; it != lineStarts_.end(); ++it)
        *it -= static_cast<uint32_t>(length);
    longestKnown_ = false;
    if (Empty())
        Clear();
}

void PaneBuffer::Clear() {
    // The release reads the mapped size, so that is cleared after the reset.
    data_.reset();
    data_.get_deleter().mapped = 0;
    capacity_ = gapStart_ = gapEnd_ = 0;
    lineStarts_ = {0};
    longest_ = 0;
    longestKnown_ = true;
}

size_t PaneBuffer::LineOf(size_t offset) const {
    const auto after =
        std::upper_bound(lineStarts_.begin(), lineStarts_.end(), static_cast<uint32_t>(offset));
    return static_cast<size_t>(after - lineStarts_.begin()) - 1;
}

// Scans the line index, not the text, and keeps the answer until an insertion in the middle or an
// erasure voids it.
size_t PaneBuffer::LongestLine() const {
    if (!longestKnown_) {
        longest_ = 0;
        for (size_t line = 1; line < lineStarts_.size(); ++line)
            if (LineLength(line) > LineLength(longest_))
                longest_ = line;
        longestKnown_ = true;
    }
    return longest_;
}
