// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class TObject {
  public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
};

// An event handler: a window's method bound to the window, given the
// object that raised the event.
using TNotifyEvent = std::function<void(TObject *Sender)>;
