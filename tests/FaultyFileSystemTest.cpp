// The built program on a file system that fails as network shares and
// user-space mounts do: short and failing reads and writes, a write lost
// and reported at the close, refused opens, looks and listings, and slow
// calls. Whatever happens, a file ends with the old header or the new one,
// its line says which, and the run goes on to its end.

#include "support/FaultMount.h"
#include "support/Fixtures.h"
#include "support/RunOutcome.h"
#include "support/RunningProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string Body = "\x01\x02\x7D\xF7";

std::string Old()
{
    return OldHeader() + Body;
}

std::string New()
{
    return NewHeader() + Body;
}

std::string Foreign()
{
    return Bytes({0xF0, 0x00, 0x00, 0x7E}) + Body;
}

// Whether what a line says of a file is what happened to its bytes: only
// a change rewrites the header, and nothing else ever changes.
::testing::AssertionResult LineMatchesBytes(const std::string& line, const std::string& before,
                                            const std::string& after)
{
    const auto fail
        = [&](const char* why) { return ::testing::AssertionFailure() << "'" << line << "': " << why; };
    auto endsWith = [&](const std::string& suffix) {
        return line.size() >= suffix.size()
            && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (endsWith(": successfully changed")) {
        if (before.compare(0, 4, OldHeader()) != 0)
            return fail("the file did not begin with the old header");
        if (after != NewHeader() + before.substr(4))
            return fail("the file is not the same with the new header");
        return ::testing::AssertionSuccess();
    }
    if (after != before)
        return fail("the file changed");
    if (endsWith(": already in new format") && before.compare(0, 4, NewHeader()) != 0)
        return fail("the file did not begin with the new header");
    if (endsWith(": not an Ardeq sysex file")
        && (before.size() < 4 || before.compare(0, 4, OldHeader()) == 0
            || before.compare(0, 4, NewHeader()) == 0))
        return fail("the file begins with a header of the device");
    if (endsWith(": write error") && before.compare(0, 4, OldHeader()) != 0)
        return fail("nothing was to be written");
    return ::testing::AssertionSuccess();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct FaultCase
{
    const char* name; // of the file, unique among the cases
    const char* faults;
    std::string before;
    const char* suffix;
    // A file whose look-up fails is no file to the command line's test,
    // which then reports the argument.
    bool commandLineSeesNoFile = false;
};

const std::vector<FaultCase>& FaultCases()
{
    static const std::vector<FaultCase> cases = {
        {"write-short-3.syx", "write-max=3", Old(), ": successfully changed"},
        {"write-short-1.syx", "write-max=1", Old(), ": successfully changed"},
        {"write-interrupted.syx", "write-calls=EINTR,EINTR", Old(), ": successfully changed"},
        {"write-short-then-eio.syx", "write-calls=3,EIO", Old(), ": write error"},
        {"write-short-then-enospc.syx", "write-calls=2,ENOSPC", Old(), ": write error"},
        {"write-eio.syx", "write=EIO", Old(), ": write error"},
        {"write-enospc.syx", "write=ENOSPC", Old(), ": write error"},
        {"write-edquot.syx", "write=EDQUOT", Old(), ": write error"},
        {"write-lost.syx", "lost=EIO", Old(), ": write error"},
        {"write-lost-nothing-written.syx", "lost=EIO", New(), ": already in new format"},
        {"write-eio-foreign.syx", "write=EIO", Foreign(), ": not an Ardeq sysex file"},
        {"read-eio.syx", "read=EIO", Old(), ": read error"},
        {"read-short-1.syx", "read-max=1", Old(), ": successfully changed"},
        {"read-short-then-eio.syx", "read-calls=3,EIO", Old(), ": read error"},
        {"read-interrupted.syx", "read-calls=EINTR", New(), ": already in new format"},
        {"open-eacces.syx", "open=EACCES", Old(), ": read error"},
        {"open-eio.syx", "open=EIO", Old(), ": read error"},
        {"open-enoent.syx", "open=ENOENT", Old(), ": read error"},
        {"open-estale.syx", "open=ESTALE", Old(), ": read error"},
        {"stat-eio.syx", "stat=EIO", Old(), ": read error", true},
        {"stat-estale.syx", "stat=ESTALE", Old(), ": read error", true},
        {"stat-eacces.syx", "stat=EACCES", Old(), ": read error", true},
        {"slow.syx", "delay=300", Old(), ": successfully changed"},
    };
    return cases;
}

// Files that no fault meets, around and after the faulty ones: the run
// must go on to them.
const char* const HealthyName = "zz-healthy.syx";

void ExpectCaseEnded(const FaultCase& c, const std::string& line, const TempFolder& backing,
                     const std::string& relative)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), std::string(c.suffix).size())), c.suffix)
        << "line: " << line;
    EXPECT_TRUE(LineMatchesBytes(line, c.before, ReadAll(backing / relative)));
}

