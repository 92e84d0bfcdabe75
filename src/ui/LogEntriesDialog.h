#ifndef VELTRANE_UI_LOGENTRIESDIALOG_H
#define VELTRANE_UI_LOGENTRIESDIALOG_H

#include "AppendPacer.h"
#include "LogArea.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <deque>

class wxCommandEvent;
class wxTextCtrl;
class wxTimerEvent;

// The entries of a log, a line each, in blocks of whole lines: the log box
// hands each block to its control and frees it, so that the entries are
// held twice only a block at a time.
struct LogLines
{
    std::deque<LogBlock> Blocks;
    std::size_t Count = 0;
};

// Adds `entry` to `lines` as one line.
void AddLogEntry(LogLines& lines, const wxString& entry);

// Every entry of the toolkit's log in one dialog, in the order they were
// logged, a line each, in a read-only text that scrolls and can be
// selected and copied, above a Copy button, which copies every entry, and
// an OK button that Enter and Esc press. It lies on the screen that holds
// `parent` (or the first screen), buttons and all, however many entries
// there are: a refused share can log a million.
//
// It shows at once with the first entries, and takes the rest in pieces
// whenever the window has handled its input and painted, each piece paced
// by AppendPacer as the status area's are: inserting every entry before
// showing would leave the window unanswered for as long as they take.
class LogEntriesDialog : public wxDialog
{
public:
    LogEntriesDialog(wxWindow* parent, const wxString& title, LogLines entries);
    ~LogEntriesDialog() override;

private:
    // Appends the next piece of the entries, and asks for the one after.
    void AppendPiece();
    void OnFill(wxTimerEvent& event);
    void OnCopy(wxCommandEvent& event);

    // What the control does not hold yet: the first block from Appended on.
    std::deque<LogBlock> Rest;
    std::size_t Appended = 0;
    // The characters that the control holds.
    std::size_t Held = 0;
    wxTextCtrl* EntriesText;
    AppendPacer Pacer;
    wxTimer FillTimer;
};

#endif
