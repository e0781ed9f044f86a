// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <string>
#include <string_view>

// An 8-bit text in Windows-1250. It holds bytes, NULs included; only the
// layer turns it into the screen's Unicode, so every byte read from a file
// is written back unchanged.
//
// A text that came from outside in Unicode and holds characters the code
// page lacks (a file name in Cyrillic, say) keeps its exact form beside the
// bytes, one UTF-16 unit for each byte, where the bytes hold '?'. Joining
// texts joins both forms, equal texts have equal exact forms, and the screen
// and the file system are given the exact form, so a name that passes
// through the program unchanged still names the same file.
class AnsiString {
  public:
    AnsiString() = default;
    AnsiString(const char *text);
    AnsiString(const char *bytes, int length);
    AnsiString(const char8_t *utf8);
    explicit AnsiString(std::string bytes) : bytes_(std::move(bytes)) {}
    explicit AnsiString(char ch) : bytes_(1, ch) {}
    explicit AnsiString(int number) : bytes_(std::to_string(number)) {}

    const char *c_str() const { return bytes_.c_str(); }
    int Length() const { return static_cast<int>(bytes_.size()); }
    bool IsEmpty() const { return bytes_.empty(); }
    // One-based, like every index the program uses.
    char operator[](int index) const { return bytes_[static_cast<size_t>(index - 1)]; }

    AnsiString &operator+=(const AnsiString &other);
    // Appends bytes that stand for themselves, without making a text of them.
    AnsiString &Append(std::string_view bytes) {
        if (exact_)
            return AppendToExact(bytes);
        bytes_ += bytes;
        return *this;
    }
    // Cuts the text to `length` bytes, or lengthens it with NULs; the room
    // it had stays, so a text emptied and filled again costs no new memory.
    void SetLength(int length) {
        if (exact_)
            SetExactLength(length);
        else
            bytes_.resize(static_cast<size_t>(length < 0 ? 0 : length));
    }
    friend AnsiString operator+(const AnsiString &left, const AnsiString &right);
    friend bool operator==(const AnsiString &left, const AnsiString &right);

    // The text with every character it stands for, and a text that holds
    // exactly these characters.
    std::u16string Exact() const;
    bool HasExactForm() const { return exact_ != nullptr; }
    static AnsiString FromExact(std::u16string text);

    const std::string &Bytes() const & { return bytes_; }
    std::string Bytes() && { return std::move(bytes_); }
    std::string_view View() const { return bytes_; }

  private:
    AnsiString &AppendToExact(std::string_view bytes);
    void SetExactLength(int length);

    std::string bytes_;
    // Only when the bytes lost a character; shared, as copies never change it.
    std::shared_ptr<const std::u16string> exact_;
};
