#include "ToolkitLog.h"

#include "ui/LogEntriesDialog.h"

#include <wx/app.h>
#include <wx/log.h>

#if wxUSE_LOGGUI && !wxUSE_LOG_DIALOG

namespace {

class LogShowingEveryEntry : public wxLogGui
{
protected:
    void DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt& /*severities*/,
                                   const wxArrayLong& /*times*/, const wxString& title,
                                   int /*style*/) override
    {
        LogEntriesDialog dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, title, messages);
        dialog.ShowModal();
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
