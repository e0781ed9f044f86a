// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string_view>

// How often `byte` stands in the text, counted sixteen bytes at a time
// where the machine can: it costs the same however often that is.
size_t CountOf(std::string_view text, char byte);
