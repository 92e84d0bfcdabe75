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
    explicit TraverserTE(const wxString& root);

    wxDirTraverseResult OnFile(const wxString& path) override;
    // A file that the folder listing shows to be a regular one.
    wxDirTraverseResult OnRegularFile(const wxString& path);
    wxDirTraverseResult OnDir(const wxString& path) override;
    wxDirTraverseResult OnOpenError(const wxString& path) override;

private:
    // The translation lookup's ".syx", looked up once per walk.
    const wxString SyxSuffix;
    std::set<FolderIdentity> EnteredFolders;
};

#endif
