#include "ArgumentAccess.h"

#include "FileKind.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/string.h>

ArgumentKind KindOfArgument(const wxString& argument)
{
    if (wxFileExists(argument))
        return ArgumentKind::File;
    return wxDirExists(argument) ? ArgumentKind::Folder : ArgumentKind::Neither;
}

bool OpenNamedFile(const wxString& argument, wxFile& file)
{
    // A failed open is logged by wxFile; an open of a pipe or device could
    // block or act on the device, so it is not tried.
    return IsRegularFileOrMissing(argument) && file.Open(argument, wxFile::read_write);
}
