// The program entry under GTK. The toolkit's own main() converts each
// argument through the locale's encoding and drops those that fail, so a
// file name that is not valid in the locale would be lost or changed.
// Here every argument keeps its exact bytes.

#include "VeltraneApp.h"

#include "convert/ExactFileNames.h"

#include <wx/init.h>

#include <sys/resource.h>

#include <cstdlib>
#include <vector>

namespace {

// The walk holds one folder open per level on its way down, so the soft
// limit on open files bounds the depth it reaches. Desktops commonly set it
// far below the hard limit, for old programs that wait on files with
// select(), which cannot take handles past 1024; GTK and GLib wait with
// poll(), and the program starts no other program that could inherit it.
void RaiseOpenFileLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    // A refusal leaves the limit as it was: the walk then reports the
    // folders it cannot open, as for any limit.
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

int main(int argc, char** argv)
{
    RaiseOpenFileLimit();

    // The window draws nothing with OpenGL, but GDK probes the GL drivers
    // as it starts, loading Mesa and its compiler, a large part of the
    // start and of the memory (bench/HISTORY.md). A user's own setting
    // stands.
    setenv("GDK_GL", "disable", 0);

    std::vector<wxString> arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.push_back(StringFromFileNameBytes(argv[i]));

    std::vector<wxChar*> wideArgv;
    for (wxString& argument : arguments)
        wideArgv.push_back(const_cast<wxChar*>(argument.wc_str()));
    wideArgv.push_back(nullptr);

    int wideArgc = argc;
    return wxEntry(wideArgc, wideArgv.data());
}

bool VeltraneApp::Initialize(int& argc, wxChar** argv)
{
    // GTK removes the arguments it takes for its own options (--display,
    // --name and others) from the command line it is given; here every
    // argument is a path, so GTK sees only the program's name.
    const int allArguments = argc;
    int toolkitArgc = 1;
    if (!wxApp::Initialize(toolkitArgc, argv))
        return false;
    this->argc = allArguments;
    this->argv.Init(allArguments, argv);

    UseExactFileNames();
    return true;
}
