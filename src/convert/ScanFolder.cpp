#include "ScanFolder.h"

#include "TraverserTE.h"

#include <wx/dir.h>
#include <wx/intl.h>
#include <wx/log.h>

void ScanFolder(const wxString& path)
{
    TraverserTE traverser(path);
    wxDir folder(path);
    if (!folder.IsOpened()) {
        traverser.OnOpenError(path);
        return;
    }
    folder.Traverse(traverser, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
}
