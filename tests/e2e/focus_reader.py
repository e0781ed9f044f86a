#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Follows the keyboard focus the way a screen reader does, from the
accessibility bus's events: prints one line for each control that gets the
focus, "focus|ROLE|NAME", and for each window that becomes active,
"active|ROLE|NAME". A screen reader that listens so is what makes the
toolkit's bridge send the events at all.

Usage: focus_reader.py SECONDS
Prints "ready" once it listens, and ends after SECONDS."""
import sys

import pyatspi
from gi.repository import GLib


def say(kind, source):
    print(f"{kind}|{source.getRoleName()}|{source.name}", flush=True)


def on_focus(event):
    if event.detail1:
        say("focus", event.source)


def on_activate(event):
    say("active", event.source)


def on_timeout():
    pyatspi.Registry.stop()
    return False


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
pyatspi.Registry.registerEventListener(on_activate, "window:activate")
GLib.timeout_add_seconds(int(sys.argv[1]), on_timeout)
print("ready", flush=True)
pyatspi.Registry.start()
