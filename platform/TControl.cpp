// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TControl.h"

#include "platform/TWinControl.h"
#include "platform/layouts/PropertyTable.h"
#include "platform/qt/Look.h"
#include "platform/qt/ScreenText.h"
#include "platform/qt/WidgetRect.h"

#include <QWidget>

// Ties a component to the Qt widget that shows it: bounds, state, font and accessible texts set on
// the control go to widget_, which the control deletes. Left and top count from the parent's
// client area, so its offset is added when bounds are set and taken off when they are read. A
// control may begin on a plain QWidget, which ReplaceStandIn later exchanges for another, carrying
// over what was set so far. The property table at the end maps a stored layout's names to these
// same setters.
TControl::TControl(TComponent *Owner, QWidget *widget) : TComponent(Owner), widget_(widget) {}

TControl::TControl(TComponent *Owner, StandIn) : TControl(Owner, new QWidget) {
    PutOffWidget();
}

TControl::~TControl() {
    // Owned controls go first, while the widgets they live in still exist.
    DestroyComponents();
    if (parent_)
        parent_->RemoveControl(this);
    // Deleting a child widget also takes it out of its Qt parent, so the container cannot delete
    // it a second time.
    delete widget_;
}

int TControl::GetLeft() const {
    return widget_->x() - (parent_ ? parent_->ClientAreaLeft() : 0);
}
int TControl::GetTop() const {
    return widget_->y() - (parent_ ? parent_->ClientAreaTop() : 0);
}
int TControl::GetWidth() const {
    return widget_->width();
}
int TControl::GetHeight() const {
    return widget_->height();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Added as long long, because a left of 2147483647 with an origin of 2 would overflow an int.
    const long long originLeft = parent_ ? parent_->ClientAreaLeft() : 0;
    const long long originTop = parent_ ? parent_->ClientAreaTop() : 0;
    widget_->setGeometry(WidgetRect(left + originLeft, top + originTop, width, height));
}

bool TControl::GetEnabled() const {
    // Tells only whether this control was itself disabled; isEnabled() would also be false inside
    // a disabled container.
    return !widget_->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool value) {
    widget_->setEnabled(value);
}

bool TControl::GetVisible() const {
    if (widget_->isWindow())
        return widget_->isVisible();
    // A child is visible unless it was hidden on purpose; its window may not
    // be shown yet.
    return !(widget_->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget_->isHidden());
}

void TControl::SetVisible(bool value) {
    widget_->setVisible(value);
    // In a window not yet visible the put-off widget stays pending, even though the control now
    // counts as visible.
    if (value && pending_ && widget_->window()->isVisible())
        MakeWidgetReady();
}

// Takes over the new widget and deletes the old one, so pointers to the old widget are dead
// afterwards.
void TControl::ReplaceStandIn(QWidget *widget) {
    QWidget *standIn = widget_;
    widget->setParent(standIn->parentWidget());
    // stackUnder works only between siblings, so the parent has to be set first.
    widget->stackUnder(standIn);
    widget->setGeometry(standIn->geometry());
    widget->setEnabled(!standIn->testAttribute(Qt::WA_ForceDisabled));
    widget->setAccessibleName(standIn->accessibleName());
    widget->setAccessibleDescription(standIn->accessibleDescription());
    // Shown or hidden as the stand-in was; one left to its window's
    // showing is left so.
    const bool chosen = standIn->testAttribute(Qt::WA_WState_ExplicitShowHide);
    const bool hidden = chosen && standIn->isHidden();
    const bool shown = chosen ? !standIn->isHidden() : standIn->isVisible();
    // Switched before ApplyFont and SetTabStop, which write through widget_.
    widget_ = widget;
    delete standIn;
    ApplyFont();
    SetTabStop(tabStop_);
    if (hidden)
        widget->hide();
    else if (shown)
        widget->show();
    if (parent_)
        parent_->ControlWidgetReplaced();
}

