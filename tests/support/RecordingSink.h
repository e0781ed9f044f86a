// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PlaylistScan.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Records every piece, staged character and bar step that the scan would
// show in the windows. Like the hidden field, it holds nothing after being
// given a NUL. Its list takes `capacity` pieces and throws on the next.
class RecordingSink : public ScanSink {
  public:
    void AppendToList(std::initializer_list<std::string_view> pieces) override {
        for (const std::string_view piece : pieces) {
            if (appends.size() == capacity)
                throw std::length_error("list full");
            appends.emplace_back(piece);
        }
    }
    void Stage(std::string_view chars, AnsiString &name) override {
        staged += chars;
        for (char ch : chars)
            if (ch != '\0')
                name += AnsiString(ch);
    }
    void StageDropped(std::string_view chars) override {
        for (char ch : chars)
            if (ch != '\\')
                staged += ch;
    }
    void EmptyStage() override {
        ++emptied;
        emptiedAfter.push_back(appends.size());
    }
    void AdvanceBar() override { ++advances; }

    std::vector<std::string> appends;
    std::string staged;
    std::uint64_t emptied = 0;
    std::vector<size_t> emptiedAfter; // how many pieces the list held each time
    std::uint64_t advances = 0;
    size_t capacity = SIZE_MAX;
};
