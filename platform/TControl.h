// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Property.h"
#include "platform/TComponent.h"
#include "platform/TFont.h"

class PropertyTable;
class QWidget;
class TWinControl;

// A control drawn by a widget. The widget holds what the user can see and
// change (geometry, enabled and shown state, text); the control holds what
// only the layout gives (tab order, tab stop, the designed font).
class TControl : public TComponent {
  public:
    ~TControl() override;
    static const PropertyTable &Properties();

    virtual int GetLeft() const;
    virtual int GetTop() const;
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int value) { SetBounds(value, GetTop(), GetWidth(), GetHeight()); }
    void SetTop(int value) { SetBounds(GetLeft(), value, GetWidth(), GetHeight()); }
    void SetWidth(int value) { SetBounds(GetLeft(), GetTop(), value, GetHeight()); }
    void SetHeight(int value) { SetBounds(GetLeft(), GetTop(), GetWidth(), value); }

    bool GetEnabled() const;
    virtual void SetEnabled(bool value);
    bool GetVisible() const;
    virtual void SetVisible(bool value);
    int GetTabOrder() const { return tabOrder_; }
    void SetTabOrder(int value) { tabOrder_ = value; }
    bool GetTabStop() const { return tabStop_; }
    void SetTabStop(bool value);

    const TFont &GetFont() const { return font_; }
    void SetFont(const TFont &font);
    bool GetParentFont() const { return parentFont_; }
    void SetParentFont(bool value);

    // What a screen reader says for a control without a caption of its own.
    void SetAccessibleName(AnsiString value);
    void SetAccessibleDescription(AnsiString value);

    TWinControl *GetParent() const { return parent_; }
    void SetParent(TWinControl *parent);

    // The widget that draws the control, for the layer and its tests, made
    // ready first: what the control put off until it is seen is done now,
    // and that may load the fonts.
    QWidget *ReadyWidget() {
        if (pending_)
            MakeWidgetReady();
        return widget_;
    }
    // The widget once it is ready, or nullptr while it is put off: reading
    // it makes nothing.
    QWidget *WidgetSoFar() const { return pending_ ? nullptr : widget_; }
    bool WidgetPending() const { return pending_; }
    // Its window is about to be shown: unless hidden, it gets ready to be seen.
    void WindowShowing() {
        if (pending_ && GetVisible())
            MakeWidgetReady();
    }

    Property<TControl, int, &TControl::GetLeft, &TControl::SetLeft> Left{this};
    Property<TControl, int, &TControl::GetTop, &TControl::SetTop> Top{this};
    Property<TControl, int, &TControl::GetWidth, &TControl::SetWidth> Width{this};
    Property<TControl, int, &TControl::GetHeight, &TControl::SetHeight> Height{this};
    Property<TControl, bool, &TControl::GetEnabled, &TControl::SetEnabled> Enabled{this};
    Property<TControl, bool, &TControl::GetVisible, &TControl::SetVisible> Visible{this};
    Property<TControl, int, &TControl::GetTabOrder, &TControl::SetTabOrder> TabOrder{this};
    Property<TControl, bool, &TControl::GetTabStop, &TControl::SetTabStop> TabStop{this};

  protected:
    TControl(TComponent *Owner, QWidget *widget);
    // For a control whose widget is put off whole: a plain stand-in takes
    // its place until CompleteWidget replaces it (ReplaceStandIn).
    struct StandIn {};
    TControl(TComponent *Owner, StandIn);
    virtual void ParentFontChanged();
    void ApplyFont();

    // Text that a widget lays out loads the fonts, which no window needs
    // before it is shown. A control whose widget would do that when made
    // in full puts the rest off, and CompleteWidget does it once the
    // control is about to be seen or its widget is made ready.
    void PutOffWidget() { pending_ = true; }
    // The widget as it stands, without doing what was put off: the
    // stand-in, or a widget still waiting for it.
    QWidget *WidgetAsItStands() const { return widget_; }
    virtual void CompleteWidget() {}
    // The real widget takes the stand-in's place, with everything set on
    // the stand-in so far.
    void ReplaceStandIn(QWidget *widget);

  private:
    void MakeWidgetReady() {
        pending_ = false;
        CompleteWidget();
    }

    QWidget *widget_;
    TWinControl *parent_ = nullptr;
    TFont font_;
    bool parentFont_ = true;
    int tabOrder_ = -1;
    bool tabStop_ = false;
    bool pending_ = false;
};
