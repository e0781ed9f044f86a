/*
 * Saves bytes under a name by one of two routes, chosen by what already stands there. A regular
 * file or a new name gets a temporary file in the same folder, which is filled, given its mode,
 * flushed and closed before it is renamed over the target. Anything else but a folder, such as a
 * device, is opened and written directly. Both routes share one write loop, and errors carry the
 * caller's name for the file, not the resolved path.
 */
#include "FileSaving.h"

#include "Descriptor.h"
#include "Exceptions.h"
#include "FileNames.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One write may take only part of the bytes: if 4096 of 10000 go out, the view shrinks to the
// other 5904 and the loop goes on.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, or the loop could spin without progress.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Where a save really goes: through symbolic links to the file they name.
std::string Destination(const std::string &path) {
    // A rename onto a link would replace the link itself and leave the file it names unchanged, so
    // the link is resolved first.
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
        return path;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

mode_t NewFileMode() {
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 a new
    // file gets 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A device or pipe is written in place: it cannot be replaced, and has no
// old content to keep.
void WriteInPlace(const std::string &path, std::string_view bytes, const AnsiString &fileName) {
    // Without O_CREAT, a device that has just gone is not made anew as a regular file. O_NONBLOCK
    // makes opening a pipe with no reader fail instead of waiting.
    Descriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        throw EFCreateError::ForFile(fileName);
    if (!WriteAll(file.get(), bytes) || !file.Close())
        throw EWriteError();
}

} // namespace

void WriteWholeFile(const AnsiString &fileName, std::string_view bytes) {
    const std::string path = Destination(NativeFileName(fileName));
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        throw EFCreateError::ForFile(fileName);
    if (exists && !S_ISREG(existing.st_mode))
        return WriteInPlace(path, bytes, fileName);
    if (exists) {
        // The file's own permission decides, as if it were opened to be
        // rewritten; a rename alone would not ask it.
        Descriptor probe(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
        if (probe.get() < 0)
            throw EFCreateError::ForFile(fileName);
    }
    const std::filesystem::path target(path);
    // Rename works only within one file system, so the temporary file sits beside the target:
    // "/data/list.txt" gives "/data/.list.txt.XXXXXX", and mkstemp overwrites the X's in this very
    // string.
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    Descriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0)
        throw EFCreateError::ForFile(fileName);
    auto discard = [&temporary] { ::unlink(temporary.c_str()); };
    // mkstemp makes a file that only its owner can use, so the old file's mode, or the usual one
    // for a new file, has to be set explicitly.
    const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
    // All four steps must succeed before the rename; otherwise the name could come to stand for
    // incomplete content. The target is still untouched here.
    if (!WriteAll(file.get(), bytes) || ::fchmod(file.get(), mode) != 0 ||
        ::fsync(file.get()) != 0 || !file.Close()) {
        discard();
        throw EWriteError();
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        discard();
        throw EFCreateError::ForFile(fileName);
    }
    // Flushing the folder makes the rename itself last through a power cut. The new content is
    // already in place, so a failure here is not reported. A bare file name has an empty parent,
    // hence ".".
    Descriptor folder(::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}
