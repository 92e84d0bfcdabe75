/*
 * Shows a log as a list that draws its own rows, all of one height, and converts to text at each
 * paint just the rows in view, so that a paint costs the same for ten entries as for a million.
 * Top, a row index, and Left, in pixels, say which part is in view; scrollbars, wheel, keys and
 * drags change them through ScrollTo, and UpdateScrollbars fits them again when the window or the
 * widest row changes. The selection is the run of rows between Anchor and Caret, whichever comes
 * first, and counts once Selected is set. Clicks, drags and caret keys all go through MoveCaret,
 * which also scrolls the caret into view. Copies hand the shared entries and a range of rows to
 * CopyLogEntries.
 */
#include "LogListView.h"

#include "LogClipboard.h"
#include "LogEntries.h"

#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <utility>

namespace {

wxString ShownText(std::string_view entry)
{
    // The length is passed because a string_view into a block has no terminator of its own.
    // FromUTF8 gives an empty string for malformed bytes, which is one reason why LogEntries::Add
    // stores U+FFFD for what is no character.
    return wxString::FromUTF8(entry.data(), entry.size());
}

// How often a drag past the top or the bottom scrolls a row.
constexpr int DragScrollMs = 50;

} // namespace

LogListView::LogListView(wxWindow* parent, std::shared_ptr<const LogEntries> entries, int width, int rows)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               // Every key comes here, Enter and Tab too, so that the list
               // answers them alike on both ports.
               wxBORDER_THEME | wxVSCROLL | wxHSCROLL | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS)
    , Entries(std::move(entries))
    , DragTimer(this)
{
    // The system then erases nothing before a paint, which avoids flicker but obliges OnPaint to
    // fill the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    // One pixel above the text and one below; OnPaint draws the text at y + 1 to match.
    RowHeight = GetCharHeight() + 2;
    // The blank at each end of a row, so a row's width counts it twice. Characters 8 pixels wide
    // give a margin of 6.
    Margin = GetCharWidth() / 2 + 2;
    // The size asked for is the one the dialog's sizer fits it to.
    SetInitialSize(wxSize(width, rows * RowHeight));
    // The longest entry gives the rows their first width; a row drawn
    // wider, with characters wider than its own, widens it.
    if (Entries->Count() > 0)
        Widest = GetTextExtent(ShownText(Entries->Entry(Entries->Longest()))).x + 2 * Margin;

    // Bound only after RowHeight, Margin and Widest are set: OnSize leads to RowsInView, which
    // divides by RowHeight.
    Bind(wxEVT_PAINT, &LogListView::OnPaint, this);
    Bind(wxEVT_SIZE, &LogListView::OnSize, this);
    for (const auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                            wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                            wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &LogListView::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, &LogListView::OnMouseWheel, this);
    Bind(wxEVT_LEFT_DOWN, &LogListView::OnLeftDown, this);
    // The second press of a double click arrives as this event instead of wxEVT_LEFT_DOWN, and is
    // to select and start a drag like any other press.
    Bind(wxEVT_LEFT_DCLICK, &LogListView::OnLeftDown, this);
    Bind(wxEVT_MOTION, &LogListView::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &LogListView::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &LogListView::OnCaptureLost, this);
    Bind(wxEVT_CONTEXT_MENU, &LogListView::OnContextMenu, this);
    Bind(wxEVT_KEY_DOWN, &LogListView::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &LogListView::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &LogListView::OnFocusChange, this);
    Bind(wxEVT_TIMER, &LogListView::OnDragTimer, this);
    // Sizes set before OnSize was bound did not reach it, so the scrollbars get their first ranges
    // here.
    UpdateScrollbars();
}

// Counts whole rows: 205 pixels at 20 a row give 10, and the row cut off at the bottom is left
// out, so that a caret scrolled into view is seen whole. Never less than 1, which keeps rows - 1
// from wrapping in the callers.
std::size_t LogListView::RowsInView() const
{
    return static_cast<std::size_t>(std::max(1, GetClientSize().y / RowHeight));
}

// During a drag `y` may lie outside the window. With Top 100 and rows of 20 pixels, 45 gives row
// 102 and -3 gives row 99. Negative values need their own case, since -3 / 20 rounds to 0 and
// would give Top itself. Count() - 1 takes for granted that there is at least one entry.
std::size_t LogListView::RowAt(int y) const
{
    const std::size_t last = Entries->Count() - 1;
    if (y < 0)
        return Top > 0 ? Top - 1 : 0;
    return std::min(last, Top + static_cast<std::size_t>(y / RowHeight));
}

