#ifndef VELTRANE_UI_LOGENTRIESDIALOG_H
#define VELTRANE_UI_LOGENTRIESDIALOG_H

#include <wx/dialog.h>

class wxArrayString;

// Every entry of the toolkit's log in one dialog, newest first, a line
// each, in a read-only text that scrolls and can be selected and copied,
// above an OK button that Enter and Esc press. It lies on the screen that
// holds `parent` (or the first screen), button and all, however many
// entries there are: a refused share can log thousands.
class LogEntriesDialog : public wxDialog
{
public:
    LogEntriesDialog(wxWindow* parent, const wxString& title, const wxArrayString& entries);
};

#endif
