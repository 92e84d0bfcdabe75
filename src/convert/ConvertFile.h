#ifndef VELTRANE_CONVERT_CONVERTFILE_H
#define VELTRANE_CONVERT_CONVERTFILE_H

class wxString;

// Rewrites an old Ardeq header in place and reports the outcome for this
// file as one line through TheStatusDialog.
void ConvertFile(const wxString& path);

#endif
