// The program under conditions a run must survive: names in any encoding,
// refused folders, read-only disks, and being killed half-way.

#include "support/Fixtures.h"
#include "support/OpenGate.h"
#include "support/RunOutcome.h"
#include "support/RunningProgram.h"
#include "support/SyxLibrary.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// A locale whose character set is Latin-1, compiled into the test's own
// folder: the machine need not have it installed. What localedef said is
// kept beside it, for a test to say why the locale is missing.
const TempFolder& Latin1LocaleFolder()
{
    static TempFolder folder;
    static const int made
        = RunCommand("localedef -i en_US -f ISO-8859-1 " + (folder / "en_US.ISO-8859-1").string() + " >"
                     + (folder / "localedef.log").string() + " 2>&1");
    (void)made; // localedef also fails on mere warnings: what it made is checked
    return folder;
}

struct LocaleCase
{
    const char* name;
    std::vector<std::string> environment;
    // Where the case's locale was compiled, if it was.
    const TempFolder* localeFolder = nullptr;
};

class ArgumentBytesTest : public testing::TestWithParam<LocaleCase>
{
};

// Each argument reaches the file system byte for byte, whatever the
// locale, and its name is shown readably.
TEST_P(ArgumentBytesTest, ArgumentsReachTheFileSystemUnchanged)
{
    TempFolder folder;
    const auto utf8 = folder.Write("caf\xC3\xA9.syx", OldHeader());
    const auto latin1 = folder.Write("caf\xE9.syx", OldHeader());
    const auto nested = folder.Write("bank \xFF/\xE0 la carte.syx", OldHeader());
    const auto other = folder.Write("caf\xC3\xA9-other.syx", OldHeader());
    const std::string missing = (folder / "gone\xFE").string();

    if (const TempFolder* locale = GetParam().localeFolder) {
        // Without its locale the case would run in the C locale and pass
        // without testing what it names.
        ASSERT_TRUE(std::filesystem::exists(*locale / "en_US.ISO-8859-1" / "LC_CTYPE"))
            << "localedef made no Latin-1 locale: " << ReadAll(*locale / "localedef.log");
    }

    RunningProgram::Options options;
    options.extraEnvironment = GetParam().environment;
    RunningProgram program({utf8.string(), latin1.string(), (folder / "bank \xFF").string(), missing},
                           options);

    const RunOutcome outcome = RunToTheEnd(program);
    EXPECT_EQ(outcome.statusText,
              "caf\xC3\xA9.syx: successfully changed\n"
              "caf\\xE9.syx: successfully changed\n"
              "\\xE0 la carte.syx: successfully changed\n"
                  + folder.Path().string() + "/gone\\xFE: not a valid file or directory\n");
    EXPECT_EQ(outcome.exitStatus, ProgramExitStatus);
    EXPECT_EQ(ReadAll(utf8), NewHeader());
    EXPECT_EQ(ReadAll(latin1), NewHeader());
    EXPECT_EQ(ReadAll(nested), NewHeader());
    EXPECT_EQ(ReadAll(other), OldHeader());
}

INSTANTIATE_TEST_SUITE_P(Locales, ArgumentBytesTest,
                         testing::Values(LocaleCase {"C", {"LANG=C", "LC_ALL=C"}},
                                         LocaleCase {"CUtf8", {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}},
                                         LocaleCase {"Latin1",
                                                     {"LANG=en_US.ISO-8859-1", "LC_ALL=en_US.ISO-8859-1",
                                                      "LOCPATH=" + Latin1LocaleFolder().Path().string()},
                                                     &Latin1LocaleFolder()}),
                         [](const testing::TestParamInfo<LocaleCase>& info) {
                             return std::string(info.param.name);
                         });

// A folder the user may not list is skipped after the toolkit's message;
// the rest of the walk goes on.
TEST(Robustness, ARefusedFolderIsSkippedAndTheWalkGoesOn)
{
    TempFolder folder;
    folder.Write("closed/hidden.syx", OldHeader());
    folder.Write("open/visible.syx", OldHeader());
    folder.Write("own.syx", OldHeader());
    chmod((folder / "closed").c_str(), 0);

    RunningProgram::Options options;
    options.withoutFileModeOverride = true;
    RunningProgram program({folder.Path().string()}, options);
    const RunOutcome outcome = RunToTheEnd(program, true);
    EXPECT_EQ(outcome.statusText, "visible.syx: successfully changed\nown.syx: successfully changed\n");
    EXPECT_EQ(outcome.exitStatus, ProgramExitStatus);
    chmod((folder / "closed").c_str(), 0755);
    EXPECT_EQ(ReadAll(folder / "closed/hidden.syx"), OldHeader());
}

// On a read-only file system no file can be opened for writing.
TEST(Robustness, FilesOnAReadOnlyFileSystemAreReadErrors)
{
    TempFolder folder;
    const auto source = folder.Write("source/locked.syx", OldHeader() + "body");
    const std::string mountPoint = folder.MakeFolder("mounted").string();

    // A private mount namespace: the mount is gone with the process.
    RunningProgram::Options options;
    options.wrapper = {"unshare",
                       geteuid() == 0 ? "-m" : "-rm",
                       "sh",
                       "-c",
                       "mount -t tmpfs tmpfs \"$1\" && cp \"$2\" \"$1\"/ && "
                       "mount -o remount,ro \"$1\" && shift 2 && exec \"$@\"",
                       "sh",
                       mountPoint,
                       source.string()};
    RunningProgram program({mountPoint + "/locked.syx", mountPoint}, options);
    const RunOutcome outcome = RunToTheEnd(program, true);
    EXPECT_EQ(outcome.statusText, "locked.syx: read error\nlocked.syx: read error\n");
    EXPECT_EQ(outcome.exitStatus, ProgramExitStatus);
}

