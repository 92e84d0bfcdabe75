#ifndef VELTRANE_CONVERT_FOLDERIDENTITY_H
#define VELTRANE_CONVERT_FOLDERIDENTITY_H

#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

// A folder's device and inode (on Windows its volume's serial number and
// its file id): the same for every path that reaches it, through links
// and junctions or not. The walk reads it from the folder's open handle.
// A file id has 128 bits where the system gives them (Windows' ReFS needs
// all of them: its 64-bit file index is not unique there), else 64, in
// fileLow, with fileHigh 0.
struct FolderIdentity
{
    std::uint64_t volume;
    std::uint64_t fileHigh;
    std::uint64_t fileLow;

    friend bool operator<(const FolderIdentity& left, const FolderIdentity& right)
    {
        return std::tie(left.volume, left.fileHigh, left.fileLow)
            < std::tie(right.volume, right.fileHigh, right.fileLow);
    }
    friend bool operator==(const FolderIdentity& left, const FolderIdentity& right)
    {
        return !(left < right) && !(right < left);
    }
};

// What Windows tells of an open file in its file-id information: the
// volume's 64-bit serial number and the 128-bit file id, its bytes in
// memory order.
struct WideFileId
{
    std::uint64_t volumeSerial;
    std::array<std::uint8_t, 16> fileId;
};

// The identity of a folder from what the system told of its open handle:
// `wide` where it told the file-id information (null where it did not:
// systems before Windows 8, some file systems and redirectors) and its id
// is not all zeros, which tells nothing; else the 32-bit volume serial
// number and the 64-bit file index that every version tells. None when
// that index is 0 too: a redirector or driver that tells 0 for every
// folder would make each folder after the first look like one walked
// before.
std::optional<FolderIdentity> ChooseFolderIdentity(const WideFileId* wide, std::uint32_t volumeSerial,
                                                   std::uint64_t fileIndex);

#endif
