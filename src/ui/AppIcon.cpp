#include "AppIcon.h"

#include <wx/icon.h>

// The toolkit's own test for a platform that keeps images in the program's
// resources, as its samples use it.
#ifdef wxHAS_IMAGES_IN_RESOURCES

wxIconBundle AppIconBundle()
{
    // The resource compiler stores the group's name as AAAA, without
    // quotes: a name with quotes finds nothing. The bundle takes every
    // size, for the title bar and the taskbar alike.
    return wxIconBundle(wxS("AAAA"), nullptr);
}

#else

#include "AppIconImages.h"

#include <wx/bitmap.h>

wxIconBundle AppIconBundle()
{
    wxIconBundle bundle;
    for (const EmbeddedImage& image : AppIconImages) {
        const wxBitmap bitmap = wxBitmap::NewFromPNGData(image.data, image.size);
        if (!bitmap.IsOk())
            continue;
        wxIcon icon;
        icon.CopyFromBitmap(bitmap);
        bundle.AddIcon(icon);
    }
    return bundle;
}

#endif
