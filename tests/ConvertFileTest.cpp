/*
 * Checks the conversion of a single file through its two entry points: ConvertFile, given a path,
 * and ConvertListedFile, given a bare name and a function that opens the file. A test typically
 * writes a file into the fixture's folder, converts it, then compares the whole status text and
 * the bytes on disk, so a wrong report and a wrong write both show. One table of cases feeds both
 * parameterized tests, which holds the two entry points to the same results. The edge tests after
 * it cover what a table row cannot express: a repeated run, a large body, undecodable names,
 * links, a FIFO and missing files.
 */
#include "convert/ConvertFile.h"

#include "support/CaseNames.h"
#include "support/StatusDialogFixture.h"

#include <wx/file.h>
#include <wx/string.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

struct ConversionCase
{
    const char* name;
    std::string before;
    std::string expectedLine;
    std::string after; // empty: the file must be left as it was
};

// Follows the four header bytes in many cases, so that a write running past the header, or a
// truncated file, changes the result.
std::string Tail()
{
    return Bytes({0x01, 0x02, 0x7D, 0xF7});
}

// WithParamInterface only adds GetParam; the test base class comes from StatusDialogFixture, so
// TestWithParam here would bring in a second one.
class ConvertFileTest : public StatusDialogFixture, public testing::WithParamInterface<ConversionCase>
{
};

TEST_P(ConvertFileTest, ReportsOneLineAndChangesOnlyTheHeader)
{
    const ConversionCase& c = GetParam();
    const auto file = folder.Write(c.name, c.before);

    ConvertFile(wxString::FromUTF8(file.c_str()));

    EXPECT_EQ(StatusText(), c.expectedLine + "\n");
    EXPECT_EQ(ReadAll(file), c.after.empty() ? c.before : c.after);
}

// A file that a walk lists goes in by its name alone, opened by the walk;
// its line and its bytes must be those of the same file named by path.
TEST_P(ConvertFileTest, AListedFileEndsAsTheSameFileNamedByItsPath)
{
    const ConversionCase& c = GetParam();
    const auto file = folder.Write(c.name, c.before);
    bool opened = false;

    ConvertListedFile(wxString::FromUTF8(c.name), [&](wxFile& handle) {
        opened = true;
        // Read-write, because the header has to be rewritten through this same handle: the
        // converter is given no path to open again.
        return handle.Open(wxString::FromUTF8(file.c_str()), wxFile::read_write);
    });

    EXPECT_EQ(StatusText(), c.expectedLine + "\n");
    EXPECT_EQ(ReadAll(file), c.after.empty() ? c.before : c.after);
    // The name is judged before the opener is called. For "notes.txt" opened stays false, while
    // "empty.syx" is opened and only then ends as a read error.
    EXPECT_EQ(opened, c.expectedLine.find(": not a .SYX file") == std::string::npos);
}

// The rows sit on both sides of each limit. Three bytes are a read error, but four wrong ones are
// compared and refused as foreign. Only the last dot counts, in any letter case, and something
// must stand before it: ".syx" is refused, "..syx" is converted.
INSTANTIATE_TEST_SUITE_P(
    Files, ConvertFileTest,
    testing::Values(ConversionCase {"old.syx", OldHeader() + Tail(), "old.syx: successfully changed",
                                    NewHeader() + Tail()},
                    ConversionCase {"exact.syx", OldHeader(), "exact.syx: successfully changed", NewHeader()},
                    ConversionCase {"PATCH.SYX", OldHeader() + Tail(), "PATCH.SYX: successfully changed",
                                    NewHeader() + Tail()},
                    ConversionCase {"new.syx", NewHeader() + Tail(), "new.syx: already in new format", ""},
                    ConversionCase {"yamaha.syx", Bytes({0xF0, 0x43, 0x10, 0x4C}) + Tail(),
                                    "yamaha.syx: not an Ardeq sysex file", ""},
                    ConversionCase {"halfold.syx", Bytes({0xF0, 0x00, 0x00, 0x74}),
                                    "halfold.syx: not an Ardeq sysex file", ""},
                    ConversionCase {"nof0.syx", Bytes({0x00, 0x00, 0x00, 0x7D}),
                                    "nof0.syx: not an Ardeq sysex file", ""},
                    ConversionCase {"empty.syx", "", "empty.syx: read error", ""},
                    ConversionCase {"one.syx", Bytes({0xF0}), "one.syx: read error", ""},
                    ConversionCase {"three.syx", Bytes({0xF0, 0x00, 0x00}), "three.syx: read error", ""},
                    ConversionCase {"patch.syx.bak", OldHeader(), "patch.syx.bak: not a .SYX file", ""},
                    ConversionCase {"patchsyx", OldHeader(), "patchsyx: not a .SYX file", ""},
                    ConversionCase {".syx", OldHeader(), ".syx: not a .SYX file", ""},
                    ConversionCase {"patch.", OldHeader(), "patch.: not a .SYX file", ""},
                    ConversionCase {"notes.txt", OldHeader(), "notes.txt: not a .SYX file", ""},
                    ConversionCase {"..syx", OldHeader(), "..syx: successfully changed", NewHeader()},
                    ConversionCase {"a.b.SyX", OldHeader(), "a.b.SyX: successfully changed", NewHeader()}),
    NameCasesBy<&ConversionCase::name>());

