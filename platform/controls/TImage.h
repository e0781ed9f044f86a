// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Exceptions.h"
#include "platform/TControl.h"

#include <memory>
#include <string>

// Data that holds no complete picture.
class EInvalidGraphic : public Exception {
  public:
    using Exception::Exception;
};

// A picture on a window, drawn from its top-left corner at its own size,
// neither stretched nor centred.
class TImage : public TControl {
  public:
    explicit TImage(TComponent *Owner);
    static const PropertyTable &Properties();

    // Shows the picture in a picture file's bytes: a bitmap, a JPEG or any
    // other kind the screen can read. Data that holds no complete picture
    // raises EInvalidGraphic and keeps the picture shown before.
    void LoadPictureData(const std::string &bytes);
    // The same, keeping the bytes given instead of a copy of them.
    void LoadPictureData(std::shared_ptr<const std::string> bytes);
    // The same picture drawn at twice the density, for screens scaled by
    // more than one; exactly twice the picture's width and height, given
    // after it. A new picture drops it.
    void LoadDoubleDensityPictureData(std::shared_ptr<const std::string> bytes);

    bool GetAutoSize() const { return autoSize_; }
    // When set, the control takes its picture's size, whatever it is given.
    void SetAutoSize(bool value);
    void SetBounds(int left, int top, int width, int height) override;

    Property<TImage, bool, &TImage::GetAutoSize, &TImage::SetAutoSize> AutoSize{this};

  private:
    bool autoSize_ = false;
};
