// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TControl.h"

#include <vector>

// A control that holds other controls: a window or a group box.
class TWinControl : public TControl {
  public:
    ~TWinControl() override;

    const std::vector<TControl *> &Controls() const { return controls_; }

    // The controls in the order the Tab key visits them, nested ones after
    // their container.
    std::vector<TControl *> TabSequence() const;

    // Where child widgets go.
    virtual QWidget *ClientWidget() const { return WidgetAsItStands(); }
    // Where the client area, which the controls' places count from, starts
    // in that widget.
    virtual int ClientAreaLeft() const { return 0; }
    virtual int ClientAreaTop() const { return 0; }

  protected:
    using TControl::TControl;
    void ParentFontChanged() override;

  private:
    friend class TControl;
    // A control in it got a new widget, which the tab order must take in.
    virtual void ControlWidgetReplaced() {
        if (GetParent())
            GetParent()->ControlWidgetReplaced();
    }
    void AddControl(TControl *control) { controls_.push_back(control); }
    void RemoveControl(TControl *control);

    std::vector<TControl *> controls_;
};
