// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/SpinWidget.h"

#include "platform/TFont.h"
#include "platform/qt/Guarded.h"
#include "platform/qt/Look.h"
#include "platform/qt/RepeatTimer.h"
#include "platform/qt/ScreenText.h"
#include "platform/text/SpinText.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

constexpr int kButtonWidth = 15;
constexpr int kFirstRepeat = 400;
constexpr int kNextRepeat = 100;

class ScreenRepeatTimer : public RepeatTimer {
  public:
    explicit ScreenRepeatTimer(const QWidget *owner) : owner_(owner) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The call may start the next wait, which replaces `due_`.
            std::function<void()> due = std::exchange(due_, {});
            if (due)
                Guarded(owner_, due);
        });
    }
    void Start(int milliseconds, std::function<void()> due) override {
        due_ = std::move(due);
        timer_.start(milliseconds);
    }
    void Stop() override {
        timer_.stop();
        due_ = {};
    }

  private:
    const QWidget *owner_;
    QTimer timer_;
    std::function<void()> due_;
};

// The system's decimal separator as a Windows-1250 byte; a full stop when
// it has no single byte there.
char DecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    const AnsiString byte = FromScreen(point);
    if (byte.Length() == 1 && ToScreen(byte) == point)
        return byte[1];
    return '.';
}

// What a key types, as the classic platform sees it: Enter types a carriage
// return; keys that only move or delete type nothing, even where the window
// system gives them a text (Delete gives DEL).
QString TypedText(const QKeyEvent &event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_unknown:
        return event.text();
    default:
        return event.key() >= Qt::Key_Escape ? QString() : event.text();
    }
}

} // namespace

// One of the two small buttons; the field decides what holding it does.
class SpinButton : public QWidget {
  public:
    SpinButton(SpinWidget *spin, int delta) : QWidget(spin), spin_(spin), delta_(delta) {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }
    int Delta() const { return delta_; }

  protected:
    void mousePressEvent(QMouseEvent *event) override {
        Guarded(this, [&] {
            if (event->button() == Qt::LeftButton)
                spin_->Hold(this);
        });
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        Guarded(this, [&] { spin_->PointerOnHeld(Over(*event)); });
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        Guarded(this, [&] {
            if (event->button() == Qt::LeftButton)
                spin_->LetGo(Over(*event));
        });
    }
    void paintEvent(QPaintEvent *) override {
        Guarded(this, [this] { Paint(); });
    }

  private:
    void Paint() {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        const bool pressed = spin_->ShowsPressed(this);
        option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
        // The arrow sinks with the button, as on a classic push button.
        option.rect = rect().adjusted(2, 1, -2, -1).translated(pressed ? 1 : 0, pressed ? 1 : 0);
        style()->drawPrimitive(delta_ > 0 ? QStyle::PE_IndicatorArrowUp
                                          : QStyle::PE_IndicatorArrowDown,
                               &option, &painter, this);
    }
    bool Over(const QMouseEvent &event) const {
        return rect().contains(event.position().toPoint());
    }

    SpinWidget *spin_;
    int delta_;
};

SpinWidget::SpinWidget()
    : up_(new SpinButton(this, 1)), down_(new SpinButton(this, -1)),
      timer_(std::make_unique<ScreenRepeatTimer>(this)), beep_(&QApplication::beep) {
    setMaxLength(std::numeric_limits<int>::max());
    // Its own white, whatever colour the window around it has.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ScreenColor(clWindow));
    setPalette(colours);
    WriteValue(minimum_);
    PlaceButtons();
    // Whoever changes the text (a key, a button, a paste, the program, a
    // screen reader) changes the number that a screen reader follows.
    connect(this, &QLineEdit::textChanged, this, [this] { TellScreenReaders(); });
}

SpinWidget::~SpinWidget() = default;

int SpinWidget::ReadValue() {
    const std::optional<int> value = spin_text::ReadInteger(FromScreen(text()).View());
    if (value)
        return *value;
    WriteValue(minimum_);
    return minimum_;
}

int SpinWidget::ValueShown() const {
    return spin_text::ReadInteger(FromScreen(text()).View()).value_or(minimum_);
}

void SpinWidget::TellScreenReaders() {
    if (!QAccessible::isActive())
        return;
    Guarded(this, [this] {
        QAccessibleValueChangeEvent changed(this, ValueShown());
        QAccessible::updateAccessibility(&changed);
    });
}

void SpinWidget::WriteValue(int value) {
    setText(ValueText(value));
}

void SpinWidget::Step(int delta) {
    if (!isEnabled())
        return;
    WriteValue(spin_text::Stepped(ReadValue(), delta, minimum_, maximum_));
}

QWidget *SpinWidget::UpButton() const {
    return up_;
}
QWidget *SpinWidget::DownButton() const {
    return down_;
}

void SpinWidget::SetRepeatTimer(std::unique_ptr<RepeatTimer> timer) {
    DropHold();
    timer_ = std::move(timer);
}

