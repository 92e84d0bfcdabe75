#include "ReadableCharacters.h"

namespace {

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u16string ReadableUtf16Name(const std::u16string& name)
{
    std::u16string shown;
    shown.reserve(name.size());
    for (std::size_t at = 0; at < name.size(); ++at) {
        const char16_t unit = name[at];
        if (IsHighSurrogate(unit) && at + 1 < name.size() && IsLowSurrogate(name[at + 1])) {
            shown += unit;
            shown += name[++at];
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit) || IsEscapedForLine(unit)) {
            AppendCodeEscape(unit, shown);
        } else {
            shown += unit;
        }
    }
    return shown;
}
