// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

// Tells screen readers that an open popup menu has become the active
// window, and that it is no longer once it closes. Qt reports the open menu
// as active but sends no event for it, and a screen reader then announces
// only the item that takes the focus, never the menu that opened: Orca says
// nothing of a popup menu as an item's context, and drops the menu's own
// focus event when its item's follows at once.
class PopupActivation : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *target, QEvent *event) override;
};
