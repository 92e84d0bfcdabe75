#include "StatusArea.h"

#include "WineEditRoomMsw.h"

#include <wx/msw/wrapwin.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textbuf.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <deque>

namespace {

// Where an edit control may wrap a line: after a run of blanks, as the
// system's own rule has it. Windows' edit control uses that rule by
// default; Wine's default instead finds the places to break in the whole
// text, once after every change, so that each append there costs in
// proportion to all the text already shown. Given a rule of the program's
// own, Wine asks it about the one line that it wraps.
int CALLBACK BreakAfterBlanks(LPWSTR text, int index, int length, int action)
{
    switch (action) {
    case WB_ISDELIMITER:
        return index < length && text[index] == L' ';
    case WB_LEFT:
        // The start of the word that holds index - 1, or of the one
        // before the blanks there.
        while (index > 0 && text[index - 1] == L' ')
            --index;
        while (index > 0 && text[index - 1] != L' ')
            --index;
        return index;
    case WB_RIGHT:
        // The start of the next word.
        while (index < length && text[index] != L' ')
            ++index;
        while (index < length && text[index] == L' ')
            ++index;
        return index;
    default:
        return 0;
    }
}

HWND HandleOf(wxTextCtrl& control)
{
    return static_cast<HWND>(control.GetHWND());
}

void PrepareEditControl(wxTextCtrl& control)
{
    // An edit control takes 30,000 characters (32,767 on some versions)
    // unless told otherwise, and cuts short an append that would pass the
    // limit; no limit (0) lets it grow as far as memory allows.
    control.SetMaxLength(0);
    ::SendMessageW(HandleOf(control), EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&BreakAfterBlanks));
}

// While the work runs, the status control is hidden and a second one of
// the same size shows only its last lines in its place.
//
// An edit control keeps its lines in a list that it walks from the first
// line, for every paint and every append: under Wine each show of new
// lines costs in proportion to the lines already shown, and a run grows
// with the square of the library. Hidden, the status control is never
// painted, and an append to it neither scrolls nor redraws; the tail holds
// a screenful of lines, so a show costs the same at the millionth line as
// at the first. The hidden control gets every line as it comes, so once
// the work is done it only takes the tail's place, scrolled to its end,
// with one paint. Input waits meanwhile, so no one scrolls back through
// the text while the tail stands in for it.
class StatusTail : public wxClientData
{
public:
    explicit StatusTail(wxTextCtrl& control)
        : Control(control)
        , Holder(new wxPanel(control.GetParent(), wxID_ANY, control.GetPosition(), control.GetSize()))
        , Tail(new wxTextCtrl(Holder, wxID_ANY, wxEmptyString, wxDefaultPosition, control.GetSize(),
                              control.GetWindowStyle()))
    {
        PrepareEditControl(*Tail);
        auto* fill = new wxBoxSizer(wxVERTICAL);
        fill->Add(Tail, 1, wxEXPAND);
        Holder->SetSizer(fill);
        Control.GetContainingSizer()->Replace(&Control, Holder);
        Control.Hide();
        // The hidden control must wrap its lines at the size that it will
        // have when shown, or it would lay every line out again then; but
        // a new size lays out every line it holds, a second's work at
        // 20,000 lines under Wine, and a user's drag of the window's border
        // brings many. So it follows the layout while it is empty, and a
        // size that the user gives the window while the work runs once the
        // work is done.
        Holder->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            if (::SendMessageW(HandleOf(Control), WM_GETTEXTLENGTH, 0, 0) == 0)
                Control.SetSize(Holder->GetRect());
            event.Skip();
        });
    }

    // Keeps the last lines of `text` from `from` on, `length` characters,
    // for the next show; a piece ends with a line break.
    void Keep(const wxString& text, std::size_t from, std::size_t length)
    {
        const std::size_t most = TailLines();
        const std::size_t end = from + length;
        std::size_t start = end;
        for (std::size_t lines = 0; lines < most && start > from; ++lines) {
            const std::size_t lineBreak
                = start - from >= 2 ? text.rfind(wxS('\n'), start - 2) : wxString::npos;
            start = lineBreak == wxString::npos || lineBreak < from ? from : lineBreak + 1;
        }
        while (start < end) {
            std::size_t lineEnd = text.find(wxS('\n'), start);
            if (lineEnd == wxString::npos || lineEnd >= end)
                lineEnd = end - 1;
            Recent.push_back(text.substr(start, lineEnd + 1 - start));
            start = lineEnd + 1;
        }
        while (Recent.size() > most)
            Recent.pop_front();
        Changed = true;
    }

    // Shows the last lines kept in the tail, scrolled to its end.
    void Show()
    {
        if (!Changed)
            return;
        Changed = false;
        wxString text;
        for (const wxString& line : Recent)
            text << line;
        // Under Wine a visible edit control scrolls and redraws its scroll
        // bar at every change, each dearer than the change itself; while
        // the tail's holder is frozen the tail is not drawn at all, and the
        // thaw paints it once.
        Holder->Freeze();
        Tail->ChangeValue(text);
        const HWND tail = HandleOf(*Tail);
        const LRESULT end = ::SendMessageW(tail, WM_GETTEXTLENGTH, 0, 0);
        ::SendMessageW(tail, EM_SETSEL, static_cast<WPARAM>(end), end);
        ::SendMessageW(tail, EM_SCROLLCARET, 0, 0);
        Holder->Thaw();
    }

    // Lets the hidden control hold `characters` without copying its text
    // at each append, under Wine.
    void MakeRoom(std::size_t characters) { Room.MakeRoom(HandleOf(Control), characters); }

    // Puts the status control back in the tail's place, at the tail's size.
    void Finish()
    {
        if (Control.GetRect() != Holder->GetRect())
            Control.SetSize(Holder->GetRect());
        Holder->GetContainingSizer()->Replace(Holder, &Control);
        // Shown before the tail goes, so that the window never lacks one.
        Control.Show();
        Holder->Destroy();
    }

