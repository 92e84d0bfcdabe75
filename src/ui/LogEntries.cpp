#include "LogEntries.h"

#include "convert/Utf8.h"

#include <wx/string.h>

#include <algorithm>

namespace {

// Large enough that the blocks are few, small enough to be a small part
// of a long log.
constexpr std::size_t BlockLength = 1 << 20;

constexpr std::uint32_t NoCharacter = 0xFFFD;

} // namespace

void LogEntries::Add(const wxString& entry)
{
    // At most four bytes a code unit, UTF-16's pairs included.
    const std::size_t most = entry.length() * 4;
    if (Blocks.empty() || Blocks.back().capacity() - Blocks.back().size() < most) {
        Blocks.emplace_back();
        Blocks.back().reserve(std::max(BlockLength, most));
    }
    std::string& block = Blocks.back();
    const std::size_t offset = block.size();
    char utf8[4];
    for (const wchar_t* at = entry.wc_str(); *at != L'\0'; ++at) {
        auto code = static_cast<std::uint32_t>(*at);
        if (sizeof(wchar_t) == 2 && code >= 0xD800 && code < 0xDC00 && at[1] >= 0xDC00 && at[1] < 0xE000) {
            // A pair: Windows' wchar_t holds UTF-16.
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<std::uint32_t>(at[1]) - 0xDC00);
            ++at;
        } else if ((code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) {
            code = NoCharacter;
        }
        block.append(utf8, EncodeUtf8(code, utf8));
    }
    Places.push_back({static_cast<std::uint32_t>(Blocks.size() - 1), static_cast<std::uint32_t>(offset)});
    if (block.size() - offset > LongestLength) {
        LongestLength = block.size() - offset;
        LongestIndex = Places.size() - 1;
    }
}

std::string_view LogEntries::Entry(std::size_t index) const
{
    const Place place = Places[index];
    const std::string& block = Blocks[place.Block];
    const std::size_t end = index + 1 < Places.size() && Places[index + 1].Block == place.Block
        ? Places[index + 1].Offset
        : block.size();
    return std::string_view(block).substr(place.Offset, end - place.Offset);
}
