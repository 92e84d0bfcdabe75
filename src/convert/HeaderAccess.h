#ifndef VELTRANE_CONVERT_HEADERACCESS_H
#define VELTRANE_CONVERT_HEADERACCESS_H

#include "SyxHeader.h"

class wxFile;

// What the conversion needs of a file it has opened: whether it is a
// regular one, and its header read and written at offset 0. Each platform
// has its own file.

// The kind is asked of the open handle, in case the entry was replaced
// between the look at its path and the open.
bool IsRegularFile(const wxFile& file);

// Whether all four bytes were read, or written; errors are logged in the
// toolkit's words.
bool ReadHeader(wxFile& file, SyxHeader& header);
bool WriteHeader(wxFile& file, const SyxHeader& header);

#endif
