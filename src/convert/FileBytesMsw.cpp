#include "FileBytes.h"

#include <wx/file.h>

#include <sys/stat.h>
#include <sys/types.h>

bool IsRegularFile(const wxFile& file)
{
    struct _stat status;
    return _fstat(file.fd(), &status) == 0 && (status.st_mode & S_IFMT) == S_IFREG;
}

// The toolkit's calls log their own errors. Windows interrupts no file
// call, so none is made again.
long ReadBytesAt(wxFile& file, std::size_t offset, std::uint8_t* data, std::size_t count)
{
    if (file.Seek(static_cast<wxFileOffset>(offset)) == wxInvalidOffset)
        return -1;
    const ssize_t moved = file.Read(data, count);
    return moved == wxInvalidOffset ? -1 : static_cast<long>(moved);
}

long WriteBytesAt(wxFile& file, std::size_t offset, const std::uint8_t* data, std::size_t count)
{
    if (file.Seek(static_cast<wxFileOffset>(offset)) == wxInvalidOffset)
        return -1;
    // The toolkit answers 0 for an error as for a write of nothing, and
    // says which it was in Error().
    const std::size_t moved = file.Write(data, count);
    return moved == 0 && file.Error() ? -1 : static_cast<long>(moved);
}
