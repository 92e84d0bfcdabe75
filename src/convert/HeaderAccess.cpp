#include "HeaderAccess.h"

#include "FileBytes.h"

#include <wx/log.h>

#include <cstddef>

namespace {

// How many of `size` bytes from offset 0 were moved, a call at a time, by
// `move(offset, count)`: a file system may move fewer than asked.
template <typename Move> std::size_t MoveWhole(std::size_t size, Move move)
{
    std::size_t moved = 0;
    while (moved < size) {
        const long count = move(moved, size - moved);
        // A call that moves nothing would be made forever.
        if (count <= 0)
            break;
        moved += static_cast<std::size_t>(count);
    }
    return moved;
}

std::size_t WriteWhole(wxFile& file, const SyxHeader& header)
{
    return MoveWhole(header.size(), [&](std::size_t offset, std::size_t count) {
        return WriteBytesAt(file, offset, header.data() + offset, count);
    });
}

} // namespace

bool ReadHeader(wxFile& file, SyxHeader& header)
{
    return MoveWhole(header.size(),
                     [&](std::size_t offset, std::size_t count) {
                         return ReadBytesAt(file, offset, header.data() + offset, count);
                     })
        == header.size();
}

bool ReplaceHeader(wxFile& file, const SyxHeader& header, const SyxHeader& previous)
{
    if (WriteWhole(file, header) == header.size())
        return true;
    // Part of the header may have reached the file even where the system
    // reported none of it: Windows reports a write that failed part-way as
    // failed whole. The failure is logged already, and whether putting
    // the header back works or not, the line says write error.
    wxLogNull quiet;
    WriteWhole(file, previous);
    return false;
}
