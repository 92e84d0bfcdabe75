#include "AppIcon.h"

#include "AppIconImages.h"

#include <wx/bitmap.h>
#include <wx/icon.h>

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
