#include "StatusArea.h"

#include <wx/string.h>
#include <wx/textctrl.h>

#include <fribidi.h>
#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// A multi-line control is a text view inside a scrolled window.
GtkTextView* TextViewOf(wxTextCtrl& control)
{
    return GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(control.GetHandle())));
}

bool CursorAloneAtEnd(GtkTextBuffer* buffer)
{
    GtkTextIter cursor;
    gtk_text_buffer_get_iter_at_mark(buffer, &cursor, gtk_text_buffer_get_insert(buffer));
    return !gtk_text_buffer_get_has_selection(buffer) && gtk_text_iter_is_end(&cursor);
}

const char* const FollowerKey = "veltrane-end-follower";

struct EndFollower
{
    GtkWidget* view;
    GtkAdjustment* adjustment;
    gulong rangeChanged;
    gulong viewDestroyed;
    guint afterLayout;
};

void KeepAtBottom(GtkAdjustment* adjustment, gpointer view)
{
    if (!CursorAloneAtEnd(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view))))
        return;
    const double bottom = gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment);
    if (gtk_adjustment_get_value(adjustment) < bottom)
        gtk_adjustment_set_value(adjustment, bottom);
}

// Undoes everything that ShowEnd set up, whichever way following ends.
void ForgetFollower(gpointer data)
{
    auto* follower = static_cast<EndFollower*>(data);
    if (follower->afterLayout != 0)
        g_source_remove(follower->afterLayout);
    if (g_signal_handler_is_connected(follower->adjustment, follower->rangeChanged))
        g_signal_handler_disconnect(follower->adjustment, follower->rangeChanged);
    if (g_signal_handler_is_connected(follower->view, follower->viewDestroyed))
        g_signal_handler_disconnect(follower->view, follower->viewDestroyed);
    g_object_unref(follower->adjustment);
    delete follower;
}

void StopFollowingOnDestroy(GtkWidget* view, gpointer)
{
    g_object_set_data(G_OBJECT(view), FollowerKey, nullptr);
}

// Runs below the background layout's priority, so only once it is done.
gboolean StopFollowing(gpointer data)
{
    auto* follower = static_cast<EndFollower*>(data);
    follower->afterLayout = 0;
    KeepAtBottom(follower->adjustment, follower->view);
    g_object_set_data(G_OBJECT(follower->view), FollowerKey, nullptr);
    return G_SOURCE_REMOVE;
}

// The text as UTF-8, which is what GTK takes. The toolkit's own
// conversion costs more than GTK's insert spends on the same characters
// (bench/HISTORY.md); this one is a plain loop over GLib's encoding of
// one character.
// What is no character (a surrogate's code) becomes U+FFFD, since GTK
// refuses a whole insert that is not valid UTF-8. Returns the length.
std::size_t ToUtf8(const wchar_t* begin, std::size_t length, std::unique_ptr<char[]>& utf8)
{
    static_assert(sizeof(wchar_t) == 4, "GTK's wchar_t holds whole characters");
    utf8.reset(new char[4 * length + 1]);
    char* out = utf8.get();
    for (const wchar_t* at = begin; at != begin + length; ++at) {
        auto code = static_cast<std::uint32_t>(*at);
        if ((code >= 0xD800 && code < 0xE000) || code > 0x10FFFF)
            code = 0xFFFD;
        out += g_unichar_to_utf8(code, out);
    }
    return static_cast<std::size_t>(out - utf8.get());
}

// The direction of the first letter between `begin` and `end`, as Pango
// finds a paragraph's; neutral where there is none.
PangoDirection FirstStrongDirection(const char* begin, const char* end)
{
    for (const char* at = begin; at < end; at = g_utf8_next_char(at)) {
        const FriBidiCharType type = fribidi_get_bidi_type(g_utf8_get_char(at));
        if (FRIBIDI_IS_LETTER(type))
            return FRIBIDI_IS_RTL(type) ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR;
    }
    return PANGO_DIRECTION_NEUTRAL;
}

