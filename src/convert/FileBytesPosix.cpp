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

namespace {

// Makes the call `move` again while the system interrupts it before it
// moves any byte.
template <typename Move> long Uninterrupted(Move move)
{
    ssize_t moved;
    do
        moved = move();
    while (moved == -1 && errno == EINTR);
    return static_cast<long>(moved);
}

} // namespace

// Reading and writing at an offset in one call saves a seek per file.
long ReadBytesAt(wxFile& file, std::size_t offset, std::uint8_t* data, std::size_t count)
{
    const long moved
        = Uninterrupted([&] { return pread(file.fd(), data, count, static_cast<off_t>(offset)); });
    if (moved == -1)
        wxLogSysError(_("can't read from file descriptor %d"), file.fd());
    return moved;
}

long WriteBytesAt(wxFile& file, std::size_t offset, const std::uint8_t* data, std::size_t count)
{
    const long moved
        = Uninterrupted([&] { return pwrite(file.fd(), data, count, static_cast<off_t>(offset)); });
    if (moved == -1)
        wxLogSysError(_("can't write to file descriptor %d"), file.fd());
    return moved;
}
