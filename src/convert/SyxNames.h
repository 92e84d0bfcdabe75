#ifndef VELTRANE_CONVERT_SYXNAMES_H
#define VELTRANE_CONVERT_SYXNAMES_H

class wxFileName;
class wxString;

// The test for a file named on the command line: its extension, lowered,
// is exactly "syx". A file named just ".syx" has no extension.
bool HasSyxExtension(const wxFileName& fileName);

// The cheaper test of the folder walk: the path's last four characters,
// lowered, are ".syx". Folders are never passed here.
bool EndsWithSyx(const wxString& path);

#endif
