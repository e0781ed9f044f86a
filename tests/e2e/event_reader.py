#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes down accessibility events as a screen reader hears them, one a
line: the event's type, the role and name of its source, then what it
carries: for a value change the source's value now, for a text change the
text inserted or deleted, for a focus or showing change 1 or 0, for a window
its title. Popup menus and their items come with their items' names, which
a screen reader reads from the menu when it opens.

Usage: event_reader.py SECONDS EVENT-TYPE...
Prints "ready" once it listens; ends after SECONDS."""
import sys

import pyatspi
from gi.repository import GLib


def value_of(source):
    try:
        value = source.queryValue().currentValue
    except NotImplementedError:
        return "no value"
    return str(int(value)) if value == int(value) else str(value)


def items_of(menu):
    return ", ".join(item.name for item in menu if item is not None and item.name)


def on_event(event):
    try:
        source = event.source
        role = source.getRoleName()
        fields = [event.type, role, source.name or ""]
        if "accessible-value" in event.type or event.type.startswith("object:value-changed"):
            fields.append(value_of(source))
        elif event.type.startswith("object:text-changed"):
            fields.append(str(event.any_data))
        elif event.type.startswith("object:state-changed"):
            fields.append(str(event.detail1))
        if role in ("popup menu", "menu"):
            fields.append(items_of(source))
        print("|".join(fields), flush=True)
    except Exception as error:  # an object gone by the time it is asked
        print(f"{event.type}|gone|{error}", flush=True)


for kind in sys.argv[2:]:
    pyatspi.Registry.registerEventListener(on_event, kind)
GLib.timeout_add_seconds(int(sys.argv[1]), lambda: pyatspi.Registry.stop())
print("ready", flush=True)
pyatspi.Registry.start()
