#include "HeldInput.h"

#include <wx/msw/wrapwin.h>
#include <wx/window.h>

namespace {

// Alt+F4, or a press on the title bar's close box.
bool AsksToClose(const MSG& message)
{
    return (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4)
        || (message.message == WM_NCLBUTTONDOWN && message.wParam == HTCLOSE);
}

} // namespace

bool DropHeldInput(wxWindow& /*window*/)
{
    // Keys, and mouse messages on the client area and on the frame. What
    // the system makes of them later (a click, a menu, a close) is never
    // made.
    static const UINT inputRanges[][2] = {
        {WM_KEYFIRST, WM_KEYLAST},
        {WM_MOUSEFIRST, WM_MOUSELAST},
        {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
    };
    bool closeAsked = false;
    MSG message;
    for (const auto& range : inputRanges) {
        while (::PeekMessageW(&message, nullptr, range[0], range[1], PM_REMOVE))
            closeAsked = closeAsked || AsksToClose(message);
    }
    // The window manager's own close arrives as a message of its own and
    // waits in the queue, for the dialog's close handler; these two were
    // input, and are answered.
    return closeAsked;
}
