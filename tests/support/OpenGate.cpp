#include "OpenGate.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

OpenGate::OpenGate(const std::filesystem::path& file)
{
    // The kernel tells the lease's holder of an open with SIGIO, whose
    // default would end the test; the lease's state is polled instead.
    signal(SIGIO, SIG_IGN);
    handle = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle == -1 || fcntl(handle, F_SETLEASE, F_WRLCK) != 0)
        throw std::runtime_error("cannot hold a lease on " + file.string());
}

OpenGate::~OpenGate()
{
    Open();
}

bool OpenGate::WaitUntilReached(std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // While an open waits, the lease is being broken: it reads as the
    // lease it is being broken to.
    while (fcntl(handle, F_GETLEASE) == F_WRLCK) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void OpenGate::Open()
{
    if (handle == -1)
        return;
    fcntl(handle, F_SETLEASE, F_UNLCK);
    close(handle);
    handle = -1;
}
