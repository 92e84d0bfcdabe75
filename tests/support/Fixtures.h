#ifndef VELTRANE_TESTS_FIXTURES_H
#define VELTRANE_TESTS_FIXTURES_H

#include <filesystem>
#include <string>

// Bytes of a file, written as text: Bytes({0xF0, 0x00}).
std::string Bytes(std::initializer_list<unsigned char> values);

const std::string& OldHeader();
const std::string& NewHeader();

// A fresh folder under the system's temporary folder, readable by every
// user, removed with all it holds.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& relative) const { return path / relative; }

    // Writes a file, creating the folders above it.
    std::filesystem::path Write(const std::string& relative, const std::string& content) const;
    std::filesystem::path MakeFolder(const std::string& relative) const;

private:
    std::filesystem::path path;
};

std::string ReadAll(const std::filesystem::path& file);

#endif
