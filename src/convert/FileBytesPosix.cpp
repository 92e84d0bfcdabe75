#include "FileBytes.h"

#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool IsRegularFile(const wxFile& file)
{
    struct stat status;
    return fstat(file.fd(), &status) == 0 && (status.st_mode & S_IFMT) == S_IFREG;
}

// Reading and writing at an offset in one call saves a seek per file.
long ReadBytesAt(wxFile& file, std::size_t offset, std::uint8_t* data, std::size_t count)
{
    ssize_t moved;
    do
        moved = pread(file.fd(), data, count, static_cast<off_t>(offset));
    while (moved == -1 && errno == EINTR);
    if (moved == -1)
        wxLogSysError(_("can't read from file descriptor %d"), file.fd());
    return static_cast<long>(moved);
}

long WriteBytesAt(wxFile& file, std::size_t offset, const std::uint8_t* data, std::size_t count)
{
    ssize_t moved;
    do
        moved = pwrite(file.fd(), data, count, static_cast<off_t>(offset));
    while (moved == -1 && errno == EINTR);
    if (moved == -1)
        wxLogSysError(_("can't write to file descriptor %d"), file.fd());
    return static_cast<long>(moved);
}
