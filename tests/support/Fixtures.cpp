/*
 * Supplies tests with byte strings, two four-byte headers and temporary folders on disk. A
 * TempFolder makes its folder when constructed, hands out paths below it through Write and
 * MakeFolder, and removes the whole tree when destroyed, so files reached through those paths last
 * no longer than the object.
 */
#include "Fixtures.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::string Bytes(std::initializer_list<unsigned char> values)
{
    return std::string(values.begin(), values.end());
}

const std::string& OldHeader()
{
    static const std::string header = Bytes({0xF0, 0x00, 0x00, 0x7D});
    return header;
}

const std::string& NewHeader()
{
    static const std::string header = Bytes({0xF0, 0x00, 0x01, 0x74});
    return header;
}

TempFolder::TempFolder()
{
    // mkdtemp replaces the X's in the string's own buffer, so the pattern must be modifiable, and
    // it holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path = pattern;
    // mkdtemp makes the folder with mode 0700, which would keep other users out.
    chmod(path.c_str(), 0755);
}

TempFolder::~TempFolder()
{
    // Tests take rights away; give them back so that all can be removed.
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(
             path, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Symbolic links are passed over because chmod follows them and would change a target that
        // may lie outside the folder.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            chmod(it->path().c_str(), 0755);
    }
    chmod(path.c_str(), 0755);
    std::filesystem::remove_all(path, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& relative, const std::string& content) const
{
    const std::filesystem::path file = path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::filesystem::path TempFolder::MakeFolder(const std::string& relative) const
{
    const std::filesystem::path folder = path / relative;
    std::filesystem::create_directories(folder);
    return folder;
}

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // The marker tells a file that cannot be opened from an empty one, which gives an empty
    // string.
    if (!in)
        return "<unreadable>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
