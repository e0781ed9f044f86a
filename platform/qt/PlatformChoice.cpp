// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PlatformChoice.h"

namespace {

// Null and empty both count as unset, so a variable exported as an empty string neither overrides
// the choice of platform nor counts as a display.
bool Set(const char *value) {
    return value && *value;
}

} // namespace

std::string PreferredPlatforms(const char *chosen, const char *x11Display,
                               const char *waylandDisplay) {
    if (Set(chosen))
        return {};
    if (Set(x11Display))
        return Set(waylandDisplay) ? "xcb;wayland" : "xcb";
    if (Set(waylandDisplay))
        return "wayland";
    return {};
}

bool HasDisplay(const char *chosen, const char *x11Display, const char *waylandDisplay) {
    return Set(chosen) || Set(x11Display) || Set(waylandDisplay);
}
