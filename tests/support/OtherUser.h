// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <csignal>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Ids for cases about permissions and owners. The kernel takes any id, so
// no account is made for them.
constexpr uid_t kSaverUser = 61001;
constexpr uid_t kOtherUser = 61002;
constexpr gid_t kSharedGroup = 61000;
constexpr gid_t kSaverGroup = 61001;

// Whether this process may become another user: root may, and tests run as
// root (as CI does) use it, since permission bits do not stop root.
inline bool CanBecomeOtherUsers() {
    return ::geteuid() == 0;
}

// A child that a test starts ends with the test, also when the test is
// stopped for taking too long: a child caught in a loop would otherwise go
// on using a processor. A change of user clears this, so it comes after.
inline void EndWithParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(1);
}

// Makes this process the saver, a member of the shared group; for a child
// process only, since there is no way back.
inline bool BecomeSaver() {
    const pid_t parent = ::getppid();
    const gid_t groups[] = {kSaverGroup, kSharedGroup};
    const bool became = ::setgroups(2, groups) == 0 &&
                        ::setresgid(kSaverGroup, kSaverGroup, kSaverGroup) == 0 &&
                        ::setresuid(kSaverUser, kSaverUser, kSaverUser) == 0;
    EndWithParent(parent);
    return became;
}

// Runs `work` in a child process as the saver, a member of the shared
// group, and returns the text it returned; "child failed" when it could not
// run or ended without answering.
inline std::string RunAsSaver(const std::function<std::string()> &work) {
    int channel[2];
    if (::pipe(channel) != 0)
        return "child failed: no pipe";
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        EndWithParent(parent);
        ::close(channel[0]);
        if (!BecomeSaver())
            ::_exit(2);
        const std::string answer = work();
        const bool sent = ::write(channel[1], answer.data(), answer.size()) ==
                          static_cast<ssize_t>(answer.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<size_t>(got));
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return "child failed";
    return answer;
}

// Runs `work` as the saver when this process is root, since permission bits
// do not stop root, and as this process otherwise; the folders and files it
// needs must be open to that user.
inline std::string RunUnprivileged(const std::function<std::string()> &work) {
    return CanBecomeOtherUsers() ? RunAsSaver(work) : work();
}
