#include "ConvertFile.h"

#include "ExactFileNames.h"
#include "FileKind.h"
#include "SyxHeader.h"
#include "SyxNames.h"
#include "ui/VeltraneDialog.h"

#include <wx/file.h>
#include <wx/filename.h>

namespace {

void Report(const wxString& displayName, const char* suffix)
{
    TheStatusDialog->AppendStatus(displayName + suffix);
}

// Reads the header and rewrites it when it is the old one. Only the
// first four bytes are ever touched, so they are patched in place: a
// single four-byte write at offset 0 leaves a file either as it was or
// fully converted, whenever the process may be stopped.
const char* ConvertOpenFile(wxFile& file)
{
    SyxHeader header;
    file.Seek(0);
    if (file.Read(header.data(), header.size()) != static_cast<ssize_t>(header.size()))
        return ": read error";

    switch (ClassifyHeader(header)) {
    case HeaderKind::New:
        return ": already in new format";
    case HeaderKind::Foreign:
        return ": not an Ardeq sysex file";
    case HeaderKind::Old:
        break;
    }

    header = NewArdeqHeader;
    file.Seek(0);
    if (file.Write(header.data(), header.size()) != header.size())
        return ": write error";
    return ": successfully changed";
}

} // namespace

void ConvertFile(const wxString& path)
{
    const wxFileName fileName(path);
    const wxString displayName = ReadableFileName(fileName.GetFullName());

    if (!HasSyxExtension(fileName)) {
        Report(displayName, ": not a .SYX file");
        return;
    }

    // No four bytes can be read from anything but a regular file.
    if (!IsRegularFileOrMissing(path)) {
        Report(displayName, ": read error");
        return;
    }

    wxFile file;
    const char* outcome = ": read error";
    // A failed open has already been logged by wxFile; reading from the
    // unopened handle would only raise a debug assertion.
    if (file.Open(path, wxFile::read_write) && IsRegularFile(file.fd()))
        outcome = ConvertOpenFile(file);

    Report(displayName, outcome);
    file.Close();
}
