#include "DesktopInput.h"

#include "RunningProgram.h"

#include <stdexcept>

// Last: Xlib defines macros (Status, None, True) that other headers use as names.
#include <X11/Xlib.h>

namespace {

std::string MouseMoveTo(const ScreenRect& where)
{
    return "xdotool mousemove " + std::to_string(where.x + where.width / 2) + " "
        + std::to_string(where.y + where.height / 2);
}

} // namespace

void ClickAt(const ScreenRect& where)
{
    // The server handles the motion before the click; --sync would wait
    // for ever when the pointer is already there.
    RunCommand(MouseMoveTo(where) + " click 1");
}

void PressKeyAt(const ScreenRect& where, const std::string& key)
{
    RunCommand(MouseMoveTo(where) + " key " + key);
}

void SendCloseRequest(unsigned long window)
{
    // A connection of its own, so that the request reaches the window the
    // way a window manager's does, whichever process owns it.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("no X display");
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
}
