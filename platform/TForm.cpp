// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TForm.h"

#include "platform/layouts/FormReader.h"
#include "platform/layouts/PropertyTable.h"
#include "platform/qt/FormWidget.h"
#include "platform/qt/Look.h"
#include "platform/qt/ScreenText.h"
#include "platform/qt/TaskBar.h"
#include "platform/qt/TitleBar.h"
#include "platform/qt/Wayland.h"
#include "platform/qt/WidgetRect.h"
#include "platform/qt/X11Desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <optional>

namespace {

constexpr int kFrameWidth = 2 * TForm::FrameSide;
constexpr int kFrameHeight = TForm::FrameTop + TForm::FrameSide;

// The face colour of the classic scheme, which every window of ours uses.
constexpr TColor kDefaultColor = 13160660;

FormWidget *WindowOf(const TForm *form) {
    return static_cast<FormWidget *>(form->WidgetSoFar());
}

// The frame that the window draws itself, if it does, inside its widget.
QMargins DrawnMargins(const TForm *form) {
    return WindowOf(form)->DrawsFrame ? kDrawnFrame : QMargins();
}

PropertyEntry ConstraintProperty(const char *name, int TSizeConstraints::*limit) {
    return {name, [limit](TComponent &c, const FormValue &v, const HandlerResolver &) {
                auto &form = static_cast<TForm &>(c);
                TSizeConstraints constraints = form.GetConstraints();
                constraints.*limit = v.AsInteger();
                form.SetConstraints(constraints);
            }};
}

} // namespace

FormHost &HostOf(TComponent *component) {
    for (TComponent *c = component; c; c = c->GetOwner()) {
        if (auto *host = dynamic_cast<FormHost *>(c))
            return *host;
        if (auto *form = dynamic_cast<TForm *>(c))
            return form->Host();
    }
    if (auto *control = dynamic_cast<TControl *>(component)) {
        for (TWinControl *parent = control->GetParent(); parent; parent = parent->GetParent())
            if (auto *form = dynamic_cast<TForm *>(parent))
                return form->Host();
    }
    return DetachedHost();
}

TForm::TForm(TComponent *Owner)
    : TWinControl(Owner, new FormWidget), color_(kDefaultColor), host_(&HostOf(Owner)) {
    auto *window = WindowOf(this);
    window->OnCloseRequested = [this] { host_->Deliver([this](TObject *) { Close(); }, this); };
    window->OnActivated = [this] { Activated(); };
    window->OnWindowStateChanged = [this] { WindowStateChanged(); };
    // What Qt's calls into the window's widgets fail with is the standard
    // report, as a handler's failure is.
    window->OnFailure = [this](std::exception_ptr failure) {
        host_->Deliver([failure](TObject *) { std::rethrow_exception(failure); }, this);
    };
    SetColor(color_);
    ApplyFrame();
    ApplyFont();
}

TForm::~TForm() {
    LetGoOfOwnedWindows();
    auto *window = WindowOf(this);
    window->OnCloseRequested = window->OnActivated = window->OnWindowStateChanged = nullptr;
    window->OnFailure = nullptr;
}

const PropertyTable &TForm::Properties() {
    static const PropertyTable table(
        &TControl::Properties(),
        {
            StringProperty("Caption", &TForm::SetCaption),
            {"Color",
             [](TComponent &c, const FormValue &v, const HandlerResolver &) {
                 static_cast<TForm &>(c).SetColor(v.AsInteger());
             }},
            EnumProperty("Position", &TForm::SetPosition,
                         {{"poDesigned", TPosition::poDesigned},
                          {"poScreenCenter", TPosition::poScreenCenter}}),
            {"BorderIcons",
             [](TComponent &c, const FormValue &v, const HandlerResolver &) {
                 TBorderIcons icons{false, false, false};
                 for (const std::string &icon : v.AsSet()) {
                     if (icon == "biSystemMenu")
                         icons.SystemMenu = true;
                     else if (icon == "biMinimize")
                         icons.Minimize = true;
                     else if (icon == "biMaximize")
                         icons.Maximize = true;
                     else
                         throw EReadErrorAt(v.line, "unknown border icon " + icon);
                 }
                 static_cast<TForm &>(c).SetBorderIcons(icons);
             }},
            ConstraintProperty("Constraints.MinWidth", &TSizeConstraints::MinWidth),
            ConstraintProperty("Constraints.MaxWidth", &TSizeConstraints::MaxWidth),
            ConstraintProperty("Constraints.MinHeight", &TSizeConstraints::MinHeight),
            ConstraintProperty("Constraints.MaxHeight", &TSizeConstraints::MaxHeight),
            EventProperty("OnActivate", &TForm::OnActivate),
            DesignOnly("PixelsPerInch"),
            DesignOnly("TextHeight"),
        });
    return table;
}

