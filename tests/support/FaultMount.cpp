/*
 * Starts faultfs as a child process and waits until its mount appears or the child ends. The
 * constructor does not throw for a failed mount but records the reason in one of two strings,
 * which a test must look at before using the path. The pid tells the destructor whether there is a
 * process to end.
 */
#include "FaultMount.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// faultfs.c's exit status for a rule it cannot read.
constexpr int FaultfsRulesUnreadable = 65;

// A mounted file system has another device number than the folder that holds it. A failed stat
// counts as not mounted yet.
bool IsMountPoint(const std::filesystem::path& path)
{
    struct stat mounted;
    struct stat parent;
    return stat(path.c_str(), &mounted) == 0 && stat(path.parent_path().c_str(), &parent) == 0
        && mounted.st_dev != parent.st_dev;
}

} // namespace

FaultMount::FaultMount(const TempFolder& backing, const Rules& rules)
{
    const int device = open("/dev/fuse", O_RDWR);
    if (device == -1) {
        failure = "/dev/fuse cannot be opened: " + std::string(strerror(errno));
        return;
    }
    close(device);

    const auto rulesFile = rulesFolder / "rules";
    {
        // The inner block closes the stream, so the rules are on file before the child reads them.
        std::ofstream out(rulesFile);
        for (const auto& [path, faults] : rules)
            out << path << '\t' << faults << '\n';
    }

    const auto messagesFile = rulesFolder / "messages";
    pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        const int messages = open(messagesFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(messages, STDERR_FILENO);
        execl(VELTRANE_FAULTFS, VELTRANE_FAULTFS, rulesFile.c_str(), backing.Path().c_str(), Path().c_str(),
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves out the exit handlers and buffers copied from
        // the test process.
        _exit(127);
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!IsMountPoint(Path())) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // The child is already reaped, so the destructor must not wait for it or signal its
            // old pid.
            pid = -1;
            std::ifstream in(messagesFile);
            const std::string messages {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (WIFEXITED(status) && WEXITSTATUS(status) == FaultfsRulesUnreadable)
                unreadableRules = messages;
            else
                failure = "veltrane-faultfs could not mount (no right to mount here?): " + messages;
            return;
        }
        if (std::chrono::steady_clock::now() > limit) {
            // The pid is kept here, so the destructor still ends the child.
            failure = "veltrane-faultfs did not mount within 10 s";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

FaultMount::~FaultMount()
{
    if (pid <= 0)
        return;
    // Ends the file system's process, which then lets its mount go.
    umount2(Path().c_str(), MNT_DETACH);
    int status;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(pid, SIGKILL);
            // Reaps the killed child, which would otherwise stay as a zombie.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
