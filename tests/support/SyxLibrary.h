#ifndef VELTRANE_TESTS_SYXLIBRARY_H
#define VELTRANE_TESTS_SYXLIBRARY_H

#include "support/Fixtures.h"

#include <filesystem>
#include <string>

// A library of patches as a user keeps them, written into a temporary
// folder: `files` files of the same content, in folders bank0, bank1, … of
// `perFolder` files each, named p0.syx, p1.syx, … within each folder.
class SyxLibrary
{
public:
    SyxLibrary(const TempFolder& folder, int files, int perFolder, const std::string& content);

    int Files() const { return files; }
    // The file of the given number, counted across the folders from 0.
    std::filesystem::path File(int number) const;
    // How many of its files hold `content` now.
    int CountHolding(const std::string& content) const;

private:
    std::string Name(int number) const;

    std::filesystem::path root;
    int files;
    int perFolder;
};

#endif
