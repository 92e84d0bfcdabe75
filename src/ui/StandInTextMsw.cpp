#include "StandInTextMsw.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstring>

namespace {

// The part `from` to `to` of `text` on the clipboard, as the edit
// control's own Copy puts it.
void PutOnClipboard(HWND owner, const wxString& text, std::size_t from, std::size_t to)
{
    const std::size_t length = to - from;
    const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
    auto* bytes = block != nullptr ? static_cast<wchar_t*>(::GlobalLock(block)) : nullptr;
    if (bytes == nullptr) {
        if (block != nullptr)
            ::GlobalFree(block);
        return;
    }
    // The toolkit keeps the text in UTF-16 here, as the control counts it.
    std::memcpy(bytes, text.wc_str() + from, length * sizeof(wchar_t));
    bytes[length] = L'\0';
    ::GlobalUnlock(block);
    if (::OpenClipboard(owner)) {
        const bool taken = ::EmptyClipboard() && ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        ::CloseClipboard();
        if (taken)
            return;
    }
    ::GlobalFree(block);
}

enum MenuCommand
{
    CopyCommand = 1,
    SelectAllCommand
};

} // namespace

StandInText::StandInText(wxWindow* parent, const wxSize& size, long style, const wxString& whole)
    : wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, size, style)
    , Whole(whole)
{
}

void StandInText::ShowPart(const wxString& part, std::size_t from)
{
    ChangeValue(part);
    PartFrom = from;
    WholeSelected = false;
}

void StandInText::Selection(DWORD& start, DWORD& end) const
{
    ::SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
}

bool StandInText::IsWholeSelected() const
{
    if (!WholeSelected)
        return false;
    DWORD start = 0;
    DWORD end = 0;
    Selection(start, end);
    return start == 0 && end == static_cast<DWORD>(::SendMessageW(Edit(), WM_GETTEXTLENGTH, 0, 0));
}

void StandInText::CopySelection()
{
    if (IsWholeSelected()) {
        PutOnClipboard(Edit(), Whole, 0, Whole.length());
        return;
    }
    DWORD start = 0;
    DWORD end = 0;
    Selection(start, end);
    if (start < end)
        PutOnClipboard(Edit(), Whole, std::min<std::size_t>(PartFrom + start, Whole.length()),
                       std::min<std::size_t>(PartFrom + end, Whole.length()));
}

void StandInText::ShowContextMenu(WXLPARAM where)
{
    const HWND edit = Edit();
    POINT at {static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
    // From the keyboard (Shift+F10, the menu key): at the control's corner.
    if (where == static_cast<WXLPARAM>(-1)) {
        at = {0, 0};
        ::ClientToScreen(edit, &at);
    }
    DWORD start = 0;
    DWORD end = 0;
    Selection(start, end);
    const HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING | (start < end || IsWholeSelected() ? 0 : MF_GRAYED), CopyCommand,
                  _("&Copy").wc_str());
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, SelectAllCommand, _("Select &All").wc_str());
    const int command = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, edit, nullptr);
    ::DestroyMenu(menu);
    if (command == CopyCommand)
        CopySelection();
    else if (command == SelectAllCommand)
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
}

WXLRESULT StandInText::MSWWindowProc(WXUINT message, WXWPARAM wParam, WXLPARAM lParam)
{
    switch (message) {
    case EM_SETSEL:
        // The toolkit's Ctrl+A, and the menu's Select All, ask for all.
        WholeSelected = wParam == 0 && static_cast<LPARAM>(lParam) == -1;
        break;
    case WM_LBUTTONDOWN:
        WholeSelected = false;
        break;
    case WM_KEYDOWN:
        // Only the keys that copy leave a Select All as it was.
        if (!(::GetKeyState(VK_CONTROL) < 0 && (wParam == 'C' || wParam == VK_INSERT || wParam == 'A'))
            && wParam != VK_CONTROL && wParam != VK_SHIFT)
            WholeSelected = false;
        break;
    case WM_COPY:
        CopySelection();
        return 0;
    case WM_CONTEXTMENU:
        ShowContextMenu(lParam);
        return 0;
    default:
        break;
    }
    return wxTextCtrl::MSWWindowProc(message, wParam, lParam);
}
