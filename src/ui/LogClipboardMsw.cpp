#include "LogClipboard.h"

#include "LogEntries.h"

#include <wx/msw/wrapwin.h>
#include <wx/window.h>

namespace {

// The UTF-16 of `entry` written at `out`, where not null; its length.
std::size_t WriteWide(std::string_view entry, wchar_t* out)
{
    if (entry.empty())
        return 0;
    return static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_UTF8, 0, entry.data(), static_cast<int>(entry.size()), out,
                              out != nullptr ? static_cast<int>(entry.size()) : 0));
}

} // namespace

// Written from the entries straight into the clipboard's block: the one
// copy that the clipboard needs.
void CopyLogEntries(wxWindow& owner, const std::shared_ptr<const LogEntries>& entries, std::size_t first,
                    std::size_t last)
{
    std::size_t length = 0;
    for (std::size_t index = first; index <= last; ++index)
        length += WriteWide(entries->Entry(index), nullptr) + 2;
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
    auto* chars = memory != nullptr ? static_cast<wchar_t*>(::GlobalLock(memory)) : nullptr;
    if (chars == nullptr) {
        if (memory != nullptr)
            ::GlobalFree(memory);
        return;
    }
    wchar_t* at = chars;
    for (std::size_t index = first; index <= last; ++index) {
        at += WriteWide(entries->Entry(index), at);
        *at++ = L'\r';
        *at++ = L'\n';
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
