#include "FileContents.h"

#include "Exceptions.h"
#include "FileNames.h"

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

long RegularFileReader::Read(char *buffer, size_t size) {
    if (file_.get() < 0)
        return -1;
    for (;;) {
        const ssize_t got = ::read(file_.get(), buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        return static_cast<long>(got);
    }
}

std::string ReadWholeFile(const AnsiString &fileName) {
    RegularFileReader file(fileName);
    if (!file.IsOpen())
        throw EFOpenError::ForFile(fileName);
    std::string content;
    // One byte more than the file's size, so that reading to its end needs
    // no second buffer.
    content.resize(file.Size() + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == content.size())
            content.resize(content.size() + 65536);
        const long got = file.Read(content.data() + filled, content.size() - filled);
        if (got < 0)
            throw EFOpenError::ForFile(fileName);
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    content.resize(filled);
    return content;
}
