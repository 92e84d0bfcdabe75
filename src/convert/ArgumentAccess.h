#ifndef VELTRANE_CONVERT_ARGUMENTACCESS_H
#define VELTRANE_CONVERT_ARGUMENTACCESS_H

class wxFile;
class wxString;

// How a path named on the command line reaches the file system: as the
// folder walk reaches what it lists, so that a file opens the same either
// way. Each platform has its own file.

enum class ArgumentKind
{
    File,
    Folder, // links and junctions to folders included
    Neither,
};

// What the argument names. A file named with a separator at its end is
// taken for a file here: the dispatch (VeltraneApp.cpp) says what that is.
ArgumentKind KindOfArgument(const wxString& argument);

// Opens the file that the argument names for reading and writing into
// `file`, or says why not in the toolkit's log and answers false. A file
// that is known not to be a regular one is not opened at all, and nothing
// is logged.
bool OpenNamedFile(const wxString& argument, wxFile& file);

#endif
