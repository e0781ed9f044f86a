// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The points a save passes, in order. A test watches them to stop a save
// part-way, as a crash or a power cut would.
enum class SaveStep {
    Started,
    // A new file that is to take the old one's place.
    NewFilePiece, // after each piece written into it
    NewFileOnDisk,
    NewFilePlaced,
    // A file rewritten in place, with a copy of what it held.
    CopyOpened,
    CopyPiece,  // after each piece copied
    CopyOnDisk, // named, and its folder synced
    RewritePiece,
    Truncated,
    RewriteOnDisk,
    CopyRemoved,
    PutBackPiece, // after each piece of the old content put back
    Finished,
};

using SaveStepWatcher = void (*)(SaveStep);

// Only one watcher at a time; nullptr for none, as in the program.
void WatchSaveSteps(SaveStepWatcher watcher);
void PassSaveStep(SaveStep step);
