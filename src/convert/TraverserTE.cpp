#include "TraverserTE.h"

#include "ConvertFile.h"
#include "SyxNames.h"
#include "ui/VeltraneDialog.h"

#include <wx/intl.h>
#include <wx/log.h>

TraverserTE::TraverserTE()
    : SyxSuffix(_(".syx"))
{
}

wxDirTraverseResult TraverserTE::OnFile(const wxString& path)
{
    if (EndsWithSyx(path, SyxSuffix))
        ConvertFile(path);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult TraverserTE::OnDir(const wxString& /*path*/)
{
    return wxDIR_CONTINUE;
}

void TraverserTE::ReportRefusedFolder(const wxString& path, unsigned long error)
{
    // The toolkit's own walk keeps a folder that fails to open quiet; a
    // refused folder must not pass unnoticed, so it is logged here in the
    // toolkit's words.
    const bool wasLogging = wxLog::EnableLogging(true);
    wxLogSysError(error, _("Cannot enumerate files in directory '%s'"), path);
    wxLog::EnableLogging(wasLogging);
}

wxDirTraverseResult TraverserTE::OnOpenError(const wxString& path)
{
    ReportRefusedFolder(path, wxSysErrorCode());
    return wxDIR_IGNORE;
}

void TraverserTE::EntryPassed()
{
    // The dialog reads the clock to know whether a look is due, and a look
    // is due every 50 ms, in which a walk lists a great many entries: the
    // clock is asked every few entries, not for each, which keeps the
    // look's cost out of sight however a system reads its clock.
    constexpr unsigned EntriesPerLook = 8;
    if (++EntriesSinceLook < EntriesPerLook)
        return;
    EntriesSinceLook = 0;
    TheStatusDialog->PaintIfDue();
}

bool TraverserTE::WantsFile(const wxString& name) const
{
    return EndsWithSyx(name, SyxSuffix);
}

bool TraverserTE::EnterFolder(const FolderIdentity& folder)
{
    return EnteredFolders.insert(folder).second;
}
