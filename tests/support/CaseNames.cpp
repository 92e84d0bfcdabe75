/*
 * Turns any text into a name that gtest accepts, byte by byte.
 */
#include "support/CaseNames.h"

#include <cstdio>

std::string CaseName(std::string_view text)
{
    if (text.empty())
        return "empty";
    std::string name;
    for (const char c : text) {
        // Without the cast, a negative char would be widened and print more than two hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            name += c;
        } else if (c == '.' || c == '/' || c == ' ') {
            name += '_';
        } else {
            char escaped[6];
            std::snprintf(escaped, sizeof escaped, "_x%02X", byte);
            name += escaped;
        }
    }
    return name;
}