TEST(FaultyFileSystem, EachFaultOnAFileNamedOnTheCommandLine)
{
    TempFolder backing;
    FaultMount::Rules rules;
    for (const FaultCase& c : FaultCases()) {
        backing.Write(c.name, c.before);
        rules[std::string("/") + c.name] = c.faults;
    }
    backing.Write(HealthyName, Old());
    backing.Write("refused/inside.syx", Old());
    rules["/refused"] = "opendir=EACCES";
    FaultMount mount(backing, rules);
    SKIP_OR_FAIL_WITHOUT(mount);

    std::vector<std::string> arguments;
    for (const FaultCase& c : FaultCases()) {
        arguments.push_back((mount / c.name).string());
        arguments.push_back((mount / HealthyName).string());
    }
    arguments.push_back((mount / "refused").string());
    RunningProgram program(arguments);
    const RunOutcome outcome = RunToTheEnd(program, true);

    EXPECT_EQ(outcome.exitStatus, ProgramExitStatus);
    const auto lines = Lines(outcome.statusText);
    // Each case's line, then the healthy file's; the refused folder adds
    // none.
    ASSERT_EQ(lines.size(), 2 * FaultCases().size()) << outcome.statusText;
    for (std::size_t i = 0; i < FaultCases().size(); ++i) {
        const FaultCase& c = FaultCases()[i];
        if (c.commandLineSeesNoFile) {
            EXPECT_EQ(lines[2 * i], (mount / c.name).string() + ": not a valid file or directory");
            EXPECT_EQ(ReadAll(backing / c.name), c.before);
        } else {
            EXPECT_EQ(lines[2 * i].substr(0, std::string(c.name).size()), c.name);
            ExpectCaseEnded(c, lines[2 * i], backing, c.name);
        }
        // The first healthy line changes the file; the rest find it new.
        EXPECT_EQ(lines[2 * i + 1],
                  std::string(HealthyName) + (i == 0 ? ": successfully changed" : ": already in new format"));
    }
    EXPECT_EQ(ReadAll(backing / HealthyName), New());
    EXPECT_EQ(ReadAll(backing / "refused/inside.syx"), Old());
}

