#ifndef VELTRANE_APP_TOOLKITLOG_H
#define VELTRANE_APP_TOOLKITLOG_H

// Puts a log of the program's own in the toolkit's place, which shows what
// the toolkit logged during the work, once it is done and the log is
// flushed, every entry in one LogEntriesDialog, its names shown as the
// status lines show them (ReadableFileName).
//
// The toolkit's own log cannot: on GTK its list dialog inserts and
// measures every entry before it shows, which holds the window for as
// long as that takes and keeps each entry as a wide string with a time
// stamp; on Windows, built without list controls, it shows several
// entries in one message box but reads them from the list it has just
// emptied, a null read that crashes the program, and a message box would
// cut a long log to what fits the screen.
void UseToolkitLogShowingEveryEntry();

// Forgets what was logged and not yet shown: the user asked to close the
// window during the work, and the program ends without the log box.
void ForgetToolkitLog();

#endif
