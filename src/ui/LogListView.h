#ifndef VELTRANE_UI_LOGLISTVIEW_H
#define VELTRANE_UI_LOGLISTVIEW_H

#include <wx/timer.h>
#include <wx/window.h>

#include <cstddef>
#include <memory>

class LogEntries;
class wxFocusEvent;
class wxKeyEvent;
class wxMouseCaptureLostEvent;
class wxMouseEvent;
class wxPaintEvent;
class wxScrollWinEvent;
class wxSizeEvent;

// The entries of a log, one a row, in a list that draws only the rows in
// view from the entries themselves: a text control would hold every entry
// again, with more than the text for each of its lines, and a refused
// share can log a million. So it shows every entry at once, however many.
//
// A user reads it as a read-only text: it scrolls both ways, as far as the
// widest row it has drawn, and a row is selected by the mouse or the
// keyboard (Shift extends the selection, a drag too, scrolling as it goes;
// Ctrl+A selects every row), and Ctrl+C, Ctrl+Insert or the context menu
// copy the rows selected, exactly, a line each.
class LogListView : public wxWindow
{
public:
    // Asks for `width` pixels and room for `rows` rows.
    LogListView(wxWindow* parent, std::shared_ptr<const LogEntries> entries, int width, int rows);

    // Copies every entry.
    void CopyAll();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocusChange(wxFocusEvent& event);
    void OnDragTimer(wxTimerEvent& event);

    std::size_t RowsInView() const;
    // The row at `y` in the window, kept to the rows there are.
    std::size_t RowAt(int y) const;
    void ScrollTo(std::size_t top, int left);
    void MoveCaret(std::size_t row, bool extend);
    void SelectAll();
    void CopySelection();
    void Copy(std::size_t first, std::size_t last);
    void UpdateScrollbars();
    void EndDrag();

    std::shared_ptr<const LogEntries> Entries;
    int RowHeight;
    int Margin;
    // The first row in view, and how far the rows are scrolled left.
    std::size_t Top = 0;
    int Left = 0;
    // The widest row drawn, with its margins: how far the rows scroll.
    int Widest = 0;
    bool WidestGrew = false;
    // The selection runs from Anchor to Caret, both included, once
    // Selected; the caret is the row that the keyboard moves.
    std::size_t Anchor = 0;
    std::size_t Caret = 0;
    bool Selected = false;
    int WheelTurned = 0;
    bool Dragging = false;
    int DragY = 0;
    wxTimer DragTimer;
};

#endif
