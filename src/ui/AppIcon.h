#ifndef VELTRANE_UI_APPICON_H
#define VELTRANE_UI_APPICON_H

#include <wx/iconbndl.h>

// The application icon at every size it was drawn in, from images built
// into the program, for platforms that have no program resources.
wxIconBundle AppIconBundle();

#endif
