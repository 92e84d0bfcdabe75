#ifndef VELTRANE_TESTS_CONTROLPLACES_H
#define VELTRANE_TESTS_CONTROLPLACES_H

#include "support/ScreenRect.h"

// Where the program's window has its controls on the screen. A program
// that waits at a gate cannot say, so a first run, with nothing to do, is
// asked: without a window manager every run's window has the same place
// and size.
struct ControlPlaces
{
    ScreenRect quit;
    ScreenRect area;
};
ControlPlaces FindControlPlaces();

#endif
