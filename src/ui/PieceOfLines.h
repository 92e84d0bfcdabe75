#ifndef VELTRANE_UI_PIECEOFLINES_H
#define VELTRANE_UI_PIECEOFLINES_H

#include <cstddef>

class wxString;

// The length of the piece of `text` from `from` on that ends with the last
// line break within `limit` characters, or with the first one after them:
// the status area takes its lines in pieces of about `limit` characters,
// whole lines each.
std::size_t PieceOfLines(const wxString& text, std::size_t from, std::size_t limit);

#endif
