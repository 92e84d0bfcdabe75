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

bool IsRegularFile(int fd)
{
#ifdef __WINDOWS__
    struct _stat status;
    if (_fstat(fd, &status) != 0)
        return false;
#else
    struct stat status;
    if (fstat(fd, &status) != 0)
        return false;
#endif
    return (status.st_mode & S_IFMT) == S_IFREG;
}
