// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/Wayland.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace {

void NoteGlobal(void *offered, wl_registry *, uint32_t, const char *interface, uint32_t) {
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        *static_cast<bool *>(offered) = true;
}

void IgnoreRemoval(void *, wl_registry *, uint32_t) {}

// Asked on a connection of its own: Qt keeps its own to itself. Where no
// connection can be made, the windows draw their own frames, which no
// compositor hides.
bool OffersFrames() {
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool offered = false;
    static const wl_registry_listener listener{NoteGlobal, IgnoreRemoval};
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && offered;
}

} // namespace

bool QtDrawsFrames() {
    static const bool drawn = OnWayland() && !OffersFrames();
    return drawn;
}
