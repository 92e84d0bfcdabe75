#ifndef VELTRANE_CONVERT_HEADERACCESS_H
#define VELTRANE_CONVERT_HEADERACCESS_H

#include "SyxHeader.h"

class wxFile;

// A header read and written at offset 0 of an open file. Errors are
// logged in the toolkit's words.

// Whether all four bytes were read: a file system that hands out fewer
// bytes a call is asked for the rest.
bool ReadHeader(wxFile& file, SyxHeader& header);

// Whether all four bytes of `header` were written. A network or user-space
// file system may write only part of them; the rest is then written. If
// that fails, `previous`, the bytes read, is written back, so that the
// file holds a header that is neither only where the system refuses that
// too.
bool ReplaceHeader(wxFile& file, const SyxHeader& header, const SyxHeader& previous);

#endif
