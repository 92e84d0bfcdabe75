#include "FolderAccess.h"

#include "ExactFileNames.h"

#include <wx/file.h>
#include <wx/string.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder's open handle, relative to which its entries are opened, and
// its listing once started.
class ListedFolder
{
public:
    explicit ListedFolder(int handle)
        : Handle(handle)
    {
    }
    ~ListedFolder()
    {
        // closedir closes the handle that fdopendir took over.
        if (Listing != nullptr)
            closedir(Listing);
        else
            close(Handle);
    }
    ListedFolder(const ListedFolder&) = delete;
    ListedFolder& operator=(const ListedFolder&) = delete;

    const int Handle;
    DIR* Listing = nullptr;
};

void ListedFolderCloser::operator()(ListedFolder* folder) const
{
    delete folder;
}

namespace {

EntryKind KindOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    return S_ISREG(mode) ? EntryKind::File : EntryKind::Special;
}

} // namespace

NativePath WalkRootPath(const wxString& root)
{
    NativePath path(root.fn_str());
    // The name has a character that the file names' encoding cannot hold.
    if (path.empty())
        errno = EILSEQ;
    // Entries are named "folder/name" however many separators end the
    // folder's own path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

ListedFolderHandle OpenFolder(ListedFolder* parent, const NativePath& /*path*/, const NativeChar* name,
                              std::optional<FolderIdentity>& identity)
{
    const int handle
        = openat(parent != nullptr ? parent->Handle : AT_FDCWD, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle == -1)
        return nullptr;
    ListedFolderHandle folder(new ListedFolder(handle));
    struct stat status;
    if (fstat(handle, &status) != 0) {
        const int error = errno;
        folder.reset();
        errno = error;
        return nullptr;
    }
    identity = FolderIdentity {static_cast<std::uint64_t>(status.st_dev), 0,
                               static_cast<std::uint64_t>(status.st_ino)};
    return folder;
}

bool StartListing(ListedFolder& folder, const NativePath& /*path*/)
{
    if (folder.Listing != nullptr) {
        rewinddir(folder.Listing);
        return true;
    }
    folder.Listing = fdopendir(folder.Handle);
    return folder.Listing != nullptr;
}

ListingStep NextEntry(ListedFolder& folder, ListedEntry& entry)
{
    // readdir leaves errno alone at the end of the listing.
    errno = 0;
    const dirent* listed = readdir(folder.Listing);
    if (listed == nullptr)
        return errno == 0 ? ListingStep::End : ListingStep::Failed;
    entry.name = listed->d_name;
    switch (listed->d_type) {
    case DT_DIR:
        entry.kind = EntryKind::Folder;
        break;
    case DT_REG:
        entry.kind = EntryKind::File;
        break;
    case DT_LNK: // counts as what it leads to
    case DT_UNKNOWN: // some file systems do not fill d_type in
        entry.kind = EntryKind::Unknown;
        break;
    default:
        entry.kind = EntryKind::Special;
        break;
    }
    return ListingStep::Entry;
}

EntryKind LookAtEntry(ListedFolder& folder, const NativeChar* name)
{
    struct stat status;
    if (fstatat(folder.Handle, name, &status, 0) != 0)
        return EntryKind::Missing;
    return KindOfMode(status.st_mode);
}

bool OpenListedFile(ListedFolder& folder, const NativePath& /*path*/, const NativeChar* name, wxFile& file)
{
    const int handle = openat(folder.Handle, name, O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (handle == -1)
        return false;
    file.Attach(handle);
    return true;
}

wxString NameText(const NativeChar* name)
{
    return StringFromFileNameBytes(name);
}

wxString PathText(const NativePath& path)
{
    return StringFromFileNameBytes(path);
}
