#include "StatusArea.h"

#include "AppendPacer.h"
#include "PieceOfLines.h"
#include "WineEditRoomMsw.h"

#include <wx/app.h>
#include <wx/msw/wrapwin.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textbuf.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>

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

// Appends `piece`, whose lines end with CR LF, at the very end of the
// edit control `edit`. The toolkit's append asks the control for the
// end's line and scrolls to it first, and each of those walks the list of
// lines.
void AppendAtEnd(HWND edit, const wxString& piece, WineEditRoom& room)
{
    const LRESULT end = ::SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    room.MakeRoom(edit, static_cast<std::size_t>(end) + piece.size());
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
    ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.wc_str()));
}

// The part of the status that a user sees and comes back to: the first
// character of the top line, the selection, and whether the last line is
// in view, by which a resized control is scrolled as before.
struct StatusView
{
    std::size_t topLineStart = 0;
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    bool endInView = true;
};

// While the status control is hidden, a second one (the stand-in) of the
// same size shows in its place the lines that the user would see, and the
// hidden one is filled, in pieces between which the window answers.
//
// An edit control that wraps its lines lays all of them out again at every
// new size, even of its height alone, and under Wine walks its list of
// lines from the first for every paint and every append: a second's work
// at 20,000 lines, a minute's at a million, in which the window answers
// nothing. The stand-in holds a screenful of lines, so that a show or a new
// size costs it the same at the millionth line as at the first.
//
// While the work runs the stand-in is a tail of the last lines: hidden,
// the status control is never painted, and an append to it neither
// scrolls nor redraws. It gets every line as it comes, at the size it will
// be shown at, which it follows while it is empty; so when the work is
// done it only takes the tail's place. A size given to the window meanwhile
// would make it lay its lines out again: it keeps its size and takes the
// new one when the work is done, emptied and filled again as below.
//
// Once the work is done, a new size given to the window, or the end of a
// drag of its border, puts a stand-in up that shows the lines that were at
// the top, or the last lines if the end was in view; the status control is
// emptied, which costs little, takes the new size and is filled again, a
// piece at a time whenever the window has nothing else to do. Then it
// takes the stand-in's place, scrolled where the user left it. A size
// given meanwhile starts the filling again; a drag holds it until the
// border is let go. Input waits at no time; the stand-in can be read and
// scrolled as far as its lines go.
class StatusStandIn : public wxClientData
{
public:
    explicit StatusStandIn(wxTextCtrl& control)
        : Control(control)
        , Holder(new wxPanel(control.GetParent(), wxID_ANY, control.GetPosition(), control.GetSize()))
        , StandIn(new wxTextCtrl(Holder, wxID_ANY, wxEmptyString, wxDefaultPosition, control.GetSize(),
                                 control.GetWindowStyle()))
    {
        PrepareEditControl(*StandIn);
        auto* fill = new wxBoxSizer(wxVERTICAL);
        fill->Add(StandIn, 1, wxEXPAND);
        Holder->SetSizer(fill);
        Holder->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            FollowSize();
            event.Skip();
        });
        Holder->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) { FillSome(event); });
    }

    // Takes the status control's place, the control still holding its text.
    void TakePlace()
    {
        Control.GetContainingSizer()->Replace(&Control, Holder);
        Holder->SetSize(Control.GetRect());
        Holder->Show();
        Control.Hide();
    }

    // While the work runs: keeps the last lines of `text` from `from` on,
    // `length` characters, for the next show; a piece ends with a line
    // break.
    void Keep(const wxString& text, std::size_t from, std::size_t length)
    {
        const std::size_t most = RowsShown();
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

    // Shows the last lines kept, scrolled to the end.
    void ShowKept()
    {
        if (!Changed)
            return;
        Changed = false;
        wxString text;
        for (const wxString& line : Recent)
            text << line;
        ShowInStandIn(text, true);
    }

    // While the work runs: appends `piece` (CR LF line ends) to the hidden
    // control.
    void Append(const wxString& piece) { AppendAtEnd(HandleOf(Control), piece, Room); }

    // The work is done: the status control takes the stand-in's place now
    // if it has the stand-in's size; else it is filled anew at that size,
    // with its end in view, and takes it once filled.
    void WorkDone()
    {
        Working = false;
        if (Control.GetRect() == Holder->GetRect()) {
            PutBack();
            return;
        }
        Text = TextOf(Control);
        View = StatusView();
        View.endInView = true;
        StartFilling();
    }

    // Once the work is done: shows, in the status control's place, what
    // the user sees of it, and fills it anew at the size to come.
    void StandInFor()
    {
        Working = false;
        Text = TextOf(Control);
        View = ViewOf(Control, Text);
        if (View.endInView) {
            std::size_t start = Text.length();
            for (std::size_t lines = 0; lines < RowsShown() && start > 0; ++lines) {
                const std::size_t lineBreak = start >= 2 ? Text.rfind(wxS('\n'), start - 2) : wxString::npos;
                start = lineBreak == wxString::npos ? 0 : lineBreak + 1;
            }
            ShowInStandIn(Text.Mid(start), true);
        } else {
            std::size_t end = View.topLineStart;
            for (std::size_t lines = 0; lines < RowsShown() && end < Text.length(); ++lines) {
                const std::size_t lineBreak = Text.find(wxS('\n'), end);
                end = lineBreak == wxString::npos ? Text.length() : lineBreak + 1;
            }
            ShowInStandIn(Text.Mid(View.topLineStart, end - View.topLineStart), false);
        }
        TakePlace();
        StartFilling();
    }

    // A drag of the window's border holds the filling until it ends: the
    // window takes a size at each step, and only the last one counts.
    void DragStarted() { Dragging = true; }
    void DragEnded()
    {
        Dragging = false;
        wxWakeUpIdle();
    }

    bool IsWorking() const { return Working; }

private:
    // As many lines as the stand-in can show rows, and a few more: a line
    // takes at least one row.
    std::size_t RowsShown() const
    {
        const int rowHeight = std::max(1, StandIn->GetCharHeight());
        return static_cast<std::size_t>(StandIn->GetClientSize().y / rowHeight) + 4;
    }

    void ShowInStandIn(const wxString& text, bool atEnd)
    {
        // Under Wine a visible edit control scrolls and redraws its scroll
        // bar at every change, each dearer than the change itself; while
        // the holder is frozen the stand-in is not drawn at all, and the
        // thaw paints it once.
        Holder->Freeze();
        StandIn->ChangeValue(text);
        const HWND standIn = HandleOf(*StandIn);
        const LRESULT end = atEnd ? ::SendMessageW(standIn, WM_GETTEXTLENGTH, 0, 0) : 0;
        ::SendMessageW(standIn, EM_SETSEL, static_cast<WPARAM>(end), end);
        ::SendMessageW(standIn, EM_SCROLLCARET, 0, 0);
        Holder->Thaw();
    }

    static wxString TextOf(wxTextCtrl& control)
    {
        const HWND edit = HandleOf(control);
        const auto length = static_cast<std::size_t>(::SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
        std::wstring text(length + 1, L'\0');
        const auto copied = static_cast<std::size_t>(::SendMessageW(
            edit, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(&text[0])));
        text.resize(std::min(copied, length));
        return wxString(text);
    }

    // What the user sees of `control`, which holds `text`.
    static StatusView ViewOf(wxTextCtrl& control, const wxString& text)
    {
        const HWND edit = HandleOf(control);
        StatusView view;
        ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&view.selectionStart),
                       reinterpret_cast<LPARAM>(&view.selectionEnd));
        const LRESULT length = ::SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
        // The text ends with a line break: its last character is before it.
        const LRESULT lastAt
            = ::SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(length > 2 ? length - 3 : 0), 0);
        RECT client;
        ::GetClientRect(edit, &client);
        const int lastTop = static_cast<short>(HIWORD(lastAt));
        view.endInView = lastAt != -1 && lastTop >= 0 && lastTop < client.bottom;
        const LRESULT topRow = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
        const LRESULT topRowStart = ::SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(topRow), 0);
        view.topLineStart = 0;
        if (topRowStart > 0 && static_cast<std::size_t>(topRowStart) <= text.length()) {
            // The row may be one that wrapped: its line starts after the
            // last line break before it.
            const std::size_t lineBreak = text.rfind(wxS('\n'), static_cast<std::size_t>(topRowStart) - 1);
            view.topLineStart = lineBreak == wxString::npos ? 0 : lineBreak + 1;
        }
        return view;
    }

    // Empties the hidden control, gives it the stand-in's size and fills it
    // from the start.
    void StartFilling()
    {
        Filling = true;
        Filled = 0;
        const HWND edit = HandleOf(Control);
        // Empty, a new size costs nothing.
        ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        Control.SetSize(Holder->GetRect());
    }

    void FollowSize()
    {
        if (Filling) {
            StartFilling();
            return;
        }
        // Empty, the hidden control follows at no cost while the work
        // runs; holding lines, it would lay them all out, and takes the
        // size once the work is done. Once it is done the stand-in is only
        // up to be filled.
        if (Working && ::SendMessageW(HandleOf(Control), WM_GETTEXTLENGTH, 0, 0) == 0)
            Control.SetSize(Holder->GetRect());
    }

    // Appends the next piece whenever the window has nothing else to do,
    // paced so that the window answers between pieces.
    void FillSome(wxIdleEvent& event)
    {
        if (!Filling || Working || Dragging)
            return;
        if (Filled < Text.length()) {
            const std::size_t length = PieceOfLines(Text, Filled, Pacer.PieceLength());
            const auto start = AppendPacer::Clock::now();
            AppendAtEnd(HandleOf(Control), Text.Mid(Filled, length), Room);
            Pacer.PieceAppended(length, AppendPacer::Clock::now() - start);
            Filled += length;
        }
        if (Filled < Text.length()) {
            event.RequestMore();
            return;
        }
        // Out of this handler: putting the control back destroys the
        // holder, whose handler this is.
        Filling = false;
        wxTextCtrl* control = &Control;
        Control.CallAfter([control] {
            if (auto* standIn = static_cast<StatusStandIn*>(control->GetClientObject()))
                standIn->PutBack();
        });
    }

    // The status control takes the stand-in's place, scrolled as the user
    // left it, and the stand-in goes.
    void PutBack()
    {
        Holder->GetContainingSizer()->Replace(Holder, &Control);
        const HWND edit = HandleOf(Control);
        Text.clear();
        Text.Shrink();
        ::SendMessageW(edit, EM_SETSEL, View.selectionStart, View.selectionEnd);
        // Shown before the stand-in goes, so that the window never lacks a
        // status area.
        Control.Show();
        if (View.endInView) {
            const LRESULT end = ::SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
            if (View.selectionStart == View.selectionEnd)
                ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
            ::SendMessageW(edit, EM_LINESCROLL, 0, ::SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
        } else {
            const LRESULT row = ::SendMessageW(edit, EM_LINEFROMCHAR, View.topLineStart, 0);
            const LRESULT top = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
            ::SendMessageW(edit, EM_LINESCROLL, 0, row - top);
        }
        Holder->Destroy();
        // Deletes this.
        Control.SetClientObject(nullptr);
    }

    wxTextCtrl& Control;
    wxPanel* Holder;
    wxTextCtrl* StandIn;
    WineEditRoom Room;
    bool Working = true;

    // While the work runs, the last lines appended, as many as the tail
    // shows.
    std::deque<wxString> Recent;
    bool Changed = false;

    // The filling: the whole text, CR LF line ends, and how much of it the
    // hidden control holds.
    bool Filling = false;
    bool Dragging = false;
    wxString Text;
    std::size_t Filled = 0;
    AppendPacer Pacer;
    StatusView View;
};

