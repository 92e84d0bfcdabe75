#include "StatusArea.h"

#include "AppendPacer.h"
#include "PieceOfLines.h"
#include "StandInTextMsw.h"
#include "WineEditRoomMsw.h"
#include "WordBreakMsw.h"

#include <wx/app.h>
#include <wx/msw/wrapwin.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textbuf.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

namespace {

HWND HandleOf(wxTextCtrl& control)
{
    return static_cast<HWND>(control.GetHWND());
}

int RowHeightOf(wxTextCtrl& control)
{
    return std::max(1, control.GetCharHeight());
}

// How many lines fill `control` at its size.
std::size_t LinesToFill(wxTextCtrl& control)
{
    return ::LinesToFill(control.GetClientSize().y, RowHeightOf(control));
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
// edit control `edit`, which holds `end` characters. The toolkit's append
// asks the control for the end's line and scrolls to it first, and each of
// those walks the list of lines; Wine also counts the text anew when asked
// for its length after a change.
void AppendAtEnd(HWND edit, std::size_t end, const wxString& piece, WineEditRoom& room)
{
    room.MakeRoom(edit, end + piece.size());
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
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

} // namespace

// While the status control is hidden, a second one (the stand-in) of the
// same size shows in its place the lines that the user would see, and a
// status control is filled, in pieces between which the window answers.
//
// An edit control that wraps its lines lays all of them out again at every
// new size, even of its height alone, and under Wine walks its list of
// lines from the first for every paint and every append: work in
// proportion to the lines (bench/RESULTS.md has the figures), in which the
// window answers nothing. Emptying one, or copying its text out, costs in
// proportion to its text too. The stand-in holds a screenful of lines, so
// that a show or a new size costs it the same at the millionth line as at
// the first; the program keeps the whole text itself, to fill a control
// from.
//
// While the work runs the stand-in is a tail of the last lines: hidden,
// the status control is never painted, and an append to it neither
// scrolls nor redraws. It gets every line as it comes, at the size it will
// be shown at, which it follows while it is empty; so when the work is
// done it only takes the tail's place. A size given to the window meanwhile
// would make it lay its lines out again: it keeps its size, and a new
// control is filled at the new one once the work is done, as below.
//
// Once the work is done, a new size given to the window puts a stand-in up
// that shows the lines that were at the top, or the last lines if the end
// was in view. A new status control, empty and hidden, takes the new size
// and is filled, a piece at a time whenever the window has nothing else to
// do; the old one goes at once (destroying a control costs a small part of
// laying it out), since the stand-in shows and copies from the program's
// own text: the whole text is then never held by two controls at once,
// which in a 32-bit address space left no block for a long run's next
// copy. Then the new one takes the stand-in's place, scrolled where the
// user left it. A size given meanwhile starts the filling again in a new
// control; a drag of the border holds it until the border is let go.
// Input waits at no time; the stand-in can be read and scrolled as far as
// its lines go.
//
// So the area is in one of three phases: the tail while the work runs,
// refilling while a stand-in shows and a new control fills, or whole when
// the status control itself shows every line. Each entry point acts on the
// phase it finds, and each move between phases is one function below.
class StatusArea::Platform
{
public:
    Platform(wxTextCtrl& control, std::function<void(wxTextCtrl&)> controlReplaced)
        : Status(&control)
        , ControlReplaced(std::move(controlReplaced))
        , Window(*control.GetParent())
    {
        PrepareEditControl(control);
        // The tail takes the status control's place, the control still
        // holding its text.
        PutUp(wxEmptyString, true, 0);
        FollowWindow();
    }

    // Appends `length` characters of `text` from `from` on, whole lines,
    // to the text kept and, but while a new control is filled from that
    // text, to the status control, hidden while the work runs; the tail
    // shows the text's last lines at its next show.
    void Append(const wxString& text, std::size_t from, std::size_t length)
    {
        // The control ends its lines with CR LF, as the toolkit's append
        // makes them.
        const wxString piece = wxTextBuffer::Translate(text.Mid(from, length), wxTextFileType_Dos);
        // The program's own copy grows first: where memory gives out
        // there, neither holds the piece, and it is still there to append.
        const std::size_t end = Text.length();
        Text << piece;
        switch (Current) {
        case Phase::Tail:
            AppendAtEnd(HandleOf(*Status), end, piece, StatusRoom);
            TailBehind = true;
            break;
        case Phase::Whole:
            AppendAtEnd(HandleOf(*Status), end, piece, StatusRoom);
            break;
        case Phase::Refilling:
            // The control being filled takes it from the text kept.
            break;
        }
    }

    void ShowEnd()
    {
        switch (Current) {
        case Phase::Tail:
            ShowTail();
            break;
        case Phase::Whole:
            // Every append leaves the caret at the end.
            ::SendMessageW(HandleOf(*Status), EM_SCROLLCARET, 0, 0);
            break;
        case Phase::Refilling:
            // The stand-in shows; the control, once filled, is scrolled
            // where the user left the stand-in.
            break;
        }
    }

    // The status control takes the tail's place now if it has the tail's
    // size; else a new one is filled at that size, with its end in view,
    // and takes it once filled.
    void WorkDone()
    {
        assert(Current == Phase::Tail);
        // The last lines appended since the tail was last shown, which it
        // shows until a filled control takes its place.
        ShowTail();
        LaidOutFor = Window.GetClientSize();
        if (Status->GetRect() == Holder->GetRect()) {
            ShowWhole();
            return;
        }
        View = StatusView();
        Refill();
    }

private:
    enum class Phase
    {
        // The work runs: the tail shows the last lines, the status control
        // is hidden and gets every line.
        Tail,
        // The work is done: a stand-in shows what the user saw while a new
        // status control, hidden, is filled at the window's size.
        Refilling,
        // The status control shows every line itself.
        Whole,
    };

    static bool CanMove(Phase from, Phase to)
    {
        switch (from) {
        case Phase::Tail:
            return to == Phase::Refilling || to == Phase::Whole;
        case Phase::Refilling:
            return to == Phase::Whole;
        case Phase::Whole:
            return to == Phase::Refilling;
        }
        return false;
    }

    void MoveTo(Phase next)
    {
        assert(CanMove(Current, next));
        Current = next;
    }

    // The moves. To refilling, from the tail or from the whole: a new
    // status control, empty and hidden, with the stand-in's size, is put
    // in the place of the one that the stand-in stands in for, to be
    // filled from the start.
    void Refill()
    {
        MoveTo(Phase::Refilling);
        ReplaceWithEmptyControl();
    }

    // To the whole, from the tail or from refilling: the status control
    // takes the stand-in's place, scrolled as the user left it, and the
    // stand-in goes.
    void ShowWhole()
    {
        // Where the user left the stand-in: a scroll, a caret moved or a
        // selection made in it holds, and Select All selects everything.
        const auto standInLength
            = static_cast<std::size_t>(::SendMessageW(HandleOf(*StandIn), WM_GETTEXTLENGTH, 0, 0));
        if (standInLength > 0 || StandIn->From() > 0) {
            View = ViewOf(*StandIn, Text, StandIn->From(), standInLength);
            if (StandIn->IsWholeSelected()) {
                View.selectionStart = 0;
                View.selectionEnd = static_cast<DWORD>(Text.length());
            }
        }
        wxTextCtrl* shown = Status;
        Holder->GetContainingSizer()->Replace(Holder, shown);
        const HWND edit = HandleOf(*shown);
        ::SendMessageW(edit, EM_SETSEL, View.selectionStart, View.selectionEnd);
        const bool focused = wxWindow::FindFocus() == StandIn;
        // Shown before the stand-in goes, so that the window never lacks a
        // status area.
        shown->Show();
        if (View.endInView) {
            const auto end = static_cast<LPARAM>(Text.length());
            if (View.selectionStart == View.selectionEnd)
                ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
            ::SendMessageW(edit, EM_LINESCROLL, 0, ::SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
        } else {
            const LRESULT row = ::SendMessageW(edit, EM_LINEFROMCHAR, View.topLineStart, 0);
            const LRESULT top = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
            ::SendMessageW(edit, EM_LINESCROLL, 0, row - top);
        }
        if (focused)
            shown->SetFocus();
        MoveTo(Phase::Whole);
        Holder->Destroy();
        Holder = nullptr;
        StandIn = nullptr;
    }

    // Once the work is done the window's size handler comes here first, as
    // it is about to give its controls a new size: in the whole, puts up a
    // stand-in showing what the user sees of the status control, and fills
    // a new one at the size to come. A short text is laid out at once.
    void WindowSizing()
    {
        // A restore after a minimise, among others, gives the window the
        // size it had: the status control keeps its size and its lines.
        const wxSize client = Window.GetClientSize();
        const bool sameSize = client == LaidOutFor;
        LaidOutFor = client;
        // While the work runs the hidden control keeps its size; while one
        // is filled, the stand-in's size is the one it takes.
        if (Current != Phase::Whole || sameSize || Text.length() < AppendPacer::MinPieceLength)
            return;
        View = ViewOf(*Status, Text);
        const std::size_t lines = LinesToFill(*Status);
        if (View.endInView) {
            const std::size_t start = StartOfLastLines(Text, 0, Text.length(), lines);
            PutUp(Text.Mid(start), true, start);
        } else {
            const std::size_t end = EndOfLines(Text, View.topLineStart, lines);
            PutUp(Text.Mid(View.topLineStart, end - View.topLineStart), false, View.topLineStart);
        }
        Refill();
    }

    // The stand-in's panel has taken a new size.
    void StandInSized()
    {
        switch (Current) {
        case Phase::Tail:
            TailSized();
            break;
        case Phase::Refilling:
            // A size given meanwhile starts the filling again. Empty, the
            // control takes it at no cost.
            if (Filled > 0)
                ReplaceWithEmptyControl();
            else
                Status->SetSize(Holder->GetRect());
            break;
        case Phase::Whole:
            // The stand-in is being put up, before the move to refilling
            // that gives the new control its size.
            break;
        }
    }

    // Empty, the hidden control follows at no cost while the work runs;
    // holding lines, it would lay them all out, and a new one is filled
    // once the work is done. The tail shows as many of the last lines as
    // fill it at its new size, the last in view: an edit control made
    // smaller keeps its top line where it was.
    void TailSized()
    {
        if (Text.empty()) {
            Status->SetSize(Holder->GetRect());
            return;
        }
        // The stand-in takes the panel's size now, not after this handler.
        Holder->Layout();
        TailBehind = true;
        ShowTail();
    }

    // Shows as many of the last lines as fill the tail, scrolled to the
    // end, where lines came since it was last shown.
    void ShowTail()
    {
        if (!TailBehind)
            return;
        TailBehind = false;
        const std::size_t start = StartOfLastLines(Text, 0, Text.length(), LinesToFill(*StandIn));
        ShowInStandIn(Text.Mid(start), true, start);
    }

    // Puts the stand-in up in the status control's place, showing `text`,
    // which starts at `from` in the whole (at its end, or from its start),
    // and hides the control as it is.
    void PutUp(const wxString& text, bool atEnd, std::size_t from)
    {
        Holder = new wxPanel(&Window, wxID_ANY, Status->GetPosition(), Status->GetSize());
        StandIn = new StandInText(Holder, Status->GetSize(), Status->GetWindowStyle(), Text);
        PrepareEditControl(*StandIn);
        auto* fill = new wxBoxSizer(wxVERTICAL);
        fill->Add(StandIn, 1, wxEXPAND);
        Holder->SetSizer(fill);
        Holder->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            StandInSized();
            event.Skip();
        });
        Holder->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) { FillSome(event); });
        if (!text.empty())
            ShowInStandIn(text, atEnd, from);
        const bool focused = wxWindow::FindFocus() == Status;
        Status->GetContainingSizer()->Replace(Status, Holder);
        Holder->SetSize(Status->GetRect());
        Holder->Show();
        Status->Hide();
        if (focused)
            StandIn->SetFocus();
    }

    void ShowInStandIn(const wxString& text, bool atEnd, std::size_t from)
    {
        // Under Wine a visible edit control scrolls and redraws its scroll
        // bar at every change, each dearer than the change itself; while
        // the holder is frozen the stand-in is not drawn at all, and the
        // thaw paints it once.
        Holder->Freeze();
        StandIn->ShowPart(text, from);
        const HWND standIn = HandleOf(*StandIn);
        const LRESULT end = atEnd ? ::SendMessageW(standIn, WM_GETTEXTLENGTH, 0, 0) : 0;
        ::SendMessageW(standIn, EM_SETSEL, static_cast<WPARAM>(end), end);
        ::SendMessageW(standIn, EM_SCROLLCARET, 0, 0);
        Holder->Thaw();
    }

    // What the user sees of `control`, which holds `text`.
    static StatusView ViewOf(wxTextCtrl& control, const wxString& text)
    {
        return ViewOf(control, text, 0, text.length());
    }

    // What the user sees of `control`, which shows `length` characters of
    // `text` from `from` on, in terms of the whole text.
    static StatusView ViewOf(wxTextCtrl& control, const wxString& text, std::size_t from, std::size_t length)
    {
        const HWND edit = HandleOf(control);
        StatusView view;
        ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&view.selectionStart),
                       reinterpret_cast<LPARAM>(&view.selectionEnd));
        view.selectionStart
            = static_cast<DWORD>(std::min<std::size_t>(from + view.selectionStart, text.length()));
        view.selectionEnd
            = static_cast<DWORD>(std::min<std::size_t>(from + view.selectionEnd, text.length()));
        // In rows, not pixels: EM_POSFROMCHAR gives a place in 16 bits,
        // and a last line 65,536 px below the view would read as in it.
        // The text ends with a line break: its last character is before it.
        const LRESULT lastRow
            = ::SendMessageW(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(length > 2 ? length - 3 : 0), 0);
        const LRESULT topRow = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
        RECT client;
        ::GetClientRect(edit, &client);
        const auto rowsShown = static_cast<LRESULT>(RowsInView(client.bottom, RowHeightOf(control)));
        view.endInView = from + length >= text.length() && lastRow >= topRow
            && lastRow < topRow + std::max<LRESULT>(1, rowsShown);
        const LRESULT topRowStart = ::SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(topRow), 0);
        // The row may be one that wrapped: its line starts after the last
        // line break before it.
        view.topLineStart = topRowStart >= 0 && static_cast<std::size_t>(topRowStart) <= length
            ? StartOfLineAt(text, from + static_cast<std::size_t>(topRowStart))
            : 0;
        return view;
    }

    // The status control goes: it holds lines that a new size would make
    // it lay out again, and the stand-in needs none of them. An empty one,
    // hidden, takes its place at the stand-in's size.
    void ReplaceWithEmptyControl()
    {
        auto* fresh = new wxTextCtrl;
        fresh->Hide();
        fresh->Create(&Window, Status->GetId(), wxEmptyString, Holder->GetPosition(), Holder->GetSize(),
                      Status->GetWindowStyle(), wxDefaultValidator, Status->GetName());
        PrepareEditControl(*fresh);
        // Where the old one was in the order of the keyboard's focus.
        fresh->MoveAfterInTabOrder(Status);
        WineEditRoom::Destroy(*Status);
        Status = fresh;
        StatusRoom = WineEditRoom();
        Filled = 0;
        ControlReplaced(*fresh);
    }

    // Appends the next piece whenever the window has nothing else to do,
    // paced so that the window answers between pieces; a drag of the
    // window's border holds it until the border is let go.
    void FillSome(wxIdleEvent& event)
    {
        if (Current != Phase::Refilling || Dragging)
            return;
        if (Filled < Text.length()) {
            const std::size_t length = PieceOfLines(Text, Filled, Pacer.PieceLength());
            const auto start = AppendPacer::Clock::now();
            AppendAtEnd(HandleOf(*Status), Filled, Text.Mid(Filled, length), StatusRoom);
            Pacer.PieceAppended(length, AppendPacer::Clock::now() - start);
            Filled += length;
        }
        if (Filled < Text.length()) {
            event.RequestMore();
            return;
        }
        // Out of this handler: showing the whole destroys the holder, whose
        // handler this is.
        Window.CallAfter([this] {
            if (Current == Phase::Refilling && Filled == Text.length())
                ShowWhole();
        });
    }

    // A size that the window is about to give its controls, and a drag of
    // its border, which gives a size at each step of which only the last
    // one counts.
    void FollowWindow()
    {
        Window.Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            // The window's own handling, which lays its controls out,
            // comes after this.
            event.Skip();
            WindowSizing();
        });
        // Between the system's messages that a drag of the border begins
        // and ends (WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE).
        Window.Bind(wxEVT_MOVE_START, [this](wxMoveEvent& event) {
            event.Skip();
            Dragging = true;
        });
        Window.Bind(wxEVT_MOVE_END, [this](wxMoveEvent& event) {
            event.Skip();
            Dragging = false;
            wxWakeUpIdle();
        });
    }

    Phase Current = Phase::Tail;

    // The status control, and how it grows its room under Wine.
    wxTextCtrl* Status;
    WineEditRoom StatusRoom;
    std::function<void(wxTextCtrl&)> ControlReplaced;
    wxWindow& Window;
    bool Dragging = false;
    // The window's client size when its status control last took its
    // size from it.
    wxSize LaidOutFor;

    // The whole status, CR LF line ends, as the status control holds it.
    wxString Text;

    // Up but in the whole: the stand-in and the panel that holds it in the
    // status control's place.
    wxPanel* Holder = nullptr;
    StandInText* StandIn = nullptr;

    // In the tail, whether lines came since it was last shown.
    bool TailBehind = false;

    // In refilling, how much of the text the new control holds.
    std::size_t Filled = 0;
    AppendPacer Pacer;
    StatusView View;
};

// The window owns the controls, and outlives the area: the dialog destroys
// its members before its windows.
StatusArea::StatusArea(wxTextCtrl& control, std::function<void(wxTextCtrl&)> controlReplaced)
    : Area(new Platform(control, std::move(controlReplaced)))
{
}

StatusArea::~StatusArea() = default;

void StatusArea::Append(const wxString& text, std::size_t from, std::size_t length)
{
    Area->Append(text, from, length);
}

void StatusArea::ShowEnd()
{
    Area->ShowEnd();
}

void StatusArea::WorkDone()
{
    Area->WorkDone();
}
