/*
 * Lets GTK paint while the program is busy, without running handlers for the user's input. During
 * the call HoldBackInput receives GDK's events, keeps copies of input and passes on the rest; the
 * copies then rejoin GDK's queue in their order.
 */
#include "GtkPaint.h"

#include <gtk/gtk.h>

#include <vector>

namespace {

bool IsUserInput(const GdkEvent* event)
{
    switch (event->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
    case GDK_CLIENT_EVENT:
    case GDK_DELETE: // the close box
    case GDK_DRAG_ENTER:
    case GDK_DRAG_LEAVE:
    case GDK_DRAG_MOTION:
    case GDK_DROP_START:
        return true;
    default:
        return false;
    }
}

void HoldBackInput(GdkEvent* event, gpointer heldBack)
{
    // GDK frees the event after the handler returns, so a copy is kept.
    if (IsUserInput(event))
        static_cast<std::vector<GdkEvent*>*>(heldBack)->push_back(gdk_event_copy(event));
    else
        gtk_main_do_event(event);
}

// GTK's own handler, in the form that gdk_event_handler_set takes.
void PassOn(GdkEvent* event, gpointer)
{
    gtk_main_do_event(event);
}

} // namespace

void PaintWithoutInput(std::chrono::milliseconds budget)
{
    GMainContext* context = g_main_context_default();
    // Fails while another thread owns the context; nothing is painted then.
    if (!g_main_context_acquire(context))
        return;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    std::vector<GdkEvent*> heldBack;
    gdk_event_handler_set(HoldBackInput, &heldBack, nullptr);

    // One main-loop iteration at a time, as g_main_context_iteration does,
    // but dispatching nothing of lower priority than painting.
    std::vector<GPollFD> fds(16);
    // Checked between iterations only, so one slow dispatch can overrun the budget.
    while (std::chrono::steady_clock::now() < deadline) {
        gint readyPriority;
        g_main_context_prepare(context, &readyPriority);
        gint timeout;
        gint count;
        // The query returns the count it needs: 20 against 16 slots grows the array and asks
        // again.
        while ((count = g_main_context_query(context, GDK_PRIORITY_REDRAW, &timeout, fds.data(),
                                             static_cast<gint>(fds.size()))) > static_cast<gint>(fds.size()))
            fds.resize(static_cast<std::size_t>(count));
        g_poll(fds.data(), static_cast<guint>(count), 0);
        if (!g_main_context_check(context, GDK_PRIORITY_REDRAW, fds.data(), count))
            break;
        g_main_context_dispatch(context);
    }

    // The handler's data is the local heldBack, so it must be replaced before returning.
    gdk_event_handler_set(PassOn, nullptr, nullptr);
    g_main_context_release(context);

    GdkDisplay* display = gdk_display_get_default();
    for (GdkEvent* event : heldBack) {
        gdk_display_put_event(display, event);
        // The put queued its own copy.
        gdk_event_free(event);
    }
}
