#ifndef VELTRANE_TESTS_OPENGATE_H
#define VELTRANE_TESTS_OPENGATE_H

#include <chrono>
#include <filesystem>

// Holds a write lease on a file: a process that opens the file for writing
// then waits in its open until the gate is opened (or the kernel's lease
// break time, 45 s, runs out). A test so stops the program at a known point
// of its work, where its window is grey and cannot have been enabled, on a
// machine of any speed.
class OpenGate
{
public:
    explicit OpenGate(const std::filesystem::path& file);
    ~OpenGate();
    OpenGate(const OpenGate&) = delete;
    OpenGate& operator=(const OpenGate&) = delete;

    // Waits until a process waits at the gate.
    bool WaitUntilReached(std::chrono::seconds limit = std::chrono::seconds(120));
    // Lets it go on.
    void Open();

private:
    int handle = -1;
};

#endif
