// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pane/PaneInput.h"

#include <cstring>

namespace {

// Where `c` is next in the text from `from`, or its end.
size_t Find(std::string_view text, char c, size_t from) {
    const void *at = std::memchr(text.data() + from, c, text.size() - from);
    return at ? static_cast<size_t>(static_cast<const char *>(at) - text.data()) : text.size();
}

// Every LF follows a CR, and there are as many CRs as LFs; so every CR is
// followed by a LF. Most texts are so, and this is found at memchr's pace.
bool HasOnlyCrLfBreaks(std::string_view text) {
    size_t feeds = 0;
    for (size_t at = Find(text, '\n', 0); at < text.size(); at = Find(text, '\n', at + 1)) {
        if (at == 0 || text[at - 1] != '\r')
            return false;
        ++feeds;
    }
    size_t returns = 0;
    for (size_t at = Find(text, '\r', 0); at < text.size(); at = Find(text, '\r', at + 1))
        ++returns;
    return returns == feeds;
}

std::string CrLfBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            result += "\r\n";
        } else if (c == '\n') {
            result += "\r\n";
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

std::string_view PaneInput::Next(std::string_view part, std::string &copy) {
    if (ended_ || part.empty())
        return {};
    const size_t nul = Find(part, '\0', 0);
    ended_ = nul < part.size();
    part = part.substr(0, nul);
    // The last part's closing CR already became CR LF.
    if (afterCr_ && part.starts_with('\n'))
        part.remove_prefix(1);
    afterCr_ = part.ends_with('\r');
    if (HasOnlyCrLfBreaks(part))
        return part;
    copy = CrLfBreaks(part);
    return copy;
}

std::string_view PaneInputText(std::string_view text, std::string &copy) {
    PaneInput input;
    return input.Next(text, copy);
}

size_t LineFeedsIn(std::string_view text) {
    size_t feeds = 0;
    for (size_t at = Find(text, '\n', 0); at < text.size(); at = Find(text, '\n', at + 1))
        ++feeds;
    return feeds;
}
