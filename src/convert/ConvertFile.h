#ifndef VELTRANE_CONVERT_CONVERTFILE_H
#define VELTRANE_CONVERT_CONVERTFILE_H

#include <functional>

class wxFile;
class wxString;

// Rewrites an old Ardeq header in place and reports the outcome for this
// file as one line through TheStatusDialog.
void ConvertFile(const wxString& path);

// Opens a file for reading and writing into the given handle, or says why
// not in the toolkit's log and answers false. A file that is known not to
// be a regular one is not opened at all, and nothing is logged.
using FileOpener = std::function<bool(wxFile&)>;

// The same for a file that a folder walk lists under `name`, opened by the
// walk relative to its folder, so that no path is ever too long for it.
void ConvertListedFile(const wxString& name, const FileOpener& open);

#endif
