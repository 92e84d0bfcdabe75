#ifndef VELTRANE_CONVERT_FILEBYTES_H
#define VELTRANE_CONVERT_FILEBYTES_H

#include <cstddef>
#include <cstdint>

class wxFile;

// The system calls under the header's read and write (HeaderAccess.cpp),
// which holds every rule of them; each platform has its own file.

// Whether the open file is a regular one. The kind is asked of the open
// handle, in case the entry was replaced between the look at its path and
// the open.
bool IsRegularFile(const wxFile& file);

// One call that moves up to `count` bytes at `offset`, made again when the
// system interrupted it before it moved any. The count moved (0 at the
// end of the file, for a read), or -1 after an error, which is logged in
// the toolkit's words. A file system may move fewer bytes than asked.
long ReadBytesAt(wxFile& file, std::size_t offset, std::uint8_t* data, std::size_t count);
long WriteBytesAt(wxFile& file, std::size_t offset, const std::uint8_t* data, std::size_t count);

#endif
