#ifndef VELTRANE_UI_HELDINPUT_H
#define VELTRANE_UI_HELDINPUT_H

class wxWindow;

// Drops the clicks and keys that reached the window while the work ran and
// still wait in the queue, so that nothing done to the disabled window acts
// once it is enabled. A request to close the window (its close box, Alt+F4,
// the window manager's close) is taken from the queue too, and answered
// true: the user asked for the window to go, and the caller closes it once
// it can. A message box shown first would otherwise receive the request
// and, on GTK, drop it. Each platform has its own file.
bool DropHeldInput(wxWindow& window);

#endif
