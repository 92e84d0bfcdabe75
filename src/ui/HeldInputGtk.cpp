#include "HeldInput.h"

#include "GtkUserInput.h"

#include <wx/window.h>

#include <gtk/gtk.h>

#include <vector>

bool DropHeldInput(wxWindow& window)
{
    // Events that came during a frame reach GDK's queue when it ends.
    WatchFrames(window.GetHandle());
    PaintWithoutInput(GtkPaintBudget);
    GdkDisplay* display = gdk_display_get_default();
    // A round trip to the X server: every event it made before this moment
    // is then on its way to GDK's queue, and taken from there below.
    gdk_display_sync(display);
    std::vector<GdkEvent*> kept;
    bool closeAsked = false;
    while (GdkEvent* event = gdk_display_get_event(display)) {
        if (IsUserInput(event)) {
            closeAsked = closeAsked || event->type == GDK_DELETE;
            gdk_event_free(event);
        } else {
            kept.push_back(event);
        }
    }
    for (GdkEvent* event : kept) {
        gdk_display_put_event(display, event);
        gdk_event_free(event);
    }
    return closeAsked;
}
