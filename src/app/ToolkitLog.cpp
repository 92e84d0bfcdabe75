#include "ToolkitLog.h"

#include "convert/ExactFileNames.h"
#include "ui/LogArea.h"
#include "ui/LogEntriesDialog.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <utility>

namespace {

class LogShowingEveryEntry : public wxLog
{
public:
    void Forget()
    {
        Entries.clear();
        Lines = 0;
    }

    void Flush() override
    {
        wxLog::Flush();
        if (Lines == 0)
            return;
        // Taken first: the dialog's own loop flushes the log again.
        LogLines entries = std::move(Entries);
        const std::size_t lines = Lines;
        Forget();
        // Titled as the toolkit's own log titles what it shows.
        const wxString title = wxString::Format(_("%s Error"), wxTheApp->GetAppDisplayName());
        LogEntriesDialog dialog(wxTheApp->GetTopWindow(), title, std::move(entries), lines);
        dialog.ShowModal();
    }

protected:
    // The toolkit's words for an entry, with the system's reason, reach
    // here whole; what it logs below a message (status, verbose and debug
    // lines) is no report to the user.
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& /*info*/) override
    {
        if (level > wxLOG_Message)
            return;
        AppendLogLine(Entries, ReadableFileName(message));
        ++Lines;
    }

private:
    LogLines Entries;
    std::size_t Lines = 0;
};

LogShowingEveryEntry* TheLog = nullptr;

} // namespace

void UseToolkitLogShowingEveryEntry()
{
    TheLog = new LogShowingEveryEntry;
    delete wxLog::SetActiveTarget(TheLog);
}

void ForgetToolkitLog()
{
    if (TheLog != nullptr && wxLog::GetActiveTarget() == TheLog)
        TheLog->Forget();
}
