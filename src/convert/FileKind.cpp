/*
 * Checks a path's kind by stat, without opening it; folders yield false too.
 */
#include "FileKind.h"

#include <wx/filefn.h>
#include <wx/string.h>

#include <sys/stat.h>

bool IsRegularFileOrMissing(const wxString& path)
{
    wxStructStat status;
    if (wxStat(path, &status) != 0)
        return true;
    return (status.st_mode & S_IFMT) == S_IFREG;
}
