// Trees deeper than any path the system opens, and deeper than the handles
// a process may hold: the walk goes down by folder handles, so the depth
// of a file does not decide whether it is converted.

#include "convert/ScanFolder.h"

#include "support/RunOutcome.h"
#include "support/StatusDialogFixture.h"

#include <wx/log.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// A chain of nested folders made and read through handles, since the
// deepest paths are too long to be opened whole.
class FolderChain
{
public:
    FolderChain(const std::filesystem::path& top, const std::string& name, int depth)
        : Name(name)
        , Depth(depth)
    {
        int folder = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; level < depth && folder != -1; ++level) {
            mkdirat(folder, name.c_str(), 0755);
            const int deeper = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(folder);
            folder = deeper;
        }
        if (folder == -1)
            throw std::runtime_error("cannot make the chain of folders");
        Bottom = folder;
    }
    ~FolderChain() { close(Bottom); }
    FolderChain(const FolderChain&) = delete;
    FolderChain& operator=(const FolderChain&) = delete;

    std::size_t PathLength() const { return static_cast<std::size_t>(Depth) * (Name.size() + 1); }

    void Write(const std::string& file, const std::string& bytes) const
    {
        const int handle = openat(Bottom, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_NE(handle, -1);
        ASSERT_EQ(write(handle, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(handle);
    }

    std::string Read(const std::string& file) const
    {
        const int handle = openat(Bottom, file.c_str(), O_RDONLY | O_CLOEXEC);
        std::string bytes(64, '\0');
        const ssize_t count = handle == -1 ? 0 : read(handle, bytes.data(), bytes.size());
        close(handle);
        bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        return bytes;
    }

private:
    std::string Name;
    int Depth;
    int Bottom = -1;
};

// The toolkit's log, collected rather than shown.
class CollectedLog
{
public:
    CollectedLog()
        : Previous(wxLog::SetActiveTarget(&Buffer))
    {
    }
    ~CollectedLog() { wxLog::SetActiveTarget(Previous); }
    CollectedLog(const CollectedLog&) = delete;
    CollectedLog& operator=(const CollectedLog&) = delete;

    std::string Text() const { return std::string(Buffer.GetBuffer().utf8_str()); }

private:
    wxLogBuffer Buffer;
    wxLog* Previous;
};

// The limit on open handles for one test.
class HandleLimit
{
public:
    explicit HandleLimit(rlim_t soft)
    {
        getrlimit(RLIMIT_NOFILE, &Saved);
        rlimit changed = Saved;
        changed.rlim_cur = std::min(soft, Saved.rlim_max);
        setrlimit(RLIMIT_NOFILE, &changed);
    }
    ~HandleLimit() { setrlimit(RLIMIT_NOFILE, &Saved); }
    HandleLimit(const HandleLimit&) = delete;
    HandleLimit& operator=(const HandleLimit&) = delete;

private:
    rlimit Saved {};
};

using DeepTreeTest = StatusDialogFixture;

TEST_F(DeepTreeTest, AFileDeeperThanTheLongestPathIsConvertedLikeAnyOther)
{
    const FolderChain chain(folder.Path(), std::string(200, 'f'), 30);
    ASSERT_GT(chain.PathLength(), static_cast<std::size_t>(PATH_MAX));
    chain.Write("deep.syx", OldHeader() + "\x01\xF7");
    folder.Write("top.syx", NewHeader());

    ScanFolder(folder.Path().c_str());

    EXPECT_EQ(
        StatusLines(),
        (std::vector<std::string> {"deep.syx: successfully changed", "top.syx: already in new format"}));
    EXPECT_EQ(chain.Read("deep.syx"), NewHeader() + "\x01\xF7");
}

// Thousands of levels: no recursion, so no stack to run out of, and one
// handle per level, which the system's limit allows here.
TEST_F(DeepTreeTest, ThousandsOfLevelsAreWalkedToTheBottom)
{
    constexpr int Levels = 5000;
    const HandleLimit limit(Levels + 500);
    const FolderChain chain(folder.Path(), "d", Levels);
    chain.Write("bottom.syx", OldHeader());

    ScanFolder(folder.Path().c_str());

    EXPECT_EQ(StatusLines(), (std::vector<std::string> {"bottom.syx: successfully changed"}));
    EXPECT_EQ(chain.Read("bottom.syx"), NewHeader());
}

// A desktop's soft limit on open files is commonly far below its hard one;
// the program, started under such a limit as a user's session starts it,
// goes deeper than the soft limit allows, up to the hard one.
TEST_F(DeepTreeTest, TheProgramGoesDeeperThanTheSoftLimitOfOpenFiles)
{
    constexpr rlim_t Soft = 1024;
    constexpr int Levels = 1100;
    rlimit own {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
    ASSERT_GE(own.rlim_max, static_cast<rlim_t>(2 * Levels))
        << "the hard limit on open files here leaves no room for a tree deeper than the soft limit";
    const FolderChain chain(folder.Path(), "d", Levels);
    chain.Write("bottom.syx", OldHeader());
    folder.Write("top.syx", OldHeader());

    RunningProgram::Options options;
    options.wrapper = {"prlimit", "--nofile=" + std::to_string(Soft) + ":" + std::to_string(own.rlim_max)};
    const RunOutcome outcome = RunToTheEnd({folder.Path().string()}, options);

    EXPECT_EQ(outcome.statusText, "bottom.syx: successfully changed\ntop.syx: successfully changed\n");
    EXPECT_EQ(outcome.exitStatus, ProgramExitStatus);
    EXPECT_EQ(chain.Read("bottom.syx"), NewHeader());
}

// Where the handles run out, the folder that needs one more is reported as
// one that cannot be listed, and the walk goes on beside it.
TEST_F(DeepTreeTest, AFolderPastTheLimitOfHandlesIsReportedAndTheWalkGoesOn)
{
    const FolderChain chain(folder.Path(), "d", 200);
    chain.Write("bottom.syx", OldHeader());
    folder.Write("beside/near.syx", OldHeader());
    folder.Write("top.syx", OldHeader());

    CollectedLog log;
    {
        const HandleLimit limit(64);
        ScanFolder(folder.Path().c_str());
    }

    const std::vector<std::string> lines = SortedStatusLines();
    EXPECT_EQ(lines,
              (std::vector<std::string> {"near.syx: successfully changed", "top.syx: successfully changed"}));
    EXPECT_EQ(chain.Read("bottom.syx"), OldHeader());
    EXPECT_NE(log.Text().find("Cannot enumerate files in directory"), std::string::npos) << log.Text();
}

} // namespace
