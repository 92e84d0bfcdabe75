#include "ToolkitLog.h"

#include "convert/ExactFileNames.h"
#include "ui/LogEntries.h"
#include "ui/LogEntriesDialog.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <memory>
#include <utility>

namespace {

class LogShowingEveryEntry : public wxLog
{
public:
    void Forget() { Entries = LogEntries(); }

    void Flush() override
    {
        wxLog::Flush();
        if (Entries.Count() == 0)
            return;
        // Taken first: the dialog's own loop flushes the log again.
        auto entries = std::make_shared<const LogEntries>(std::move(Entries));
        Forget();
        // Titled as the toolkit's own log titles what it shows.
        const wxString title = wxString::Format(_("%s Error"), wxTheApp->GetAppDisplayName());
        LogEntriesDialog dialog(wxTheApp->GetTopWindow(), title, std::move(entries));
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
        Entries.Add(ReadableFileName(message));
    }

private:
    LogEntries Entries;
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
