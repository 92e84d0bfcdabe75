#ifndef VELTRANE_CONVERT_FOLDERIDENTITY_H
#define VELTRANE_CONVERT_FOLDERIDENTITY_H

#include <cstdint>
#include <utility>

// A folder's device and inode (on Windows its volume's serial number and
// its file index): the same for every path that reaches it, through links
// and junctions or not. The walk reads it from the folder's open handle.
using FolderIdentity = std::pair<std::uint64_t, std::uint64_t>;

#endif
