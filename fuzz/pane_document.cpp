// SPDX-License-Identifier: GPL-3.0-or-later

// A pane's document driven by any bytes read as a script of edits, moves,
// undo and redo, the program's appends and texts and a changing room,
// step by step beside a plain model of its rules (tests/support/PaneModel.h):
// after every step the text, the caret and selection, the history, every
// line, every character and the longest line must agree.
#include "PaneModel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct InputChoices {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    unsigned Next() { return at < size ? data[at++] : 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    InputChoices choices{data, size};
    PaneScript<InputChoices> script(choices);
    PaneDocument document;
    PaneModel model;
    while (script.Step(document, model)) {
        const std::string parted = PaneScript<InputChoices>::Compare(document, model);
        if (!parted.empty()) {
            std::fprintf(stderr, "FAULT: %s\nafter these steps:\n%s", parted.c_str(),
                         script.log.c_str());
            std::abort();
        }
    }
    return 0;
}