// Named for the unit, so that a filter on it runs these too.
using ConvertFileEdgeTest = StatusDialogFixture;

TEST_F(ConvertFileEdgeTest, ConvertingTwiceFindsTheNewHeader)
{
    const auto file = folder.Write("twice.syx", OldHeader() + Tail());
    ConvertFile(file.c_str());
    ConvertFile(file.c_str());
    EXPECT_EQ(StatusText(), "twice.syx: successfully changed\ntwice.syx: already in new format\n");
    EXPECT_EQ(ReadAll(file), NewHeader() + Tail());
}

TEST_F(ConvertFileEdgeTest, OnlyTheHeaderOfALargeFileChanges)
{
    std::string body(6 * 1024 * 1024, '\0');
    // The pattern repeats every 251 bytes, a prime, so blocks of a power-of-two size differ from
    // their neighbours: 4096 % 251 is 80. A block lost, repeated or misplaced would show, as it
    // would not in a body of zeros.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>((i * 131) % 251);
    const auto file = folder.Write("large.syx", OldHeader() + body);

    ConvertFile(file.c_str());

    EXPECT_EQ(StatusText(), "large.syx: successfully changed\n");
    const std::string after = ReadAll(file);
    // Must stop the test on failure, since compare(4, ...) below throws when fewer than four bytes
    // are left.
    ASSERT_EQ(after.size(), 4 + body.size());
    EXPECT_EQ(after.substr(0, 4), NewHeader());
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of body.
    EXPECT_TRUE(after.compare(4, std::string::npos, body) == 0);
}

// Names met in a walk or given on the command line need not be valid in
// any encoding; the right file is changed and its name shown readably.
TEST_F(ConvertFileEdgeTest, NamesThatAreNotUtf8ReachTheRightFile)
{
    const auto file = folder.Write("caf\xE9.syx", OldHeader());
    // The same visible name in UTF-8, where the first has the single Latin-1 byte. If the
    // converter re-encoded the name it was given, it would change this file instead.
    const auto twin = folder.Write("caf\xC3\xA9.syx", OldHeader());

    ConvertFile(wxString(file.c_str(), *wxConvFileName));

    EXPECT_EQ(StatusText(), "caf\\xE9.syx: successfully changed\n");
    EXPECT_EQ(ReadAll(file), NewHeader());
    EXPECT_EQ(ReadAll(twin), OldHeader());
}

// Anything in a folder that is not a regular file is reported without
// being opened: a FIFO would block the run for good.
TEST_F(ConvertFileEdgeTest, SpecialFilesAreNeverOpened)
{
    const auto fifo = folder / "pipe.syx";
    // Asserted because a missing file also gives "read error", so without a real FIFO the test
    // would pass and prove nothing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const auto link = folder / "link.syx";
    const auto target = folder.Write("target.bin", OldHeader());
    // The link's own name carries the extension, the target's does not: success shows that the
    // name given is judged, while the bytes changed are the target's.
    std::filesystem::create_symlink(target, link);

    ConvertFile(fifo.c_str());
    ConvertFile(link.c_str());

    EXPECT_EQ(StatusText(), "pipe.syx: read error\nlink.syx: successfully changed\n");
    EXPECT_EQ(ReadAll(target), NewHeader());
}

TEST_F(ConvertFileEdgeTest, AFileThatVanishedIsAReadError)
{
    ConvertFile((folder / "gone.syx").c_str());
    std::filesystem::create_symlink(folder / "nowhere", folder / "dangling.syx");
    ConvertFile((folder / "dangling.syx").c_str());
    EXPECT_EQ(StatusText(), "gone.syx: read error\ndangling.syx: read error\n");
}

} // namespace
