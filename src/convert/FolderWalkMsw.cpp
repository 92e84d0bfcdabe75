#include "FolderWalk.h"

#include "ConvertFile.h"
#include "TraverserTE.h"

#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msw/wrapwin.h>
#include <wx/string.h>

#include <fcntl.h>
#include <io.h>

#include <string>
#include <vector>

namespace {

// Paths in this form reach the file system as they are, past the 260
// characters to which Windows limits others, and on network shares too.
const std::wstring ExtendedPrefix = L"\\\\?\\";
const std::wstring ExtendedUncPrefix = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const std::wstring& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The folder's absolute path in the extended form, or nothing. The system
// does not resolve "." and ".." in that form, so the full path is made
// first.
std::wstring ExtendedPath(const wxString& path)
{
    const std::wstring given = path.ToStdWstring();
    if (StartsWith(given, ExtendedPrefix) || StartsWith(given, L"\\\\.\\"))
        return given;
    const DWORD length = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return {};
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(given.c_str(), length, &full[0], nullptr);
    if (written == 0 || written >= length)
        return {};
    full.resize(written);
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    if (StartsWith(full, L"\\\\"))
        return ExtendedUncPrefix + full.substr(2);
    return ExtendedPrefix + full;
}

// The same path as the user would write it, for messages.
wxString PlainPath(const std::wstring& extended)
{
    if (StartsWith(extended, ExtendedUncPrefix))
        return wxString(L"\\\\" + extended.substr(ExtendedUncPrefix.size()));
    if (StartsWith(extended, ExtendedPrefix))
        return wxString(extended.substr(ExtendedPrefix.size()));
    return wxString(extended);
}

bool IsDotOrDotDot(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

bool IsFolder(const WIN32_FIND_DATAW& entry)
{
    // Junctions and links to folders are folders too, and are followed.
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder's volume serial number and file index, read from a handle
// opened through any links and junctions; none when it cannot be opened.
bool IdentifyFolder(const std::wstring& path, FolderIdentity& identity)
{
    const HANDLE folder = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = ::GetFileInformationByHandle(folder, &information) != 0;
    ::CloseHandle(folder);
    if (known) {
        identity
            = {information.dwVolumeSerialNumber,
               (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    }
    return known;
}

// A folder on the walk's way down: its listing, and where its path ends in
// the walk's path.
struct OpenFolder
{
    HANDLE search;
    std::size_t pathLength;
    bool listingFiles;
};

class ExtendedPathWalk
{
public:
    ExtendedPathWalk(const wxString& root, TraverserTE& visitor)
        : Root(root)
        , Visitor(visitor)
        , Path(ExtendedPath(root))
    {
    }

    ~ExtendedPathWalk()
    {
        for (const OpenFolder& folder : Folders)
            Close(folder);
    }

    ExtendedPathWalk(const ExtendedPathWalk&) = delete;
    ExtendedPathWalk& operator=(const ExtendedPathWalk&) = delete;

    void Run()
    {
        if (Path.empty()) {
            Visitor.OnOpenError(Root);
            return;
        }
        Enter(Path.size());
        WIN32_FIND_DATAW entry;
        while (!Folders.empty()) {
            OpenFolder& folder = Folders.back();
            if (!Next(folder, entry)) {
                Close(folder);
                if (folder.listingFiles) {
                    Folders.pop_back();
                } else {
                    folder.search = INVALID_HANDLE_VALUE;
                    folder.listingFiles = true;
                }
                continue;
            }
            if (IsDotOrDotDot(entry.cFileName))
                continue;
            if (!folder.listingFiles && IsFolder(entry)) {
                Enter(PathOf(folder, entry.cFileName).size());
            } else if (folder.listingFiles && !IsFolder(entry)) {
                VisitFile(folder, entry);
            }
        }
    }

private:
    static void Close(const OpenFolder& folder)
    {
        if (folder.search != INVALID_HANDLE_VALUE)
            ::FindClose(folder.search);
    }

    const std::wstring& PathOf(const OpenFolder& folder, const wchar_t* name)
    {
        Path.resize(folder.pathLength);
        if (Path.back() != L'\\')
            Path += L'\\';
        Path += name;
        return Path;
    }

    wxString DisplayPath() const { return Folders.empty() ? Root : PlainPath(Path); }

    // The folder whose path is Path, up to `pathLength`, is walked next,
    // unless it has been entered before.
    void Enter(std::size_t pathLength)
    {
        FolderIdentity identity;
        if (IdentifyFolder(Path, identity) && !Visitor.EnterFolder(identity))
            return;
        Folders.push_back(OpenFolder {INVALID_HANDLE_VALUE, pathLength, false});
    }

    // The folder's next entry, its listing started on the first call of
    // each pass; false at the end, or when the folder cannot be listed,
    // which is reported once.
    bool Next(OpenFolder& folder, WIN32_FIND_DATAW& entry)
    {
        if (folder.search != INVALID_HANDLE_VALUE)
            return ::FindNextFileW(folder.search, &entry) != 0;
        Path.resize(folder.pathLength);
        const std::wstring pattern = Path + (Path.back() == L'\\' ? L"*" : L"\\*");
        folder.search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (folder.search != INVALID_HANDLE_VALUE)
            return true;
        // A drive's root can be empty; any other folder lists "." at least.
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            const wxString path = DisplayPath();
            ::SetLastError(error);
            Visitor.OnOpenError(path);
        }
        // Nothing more to list in either pass.
        folder.listingFiles = true;
        return false;
    }

    void VisitFile(OpenFolder& folder, const WIN32_FIND_DATAW& entry)
    {
        const wxString name(entry.cFileName);
        if (!Visitor.WantsFile(name))
            return;
        const std::wstring& path = PathOf(folder, entry.cFileName);
        ConvertListedFile(name, [&path](wxFile& file) {
            const int handle = ::_wopen(path.c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
            if (handle == -1) {
                const DWORD error = ::GetLastError();
                wxLogSysError(error, _("can't open file '%s'"), PlainPath(path));
                return false;
            }
            file.Attach(handle);
            return true;
        });
    }

    const wxString Root;
    TraverserTE& Visitor;
    // The extended path of the folder or entry at hand.
    std::wstring Path;
    std::vector<OpenFolder> Folders;
};

} // namespace

void WalkFolder(const wxString& path, TraverserTE& visitor)
{
    ExtendedPathWalk(path, visitor).Run();
}