void SpinWidget::keyPressEvent(QKeyEvent *event) {
    Guarded(this, [&] {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            Step(event->key() == Qt::Key_Up ? 1 : -1);
            event->accept();
            return;
        }
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            // A shortcut rather than typing: it keeps its editing meaning, and
            // whatever text it carries is not inserted past the filter.
            QKeyEvent bare(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                           event->nativeVirtualKey(), event->nativeModifiers(), QString(),
                           event->isAutoRepeat(), static_cast<quint16>(event->count()));
            QLineEdit::keyPressEvent(&bare);
            event->setAccepted(bare.isAccepted());
            return;
        }
        const QString typed = TypedText(*event);
        if (typed.isEmpty()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        const QString kept = Filter(typed);
        if (kept == typed) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // Several characters in one key (a failed composition): the accepted
        // ones that show go in.
        QString shown;
        for (QChar ch : kept)
            if (ch.isPrint())
                shown += ch;
        if (!shown.isEmpty())
            insert(shown);
        event->accept();
    });
}

void SpinWidget::inputMethodEvent(QInputMethodEvent *event) {
    Guarded(this, [&] {
        const QString commit = event->commitString();
        const QString kept = Filter(commit);
        if (kept == commit) {
            QLineEdit::inputMethodEvent(event);
            return;
        }
        QInputMethodEvent filtered(event->preeditString(), event->attributes());
        filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
        QLineEdit::inputMethodEvent(&filtered);
        event->accept();
    });
}

QString SpinWidget::Filter(const QString &typed) {
    const char separator = DecimalSeparator();
    const std::string bytes = FromScreen(typed).Bytes();
    QString kept;
    bool refused = false;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (spin_text::AcceptsTyped(bytes[static_cast<size_t>(i)], separator))
            kept += typed[i];
        else
            refused = true;
    }
    if (refused && beep_)
        beep_();
    return kept;
}

void SpinWidget::focusInEvent(QFocusEvent *event) {
    Guarded(this, [&] {
        QLineEdit::focusInEvent(event);
        // Coming in by keyboard takes the whole text; a click places the cursor.
        const Qt::FocusReason reason = event->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason)
            selectAll();
    });
}

void SpinWidget::focusOutEvent(QFocusEvent *event) {
    Guarded(this, [&] {
        QLineEdit::focusOutEvent(event);
        // Another window or a context menu taking the focus is not leaving the
        // field: the text must stay for a paste from that menu.
        const Qt::FocusReason reason = event->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return;
        if (ReadValue() < minimum_)
            WriteValue(minimum_);
    });
}

void SpinWidget::resizeEvent(QResizeEvent *event) {
    Guarded(this, [&] {
        QLineEdit::resizeEvent(event);
        PlaceButtons();
    });
}

void SpinWidget::changeEvent(QEvent *event) {
    Guarded(this, [&] {
        QLineEdit::changeEvent(event);
        if (event->type() == QEvent::EnabledChange && !isEnabled())
            DropHold();
        if (event->type() == QEvent::StyleChange)
            PlaceButtons();
    });
}

void SpinWidget::hideEvent(QHideEvent *event) {
    Guarded(this, [&] {
        DropHold();
        QLineEdit::hideEvent(event);
    });
}

void SpinWidget::PlaceButtons() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QRect inside = rect().adjusted(frame, frame, -frame, -frame);
    const int width = std::clamp(kButtonWidth, 0, std::max(0, inside.width()));
    const int upHeight = (inside.height() + 1) / 2;
    up_->setGeometry(inside.right() + 1 - width, inside.top(), width, upHeight);
    down_->setGeometry(inside.right() + 1 - width, inside.top() + upHeight, width,
                       inside.height() - upHeight);
    setTextMargins(0, 0, width, 0);
}

void SpinWidget::Hold(SpinButton *button) {
    if (!isEnabled())
        return;
    if (!hasFocus() && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    held_ = button;
    pointerOnHeld_ = true;
    button->update();
    timer_->Start(kFirstRepeat, [this] { RepeatDue(); });
}

void SpinWidget::PointerOnHeld(bool on) {
    if (!held_ || on == pointerOnHeld_)
        return;
    pointerOnHeld_ = on;
    held_->update();
}

void SpinWidget::LetGo(bool on) {
    if (!held_)
        return;
    SpinButton *button = held_;
    DropHold();
    if (on)
        Step(button->Delta());
}

void SpinWidget::RepeatDue() {
    if (!held_)
        return;
    // The wait goes on while the pointer is off the button, so the steps
    // keep their beat when it comes back.
    timer_->Start(kNextRepeat, [this] { RepeatDue(); });
    if (pointerOnHeld_)
        Step(held_->Delta());
}

void SpinWidget::DropHold() {
    if (held_)
        held_->update();
    held_ = nullptr;
    pointerOnHeld_ = false;
    if (timer_)
        timer_->Stop();
}
