#include "SyxNames.h"

#include <wx/string.h>

namespace {

// Only A to Z are lowered: a locale's case rules must not make another
// name match.
wxUniChar LowerAsciiLetter(wxUniChar c)
{
    return c >= 'A' && c <= 'Z' ? wxUniChar(c.GetValue() - 'A' + 'a') : c;
}

// Whether the last `count` characters of text, lowered, are `expected`;
// compared in place, since the walk asks this of every file.
bool TailEquals(const wxString& text, size_t count, const wxString& expected)
{
    if (count > text.length())
        count = text.length();
    if (count != expected.length())
        return false;
    const size_t start = text.length() - count;
    for (size_t i = 0; i < count; ++i)
        if (LowerAsciiLetter(text[start + i]) != expected[i])
            return false;
    return true;
}

} // namespace

bool IsSyxExtension(const wxString& extension)
{
    return TailEquals(extension, extension.length(), wxS("syx"));
}

bool EndsWithSyx(const wxString& path, const wxString& suffix)
{
    return TailEquals(path, 4, suffix);
}
