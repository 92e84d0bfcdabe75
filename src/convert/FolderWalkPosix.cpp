#include "FolderWalk.h"

#include "ConvertFile.h"
#include "ExactFileNames.h"
#include "TraverserTE.h"

#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/string.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ListingCloser
{
    void operator()(DIR* listing) const { closedir(listing); }
};
using Listing = std::unique_ptr<DIR, ListingCloser>;

// A folder on the walk's way down: its listing, whose handle the entries
// are opened relative to, and where its path ends in the walk's path.
struct OpenFolder
{
    Listing listing;
    std::size_t pathLength;
    bool listingFiles;
};

bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Links, and file systems that do not fill in d_type, need a look at the
// entry itself; a link counts as what it leads to.
bool LooksAt(const dirent* entry)
{
    return entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
}

class HandleWalk
{
public:
    HandleWalk(const wxString& root, TraverserTE& visitor)
        : Root(root)
        , Visitor(visitor)
        , Path(root.fn_str())
    {
        // Entries are named "folder/name" however many separators end the
        // folder's own path.
        while (Path.size() > 1 && Path.back() == '/')
            Path.pop_back();
    }

    void Run()
    {
        if (!Enter(AT_FDCWD, Path.c_str(), Path.size()))
            return;
        while (!Folders.empty()) {
            OpenFolder& folder = Folders.back();
            const dirent* entry = readdir(folder.listing.get());
            if (!entry) {
                if (folder.listingFiles) {
                    Folders.pop_back();
                } else {
                    folder.listingFiles = true;
                    rewinddir(folder.listing.get());
                }
                continue;
            }
            if (IsDotOrDotDot(entry->d_name))
                continue;
            if (folder.listingFiles)
                VisitFile(folder, entry);
            else
                VisitFolder(folder, entry);
        }
    }

private:
    int Handle(const OpenFolder& folder) const { return dirfd(folder.listing.get()); }

    // The path of `name` in `folder`, for messages only: it may be longer
    // than the system would open.
    const std::string& PathOf(const OpenFolder& folder, const char* name)
    {
        Path.resize(folder.pathLength);
        if (Path != "/")
            Path += '/';
        Path += name;
        return Path;
    }

    wxString DisplayPath(const std::string& path) const
    {
        return Folders.empty() ? Root : StringFromFileNameBytes(path);
    }

    // Opens the folder `name` relative to `parent` and walks it next,
    // unless it has been entered before. `pathLength` is where its path
    // ends in Path.
    bool Enter(int parent, const char* name, std::size_t pathLength)
    {
        const int handle = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat status;
        if (handle == -1 || fstat(handle, &status) != 0) {
            Refused(handle);
            return false;
        }
        const FolderIdentity identity {static_cast<std::uint64_t>(status.st_dev),
                                       static_cast<std::uint64_t>(status.st_ino)};
        if (!Visitor.EnterFolder(identity)) {
            close(handle);
            return false;
        }
        Listing listing(fdopendir(handle));
        if (!listing) {
            Refused(handle);
            return false;
        }
        Folders.push_back(OpenFolder {std::move(listing), pathLength, false});
        return true;
    }

    // A folder that cannot be opened or listed, for want of rights, of
    // handles or of memory, is reported and passed over.
    void Refused(int handle)
    {
        const int error = errno;
        if (handle != -1)
            close(handle);
        const wxString path = DisplayPath(Path);
        errno = error;
        Visitor.OnOpenError(path);
    }

    void VisitFolder(const OpenFolder& folder, const dirent* entry)
    {
        if (entry->d_type != DT_DIR) {
            struct stat status;
            if (!LooksAt(entry) || fstatat(Handle(folder), entry->d_name, &status, 0) != 0
                || !S_ISDIR(status.st_mode))
                return;
        }
        const std::size_t pathLength = PathOf(folder, entry->d_name).size();
        // Enter may add to Folders, which would move `folder`.
        const int parent = Handle(folder);
        Enter(parent, entry->d_name, pathLength);
    }

    void VisitFile(const OpenFolder& folder, const dirent* entry)
    {
        if (entry->d_type == DT_DIR)
            return;
        const wxString name = StringFromFileNameBytes(entry->d_name);
        if (!Visitor.WantsFile(name))
            return;

        const int parent = Handle(folder);
        bool mayOpen = entry->d_type == DT_REG;
        if (LooksAt(entry)) {
            struct stat status;
            if (fstatat(parent, entry->d_name, &status, 0) != 0)
                mayOpen = true; // A broken link: the open fails and says why.
            else if (S_ISDIR(status.st_mode))
                return; // Walked as a folder.
            else
                mayOpen = S_ISREG(status.st_mode);
        }
        // Opening a pipe or a device could block or act on the device.
        ConvertListedFile(name, [&](wxFile& file) {
            if (!mayOpen)
                return false;
            const int handle = openat(parent, entry->d_name, O_RDWR | O_CLOEXEC | O_NOCTTY);
            if (handle == -1) {
                const long error = errno;
                const wxString path = StringFromFileNameBytes(PathOf(folder, entry->d_name));
                wxLogSysError(error, _("can't open file '%s'"), path);
                return false;
            }
            file.Attach(handle);
            return true;
        });
    }

    const wxString Root;
    TraverserTE& Visitor;
    // The path of the folder or entry at hand, kept for messages.
    std::string Path;
    std::vector<OpenFolder> Folders;
};

} // namespace

void WalkFolder(const wxString& path, TraverserTE& visitor)
{
    HandleWalk(path, visitor).Run();
}