// GTK sets each line's direction by its first letter, so a line whose name
// begins with a right-to-left letter would be turned around: the name on
// the right, its suffix on its left. Such a line begins with a
// left-to-right mark, which shows nothing. It is the only such mark in the
// text: a name's own shows escaped. (Text that GTK hides would not do:
// the layout of a line sees only what shows.)
void InsertLeftToRight(GtkTextBuffer* buffer, GtkTextIter& end, const char* utf8, std::size_t bytes)
{
    static const char LeftToRightMark[] = "\u200E";
    const char* const stop = utf8 + bytes;
    const char* pending = utf8;
    for (const char* line = utf8; line < stop;) {
        const auto* lineEnd
            = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(stop - line)));
        if (lineEnd == nullptr)
            lineEnd = stop;
        if (FirstStrongDirection(line, lineEnd) == PANGO_DIRECTION_RTL) {
            gtk_text_buffer_insert(buffer, &end, pending, static_cast<gint>(line - pending));
            gtk_text_buffer_insert(buffer, &end, LeftToRightMark, -1);
            pending = line;
        }
        line = lineEnd + 1;
    }
    gtk_text_buffer_insert(buffer, &end, pending, static_cast<gint>(stop - pending));
}

} // namespace

class StatusArea::Platform
{
public:
    explicit Platform(wxTextCtrl& control)
        : Status(control)
    {
    }

    wxTextCtrl& Status;
};

// A text buffer has no size limit. An overlay scroll bar fades in and out
// on its own clock whenever the text grows, and each step of the fade
// repaints the whole view: the plain scroll bar stays as it is. GTK's text
// view walks no list of all its lines to show the last ones: the control
// shows every line, live, from the start, and is never replaced.
StatusArea::StatusArea(wxTextCtrl& control, std::function<void(wxTextCtrl&)> /*controlReplaced*/)
    : Area(new Platform(control))
{
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(control.GetHandle()), FALSE);
}

StatusArea::~StatusArea() = default;

// The toolkit's AppendText also asks for a scroll to the cursor on every
// call; the caller asks for the end to be shown when it paints instead.
void StatusArea::Append(const wxString& text, std::size_t from, std::size_t length)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(TextViewOf(Area->Status));
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    std::unique_ptr<char[]> utf8;
    const std::size_t bytes = ToUtf8(text.wc_str() + from, length, utf8);
    InsertLeftToRight(buffer, end, utf8.get(), bytes);

    // The cursor follows text inserted where it stands; it is placed,
    // which makes GTK lay out its line, only when it stood elsewhere. The
    // insert has moved `end` to the new end.
    if (!CursorAloneAtEnd(buffer))
        gtk_text_buffer_place_cursor(buffer, &end);
}

// GTK lays out a long text in the background, which moves the scroll range
// many times: the end is followed until that layout is done, or while the
// cursor is away from the end, so that the user can scroll freely then.
void StatusArea::ShowEnd()
{
    GtkTextView* view = TextViewOf(Area->Status);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    gtk_text_view_scroll_mark_onscreen(view, gtk_text_buffer_get_insert(buffer));
    if (g_object_get_data(G_OBJECT(view), FollowerKey))
        return;

    auto* follower = new EndFollower;
    follower->view = GTK_WIDGET(view);
    follower->adjustment = GTK_ADJUSTMENT(g_object_ref(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view))));
    follower->rangeChanged
        = g_signal_connect(follower->adjustment, "changed", G_CALLBACK(KeepAtBottom), view);
    follower->viewDestroyed = g_signal_connect(view, "destroy", G_CALLBACK(StopFollowingOnDestroy), nullptr);
    follower->afterLayout
        = g_idle_add_full(GTK_TEXT_VIEW_PRIORITY_VALIDATE + 1, StopFollowing, follower, nullptr);
    g_object_set_data_full(G_OBJECT(view), FollowerKey, follower, ForgetFollower);
}

void StatusArea::WorkDone()
{
}
