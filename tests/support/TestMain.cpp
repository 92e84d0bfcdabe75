// A test program runs inside an initialised toolkit, as the real program
// does, so that dialogs, files and logs behave as they do for users.

#include "LeakSuppressions.h"
#include "convert/ExactFileNames.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>

namespace {

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// Under Xvfb nobody would answer an assertion dialog: fail instead.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "toolkit assertion in " << func.utf8_str().data() << ": "
                                                 << cond.utf8_str().data() << " " << msg.utf8_str().data();
}

} // namespace

// LeakSanitizer asks for these when the program starts, whatever its
// environment says: tests/lsan.supp, and no list of the suppressions used
// at exit, which would only repeat it.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_suppressions()
{
    return kLeakSuppressions;
}
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "These tests need an X display: run them under xvfb-run.\n");
        return 1;
    }
    wxSetAssertHandler(FailOnAssert);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) {
        std::fprintf(stderr, "The toolkit could not start.\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    UseExactFileNames();
    // Messages from the toolkit's log go to stderr, not to a dialog that
    // would wait for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr);

    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
