// The program entry on POSIX systems. The toolkit's own main() converts
// each argument through the locale's encoding and drops those that fail,
// so a file name that is not valid in the locale would be lost or changed.
// Here every argument keeps its exact bytes.

#include "VeltraneApp.h"

#include "convert/ExactFileNames.h"

#include <wx/init.h>

#include <vector>

int main(int argc, char** argv)
{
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
