#pragma once

#include <compare>
#include <string>
#include <string_view>

// An 8-bit text in Windows-1250. It holds bytes, NULs included; only the
// layer turns it into the screen's Unicode, so every byte read from a file
// is written back unchanged.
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
    friend AnsiString operator+(const AnsiString &left, const AnsiString &right);
    friend bool operator==(const AnsiString &, const AnsiString &) = default;
    friend auto operator<=>(const AnsiString &, const AnsiString &) = default;

    const std::string &Bytes() const & { return bytes_; }
    std::string Bytes() && { return std::move(bytes_); }
    std::string_view View() const { return bytes_; }
    std::u8string ToUtf8() const;

  private:
    std::string bytes_;
};
