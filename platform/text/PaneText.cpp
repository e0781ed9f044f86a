// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/text/PaneText.h"

namespace pane_text {

// Prepares 8-bit text by its line breaks and NULs. NormalizeLineBreaks turns a lone CR, a lone LF
// and a CR LF pair each into CR LF, and HasOnlyCrLfBreaks tells, without making a copy, whether
// that would change nothing. UpToNul returns a view into the caller's text, which must outlive it.
std::string NormalizeLineBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // Skipping the LF makes a pair count as one break: "\r\r\n" gives two breaks, not
            // three.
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

bool HasOnlyCrLfBreaks(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return true;
}

std::string_view UpToNul(std::string_view text) {
    // Without a NUL, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find('\0'));
}

} // namespace pane_text
