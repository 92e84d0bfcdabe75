#include "WineEditRoomMsw.h"

#include <wx/window.h>

#include <algorithm>

namespace {

// Wine says so through an export of its own.
bool RunsUnderWine()
{
    static const bool underWine
        = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return underWine;
}

} // namespace

void WineEditRoom::MakeRoom(HWND edit, std::size_t characters)
{
    if (characters <= Room || !RunsUnderWine())
        return;
    // Moving the block costs in proportion to the text, all within one
    // append (bench/HISTORY.md): room four times the text, four million
    // characters at least, moves a text of a million lines twice, at 4 and
    // 16 million characters. Room that is not written to costs no memory.
    const std::size_t room = std::max<std::size_t>(4 * characters, std::size_t {1} << 22);
    // The control's own block, which it reallocates at its next change.
    const auto text = reinterpret_cast<HLOCAL>(::SendMessageW(edit, EM_GETHANDLE, 0, 0));
    if (text != nullptr && ::LocalReAlloc(text, (room + 1) * sizeof(wchar_t), LMEM_MOVEABLE) != nullptr)
        Room = room;
}

void WineEditRoom::Destroy(wxWindow& edit)
{
    if (RunsUnderWine()) {
        // The documented hand-over: the control is given a small block of
        // its own, and the one it held, which MakeRoom grew, is freed here.
        // Whether the control frees the block it holds when destroyed, or
        // leaves it to the program once asked for it, it is then freed
        // once, or a small block is left.
        //
        // The block handed over holds a blank, not nothing: Wine's edit
        // control lays its lines out again only for a text that is not
        // empty, and given an empty one it keeps the old lines' places and
        // reads past the new block's end.
        const auto window = static_cast<HWND>(edit.GetHWND());
        const auto text = reinterpret_cast<HLOCAL>(::SendMessageW(window, EM_GETHANDLE, 0, 0));
        const HLOCAL blank = ::LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 2 * sizeof(wchar_t));
        if (blank != nullptr) {
            *static_cast<wchar_t*>(::LocalLock(blank)) = L' ';
            ::LocalUnlock(blank);
        }
        if (text != nullptr && blank != nullptr) {
            ::SendMessageW(window, EM_SETHANDLE, reinterpret_cast<WPARAM>(blank), 0);
            ::LocalFree(text);
        } else if (blank != nullptr) {
            ::LocalFree(blank);
        }
    }
    edit.Destroy();
}
