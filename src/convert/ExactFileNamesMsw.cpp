/*
 * Leaves the toolkit's file-name conversion alone; the real work is display, where a quick scan
 * returns plain names untouched and ReadableUtf16Name rewrites the others.
 */
#include "ExactFileNames.h"

#include "ReadableCharacters.h"

void UseExactFileNames()
{
}

wxString StringFromFileNameBytes(const char* bytes)
{
    return wxString(bytes);
}

wxString StringFromFileNameBytes(const std::string& bytes)
{
    return wxString(bytes);
}

wxString ReadableFileName(const wxString& name)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows strings are UTF-16");
    // Nearly every name shows as it is; a surrogate pair, though fine, is
    // sent the slow way too.
    const wchar_t* units = name.wc_str();
    const std::size_t length = name.length();
    bool plain = true;
    for (std::size_t at = 0; plain && at < length; ++at) {
        const auto unit = static_cast<std::uint32_t>(units[at]);
        // One unit cannot tell a paired surrogate from a lone one: U+1F600 is D83D DE00, and D83D
        // already ends the scan.
        plain = !IsEscapedForLine(unit) && (unit < 0xD800 || unit > 0xDFFF);
    }
    if (plain)
        return name;

    const std::u16string shown
        = ReadableUtf16Name(std::u16string(reinterpret_cast<const char16_t*>(units), length));
    // The explicit size keeps the copy from stopping at a null.
    return wxString(reinterpret_cast<const wchar_t*>(shown.data()), shown.size());
}
