#include "LogClipboard.h"

#include "LogEntries.h"

#include <wx/msw/wrapwin.h>
#include <wx/window.h>

namespace {

// Writes the UTF-16 of `entry` at `out`, which has room for one unit a
// byte, and returns its length. An entry of ASCII alone, as a log's
// mostly are, is widened by hand: the system's conversion of a million
// entries would hold the window for a second.
std::size_t WriteWide(std::string_view entry, wchar_t* out)
{
    std::size_t ascii = 0;
    while (ascii < entry.size() && static_cast<unsigned char>(entry[ascii]) < 0x80) {
        out[ascii] = static_cast<wchar_t>(entry[ascii]);
        ++ascii;
    }
    if (ascii == entry.size())
        return ascii;
    const std::string_view rest = entry.substr(ascii);
    return ascii
        + static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, rest.data(),
                                                         static_cast<int>(rest.size()), out + ascii,
                                                         static_cast<int>(rest.size())));
}

} // namespace

// Written from the entries straight into the clipboard's block, the one
// copy that the clipboard needs, in one pass: the block has room for one
// unit a byte, and UTF-16 never needs more.
bool CopyLogEntries(wxWindow& owner, const std::shared_ptr<const LogEntries>& entries, std::size_t first,
                    std::size_t last)
{
    std::size_t room = 0;
    for (std::size_t index = first; index <= last; ++index)
        room += entries->Entry(index).size() + 2;
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (room + 1) * sizeof(wchar_t));
    auto* chars = memory != nullptr ? static_cast<wchar_t*>(::GlobalLock(memory)) : nullptr;
    if (chars == nullptr) {
        if (memory != nullptr)
            ::GlobalFree(memory);
        return false;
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
            return true;
    }
    ::GlobalFree(memory);
    return false;
}
