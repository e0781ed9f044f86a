// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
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

// A whole text as the pane takes it, as above.
std::string_view PaneInputText(std::string_view text, std::string &copy);

// The same with the line breaks it then holds, found without a second
// look at the pieces a program appends most: a short one with no line
// break, and a line break alone.
struct PaneInputCount {
    std::string_view text;
    size_t lineBreaks = 0;
};
PaneInputCount PaneInputCounted(std::string_view text, std::string &copy);

// How many line breaks a text with CR LF breaks holds.
size_t LineFeedsIn(std::string_view text);
