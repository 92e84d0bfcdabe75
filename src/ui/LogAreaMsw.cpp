#include "LogArea.h"

#include "WineEditRoomMsw.h"
#include "WordBreakMsw.h"

#include <wx/msw/wrapwin.h>
#include <wx/string.h>
#include <wx/textctrl.h>

#include <cstring>

// The status area's rule of where to wrap, which spares Wine a search of
// the whole text after every piece (WordBreakMsw.h).
void PrepareLogArea(wxTextCtrl& control)
{
    control.SetMaxLength(0);
    ::SendMessageW(static_cast<HWND>(control.GetHWND()), EM_SETWORDBREAKPROC, 0,
                   reinterpret_cast<LPARAM>(&BreakAfterBlanks));
}

void AppendLogLine(LogBlock& block, const wxString& entry)
{
    block.append(entry.wc_str(), entry.length());
    block += L"\r\n";
}

namespace {

// The room made ahead for the one log box's text, under Wine.
HWND RoomOf = nullptr;
WineEditRoom Room;

} // namespace

// The edit control's own append (EM_REPLACESEL at the end) moves the
// selection there and scrolls to it: both are put back as they were, with
// drawing held meanwhile, so that a user reading or selecting the entries
// is left where they were. The end is known, not asked for: Wine counts
// the whole text when asked for its length after a change.
void AppendToLogArea(wxTextCtrl& control, std::size_t held, const LogBlock& text, std::size_t from,
                     std::size_t length)
{
    const HWND edit = static_cast<HWND>(control.GetHWND());
    if (RoomOf != edit) {
        RoomOf = edit;
        Room = WineEditRoom();
    }
    Room.MakeRoom(edit, held + length);
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const LRESULT firstLine = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    ::SendMessageW(edit, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(held), static_cast<LPARAM>(held));
    const std::wstring piece(text, from, length);
    ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
    ::SendMessageW(edit, EM_SETSEL, start, end);
    const LRESULT nowFirst = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (nowFirst != firstLine)
        ::SendMessageW(edit, EM_LINESCROLL, 0, firstLine - nowFirst);
    ::SendMessageW(edit, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(edit, nullptr, TRUE);
}

void DestroyLogArea(wxTextCtrl& control)
{
    if (RoomOf == static_cast<HWND>(control.GetHWND())) {
        RoomOf = nullptr;
        Room = WineEditRoom();
    }
    WineEditRoom::Destroy(control);
}

// Read from the control straight into the clipboard's block: the one copy.
void CopyLogText(wxWindow& owner, wxTextCtrl& control, const std::deque<LogBlock>& rest, std::size_t from)
{
    const HWND edit = static_cast<HWND>(control.GetHWND());
    const std::size_t shown = static_cast<std::size_t>(::GetWindowTextLengthW(edit));
    std::size_t length = shown;
    std::size_t skip = from;
    for (const LogBlock& block : rest) {
        length += block.size() - skip;
        skip = 0;
    }
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
    auto* chars = memory != nullptr ? static_cast<wchar_t*>(::GlobalLock(memory)) : nullptr;
    if (chars == nullptr) {
        if (memory != nullptr)
            ::GlobalFree(memory);
        return;
    }
    wchar_t* at = chars + ::GetWindowTextW(edit, chars, static_cast<int>(shown + 1));
    for (const LogBlock& block : rest) {
        std::memcpy(at, block.data() + from, (block.size() - from) * sizeof(wchar_t));
        at += block.size() - from;
        from = 0;
    }
    *at = L'\0';
    ::GlobalUnlock(memory);
    if (::OpenClipboard(static_cast<HWND>(owner.GetHWND()))) {
        const bool taken = ::EmptyClipboard() && ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        ::CloseClipboard();
        if (taken)
            return;
    }
    ::GlobalFree(memory);
}
