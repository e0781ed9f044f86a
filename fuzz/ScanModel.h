// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A plain model of the playlist scan, written apart from it: the text ends
// at the first Ctrl-Z, every carriage return is dropped and the first
// character is never looked at; the rest is split at its backslashes, and
// each piece after a backslash that holds a dot gives a name, what stands
// before the dot.
namespace fuzz {

struct ModelScan {
    std::vector<std::string> names;   // NULs left out, line feeds kept
    std::string staged;               // every character that went through the hidden field
    std::vector<size_t> stagedByName; // how much of `staged` was staged by each name's end
    std::uint64_t countedReads = 0;   // the reads that count towards the bar
};

inline ModelScan ScanByModel(std::string_view bytes) {
    std::string text;
    for (char ch : bytes.substr(0, bytes.find('\x1A')))
        if (ch != '\r')
            text += ch;
    const size_t length = text.size();
    if (!text.empty())
        text.erase(0, 1);
    std::vector<std::string> pieces;
    std::string piece;
    bool afterBackslash = false;
    for (char ch : text) {
        if (ch == '\\') {
            if (afterBackslash)
                pieces.push_back(piece);
            piece.clear();
            afterBackslash = true;
        } else {
            piece += ch;
        }
    }
    if (afterBackslash)
        pieces.push_back(piece);

    ModelScan scan;
    for (const std::string &p : pieces) {
        const size_t dot = p.find('.');
        scan.staged += p.substr(0, dot);
        if (dot == std::string::npos)
            continue;
        std::string name;
        for (char ch : p.substr(0, dot))
            if (ch != '\0')
                name += ch;
        scan.names.push_back(name);
        scan.stagedByName.push_back(scan.staged.size());
    }
    // Every character is read once, and one more read finds the end; not
    // counted are the first read and the one before each name is looked for.
    if (length > 0)
        scan.countedReads = length - scan.names.size() - 1;
    return scan;
}

// The list pane after a scan numbered from `start`, with 32-bit wrap-around:
// "N. name" lines, line feeds shown as CR LF.
inline std::string ModelList(std::string_view bytes, std::int32_t start) {
    std::string list;
    std::uint32_t number = static_cast<std::uint32_t>(start);
    for (const std::string &name : ScanByModel(bytes).names) {
        list += std::to_string(static_cast<std::int32_t>(number)) + ". ";
        for (char ch : name) {
            if (ch == '\n')
                list += "\r\n";
            else
                list += ch;
        }
        list += "\r\n";
        ++number;
    }
    return list;
}

} // namespace fuzz