void LogListView::UpdateScrollbars()
{
    const std::size_t count = Entries->Count();
    const std::size_t rows = RowsInView();
    // The last Top that still fills the view: 100 entries with 30 rows in view give 70. A window
    // that grows may leave Top beyond it, and Top is then pulled back.
    const std::size_t lastTop = count > rows ? count - rows : 0;
    Top = std::min(Top, lastTop);
    const int width = GetClientSize().x;
    Left = std::max(0, std::min(Left, Widest - width));
    SetScrollbar(wxVERTICAL, static_cast<int>(Top), static_cast<int>(rows), static_cast<int>(count));
    SetScrollbar(wxHORIZONTAL, Left, width, Widest);
}

// Limits both values itself, so callers may ask for too much, as OnScroll does with Count() for
// the bottom. It moves the scrollbars' thumbs but not their ranges, which are left to
// UpdateScrollbars.
void LogListView::ScrollTo(std::size_t top, int left)
{
    const std::size_t count = Entries->Count();
    const std::size_t rows = RowsInView();
    top = std::min(top, count > rows ? count - rows : 0);
    left = std::max(0, std::min(left, Widest - GetClientSize().x));
    if (top == Top && left == Left)
        return;
    Top = top;
    Left = left;
    SetScrollPos(wxVERTICAL, static_cast<int>(Top));
    SetScrollPos(wxHORIZONTAL, Left);
    Refresh();
}

void LogListView::OnPaint(wxPaintEvent& /*event*/)
{
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxColour text = GetForegroundColour();
    const wxBrush highlight(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    const wxColour highlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const std::size_t first = std::min(Anchor, Caret);
    const std::size_t last = std::max(Anchor, Caret);
    int y = 0;
    // Goes on while any part of a row is visible, so the cut-off row that RowsInView leaves out is
    // drawn too.
    for (std::size_t row = Top; row < Entries->Count() && y < client.y; ++row, y += RowHeight) {
        const bool selected = Selected && row >= first && row <= last;
        if (selected) {
            dc.SetBrush(highlight);
            dc.DrawRectangle(0, y, client.x, RowHeight);
        }
        dc.SetTextForeground(selected ? highlightText : text);
        const wxString shown = ShownText(Entries->Entry(row));
        const int width = dc.GetTextExtent(shown).x + 2 * Margin;
        // Rows are measured only as they are drawn, so the horizontal range can grow while the
        // user scrolls; it never shrinks.
        if (width > Widest) {
            Widest = width;
            WidestGrew = true;
        }
        dc.DrawText(shown, Margin - Left, y + 1);
        if (row == Caret && HasFocus()) {
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(selected ? highlightText : text, 1, wxPENSTYLE_DOT));
            dc.DrawRectangle(0, y, client.x, RowHeight);
            // Back to no outline, or the next selected row's highlight would get a dotted border.
            dc.SetPen(*wxTRANSPARENT_PEN);
        }
    }
    // Not while painting: a scrollbar that comes resizes the window.
    if (WidestGrew) {
        WidestGrew = false;
        CallAfter([this] { UpdateScrollbars(); });
    }
}

void LogListView::OnSize(wxSizeEvent& event)
{
    UpdateScrollbars();
    Refresh();
    event.Skip();
}

