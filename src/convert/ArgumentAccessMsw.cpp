#include "ArgumentAccess.h"

#include "FileKind.h"
#include "FolderAccess.h"

#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msw/wrapwin.h>
#include <wx/string.h>

#include <fcntl.h>
#include <io.h>

// An argument is reached by its extended path (WalkRootPath), as the walk
// reaches every entry: by its plain path, a file named nul.syx or CON.SYX
// would be the device of that name.

ArgumentKind KindOfArgument(const wxString& argument)
{
    const NativePath path = WalkRootPath(argument);
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ArgumentKind::Neither;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return ArgumentKind::Folder;
    return ArgumentKind::File;
}

bool OpenNamedFile(const wxString& argument, wxFile& file)
{
    // An extended path names an entry of a file system, never a device,
    // unless the argument names one in the system's device namespace
    // (\\.\COM1): an open of that could act on the device.
    if (argument.StartsWith(wxS("\\\\.\\")) && !IsRegularFileOrMissing(argument))
        return false;
    const NativePath path = WalkRootPath(argument);
    const int handle = path.empty() ? -1 : ::_wopen(path.c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
    if (handle == -1) {
        const unsigned long error = wxSysErrorCode();
        // The toolkit's own words for a file it cannot open.
        wxLogSysError(error, _("can't open file '%s'"), argument);
        return false;
    }
    file.Attach(handle);
    return true;
}
