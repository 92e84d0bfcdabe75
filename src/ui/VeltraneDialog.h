#ifndef VELTRANE_UI_VELTRANEDIALOG_H
#define VELTRANE_UI_VELTRANEDIALOG_H

#include "AppendPacer.h"
#include "StatusArea.h"

#include <wx/dialog.h>

#include <memory>

class wxBoxSizer;
class wxButton;
class wxCloseEvent;
class wxCommandEvent;
class wxKeyEvent;
class wxTextCtrl;

// The program's only window: a read-only status area, one line per
// outcome, above a Quit button that is enabled once the work is done.
class VeltraneDialog : public wxDialog
{
public:
    static const wxWindowID ID_StatusWindow;
    static const wxWindowID ID_ExitButton;

    VeltraneDialog(wxWindow* parent, wxWindowID id);

    // Adds `text` and a line break to the end of the status, in call
    // order. While the work runs the line may wait, so that a long run
    // appends in batches: it is in the status area by the next paint
    // that the pacer allows, a tenth of a second later while showing is
    // cheap, and always once ShowPendingStatus or EnableQuit returns.
    void AppendStatus(const wxString& text);
    // Puts every line that waits into the status area now.
    void ShowPendingStatus();
    // Shows every line, drops the clicks and keys held while the work ran,
    // shows what the toolkit logged meanwhile, then enables the Quit button
    // and gives it the keyboard, and returns true: the dialog's modal loop
    // is to run. Where the user asked to close the window during the work,
    // or while the log was shown, returns false at once instead, the log
    // not shown or closed: the program is to end now.
    bool EnableQuit();
    // Ends the work where memory gave out (a std::bad_alloc, which
    // PaintIfDue throws itself while the work runs once the room that the
    // rest of a run may need can no longer be had): frees the memory kept
    // back for this, and says so in a last line and in the log.
    void ReportMemoryGaveOut();
    void OnQuit(wxCommandEvent& event);
    void OnKeyBeforeControls(wxKeyEvent& event);
    void OnCloseRequest(wxCloseEvent& event);
#ifdef __WXMSW__
    // Windows drops the close that the close box and Alt+F4 ask of a
    // disabled window, as this one is while the log box shows: it is
    // taken here, before the system's own handling.
    WXLRESULT MSWWindowProc(WXUINT message, WXWPARAM wParam, WXLPARAM lParam) override;
#endif

    // Whether the work is done: every line shown, what the toolkit logged
    // meanwhile read, and Quit enabled. Until then a request to close is
    // held, and every line appended may wait for the pacer.
    bool IsWorkDone() const;

    // Paints at once, as the toolkit's Update does. No event loop runs
    // while the work goes on, and GTK paints only from one: the window
    // then also answers the system, leaving input queued.
    void Update() override;
    // Paints if it is time: every line appended and every few entries of
    // the folder walk ask, so that while the work runs the window answers
    // and paints every few dozen milliseconds and shows the lines that
    // wait at the pace that their cost allows.
    void PaintIfDue();

    wxButton* ExitButton;
    wxBoxSizer* ButtonSizer;
    // The status area's control; on Windows set to a new control holding
    // the same text after a resize of the finished window.
    wxTextCtrl* StatusWindow;
    wxBoxSizer* MainSizer;

private:
    // Paints what is invalid and answers the system, leaving input queued.
    void PaintWhileWorking();
    // Appends the lines that wait from `from` on, which it moves past each
    // piece appended.
    void AppendPendingStatus(std::size_t& from);
    // Holds a close asked before the modal loop runs, for EnableQuit, and
    // closes the log box if one shows.
    void HoldCloseRequest();

    // What shows the status in StatusWindow's place, and fills it.
    std::unique_ptr<StatusArea> Status;
    bool WorkIsDone = false;
    // A request to close made before Quit was enabled, carried out once it
    // is.
    bool CloseRequestHeld = false;
    // Kept back while the work runs, so that a run whose memory gives out
    // can still show its last lines and its end.
    std::unique_ptr<char[]> MemoryReserve;
    bool MemoryGaveOut = false;
    wxString PendingStatus;
    // How many lines, and characters, the status area holds.
    std::size_t LinesShown = 0;
    std::size_t CharactersShown = 0;
    AppendPacer StatusPacer;
};

// The dialog that every outcome is reported to while the work runs.
extern VeltraneDialog* TheStatusDialog;

#endif
