#include "HeaderAccess.h"

#include "FileBytes.h"

#include <wx/log.h>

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
