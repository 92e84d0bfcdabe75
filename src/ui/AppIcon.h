#ifndef VELTRANE_UI_APPICON_H
#define VELTRANE_UI_APPICON_H

#include <wx/iconbndl.h>

// The application icon at every size it was drawn in: from the program's
// resources where the platform has them (resources/veltrane.rc), else from
// images built into the program.
wxIconBundle AppIconBundle();

#endif
