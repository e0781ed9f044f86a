// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The one rule for text going into a pane, whoever gives it, the program
// or the user: every line break, whether CR LF, a lone CR or a lone LF,
// becomes CR LF (LF CR counts as two), and the text ends at its first NUL.
// A text may come in parts, as a file is read: a CR that ends one part and
// the LF that starts the next are one break.
class PaneInput {
  public:
    // The next part as the pane takes it: the part itself when it needs no
    // change, else `copy`, which then holds it.
    std::string_view Next(std::string_view part, std::string &copy);
    // A NUL was met: nothing from it on goes in.
    bool Ended() const { return ended_; }

  private:
    bool afterCr_ = false;
    bool ended_ = false;
};

// The same rule for a text written straight into the pane's room as a
// converter makes its bytes, one at a time or a plain run at a time, so
// that it needs no copy of its own: into room for at most `bytes` bytes
// with `lineBreaks` line breaks, up to the first byte or line break that
// does not fit, never half a break.
class PaneInputWriter {
  public:
    PaneInputWriter(char *room, size_t bytes, size_t lineBreaks)
        : begin_(room), out_(room), end_(room + bytes), breaksLeft_(lineBreaks) {}

    // False once the text has ended at a NUL or the room is full: nothing
    // more goes in.
    bool Put(char byte) {
        if (byte == '\r' || byte == '\n' || byte == '\0')
            return PutSpecial(byte);
        if (out_ == end_)
            return Stop(full_);
        *out_++ = byte;
        afterCr_ = false;
        return true;
    }
    // Where bytes with no CR, LF or NUL among them may be written, as many
    // as Room() says, then taken in by Took.
    char *At() const { return out_; }
    size_t Room() const { return static_cast<size_t>(end_ - out_); }
    void Took(size_t bytes) {
        out_ += bytes;
        afterCr_ = afterCr_ && bytes == 0;
    }

    size_t Written() const { return static_cast<size_t>(out_ - begin_); }
    // The room ran out before the text did.
    bool Full() const { return full_; }

  private:
    bool PutSpecial(char byte) {
        if (byte == '\0')
            return Stop(ended_);
        if (byte == '\n' && afterCr_) {
            afterCr_ = false;
            return true;
        }
        if (Room() < 2 || breaksLeft_ == 0)
            return Stop(full_);
        *out_++ = '\r';
        *out_++ = '\n';
        --breaksLeft_;
        afterCr_ = byte == '\r';
        return true;
    }
    static bool Stop(bool &why) {
        why = true;
        return false;
    }

    char *begin_;
    char *out_;
    char *end_;
    size_t breaksLeft_;
    bool afterCr_ = false;
    bool full_ = false;
    bool ended_ = false;
};

// How much of a text given in parts the rule above keeps, measured without
// keeping it: its bytes and its line breaks, so that a text can be found
// too big for a pane before any of it is held. Every lone CR or LF adds a
// byte, as it becomes CR LF.
class PaneInputSize {
  public:
    void Next(std::string_view part);
    bool Ended() const { return ended_; }
    size_t Bytes() const { return bytes_; }
    size_t LineBreaks() const { return lineBreaks_; }

  private:
    size_t bytes_ = 0;
    size_t lineBreaks_ = 0;
    bool afterCr_ = false;
    bool ended_ = false;
};

// Whether a part goes in as it is because it is short and holds no byte
// below 14, where CR, LF and NUL all are: what most pieces a program
// appends are. Eight bytes are looked at together: a byte below 14 is one
// whose top bit subtracting 14 sets and it had not. The last word overlaps
// the one before it rather than being cut short, and a part of four to
// seven bytes is two words of four.
inline bool PaneInputTakesAsItIs(std::string_view part) {
    constexpr size_t kShort = 256;
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kTops = 0x8080808080808080;
    const auto below14 = [](uint64_t word) { return ((word - kOnes * 14) & ~word & kTops) != 0; };
    const auto load = [](const char *bytes, size_t size) {
        uint64_t word = 0;
        std::memcpy(&word, bytes, size);
        return word;
    };
    const char *bytes = part.data();
    const size_t size = part.size();
    if (size >= kShort)
        return false;
    if (size >= 8) {
        for (size_t i = 0; i + 8 < size; i += 8)
            if (below14(load(bytes + i, 8)))
                return false;
        return !below14(load(bytes + size - 8, 8));
    }
    if (size >= 4)
        return !below14(load(bytes, 4) | load(bytes + size - 4, 4) << 32);
    for (size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) < 14)
            return false;
    return true;
}

// A whole text as the pane takes it, as above.
std::string_view PaneInputText(std::string_view text, std::string &copy);

// The same with the line breaks it then holds, found without a second
// look, and inline, for the pieces a program appends most: a short one with
// no line break, and a line break alone.
struct PaneInputCount {
    std::string_view text;
    size_t lineBreaks = 0;
};
PaneInputCount PaneInputCountedInFull(std::string_view text, std::string &copy);
inline PaneInputCount PaneInputCounted(std::string_view text, std::string &copy) {
    if (PaneInputTakesAsItIs(text))
        return {text, 0};
    if (text == "\n")
        return {"\r\n", 1};
    return PaneInputCountedInFull(text, copy);
}

// How many line breaks a text with CR LF breaks holds.
size_t LineFeedsIn(std::string_view text);
