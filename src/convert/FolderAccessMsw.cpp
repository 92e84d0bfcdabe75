#include "FolderAccess.h"

#include <wx/file.h>
#include <wx/msw/wrapwin.h>
#include <wx/string.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <iterator>

namespace {

// Paths in this form reach the file system as they are, past the 260
// characters to which Windows limits others, and on network shares too.
const std::wstring ExtendedPrefix = L"\\\\?\\";
const std::wstring ExtendedUncPrefix = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const std::wstring& start)
{
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

// Windows lists a folder by its path, not by a handle: the folder's
// extended path, and its search while a pass runs. FindFirstFileExW gives
// the first entry itself, which waits here for NextEntry.
class ListedFolder
{
public:
    explicit ListedFolder(const std::wstring& path)
        : Path(path)
    {
    }
    ~ListedFolder() { EndSearch(); }
    ListedFolder(const ListedFolder&) = delete;
    ListedFolder& operator=(const ListedFolder&) = delete;

    void EndSearch()
    {
        if (Search != INVALID_HANDLE_VALUE)
            ::FindClose(Search);
        Search = INVALID_HANDLE_VALUE;
    }

    const std::wstring Path;
    HANDLE Search = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW Entry;
    bool EntryWaits = false;
};

void ListedFolderCloser::operator()(ListedFolder* folder) const
{
    delete folder;
}

namespace {

// GetFullPathNameW's absolute form of the path, or nothing, with the
// system's reason.
std::wstring FullPath(const std::wstring& path)
{
    const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return {};
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
    if (written == 0)
        return {};
    if (written >= length) {
        // The path changed between the two calls' reading of it.
        ::SetLastError(ERROR_INVALID_NAME);
        return {};
    }
    full.resize(written);
    return full;
}

// Where the path's last component begins: after its last separator, or
// after the colon of a drive.
std::size_t LastComponentStart(const std::wstring& path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring::npos)
        return separator + 1;
    return path.size() >= 2 && path[1] == L':' ? 2 : 0;
}

} // namespace

// The absolute path in the extended form, or nothing, with the system's
// reason. The system does not resolve "." and ".." in that form, so the
// full path is made first. GetFullPathNameW takes a last component named
// as a device (nul.syx, CON) for the device, where the walk meets a file
// or folder like any other: only the folder that holds it is made full
// then, named with a separator at its end, which names no device.
NativePath WalkRootPath(const wxString& root)
{
    const std::wstring given = root.ToStdWstring();
    if (StartsWith(given, ExtendedPrefix) || StartsWith(given, L"\\\\.\\"))
        return given;
    const std::size_t start = LastComponentStart(given);
    const std::wstring last = given.substr(start);
    std::wstring full;
    if (last.empty() || last == L"." || last == L"..") {
        full = FullPath(given);
    } else {
        full = FullPath(start == 0 ? std::wstring(L".") : given.substr(0, start));
        if (!full.empty() && full.back() != L'\\')
            full += L'\\';
        if (!full.empty())
            full += last;
    }
    if (full.empty())
        return {};
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    if (StartsWith(full, L"\\\\"))
        return ExtendedUncPrefix + full.substr(2);
    return ExtendedPrefix + full;
}

// The file-id information of GetFileInformationByHandleEx, as Windows 8
// and later define it; older headers and systems lack it.
struct FileIdInformation
{
    ULONGLONG VolumeSerialNumber;
    BYTE FileId[16];
};
constexpr int FileIdInformationClass = 18; // FileIdInfo

// The folder is opened, through any links and junctions, only to read its
// volume's serial number and file id: it is listed by its path, and a
// handle kept open would stop the user from renaming it meanwhile.
ListedFolderHandle OpenFolder(ListedFolder* /*parent*/, const NativePath& path, const NativeChar* /*name*/,
                              std::optional<FolderIdentity>& identity)
{
    const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
    const DWORD error = ::GetLastError();
    FileIdInformation idInformation;
    const bool wideKnown = known
        && ::GetFileInformationByHandleEx(handle,
                                          static_cast<FILE_INFO_BY_HANDLE_CLASS>(FileIdInformationClass),
                                          &idInformation, sizeof idInformation)
            != 0;
    ::CloseHandle(handle);
    if (!known) {
        ::SetLastError(error);
        return nullptr;
    }
    WideFileId wide {idInformation.VolumeSerialNumber, {}};
    if (wideKnown)
        std::copy(std::begin(idInformation.FileId), std::end(idInformation.FileId), wide.fileId.begin());
    identity = ChooseFolderIdentity(wideKnown ? &wide : nullptr, information.dwVolumeSerialNumber,
                                    (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32)
                                        | information.nFileIndexLow);
    return ListedFolderHandle(new ListedFolder(path));
}

bool StartListing(ListedFolder& folder)
{
    folder.EndSearch();
    const std::wstring pattern = folder.Path + (folder.Path.back() == L'\\' ? L"*" : L"\\*");
    folder.Search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &folder.Entry, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH);
    folder.EntryWaits = folder.Search != INVALID_HANDLE_VALUE;
    // A drive's root can be empty; any other folder lists "." at least.
    return folder.EntryWaits || ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

ListingStep NextEntry(ListedFolder& folder, ListedEntry& entry)
{
    if (folder.EntryWaits) {
        folder.EntryWaits = false;
    } else if (folder.Search == INVALID_HANDLE_VALUE) {
        return ListingStep::End;
    } else if (!::FindNextFileW(folder.Search, &folder.Entry)) {
        return ::GetLastError() == ERROR_NO_MORE_FILES ? ListingStep::End : ListingStep::Failed;
    }
    entry.name = folder.Entry.cFileName;
    // Junctions and links to folders are folders too, and are followed.
    entry.kind = (folder.Entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::Folder
                                                                                 : EntryKind::File;
    return ListingStep::Entry;
}

EntryKind LookAtEntry(ListedFolder& /*folder*/, const NativeChar* /*name*/)
{
    // Never asked: NextEntry always tells the kind.
    return EntryKind::File;
}

bool OpenListedFile(ListedFolder& /*folder*/, const NativePath& path, const NativeChar* /*name*/,
                    wxFile& file)
{
    const int handle = ::_wopen(path.c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
    if (handle == -1)
        return false;
    file.Attach(handle);
    return true;
}

wxString NameText(const NativeChar* name)
{
    return wxString(name);
}

// The same path as the user would write it.
wxString PathText(const NativePath& path)
{
    if (StartsWith(path, ExtendedUncPrefix))
        return wxString(L"\\\\" + path.substr(ExtendedUncPrefix.size()));
    if (StartsWith(path, ExtendedPrefix))
        return wxString(path.substr(ExtendedPrefix.size()));
    return wxString(path);
}
