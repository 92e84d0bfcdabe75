#ifndef VELTRANE_CONVERT_UTF8_H
#define VELTRANE_CONVERT_UTF8_H

#include <cstddef>
#include <cstdint>

// Writes the UTF-8 bytes of `code`, a character no greater than U+10FFFF,
// to `out` and returns their count, 1 to 4. Exact file names are written
// as UTF-8 a character at a time, where the toolkit's conversion objects
// would cost several copies of every string.
inline std::size_t EncodeUtf8(std::uint32_t code, char* out)
{
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

#endif
