// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/ChosenFileName.h"

#include "platform/files/FileNames.h"
#include "platform/qt/ScreenText.h"

#include <QFile>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Turns a dialog's choice into a name the file system knows: an absolute path that holds U+FFFD
// and does not exist is walked part by part, and each such part not found is swapped for the
// folder entry that looks the same on screen. Other paths pass unchanged. Because lstat does not
// follow links, a dangling link counts as existing.
bool Exists(const std::string &path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// The one entry of the folder that is shown as `shown`, or `shown` itself.
std::string EntryShownAs(const std::string &folder, const std::string &shown) {
    DIR *listing = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (!listing)
        return shown;
    const QString wanted = QString::fromUtf8(shown);
    std::string found;
    int matches = 0;
    while (const dirent *entry = ::readdir(listing)) {
        if (ToScreen(FileNameFromNative(entry->d_name)) == wanted) {
            found = entry->d_name;
            ++matches;
        }
    }
    ::closedir(listing);
    // Two entries that look alike leave the choice open, so the shown name stays.
    return matches == 1 ? found : shown;
}

std::string WithShownBytesFound(const std::string &path) {
    const std::string replacement = "\xEF\xBF\xBD";
    if (path.find(replacement) == std::string::npos || Exists(path) || path.front() != '/')
        return path;
    std::string resolved;
    size_t start = 1;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        const bool lost = part.find(replacement) != std::string::npos;
        resolved += '/';
        // `resolved` holds the real names of the folders before this part, so the lookup happens
        // in the right folder.
        resolved += lost && !Exists(resolved + part) ? EntryShownAs(resolved, part) : part;
        start = end + 1;
    }
    return resolved;
}

} // namespace

AnsiString ChosenFileName(const QString &choice) {
    return FileNameFromNative(WithShownBytesFound(QFile::encodeName(choice).toStdString()));
}
