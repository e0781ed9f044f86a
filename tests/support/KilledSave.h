// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "OtherUser.h"
#include "platform/Exceptions.h"
#include "platform/files/FileNames.h"
#include "platform/files/FileSaving.h"
#include "platform/files/SaveSteps.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The message of the failure, or "" when the save went through. The name
// is given as a file dialog gives it, and the message comes back as the
// file system writes names, so that both can be compared with `path`.
inline std::string SaveMessage(const std::string &path, const std::string &bytes) {
    try {
        WriteWholeFile(FileNameFromNative(path), bytes);
        return "";
    } catch (const Exception &e) {
        return NativeFileName(e.Message);
    }
}

// Saves killed at a step, as a crash or a power cut would stop them.
// Lists of a few pieces, so that a kill can fall between two of them; the
// new one shorter, so that the file is cut too.
inline const std::string kOldList = std::string(3u << 20, 'o') + "\r\n";
inline const std::string kNewList = std::string((5u << 20) / 2, 'n') + "\r\n";

struct KillPoint {
    SaveStep step;
    int time; // the time the save passes it, from 1
    const char *what;
};

inline const KillPoint kKillPoints[] = {
    {SaveStep::Started, 1, "before anything"},
    {SaveStep::NewFilePiece, 2, "while the new file is written"},
    {SaveStep::NewFileOnDisk, 1, "with the new file on disk, still unnamed"},
    {SaveStep::NewFilePlaced, 1, "with the new file in place"},
    {SaveStep::CopyOpened, 1, "with the copy opened"},
    {SaveStep::CopyPiece, 2, "while the copy is written"},
    {SaveStep::CopyOnDisk, 1, "with the copy on disk"},
    {SaveStep::RewritePiece, 1, "after the first piece of the list"},
    {SaveStep::RewritePiece, 2, "with the whole list written, before the cut"},
    {SaveStep::Truncated, 1, "with the file cut, before its sync"},
    {SaveStep::RewriteOnDisk, 1, "with the file on disk, the copy not yet removed"},
    {SaveStep::CopyRemoved, 1, "with the copy removed"},
    {SaveStep::Finished, 1, "at the end"},
};

inline KillPoint killAt{};
inline int killPointPassed = 0;

inline void KillAtThePoint(SaveStep step) {
    if (step == killAt.step && ++killPointPassed == killAt.time)
        ::raise(SIGKILL);
}

// Saves kNewList in a child process, as the saver where this process is
// root; true when the save was killed at the point.
inline bool SaveKilledAt(const std::string &path, KillPoint point) {
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        EndWithParent(parent);
        if (CanBecomeOtherUsers() && !BecomeSaver())
            ::_exit(2);
        killAt = point;
        WatchSaveSteps(&KillAtThePoint);
        ::_exit(SaveMessage(path, kNewList).empty() ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "status " << status;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

inline std::string Holds(const std::string &bytes) {
    return bytes == kOldList ? "the old list" : bytes == kNewList ? "the new list" : "neither";
}
