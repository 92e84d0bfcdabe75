#include "StatusArea.h"

#include <wx/textctrl.h>

// An edit control takes 30,000 characters (32,767 on some versions)
// unless told otherwise, and cuts short an append that would pass the
// limit; no limit (0) lets it grow as far as memory allows.
void PrepareStatusArea(wxTextCtrl& control)
{
    control.SetMaxLength(0);
}

void AppendToStatusArea(wxTextCtrl& control, const wxString& text, std::size_t from, std::size_t length)
{
    control.AppendText(text.Mid(from, length));
}

// An edit control scrolls to its cursor, at the end, as text is appended;
// the user cannot move it while the work runs.
void ShowStatusAreaEnd(wxTextCtrl& /*control*/)
{
}