private:
    // As many lines as the tail can show rows, and a few more: a line
    // takes at least one row.
    std::size_t TailLines() const
    {
        const int rowHeight = std::max(1, Tail->GetCharHeight());
        return static_cast<std::size_t>(Tail->GetClientSize().y / rowHeight) + 4;
    }

    wxTextCtrl& Control;
    wxPanel* Holder;
    wxTextCtrl* Tail;
    // The last lines appended, as many as the tail shows.
    std::deque<wxString> Recent;
    bool Changed = false;
    WineEditRoom Room;
};

StatusTail* TailOf(wxTextCtrl& control)
{
    return static_cast<StatusTail*>(control.GetClientObject());
}

} // namespace

void PrepareStatusArea(wxTextCtrl& control)
{
    PrepareEditControl(control);
    control.SetClientObject(new StatusTail(control));
}

void AppendToStatusArea(wxTextCtrl& control, const wxString& text, std::size_t from, std::size_t length)
{
    StatusTail* tail = TailOf(control);
    if (tail == nullptr) {
        control.AppendText(text.Mid(from, length));
        return;
    }
    // Straight to the hidden control: the toolkit's append asks it for
    // the end's line and scrolls to it first, and each of those walks the
    // list of lines. The control ends its lines with CR LF, as the
    // toolkit's append makes them.
    const wxString piece = wxTextBuffer::Translate(text.Mid(from, length), wxTextFileType_Dos);
    const HWND handle = HandleOf(control);
    const LRESULT end = ::SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0);
    tail->MakeRoom(static_cast<std::size_t>(end) + piece.size());
    ::SendMessageW(handle, EM_SETSEL, static_cast<WPARAM>(end), end);
    ::SendMessageW(handle, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.wc_str()));
    tail->Keep(text, from, length);
}

void ShowStatusAreaEnd(wxTextCtrl& control)
{
    if (StatusTail* tail = TailOf(control)) {
        tail->Show();
        return;
    }
    // Scrolled once it is shown: a hidden control need not keep its place.
    // Every append leaves the caret at the end.
    ::SendMessageW(HandleOf(control), EM_SCROLLCARET, 0, 0);
}

void FinishStatusArea(wxTextCtrl& control)
{
    if (StatusTail* tail = TailOf(control)) {
        tail->Finish();
        control.SetClientObject(nullptr);
    }
}
