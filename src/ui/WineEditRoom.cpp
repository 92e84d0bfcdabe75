#include "WineEditRoom.h"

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
    const std::size_t room = characters + std::max<std::size_t>(characters / 2, 1 << 20);
    // The control's own block, which it reallocates at its next change.
    const auto text = reinterpret_cast<HLOCAL>(::SendMessageW(edit, EM_GETHANDLE, 0, 0));
    if (text != nullptr && ::LocalReAlloc(text, (room + 1) * sizeof(wchar_t), LMEM_MOVEABLE) != nullptr)
        Room = room;
}
