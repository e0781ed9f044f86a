// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/FontsAhead.h"

#include <QFontDatabase>
#include <QStringList>
#include <fontconfig/fontconfig.h>

// Runs Read on a thread of its own, which loads fontconfig at once, then waits until
// ToolkitStarted lets it list the families or the destructor ends it.
FontsAhead::FontsAhead() : thread_([this] { Read(); }) {}

FontsAhead::~FontsAhead() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_one();
    thread_.join();
}

void FontsAhead::ToolkitStarted() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        started_ = true;
    }
    changed_.notify_one();
}

// The toolkit's list asks fontconfig again, and then finds it ready.
void FontsAhead::Read() {
    FcInit();
    std::unique_lock<std::mutex> lock(mutex_);
    // The flags are tested before sleeping, so a notification sent during FcInit is not lost.
    changed_.wait(lock, [this] { return started_ || ending_; });
    if (ending_)
        return;
    lock.unlock();
    QFontDatabase::families();
}
