#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a popup menu the way a screen reader does: it listens for the
focus moving to a menu item, then prints the role of the item's menu and its
items, one a line, separators left out: each item's name, and after it in
brackets its key binding, when it has one.

Usage: menu_reader.py SECONDS
Prints "ready" once it listens; exits 1 when no menu item got the focus in
time. A screen reader learns that a popup menu opened from such events."""
import sys

import pyatspi
from gi.repository import GLib


found = False


def on_focus(event):
    global found
    if not event.detail1 or event.source.getRoleName() != "menu item":
        return
    menu = event.source.parent
    print(menu.getRoleName())
    for item in menu:
        if item is not None and item.getRoleName() == "menu item":
            key = item.queryAction().getKeyBinding(0)
            print(f"{item.name} ({key})" if key else item.name)
    sys.stdout.flush()
    found = True
    pyatspi.Registry.stop()


def on_timeout():
    pyatspi.Registry.stop()
    return False


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
GLib.timeout_add_seconds(int(sys.argv[1]), on_timeout)
print("ready", flush=True)
pyatspi.Registry.start()
if not found:
    sys.exit("no menu item got the focus")
