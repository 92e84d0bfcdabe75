#include "FolderWalk.h"

#include "ExactFileNames.h"
#include "TraverserTE.h"

#include <wx/dir.h>
#include <wx/string.h>

#ifdef __WINDOWS__

namespace {

// The toolkit's walk hands over as files only what the listing shows to be
// files, and a Windows folder holds no pipe or device: each is opened
// without a look first, which costs as much as the conversion itself.
class ListedFilesAreRegular : public wxDirTraverser
{
public:
    explicit ListedFilesAreRegular(TraverserTE& visitor)
        : Visitor(visitor)
    {
    }

    wxDirTraverseResult OnFile(const wxString& path) override { return Visitor.OnRegularFile(path); }
    wxDirTraverseResult OnDir(const wxString& path) override { return Visitor.OnDir(path); }
    wxDirTraverseResult OnOpenError(const wxString& path) override { return Visitor.OnOpenError(path); }

private:
    TraverserTE& Visitor;
};

} // namespace

void WalkFolder(const wxString& path, TraverserTE& visitor)
{
    wxDir folder(path);
    if (!folder.IsOpened()) {
        visitor.OnOpenError(path);
        return;
    }
    ListedFilesAreRegular walk(visitor);
    folder.Traverse(walk, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
}

#else

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string>

namespace {

struct FolderCloser
{
    void operator()(DIR* folder) const { closedir(folder); }
};
using FolderListing = std::unique_ptr<DIR, FolderCloser>;

bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Links, and file systems that do not fill in d_type, need a look at the
// entry itself; links to folders count as folders.
bool IsFolder(const dirent* entry, const std::string& fullPath)
{
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return entry->d_type == DT_DIR;
    struct stat status;
    return stat(fullPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void Walk(const std::string& folderPath, const wxString& folderName, TraverserTE& visitor)
{
    FolderListing listing(opendir(folderPath.c_str()));
    if (!listing) {
        visitor.OnOpenError(folderName);
        return;
    }
    const std::string prefix = folderPath == "/" ? folderPath : folderPath + '/';
    std::string fullPath;

    while (const dirent* entry = readdir(listing.get())) {
        if (IsDotOrDotDot(entry->d_name))
            continue;
        fullPath.assign(prefix).append(entry->d_name);
        if (!IsFolder(entry, fullPath))
            continue;
        const wxString subFolder = StringFromFileNameBytes(fullPath);
        if (visitor.OnDir(subFolder) == wxDIR_CONTINUE)
            Walk(fullPath, subFolder, visitor);
    }

    rewinddir(listing.get());
    while (const dirent* entry = readdir(listing.get())) {
        if (IsDotOrDotDot(entry->d_name))
            continue;
        fullPath.assign(prefix).append(entry->d_name);
        if (entry->d_type == DT_REG)
            visitor.OnRegularFile(StringFromFileNameBytes(fullPath));
        else if (!IsFolder(entry, fullPath))
            visitor.OnFile(StringFromFileNameBytes(fullPath));
    }
}

} // namespace

void WalkFolder(const wxString& path, TraverserTE& visitor)
{
    std::string folderPath(path.fn_str());
    // The toolkit's walk names entries "folder/name" however many
    // separators end the folder's own path.
    while (folderPath.size() > 1 && folderPath.back() == '/')
        folderPath.pop_back();
    Walk(folderPath, path, visitor);
}

#endif
