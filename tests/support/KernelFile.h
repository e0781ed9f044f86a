// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <csignal>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A file of the kernel's that holds chosen bytes and, as every such file
// in /proc, reports its size as 0: the environment of a child process that
// sleeps until the file is no longer needed, /proc/PID/environ. Its bytes
// are the environment's strings, each ended by a NUL, so the bytes given
// must end with one; a string between two NULs is at most 128 KiB.
class KernelFile {
  public:
    explicit KernelFile(const std::string &bytes) : bytes_(bytes) {
        std::vector<std::string> strings;
        for (size_t start = 0, nul; (nul = bytes.find('\0', start)) != std::string::npos;
             start = nul + 1)
            strings.push_back(bytes.substr(start, nul - start));
        std::vector<char *> environment;
        for (std::string &string : strings)
            environment.push_back(string.data());
        environment.push_back(nullptr);
        std::string name = "sleep", seconds = "600";
        char *arguments[] = {name.data(), seconds.data(), nullptr};
        if (::posix_spawn(&child_, "/bin/sleep", nullptr, nullptr, arguments, environment.data()) !=
            0) {
            child_ = -1;
            return;
        }
        // The parent goes on before the new program's environment is in
        // place, and until then the file reads as nothing.
        for (int tries = 0; tries < 1000 && Held() != bytes_; ++tries)
            ::usleep(10000);
    }
    ~KernelFile() {
        if (child_ <= 0)
            return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    KernelFile(const KernelFile &) = delete;
    KernelFile &operator=(const KernelFile &) = delete;

    // Whether the file is there and holds the bytes given.
    bool Made() const { return child_ > 0 && Held() == bytes_; }
    std::string Path() const { return "/proc/" + std::to_string(child_) + "/environ"; }

  private:
    std::string Held() const {
        std::ifstream file(Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::string bytes_;
    pid_t child_ = -1;
};
