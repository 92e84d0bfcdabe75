#include "FolderWalk.h"

#include "ConvertFile.h"
#include "FolderAccess.h"
#include "TraverserTE.h"

#include <wx/file.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/string.h>

#include <utility>
#include <vector>

namespace {

bool IsDotOrDotDot(const NativeChar* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A folder on the walk's way down: its listing, where its path ends in the
// walk's path, which of its two passes runs, and whether a listing that
// broke off was reported.
struct WalkedFolder
{
    ListedFolderHandle listing;
    std::size_t pathLength;
    bool listingFiles;
    bool brokenListingReported;
};

class HandleWalk
{
public:
    HandleWalk(const wxString& root, TraverserTE& visitor)
        : Root(root)
        , Visitor(visitor)
        , Path(WalkRootPath(root))
    {
    }

    void Run()
    {
        if (Path.empty()) {
            Visitor.ReportRefusedFolder(Root, wxSysErrorCode());
            return;
        }
        Enter(nullptr, Path.c_str(), Path.size());
        ListedEntry entry;
        while (!Folders.empty()) {
            // Nothing else may look at the window for a long while: a
            // library can hold many thousands of entries between two .syx
            // files.
            Visitor.EntryPassed();
            WalkedFolder& folder = Folders.back();
            const ListingStep step = NextEntry(*folder.listing, entry);
            if (step != ListingStep::Entry) {
                // The entries listed before the break are walked; the
                // user is told that others may have been missed, once.
                if (step == ListingStep::Failed && !folder.brokenListingReported) {
                    folder.brokenListingReported = true;
                    Refused(folder.pathLength);
                }
                if (folder.listingFiles) {
                    Folders.pop_back();
                    continue;
                }
                // The path of a folder below it may follow the folder's own.
                Path.resize(folder.pathLength);
                if (StartListing(*folder.listing, Path)) {
                    folder.listingFiles = true;
                } else {
                    Refused(folder.pathLength);
                    Folders.pop_back();
                }
                continue;
            }
            if (IsDotOrDotDot(entry.name))
                continue;
            if (folder.listingFiles)
                VisitFile(folder, entry);
            else
                VisitFolder(folder, entry);
        }
    }

private:
    // The path of `name` in `folder`. It may be longer than the system
    // would open by path, but the walk opens by handle where it can.
    const NativePath& PathOf(const WalkedFolder& folder, const NativeChar* name)
    {
        Path.resize(folder.pathLength);
        if (Path.back() != NativeSeparator)
            Path += NativeSeparator;
        Path += name;
        return Path;
    }

    // Opens the folder `name` of `parent`, whose path is Path up to
    // `pathLength`, and walks it next, unless it has been entered before.
    void Enter(ListedFolder* parent, const NativeChar* name, std::size_t pathLength)
    {
        std::optional<FolderIdentity> identity;
        ListedFolderHandle listing = OpenFolder(parent, Path, name, identity);
        if (!listing) {
            Refused(pathLength);
            return;
        }
        if (identity && !Visitor.EnterFolder(*identity))
            return;
        if (!StartListing(*listing, Path)) {
            Refused(pathLength);
            return;
        }
        Folders.push_back(WalkedFolder {std::move(listing), pathLength, false, false});
    }

    // A folder that cannot be opened or listed, for want of rights, of
    // handles or of memory, is reported and passed over.
    void Refused(std::size_t pathLength)
    {
        const unsigned long error = wxSysErrorCode();
        Path.resize(pathLength);
        Visitor.ReportRefusedFolder(Folders.empty() ? Root : PathText(Path), error);
    }

    void VisitFolder(const WalkedFolder& folder, const ListedEntry& entry)
    {
        const EntryKind kind
            = entry.kind == EntryKind::Unknown ? LookAtEntry(*folder.listing, entry.name) : entry.kind;
        if (kind != EntryKind::Folder)
            return;
        const std::size_t pathLength = PathOf(folder, entry.name).size();
        // Enter may add to Folders, which would move `folder`.
        Enter(folder.listing.get(), entry.name, pathLength);
    }

    void VisitFile(const WalkedFolder& folder, const ListedEntry& entry)
    {
        if (entry.kind == EntryKind::Folder)
            return;
        const wxString name = NameText(entry.name);
        if (!Visitor.WantsFile(name))
            return;
        // Only files that the name test wants are looked at: the look
        // costs a system call.
        const EntryKind kind
            = entry.kind == EntryKind::Unknown ? LookAtEntry(*folder.listing, entry.name) : entry.kind;
        if (kind == EntryKind::Folder)
            return; // Walked as a folder.
        ConvertListedFile(name, [&](wxFile& file) {
            // A pipe or device is never opened; a broken link is, so that
            // the open says why it fails.
            if (kind != EntryKind::File && kind != EntryKind::Missing)
                return false;
            if (OpenListedFile(*folder.listing, PathOf(folder, entry.name), entry.name, file))
                return true;
            const unsigned long error = wxSysErrorCode();
            wxLogSysError(error, _("can't open file '%s'"), PathText(Path));
            return false;
        });
    }

    const wxString Root;
    TraverserTE& Visitor;
    // The path of the folder or entry at hand, kept for messages and for
    // systems that open by path.
    NativePath Path;
    std::vector<WalkedFolder> Folders;
};

} // namespace

void WalkFolder(const wxString& path, TraverserTE& visitor)
{
    HandleWalk(path, visitor).Run();
}
