#include "LogArea.h"

#include <wx/string.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <cstdint>

namespace {

GtkTextBuffer* BufferOf(wxTextCtrl& control)
{
    return gtk_text_view_get_buffer(GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(control.GetHandle()))));
}

} // namespace

// A text buffer has no size limit.
void PrepareLogArea(wxTextCtrl& /*control*/)
{
}

// GTK refuses a whole insert that is not valid UTF-8: what is no character
// (a surrogate's code) becomes U+FFFD.
void AppendLogLine(LogBlock& block, const wxString& entry)
{
    static_assert(sizeof(wchar_t) == 4, "GTK's wchar_t holds whole characters");
    char utf8[6];
    for (const wchar_t* at = entry.wc_str(); *at != L'\0'; ++at) {
        auto code = static_cast<std::uint32_t>(*at);
        if ((code >= 0xD800 && code < 0xE000) || code > 0x10FFFF)
            code = 0xFFFD;
        block.append(utf8, static_cast<std::size_t>(g_unichar_to_utf8(code, utf8)));
    }
    block += '\n';
}

// Inserted into the buffer at its end, which moves neither the cursor nor
// the selection, and so scrolls nothing.
void AppendToLogArea(wxTextCtrl& control, std::size_t /*held*/, const LogBlock& text, std::size_t from,
                     std::size_t length)
{
    GtkTextBuffer* buffer = BufferOf(control);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_insert(buffer, &end, text.data() + from, static_cast<gint>(length));
}

void DestroyLogArea(wxTextCtrl& control)
{
    control.Destroy();
}

// The control's own text is the one copy of the entries it holds; GTK
// keeps a copy of its own of what it is given.
void CopyLogText(wxWindow& /*owner*/, wxTextCtrl& control, const std::deque<LogBlock>& rest, std::size_t from)
{
    GtkTextBuffer* buffer = BufferOf(control);
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* shown = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (rest.empty()) {
        gtk_clipboard_set_text(clipboard, shown, -1);
        g_free(shown);
        return;
    }
    std::string text(shown);
    g_free(shown);
    for (const LogBlock& block : rest) {
        text.append(block, from, LogBlock::npos);
        from = 0;
    }
    gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
}
