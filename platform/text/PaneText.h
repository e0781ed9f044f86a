// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

// The text rules of a multi-line pane, apart from the widget that shows it.
namespace pane_text {

// Every CR LF, lone CR and lone LF becomes CR LF; LF CR counts as two breaks.
std::string NormalizeLineBreaks(std::string_view text);

// True when every line break already is a CR LF.
bool HasOnlyCrLfBreaks(std::string_view text);

// The part of a text before its first NUL byte.
std::string_view UpToNul(std::string_view text);

} // namespace pane_text
