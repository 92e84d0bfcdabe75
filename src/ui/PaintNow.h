#ifndef VELTRANE_UI_PAINTNOW_H
#define VELTRANE_UI_PAINTNOW_H

class wxWindow;

// Paints what is invalid in the window and its children at once, while
// no event loop runs, and lets the system see that the program is alive;
// user input (keys, clicks, the close box) stays queued, in order, for
// the next event loop. Each platform has its own file.
void PaintLeavingInputQueued(wxWindow& window);

#endif
