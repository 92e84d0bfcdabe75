#include "LogEntriesDialog.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The screen area that `window` is on, less the task bar and docks.
wxRect ScreenAreaOf(const wxWindow* window)
{
    const int index = window != nullptr ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

} // namespace

LogEntriesDialog::LogEntriesDialog(wxWindow* parent, const wxString& title, const wxArrayString& entries)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    wxString text;
    for (std::size_t n = entries.size(); n > 0; --n)
        text << entries[n - 1] << wxS('\n');

    const wxRect area = ScreenAreaOf(parent);
    const int charWidth = std::max(1, GetCharWidth());
    const int charHeight = std::max(1, GetCharHeight());
    // Room for a path or two a line, and for every entry up to what the
    // screen holds; the text scrolls past that.
    const int rows = static_cast<int>(std::min<std::size_t>(entries.size() + 1, 30));
    const wxSize wanted(std::min(90 * charWidth, area.width * 3 / 4), std::max(4, rows) * charHeight);

    auto* entriesText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wanted,
                                       wxTE_MULTILINE | wxTE_READONLY);
    // A multi-line control's default limit would cut a long log short.
    entriesText->SetMaxLength(0);
    entriesText->ChangeValue(text);
    entriesText->SetInsertionPoint(0);

    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(entriesText, 1, wxALL | wxEXPAND, 8);
    sizer->Add(ok, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 8);
    SetSizer(sizer);
    sizer->Fit(this);
    // Fitted to the text's wanted size; a user or a small screen may make
    // it smaller.
    entriesText->SetMinSize(wxSize(20 * charWidth, 3 * charHeight));
    SetMinSize(ClientToWindowSize(sizer->GetMinSize()));

    // Within the screen, the text giving up height first, and centred on
    // the window it reports for, moved onto the screen where that would
    // leave part of it off.
    const wxSize size(std::min(GetSize().x, area.width), std::min(GetSize().y, area.height));
    SetSize(size);
    if (parent != nullptr)
        CentreOnParent();
    else
        CentreOnScreen();
    const wxPoint at = GetPosition();
    Move(std::clamp(at.x, area.x, area.GetRight() + 1 - size.x),
         std::clamp(at.y, area.y, area.GetBottom() + 1 - size.y));

    // Enter closes it as a message box does, and Tab moves to the entries.
    ok->SetFocus();
}
