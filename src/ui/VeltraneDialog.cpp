#include "VeltraneDialog.h"

#include "AppIcon.h"
#include "HeldInput.h"
#include "PaintNow.h"
#include "PieceOfLines.h"
#include "StatusArea.h"
#include "WindowCost.h"

#include <wx/button.h>
#include <wx/iconbndl.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#ifdef __WXMSW__
#include <wx/msw/wrapwin.h>
#endif

#include <algorithm>

const wxWindowID VeltraneDialog::ID_StatusWindow = wxNewId();
const wxWindowID VeltraneDialog::ID_ExitButton = wxNewId();

VeltraneDialog* TheStatusDialog = nullptr;

VeltraneDialog::VeltraneDialog(wxWindow* parent, wxWindowID id)
{
    Create(parent, id, _("Veltrane"), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "id");

    // The layout keeps alignment flags that a box sizer ignores here;
    // newer toolkits assert on them, though they change nothing.
    wxSizerFlags::DisableConsistencyChecks();

    MainSizer = new wxBoxSizer(wxVERTICAL);

    // Sizes are in pixels at 96 dpi, scaled for the screen where the
    // platform leaves that to the program.
    StatusWindow
        = new wxTextCtrl(this, ID_StatusWindow, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(400, 150)),
                         wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "ID_StatusWindow");
    MainSizer->Add(StatusWindow, 1, wxALL | wxEXPAND | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL,
                   FromDIP(5));
    PrepareStatusArea(StatusWindow);

    ButtonSizer = new wxBoxSizer(wxHORIZONTAL);

    ExitButton = new wxButton(this, ID_ExitButton, _("Quit"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "ID_ExitButton");
    ExitButton->Enable(false);
    ButtonSizer->Add(ExitButton, 1, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, FromDIP(4));

    MainSizer->Add(ButtonSizer, 0, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, FromDIP(5));

    SetSizer(MainSizer);
    MainSizer->SetSizeHints(this);

    Connect(ID_ExitButton, wxEVT_COMMAND_BUTTON_CLICKED, wxCommandEventHandler(VeltraneDialog::OnQuit),
            nullptr, this);
    Connect(wxEVT_CHAR_HOOK, wxKeyEventHandler(VeltraneDialog::OnKeyBeforeControls), nullptr, this);
    Connect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(VeltraneDialog::OnCloseRequest), nullptr, this);

    SetIcons(AppIconBundle());
}

void VeltraneDialog::AppendStatus(const wxString& text)
{
    PendingStatus << text << wxS('\n');
    PaintIfDue();
}

void VeltraneDialog::ShowPendingStatus()
{
    for (std::size_t from = 0; from < PendingStatus.length();) {
        // The window answers and paints between pieces.
        if (from > 0)
            PaintWhileWorking();
        const std::size_t length = PieceOfLines(PendingStatus, from, StatusPacer.PieceLength());
        const auto pieceStart = AppendPacer::Clock::now();
        AppendToStatusArea(*StatusWindow, PendingStatus, from, length);
        const auto pieceCost = AppendPacer::Clock::now() - pieceStart;
        // Every piece ends with a line break, and only lines hold one.
        const auto added = static_cast<std::size_t>(
            std::count(PendingStatus.begin() + from, PendingStatus.begin() + from + length, wxS('\n')));
        CountWindowCost(WindowWork::Append, pieceCost, LinesShown, added);
        LinesShown += added;
        StatusPacer.PieceAppended(length, pieceCost);
        from += length;
    }
    PendingStatus.clear();
}

void VeltraneDialog::PaintWhileWorking()
{
    const auto start = AppendPacer::Clock::now();
    PaintLeavingInputQueued(*this);
    // Also ends a frame that GTK left half done, which holds back the
    // events that came meanwhile: input made now must reach the queue, to
    // be dropped once the work is done.
    wxDialog::Update();
    const auto end = AppendPacer::Clock::now();
    CountWindowCost(WindowWork::Look, end - start, LinesShown);
    StatusPacer.Looked(end);
}

