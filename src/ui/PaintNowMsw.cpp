#include "PaintNow.h"

#include <wx/msw/wrapwin.h>
#include <wx/window.h>

void PaintLeavingInputQueued(wxWindow& window)
{
    // Looking at the message queue delivers what other programs send to
    // the window and wait for, and tells Windows that the program is
    // alive: a window that has not looked for 5 s is marked "Not
    // Responding" and replaced by a frozen image. Nothing is taken from
    // the queue, so clicks and keys wait for the modal loop.
    MSG message;
    ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    // The dialog's own update leaves its children's invalid parts alone.
    ::RedrawWindow(static_cast<HWND>(window.GetHandle()), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}
