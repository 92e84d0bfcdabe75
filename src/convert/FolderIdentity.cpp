#include "FolderIdentity.h"

#include <wx/filefn.h>
#include <wx/string.h>

FolderIdentity IdentifyFolder(const wxString& path)
{
#ifdef __WINDOWS__
    // The C runtime reports no inode numbers on Windows.
    (void)path;
    return {};
#else
    wxStructStat status;
    if (wxStat(path, &status) != 0)
        return {};
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
#endif
}
