// SPDX-License-Identifier: GPL-3.0-or-later

// How long a program takes from its start to its first window on the
// screen, on an X display, against the same for a minimal Qt Widgets
// window; the best and the median of several starts, in milliseconds:
//
//   start_time RUNS PROGRAM MINIMAL-PROGRAM
//
// The time runs from just before the program is started to the X server's
// notice that its first window is mapped. Each program is ended once it
// has been timed.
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

bool TimeStarts(xcb_connection_t *x, const char *program, int runs, Timing &timing) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const double milliseconds = TimeToFirstWindow(x, program);
        if (milliseconds < 0) {
            std::fprintf(stderr, "start_time: %s showed no window\n", program);
            return false;
        }
        times.push_back(milliseconds);
    }
    std::sort(times.begin(), times.end());
    timing = {times.front(), times[times.size() / 2]};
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
    Timing program{}, minimal{};
    // Warm the caches first, so that both are timed as a second start.
    TimeToFirstWindow(x, argv[2]);
    TimeToFirstWindow(x, argv[3]);
    if (!TimeStarts(x, argv[2], runs, program) || !TimeStarts(x, argv[3], runs, minimal))
        return 1;
    std::printf("first window after %.0f ms (median %.0f), a minimal Qt window after %.0f ms "
                "(median %.0f): %.2f times\n",
                program.best, program.median, minimal.best, minimal.median,
                program.median / minimal.median);
    xcb_disconnect(x);
    return 0;
}
