// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/SaveNames.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr std::string_view kCopyEnding = ".korvatin-backup";
constexpr std::string_view kUnfinishedNewContent = ".korvatin-unfinished-";
constexpr std::string_view kUnfinishedCopy = ".korvatin-backup-unfinished-";
constexpr std::string_view kUnfinishedEnding = ".tmp";
// Names of unfinished files in earlier versions: ".korvatin-Ab3dE9".
constexpr std::string_view kEarlierUnfinished = ".korvatin-";
// A file's name holds at most 255 bytes on Linux's file systems.
constexpr size_t kLongestName = 255;
// The copy's ending and the longest number that follows it.
constexpr size_t kCopyEndingRoom = kCopyEnding.size() + 4;

// A relative HOME is passed over for the account's entry in the user database; if that has no
// absolute path either, the result is empty.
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

// Cuts by bytes, not characters. With 20 bytes of room, names up to 235 bytes pass unchanged; a
// longer one becomes 16 hash digits, "~" and its last 218 bytes, again 235.
std::string FitForEnding(const std::string &name, size_t endingRoom) {
    if (name.size() + endingRoom <= kLongestName)
        return name;
    char hash[18];
    std::snprintf(hash, sizeof hash, "%016llx~", static_cast<unsigned long long>(Fnv1a(name)));
    const size_t keep = kLongestName - endingRoom - (sizeof hash - 1);
    return hash + name.substr(name.size() - keep);
}

// The letters ChanceLetters draws from must stay alphanumeric, or leftovers would no longer be
// recognised here.
bool IsChance(std::string_view letters) {
    return letters.size() == kChanceLetters &&
           std::all_of(letters.begin(), letters.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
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

// "/a" becomes "%2Fa", while a literal "%2Fa" becomes "%252Fa", so the two stay apart.
std::string NameInStateFolder(const std::string &absolutePath) {
    std::string escaped;
    for (char c : absolutePath)
        escaped += c == '/' ? "%2F" : c == '%' ? "%25" : std::string(1, c);
    return escaped;
}

// Attempt 1 gets the bare ending and attempt 2 adds "-2". The room set aside covers numbers up to
// 999, and is the same for each attempt so that the part before the ending does not change.
std::string CopyName(const std::string &name, int attempt) {
    std::string copy = FitForEnding(name, kCopyEndingRoom) + std::string(kCopyEnding);
    if (attempt > 1)
        copy += "-" + std::to_string(attempt);
    return copy;
}

// IsUnfinishedName takes this name apart from the back, so a change to the order or endings here
// must be made there too.
std::string UnfinishedName(const std::string &name, Unfinished what, std::string_view chance) {
    const std::string_view kind =
        what == Unfinished::NewContent ? kUnfinishedNewContent : kUnfinishedCopy;
    const size_t room = kind.size() + chance.size() + kUnfinishedEnding.size();
    return FitForEnding(name, room) + std::string(kind) + std::string(chance) +
           std::string(kUnfinishedEnding);
}

bool IsUnfinishedName(std::string_view name) {
    if (name.size() == kEarlierUnfinished.size() + kChanceLetters &&
        name.starts_with(kEarlierUnfinished))
        return true;
    // For "a.txt.korvatin-unfinished-Ab3dE9.tmp", ".tmp" goes first, then "Ab3dE9", and what is
    // left must end in one of the two kinds.
    if (!name.ends_with(kUnfinishedEnding))
        return false;
    name.remove_suffix(kUnfinishedEnding.size());
    // The length is checked first, as the subtraction would wrap round on a shorter name.
    if (name.size() < kChanceLetters || !IsChance(name.substr(name.size() - kChanceLetters)))
        return false;
    name.remove_suffix(kChanceLetters);
    return name.ends_with(kUnfinishedNewContent) || name.ends_with(kUnfinishedCopy);
}