StatusStandIn* StandInOf(wxTextCtrl& control)
{
    return static_cast<StatusStandIn*>(control.GetClientObject());
}

// Once the work is done, a size that the window is about to give the status
// control is given to a stand-in instead, and a drag's end lets the filling
// go on. A short text is laid out at once.
void StandInForResizes(wxTextCtrl& control)
{
    wxWindow* window = control.GetParent();
    // Between the system's messages that a drag of the border begins and
    // ends (WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE).
    auto dragging = std::make_shared<bool>(false);
    window->Bind(wxEVT_SIZE, [&control, dragging](wxSizeEvent& event) {
        // The window's own handling, which lays its controls out, comes
        // after this.
        event.Skip();
        if (StandInOf(control) != nullptr || !control.IsShown()
            || static_cast<std::size_t>(::SendMessageW(HandleOf(control), WM_GETTEXTLENGTH, 0, 0))
                < AppendPacer::MinPieceLength)
            return;
        auto* standIn = new StatusStandIn(control);
        control.SetClientObject(standIn);
        if (*dragging)
            standIn->DragStarted();
        standIn->StandInFor();
    });
    window->Bind(wxEVT_MOVE_START, [&control, dragging](wxMoveEvent& event) {
        event.Skip();
        *dragging = true;
        if (StatusStandIn* standIn = StandInOf(control))
            standIn->DragStarted();
    });
    window->Bind(wxEVT_MOVE_END, [&control, dragging](wxMoveEvent& event) {
        event.Skip();
        *dragging = false;
        if (StatusStandIn* standIn = StandInOf(control))
            standIn->DragEnded();
    });
}

} // namespace

