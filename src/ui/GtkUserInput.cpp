#include "GtkUserInput.h"

#include <gtk/gtk.h>

#include <vector>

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

namespace {

void HoldBackInput(GdkEvent* event, gpointer heldBack)
{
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

// GDK holds back every event that arrives between the start of a frame
// ("flush-events") and its end ("resume-events"). A paint that stopped in
// between would leave input made meanwhile out of GDK's queue, where
// DropHeldInput could not find it, until the modal loop ends the frame.
bool FrameOpen = false;

void FrameStarted(GdkFrameClock*, gpointer)
{
    FrameOpen = true;
}

void FrameEnded(GdkFrameClock*, gpointer)
{
    FrameOpen = false;
}

gboolean MarkReached(gpointer reached)
{
    *static_cast<bool*>(reached) = true;
    return G_SOURCE_CONTINUE;
}

} // namespace

void PaintWithoutInput(std::chrono::milliseconds budget)
{
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context))
        return;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    std::vector<GdkEvent*> heldBack;
    gdk_event_handler_set(HoldBackInput, &heldBack, nullptr);

    // GLib dispatches the most urgent ready sources, whatever limit is
    // passed to g_main_context_check once none within it is ready: left
    // alone, it would run the text view's background layout here. A
    // source that is always ready just below painting priority is then
    // the most urgent one, and its turn means that painting is done.
    bool paintingDone = false;
    GSource* belowPainting = g_idle_source_new();
    g_source_set_priority(belowPainting, GDK_PRIORITY_REDRAW + 1);
    g_source_set_callback(belowPainting, MarkReached, &paintingDone, nullptr);
    g_source_attach(belowPainting, context);

    // One main-loop iteration at a time, as g_main_context_iteration does.
    // A frame that has started is always finished: its end is at most a
    // frame's time away.
    const auto frameDeadline = deadline + std::chrono::milliseconds(100);
    std::vector<GPollFD> fds(16);
    while (FrameOpen ? std::chrono::steady_clock::now() < frameDeadline
                     : !paintingDone && std::chrono::steady_clock::now() < deadline) {
        gint readyPriority;
        g_main_context_prepare(context, &readyPriority);
        gint timeout;
        gint count;
        while ((count = g_main_context_query(context, GDK_PRIORITY_REDRAW + 1, &timeout, fds.data(),
                                             static_cast<gint>(fds.size())))
               > static_cast<gint>(fds.size()))
            fds.resize(static_cast<std::size_t>(count));
        g_poll(fds.data(), static_cast<guint>(count), 0);
        if (g_main_context_check(context, GDK_PRIORITY_REDRAW + 1, fds.data(), count))
            g_main_context_dispatch(context);
    }

    g_source_destroy(belowPainting);
    g_source_unref(belowPainting);
    gdk_event_handler_set(PassOn, nullptr, nullptr);
    g_main_context_release(context);

    GdkDisplay* display = gdk_display_get_default();
    for (GdkEvent* event : heldBack) {
        gdk_display_put_event(display, event);
        gdk_event_free(event);
    }
}

void WatchFrames(GtkWidget* widget)
{
    GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
    const char* const watched = "veltrane-frames-watched";
    if (clock == nullptr || g_object_get_data(G_OBJECT(clock), watched) != nullptr)
        return;
    g_signal_connect(clock, "flush-events", G_CALLBACK(FrameStarted), nullptr);
    g_signal_connect(clock, "resume-events", G_CALLBACK(FrameEnded), nullptr);
    g_object_set_data(G_OBJECT(clock), watched, clock);
}
