#include "ConvertFile.h"

#include "ArgumentAccess.h"
#include "ExactFileNames.h"
#include "FileBytes.h"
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

enum class Outcome
{
    ReadError,
    AlreadyNew,
    Foreign,
    Changed,
    WriteError,
};

const wxChar* SuffixOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::ReadError:
        break;
    case Outcome::AlreadyNew:
        return wxS(": already in new format");
    case Outcome::Foreign:
        return wxS(": not an Ardeq sysex file");
    case Outcome::Changed:
        return wxS(": successfully changed");
    case Outcome::WriteError:
        return wxS(": write error");
    }
    return wxS(": read error");
}

// Reads the header and rewrites it when it is the old one. Only the
// first four bytes are ever touched, so they are patched in place, and
// the file holds either the old header or the new one whatever the write
// did (ReplaceHeader).
Outcome ConvertOpenFile(wxFile& file)
{
    SyxHeader header;
    if (!ReadHeader(file, header))
        return Outcome::ReadError;

    switch (ClassifyHeader(header)) {
    case HeaderKind::New:
        return Outcome::AlreadyNew;
    case HeaderKind::Foreign:
        return Outcome::Foreign;
    case HeaderKind::Old:
        break;
    }
    return ReplaceHeader(file, NewArdeqHeader, header) ? Outcome::Changed : Outcome::WriteError;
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
    Outcome outcome = Outcome::ReadError;
    // No four bytes can be read from anything but a regular file; the kind
    // is checked again on the open handle, in case the entry was replaced.
    if (open(file) && IsRegularFile(file))
        outcome = ConvertOpenFile(file);

    // A network file system may accept a write and report at the close
    // that it was lost, so a change is known to have been made only once
    // the file is closed. The close is not preceded by a sync, which
    // would multiply the time of a run.
    if (!file.Close() && outcome == Outcome::Changed)
        outcome = Outcome::WriteError;
    Report(displayName, SuffixOf(outcome));
}

} // namespace

void ConvertFile(const wxString& path)
{
    wxString name;
    wxString extension;
    bool hasExtension = false;
    wxFileName::SplitPath(path, nullptr, nullptr, &name, &extension, &hasExtension);
    Convert(hasExtension ? name + wxS('.') + extension : name, extension,
            [&path](wxFile& file) { return OpenNamedFile(path, file); });
}

void ConvertListedFile(const wxString& name, const FileOpener& open)
{
    // A listed name has no folder part, so wxFileName would split it into
    // the whole name and what follows its last dot, unless that dot begins
    // it (".syx" has no extension). That is done here directly: the
    // toolkit's split was a large part of the walk's own work for each
    // file (bench/HISTORY.md).
    const std::size_t dot = name.rfind(wxS('.'));
    Convert(name, dot == wxString::npos || dot == 0 ? wxString() : name.Mid(dot + 1), open);
}
