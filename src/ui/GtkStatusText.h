#ifndef VELTRANE_UI_GTKSTATUSTEXT_H
#define VELTRANE_UI_GTKSTATUSTEXT_H

class wxString;
class wxTextCtrl;

// Appends text at the end of a multi-line text control, leaving the cursor
// at the end after it, as AppendText does, but without the toolkit's
// scroll request per call: a long run appends far more often than the
// screen shows, so the caller asks for the end to be shown when it paints.
void AppendAtEnd(wxTextCtrl& control, const wxString& text);

// Scrolls to the end and keeps it in view while GTK lays out the text in
// the background, which moves the scroll range many times over a long
// text. It lets go once that layout is done, or while the cursor is away
// from the end, so that the user can scroll freely then.
void FollowEnd(wxTextCtrl& control);

#endif
