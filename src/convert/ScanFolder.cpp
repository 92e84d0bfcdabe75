/*
 * Each call walks with a fresh traverser, so folders entered earlier are walked again.
 */
#include "ScanFolder.h"

#include "FolderWalk.h"
#include "TraverserTE.h"

void ScanFolder(const wxString& path)
{
    TraverserTE traverser;
    WalkFolder(path, traverser);
}