TEST(FaultyFileSystem, EachFaultOnAFileOrFolderMetInAWalk)
{
    TempFolder backing;
    FaultMount::Rules rules;
    for (const FaultCase& c : FaultCases()) {
        backing.Write(std::string("bank/") + c.name, c.before);
        rules[std::string("/bank/") + c.name] = c.faults;
    }
    backing.Write(std::string("bank/") + HealthyName, Old());
    // Folders that cannot be opened, or listed at all, or whose listing
    // fails after two of its entries (they are listed by name).
    backing.Write("bank/refused/inside.syx", Old());
    rules["/bank/refused"] = "opendir=EACCES";
    backing.Write("bank/unlisted/inside.syx", Old());
    rules["/bank/unlisted"] = "list=0:EIO";
    backing.Write("bank/partly/a.syx", Old());
    backing.Write("bank/partly/b.syx", Old());
    backing.Write("bank/partly/c.syx", Old());
    rules["/bank/partly"] = "list=2:EIO";
    backing.Write("next/after.syx", Old());
    FaultMount mount(backing, rules);
    SKIP_OR_FAIL_WITHOUT(mount);

    RunningProgram program({(mount / "bank").string(), (mount / "next").string()});
    const RunOutcome outcome = RunToTheEnd(program, true);

    EXPECT_EQ(outcome.exitStatus, ProgramExitStatus);
    std::map<std::string, std::string> lineOf;
    const auto lines = Lines(outcome.statusText);
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(": "));
        EXPECT_TRUE(lineOf.emplace(name, line).second) << "two lines for " << name;
    }
    for (const FaultCase& c : FaultCases()) {
        ASSERT_EQ(lineOf.count(c.name), 1u) << "no line for " << c.name << " in\n" << outcome.statusText;
        ExpectCaseEnded(c, lineOf[c.name], backing, std::string("bank/") + c.name);
    }
    EXPECT_EQ(lineOf[HealthyName], std::string(HealthyName) + ": successfully changed");
    EXPECT_EQ(lineOf["a.syx"], "a.syx: successfully changed");
    EXPECT_EQ(lineOf["b.syx"], "b.syx: successfully changed");
    EXPECT_EQ(lineOf.count("c.syx"), 0u);
    EXPECT_EQ(lineOf.count("inside.syx"), 0u);
    EXPECT_EQ(ReadAll(backing / "bank/refused/inside.syx"), Old());
    EXPECT_EQ(ReadAll(backing / "bank/unlisted/inside.syx"), Old());
    EXPECT_EQ(ReadAll(backing / "bank/partly/c.syx"), Old());
    // The next argument is handled after the faulty folder, in order.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "after.syx: successfully changed");
    EXPECT_EQ(lines.size(), FaultCases().size() + 4);
}

// A listing that breaks off, at once or part-way, leaves entries unwalked:
// the user must be told, in the toolkit's message box, which names the
// folder.
TEST(FaultyFileSystem, ABrokenListingIsReported)
{
    for (const char* fault : {"list=0:EIO", "list=1:ESTALE"}) {
        SCOPED_TRACE(fault);
        TempFolder backing;
        backing.Write("bank/a.syx", Old());
        backing.Write("bank/b.syx", Old());
        FaultMount mount(backing, {{"/bank", fault}});
        SKIP_OR_FAIL_WITHOUT(mount);

        RunningProgram program({(mount / "bank").string()});
        ASSERT_TRUE(program.WaitForMessageBox()) << "the broken listing was not reported";
        program.DismissMessageBox();
        ASSERT_TRUE(program.WaitUntilQuitEnabled());
        program.ClickQuit();
        EXPECT_EQ(program.WaitForExit(), ProgramExitStatus);
    }
}

// A rule that the fault file system cannot read must fail the test that
// gave it, naming the line, and never run it without the fault nor pass
// for a machine that cannot mount.
TEST(FaultyFileSystem, ARuleThatCannotBeReadIsAnErrorNamingItsLine)
{
    const std::string manyCalls = "write-calls=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
    const std::vector<std::pair<std::string, std::string>> cases = {
        // faults of the second line, what the message must name
        {"write-max=3x", "line 2: not a number: 3x"},
        {"delay=-5", "line 2: not a number: -5"},
        {"read-calls=", "line 2: no calls"},
        {manyCalls, "line 2: more calls than the script can hold"},
        {"lost=EWHAT", "line 2: unknown error EWHAT"},
        {"list=3", "line 2: list=N:ERR without its error"},
        {"shout=EIO", "line 2: unknown fault shout"},
        {"delay", "line 2: fault without value"},
        {"write-max=3\nstray words", "line 3: no path and tab"},
    };
    for (const auto& [faults, named] : cases) {
        SCOPED_TRACE(faults);
        TempFolder backing;
        backing.Write("a.syx", Old());
        FaultMount mount(backing, {{"/a.syx", "delay=1"}, {"/b.syx", faults}});
        if (mount.UnreadableRules().empty())
            SKIP_OR_FAIL_WITHOUT(mount);
        EXPECT_NE(mount.UnreadableRules().find(named), std::string::npos) << mount.UnreadableRules();
        EXPECT_TRUE(mount.Failure().empty()) << mount.Failure();
    }
}

