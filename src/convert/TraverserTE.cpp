#include "TraverserTE.h"

#include "ConvertFile.h"
#include "SyxNames.h"

#include <wx/intl.h>
#include <wx/log.h>

TraverserTE::TraverserTE(const wxString& root)
    : SyxSuffix(_(".syx"))
{
    const FolderIdentity identity = IdentifyFolder(root);
    if (IsKnown(identity))
        EnteredFolders.insert(identity);
}

wxDirTraverseResult TraverserTE::OnFile(const wxString& path)
{
    if (EndsWithSyx(path, SyxSuffix))
        ConvertFile(path);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult TraverserTE::OnRegularFile(const wxString& path)
{
    if (EndsWithSyx(path, SyxSuffix))
        ConvertRegularFile(path);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult TraverserTE::OnDir(const wxString& path)
{
    const FolderIdentity identity = IdentifyFolder(path);
    if (IsKnown(identity) && !EnteredFolders.insert(identity).second)
        return wxDIR_IGNORE;
    return wxDIR_CONTINUE;
}

wxDirTraverseResult TraverserTE::OnOpenError(const wxString& path)
{
    // On POSIX systems a refused folder fails to open, and the toolkit's
    // walk keeps that quiet; on Windows its listing fails and is logged.
    // Log it here in the toolkit's words so that the user hears of it.
    const unsigned long error = wxSysErrorCode();
    const bool wasLogging = wxLog::EnableLogging(true);
    wxLogSysError(error, _("Cannot enumerate files in directory '%s'"), path);
    wxLog::EnableLogging(wasLogging);
    return wxDIR_IGNORE;
}
