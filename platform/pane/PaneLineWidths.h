// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/pane/PaneDocument.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Where the characters of a document's lines stand across, when each byte
// has a width of its own and a tab goes on to the next tab stop: the x of an
// offset, the offset at an x, the part of a line between two x positions.
// Widths are whole 64ths of a pixel, so sums are exact in any order.
//
// A line of a hundred million characters is not walked for these. Its bytes
// are runs of the document's store, whose bytes never change, so what a
// block of 4 KiB of the store does to x, and a group of 64 blocks, is worked
// out once and kept by its place there. A question sums the groups and
// blocks that lie whole in the line's runs and walks only the bytes at their
// ends and the ones it is about: some thousands of steps a run, and one a
// group, whatever the line's length. Keeping costs 16 bytes a block of the
// store, up to the furthest one summed, and 16 a group.
class PaneLineWidths {
  public:
    using Width = int64_t;
    static constexpr Width kUnit = 64; // a pixel
    static constexpr size_t kBlock = 4096;
    static constexpr size_t kGroup = 64 * kBlock;

    // `measure` gives a byte's width the first time one is needed.
    PaneLineWidths(const PaneDocument &document, std::function<Width(unsigned char)> measure,
                   Width tabStop);

    // The widths have changed, as with another font.
    void Forget();

    // Where an offset of a line stands, from the line's start.
    Width XOf(size_t line, size_t offset) const;
    // The offset in a line before the first character whose middle is right
    // of `x`, or the line's end.
    size_t OffsetAt(size_t line, double x) const;
    // The characters of a line drawn between two x positions: from the last
    // one starting left of `left` (or the line's first) up to the first one
    // starting right of `right` (or the line's end), at most `most`.
    struct Span {
        size_t from;
        size_t to;
        Width fromX;
    };
    Span Visible(size_t line, double left, double right, size_t most) const;

    // Works out ahead what questions about lines would sum of the store's
    // bytes that the text's [from, from + length) lies in: each whole block
    // and group of its runs that holds no line feed, so lies inside a line.
    // A change calls it for what it brought, which costs more than this
    // does, so that no question finds a long line to sum. Everything is
    // worked out again where the text has moved to another store since.
    void Prepare(size_t from, size_t length);
    // How many bytes of a line's whole blocks a question would still sum.
    size_t Unkept(size_t line) const;

  private:
    // What a run of bytes does to x: it adds `before` up to its first tab,
    // and after that, from the tab's stop, `after`; with no tab, `after` is
    // kNoTab and the run adds `before`.
    struct Sum {
        Width before = kNotWorkedOut;
        Width after = kNoTab;
    };
    static constexpr Width kNoTab = -1;
    static constexpr Width kNotWorkedOut = -1;
    // A group found to hold a line feed, whose blocks were worked out one
    // by one.
    static constexpr Width kHoldsLineFeed = -2;
    struct Place {
        size_t offset;
        Width x;
    };

    Width Advance(unsigned char byte) const;
    Width Step(Width x, char byte) const;
    Width Apply(const Sum &sum, Width x) const;
    Sum Join(const Sum &left, const Sum &right) const;
    // Of bytes without a tab.
    Width Widths(const char *bytes, size_t length) const;
    Sum SumOf(const char *bytes, size_t length) const;
    Sum BlockSum(size_t block, const char *bytes) const;
    Sum GroupSum(size_t group, const char *bytes) const;
    void PrepareRun(size_t stored, std::string_view run) const;
    template <class Each> void WholeBlocks(size_t stored, std::string_view run, Each &&each) const;
    void CheckStore() const;
    // Goes on from `at` towards `end` over a group or block as long as
    // `whole(x before, x after)` lets it, else over a byte as long as
    // `byte(x before, x after)` lets it.
    template <class Whole, class Byte>
    Place Walk(Place at, size_t end, Whole &&whole, Byte &&byte) const;

    const PaneDocument &document_;
    std::function<Width(unsigned char)> measure_;
    Width tabStop_;
    mutable std::array<int32_t, 256> advance_; // -1: not measured yet
    mutable std::vector<Sum> blocks_;
    mutable std::vector<Sum> groups_;
    mutable uint64_t generation_ = 0; // of the store that the sums are of
    uint64_t prepared_ = 0;           // of the store last worked out whole
};
