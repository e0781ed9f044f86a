// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/FormHost.h"
#include "platform/TWinControl.h"
#include "platform/layouts/Published.h"

#include <optional>
#include <vector>

enum class TPosition { poDesigned, poScreenCenter };

struct TBorderIcons {
    bool SystemMenu = true;
    bool Minimize = true;
    bool Maximize = true;
};

// Zero means no limit.
struct TSizeConstraints {
    int MinWidth = 0;
    int MaxWidth = 0;
    int MinHeight = 0;
    int MaxHeight = 0;
};

// A top-level window. Its geometry is the outer one, frame included, as in
// the stored layouts; the client area is what the standard frame leaves.
// Once shown, its place is that of the frame the window manager draws.
// Its host is the one its owner has, or the owner itself when that is the
// application.
class TForm : public TWinControl {
  public:
    // The standard sizeable frame: border at the sides and bottom, border
    // and caption bar at the top.
    static constexpr int FrameSide = 4;
    static constexpr int FrameTop = 23;

    explicit TForm(TComponent *Owner);
    ~TForm() override;
    static const PropertyTable &Properties();

    // Shows the window and brings it to the front.
    void Show();
    void Hide();
    void SetVisible(bool value) override;
    // Ends the program for the main window; hides any other.
    void Close();

    int GetLeft() const override;
    int GetTop() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    void SetBounds(int left, int top, int width, int height) override;
    int GetClientWidth() const;
    int GetClientHeight() const;
    int ClientAreaLeft() const override;
    int ClientAreaTop() const override;

    AnsiString GetCaption() const;
    void SetCaption(AnsiString value);
    TColor GetColor() const { return color_; }
    void SetColor(TColor value);
    TPosition GetPosition() const { return position_; }
    void SetPosition(TPosition value) { position_ = value; }
    TBorderIcons GetBorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons value);
    TSizeConstraints GetConstraints() const { return constraints_; }
    void SetConstraints(TSizeConstraints value);

    Property<TForm, AnsiString, &TForm::GetCaption, &TForm::SetCaption> Caption{this};
    Property<TForm, TColor, &TForm::GetColor, &TForm::SetColor> Color{this};
    ReadOnlyProperty<TForm, int, &TForm::GetClientWidth> ClientWidth{this};
    ReadOnlyProperty<TForm, int, &TForm::GetClientHeight> ClientHeight{this};
    TNotifyEvent OnActivate;

    FormHost &Host() const { return *host_; }

    // For the application object: the window's place among the others.
    void BelongTo(TForm *mainForm);
    void BecomeMainWindow();
    // Whether the window belongs to another, as a dialog to its main window.
    bool BelongsToAnother() const { return owningWindow_ != nullptr; }
    void CreateHandle();

  protected:
    // Builds the window from the stored layout named after the class.
    void InitInheritedComponent(const PublishedClass &published);

  private:
    void Activated();
    void WindowStateChanged();
    void ApplyFrame();
    void PlaceOnFirstShowing();
    void DrawFrame(bool drawn);
    void NoteHiddenPlace();
    void ApplyConstraints();
    void FocusFirstControl();
    void LinkTabOrder();
    void ControlsShowing();
    void ControlWidgetReplaced() override { LinkTabOrder(); }
    void CreateOwnedHandle();

    TColor color_;
    FormHost *host_;
    TPosition position_ = TPosition::poDesigned;
    TBorderIcons borderIcons_;
    TSizeConstraints constraints_;
    bool everShown_ = false;
    // The frame's left and top: the standard one until the window manager
    // tells its own.
    int frameLeft_ = FrameSide;
    int frameTop_ = FrameTop;
    std::optional<int> leftWhenHidden_;
    std::optional<int> topWhenHidden_;
    void LetGoOfOwnedWindows();
    void ListWhileMinimisedAlone(bool minimised);
    // Minimises or restores the windows that belong to this one; true when
    // any came back.
    bool TakeOwnedWindowsAlong(bool minimised);

    TForm *owningWindow_ = nullptr;
    std::vector<TForm *> ownedWindows_;
    bool minimisedWithOwner_ = false;
};
