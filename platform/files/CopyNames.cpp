// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/CopyNames.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr const char kEnding[] = ".korvatin-backup";
// A file's name holds at most 255 bytes on Linux's file systems.
constexpr size_t kLongestName = 255;
// The ending and the longest number that follows it.
constexpr size_t kEndingRoom = sizeof kEnding - 1 + 4;

std::string Home() {
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    const passwd *user = ::getpwuid(::geteuid());
    return user && user->pw_dir && user->pw_dir[0] == '/' ? user->pw_dir : "";
}

std::uint64_t Fnv1a(const std::string &bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// A name too long for the ending keeps its end, which names the file, and
// a hash of the whole, which keeps two long names apart.
std::string FitForEnding(const std::string &name) {
    if (name.size() + kEndingRoom <= kLongestName)
        return name;
    char hash[18];
    std::snprintf(hash, sizeof hash, "%016llx~", static_cast<unsigned long long>(Fnv1a(name)));
    const size_t keep = kLongestName - kEndingRoom - (sizeof hash - 1);
    return hash + name.substr(name.size() - keep);
}

std::string WithEnding(const std::string &name, int attempt) {
    std::string copy = FitForEnding(name) + kEnding;
    if (attempt > 1)
        copy += "-" + std::to_string(attempt);
    return copy;
}

} // namespace

std::string UserStateFolder() {
    const char *state = std::getenv("XDG_STATE_HOME");
    // A relative path there is to be ignored, as the base directory rules say.
    if (state && state[0] == '/')
        return std::string(state) + "/korvatin";
    const std::string home = Home();
    return home.empty() ? "" : home + "/.local/state/korvatin";
}

std::string CopyNameBeside(const std::string &name, int attempt) {
    return WithEnding(name, attempt);
}

std::string CopyNameForPath(const std::string &absolutePath, int attempt) {
    std::string escaped;
    for (char c : absolutePath)
        escaped += c == '/' ? "%2F" : c == '%' ? "%25" : std::string(1, c);
    return WithEnding(escaped, attempt);
}
