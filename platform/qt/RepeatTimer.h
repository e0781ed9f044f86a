// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

// The wait behind a held button's repeat. On screen it runs on the event
// loop; a test moves its own on by hand.
class RepeatTimer {
  public:
    virtual ~RepeatTimer() = default;

    // Calls `due` once, `milliseconds` from now, in place of any wait begun
    // before.
    virtual void Start(int milliseconds, std::function<void()> due) = 0;
    virtual void Stop() = 0;
};
