#ifndef VELTRANE_UI_STATUSAREA_H
#define VELTRANE_UI_STATUSAREA_H

#include <cstddef>

class wxString;
class wxTextCtrl;

// What the status dialog needs of its multi-line text control beyond the
// toolkit's portable calls; each platform has its own file.

// Lets the control hold any amount of text: a control's default limit
// would cut a long status short. Called once the control is in its sizer:
// a platform may show another control in its place while the work runs,
// and may later put a new control, holding the same text under the same
// id and name, in the place of `control`, to which it then sets it.
void PrepareStatusArea(wxTextCtrl*& control);

// Appends `length` characters of `text` from `from` on at the very end,
// wherever the cursor or a selection is, and leaves the cursor at the end
// after it, as AppendText does.
void AppendToStatusArea(wxTextCtrl& control, const wxString& text, std::size_t from, std::size_t length);

// Brings the end of the text into view and keeps it there while the
// platform finishes laying out a long text, as long as the user does not
// move away from the end.
void ShowStatusAreaEnd(wxTextCtrl& control);

// Called once the work is done and every line is in the control: from then
// on the control itself is shown, and ShowStatusAreaEnd scrolls it.
void FinishStatusArea(wxTextCtrl& control);

#endif
