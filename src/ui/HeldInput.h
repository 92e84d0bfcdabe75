#ifndef VELTRANE_UI_HELDINPUT_H
#define VELTRANE_UI_HELDINPUT_H

class wxWindow;

// Drops the clicks and keys that reached the window while the work ran and
// still wait in the queue, so that nothing done to the disabled window acts
// once it is enabled. A request to close the window (its close box, Alt+F4,
// the window manager's close) stays queued: the user asked for the window
// to go, and the work is done. Each platform has its own file.
void DropHeldInput(wxWindow& window);

#endif
