#ifndef VELTRANE_CONVERT_CONVERTFILE_H
#define VELTRANE_CONVERT_CONVERTFILE_H

class wxString;

// Rewrites an old Ardeq header in place and reports the outcome for this
// file as one line through TheStatusDialog.
void ConvertFile(const wxString& path);

// The same for a path that a folder listing has just shown to be a
// regular file, not a link: the look at its kind before the open is
// skipped. The kind is still checked on the open handle.
void ConvertRegularFile(const wxString& path);

#endif