void LogListView::OnScroll(wxScrollWinEvent& event)
{
    const wxEventType type = event.GetEventType();
    const bool toStart = type == wxEVT_SCROLLWIN_TOP;
    const bool toEnd = type == wxEVT_SCROLLWIN_BOTTOM;
    const bool back = type == wxEVT_SCROLLWIN_LINEUP || type == wxEVT_SCROLLWIN_PAGEUP;
    const bool page = type == wxEVT_SCROLLWIN_PAGEUP || type == wxEVT_SCROLLWIN_PAGEDOWN;
    const bool step = page || type == wxEVT_SCROLLWIN_LINEUP || type == wxEVT_SCROLLWIN_LINEDOWN;
    if (event.GetOrientation() == wxVERTICAL) {
        const std::size_t by = page ? RowsInView() : 1;
        // The position matters for the thumb events alone; the other kinds replace it below with a
        // step from Top or an end of the list.
        std::size_t top = static_cast<std::size_t>(std::max(0, event.GetPosition()));
        if (toStart)
            top = 0;
        else if (toEnd)
            top = Entries->Count();
        else if (step)
            top = back ? (Top > by ? Top - by : 0) : Top + by;
        ScrollTo(top, Left);
        return;
    }
    // A page sideways keeps two characters' width of the previous view, so that the reader finds
    // the place again.
    const int by = page ? std::max(1, GetClientSize().x - 2 * GetCharWidth()) : 4 * GetCharWidth();
    int left = event.GetPosition();
    if (toStart)
        left = 0;
    else if (toEnd)
        left = Widest;
    else if (step)
        left = back ? Left - by : Left + by;
    ScrollTo(Top, left);
}

void LogListView::OnMouseWheel(wxMouseEvent& event)
{
    // A touchpad turns the wheel by a fraction of a notch at a time.
    const int delta = std::max(1, event.GetWheelDelta());
    // Turns add up until they make a whole notch, and the remainder is kept. With a delta of 120,
    // three turns of 50 give nothing at 50 and 100, then one notch at 150, with 30 left over.
    WheelTurned += event.GetWheelRotation();
    const int notches = WheelTurned / delta;
    WheelTurned -= notches * delta;
    if (notches == 0)
        return;
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL || event.ShiftDown()) {
        const int by = notches * 4 * GetCharWidth();
        // The two signs differ: a positive turn of a horizontal wheel means right, while a wheel
        // turned up with Shift held goes left, as up goes towards the start.
        ScrollTo(Top, event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? Left + by : Left - by);
        return;
    }
    const int lines
        = event.IsPageScroll() ? static_cast<int>(RowsInView()) : std::max(1, event.GetLinesPerAction());
    const long long by = static_cast<long long>(notches) * lines;
    // Signed, because Top is not: from row 2, three lines up give -1, which becomes 0 instead of
    // wrapping to a huge row.
    const long long top = static_cast<long long>(Top) - by;
    ScrollTo(static_cast<std::size_t>(std::max(0LL, top)), Left);
}

// A `row` past the end becomes the last one, so callers pass Caret + 1 unchecked. With `extend`
// the Anchor stays: from row 5, Shift+Down twice selects 5 to 7, and Shift+Up then shrinks that to
// 5 to 6.
void LogListView::MoveCaret(std::size_t row, bool extend)
{
    const std::size_t previous = Caret;
    Caret = std::min(row, Entries->Count() - 1);
    // Shift extends from the row selected last, or from the caret.
    if (!extend)
        Anchor = Caret;
    else if (!Selected)
        Anchor = previous;
    Selected = true;
    const std::size_t rows = RowsInView();
    // Scrolls no further than needed: with Top 10 and 5 rows in view, a caret on row 15 gives Top
    // 11 and becomes the bottom row.
    std::size_t top = Top;
    if (Caret < Top)
        top = Caret;
    else if (Caret >= Top + rows)
        top = Caret + 1 - rows;
    ScrollTo(top, Left);
    // ScrollTo repaints only when the view moves, but the selection has changed either way.
    Refresh();
}

// Leaves the view where it is, although the caret goes to the last row.
void LogListView::SelectAll()
{
    Anchor = 0;
    Caret = Entries->Count() - 1;
    Selected = true;
    Refresh();
}

void LogListView::CopySelection()
{
    if (Selected)
        Copy(std::min(Anchor, Caret), std::max(Anchor, Caret));
}

void LogListView::CopyAll()
{
    Copy(0, Entries->Count() - 1);
}

// A copy that did not happen says so: the user would paste something else.
void LogListView::Copy(std::size_t first, std::size_t last)
{
    // Passes the shared pointer itself, as the clipboard may need the entries after this window is
    // gone.
    if (!CopyLogEntries(*this, Entries, first, last))
        wxMessageBox(_("The entries could not be copied: the clipboard did not take them."),
                     wxGetTopLevelParent(this)->GetLabel(), wxOK | wxICON_ERROR, this);
}

void LogListView::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    MoveCaret(RowAt(event.GetY()), event.ShiftDown());
    // With the mouse captured, motion and the release come here even outside the window, which
    // scrolling by drag depends on.
    if (!HasCapture())
        CaptureMouse();
    Dragging = true;
}

