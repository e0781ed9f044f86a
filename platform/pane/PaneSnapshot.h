// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/pane/PaneStore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The store that snapshots read: the document's own while the document
// uses it. When the document lets go of it (a new text, the text copied
// into a new store, the document gone), the snapshots still reading it get
// it here, so what they read never changes.
struct PaneStoreKeeper {
    explicit PaneStoreKeeper(const PaneStore *used) : store(used) {}
    const PaneStore *store;
    PaneStore kept;
};

// A part of a pane's text as it was when it was taken, readable whatever
// the document does afterwards: for the clipboard and a drag, which make
// their data from it only when asked. A store is only ever added to, so
// the runs of it that made the part stay as they were; taking one costs
// 8 bytes a piece of the part, however long it is. A short part is copied
// instead, so that a word copied does not keep alive a text since replaced.
//
// Like the text it comes from, it has CR LF line breaks and no NUL.
class PaneSnapshot {
  public:
    struct Run {
        uint32_t start;
        uint32_t length;
    };

    PaneSnapshot() = default;
    PaneSnapshot(std::shared_ptr<const PaneStoreKeeper> keeper, std::vector<Run> runs, size_t size,
                 size_t lineBreaks)
        : keeper_(std::move(keeper)), runs_(std::move(runs)), size_(size), lineBreaks_(lineBreaks) {
    }

    size_t Size() const { return size_; }
    size_t LineBreaks() const { return lineBreaks_; }

    // Its first `length` bytes, in the runs they are stored in.
    template <typename Read> void Visit(size_t length, Read &&read) const {
        for (const Run &run : runs_) {
            if (length == 0)
                return;
            const size_t taken = std::min<size_t>(length, run.length);
            read(keeper_->store->View(run.start, taken));
            length -= taken;
        }
    }
    template <typename Read> void Visit(Read &&read) const { Visit(size_, read); }

  private:
    std::shared_ptr<const PaneStoreKeeper> keeper_;
    std::vector<Run> runs_;
    size_t size_ = 0;
    size_t lineBreaks_ = 0;
};
