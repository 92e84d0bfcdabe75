#include "ToolkitLog.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include <algorithm>

#if wxUSE_LOGGUI && !wxUSE_LOG_DIALOG

namespace {

// How many entries a message box can show with its button still on the
// screen. The system centres the box on the program's window and, under
// Wine at least, does not move it back onto the screen: it has twice the
// room between the window's centre and the nearer edge of the screen, less
// some rows for its frame, its title and its button. An entry takes up to
// three rows, as a long path wraps.
std::size_t EntriesThatFit()
{
    const wxRect screen = wxGetClientDisplayRect();
    int centre = screen.y + screen.height / 2;
    int rowHeight = std::max(1, wxNORMAL_FONT->GetPixelSize().y);
    if (const wxWindow* window = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr) {
        const wxRect rect = window->GetScreenRect();
        centre = rect.y + rect.height / 2;
        rowHeight = std::max(rowHeight, window->GetCharHeight());
    }
    const int room = 2 * std::max(0, std::min(centre - screen.y, screen.GetBottom() - centre));
    const int rows = room / rowHeight - 8;
    return static_cast<std::size_t>(std::max(1, rows / 3));
}

class LogShowingEveryEntry : public wxLogGui
{
protected:
    void DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt& /*severities*/,
                                   const wxArrayLong& /*times*/, const wxString& title, int style) override
    {
        // The newest first, as the toolkit means to; as many as fit the
        // screen, then how many more there were, so that a box for a
        // thousand refused files keeps its button on the screen.
        const std::size_t shown = std::min(messages.size(), EntriesThatFit());
        wxString text;
        for (std::size_t n = messages.size(); n > messages.size() - shown; --n)
            text << messages[n - 1] << wxS('\n');
        if (shown < messages.size())
            text << wxString::Format(_("... and %lu more (%lu in all)"),
                                     static_cast<unsigned long>(messages.size() - shown),
                                     static_cast<unsigned long>(messages.size()))
                 << wxS('\n');
        // As the toolkit shows a single entry.
        wxMessageBox(text, title, wxOK | style);
    }
};

} // namespace

void UseToolkitLogShowingEveryEntry()
{
    delete wxLog::SetActiveTarget(new LogShowingEveryEntry);
}

#else

void UseToolkitLogShowingEveryEntry()
{
}

#endif
