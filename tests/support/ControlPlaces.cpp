/*
 * Learns where the controls are by running the program once on an empty folder.
 */
#include "ControlPlaces.h"

#include "RunningProgram.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

ControlPlaces FindControlPlaces()
{
    char folder[] = "/tmp/veltrane-empty-XXXXXX";
    if (!mkdtemp(folder))
        throw std::runtime_error("cannot make an empty folder");
    RunningProgram program({folder});
    const bool done = program.WaitUntilQuitEnabled();
    // Both places are read before the click, while the window is still there.
    const auto quit = program.QuitExtents();
    const auto area = program.StatusAreaExtents();
    if (done)
        program.ClickQuit();
    program.WaitForExit();
    rmdir(folder);
    if (!done || !quit || !area)
        throw std::runtime_error("the controls are not visible to a screen reader");
    return {*quit, *area};
}
