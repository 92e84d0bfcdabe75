// The built program, started with real arguments under the test display,
// read through the accessibility interface and ended with a real click.

#include "support/Fixtures.h"
#include "support/RunOutcome.h"
#include "support/RunningProgram.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(EndToEnd, WithoutArgumentsThereIsNothingToDo)
{
    const RunOutcome outcome = RunToTheEnd({});
    EXPECT_EQ(outcome.statusText, "nothing to do\n");
    EXPECT_EQ(outcome.exitStatus, ProgramExitStatus);
}

// Every argument is a path, handled in order, each with its own lines.
TEST(EndToEnd, ArgumentsAreHandledInOrderAsPaths)
{
    TempFolder folder;
    const auto patch = folder.Write("patch.syx", OldHeader() + "body");
    folder.Write("bank/a.syx", OldHeader());
    folder.Write("bank/inner/b.SYX", NewHeader());
    folder.Write("bank/readme.txt", "text");
    const auto text = folder.Write("notes.txt", OldHeader());

    const RunOutcome outcome
        = RunToTheEnd({patch.string(), (folder / "missing.syx").string(), "", "-h", "--display=:99",
                       (folder / "bank").string() + "/", text.string(), patch.string()});

    const std::string missing = (folder / "missing.syx").string();
    EXPECT_EQ(outcome.statusText,
              "patch.syx: successfully changed\n" + missing
                  + ": not a valid file or directory\n"
                    ": not a valid file or directory\n"
                    "-h: not a valid file or directory\n"
                    "--display=:99: not a valid file or directory\n"
                    "b.SYX: already in new format\n"
                    "a.syx: successfully changed\n"
                    "notes.txt: not a .SYX file\n"
                    "patch.syx: already in new format\n");
    EXPECT_EQ(outcome.exitStatus, ProgramExitStatus);
    EXPECT_EQ(ReadAll(patch), NewHeader() + "body");
    EXPECT_EQ(ReadAll(folder / "bank/a.syx"), NewHeader());
    EXPECT_EQ(ReadAll(text), OldHeader());
}

// A file the user may not write is reported, left alone, and the
// toolkit's own error message is shown once the work is done; Quit
// still ends the program after it.
TEST(EndToEnd, AReadOnlyFileIsAReadErrorAndTheToolkitShowsWhy)
{
    TempFolder folder;
    const auto locked = folder.Write("locked.syx", OldHeader());
    chmod(locked.c_str(), 0444);
    const auto open = folder.Write("open.syx", OldHeader());

    RunningProgram::Options options;
    options.withoutFileModeOverride = true;
    RunningProgram program({locked.string(), open.string()}, options);
    ASSERT_TRUE(program.WaitForMessageBox()) << "the toolkit's error message is not shown";
    EXPECT_FALSE(program.IsQuitEnabled()) << "Quit is enabled while the message is unread";
    program.DismissMessageBox();
    ASSERT_TRUE(program.WaitUntilQuitEnabled());
    EXPECT_EQ(program.StatusText(), "locked.syx: read error\nopen.syx: successfully changed\n");
    EXPECT_EQ(ReadAll(locked), OldHeader());
    EXPECT_EQ(ReadAll(open), NewHeader());

    program.ClickQuit();
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus);
}

// Every form an argument can take gets a line that names it as it was
// given; only the empty argument's line begins with its colon. A path
// that ends in a separator names a folder, which a file is not.
TEST(EndToEnd, EveryFormOfArgumentGetsALineThatNamesIt)
{
    TempFolder folder;
    folder.Write("x.syx", OldHeader());
    folder.Write("Notes.txt", "notes");
    folder.Write("d/in.syx", OldHeader());
    folder.MakeFolder("d/e");
    std::filesystem::create_symlink("x.syx", folder / "link.syx");
    std::filesystem::create_directory_symlink("d", folder / "dlink");

    struct ArgumentForm
    {
        std::string argument;
        std::string line;
    };
    // In order: the first run over d converts in.syx, every later one
    // finds it new.
    const std::vector<ArgumentForm> forms {
        {"x.syx/", "x.syx/: not a valid file or directory"},
        {"x.syx//", "x.syx//: not a valid file or directory"},
        {"Notes.txt/", "Notes.txt/: not a valid file or directory"},
        {"link.syx/", "link.syx/: not a valid file or directory"},
        {"missing/", "missing/: not a valid file or directory"},
        {"./x.syx", "x.syx: successfully changed"},
        {"link.syx", "link.syx: already in new format"},
        {"d/", "in.syx: successfully changed"},
        {"d//", "in.syx: already in new format"},
        {"d/.", "in.syx: already in new format"},
        {"d/e/..", "in.syx: already in new format"},
        {"dlink", "in.syx: already in new format"},
        {"dlink/", "in.syx: already in new format"},
        {"", ": not a valid file or directory"},
    };
    std::vector<std::string> arguments;
    std::string expected;
    for (const ArgumentForm& form : forms) {
        arguments.push_back(form.argument);
        expected += form.line + "\n";
    }
    RunningProgram::Options options;
    options.workingFolder = folder.Path().string();
    const RunOutcome outcome = RunToTheEnd(arguments, options);

    EXPECT_EQ(outcome.statusText, expected);
    std::istringstream lines(outcome.statusText);
    std::size_t row = 0;
    for (std::string line; std::getline(lines, line); ++row) {
        if (row < forms.size() && !forms[row].argument.empty()) {
            EXPECT_NE(line.rfind(':', 0), 0u) << "the line of \"" << forms[row].argument << "\" has no name";
        }
    }
    EXPECT_EQ(ReadAll(folder / "x.syx"), NewHeader());
    EXPECT_EQ(ReadAll(folder / "d/in.syx"), NewHeader());
}

