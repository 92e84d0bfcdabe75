// The program entry under GTK. The toolkit's own main() converts each
// argument through the locale's encoding and drops those that fail, so a
// file name that is not valid in the locale would be lost or changed.
// Here every argument keeps its exact bytes.

#include "VeltraneApp.h"

#include "convert/ExactFileNames.h"

#include <wx/init.h>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    // The window draws nothing with OpenGL, but GDK probes the GL drivers
    // as it starts, loading Mesa and its compiler: that took a third of
    // the start and more than half of the memory. A user's own setting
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
