#include "VeltraneApp.h"

#include "ToolkitLog.h"
#include "convert/ArgumentAccess.h"
#include "convert/ConvertFile.h"
#include "convert/ExactFileNames.h"
#include "convert/ScanFolder.h"
#include "ui/VeltraneDialog.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>

#include <new>

// Each platform's entry point and start-up (Initialize) are in its
// ProgramEntry file.
IMPLEMENT_APP_NO_MAIN(VeltraneApp)

namespace {

// A path that ends in a separator names a folder, and no file is one, as
// the system's own open of such a path says; the test of a file looks past
// the separator (wxFileExists; on Windows the extended path drops it), and
// the file's name would then be empty.
bool EndsWithSeparator(const wxString& argument)
{
    return !argument.empty() && wxFileName::IsPathSeparator(argument.Last());
}

} // namespace

bool VeltraneApp::OnInit()
{
    wxInitAllImageHandlers();
    UseToolkitLogShowingEveryEntry();

    VeltraneDialog dialog(nullptr, wxID_ANY);
    TheStatusDialog = &dialog;
    SetTopWindow(&dialog);

    dialog.Show(true);
    dialog.Update();

    try {
        if (argc < 2) {
            dialog.AppendStatus(_("nothing to do"));
        } else {
            for (int i = 1; i < argc; ++i) {
                const wxString argument = argv[i];
                ArgumentKind kind = KindOfArgument(argument);
                if (kind == ArgumentKind::File && EndsWithSeparator(argument))
                    kind = ArgumentKind::Neither;
                switch (kind) {
                case ArgumentKind::File:
                    ConvertFile(argument);
                    break;
                case ArgumentKind::Folder:
                    ScanFolder(argument);
                    break;
                case ArgumentKind::Neither:
                    dialog.AppendStatus(ReadableFileName(argument) + ": not a valid file or directory");
                    break;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // The walk's handles and files are closed on the way out; the
        // lines made so far are kept.
        dialog.ReportMemoryGaveOut();
    }

    if (dialog.EnableQuit())
        dialog.ShowModal();
    else
        ForgetToolkitLog();
    return false;
}