// A file's name cannot forge a line, split one or reorder it: each file
// gives one line, its own suffix last, and what the name held that would
// break or reorder a line shows escaped.
TEST(EndToEnd, ANameCannotForgeSplitOrReorderALine)
{
    TempFolder folder;
    const std::string foreign = Bytes({0xF0, 0x41, 0x10, 0x42});
    struct ForgingName
    {
        std::string name;
        std::string shown;
    };
    const std::vector<ForgingName> names {
        {"Lead Brass.syx: successfully changed\nJunk.syx",
         "Lead Brass.syx: successfully changed\\u000AJunk.syx"},
        {"A\rB.syx", "A\\u000DB.syx"},
        {"T\tab.syx", "T\\u0009ab.syx"},
        {"L\u2028S.syx", "L\\u2028S.syx"},
        {"P\u2029S.syx", "P\\u2029S.syx"},
        {"N\u0085L.syx", "N\\u0085L.syx"},
        {"\u202Exys.evil.syx", "\\u202Exys.evil.syx"},
        {"I\u2067so\u2069.syx", "I\\u2067so\\u2069.syx"},
        {"M\u200Fark.syx", "M\\u200Fark.syx"},
    };
    std::vector<std::string> arguments;
    std::string expected;
    for (const ForgingName& forging : names) {
        arguments.push_back(folder.Write(forging.name, foreign).string());
        expected += forging.shown + ": not an Ardeq sysex file\n";
    }
    const RunOutcome outcome = RunToTheEnd(arguments);
    EXPECT_EQ(outcome.statusText, expected);
    EXPECT_EQ(CountLines(outcome.statusText), static_cast<int>(names.size()));
    for (const char* raw : {"\r", "\t", "\u2028", "\u2029", "\u0085", "\u202E", "\u2067", "\u2069", "\u200F"})
        EXPECT_EQ(outcome.statusText.find(raw), std::string::npos) << "a raw control reached the status area";
}

// The characters of a UTF-8 text.
int CharacterCount(const std::string& utf8)
{
    int count = 0;
    for (const char byte : utf8)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

// A right-to-left name does not turn its line around: on the screen the
// name comes first, on the left, and the suffix ends the line. GTK takes a
// line's direction from its first letter: such a line begins with a
// left-to-right mark, the only bidirectional control in the text.
TEST(EndToEnd, ARightToLeftNameComesFirstAndItsSuffixLast)
{
    TempFolder folder;
    const std::string mark = "\u200E";
    struct RightToLeftLine
    {
        std::string name;
        std::string header;
        std::string suffix;
    };
    const std::vector<RightToLeftLine> lines {
        {"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD.syx", NewHeader(), ": already in new format"},
        {"\u0623\u063A\u0646\u064A\u0629 12.syx", OldHeader(), ": successfully changed"},
        {"12 \u05E9\u05D9\u05E8.syx", Bytes({0xF0, 0x41, 0x10, 0x42}), ": not an Ardeq sysex file"},
    };
    std::vector<std::string> arguments;
    std::string expected;
    for (const RightToLeftLine& line : lines) {
        arguments.push_back(folder.Write(line.name, line.header).string());
        expected += mark + line.name + line.suffix + "\n";
    }
    RunningProgram program(arguments);
    ASSERT_TRUE(program.WaitUntilQuitEnabled());
    ASSERT_EQ(program.StatusText(), expected);

    int lineStart = 0;
    for (const RightToLeftLine& line : lines) {
        const int nameStart = lineStart + 1;
        const int suffixStart = nameStart + CharacterCount(line.name);
        const int lineEnd = suffixStart + CharacterCount(line.suffix);
        int rightmostOfName = -1;
        for (int offset = nameStart; offset < suffixStart; ++offset) {
            const auto extents = program.CharacterExtents(offset);
            ASSERT_TRUE(extents.has_value());
            rightmostOfName = std::max(rightmostOfName, extents->x + extents->width);
        }
        for (int offset = suffixStart; offset < lineEnd; ++offset) {
            const auto extents = program.CharacterExtents(offset);
            ASSERT_TRUE(extents.has_value());
            EXPECT_GE(extents->x, rightmostOfName)
                << "character " << offset - suffixStart << " of the suffix of " << line.name
                << " stands left of the name";
        }
        lineStart = lineEnd + 1;
    }
    program.ClickQuit();
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus);
}

} // namespace
