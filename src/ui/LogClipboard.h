#ifndef VELTRANE_UI_LOGCLIPBOARD_H
#define VELTRANE_UI_LOGCLIPBOARD_H

#include <cstddef>
#include <memory>

class LogEntries;
class wxWindow;

// Puts entries `first` to `last` (less than entries' Count()) of `entries`
// on the clipboard, as the platform's text, each followed by the
// platform's line end, for `owner`'s program. The clipboard may keep
// `entries` for as long as it offers them, past the log box's end. False
// where the clipboard did not take them: another program holds it, or
// memory ran out.
bool CopyLogEntries(wxWindow& owner, const std::shared_ptr<const LogEntries>& entries, std::size_t first,
                    std::size_t last);

#endif
