#ifndef VELTRANE_UI_PIECEOFLINES_H
#define VELTRANE_UI_PIECEOFLINES_H

#include "FillingLines.h"

#include <algorithm>
#include <cstddef>

class wxString;

// Line arithmetic of the status text, whose every line ends with a line
// break. Positions count characters of the whole text.

// The length of the piece of `text` from `from` on that ends with the last
// line break within `limit` characters, or with the first one after them:
// the status area and the log box take their lines in pieces of about
// `limit` characters, whole lines each. `Text` is a wxString or a standard
// string of any character type.
template <typename Text> std::size_t PieceOfLines(const Text& text, std::size_t from, std::size_t limit)
{
    const std::size_t length = text.length();
    if (length - from <= limit)
        return length - from;
    std::size_t end = text.rfind('\n', from + limit - 1);
    if (end == Text::npos || end < from)
        end = text.find('\n', from + limit);
    return end == Text::npos ? length - from : end + 1 - from;
}

// Where the last `count` lines of the part of `text` from `from` to `end`
// start (`from` if the part holds fewer); `end` follows a line break.
std::size_t StartOfLastLines(const wxString& text, std::size_t from, std::size_t end, std::size_t count);

// Where `count` lines of `text` from `start` on end: after their last line
// break, or at the end of the text if it holds fewer.
std::size_t EndOfLines(const wxString& text, std::size_t start, std::size_t count);

// Where the line that holds the character at `position` starts: after the
// last line break before it, or at 0.
std::size_t StartOfLineAt(const wxString& text, std::size_t position);

// How many rows of `rowHeight` pixels a control `height` pixels high
// shows, one shown in part included.
constexpr std::size_t RowsInView(int height, int rowHeight)
{
    return height <= 0
        ? 0
        : static_cast<std::size_t>((height + std::max(1, rowHeight) - 1) / std::max(1, rowHeight));
}

// How many lines fill a control `height` pixels high: a line takes at
// least one row.
constexpr std::size_t LinesToFill(int height, int rowHeight)
{
    return RowsInView(height, rowHeight) + EXTRA_LINES_TO_FILL;
}

#endif