// When the toolkit logs a fault that a reached file meets, and so shows
// its message box: some faults are taken in stride (a short or
// interrupted call, a delay), and a failing write is only met by a file
// that is written.
enum class Logged
{
    Never,
    WhenWritten,
    Always
};

struct FileFault
{
    const char* faults;
    Logged logged;
};

// Faults that a file can meet, each one a case above; a random tree draws
// from them. Write faults that go on failing after part of a write are
// left out: no program can put such a file back.
const std::vector<FileFault>& FileFaults()
{
    static const std::vector<FileFault> faults = {
        {"write-max=3", Logged::Never},
        {"write-max=1", Logged::Never},
        {"write-calls=EINTR", Logged::Never},
        {"write-calls=3,EIO", Logged::WhenWritten},
        {"write-calls=1,ESTALE", Logged::WhenWritten},
        {"write=EIO", Logged::WhenWritten},
        {"write=ENOSPC", Logged::WhenWritten},
        {"write=EDQUOT", Logged::WhenWritten},
        // The close fails whether or not anything was written.
        {"lost=EIO", Logged::Always},
        {"lost=ESTALE", Logged::Always},
        {"read=EIO", Logged::Always},
        {"read-max=2", Logged::Never},
        // The second call fails however short the file.
        {"read-calls=2,EIO", Logged::Always},
        {"read-calls=EINTR", Logged::Never},
        {"open=EACCES", Logged::Always},
        {"open=EIO", Logged::Always},
        {"open=ESTALE", Logged::Always},
        // The look made by the open fails, and so the open.
        {"stat=EIO", Logged::Always},
        {"stat=ENOENT", Logged::Always},
        {"delay=20", Logged::Never},
    };
    return faults;
}

struct TreeDraw
{
    unsigned seed;
    // Only faults that the toolkit takes in stride, so that the run must
    // end without its message box.
    bool unloggedOnly;
};

std::ostream& operator<<(std::ostream& out, const TreeDraw& draw)
{
    return out << "seed " << draw.seed << (draw.unloggedOnly ? ", unlogged faults only" : "");
}

class RandomFaultTree : public ::testing::TestWithParam<TreeDraw>
{
};

