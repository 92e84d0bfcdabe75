#ifndef VELTRANE_CONVERT_EXACTFILENAMES_H
#define VELTRANE_CONVERT_EXACTFILENAMES_H

#include <wx/string.h>

#include <string>

// On POSIX systems a file name is a string of bytes, and not every name is
// valid in the locale's encoding, or in UTF-8. The toolkit's own conversion
// follows the locale and can lose or alter bytes; this one maps every byte
// string to a wxString and back to the very same bytes, under any locale.
// Valid UTF-8 decodes to its characters; every other byte becomes one
// character of a private-use block that stands for that byte alone.
//
// Windows names are UTF-16 and reach the system unconverted, so there these
// functions do nothing special. Each platform has its own file.

// Makes the toolkit's file-name conversion (wxConvFileName) the exact one.
// Call it once the toolkit is initialised: GTK's start-up sets its own.
void UseExactFileNames();

// A command-line argument as it will reach the file system again.
wxString StringFromFileNameBytes(const char* bytes);
// The same for a name that may hold any byte, as a folder listing gives it.
wxString StringFromFileNameBytes(const std::string& bytes);

// The same string as it is shown to the user, in a line of its own words
// (ReadableCharacters.h): what would end or reorder the line as \uXXXX;
// here also other bytes than UTF-8 as \xNN, and a backslash as \\ so that
// a name's own text cannot pass for either. A character of the block that
// carries the other bytes is valid UTF-8, and shows as itself. On Windows
// a lone surrogate shows as \uXXXX, and the separator as it is.
wxString ReadableFileName(const wxString& name);

#endif
