#include "LogEntriesDialog.h"

#include "PieceOfLines.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>

namespace {

// The screen area that `window` is on, less the task bar and docks.
wxRect ScreenAreaOf(const wxWindow* window)
{
    const int index = window != nullptr ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

// Large enough that a piece seldom needs more than one block, small enough
// to be a small part of a long log.
constexpr std::size_t BlockLength = 1 << 20;

// Between pieces the window handles what came meanwhile and paints, and GTK
// lays out what it was given, as it does only when nothing more urgent
// waits.
constexpr int FillGapMs = 10;

} // namespace

void AddLogEntry(LogLines& lines, const wxString& entry)
{
    // Blocks are reserved whole, so that none grows by copying itself.
    if (lines.Blocks.empty() || lines.Blocks.back().size() >= BlockLength) {
        lines.Blocks.emplace_back();
        lines.Blocks.back().reserve(BlockLength + 1024);
    }
    AppendLogLine(lines.Blocks.back(), entry);
    ++lines.Count;
}

LogEntriesDialog::LogEntriesDialog(wxWindow* parent, const wxString& title, LogLines entries)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    , Rest(std::move(entries.Blocks))
    , FillTimer(this)
{
    const wxRect area = ScreenAreaOf(parent);
    const int charWidth = std::max(1, GetCharWidth());
    const int charHeight = std::max(1, GetCharHeight());
    // Room for a path or two a line, and for every entry up to what the
    // screen holds; the text scrolls past that.
    const int rows = static_cast<int>(std::min<std::size_t>(entries.Count + 1, 30));
    const wxSize wanted(std::min(90 * charWidth, area.width * 3 / 4), std::max(4, rows) * charHeight);

    EntriesText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wanted,
                                 wxTE_MULTILINE | wxTE_READONLY);
    PrepareLogArea(*EntriesText);

    auto* copy = new wxButton(this, wxID_COPY);
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(copy, 0, wxRIGHT, 8);
    buttons->Add(ok);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(EntriesText, 1, wxALL | wxEXPAND, 8);
    sizer->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 8);
    SetSizer(sizer);
    sizer->Fit(this);
    // Fitted to the text's wanted size; a user or a small screen may make
    // it smaller.
    EntriesText->SetMinSize(wxSize(20 * charWidth, 3 * charHeight));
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

    Bind(wxEVT_TIMER, &LogEntriesDialog::OnFill, this);
    Bind(wxEVT_BUTTON, &LogEntriesDialog::OnCopy, this, wxID_COPY);
    // A log that fits a piece shows whole at once; the text starts at its
    // first entry, and later pieces leave it there.
    AppendPiece();
    EntriesText->SetInsertionPoint(0);

    // Enter closes it as a message box does, and Tab moves to the entries.
    ok->SetFocus();
}

void LogEntriesDialog::AppendPiece()
{
    if (Rest.empty())
        return;
    const LogBlock& block = Rest.front();
    const std::size_t length = PieceOfLines(block, Appended, Pacer.PieceLength());
    const auto start = AppendPacer::Clock::now();
    AppendToLogArea(*EntriesText, Held, block, Appended, length);
    Held += length;
    Pacer.PieceAppended(length, AppendPacer::Clock::now() - start);
    Appended += length;
    if (Appended == block.size()) {
        Rest.pop_front();
        Appended = 0;
    }
    if (!Rest.empty())
        FillTimer.StartOnce(FillGapMs);
}

LogEntriesDialog::~LogEntriesDialog()
{
    FillTimer.Stop();
    DestroyLogArea(*EntriesText);
}

void LogEntriesDialog::OnFill(wxTimerEvent& /*event*/)
{
    AppendPiece();
}

void LogEntriesDialog::OnCopy(wxCommandEvent& /*event*/)
{
    CopyLogText(*this, *EntriesText, Rest, Appended);
}
