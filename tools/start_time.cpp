// SPDX-License-Identifier: GPL-3.0-or-later

// How long a program takes from its start to its first window on the
// screen, on an X display, against the same for a minimal Qt Widgets
// window; the best and the median of several starts, in milliseconds:
//
//   start_time RUNS PROGRAM MINIMAL-PROGRAM
//
// The time runs from just before the program is started to the X server's
// notice that its first window is mapped. Each program is ended once it
// has been timed; the two are started in turn.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from the start of `program` to its first mapped window, or a
// negative number when it ended or took longer than ten seconds.
double TimeToFirstWindow(xcb_connection_t *x, const char *program) {
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // What the program prints is not what is measured.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execl(program, program, static_cast<char *>(nullptr));
        ::_exit(127);
    }
    double milliseconds = -1;
    const int fd = xcb_get_file_descriptor(x);
    while (milliseconds < 0 && Clock::now() - start < std::chrono::seconds(10)) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(fd, &ready);
        timeval wait{0, 100000};
        ::select(fd + 1, &ready, nullptr, nullptr, &wait);
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && milliseconds < 0)
                milliseconds =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::free(event);
        }
        if (::waitpid(child, nullptr, WNOHANG) == child)
            return -1;
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    return milliseconds;
}

struct Timing {
    double best;
    double median;
};

Timing Summary(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

// The two programs take turns, one start of each a round, so that a busy
// moment of a shared machine falls on both alike.
bool TimeStartsInTurn(xcb_connection_t *x, const char *const programs[2], int runs,
                      Timing timings[2]) {
    std::vector<double> times[2];
    for (int run = 0; run < runs; ++run) {
        for (int which = 0; which < 2; ++which) {
            const double milliseconds = TimeToFirstWindow(x, programs[which]);
            if (milliseconds < 0) {
                std::fprintf(stderr, "start_time: %s showed no window\n", programs[which]);
                return false;
            }
            times[which].push_back(milliseconds);
        }
    }
    for (int which = 0; which < 2; ++which)
        timings[which] = Summary(std::move(times[which]));
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: start_time RUNS PROGRAM MINIMAL-PROGRAM\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t *x = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "start_time: no X display\n");
        return 2;
    }
    // Every window made on the screen is reported as it is mapped.
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const int runs = std::atoi(argv[1]);
    const char *const programs[2] = {argv[2], argv[3]};
    Timing timings[2]{};
    // Warm the caches first, so that both are timed as a second start.
    TimeToFirstWindow(x, programs[0]);
    TimeToFirstWindow(x, programs[1]);
    if (!TimeStartsInTurn(x, programs, runs, timings))
        return 1;
    const Timing &program = timings[0];
    const Timing &minimal = timings[1];
    std::printf("first window after %.0f ms (median %.0f), a minimal Qt window after %.0f ms "
                "(median %.0f): %.2f times\n",
                program.best, program.median, minimal.best, minimal.median,
                program.median / minimal.median);
    xcb_disconnect(x);
    return 0;
}
