#include "ToolkitLog.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

#if wxUSE_LOGGUI && !wxUSE_LOG_DIALOG

namespace {

class LogShowingEveryEntry : public wxLogGui
{
protected:
    void DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt& /*severities*/,
                                   const wxArrayLong& /*times*/, const wxString& title, int style) override
    {
        wxString text;
        for (std::size_t n = messages.size(); n > 0; --n)
            text << messages[n - 1] << wxS('\n');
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
