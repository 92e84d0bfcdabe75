#include "LogEntriesDialog.h"

#include "LogEntries.h"
#include "LogListView.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>

#include <algorithm>
#include <utility>

namespace {

// The screen area that `window` is on, less the task bar and docks.
wxRect ScreenAreaOf(const wxWindow* window)
{
    const int index = window != nullptr ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

} // namespace

LogEntriesDialog::LogEntriesDialog(wxWindow* parent, const wxString& title,
                                   std::shared_ptr<const LogEntries> entries)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const wxRect area = ScreenAreaOf(parent);
    const int charWidth = std::max(1, GetCharWidth());
    const int charHeight = std::max(1, GetCharHeight());
    // Room for a long path a row, and for every entry up to what the
    // screen holds, a scrollbar's height included; the list scrolls past
    // that.
    const int rows = static_cast<int>(std::min<std::size_t>(entries->Count() + 2, 30));
    EntriesList = new LogListView(this, std::move(entries), std::min(90 * charWidth, area.width * 3 / 4),
                                  std::max(4, rows));

    auto* copy = new wxButton(this, wxID_COPY);
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(copy, 0, wxRIGHT, 8);
    buttons->Add(ok);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(EntriesList, 1, wxALL | wxEXPAND, 8);
    sizer->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 8);
    SetSizer(sizer);
    // Sized to the list's wanted size, which a user or a small screen may
    // make smaller. Not by the sizer's Fit: GTK's port fits a window again
    // when it shows, to the smaller size by then allowed.
    const wxSize fitted = ClientToWindowSize(sizer->GetMinSize());
    EntriesList->SetMinSize(wxSize(20 * charWidth, 3 * charHeight));
    SetMinSize(ClientToWindowSize(sizer->GetMinSize()));

    // Within the screen, the list giving up height first, and centred on
    // the window it reports for, moved onto the screen where that would
    // leave part of it off.
    const wxSize size(std::min(fitted.x, area.width), std::min(fitted.y, area.height));
    SetSize(size);
    if (parent != nullptr)
        CentreOnParent();
    else
        CentreOnScreen();
    const wxPoint at = GetPosition();
    Move(std::clamp(at.x, area.x, area.GetRight() + 1 - size.x),
         std::clamp(at.y, area.y, area.GetBottom() + 1 - size.y));

    Bind(wxEVT_BUTTON, &LogEntriesDialog::OnCopy, this, wxID_COPY);

    // Enter closes it as a message box does, and Tab moves to the entries.
    ok->SetFocus();
}

void LogEntriesDialog::OnCopy(wxCommandEvent& /*event*/)
{
    EntriesList->CopyAll();
}