void TForm::InitInheritedComponent(const PublishedClass &published) {
    ReadForm(*this, published);
    LinkTabOrder();
}

void TForm::Show() {
    QWidget *window = ReadyWidget();
    ControlsShowing();
    CreateOwnedHandle();
    if (!everShown_)
        PlaceOnFirstShowing();
    else if (!window->isVisible() && leftWhenHidden_)
        SetBounds(*leftWhenHidden_, *topWhenHidden_, GetWidth(), GetHeight());
    everShown_ = true;
    // Minimised where nothing brings it back but showing it anew: its own
    // command does that, since the desktop may have no way to.
    if (WindowOf(this)->TakeMinimisedOutOfSight() && owningWindow_)
        window->hide();
    if (!window->isVisible()) {
        // A window hidden while minimised comes back as a window: hidden,
        // it had no task-bar entry to bring it back by.
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        if (owningWindow_)
            KeepOffTaskBar(window);
    }
    window->show();
    // Qt takes the hint off each time it shows a window that is no dialog.
    if (owningWindow_ && OwnedWindowsAreTransient())
        MakeTransientFor(window, owningWindow_->ReadyWidget());
    window->raise();
    if (!window->isMinimized())
        window->activateWindow();
}

// The window's outer corner goes where the layout or the centring puts it,
// with the frame that the window manager draws, as it tells before the
// window is mapped; where none tells, the standard frame. The client area
// keeps the size that the layout gives it inside the standard frame.
void TForm::PlaceOnFirstShowing() {
    const int designedLeft = GetLeft();
    const int designedTop = GetTop();
    int outerWidth = GetWidth();
    int outerHeight = GetHeight();
    if (const std::optional<QMargins> frame = WindowManagerFrame(ReadyWidget())) {
        frameLeft_ = frame->left();
        frameTop_ = frame->top();
        outerWidth = GetClientWidth() + frame->left() + frame->right();
        outerHeight = GetClientHeight() + frame->top() + frame->bottom();
    }
    int left = designedLeft;
    int top = designedTop;
    if (position_ == TPosition::poScreenCenter) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        left = std::max(0, (screen.width() - outerWidth) / 2);
        top = std::max(0, (screen.height() - outerHeight) / 2);
    }
    SetBounds(left, top, GetWidth(), GetHeight());
}

void TForm::SetVisible(bool value) {
    if (value)
        ControlsShowing();
    else
        NoteHiddenPlace();
    TControl::SetVisible(value);
}

// A window manager that lets go of a hidden window may leave its client
// area where the frame was (mutter does): shown again, the window goes back
// to where its frame was when it was hidden.
void TForm::NoteHiddenPlace() {
    if (!ReadyWidget()->isVisible())
        return;
    leftWhenHidden_ = GetLeft();
    topWhenHidden_ = GetTop();
}

void TForm::ControlsShowing() {
    for (TControl *control : TabSequence())
        control->WindowShowing();
}

void TForm::Hide() {
    NoteHiddenPlace();
    ReadyWidget()->hide();
}

void TForm::Close() {
    if (host_->IsMainForm(this))
        host_->Terminate();
    else
        Hide();
}

