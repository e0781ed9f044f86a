// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLineEdit>
#include <functional>
#include <limits>
#include <memory>

class RepeatTimer;
class SpinButton;

// A one-line field holding a whole number, with a pair of small up and down
// buttons inside its right end. Typed characters pass a filter; pasted text
// does not, and becomes a number only when the value is read.
class SpinWidget : public QLineEdit {
  public:
    SpinWidget();
    ~SpinWidget() override;

    // A new field's range; its text starts as the minimum.
    static constexpr int FirstMinimum = 1;
    static constexpr int FirstMaximum = std::numeric_limits<int>::max();
    // The text that WriteValue gives the field.
    static QString ValueText(int value) { return QString::number(value); }

    int Minimum() const { return minimum_; }
    void SetMinimum(int value) { minimum_ = value; }
    int Maximum() const { return maximum_; }
    void SetMaximum(int value) { maximum_ = value; }

    // The text as a whole number; a text that is none becomes the minimum.
    int ReadValue();
    // What reading would give, without replacing a text that is no number.
    int ValueShown() const;
    void WriteValue(int value);
    // The value read, one up (+1) or down (-1), kept within the range.
    void Step(int delta);

    QWidget *UpButton() const;
    QWidget *DownButton() const;

    // What a held button waits on and how a refused key sounds; tests put
    // in their own.
    void SetRepeatTimer(std::unique_ptr<RepeatTimer> timer);
    void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    friend class SpinButton;
    // The mouse on a button: pressed, moved on or off it while held, let go.
    void Hold(SpinButton *button);
    void PointerOnHeld(bool on);
    void LetGo(bool on);
    void RepeatDue();
    void DropHold();
    bool ShowsPressed(const SpinButton *button) const { return held_ == button && pointerOnHeld_; }

    // The characters of `typed` that the filter lets in; a beep for any
    // it keeps out.
    QString Filter(const QString &typed);
    void PlaceButtons();
    void TellScreenReaders();

    int minimum_ = FirstMinimum;
    int maximum_ = FirstMaximum;
    SpinButton *up_;
    SpinButton *down_;
    SpinButton *held_ = nullptr;
    bool pointerOnHeld_ = false;
    std::unique_ptr<RepeatTimer> timer_;
    std::function<void()> beep_;
};
