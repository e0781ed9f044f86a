// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/SaveSteps.h"

namespace {

// Null while nobody watches, and a save then passes its steps without a call.
SaveStepWatcher watching = nullptr;

} // namespace

void WatchSaveSteps(SaveStepWatcher watcher) {
    watching = watcher;
}

void PassSaveStep(SaveStep step) {
    if (watching)
        watching(step);
}
