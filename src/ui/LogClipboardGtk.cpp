#include "LogClipboard.h"

#include "LogEntries.h"

#include <gtk/gtk.h>

#include <new>
#include <string>
#include <string_view>

namespace {

// What the clipboard offers: the text is made only when a program asks
// for it, and then handed over at once, so that a long log is not held a
// second time for as long as the clipboard is ours.
struct OfferedEntries
{
    std::shared_ptr<const LogEntries> Entries;
    std::size_t First;
    std::size_t Last;
};

// The text is made whole at once, in the form asked for: GTK's own
// conversion of a long text would hold the window longer.
void GiveText(GtkClipboard* /*clipboard*/, GtkSelectionData* selection, guint /*info*/, gpointer data)
{
    const auto* offered = static_cast<const OfferedEntries*>(data);
    GdkAtom target = gtk_selection_data_get_target(selection);
    gchar* name = gdk_atom_name(target);
    const std::string asked = name != nullptr ? name : "";
    g_free(name);
    // Plain text's lines end in CR LF, as GTK gives it; UTF8_STRING's in LF.
    const bool plain = asked == "text/plain;charset=utf-8";
    const bool utf8 = plain || asked == "UTF8_STRING";
    const std::string_view lineEnd = plain ? "\r\n" : "\n";
    // Memory that runs out leaves the asking program without the text,
    // never the program ended: this runs inside GTK's own call.
    try {
        std::size_t length = 0;
        for (std::size_t index = offered->First; index <= offered->Last; ++index)
            length += offered->Entries->Entry(index).size() + lineEnd.size();
        std::string text;
        text.reserve(length);
        for (std::size_t index = offered->First; index <= offered->Last; ++index) {
            text += offered->Entries->Entry(index);
            text += lineEnd;
        }
        if (utf8)
            gtk_selection_data_set(selection, target, 8, reinterpret_cast<const guchar*>(text.data()),
                                   static_cast<gint>(text.size()));
        else
            gtk_selection_data_set_text(selection, text.data(), static_cast<gint>(text.size()));
    } catch (const std::bad_alloc&) {
    }
}

void ForgetText(GtkClipboard* /*clipboard*/, gpointer data)
{
    delete static_cast<OfferedEntries*>(data);
}

} // namespace

bool CopyLogEntries(wxWindow& /*owner*/, const std::shared_ptr<const LogEntries>& entries, std::size_t first,
                    std::size_t last)
{
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, 0);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    auto* offered = new OfferedEntries {entries, first, last};
    const bool taken = gtk_clipboard_set_with_data(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), targets,
                                                   static_cast<guint>(count), GiveText, ForgetText, offered);
    if (!taken)
        delete offered;
    gtk_target_table_free(targets, count);
    gtk_target_list_unref(list);
    return taken;
}
