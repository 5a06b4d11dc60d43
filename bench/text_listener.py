#!/usr/bin/python3
"""Listens on the accessibility bus for what a screen reader hears of text, as Orca would, so
that applications send those events; counts them and prints the count when ended."""

import signal

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

heard = 0


def hear(event):
    global heard
    heard += 1


def end():
    print(f"listener heard {heard} text events", flush=True)
    Atspi.event_quit()
    return GLib.SOURCE_REMOVE


GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, end)
listener = Atspi.EventListener.new(hear)
for kind in ("object:text-changed:insert", "object:text-caret-moved"):
    listener.register(kind)
Atspi.event_main()
