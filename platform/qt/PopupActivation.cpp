// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PopupActivation.h"

#include "platform/qt/Guarded.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QMenu>
#include <QVariantMap>

namespace {

// Qt's bridge to the accessibility bus names its connection so, and an
// object there by its accessible's id. The events must come from that
// connection: a screen reader finds an event's object through its sender.
const QString kBridgeConnection = QStringLiteral("a11y");
const QString kObjectPath = QStringLiteral("/org/a11y/atspi/accessible/");

// An event as the bus's clients read it: a detail, two numbers, a value,
// and properties (none).
QDBusMessage BusEvent(const QString &path, const QString &kind, const QString &name,
                      const QString &detail, int number, const QVariant &value) {
    QDBusMessage message =
        QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.") + kind, name);
    message << detail << number << 0 << QVariant::fromValue(QDBusVariant(value)) << QVariantMap();
    return message;
}

void TellActivation(QMenu *menu, bool active) {
    if (!QAccessible::isActive())
        return;
    QDBusConnection bus(kBridgeConnection);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(menu);
    if (!bus.isConnected() || !accessible)
        return;
    const QString path = kObjectPath + QString::number(QAccessible::uniqueId(accessible));
    bus.send(BusEvent(path, QStringLiteral("Window"),
                      active ? QStringLiteral("Activate") : QStringLiteral("Deactivate"), {}, 0,
                      accessible->text(QAccessible::Name)));
    bus.send(BusEvent(path, QStringLiteral("Object"), QStringLiteral("StateChanged"),
                      QStringLiteral("active"), active ? 1 : 0, 0));
}

} // namespace

bool PopupActivation::eventFilter(QObject *target, QEvent *event) {
    const bool shown = event->type() == QEvent::Show;
    if (shown || event->type() == QEvent::Hide)
        if (auto *menu = qobject_cast<QMenu *>(target); menu && menu->isWindow())
            Guarded(menu, [&] { TellActivation(menu, shown); });
    return false;
}