int TForm::GetLeft() const {
    return WidgetSoFar()->geometry().x() + ClientAreaLeft() - frameLeft_;
}
int TForm::GetTop() const {
    return WidgetSoFar()->geometry().y() + ClientAreaTop() - frameTop_;
}
int TForm::GetWidth() const {
    return GetClientWidth() + kFrameWidth;
}
int TForm::GetHeight() const {
    return GetClientHeight() + kFrameHeight;
}
int TForm::GetClientWidth() const {
    const QMargins drawn = DrawnMargins(this);
    return WidgetSoFar()->width() - drawn.left() - drawn.right();
}
int TForm::GetClientHeight() const {
    const QMargins drawn = DrawnMargins(this);
    return WidgetSoFar()->height() - drawn.top() - drawn.bottom();
}
int TForm::ClientAreaLeft() const {
    return DrawnMargins(this).left();
}
int TForm::ClientAreaTop() const {
    return DrawnMargins(this).top();
}

void TForm::SetBounds(int left, int top, int width, int height) {
    const QMargins drawn = DrawnMargins(this);
    ReadyWidget()->setGeometry(
        WidgetRect(static_cast<long long>(left) + frameLeft_ - drawn.left(),
                   static_cast<long long>(top) + frameTop_ - drawn.top(),
                   static_cast<long long>(width) - kFrameWidth + drawn.left() + drawn.right(),
                   static_cast<long long>(height) - kFrameHeight + drawn.top() + drawn.bottom()));
}

AnsiString TForm::GetCaption() const {
    return FromScreen(WidgetSoFar()->windowTitle());
}

void TForm::SetCaption(AnsiString value) {
    ReadyWidget()->setWindowTitle(ToScreen(value));
}

void TForm::SetColor(TColor value) {
    color_ = value;
    QPalette palette = ReadyWidget()->palette();
    palette.setColor(QPalette::Window, ScreenColor(value));
    ReadyWidget()->setPalette(palette);
    ReadyWidget()->setAutoFillBackground(true);
}

void TForm::SetBorderIcons(TBorderIcons value) {
    borderIcons_ = value;
    ApplyFrame();
}

void TForm::SetConstraints(TSizeConstraints value) {
    constraints_ = value;
    ApplyConstraints();
}

// A window that belongs to the main one stays a window of its own, which
// the main window may cover: the two are tied only by the task bar, which
// shows the main one alone, and by minimising, which takes both. Where
// only a transient parent can say that a window belongs to another, it
// has one.
void TForm::BelongTo(TForm *mainForm) {
    owningWindow_ = mainForm;
    mainForm->ownedWindows_.push_back(this);
    WindowOf(this)->BelongsToAnother = true;
}

// An ordinary window gets its native window when it is first shown, at the
// place the layout gave it, tied to the window it belongs to.
void TForm::CreateOwnedHandle() {
    if (!owningWindow_ || ReadyWidget()->testAttribute(Qt::WA_WState_Created))
        return;
    const QRect geometry = ReadyWidget()->geometry();
    CreateHandle();
    ReadyWidget()->setGeometry(geometry);
    TieToOwner(ReadyWidget(), owningWindow_->ReadyWidget());
}

// Dialogs shown while no window of the program is active belong to it.
void TForm::BecomeMainWindow() {
    WindowOf(this)->IsMainWindow = true;
}

void TForm::LetGoOfOwnedWindows() {
    if (owningWindow_)
        std::erase(owningWindow_->ownedWindows_, this);
    owningWindow_ = nullptr;
    for (TForm *owned : ownedWindows_) {
        owned->owningWindow_ = nullptr;
        WindowOf(owned)->BelongsToAnother = false;
    }
    ownedWindows_.clear();
}

// Minimising the main window minimises the application: every other
// window that is shown goes with it, and comes back when it is restored,
// with the main window the active one, as it was when it was minimised.
void TForm::WindowStateChanged() {
    const bool minimised = ReadyWidget()->isMinimized();
    if (owningWindow_)
        ListWhileMinimisedAlone(minimised);
    // Asked after the others are shown again, which a window manager may
    // give the focus to as it maps them.
    if (TakeOwnedWindowsAlong(minimised)) {
        ReadyWidget()->raise();
        ReadyWidget()->activateWindow();
    }
}

