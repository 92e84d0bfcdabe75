#ifndef VELTRANE_UI_STATUSAREA_H
#define VELTRANE_UI_STATUSAREA_H

#include <cstddef>
#include <functional>
#include <memory>

class wxString;
class wxTextCtrl;

// The status dialog's multi-line text control, as the dialog uses it: it
// takes pieces of lines, shows the last of them while the work runs, is
// told when the work is done, and from then on follows the window's new
// sizes. One class, a file for each platform, as the toolkit's own ports.
class StatusArea
{
public:
    // Takes over `control`, already in its sizer, and lets it hold any
    // amount of text: a control's default limit would cut a long status
    // short. A platform may show another control in its place while the
    // work runs, and may later put a new control, holding the same text
    // under the same id and name, in its place: `controlReplaced` is told
    // of each one as it comes.
    StatusArea(wxTextCtrl& control, std::function<void(wxTextCtrl&)> controlReplaced);
    ~StatusArea();
    StatusArea(const StatusArea&) = delete;
    StatusArea& operator=(const StatusArea&) = delete;

    // Appends `length` characters of `text` from `from` on, whole lines,
    // at the very end, wherever the cursor or a selection is, and leaves
    // the cursor at the end after it, as AppendText does.
    void Append(const wxString& text, std::size_t from, std::size_t length);

    // Brings the end of the text into view and keeps it there while the
    // platform finishes laying out a long text, as long as the user does
    // not move away from the end.
    void ShowEnd();

    // Called once, when the work is done and every line is in: from then
    // on the control itself is shown, or one that is filled at the
    // window's size, and ShowEnd scrolls it.
    void WorkDone();

private:
    class Platform;
    std::unique_ptr<Platform> Area;
};

#endif
