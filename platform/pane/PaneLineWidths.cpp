// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pane/PaneLineWidths.h"

#include <algorithm>
#include <cstring>
#include <utility>

PaneLineWidths::PaneLineWidths(const PaneDocument &document,
                               std::function<Width(unsigned char)> measure, Width tabStop)
    : document_(document), measure_(std::move(measure)), tabStop_(tabStop),
      prepared_(document.StoreGeneration()) {
    Forget();
}

void PaneLineWidths::Forget() {
    advance_.fill(-1);
    blocks_.clear();
    groups_.clear();
    generation_ = document_.StoreGeneration();
}

// What was kept belongs to the store it was worked out from.
void PaneLineWidths::CheckStore() const {
    if (generation_ == document_.StoreGeneration())
        return;
    blocks_.clear();
    groups_.clear();
    generation_ = document_.StoreGeneration();
}

PaneLineWidths::Width PaneLineWidths::Advance(unsigned char byte) const {
    int32_t &advance = advance_[byte];
    if (advance < 0)
        advance = static_cast<int32_t>(std::clamp<Width>(measure_(byte), 0, INT32_MAX));
    return advance;
}

PaneLineWidths::Width PaneLineWidths::Step(Width x, char byte) const {
    return byte == '\t' ? (x / tabStop_ + 1) * tabStop_
                        : x + Advance(static_cast<unsigned char>(byte));
}

PaneLineWidths::Width PaneLineWidths::Apply(const Sum &sum, Width x) const {
    if (sum.after == kNoTab)
        return x + sum.before;
    return ((x + sum.before) / tabStop_ + 1) * tabStop_ + sum.after;
}

// After a tab, x stands on a stop, and what follows adds the same from any
// stop: so the right run goes on from where the left one left it, counted
// from the left one's first stop.
PaneLineWidths::Sum PaneLineWidths::Join(const Sum &left, const Sum &right) const {
    if (left.after == kNoTab)
        return {left.before + right.before, right.after};
    if (right.after == kNoTab)
        return {left.before, left.after + right.before};
    return {left.before, Apply(right, left.after)};
}

// Eight bytes a step, and a byte not measured yet seen by its width's sign,
// so that the loop has no branch: a long line is first summed at a few
// tenths of a nanosecond a byte.
PaneLineWidths::Width PaneLineWidths::Widths(const char *bytes, size_t length) const {
    const auto at = [this, bytes](size_t i) {
        return advance_[static_cast<unsigned char>(bytes[i])];
    };
    Width even = 0;
    Width odd = 0;
    int32_t unmeasured = 0;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        const int32_t a = at(i), b = at(i + 1), c = at(i + 2), d = at(i + 3);
        const int32_t e = at(i + 4), f = at(i + 5), g = at(i + 6), h = at(i + 7);
        even += Width{a} + c + e + g;
        odd += Width{b} + d + f + h;
        unmeasured |= a | b | c | d | e | f | g | h;
    }
    for (; i < length; ++i) {
        even += at(i);
        unmeasured |= at(i);
    }
    if (unmeasured >= 0)
        return even + odd;
    for (size_t j = 0; j < length; ++j)
        Advance(static_cast<unsigned char>(bytes[j]));
    return Widths(bytes, length);
}

PaneLineWidths::Sum PaneLineWidths::SumOf(const char *bytes, size_t length) const {
    const char *end = bytes + length;
    const auto *tab = static_cast<const char *>(std::memchr(bytes, '\t', length));
    Sum sum{Widths(bytes, static_cast<size_t>((tab ? tab : end) - bytes)), kNoTab};
    if (!tab)
        return sum;
    sum.after = 0;
    for (const char *from = tab + 1;;) {
        tab = static_cast<const char *>(std::memchr(from, '\t', static_cast<size_t>(end - from)));
        sum.after += Widths(from, static_cast<size_t>((tab ? tab : end) - from));
        if (!tab)
            return sum;
        sum.after = (sum.after / tabStop_ + 1) * tabStop_;
        from = tab + 1;
    }
}

PaneLineWidths::Sum PaneLineWidths::BlockSum(size_t block, const char *bytes) const {
    if (block >= blocks_.size())
        blocks_.resize(block + 1);
    Sum &sum = blocks_[block];
    if (sum.before < 0)
        sum = SumOf(bytes, kBlock);
    return sum;
}

PaneLineWidths::Sum PaneLineWidths::GroupSum(size_t group, const char *bytes) const {
    if (group >= groups_.size())
        groups_.resize(group + 1);
    if (groups_[group].before >= 0)
        return groups_[group];
    Sum sum{0, kNoTab};
    const size_t first = group * (kGroup / kBlock);
    for (size_t block = 0; block < kGroup / kBlock; ++block)
        sum = Join(sum, BlockSum(first + block, bytes + block * kBlock));
    groups_[group] = sum;
    return sum;
}

