#include "HeaderAccess.h"

#include "FileBytes.h"

#include <cstddef>

namespace {

// How many of the header's bytes were written, from the first on.
std::size_t WriteWhole(wxFile& file, const SyxHeader& header)
{
    std::size_t written = 0;
    while (written < header.size()) {
        const long moved = WriteBytesAt(file, written, header.data() + written, header.size() - written);
        // A call that moves nothing would be made forever.
        if (moved <= 0)
            break;
        written += static_cast<std::size_t>(moved);
    }
    return written;
}

} // namespace

bool ReadHeader(wxFile& file, SyxHeader& header)
{
    std::size_t read = 0;
    while (read < header.size()) {
        const long moved = ReadBytesAt(file, read, header.data() + read, header.size() - read);
        if (moved <= 0)
            break;
        read += static_cast<std::size_t>(moved);
    }
    return read == header.size();
}

bool ReplaceHeader(wxFile& file, const SyxHeader& header, const SyxHeader& previous)
{
    const std::size_t written = WriteWhole(file, header);
    if (written == header.size())
        return true;
    // A write that failed before any byte left the file as it was; one
    // that failed part-way left some of each header.
    if (written > 0)
        WriteWhole(file, previous);
    return false;
}
