#ifndef VELTRANE_UI_LOGAREA_H
#define VELTRANE_UI_LOGAREA_H

#include <cstddef>
#include <string>

class wxString;
class wxTextCtrl;
class wxWindow;

// What the log box needs of its text control and of the clipboard beyond
// the toolkit's portable calls; each platform has its own file.
//
// The log's entries are kept as one text, a line each, in what the
// platform's text control takes without a conversion: UTF-8 for GTK,
// UTF-16 with the edit control's CR LF line ends for Windows. A refused
// share can log a million entries, and the toolkit's own log keeps each as
// a wide string with a time stamp.
#ifdef __WXMSW__
using LogLines = std::wstring;
#else
using LogLines = std::string;
#endif

// Lets the multi-line `control` hold any amount of text: a control's
// default limit would cut a long log short.
void PrepareLogArea(wxTextCtrl& control);

// Adds `entry` to the end of `text` as one line.
void AppendLogLine(LogLines& text, const wxString& entry);

// Appends `length` characters of `text` from `from` on at the very end of
// the multi-line `control`, leaving its selection, cursor and scrolling as
// the user left them.
void AppendToLogArea(wxTextCtrl& control, const LogLines& text, std::size_t from, std::size_t length);

// Puts the whole of `text` on the clipboard as the platform's text, for
// `owner`'s program.
void CopyLogText(wxWindow& owner, const LogLines& text);

#endif
