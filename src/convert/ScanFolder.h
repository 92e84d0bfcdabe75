#ifndef VELTRANE_CONVERT_SCANFOLDER_H
#define VELTRANE_CONVERT_SCANFOLDER_H

class wxString;

// Converts every file whose name ends in .syx, in any letter case,
// anywhere below the folder: sub-folders first, hidden entries included.
void ScanFolder(const wxString& path);

#endif
