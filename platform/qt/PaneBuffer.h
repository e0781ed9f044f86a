// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Small buffers come from malloc, big ones are mapped, so that growing one
// moves its pages instead of copying them.
struct PaneBytesRelease {
    size_t mapped = 0;
    void operator()(char *bytes) const;
};

// A pane's whole text: Windows-1250 bytes, one byte a character, with CR LF
// line breaks and never a lone CR or LF, in one buffer with a gap where the
// last edit was, so that typing anywhere moves only the bytes between the
// old place and the new. Beside it, where each line starts, so that any
// line is found at once however long the text.
class PaneBuffer {
  public:
    PaneBuffer();
    PaneBuffer(PaneBuffer &&other) noexcept;
    PaneBuffer &operator=(PaneBuffer &&other) noexcept;
    PaneBuffer(const PaneBuffer &) = delete;
    PaneBuffer &operator=(const PaneBuffer &) = delete;
    ~PaneBuffer();

    size_t Size() const { return capacity_ - (gapEnd_ - gapStart_); }
    bool Empty() const { return Size() == 0; }
    char At(size_t offset) const {
        return offset < gapStart_ ? data_[offset] : data_[offset + (gapEnd_ - gapStart_)];
    }
    // The bytes from `offset`, `length` of them.
    std::string Slice(size_t offset, size_t length) const;
    // The same bytes without a copy: those before the gap, then those after.
    std::pair<std::string_view, std::string_view> Spans(size_t offset, size_t length) const;
    // The whole text in one piece; the gap moves to its end for that.
    std::string_view All();

    // Room for this many bytes, so that a text of known size is read in
    // without the buffer growing on the way.
    void Reserve(size_t bytes);
    // Each takes text with CR LF breaks only.
    void Append(std::string_view text);
    void Insert(size_t offset, std::string_view text);
    void Erase(size_t offset, size_t length);
    // Empty, and the memory given back.
    void Clear();

    size_t LineCount() const { return lineStarts_.size(); }
    size_t LineBreaks() const { return lineStarts_.size() - 1; }
    size_t LineStart(size_t line) const { return lineStarts_[line]; }
    // Where the line's text ends, before its line break.
    size_t LineEnd(size_t line) const {
        return line + 1 < lineStarts_.size() ? lineStarts_[line + 1] - 2 : Size();
    }
    size_t LineLength(size_t line) const { return LineEnd(line) - LineStart(line); }
    size_t LineOf(size_t offset) const;
    // The line with the most bytes; worked out again only after edits.
    size_t LongestLine() const;

  private:
    void MoveGapTo(size_t offset);
    void Grow(size_t needed);
    void IndexBreaks(size_t from, std::string_view text);

    std::unique_ptr<char[], PaneBytesRelease> data_;
    size_t capacity_ = 0;
    size_t gapStart_ = 0;
    size_t gapEnd_ = 0;
    // Offsets fit 32 bits: a pane never holds more than an int's worth.
    std::vector<uint32_t> lineStarts_{0};
    mutable size_t longest_ = 0;
    mutable bool longestKnown_ = true;
};
