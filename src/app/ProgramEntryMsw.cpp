// The program entry on Windows: the toolkit's own, which takes the command
// line from the system in UTF-16, so every file name arrives as given.

#include "VeltraneApp.h"

#include <wx/init.h>

// Unlike GTK, the toolkit takes no arguments for itself here.
bool VeltraneApp::Initialize(int& argc, wxChar** argv)
{
    return wxApp::Initialize(argc, argv);
}

// Last: the macro's definitions end without a semicolon.
wxIMPLEMENT_WXWIN_MAIN