template <class Whole, class Byte>
PaneLineWidths::Place PaneLineWidths::Walk(Place at, size_t end, Whole &&whole, Byte &&byte) const {
    CheckStore();
    bool stopped = false;
    document_.VisitStored(at.offset, end - at.offset, [&](size_t stored, std::string_view run) {
        size_t i = 0;
        // Byte by byte up to `limit`, unless a byte stops the walk.
        const auto bytesTo = [&](size_t limit) {
            for (; i < limit; ++i) {
                const Width next = Step(at.x, run[i]);
                if (!byte(at.x, next)) {
                    stopped = true;
                    return;
                }
                at.x = next;
            }
        };
        while (!stopped && i < run.size()) {
            const size_t place = stored + i;
            const size_t left = run.size() - i;
            if (place % kBlock != 0 || left < kBlock) {
                bytesTo(i + std::min(left, kBlock - place % kBlock));
                continue;
            }
            if (place % kGroup == 0 && left >= kGroup) {
                const Width next = Apply(GroupSum(place / kGroup, run.data() + i), at.x);
                if (whole(at.x, next)) {
                    at.x = next;
                    i += kGroup;
                    continue;
                }
            }
            const Width next = Apply(BlockSum(place / kBlock, run.data() + i), at.x);
            if (whole(at.x, next)) {
                at.x = next;
                i += kBlock;
            } else {
                bytesTo(i + kBlock);
            }
        }
        at.offset += i;
    });
    return at;
}

PaneLineWidths::Width PaneLineWidths::XOf(size_t line, size_t offset) const {
    const auto always = [](Width, Width) { return true; };
    return Walk({document_.LineStart(line), 0}, offset, always, always).x;
}

size_t PaneLineWidths::OffsetAt(size_t line, double x) const {
    // Past a whole run when x is right of its end, past a character when x
    // is right of its middle.
    const auto whole = [x](Width, Width after) { return x >= static_cast<double>(after); };
    const auto byte = [x](Width before, Width after) {
        return 2 * x >= static_cast<double>(before + after);
    };
    return Walk({document_.LineStart(line), 0}, document_.LineEnd(line), whole, byte).offset;
}

PaneLineWidths::Span PaneLineWidths::Visible(size_t line, double left, double right,
                                             size_t most) const {
    const size_t start = document_.LineStart(line);
    const size_t end = document_.LineEnd(line);
    // The first character drawn is the last one starting left of `left`,
    // and the line's last one at the latest.
    const auto leftOf = [left](Width, Width after) { return static_cast<double>(after) < left; };
    const Place from = Walk({start, 0}, end > start ? end - 1 : start, leftOf, leftOf);
    const auto whole = [right](Width, Width after) { return static_cast<double>(after) <= right; };
    const auto byte = [right](Width x, Width) { return static_cast<double>(x) <= right; };
    const Place to = Walk(from, std::min(end, from.offset + most), whole, byte);
    return {from.offset, to.offset, from.x};
}

// A question since the text moved may have forgotten the old store's sums
// already, but worked out only what it asked about.
void PaneLineWidths::Prepare(size_t from, size_t length) {
    if (prepared_ != document_.StoreGeneration()) {
        from = 0;
        length = document_.Size();
        prepared_ = document_.StoreGeneration();
    }
    CheckStore();
    // Short lines hold no whole block: a list of ten million of them is
    // not looked through.
    if (document_.LineLength(document_.LongestLine()) < kBlock)
        return;
    // Out to the whole groups that the range's first and last bytes lie in,
    // as an append completes one that the text before it began.
    const size_t start = from - std::min(from, kGroup - 1);
    const size_t end = std::min(document_.Size(), from + length + kGroup - 1);
    document_.VisitStored(start, end - start,
                          [this](size_t stored, std::string_view run) { PrepareRun(stored, run); });
}

// Hands `each` every whole group and block of a run that is not kept yet
// (its place in the store and whether it is a group), and goes on past the
// size it gives back.
template <class Each>
void PaneLineWidths::WholeBlocks(size_t stored, std::string_view run, Each &&each) const {
    const size_t end = stored + run.size();
    for (size_t place = (stored + kBlock - 1) / kBlock * kBlock; place + kBlock <= end;) {
        const char *at = run.data() + (place - stored);
        if (place % kGroup == 0 && place + kGroup <= end) {
            const size_t group = place / kGroup;
            place += group < groups_.size() && groups_[group].before != kNotWorkedOut
                         ? kGroup
                         : each(place, at, true);
            continue;
        }
        const size_t block = place / kBlock;
        place +=
            block < blocks_.size() && blocks_[block].before >= 0 ? kBlock : each(place, at, false);
    }
}

void PaneLineWidths::PrepareRun(size_t stored, std::string_view run) const {
    const auto prepare = [this](size_t place, const char *at, bool group) -> size_t {
        if (!group) {
            if (!std::memchr(at, '\n', kBlock))
                BlockSum(place / kBlock, at);
            return kBlock;
        }
        if (!std::memchr(at, '\n', kGroup)) {
            GroupSum(place / kGroup, at);
            return kGroup;
        }
        for (size_t block = 0; block < kGroup / kBlock; ++block)
            if (!std::memchr(at + block * kBlock, '\n', kBlock))
                BlockSum(place / kBlock + block, at + block * kBlock);
        if (place / kGroup >= groups_.size())
            groups_.resize(place / kGroup + 1);
        groups_[place / kGroup].before = kHoldsLineFeed;
        return kGroup;
    };
    WholeBlocks(stored, run, prepare);
}

size_t PaneLineWidths::Unkept(size_t line) const {
    CheckStore();
    size_t unkept = 0;
    const size_t start = document_.LineStart(line);
    document_.VisitStored(start, document_.LineLength(line),
                          [&](size_t stored, std::string_view run) {
                              WholeBlocks(stored, run, [&](size_t, const char *, bool group) {
                                  const size_t size = group ? kGroup : kBlock;
                                  unkept += size;
                                  return size;
                              });
                          });
    return unkept;
}
