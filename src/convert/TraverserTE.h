#ifndef VELTRANE_CONVERT_TRAVERSERTE_H
#define VELTRANE_CONVERT_TRAVERSERTE_H

#include "FolderIdentity.h"

#include <wx/dir.h>

#include <set>

// What WalkFolder asks at each entry: whether a listed file is one to
// convert (WantsFile), whether a folder is to be entered (EnterFolder),
// and what to say of a folder that cannot be opened or listed
// (ReportRefusedFolder). It
// enters every sub-folder, following links, but each real folder only
// once, so that a link that points back up the tree cannot make the walk
// go round. And it keeps the window answering while the walk lists
// entries that give no status line (EntryPassed).
class TraverserTE : public wxDirTraverser
{
public:
    TraverserTE();

    // The walk's name test, on a listed name: the same answer as on the
    // whole path, since a name shorter than ".syx" leaves a separator
    // among a path's last four characters.
    bool WantsFile(const wxString& name) const;
    // Whether a folder is to be entered: false once it has been.
    bool EnterFolder(const FolderIdentity& folder);
    // Logs why the folder could not be opened or listed, with the system's
    // error code; the walk goes on.
    void ReportRefusedFolder(const wxString& path, unsigned long error);
    // Called for every entry that the walk lists: no event loop runs while
    // it works, so the window gets its turns from here, when they are due
    // (VeltraneDialog::PaintIfDue).
    void EntryPassed();

    // The rest of wxDirTraverser's interface, for wxDir::Traverse, which
    // the program does not use (FolderWalk.h says why) but its tests do,
    // so that the toolkit's walk checks the program's on trees it can
    // walk: OnFile converts a .syx file, OnDir enters every folder,
    // OnOpenError reports the folder with the system's last error.
    wxDirTraverseResult OnFile(const wxString& path) override;
    wxDirTraverseResult OnDir(const wxString& path) override;
    wxDirTraverseResult OnOpenError(const wxString& path) override;

private:
    // The translation lookup's ".syx", looked up once per walk.
    const wxString SyxSuffix;
    std::set<FolderIdentity> EnteredFolders;
    unsigned EntriesSinceLook = 0;
};

#endif
