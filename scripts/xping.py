#!/usr/bin/env python3
"""Asks a program's top-level window whether its program still serves its events.

    scripts/xping.py WINDOW [seconds=20]

Sends the window the desktop's ping (a WM_PROTOCOLS client message with _NET_WM_PING) and waits
for the program's answer, which its toolkit sends back to the root window. The X server answers
requests about a window by itself (its name, its place), so those pass for a program that has
stopped; the ping is answered only by the program's own event handling. Exit code 0: answered;
1: no answer in time; 2: no display or no such window. Uses only libX11 (through ctypes).
"""
import ctypes
import ctypes.util
import select
import sys
import time

CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
SUBSTRUCTURE_REDIRECT_MASK = 1 << 20


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    window = int(sys.argv[1], 0)
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    x.XSendEvent.restype = ctypes.c_int
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
    x.XSetErrorHandler.argtypes = [ctypes.c_void_p]

    display = x.XOpenDisplay(None)
    if not display:
        print("xping: cannot open the display", file=sys.stderr)
        return 2
    # A window that went away makes the server refuse the request: no answer can come.
    failed = []
    handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
    handler = handler_type(lambda d, e: failed.append(1) or 0)
    x.XSetErrorHandler(ctypes.cast(handler, ctypes.c_void_p))
    attributes = ctypes.create_string_buffer(256)
    if not x.XGetWindowAttributes(display, window, attributes) or failed:
        print("xping: no window %#x" % window, file=sys.stderr)
        return 2

    root = x.XDefaultRootWindow(display)
    protocols = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    ping = x.XInternAtom(display, b"_NET_WM_PING", 0)
    # The answer goes to the root window for the window manager; selecting the substructure's
    # notices there is enough to see it, and leaves the redirection to whoever holds it.
    x.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    stamp = int(time.monotonic() * 1000) & 0x7FFFFFFF
    event = Event()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = protocols
    event.xclient.format = 32
    event.xclient.l[0] = ping
    event.xclient.l[1] = stamp
    event.xclient.l[2] = window
    x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x.XSync(display, 0)
    if failed:
        print("xping: no window %#x" % window, file=sys.stderr)
        return 2

    end = time.monotonic() + seconds
    fd = x.XConnectionNumber(display)
    while True:
        while x.XPending(display):
            reply = Event()
            x.XNextEvent(display, ctypes.byref(reply))
            c = reply.xclient
            if (reply.type == CLIENT_MESSAGE and c.message_type == protocols and c.l[0] == ping
                    and c.l[1] == stamp and c.l[2] == window):
                return 0
        left = end - time.monotonic()
        if left <= 0:
            return 1
        select.select([fd], [], [], left)


if __name__ == "__main__":
    sys.exit(main())