// A tree of some dozens of files in nested folders, each file and some
// folders with a fault drawn at random: every line must match its file's
// bytes, every file outside a faulty folder must have its line, and the
// toolkit's message box comes exactly when a reached file or folder met a
// fault that the toolkit logs.
TEST_P(RandomFaultTree, EveryLineMatchesItsFileAndNoneIsMissed)
{
    const TreeDraw draw = GetParam();
    SCOPED_TRACE(::testing::PrintToString(draw));
    std::mt19937 random(draw.seed);
    const auto pick
        = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    const std::vector<std::string> contents = {Old(), Old(), Old(), New(), Foreign(), Bytes({0xF0, 0x00})};
    std::vector<FileFault> drawable;
    for (const FileFault& fault : FileFaults()) {
        if (!draw.unloggedOnly || fault.logged == Logged::Never)
            drawable.push_back(fault);
    }

    TempFolder backing;
    FaultMount::Rules rules;
    std::vector<std::string> folders = {"root"};
    std::map<std::string, std::string> parentOf;
    std::map<std::string, int> entriesOf; // the folder's files and folders
    // Of a folder whose listing breaks: how many entries come first, -1
    // where it cannot be opened at all.
    std::map<std::string, int> listedEntriesOf;
    std::set<std::string> faultyFolders;
    for (int i = 0; i < 12; ++i) {
        const std::string parent = folders[pick(folders.size())];
        const std::string folder = parent + "/d" + std::to_string(i);
        folders.push_back(folder);
        parentOf[folder] = parent;
        ++entriesOf[parent];
        backing.MakeFolder(folder);
        if (!draw.unloggedOnly && pick(6) == 0) {
            if (pick(2) == 0) {
                rules["/" + folder] = "opendir=EIO";
                listedEntriesOf[folder] = -1;
            } else {
                listedEntriesOf[folder] = static_cast<int>(pick(4));
                rules["/" + folder] = "list=" + std::to_string(listedEntriesOf[folder]) + ":EIO";
            }
            faultyFolders.insert(folder);
        }
    }
    std::map<std::string, std::string> before; // by name, each name unique
    std::map<std::string, std::string> pathOf;
    std::map<std::string, const FileFault*> faultOf;
    for (int i = 0; i < 48; ++i) {
        const std::string name = "f" + std::to_string(i) + (pick(2) == 0 ? ".syx" : ".SYX");
        const std::string folder = folders[pick(folders.size())];
        const std::string path = folder + "/" + name;
        before[name] = contents[pick(contents.size())];
        pathOf[name] = path;
        ++entriesOf[folder];
        backing.Write(path, before[name]);
        if (pick(3) != 0) {
            faultOf[name] = &drawable[pick(drawable.size())];
            rules["/" + path] = faultOf[name]->faults;
        }
    }

    // A folder is walked whole when no fault of its own or above it
    // breaks its listing; a listing breaks only before its last entry.
    std::map<std::string, bool> walkedWhole = {{"root", true}};
    bool expectMessageBox = false;
    for (const std::string& folder : folders) {
        if (folder == "root")
            continue;
        const bool reached = walkedWhole[parentOf[folder]];
        const bool breaks = faultyFolders.count(folder) != 0 && listedEntriesOf[folder] < entriesOf[folder];
        walkedWhole[folder] = reached && !breaks;
        expectMessageBox = expectMessageBox || (reached && breaks);
    }
    for (const auto& [name, fault] : faultOf) {
        const std::string folder = pathOf[name].substr(0, pathOf[name].rfind('/'));
        const bool written = before[name].compare(0, 4, OldHeader()) == 0;
        if (walkedWhole[folder]
            && (fault->logged == Logged::Always || (fault->logged == Logged::WhenWritten && written)))
            expectMessageBox = true;
    }
    FaultMount mount(backing, rules);
    SKIP_OR_FAIL_WITHOUT(mount);

    RunningProgram program({(mount / "root").string()});
    const RunOutcome outcome = RunToTheEnd(program, expectMessageBox);

    EXPECT_EQ(outcome.exitStatus, ProgramExitStatus);
    // The faults that the toolkit takes in stride leave the user nothing
    // to read before Quit.
    if (draw.unloggedOnly) {
        EXPECT_FALSE(outcome.messageBoxShown) << "the toolkit's message box came for faults it does not log";
    }
    std::set<std::string> reported;
    for (const std::string& line : Lines(outcome.statusText)) {
        const std::string name = line.substr(0, line.find(": "));
        ASSERT_EQ(before.count(name), 1u) << "a line for no file: " << line;
        EXPECT_TRUE(reported.insert(name).second) << "two lines for " << name;
        EXPECT_TRUE(LineMatchesBytes(line, before[name], ReadAll(backing / pathOf[name])))
            << pathOf[name] << " with " << rules["/" + pathOf[name]];
    }
    for (const auto& [name, path] : pathOf) {
        if (reported.count(name) != 0)
            continue;
        EXPECT_EQ(ReadAll(backing / path), before[name]) << path << " changed without a line";
        const bool belowFaultyFolder
            = std::any_of(faultyFolders.begin(), faultyFolders.end(), [&](const std::string& folder) {
                  return path.compare(0, folder.size() + 1, folder + "/") == 0;
              });
        EXPECT_TRUE(belowFaultyFolder) << path << " was missed";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomFaultTree,
                         ::testing::Values(TreeDraw {1, false}, TreeDraw {2, false}, TreeDraw {3, false},
                                           TreeDraw {4, false}, TreeDraw {5, false}, TreeDraw {6, false},
                                           TreeDraw {7, true}, TreeDraw {8, true}));

} // namespace
