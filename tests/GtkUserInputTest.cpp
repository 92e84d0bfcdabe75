#include "ui/GtkUserInput.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <gtk/gtk.h>

namespace {

struct CountingSource
{
    CountingSource(int priority, bool once)
        : source(g_idle_source_new())
        , once(once)
    {
        g_source_set_priority(source, priority);
        g_source_set_callback(source, &CountingSource::Run, this, nullptr);
        g_source_attach(source, nullptr);
    }
    ~CountingSource()
    {
        g_source_destroy(source);
        g_source_unref(source);
    }

    static gboolean Run(gpointer self)
    {
        auto* counting = static_cast<CountingSource*>(self);
        ++counting->runs;
        return counting->once ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
    }

    GSource* source;
    bool once;
    int runs = 0;
};

// A text view lays out its lines at a priority just below painting; that
// work must wait, even when nothing more urgent is left to do.
TEST(PaintWithoutInput, RunsPaintingWorkButNothingBelowIt)
{
    CountingSource layout(GTK_PRIORITY_RESIZE, true);
    CountingSource paint(GDK_PRIORITY_REDRAW, true);
    CountingSource backgroundLayout(GTK_TEXT_VIEW_PRIORITY_VALIDATE, false);
    CountingSource idle(G_PRIORITY_DEFAULT_IDLE, false);

    PaintWithoutInput(std::chrono::seconds(10));

    EXPECT_EQ(layout.runs, 1);
    EXPECT_EQ(paint.runs, 1);
    EXPECT_EQ(backgroundLayout.runs, 0);
    EXPECT_EQ(idle.runs, 0);
}

TEST(PaintWithoutInput, EndsWithinItsBudgetWhenPaintingNeverSettles)
{
    CountingSource endlessPaint(GDK_PRIORITY_REDRAW, false);
    CountingSource backgroundLayout(GTK_TEXT_VIEW_PRIORITY_VALIDATE, false);

    PaintWithoutInput(std::chrono::milliseconds(20));

    EXPECT_GT(endlessPaint.runs, 0);
    EXPECT_EQ(backgroundLayout.runs, 0);
}

TEST(PaintWithoutInput, HoldsBackUserInputAndKeepsItQueued)
{
    GdkDisplay* display = gdk_display_get_default();
    GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
    press->button.window = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
    g_object_ref(press->button.window);
    press->button.button = 1;
    gdk_display_put_event(display, press);

    int seen = 0;
    gdk_event_handler_set(
        [](GdkEvent* event, gpointer count) {
            if (event->type == GDK_BUTTON_PRESS)
                ++*static_cast<int*>(count);
        },
        &seen, nullptr);
    PaintWithoutInput(std::chrono::seconds(10));
    gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);

    EXPECT_EQ(seen, 0);
    GdkEvent* queued = gdk_display_get_event(display);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->type, GDK_BUTTON_PRESS);
    gdk_event_free(queued);
    gdk_event_free(press);
}

} // namespace
