// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The file systems users keep their files on, each made on an image file
// and mounted over a folder for as long as the object lives, as a desktop
// mounts a partition or a stick for its user (NTFS with Windows's rules for
// names, as the desktop's disk service mounts it): every file on it
// belongs to `owner`. Mounting needs root, FUSE and loop devices; where the machine
// has them, a mount that fails is a fault, not a reason to skip.
class MountedFileSystem {
  public:
    enum class Kind { Btrfs, Xfs, Ntfs, Exfat, Fat32 };

    struct Traits {
        const char *name;
        bool unnamedFiles; // O_TMPFILE
        bool hardLinks;
        bool caseInsensitive; // names that differ only in case are one name
        bool windowsNames;    // refuses ':' and '?' in names
        bool asciiNames;      // refuses every name with a letter beyond ASCII
    };

    static Traits TraitsOf(Kind kind) {
        switch (kind) {
        case Kind::Btrfs:
            return {"btrfs", true, true, false, false, false};
        case Kind::Xfs:
            return {"xfs", true, true, false, false, false};
        case Kind::Ntfs:
            return {"NTFS (ntfs-3g)", false, true, false, true, false};
        case Kind::Exfat:
            return {"exFAT (exfat-fuse)", false, false, true, true, false};
        case Kind::Fat32:
            // fusefat's own limit: the kernel's FAT driver takes any name.
            return {"FAT32 (fusefat)", false, false, true, true, true};
        }
        return {};
    }

    // Why this machine cannot mount the kind at all; "" when it can.
    static std::string WhyNotPossible(Kind kind) {
        if (::geteuid() != 0)
            return "mounting file systems needs root";
        const bool fuse = kind == Kind::Ntfs || kind == Kind::Exfat || kind == Kind::Fat32;
        if (fuse && ::access("/dev/fuse", R_OK | W_OK) != 0)
            return "this machine has no FUSE (/dev/fuse)";
        if (!fuse && !KernelHas(kind == Kind::Btrfs ? "btrfs" : "xfs"))
            return "this machine's kernel has no " + std::string(TraitsOf(kind).name);
        if (kind != Kind::Fat32 && kind != Kind::Ntfs && ::access("/dev/loop-control", F_OK) != 0)
            return "this machine has no loop devices";
        return "";
    }

    MountedFileSystem(Kind kind, const std::string &image, const std::string &folder, uid_t owner,
                      gid_t group)
        : folder_(folder) {
        ::mkdir(folder.c_str(), 0755);
        const std::string ids = "uid=" + std::to_string(owner) + ",gid=" + std::to_string(group);
        // xfs takes no less than 300 MB; the images are sparse.
        if (!Run({"truncate", "-s", "320M", image}))
            return;
        switch (kind) {
        case Kind::Btrfs:
            mounted_ = Run({"mkfs.btrfs", "-q", "-f", image}) &&
                       Run({"mount", "-o", "loop", image, folder});
            break;
        case Kind::Xfs:
            mounted_ =
                Run({"mkfs.xfs", "-q", "-f", image}) && Run({"mount", "-o", "loop", image, folder});
            break;
        case Kind::Ntfs:
            mounted_ = Run({"mkfs.ntfs", "-q", "-F", "-Q", image}) &&
                       Run({"ntfs-3g", "-o", ids + ",umask=022,windows_names", image, folder});
            break;
        case Kind::Exfat:
            // exfat-fuse takes a block device only.
            mounted_ =
                Run({"mkfs.exfat", image}) && AttachLoop(image) &&
                Run({"mount.exfat-fuse", "-o", ids + ",umask=022,allow_other", loop_, folder});
            break;
        case Kind::Fat32:
            mounted_ =
                Run({"mkfs.vfat", "-F", "32", image}) &&
                Run({"fusefat", "-o", "rw+,allow_other," + ids + ",umask=022", image, folder});
            break;
        }
        // The top of btrfs and xfs belongs to root, as a fresh partition does.
        if (mounted_ && (kind == Kind::Btrfs || kind == Kind::Xfs) &&
            ::chown(folder.c_str(), owner, group) != 0)
            log_ += "cannot give the file system to its owner\n";
    }

    ~MountedFileSystem() {
        if (mounted_ && !Run({"umount", folder_}))
            Run({"umount", "-l", folder_});
        if (!loop_.empty())
            Run({"losetup", "-d", loop_});
    }

    MountedFileSystem(const MountedFileSystem &) = delete;
    MountedFileSystem &operator=(const MountedFileSystem &) = delete;

    bool Mounted() const { return mounted_; }
    // What the commands said, for a mount that failed.
    const std::string &Log() const { return log_; }

  private:
    static bool KernelHas(const std::string &type) {
        std::ifstream known("/proc/filesystems");
        for (std::string line; std::getline(known, line);)
            if (line.size() >= type.size() && line.substr(line.size() - type.size()) == type)
                return true;
        return false;
    }

    bool AttachLoop(const std::string &image) {
        std::string device;
        if (!Run({"losetup", "--find", "--show", image}, &device))
            return false;
        while (!device.empty() && (device.back() == '\n' || device.back() == ' '))
            device.pop_back();
        loop_ = device;
        return !loop_.empty();
    }

    // Runs a command, its output into the log (or into `output`); true when
    // it succeeded.
    bool Run(const std::vector<std::string> &command, std::string *output = nullptr) {
        int channel[2];
        if (::pipe(channel) != 0)
            return false;
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(channel[1], STDOUT_FILENO);
            ::dup2(channel[1], STDERR_FILENO);
            ::close(channel[0]);
            ::close(channel[1]);
            std::vector<char *> arguments;
            for (const std::string &argument : command)
                arguments.push_back(const_cast<char *>(argument.c_str()));
            arguments.push_back(nullptr);
            ::execvp(arguments[0], arguments.data());
            std::fprintf(stderr, "%s: not installed (scripts/setup.sh test installs it)\n",
                         arguments[0]);
            ::_exit(127);
        }
        ::close(channel[1]);
        std::string said;
        char buffer[4096];
        for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<size_t>(got));
        ::close(channel[0]);
        int status = 0;
        const bool succeeded = child > 0 && ::waitpid(child, &status, 0) == child &&
                               WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (output && succeeded)
            *output = said;
        else
            log_ += command[0] + ": " + said;
        return succeeded;
    }

    std::string folder_;
    std::string loop_;
    std::string log_;
    bool mounted_ = false;
};
