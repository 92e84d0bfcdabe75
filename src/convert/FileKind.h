#ifndef VELTRANE_CONVERT_FILEKIND_H
#define VELTRANE_CONVERT_FILEKIND_H

class wxString;

// Opening a FIFO, socket or device node can block or act on a device, so
// only regular files (or links to one) are opened. A path that cannot be
// looked at yields true: the open that follows then fails and is logged.
// The open file is asked again: see FileBytes.h.
bool IsRegularFileOrMissing(const wxString& path);

#endif
