#include "PieceOfLines.h"

#include <wx/string.h>

std::size_t StartOfLastLines(const wxString& text, std::size_t from, std::size_t end, std::size_t count)
{
    std::size_t start = end;
    for (std::size_t lines = 0; lines < count && start > from; ++lines) {
        // The line break just before `start` ends the line before it.
        const std::size_t lineBreak = start - from >= 2 ? text.rfind(wxS('\n'), start - 2) : wxString::npos;
        start = lineBreak == wxString::npos || lineBreak < from ? from : lineBreak + 1;
    }
    return start;
}

std::size_t EndOfLines(const wxString& text, std::size_t start, std::size_t count)
{
    std::size_t end = start;
    for (std::size_t lines = 0; lines < count && end < text.length(); ++lines) {
        const std::size_t lineBreak = text.find(wxS('\n'), end);
        end = lineBreak == wxString::npos ? text.length() : lineBreak + 1;
    }
    return end;
}

std::size_t StartOfLineAt(const wxString& text, std::size_t position)
{
    if (position == 0)
        return 0;
    const std::size_t lineBreak = text.rfind(wxS('\n'), position - 1);
    return lineBreak == wxString::npos ? 0 : lineBreak + 1;
}
