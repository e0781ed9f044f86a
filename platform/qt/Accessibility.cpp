// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/Accessibility.h"

#include "platform/qt/FormWidget.h"
#include "platform/qt/PaneAccessible.h"
#include "platform/qt/PaneWidget.h"
#include "platform/qt/PictureWidget.h"
#include "platform/qt/PopupActivation.h"
#include "platform/qt/SpinAccessible.h"
#include "platform/qt/SpinWidget.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QWindow>

namespace {

// Hands Qt's accessibility layer an interface object picked by a widget's dynamic type. Once
// InstallAccessibleInterfaces has registered it, Qt calls the factory Interface with an object.
// For a window, child count, child and index all come from one filtered list, made anew at each
// call, so indexes hold only until a control is shown, hidden, added or removed.
class WindowAccessible : public QAccessibleWidget {
  public:
    WindowAccessible(FormWidget *window, QAccessible::Role role)
        : QAccessibleWidget(window, role) {}

    int childCount() const override { return static_cast<int>(Shown().size()); }

    QAccessibleInterface *child(int index) const override {
        const QList<QWidget *> shown = Shown();
        return index >= 0 && index < shown.size()
                   ? QAccessible::queryAccessibleInterface(shown[index])
                   : nullptr;
    }

    // An object that is not in the list, such as a hidden control, gives -1, as null does.
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child ? static_cast<int>(Shown().indexOf(child->object())) : -1;
    }

  private:
    // A control hidden for good, like a field that only carries text for
    // the program, is nothing a person can meet.
    QList<QWidget *> Shown() const {
        QList<QWidget *> shown;
        for (QObject *child : widget()->children()) {
            auto *control = qobject_cast<QWidget *>(child);
            // isHidden asks about the control itself, so controls still count while their window
            // is not yet visible; isVisible would drop them. Dialogs parented to this window are
            // windows of their own and stay out.
            if (control && !control->isWindow() && !control->isHidden())
                shown.append(control);
        }
        return shown;
    }
};

// The application with its open popup menus among its windows, as the
// desktop's toolkits list theirs: to a screen reader, a menu that its
// application does not list is an object already gone, and the menu's name
// is left out when it announces the item that has the focus.
class ApplicationAccessible : public QAccessibleApplication {
  public:
    int childCount() const override {
        return QAccessibleApplication::childCount() + static_cast<int>(Menus().size());
    }

    QAccessibleInterface *child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QWidget *> menus = Menus();
        return index - windows < menus.size()
                   ? QAccessible::queryAccessibleInterface(menus[index - windows])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override {
        const int window = QAccessibleApplication::indexOfChild(child);
        if (window >= 0 || !child)
            return window;
        const auto menu = Menus().indexOf(child->object());
        return menu < 0 ? -1 : QAccessibleApplication::childCount() + static_cast<int>(menu);
    }

  private:
    static QList<QWidget *> Menus() {
        QList<QWidget *> menus;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu *>(window) && window->isVisible())
                menus.append(window);
        return menus;
    }
};

// A window stays the active one while a popup of the program has the
// keyboard, yet Qt tells screen readers, as the keyboard goes to the popup
// and as it comes back, that the window was activated, and they announce the
// window over the menu that opened. Such a focus event of a window that stays
// active carries nothing else (a window acts on one only when Tab brings the
// focus in), so it is held back.
class PopupFocus : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *target, QEvent *event) override {
        const bool in = event->type() == QEvent::FocusIn;
        auto *window = qobject_cast<QWindow *>(target);
        if (!window || (!in && event->type() != QEvent::FocusOut))
            return false;
        const QWidget *active = QApplication::activeWindow();
        if (!active || active->windowHandle() != window)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (in)
            return reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason;
        return reason == Qt::PopupFocusReason;
    }
};

QAccessibleInterface *Interface(const QString &, QObject *object) {
    if (object == qApp)
        return new ApplicationAccessible;
    if (auto *window = dynamic_cast<FormWidget *>(object))
        return new WindowAccessible(window, window->BelongsToAnother ? QAccessible::Dialog
                                                                     : QAccessible::Window);
    if (auto *field = dynamic_cast<SpinWidget *>(object))
        return new SpinAccessible(field);
    if (auto *pane = dynamic_cast<PaneWidget *>(object))
        return new PaneAccessible(pane);
    if (auto *picture = dynamic_cast<PictureWidget *>(object))
        return new QAccessibleWidget(picture, QAccessible::Graphic);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces() {
    QAccessible::installFactory(Interface);
    qApp->installEventFilter(new PopupFocus(qApp));
    qApp->installEventFilter(new PopupActivation(qApp));
}