// The value is kept even when the widget takes no focus, as a plain QWidget does not by default,
// so ReplaceStandIn can apply it to the next widget. Without a tab stop, a focusable widget can
// still be clicked into.
void TControl::SetTabStop(bool value) {
    tabStop_ = value;
    if (widget_->focusPolicy() != Qt::NoFocus)
        widget_->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TControl::SetAccessibleName(AnsiString value) {
    widget_->setAccessibleName(ToScreen(value));
}

void TControl::SetAccessibleDescription(AnsiString value) {
    widget_->setAccessibleDescription(ToScreen(value));
}

// A font of its own ends the following of the parent's, so a later SetParent leaves it alone.
void TControl::SetFont(const TFont &font) {
    font_ = font;
    parentFont_ = false;
    ParentFontChanged();
}

// With no parent yet, only the flag is kept, and SetParent calls this again once there is one.
// Turning it off keeps the current font.
void TControl::SetParentFont(bool value) {
    parentFont_ = value;
    if (parentFont_ && parent_)
        font_ = parent_->GetFont();
    ParentFontChanged();
}

void TControl::ParentFontChanged() {
    ApplyFont();
}

void TControl::ApplyFont() {
    widget_->setFont(ScreenFont(font_));
}

void TControl::SetParent(TWinControl *parent) {
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = parent;
    if (!parent_) {
        // Out of the old container's widget too, which would delete it.
        widget_->setParent(nullptr);
        return;
    }
    parent_->AddControl(this);
    widget_->setParent(parent_->ClientWidget());
    if (parentFont_)
        SetParentFont(true);
}

namespace {

// Changes one part of a copy of the current font and sets the whole, so Font.Name followed by
// Font.Height keeps both. Each such entry also turns ParentFont off through SetFont.
PropertyEntry FontEntry(const char *name, void (*change)(TFont &, const FormValue &)) {
    return {name, [change](TComponent &c, const FormValue &v, const HandlerResolver &) {
                auto &control = static_cast<TControl &>(c);
                TFont font = control.GetFont();
                change(font, v);
                control.SetFont(font);
            }};
}

// A number is taken as the colour itself; a name outside these three is an error at the value's
// line.
TColor NamedColor(const FormValue &v) {
    if (v.kind == FormValue::Kind::Integer)
        return v.AsInteger();
    const std::string &name = v.AsIdentifier();
    if (name == "clWindowText")
        return clWindowText;
    if (name == "clWindow")
        return clWindow;
    if (name == "clBtnFace")
        return clBtnFace;
    throw EReadErrorAt(v.line, "unknown colour " + name);
}

} // namespace

const PropertyTable &TControl::Properties() {
    // Built on the first call and shared by every later one.
    static const PropertyTable table(
        nullptr,
        {
            IntProperty("Left", &TControl::SetLeft),
            IntProperty("Top", &TControl::SetTop),
            IntProperty("Width", &TControl::SetWidth),
            IntProperty("Height", &TControl::SetHeight),
            BoolProperty("Enabled", &TControl::SetEnabled),
            BoolProperty("Visible", &TControl::SetVisible),
            IntProperty("TabOrder", &TControl::SetTabOrder),
            BoolProperty("TabStop", &TControl::SetTabStop),
            BoolProperty("ParentFont", &TControl::SetParentFont),
            StringProperty("AccessibleName", &TControl::SetAccessibleName),
            StringProperty("AccessibleDescription", &TControl::SetAccessibleDescription),
            FontEntry("Font.Name",
                      [](TFont &f, const FormValue &v) { f.Name = AnsiString(v.AsString()); }),
            FontEntry("Font.Height",
                      [](TFont &f, const FormValue &v) { f.Height = v.AsInteger(); }),
            FontEntry("Font.Color", [](TFont &f, const FormValue &v) { f.Color = NamedColor(v); }),
            FontEntry("Font.Charset",
                      [](TFont &f, const FormValue &v) {
                          if (v.AsIdentifier() != "DEFAULT_CHARSET")
                              throw EReadErrorAt(v.line, "unsupported character set");
                          f.Charset = 1;
                      }),
            FontEntry("Font.Style",
                      [](TFont &f, const FormValue &v) {
                          // The set states the whole style, so both flags are cleared first:
                          // [fsBold] on an italic font gives bold alone, and an empty set gives
                          // neither. An unknown style throws before SetFont, leaving the control's
                          // font as it was.
                          f.Bold = f.Italic = false;
                          for (const std::string &style : v.AsSet()) {
                              if (style == "fsBold")
                                  f.Bold = true;
                              else if (style == "fsItalic")
                                  f.Italic = true;
                              else
                                  throw EReadErrorAt(v.line, "unsupported font style " + style);
                          }
                      }),
        });
    return table;
}
