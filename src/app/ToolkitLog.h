#ifndef VELTRANE_APP_TOOLKITLOG_H
#define VELTRANE_APP_TOOLKITLOG_H

// Makes the toolkit's log of a windowed program, which shows what the
// toolkit logged during the work once it is done, show every entry.
//
// A toolkit built without its list dialog (the Windows build's, which
// leaves out list controls) shows several entries in one message box, but
// reads them from the list it has just emptied: with two entries or more
// it reads through a null pointer and the program crashes. The log put in
// its place here shows the same entries in the same box, newest first, as
// the toolkit means to, as many as fit the screen and then how many more
// there were. Where the toolkit has its list dialog, whose list scrolls,
// its own log stays.
void UseToolkitLogShowingEveryEntry();

#endif
