#include "VeltraneApp.h"

#include "convert/ConvertFile.h"
#include "convert/ExactFileNames.h"
#include "convert/ScanFolder.h"
#include "ui/VeltraneDialog.h"

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/intl.h>

#ifdef __WINDOWS__
IMPLEMENT_APP(VeltraneApp)
#else
// main() is in ProgramEntry.cpp, which keeps each argument's bytes exact.
IMPLEMENT_APP_NO_MAIN(VeltraneApp)

bool VeltraneApp::Initialize(int& argc, wxChar** argv)
{
    // GTK removes the arguments it takes for its own options (--display,
    // --name and others) from the command line it is given; here every
    // argument is a path, so GTK sees only the program's name.
    const int allArguments = argc;
    int toolkitArgc = 1;
    if (!wxApp::Initialize(toolkitArgc, argv))
        return false;
    this->argc = allArguments;
    this->argv.Init(allArguments, argv);

    UseExactFileNames();
    return true;
}
#endif

bool VeltraneApp::OnInit()
{
    wxInitAllImageHandlers();

    VeltraneDialog dialog(nullptr, wxID_ANY);
    TheStatusDialog = &dialog;
    SetTopWindow(&dialog);

    dialog.Show(true);
    dialog.Update();

    if (argc < 2) {
        dialog.AppendStatus(_("nothing to do"));
    } else {
        for (int i = 1; i < argc; ++i) {
            const wxString argument = argv[i];
            if (wxFileExists(argument))
                ConvertFile(argument);
            else if (wxDirExists(argument))
                ScanFolder(argument);
            else
                dialog.AppendStatus(ReadableFileName(argument) + ": not a valid file or directory");
        }
    }

    dialog.EnableQuit();
    dialog.ShowModal();
    return false;
}
