#ifndef VELTRANE_CONVERT_READABLECHARACTERS_H
#define VELTRANE_CONVERT_READABLECHARACTERS_H

#include <cstdint>
#include <string>

// A name comes from outside, yet it is shown inside a line of the
// program's own words. Characters that end a line (C0 and C1 controls,
// DEL, the Unicode line and paragraph separators) or reorder one (the
// bidirectional marks, embeddings, overrides and isolates) would let a
// name forge, split or reorder the line, so they are shown as \u and four
// upper-case hexadecimal digits instead. Such an escape cannot be a name's
// own text: on POSIX systems a name's backslash is shown doubled, and a
// Windows name holds none.

// Whether `code` is shown escaped.
inline bool IsEscapedForLine(std::uint32_t code)
{
    if (code < 0x20)
        return true;
    if (code < 0x7F)
        return false;
    return code <= 0x9F || code == 0x061C || code == 0x200E || code == 0x200F
        || (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// Appends `code`, no greater than U+FFFF, as \uXXXX in upper-case digits.
template <typename Text> void AppendCodeEscape(std::uint32_t code, Text& shown)
{
    static const char digits[] = "0123456789ABCDEF";
    shown += static_cast<typename Text::value_type>('\\');
    shown += static_cast<typename Text::value_type>('u');
    for (int shift = 12; shift >= 0; shift -= 4)
        shown += static_cast<typename Text::value_type>(digits[(code >> shift) & 0xF]);
}

// A Windows name (UTF-16) as it is shown: the characters above escaped,
// and a surrogate that is not half of a pair, which is no character, as
// its code in the same form. A backslash separates folders there and is
// no name's character, so it stays as it is.
std::u16string ReadableUtf16Name(const std::u16string& name);

#endif
