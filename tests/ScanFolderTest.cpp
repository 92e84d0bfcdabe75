/*
 * Each test builds a small tree of files on disk, runs the folder walk over it and compares the
 * status lines that the walk leaves, and in places the bytes of the files afterwards. A file's
 * line shows which branch it took: converted, already new, foreign, unreadable or wrongly named; a
 * file that the walk passes over leaves no line. Status text adds up within a test, so a second
 * walk's lines follow those of the first. Whole results are compared sorted wherever the listing
 * order of the platform could change them.
 */
#include "convert/ScanFolder.h"

#include "convert/TraverserTE.h"

#include "support/RunningProgram.h"
#include "support/StatusDialogFixture.h"

#include <sys/stat.h>

#include <wx/dir.h>

#include <algorithm>
#include <map>

namespace {

using ScanFolderTest = StatusDialogFixture;

// Gives the position of the first match. A missing line is recorded as a failure but does not stop
// the test: the result is then lines.size(), which is greater than any real position, so a later
// "comes after" check can still pass and only the message here tells of the gap.
std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& line)
{
    const auto it = std::find(lines.begin(), lines.end(), line);
    EXPECT_NE(it, lines.end()) << "missing line: " << line;
    return static_cast<std::size_t>(it - lines.begin());
}

// The listing order of a folder is the platform's; only the order of a
// sub-folder's files before their parent's own files is fixed.
TEST_F(ScanFolderTest, WalksSubFoldersFirstAndReportsOnlySyxFiles)
{
    folder.Write("top.syx", OldHeader());
    folder.Write("TOP2.SYX", NewHeader());
    folder.Write("notes.txt", OldHeader());
    folder.Write("x.syx.bak", OldHeader());
    folder.Write("syx", OldHeader());
    // The name ends with the suffix, so the walk takes it up, but it has no extension, so it is
    // reported and left unconverted. The file "syx" above lacks the dot and gets no line at all.
    folder.Write(".syx", OldHeader());
    folder.Write("sub/inner.Syx", OldHeader());
    folder.Write("sub/deeper/deepest.syx", Bytes({0x01, 0x02, 0x03, 0x04}));
    folder.Write(".hidden/secret.syx", OldHeader());
    folder.Write(".dot.syx", OldHeader());
    // A folder whose own name ends in .syx must be entered like any other and get no line for
    // itself.
    folder.Write("y.syx/in-folder.syx", NewHeader());
    folder.MakeFolder("empty");

    ScanFolder(folder.Path().c_str());

    const std::vector<std::string> lines = StatusLines();
    const std::vector<std::string> sorted = SortedStatusLines();
    EXPECT_EQ(
        sorted,
        (std::vector<std::string> {".dot.syx: successfully changed", ".syx: not a .SYX file",
                                   "TOP2.SYX: already in new format", "deepest.syx: not an Ardeq sysex file",
                                   "in-folder.syx: already in new format", "inner.Syx: successfully changed",
                                   "secret.syx: successfully changed", "top.syx: successfully changed"}));

    // Sub-folders come first at each level: deepest.syx before inner.Syx here, and inner.Syx
    // before the top folder's own files below, which puts deepest.syx before those too.
    const std::size_t deepest = IndexOf(lines, "deepest.syx: not an Ardeq sysex file");
    const std::size_t inner = IndexOf(lines, "inner.Syx: successfully changed");
    EXPECT_LT(deepest, inner);
    for (const char* own : {"top.syx: successfully changed", "TOP2.SYX: already in new format",
                            ".syx: not a .SYX file", ".dot.syx: successfully changed"}) {
        const std::size_t index = IndexOf(lines, own);
        EXPECT_LT(inner, index);
        EXPECT_LT(IndexOf(lines, "secret.syx: successfully changed"), index);
        EXPECT_LT(IndexOf(lines, "in-folder.syx: already in new format"), index);
    }
    EXPECT_EQ(ReadAll(folder / "x.syx.bak"), OldHeader());
    EXPECT_EQ(ReadAll(folder / "notes.txt"), OldHeader());
    EXPECT_EQ(ReadAll(folder / "sub/inner.Syx"), NewHeader());
}

TEST_F(ScanFolderTest, AFolderWithoutSyxFilesGivesNoLine)
{
    folder.Write("a/b/readme.txt", "text");
    folder.MakeFolder("c");
    ScanFolder(folder.Path().c_str());
    EXPECT_EQ(StatusText(), "");
}

