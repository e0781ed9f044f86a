// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/FileContents.h"

#include "platform/files/FileNames.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Non-blocking, so that opening a pipe with no writer does not hang; the
// check is made on what was opened, so nothing can be swapped in between.
RegularFileReader::RegularFileReader(const AnsiString &fileName)
    : file_(::open(NativeFileName(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    struct stat status {};
    if (file_.get() < 0)
        return;
    if (::fstat(file_.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        file_.Close();
        return;
    }
    size_ = static_cast<size_t>(status.st_size);
}

size_t RegularFileReader::Left() const {
    if (atEnd_)
        return 0;
    return (size_ > 0 ? size_ : kMostUnsized) - offset_;
}

long RegularFileReader::Read(char *buffer, size_t size) {
    if (file_.get() < 0)
        return -1;
    size = std::min(size, Left());
    if (size == 0)
        return 0;
    for (;;) {
        const ssize_t got = ::read(file_.get(), buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got > 0)
            offset_ += static_cast<size_t>(got);
        // What is appended once the end was met is not read on.
        atEnd_ = got == 0;
        return static_cast<long>(got);
    }
}

bool RegularFileReader::Rewind() {
    if (file_.get() < 0 || ::lseek(file_.get(), 0, SEEK_SET) != 0)
        return false;
    offset_ = 0;
    atEnd_ = false;
    return true;
}
