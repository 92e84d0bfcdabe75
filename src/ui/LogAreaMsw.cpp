#include "LogArea.h"

#include <wx/msw/wrapwin.h>
#include <wx/string.h>
#include <wx/textctrl.h>

#include <cstring>

void PrepareLogArea(wxTextCtrl& control)
{
    control.SetMaxLength(0);
}

void AppendLogLine(LogLines& text, const wxString& entry)
{
    text.append(entry.wc_str(), entry.length());
    text += L"\r\n";
}

// The edit control's own append (EM_REPLACESEL at the end) moves the
// selection there and scrolls to it: both are put back as they were, with
// drawing held meanwhile, so that a user reading or selecting the entries
// is left where they were.
void AppendToLogArea(wxTextCtrl& control, const LogLines& text, std::size_t from, std::size_t length)
{
    const HWND edit = static_cast<HWND>(control.GetHWND());
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const LRESULT firstLine = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    ::SendMessageW(edit, WM_SETREDRAW, FALSE, 0);
    const LRESULT textEnd = ::GetWindowTextLengthW(edit);
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(textEnd), static_cast<LPARAM>(textEnd));
    const std::wstring piece(text, from, length);
    ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
    ::SendMessageW(edit, EM_SETSEL, start, end);
    const LRESULT nowFirst = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (nowFirst != firstLine)
        ::SendMessageW(edit, EM_LINESCROLL, 0, firstLine - nowFirst);
    ::SendMessageW(edit, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(edit, nullptr, TRUE);
}

void CopyLogText(wxWindow& owner, const LogLines& text)
{
    const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* chars = block != nullptr ? static_cast<wchar_t*>(::GlobalLock(block)) : nullptr;
    if (chars == nullptr) {
        if (block != nullptr)
            ::GlobalFree(block);
        return;
    }
    std::memcpy(chars, text.data(), text.size() * sizeof(wchar_t));
    chars[text.size()] = L'\0';
    ::GlobalUnlock(block);
    if (::OpenClipboard(static_cast<HWND>(owner.GetHWND()))) {
        const bool taken = ::EmptyClipboard() && ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        ::CloseClipboard();
        if (taken)
            return;
    }
    ::GlobalFree(block);
}
