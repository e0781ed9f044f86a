// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Reads the desktop's fonts on a thread of its own while the toolkit starts,
// so that the first text laid out, before the main window is shown, does
// not wait for them: fontconfig's files from the start, and the toolkit's
// list of fonts once the toolkit is there to make it. The thread touches
// nothing of the program's, and both libraries guard what it fills in.
class FontsAhead {
  public:
    FontsAhead();
    ~FontsAhead();
    FontsAhead(const FontsAhead &) = delete;
    FontsAhead &operator=(const FontsAhead &) = delete;

    // The toolkit's application object exists from now on.
    void ToolkitStarted();

  private:
    void Read();

    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool ending_ = false;
    std::thread thread_;
};
