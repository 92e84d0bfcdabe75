#ifndef VELTRANE_CONVERT_FOLDERWALK_H
#define VELTRANE_CONVERT_FOLDERWALK_H

class TraverserTE;
class wxString;

// Walks a folder tree as wxDir::Traverse does with every name, files,
// folders and hidden entries: in each folder its sub-folders first, each
// walked completely, then its files, both in the platform's listing order.
// Every .syx file that the visitor wants goes to ConvertListedFile.
//
// Unlike the toolkit's walk it opens every sub-folder and file relative to
// its folder's open handle, or by a path in the form that has no length
// limit, so any depth works; it enters each real folder once, by the
// identity of its open handle, so links and junctions that lead back up
// the tree cannot make it go round; and it keeps no more than one listing
// open per level, without recursion, so a deep tree cannot exhaust the
// stack. A folder that cannot be opened or listed is reported, and the
// walk goes on. No event loop runs meanwhile: the walk gives the window
// its turns, telling the visitor of every entry it lists (EntryPassed),
// whether the entry gives a status line or not. The walk's rules are the same everywhere; only the system
// calls under them are each platform's own (FolderAccess.h).
void WalkFolder(const wxString& path, TraverserTE& visitor);

#endif
