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
#include <cstdlib>
#include <new>

const wxWindowID VeltraneDialog::ID_StatusWindow = wxNewId();
const wxWindowID VeltraneDialog::ID_ExitButton = wxNewId();

VeltraneDialog* TheStatusDialog = nullptr;

namespace {

// The memory kept back for the end of a run whose memory gives out, and
// the least room that the work's next steps need. A toolkit or a control
// that cannot have a block ends the program on the spot or drops the text
// it was given, so the work stops while a block as large as the text
// shown so far can still be had: an edit control moves its text whole to
// grow it, and a copy of the text (Copy, a screen reader) takes as much.
// Asked for and given back at each show, a block that is never written to
// costs address space for a moment, not memory.
constexpr std::size_t ReserveBytes = std::size_t {16} << 20;
constexpr std::size_t LeastHeadroomBytes = std::size_t {4} << 20;

bool HeadroomLeft(std::size_t characters)
{
    const std::size_t bytes = std::max(LeastHeadroomBytes, characters * sizeof(wchar_t));
    // Through a volatile, so that the compiler cannot take the block as
    // given and leave the call out.
    void* volatile block = std::malloc(bytes);
    const bool left = block != nullptr;
    std::free(block);
    return left;
}

} // namespace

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
    Status = std::make_unique<StatusArea>(*StatusWindow,
                                          [this](wxTextCtrl& control) { StatusWindow = &control; });

    ButtonSizer = new wxBoxSizer(wxHORIZONTAL);

    ExitButton = new wxButton(this, ID_ExitButton, _("Quit"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "ID_ExitButton");
    ExitButton->Enable(false);
    ButtonSizer->Add(ExitButton, 1, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, FromDIP(4));

    MainSizer->Add(ButtonSizer, 0, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, FromDIP(5));

    SetSizer(MainSizer);
    MainSizer->SetSizeHints(this);

    MemoryReserve.reset(new (std::nothrow) char[ReserveBytes]);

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
    std::size_t from = 0;
    try {
        AppendPendingStatus(from);
    } catch (const std::bad_alloc&) {
        // The pieces already in the status area are not shown again.
        PendingStatus.erase(0, from);
        throw;
    }
    PendingStatus.clear();
}

void VeltraneDialog::AppendPendingStatus(std::size_t& from)
{
    while (from < PendingStatus.length()) {
        // The window answers and paints between pieces.
        if (from > 0)
            PaintWhileWorking();
        const std::size_t length = PieceOfLines(PendingStatus, from, StatusPacer.PieceLength());
        const auto pieceStart = AppendPacer::Clock::now();
        Status->Append(PendingStatus, from, length);
        const auto pieceCost = AppendPacer::Clock::now() - pieceStart;
        // Every piece ends with a line break, and only lines hold one.
        const auto added = static_cast<std::size_t>(
            std::count(PendingStatus.begin() + from, PendingStatus.begin() + from + length, wxS('\n')));
        CountWindowCost(WindowWork::Append, pieceCost, LinesShown, added);
        LinesShown += added;
        CharactersShown += length;
        StatusPacer.PieceAppended(length, pieceCost);
        from += length;
    }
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
    if (IsWorkDone()) {
        ShowPendingStatus();
        wxDialog::Update();
        return;
    }
    PaintWhileWorking();
}

void VeltraneDialog::PaintIfDue()
{
    if (IsWorkDone()) {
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
    Status->ShowEnd();
    PaintLeavingInputQueued(*this);
    wxDialog::Update();
    const auto end = AppendPacer::Clock::now();
    CountWindowCost(WindowWork::Paint, end - paintStart, LinesShown);
    StatusPacer.Shown(now, end);
    // Looked at as often as lines are shown, which is where the text grows.
    if (!MemoryGaveOut && !HeadroomLeft(CharactersShown))
        throw std::bad_alloc();
}

void VeltraneDialog::ReportMemoryGaveOut()
{
    MemoryGaveOut = true;
    MemoryReserve.reset();
    // Shown with the lines that wait, by EnableQuit, now that the reserve
    // is free.
    PendingStatus << _("out of memory: the work stopped here") << wxS('\n');
    wxLogError(_("Veltrane ran out of memory and stopped its work. The files it had not reached, all those "
                 "not listed in its window, were left as they were."));
}

bool VeltraneDialog::EnableQuit()
{
    ShowPendingStatus();
    // Whatever stood in for the status area while the work ran goes first:
    // the end is shown in the control that stays.
    Status->WorkDone();
    Status->ShowEnd();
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
    WorkIsDone = true;
    ExitButton->Enable(true);
    // Enter, Space and Esc then end the program as a click on Quit does.
    ExitButton->SetDefault();
    ExitButton->SetFocus();
    return true;
}

bool VeltraneDialog::IsWorkDone() const
{
    return WorkIsDone;
}

void VeltraneDialog::OnCloseRequest(wxCloseEvent& event)
{
    // A close request that comes before the dialog's modal loop runs (the
    // window manager's, which the log box hands on from its own loop)
    // would merely hide a dialog that is not modal yet: it is held, and
    // carried out as soon as EnableQuit returns, with the log box closed.
    if (!IsWorkDone() && event.CanVeto()) {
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
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE && !IsEnabled() && !IsWorkDone()) {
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
    if (event.GetKeyCode() == WXK_ESCAPE && IsWorkDone()) {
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
