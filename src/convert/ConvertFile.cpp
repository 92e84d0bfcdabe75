#include "ConvertFile.h"

#include "ExactFileNames.h"
#include "FileKind.h"
#include "HeaderAccess.h"
#include "SyxHeader.h"
#include "SyxNames.h"
#include "ui/VeltraneDialog.h"

#include <wx/file.h>
#include <wx/filename.h>

#include <cstddef>

namespace {

void Report(const wxString& displayName, const wxChar* suffix)
{
    TheStatusDialog->AppendStatus(displayName + suffix);
}

// Reads the header and rewrites it when it is the old one. Only the
// first four bytes are ever touched, so they are patched in place: a
// single four-byte write at offset 0 leaves a file either as it was or
// fully converted, whenever the process may be stopped.
const wxChar* ConvertOpenFile(wxFile& file)
{
    SyxHeader header;
    if (!ReadHeader(file, header))
        return wxS(": read error");

    switch (ClassifyHeader(header)) {
    case HeaderKind::New:
        return wxS(": already in new format");
    case HeaderKind::Foreign:
        return wxS(": not an Ardeq sysex file");
    case HeaderKind::Old:
        break;
    }

    if (!WriteHeader(file, NewArdeqHeader))
        return wxS(": write error");
    return wxS(": successfully changed");
}

// `fullName` is the file's name without its folder, `extension` what
// follows its name's last dot, if anything does.
void Convert(const wxString& fullName, const wxString& extension, const FileOpener& open)
{
    const wxString displayName = ReadableFileName(fullName);

    if (!IsSyxExtension(extension)) {
        Report(displayName, wxS(": not a .SYX file"));
        return;
    }

    wxFile file;
    const wxChar* outcome = wxS(": read error");
    // No four bytes can be read from anything but a regular file; the kind
    // is checked again on the open handle, in case the entry was replaced.
    if (open(file) && IsRegularFile(file))
        outcome = ConvertOpenFile(file);

    Report(displayName, outcome);
    file.Close();
}

} // namespace

void ConvertFile(const wxString& path)
{
    wxString name;
    wxString extension;
    bool hasExtension = false;
    wxFileName::SplitPath(path, nullptr, nullptr, &name, &extension, &hasExtension);
    Convert(hasExtension ? name + wxS('.') + extension : name, extension, [&path](wxFile& file) {
        // A failed open is logged by wxFile; an open of a pipe or device
        // could block or act on the device, so it is not tried.
        return IsRegularFileOrMissing(path) && file.Open(path, wxFile::read_write);
    });
}

void ConvertListedFile(const wxString& name, const FileOpener& open)
{
    // A listed name has no folder part, so wxFileName would split it into
    // the whole name and what follows its last dot, unless that dot begins
    // it (".syx" has no extension). That is done here directly: the
    // toolkit's split cost a third of the walk's own work for each file.
    const std::size_t dot = name.rfind(wxS('.'));
    Convert(name, dot == wxString::npos || dot == 0 ? wxString() : name.Mid(dot + 1), open);
}
