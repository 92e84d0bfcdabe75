#include "HeaderAccess.h"

#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <sys/stat.h>
#include <unistd.h>

bool IsRegularFile(const wxFile& file)
{
    struct stat status;
    return fstat(file.fd(), &status) == 0 && (status.st_mode & S_IFMT) == S_IFREG;
}

// The header sits at offset 0 of a freshly opened file: reading and
// writing at an offset in one call saves a seek per file.
bool ReadHeader(wxFile& file, SyxHeader& header)
{
    const ssize_t count = pread(file.fd(), header.data(), header.size(), 0);
    if (count == -1)
        wxLogSysError(_("can't read from file descriptor %d"), file.fd());
    return count == static_cast<ssize_t>(header.size());
}

bool WriteHeader(wxFile& file, const SyxHeader& header)
{
    const ssize_t count = pwrite(file.fd(), header.data(), header.size(), 0);
    if (count == -1)
        wxLogSysError(_("can't write to file descriptor %d"), file.fd());
    return count == static_cast<ssize_t>(header.size());
}
