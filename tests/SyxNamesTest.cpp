#include "convert/SyxNames.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

namespace {

struct NameCase
{
    const char* path;
    bool hasSyxExtension;
    bool endsWithSyx;
};

class SyxNamesTest : public testing::TestWithParam<NameCase>
{
};

// The command line's extension test and the walk's suffix test differ on
// purpose; the table shows where.
TEST_P(SyxNamesTest, ExtensionAndSuffixTests)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(IsSyxExtension(wxFileName(c.path).GetExt()), c.hasSyxExtension) << c.path;
    EXPECT_EQ(EndsWithSyx(c.path, ".syx"), c.endsWithSyx) << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Names, SyxNamesTest,
    testing::Values(NameCase {"/patches/a.syx", true, true}, NameCase {"/patches/PATCH.SYX", true, true},
                    NameCase {"/patches/b.Syx", true, true}, NameCase {"/patches/.syx", false, true},
                    NameCase {"/patches/patch.syx.bak", false, false},
                    NameCase {"/patches/syx", false, false}, NameCase {"/patches/patchsyx", false, false},
                    NameCase {"/patches/patch.", false, false}, NameCase {"/patches/a.syx/b", false, false},
                    NameCase {".syx", false, true}, NameCase {"syx", false, false},
                    // No locale may turn other letters into s, y or x.
                    NameCase {"/patches/a.\u017Fyx", false, false}),
    NameCasesBy<&NameCase::path>());

} // namespace
