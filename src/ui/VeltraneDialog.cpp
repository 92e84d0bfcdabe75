#include "VeltraneDialog.h"

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#ifndef __WINDOWS__
#include "AppIcon.h"
#endif
#ifdef __WXGTK__
#include "GtkPaint.h"
#include "GtkStatusText.h"
#endif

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

    StatusWindow = new wxTextCtrl(this, ID_StatusWindow, wxEmptyString, wxDefaultPosition,
                                  wxSize(400, 150), wxTE_MULTILINE | wxTE_READONLY,
                                  wxDefaultValidator, "ID_StatusWindow");
    MainSizer->Add(StatusWindow, 1,
                   wxALL | wxEXPAND | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 5);

    ButtonSizer = new wxBoxSizer(wxHORIZONTAL);

    ExitButton = new wxButton(this, ID_ExitButton, _("Quit"), wxDefaultPosition, wxDefaultSize,
                              0, wxDefaultValidator, "ID_ExitButton");
    ExitButton->Enable(false);
    ButtonSizer->Add(ExitButton, 1, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 4);

    MainSizer->Add(ButtonSizer, 0, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 5);

    SetSizer(MainSizer);
    MainSizer->SetSizeHints(this);

    Connect(ID_ExitButton, wxEVT_COMMAND_BUTTON_CLICKED,
            wxCommandEventHandler(VeltraneDialog::OnQuit), nullptr, this);

#ifdef __WINDOWS__
    // The resource compiler stores the group's name as AAAA, without
    // quotes: a name with quotes finds nothing. The bundle takes every
    // size, for the title bar and the taskbar alike.
    SetIcons(wxIconBundle(wxS("AAAA"), nullptr));
#else
    SetIcons(AppIconBundle());
#endif
}

void VeltraneDialog::AppendStatus(const wxString& text)
{
#ifdef __WXGTK__
    AppendAtEnd(*StatusWindow, text + wxS('\n'));
#else
    StatusWindow->AppendText(text + wxS('\n'));
#endif
    Update();
}

void VeltraneDialog::Update()
{
#ifdef __WXGTK__
    // GTK paints only from an event loop, and none runs while the work
    // goes on: let GTK lay out and paint, while user input waits for the
    // modal loop, which paints by itself. A screen shows a few dozen
    // frames a second, so painting more often than that only costs time.
    if (!IsModal()) {
        constexpr std::chrono::milliseconds FrameInterval(40);
        constexpr std::chrono::milliseconds PaintBudget(8);
        const auto now = std::chrono::steady_clock::now();
        if (now - LastPaint < FrameInterval)
            return;
        LastPaint = now;
        ShowStatusEnd();
        wxEventLoopGuarantor loop;
        PaintWithoutInput(PaintBudget);
    }
#endif
    wxDialog::Update();
}

void VeltraneDialog::ShowStatusEnd()
{
#ifdef __WXGTK__
    FollowEnd(*StatusWindow);
#endif
}

void VeltraneDialog::EnableQuit()
{
    // The lines since the last paint have not been scrolled to.
    ShowStatusEnd();
    ExitButton->Enable(true);
}

void VeltraneDialog::OnQuit(wxCommandEvent& /*event*/)
{
    Close(false);
}
