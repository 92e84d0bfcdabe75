#ifndef VELTRANE_UI_LOGENTRIESDIALOG_H
#define VELTRANE_UI_LOGENTRIESDIALOG_H

#include <wx/dialog.h>

#include <memory>

class LogEntries;
class LogListView;
class wxCommandEvent;

// Every entry of the toolkit's log in one dialog, in the order they were
// logged, a row each, in a list that scrolls and whose rows can be
// selected and copied (LogListView), above a Copy button, which copies
// every entry, and an OK button that Enter and Esc press. It lies on the
// screen that holds `parent` (or the first screen), buttons and all,
// however many entries there are: a refused share can log a million, and
// the list shows them all at once.
class LogEntriesDialog : public wxDialog
{
public:
    LogEntriesDialog(wxWindow* parent, const wxString& title, std::shared_ptr<const LogEntries> entries);

private:
    void OnCopy(wxCommandEvent& event);

    LogListView* EntriesList;
};

#endif
