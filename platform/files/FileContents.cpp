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

// A file that another program keeps appending to is read as it was when
// it was opened, so that its reader ends.
long RegularFileReader::Read(char *buffer, size_t size) {
    if (file_.get() < 0)
        return -1;
    size = std::min(size, size_ - offset_);
    if (size == 0)
        return 0;
    for (;;) {
        const ssize_t got = ::read(file_.get(), buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got > 0)
            offset_ += static_cast<size_t>(got);
        return static_cast<long>(got);
    }
}
