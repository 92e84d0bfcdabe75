#include "SyxNames.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/string.h>

namespace {

// Only A to Z are lowered: a locale's case rules must not make another
// name match.
wxString LowerAsciiLetters(wxString text)
{
    for (wxString::iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c >= 'A' && c <= 'Z')
            *it = wxUniChar(c.GetValue() - 'A' + 'a');
    }
    return text;
}

} // namespace

bool HasSyxExtension(const wxFileName& fileName)
{
    return LowerAsciiLetters(fileName.GetExt()) == "syx";
}

bool EndsWithSyx(const wxString& path)
{
    return LowerAsciiLetters(path.Right(4)) == _(".syx");
}
