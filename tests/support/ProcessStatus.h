// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// A figure of this process's /proc/self/status, in kilobytes ("VmRSS:" is
// the resident memory now, "VmHWM:" its peak); 0 when the line is missing.
inline long StatusKilobytes(const char *key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::string(key).size());
    return 0;
}
