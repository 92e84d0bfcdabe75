#ifndef VELTRANE_CONVERT_FOLDERACCESS_H
#define VELTRANE_CONVERT_FOLDERACCESS_H

#include "FolderIdentity.h"

#include <memory>
#include <optional>
#include <string>

class wxFile;
class wxString;

// The system calls under the folder walk (FolderWalk.cpp), which holds
// every rule of the walk; each platform has its own file. A call that
// fails leaves the system's reason in wxSysErrorCode().

// Names and paths as the system takes them: bytes on POSIX systems,
// UTF-16 on Windows, which reach the system without conversion.
#ifdef _WIN32
using NativeChar = wchar_t;
constexpr NativeChar NativeSeparator = L'\\';
#else
using NativeChar = char;
constexpr NativeChar NativeSeparator = '/';
#endif
using NativePath = std::basic_string<NativeChar>;

enum class EntryKind
{
    Folder, // links and junctions to folders included
    File, // a regular file, or a link to one
    Special, // a pipe, socket or device: opening it could block or act on it
    Missing, // a link that leads nowhere: an open fails and says why
    Unknown, // the listing does not say (a link, or a file system that does
             // not fill it in): LookAtEntry tells
};

struct ListedEntry
{
    const NativeChar* name; // valid until the next entry of the listing
    EntryKind kind;
};

// A folder opened for listing; what it holds is the platform's.
class ListedFolder;
struct ListedFolderCloser
{
    void operator()(ListedFolder* folder) const;
};
using ListedFolderHandle = std::unique_ptr<ListedFolder, ListedFolderCloser>;

// The path of the folder where a walk starts, as the walk joins names to
// it: with no separator at its end, unless it is a root; empty when the
// system cannot make one, and wxSysErrorCode() then says why. On Windows
// a file named on the command line is reached by it too
// (ArgumentAccessMsw.cpp).
NativePath WalkRootPath(const wxString& root);

// Opens the folder `name` listed in `parent`, whose whole path is `path`,
// and tells its identity, the same by every path that leads to it; for the
// walk's root `parent` is null and `name` is `path`. Null when the folder
// cannot be opened, or the system refuses to say what it is. The identity
// is left empty where what the system tells identifies nothing: such a
// folder is walked all the same, as one that cannot be told apart from
// others.
ListedFolderHandle OpenFolder(ListedFolder* parent, const NativePath& path, const NativeChar* name,
                              std::optional<FolderIdentity>& identity);

// Starts a pass over the folder's entries, from its first; false when the
// folder cannot be listed.
bool StartListing(ListedFolder& folder);

enum class ListingStep
{
    Entry,
    End,
    Failed, // the listing broke off: a network share may fail part-way
};
// The pass's next entry, "." and ".." included.
ListingStep NextEntry(ListedFolder& folder, ListedEntry& entry);
// What the entry `name` of the folder is, through any link. Only asked of
// an entry listed as Unknown, which Windows never lists.
EntryKind LookAtEntry(ListedFolder& folder, const NativeChar* name);

// Opens the file `name` listed in `folder`, whose whole path is `path`,
// for reading and writing into `file`.
bool OpenListedFile(ListedFolder& folder, const NativePath& path, const NativeChar* name, wxFile& file);

// A listed name as the walk's name test and the status line take it, and
// a path as a message shows it to the user.
wxString NameText(const NativeChar* name);
wxString PathText(const NativePath& path);

#endif
