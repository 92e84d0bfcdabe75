#ifndef VELTRANE_CONVERT_FOLDERWALK_H
#define VELTRANE_CONVERT_FOLDERWALK_H

class TraverserTE;
class wxString;

// Walks a folder tree for the visitor as wxDir::Traverse does with every
// name, files, folders and hidden entries: in each folder its sub-folders
// first, each walked completely when OnDir answers wxDIR_CONTINUE, then
// its files, both in the platform's listing order. On POSIX systems it
// takes each entry's kind from the listing itself, where the toolkit
// parses and looks up every entry's path twice; an entry listed as a
// regular file goes to OnRegularFile instead of OnFile.
void WalkFolder(const wxString& path, TraverserTE& visitor);

#endif
