#ifndef VELTRANE_CONVERT_SYXHEADER_H
#define VELTRANE_CONVERT_SYXHEADER_H

#include <array>
#include <cstdint>

using SyxHeader = std::array<std::uint8_t, 4>;

// Ardeq sysex files begin with the System Exclusive start byte and the
// device maker's three-byte id; only the id changed between formats.
constexpr SyxHeader OldArdeqHeader = {0xF0, 0x00, 0x00, 0x7D};
constexpr SyxHeader NewArdeqHeader = {0xF0, 0x00, 0x01, 0x74};

enum class HeaderKind
{
    Old,
    New,
    Foreign
};

// What the first four bytes of a file say about it.
HeaderKind ClassifyHeader(const SyxHeader& header);

#endif