void LogListView::OnMotion(wxMouseEvent& event)
{
    if (!Dragging || !event.LeftIsDown())
        return;
    // Kept for OnDragTimer, whose event carries no mouse position.
    DragY = event.GetY();
    MoveCaret(RowAt(DragY), true);
    // Held past the top or the bottom, the drag goes on scrolling.
    const bool outside = DragY < 0 || DragY >= GetClientSize().y;
    // A running timer is not started again: that would begin its interval anew at each motion, and
    // a mouse kept moving could hold the scrolling up.
    if (outside && !DragTimer.IsRunning())
        DragTimer.Start(DragScrollMs);
    else if (!outside)
        DragTimer.Stop();
}

void LogListView::OnDragTimer(wxTimerEvent& /*event*/)
{
    if (!Dragging)
        return DragTimer.Stop();
    // Each tick moves the caret one row towards the side the mouse is on, and MoveCaret scrolls
    // after it and stops at either end.
    if (DragY < 0)
        MoveCaret(Caret > 0 ? Caret - 1 : 0, true);
    else
        MoveCaret(Caret + 1, true);
}

void LogListView::EndDrag()
{
    Dragging = false;
    DragTimer.Stop();
}

void LogListView::OnLeftUp(wxMouseEvent& /*event*/)
{
    EndDrag();
    if (HasCapture())
        ReleaseMouse();
}

// The capture is already gone here, so unlike OnLeftUp this releases nothing.
void LogListView::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/)
{
    EndDrag();
}

void LogListView::OnContextMenu(wxContextMenuEvent& /*event*/)
{
    wxMenu menu;
    menu.Append(wxID_COPY);
    menu.Append(wxID_SELECTALL);
    menu.Enable(wxID_COPY, Selected);
    switch (GetPopupMenuSelectionFromUser(menu)) {
    case wxID_COPY:
        CopySelection();
        break;
    case wxID_SELECTALL:
        SelectAll();
        break;
    default:
        break;
    }
}

void LogListView::OnKeyDown(wxKeyEvent& event)
{
    // In the switch below, a return means that the key was dealt with, and a break lets it go on
    // to the Skip at the end.
    const bool shift = event.ShiftDown();
    // Windows reports AltGr as Ctrl and Alt together, so a character typed with it must not count
    // as a shortcut.
    const bool control = event.ControlDown() && !event.AltDown();
    const std::size_t rows = RowsInView();
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return MoveCaret(Caret > 0 ? Caret - 1 : 0, shift);
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return MoveCaret(Caret + 1, shift);
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return MoveCaret(Caret > rows - 1 ? Caret - (rows - 1) : 0, shift);
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        // One row less than the view, so that a row stays in common: 10 rows in view move the
        // caret by 9. At least 1, so that the key still moves down where a single row fits.
        return MoveCaret(Caret + std::max<std::size_t>(1, rows - 1), shift);
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return MoveCaret(0, shift);
    case WXK_END:
    case WXK_NUMPAD_END:
        return MoveCaret(Entries->Count() - 1, shift);
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return ScrollTo(Top, Left - 4 * GetCharWidth());
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return ScrollTo(Top, Left + 4 * GetCharWidth());
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        if (control)
            return CopySelection();
        break;
    case 'A':
        if (control)
            return SelectAll();
        break;
    case 'C':
        if (control)
            return CopySelection();
        break;
    case WXK_TAB:
        // Since wxWANTS_CHARS brings Tab here, the focus would stay in the list if this did not
        // move it on.
        Navigate(shift ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // As in a read-only text: Enter presses the dialog's default button.
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this))) {
            if (wxWindow* button = top->GetDefaultItem()) {
                // Made to look like the button's own click, with its id and object, so that
                // handlers bound to the button or its parents answer it as usual.
                wxCommandEvent press(wxEVT_BUTTON, button->GetId());
                press.SetEventObject(button);
                button->GetEventHandler()->ProcessEvent(press);
                return;
            }
        }
        break;
    default:
        break;
    }
    event.Skip();
}

void LogListView::OnFocusChange(wxFocusEvent& event)
{
    // OnPaint draws the caret's dotted frame only while the list has the focus, so gaining or
    // losing it needs a repaint.
    Refresh();
    event.Skip();
}
