#ifndef VELTRANE_UI_LOGAREA_H
#define VELTRANE_UI_LOGAREA_H

#include <cstddef>
#include <deque>
#include <string>

class wxString;
class wxTextCtrl;
class wxWindow;

// What the log box needs of its text control and of the clipboard beyond
// the toolkit's portable calls; each platform has its own file.
//
// The log's entries are kept in what the platform's text control takes
// without a conversion: UTF-8 for GTK, UTF-16 with the edit control's
// CR LF line ends for Windows. A refused share can log a million entries,
// and the toolkit's own log keeps each as a wide string with a time stamp.
#ifdef __WXMSW__
using LogChar = wchar_t;
#else
using LogChar = char;
#endif
using LogBlock = std::basic_string<LogChar>;

// Lets the multi-line `control` hold any amount of text: a control's
// default limit would cut a long log short.
void PrepareLogArea(wxTextCtrl& control);

// Adds `entry` to the end of `block` as one line.
void AppendLogLine(LogBlock& block, const wxString& entry);

// Appends `length` characters of `text` from `from` on at the very end of
// the multi-line `control`, which holds `held` characters, leaving its
// selection, cursor and scrolling as the user left them.
void AppendToLogArea(wxTextCtrl& control, std::size_t held, const LogBlock& text, std::size_t from,
                     std::size_t length);

// Destroys `control`, with what the platform made for it.
void DestroyLogArea(wxTextCtrl& control);

// Puts on the clipboard, as the platform's text, for `owner`'s program,
// the whole text of `control` followed by `rest` from `from` on: the
// entries that the control holds and those still to come.
void CopyLogText(wxWindow& owner, wxTextCtrl& control, const std::deque<LogBlock>& rest, std::size_t from);

#endif
