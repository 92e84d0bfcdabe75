#ifndef VELTRANE_CONVERT_SYXNAMES_H
#define VELTRANE_CONVERT_SYXNAMES_H

class wxString;

// The test for a file named on the command line: its extension, as
// wxFileName splits it off, lowered, is exactly "syx". A file named just
// ".syx" has no extension.
bool IsSyxExtension(const wxString& extension);

// The cheaper test of the folder walk: the path's last four characters
// (all of it, if shorter), lowered, are exactly `suffix`, the ".syx" of
// the translation lookup. Folders are never passed here.
bool EndsWithSyx(const wxString& path, const wxString& suffix);

#endif
