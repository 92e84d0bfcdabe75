#include "HeldInput.h"

#include <wx/msw/wrapwin.h>
#include <wx/window.h>

#include <vector>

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
    // The close box's and Alt+F4's close posted to the window, as the
    // system's own handling of them does, is taken too: the dialog ends the
    // program at once rather than show its log first. Other commands wait
    // for the modal loop, in order.
    std::vector<MSG> commands;
    while (::PeekMessageW(&message, nullptr, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) {
        if ((message.wParam & 0xFFF0) == SC_CLOSE)
            closeAsked = true;
        else
            commands.push_back(message);
    }
    for (const MSG& command : commands)
        ::PostMessageW(command.hwnd, command.message, command.wParam, command.lParam);
    // The window manager's own close (WM_CLOSE) arrives as a message of its
    // own and waits in the queue, for the dialog's close handler.
    return closeAsked;
}
