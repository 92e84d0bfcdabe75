#include "PaintNow.h"

#include "GtkUserInput.h"

#include <wx/evtloop.h>
#include <wx/window.h>

void PaintLeavingInputQueued(wxWindow& window)
{
    WatchFrames(window.GetHandle());
    // GTK paints only from an event loop.
    wxEventLoopGuarantor loop;
    PaintWithoutInput(GtkPaintBudget);
}