void PrepareStatusArea(wxTextCtrl& control)
{
    PrepareEditControl(control);
    auto* tail = new StatusStandIn(control);
    control.SetClientObject(tail);
    tail->TakePlace();
}

void AppendToStatusArea(wxTextCtrl& control, const wxString& text, std::size_t from, std::size_t length)
{
    StatusStandIn* tail = StandInOf(control);
    if (tail == nullptr || !tail->IsWorking()) {
        control.AppendText(text.Mid(from, length));
        return;
    }
    // The control ends its lines with CR LF, as the toolkit's append makes
    // them.
    tail->Append(wxTextBuffer::Translate(text.Mid(from, length), wxTextFileType_Dos));
    tail->Keep(text, from, length);
}

void ShowStatusAreaEnd(wxTextCtrl& control)
{
    if (StatusStandIn* tail = StandInOf(control)) {
        if (tail->IsWorking())
            tail->ShowKept();
        return;
    }
    // Scrolled once it is shown: a hidden control need not keep its place.
    // Every append leaves the caret at the end.
    ::SendMessageW(HandleOf(control), EM_SCROLLCARET, 0, 0);
}

void FinishStatusArea(wxTextCtrl& control)
{
    if (StatusStandIn* tail = StandInOf(control))
        tail->WorkDone();
    StandInForResizes(control);
}