// Links to folders are followed, but a link back up the tree must not make
// the walk go round: every file is converted and reported once.
TEST_F(ScanFolderTest, LinkCyclesEndAtOnce)
{
    folder.Write("a.syx", OldHeader());
    folder.Write("loop/b.syx", OldHeader());
    // A relative target is resolved from the folder that holds the link, so this one leads from
    // loop back to the top of the tree.
    std::filesystem::create_directory_symlink("..", folder / "loop/up");
    std::filesystem::create_directory_symlink(folder.Path(), folder / "loop/self");
    TempFolder outside;
    outside.Write("linked.syx", OldHeader());
    std::filesystem::create_directory_symlink(outside.Path(), folder / "elsewhere");
    std::filesystem::create_directory_symlink(outside.Path(), folder / "elsewhere-again");

    ScanFolder(folder.Path().c_str());

    const std::vector<std::string> lines = SortedStatusLines();
    // A second visit would show even though the file is converted by then: it would add an
    // "already in new format" line. One line for linked.syx, which two links reach, means that the
    // second link was not walked again.
    EXPECT_EQ(lines,
              (std::vector<std::string> {"a.syx: successfully changed", "b.syx: successfully changed",
                                         "linked.syx: successfully changed"}));
    EXPECT_EQ(ReadAll(outside / "linked.syx"), NewHeader());
}

TEST_F(ScanFolderTest, SpecialFilesInAWalkAreReadErrorsAndDoNotBlock)
{
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a walk
    // that did so would hang the test.
    ASSERT_EQ(mkfifo((folder / "x.syx").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((folder / "ignored.fifo").c_str(), 0644), 0);
    folder.Write("z.syx", OldHeader());

    ScanFolder(folder.Path().c_str());

    const std::vector<std::string> lines = SortedStatusLines();
    EXPECT_EQ(lines, (std::vector<std::string> {"x.syx: read error", "z.syx: successfully changed"}));
}

TEST_F(ScanFolderTest, FolderArgumentWithTrailingSeparatorIsWalked)
{
    folder.Write("sub/a.syx", OldHeader());
    ScanFolder(wxString::FromUTF8((folder.Path().string() + "/").c_str()));
    EXPECT_EQ(StatusText(), "a.syx: successfully changed\n");
}

// The program walks with its own WalkFolder; the toolkit's wxDir::Traverse,
// given the same visitor, must give the same lines in the same order on a
// tree without links, so that the toolkit's walk checks the program's.
// Nothing here is written, so both walks meet the same files.
TEST_F(ScanFolderTest, TheToolkitsTraversalWithTheVisitorGivesTheSameLines)
{
    folder.Write("new.syx", NewHeader());
    folder.Write("Foreign.SYX", Bytes({0xF0, 0x41, 0x10, 0x42}));
    folder.Write("short.Syx", Bytes({0xF0, 0x00}));
    folder.Write("notes.txt", OldHeader());
    folder.Write("x.syx.bak", OldHeader());
    folder.Write(".syx", OldHeader());
    folder.Write(".hidden.syx", NewHeader());
    folder.Write(".hidden/inside.syx", NewHeader());
    folder.Write("y.syx/in-folder.sYX", NewHeader());
    folder.Write("a/b/c/deep.syx", Bytes({0x00, 0x00, 0x00, 0x00}));
    folder.Write("a/b/sibling.syx", NewHeader());
    folder.Write("a/second.SyX", NewHeader());
    folder.MakeFolder("a/empty");

    ScanFolder(folder.Path().c_str());
    const std::string walked = StatusText();
    // Ten of the twelve files end in .syx in some mix of case; notes.txt and x.syx.bak give no
    // line. Without this check, two empty walks would compare as equal below.
    ASSERT_EQ(CountLines(walked), 10);

    TraverserTE visitor;
    // The empty file pattern lets every name through, so the visitor alone picks the files.
    // Without wxDIR_HIDDEN the three entries whose names start with a dot would be missing.
    wxDir(folder.Path().c_str()).Traverse(visitor, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    EXPECT_EQ(StatusText(), walked + walked);
    EXPECT_EQ(ReadAll(folder / "notes.txt"), OldHeader());
}

} // namespace
