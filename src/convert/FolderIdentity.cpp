#include "FolderIdentity.h"

#include <algorithm>

FolderIdentity ChooseFolderIdentity(const WideFileId* wide, std::uint32_t volumeSerial,
                                    std::uint64_t fileIndex)
{
    const auto isZero = [](std::uint8_t byte) { return byte == 0; };
    if (wide == nullptr || std::all_of(wide->fileId.begin(), wide->fileId.end(), isZero))
        return {volumeSerial, 0, fileIndex};
    // The id's two halves as numbers; only their equality matters.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    for (int i = 7; i >= 0; --i) {
        low = (low << 8) | wide->fileId[static_cast<std::size_t>(i)];
        high = (high << 8) | wide->fileId[static_cast<std::size_t>(i) + 8];
    }
    return {wide->volumeSerial, high, low};
}
