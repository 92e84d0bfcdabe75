/*
 * Writes numbered files of equal content when constructed and later counts those that hold a given
 * content. Both get their paths from Name, so a number stands for the same file throughout.
 */
#include "SyxLibrary.h"

SyxLibrary::SyxLibrary(const TempFolder& folder, int files, int perFolder, const std::string& content)
    : root(folder.Path())
    , files(files)
    , perFolder(perFolder)
{
    for (int i = 0; i < files; ++i)
        folder.Write(Name(i), content);
}

std::filesystem::path SyxLibrary::File(int number) const
{
    return root / Name(number);
}

int SyxLibrary::CountHolding(const std::string& content) const
{
    int holding = 0;
    for (int i = 0; i < files; ++i)
        holding += ReadAll(File(i)) == content;
    return holding;
}

std::string SyxLibrary::Name(int number) const
{
    // With perFolder 10, number 23 gives bank2/p3.syx; perFolder must not be 0.
    return "bank" + std::to_string(number / perFolder) + "/p" + std::to_string(number % perFolder) + ".syx";
}
