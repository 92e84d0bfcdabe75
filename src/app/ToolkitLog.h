#ifndef VELTRANE_APP_TOOLKITLOG_H
#define VELTRANE_APP_TOOLKITLOG_H

// Makes the toolkit's log of a windowed program, which shows what the
// toolkit logged during the work once it is done, show every entry.
//
// A toolkit built without its list dialog (the Windows build's, which
// leaves out list controls) shows several entries in one message box, but
// reads them from the list it has just emptied: with two entries or more
// it reads through a null pointer and the program crashes. A message box
// would also cut a long log to what fits the screen. The log put in its
// place here shows every entry in a dialog of its own whose text scrolls
// (LogEntriesDialog). Where the toolkit has its list dialog, whose list
// scrolls too, its own log stays.
void UseToolkitLogShowingEveryEntry();

#endif
