#ifndef VELTRANE_CONVERT_TRAVERSERTE_H
#define VELTRANE_CONVERT_TRAVERSERTE_H

#include "FolderIdentity.h"

#include <wx/dir.h>

#include <set>

// Hands the walk's .syx files to ConvertFile and enters every sub-folder,
// following links, but each real folder only once, so that a link that
// points back up the tree cannot make the walk go round.
class TraverserTE : public wxDirTraverser
{
public:
    TraverserTE();

    wxDirTraverseResult OnFile(const wxString& path) override;
    wxDirTraverseResult OnDir(const wxString& path) override;
    wxDirTraverseResult OnOpenError(const wxString& path) override;

    // The walk's name test, on a listed name: the same answer as on the
    // whole path, since a name shorter than ".syx" leaves a separator
    // among a path's last four characters.
    bool WantsFile(const wxString& name) const;
    // Whether a folder is to be entered: false once it has been.
    bool EnterFolder(const FolderIdentity& folder);

private:
    // The translation lookup's ".syx", looked up once per walk.
    const wxString SyxSuffix;
    std::set<FolderIdentity> EnteredFolders;
};

#endif