void VeltraneDialog::Update()
{
    if (IsModal()) {
        ShowPendingStatus();
        wxDialog::Update();
        return;
    }
    PaintWhileWorking();
}

void VeltraneDialog::PaintIfDue()
{
    if (IsModal()) {
        ShowPendingStatus();
        wxDialog::Update();
        return;
    }
    // No event loop runs while the work goes on, so the dialog looks at
    // its queue and paints from here, at the pace that the pacer sets.
    const auto now = AppendPacer::Clock::now();
    if (!StatusPacer.IsLookDue(now))
        return;
    if (PendingStatus.empty() || !StatusPacer.IsShowDue(now)) {
        PaintWhileWorking();
        return;
    }
    ShowPendingStatus();
    const auto paintStart = AppendPacer::Clock::now();
    ShowStatusAreaEnd(*StatusWindow);
    PaintLeavingInputQueued(*this);
    wxDialog::Update();
    const auto end = AppendPacer::Clock::now();
    CountWindowCost(WindowWork::Paint, end - paintStart, LinesShown);
    StatusPacer.Shown(now, end);
}

bool VeltraneDialog::EnableQuit()
{
    ShowPendingStatus();
    // Whatever stood in for the status area while the work ran goes first:
    // the end is shown in the control that stays.
    FinishStatusArea(*StatusWindow);
    ShowStatusAreaEnd(*StatusWindow);
    ReportWindowCost();
    // What the user did to the disabled window must not act now that it
    // is enabled: a click on the grey Quit would end the program the
    // moment the work is done, before the report could be read.
    if (DropHeldInput(*this))
        CloseRequestHeld = true;
    // A close asked during the work is carried out now, not from the modal
    // loop: GTK lays out every line of the status area before the loop
    // gets to it.
    if (CloseRequestHeld)
        return false;
    // What the toolkit logged is shown before Quit is enabled, not at the
    // modal loop's first idle: a key pressed the moment Quit looks enabled
    // would otherwise close the toolkit's message box unread, which takes
    // Enter as its own.
    wxLog::FlushActive();
    if (CloseRequestHeld)
        return false;
    ExitButton->Enable(true);
    // Enter, Space and Esc then end the program as a click on Quit does.
    ExitButton->SetDefault();
    ExitButton->SetFocus();
    return true;
}

void VeltraneDialog::OnCloseRequest(wxCloseEvent& event)
{
    // A close request that comes before the dialog's modal loop runs (the
    // window manager's, which the log box hands on from its own loop)
    // would merely hide a dialog that is not modal yet: it is held, and
    // carried out as soon as EnableQuit returns, with the log box closed.
    if (!IsModal() && event.CanVeto()) {
        event.Veto();
        HoldCloseRequest();
        return;
    }
    event.Skip();
}

void VeltraneDialog::HoldCloseRequest()
{
    CloseRequestHeld = true;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* box = wxDynamicCast(window, wxDialog);
        if (box != nullptr && box != this && box->IsModal())
            box->EndModal(wxID_CANCEL);
    }
}

#ifdef __WXMSW__
WXLRESULT VeltraneDialog::MSWWindowProc(WXUINT message, WXWPARAM wParam, WXLPARAM lParam)
{
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE && !IsEnabled() && !IsModal()) {
        HoldCloseRequest();
        return 0;
    }
    return wxDialog::MSWWindowProc(message, wParam, lParam);
}
#endif

void VeltraneDialog::OnKeyBeforeControls(wxKeyEvent& event)
{
    // Esc acts as a click on Quit once it is enabled. The toolkit's own
    // escape id cannot do it: Quit closes the dialog, and the toolkit's
    // close handling would then click Quit again, which it refuses.
    if (event.GetKeyCode() == WXK_ESCAPE && ExitButton->IsEnabled()) {
        wxCommandEvent click(wxEVT_BUTTON, ID_ExitButton);
        click.SetEventObject(ExitButton);
        ExitButton->Command(click);
        return;
    }
    event.Skip();
}

void VeltraneDialog::OnQuit(wxCommandEvent& /*event*/)
{
    Close(false);
}
