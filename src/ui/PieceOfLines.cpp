#include "PieceOfLines.h"

#include <wx/string.h>

std::size_t PieceOfLines(const wxString& text, std::size_t from, std::size_t limit)
{
    if (text.length() - from <= limit)
        return text.length() - from;
    std::size_t end = text.rfind(wxS('\n'), from + limit - 1);
    if (end == wxString::npos || end < from)
        end = text.find(wxS('\n'), from + limit);
    return end == wxString::npos ? text.length() - from : end + 1 - from;
}
