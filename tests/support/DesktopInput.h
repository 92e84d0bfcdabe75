#ifndef VELTRANE_TESTS_DESKTOPINPUT_H
#define VELTRANE_TESTS_DESKTOPINPUT_H

#include "support/ScreenRect.h"

#include <string>

// Real input events on the X display, as a user or a window manager makes
// them, for places and windows that a test knows without asking the
// program (while it waits at a gate, or in the test's own process).

// A click in the middle of `where`, and a key (xdotool's name for it, such
// as Return) pressed with the pointer there.
void ClickAt(const ScreenRect& where);
void PressKeyAt(const ScreenRect& where, const std::string& key);

// What a window manager sends when a window's close box is clicked or
// Alt+F4 is pressed: a request, which the window may refuse.
void SendCloseRequest(unsigned long window);

#endif