// The header is written with a single four-byte write, so a run killed at
// any moment leaves each file either as it was or fully converted.
TEST(Robustness, KilledRunsLeaveNoPartialHeader)
{
    TempFolder folder;
    const std::string body = "\x01\x02\x03\x04\x05\x06\x07\xF7";
    constexpr int Folders = 40;
    constexpr int FilesPerFolder = 750;
    const SyxLibrary library(folder, Folders * FilesPerFolder, FilesPerFolder, OldHeader() + body);

    auto countConverted = [&] {
        int converted = 0;
        for (int i = 0; i < library.Files(); ++i) {
            const std::string bytes = ReadAll(library.File(i));
            EXPECT_TRUE(bytes == OldHeader() + body || bytes == NewHeader() + body)
                << "damaged file " << library.File(i);
            converted += bytes == NewHeader() + body;
        }
        return converted;
    };

    // The first kill falls before the work has started; the others while
    // the program waits at a gate in the folder that the walk meets first,
    // in the one it meets half-way, and in the last: inside the work, on a
    // machine of any speed.
    std::vector<std::filesystem::path> banks;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        banks.push_back(entry.path());
    ASSERT_EQ(banks.size(), static_cast<std::size_t>(Folders));
    int before = 0;
    for (int gateAt : {-1, 0, Folders / 2, Folders - 1}) {
        {
            std::unique_ptr<OpenGate> gate;
            if (gateAt >= 0)
                gate = std::make_unique<OpenGate>(banks[static_cast<std::size_t>(gateAt)] / "p7.syx");
            RunningProgram program({folder.Path().string()});
            if (gate) {
                ASSERT_TRUE(gate->WaitUntilReached());
            }
            kill(program.Pid(), SIGKILL);
            program.WaitForExit();
        }
        const int converted = countConverted();
        EXPECT_GE(converted, before);
        before = converted;
    }
    EXPECT_LT(before, Folders * FilesPerFolder) << "make the tree larger: no kill fell inside the work";

    RunningProgram program({folder.Path().string()});
    EXPECT_EQ(RunToTheEnd(program).exitStatus, ProgramExitStatus);
    EXPECT_EQ(countConverted(), Folders * FilesPerFolder);
}

#ifdef VELTRANE_UNSANITIZED_BINARY
constexpr const char* ProgramUnderCap = VELTRANE_UNSANITIZED_BINARY;
#else
constexpr const char* ProgramUnderCap = "";
#endif

// The most address space that the process `pid` has taken so far, in bytes.
long long PeakAddressSpace(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmPeak:", 0) == 0)
            return std::stoll(line.substr(7)) * 1024;
    }
    return -1;
}

// A run whose memory gives out, its address space capped a little above
// what the program takes to start, on a library whose lines need more:
// the program stops, says so in a last line and in the toolkit's message
// box, and ends as any run does; every line before it is true, and only
// files that have their line are changed.
TEST(Robustness, ARunWhoseMemoryGivesOutSaysSoAndEndsCleanly)
{
    TempFolder small;
    small.Write("one.syx", OldHeader());
    RunningProgram::Options options;
    options.program = ProgramUnderCap;
    long long started = -1;
    {
        RunningProgram program({small.Path().string()}, options);
        ASSERT_TRUE(program.WaitUntilQuitEnabled());
        started = PeakAddressSpace(program.Pid());
        program.ClickQuit();
        program.WaitForExit();
    }
    ASSERT_GT(started, 0);

    TempFolder folder;
    constexpr int Files = 400000;
    const SyxLibrary library(folder, Files, 1000, OldHeader());
    const long long cap = started + (16LL << 20);
    options.wrapper = {"prlimit", "--as=" + std::to_string(cap)};
    RunningProgram program({folder.Path().string()}, options);
    const RunOutcome outcome = RunToTheEnd(program, true);

    EXPECT_EQ(outcome.exitStatus, ProgramExitStatus);
    const std::string last = "out of memory: the work stopped here\n";
    ASSERT_GE(outcome.statusText.size(), last.size()) << outcome.statusText;
    EXPECT_EQ(outcome.statusText.substr(outcome.statusText.size() - last.size()), last);
    const std::string changedLine = ": successfully changed";
    std::istringstream lines(outcome.statusText);
    std::string line;
    int changed = 0;
    int others = 0;
    while (std::getline(lines, line)) {
        const bool isChanged = line.size() > changedLine.size()
            && line.compare(line.size() - changedLine.size(), changedLine.size(), changedLine) == 0;
        ++(isChanged ? changed : others);
    }
    EXPECT_EQ(others, 1) << "lines other than the changed files' and the last one";
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, Files) << "the memory did not give out";
    EXPECT_EQ(library.CountHolding(NewHeader()), changed);
}

} // namespace
