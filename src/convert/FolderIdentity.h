#ifndef VELTRANE_CONVERT_FOLDERIDENTITY_H
#define VELTRANE_CONVERT_FOLDERIDENTITY_H

#include <cstdint>
#include <utility>

class wxString;

// A folder's device and inode: the same for every path that reaches it,
// through links or not. Zero where it cannot be known.
using FolderIdentity = std::pair<std::uint64_t, std::uint64_t>;

FolderIdentity IdentifyFolder(const wxString& path);

inline bool IsKnown(const FolderIdentity& identity)
{
    return identity != FolderIdentity{};
}

#endif