// A window minimised on its own has a task-bar entry until it is back, so
// that the desktop can always bring it back.
void TForm::ListWhileMinimisedAlone(bool minimised) {
    if (!minimisedWithOwner_)
        SetOnTaskBar(ReadyWidget(), minimised);
    if (!minimised)
        minimisedWithOwner_ = false;
}

bool TForm::TakeOwnedWindowsAlong(bool minimised) {
    bool restored = false;
    for (TForm *owned : ownedWindows_) {
        QWidget *window = owned->ReadyWidget();
        if (minimised && window->isVisible() && !window->isMinimized()) {
            owned->minimisedWithOwner_ = true;
            // A transient window is hidden with its main one by the window
            // manager itself, and mutter would refuse the request.
            if (!OwnedWindowsAreTransient())
                window->showMinimized();
        } else if (!minimised && owned->minimisedWithOwner_) {
            window->showNormal();
            owned->minimisedWithOwner_ = false;
            restored = true;
        }
    }
    return restored;
}

void TForm::CreateHandle() {
    ReadyWidget()->winId();
    WindowOf(this)->NoteMinimising();
}

void TForm::Activated() {
    if (!ReadyWidget()->focusWidget())
        FocusFirstControl();
    host_->Deliver(OnActivate, this);
}

// Where Qt draws the frame, it draws a maximise button on every window: a
// window without one draws its own frame there. Where the compositor draws
// frames, they honour the window's flags and size limits.
void TForm::ApplyFrame() {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_.SystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderIcons_.Minimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (borderIcons_.Maximize)
        flags |= Qt::WindowMaximizeButtonHint;
    const bool drawn = QtDrawsFrames() && !borderIcons_.Maximize;
    // Qt drops the frameless hint beside any hint of a title bar.
    if (drawn)
        flags = Qt::Window | Qt::FramelessWindowHint;
    if (drawn != WindowOf(this)->DrawsFrame)
        DrawFrame(drawn);
    ReadyWidget()->setWindowFlags(flags);
}

// The client area and the controls in it stay where they were.
void TForm::DrawFrame(bool drawn) {
    struct Place {
        TControl *control;
        int left, top, width, height;
    };
    std::vector<Place> places;
    for (TControl *control : Controls())
        places.push_back({control, control->GetLeft(), control->GetTop(), control->GetWidth(),
                          control->GetHeight()});
    const int left = GetLeft(), top = GetTop(), width = GetWidth(), height = GetHeight();
    WindowOf(this)->DrawsFrame = drawn;
    SetBounds(left, top, width, height);
    ApplyConstraints();
    for (const Place &place : places)
        place.control->SetBounds(place.left, place.top, place.width, place.height);
}

void TForm::ApplyConstraints() {
    const QMargins drawn = DrawnMargins(this);
    const int drawnWidth = drawn.left() + drawn.right();
    const int drawnHeight = drawn.top() + drawn.bottom();
    auto client = [](int outer, int frame, int none) { return outer > 0 ? outer - frame : none; };
    QWidget *window = ReadyWidget();
    window->setMinimumSize(client(constraints_.MinWidth, kFrameWidth - drawnWidth, 0),
                           client(constraints_.MinHeight, kFrameHeight - drawnHeight, 0));
    window->setMaximumSize(
        client(constraints_.MaxWidth, kFrameWidth - drawnWidth, QWIDGETSIZE_MAX),
        client(constraints_.MaxHeight, kFrameHeight - drawnHeight, QWIDGETSIZE_MAX));
}

void TForm::FocusFirstControl() {
    for (TControl *control : TabSequence()) {
        QWidget *widget = control->WidgetSoFar();
        if (widget && widget->isVisible() && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TForm::LinkTabOrder() {
    QWidget *previous = nullptr;
    for (TControl *control : TabSequence()) {
        // A stand-in takes no focus; its widget is linked when it comes.
        QWidget *widget = control->WidgetSoFar();
        if (!widget || widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}
