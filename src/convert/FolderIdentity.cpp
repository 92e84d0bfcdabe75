#include "FolderIdentity.h"

#include <algorithm>

std::optional<FolderIdentity> ChooseFolderIdentity(const WideFileId* wide, std::uint32_t volumeSerial,
                                                   std::uint64_t fileIndex)
{
    const auto isZero = [](std::uint8_t byte) { return byte == 0; };
    if (wide == nullptr || std::all_of(wide->fileId.begin(), wide->fileId.end(), isZero)) {
        if (fileIndex == 0)
            return std::nullopt;
        return FolderIdentity {volumeSerial, 0, fileIndex};
    }
    // The id's two halves as numbers; only their equality matters.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    for (int i = 7; i >= 0; --i) {
        low = (low << 8) | wide->fileId[static_cast<std::size_t>(i)];
        high = (high << 8) | wide->fileId[static_cast<std::size_t>(i) + 8];
    }
    return FolderIdentity {wide->volumeSerial, high, low};
}
