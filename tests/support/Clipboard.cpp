#include "support/Clipboard.h"

#include <gtk/gtk.h>

std::string ClipboardText()
{
    if (!gtk_init_check(nullptr, nullptr))
        return std::string();
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}
