// The log's entries as the log box shows and copies them: each exactly as
// logged, in UTF-8, in order, wherever the blocks that hold them end.

#include "ui/LogEntries.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct EncodedCase
{
    const char* name;
    std::wstring entry;
    std::string utf8;
};

class LogEntryTest : public testing::TestWithParam<EncodedCase>
{
};

TEST_P(LogEntryTest, IsKeptAsItsUtf8)
{
    LogEntries entries;
    entries.Add(wxString(GetParam().entry));
    ASSERT_EQ(entries.Count(), 1u);
    EXPECT_EQ(std::string(entries.Entry(0)), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, LogEntryTest,
    testing::Values(EncodedCase {"Ascii", L"can't open file 'a.syx'", "can't open file 'a.syx'"},
                    EncodedCase {"Empty", L"", ""},
                    EncodedCase {"TwoAndThreeBytes", L"Gr\u00fc\u00dfe \u20ac",
                                 "Gr\xc3\xbc\xc3\x9f"
                                 "e \xe2\x82\xac"},
                    EncodedCase {"BeyondTheBasicPlane", L"\U0001F3B9.syx", "\xf0\x9f\x8e\xb9.syx"},
                    EncodedCase {"LoneSurrogate", std::wstring(L"a") + wchar_t(0xD800) + L"b",
                                 "a\xef\xbf\xbd"
                                 "b"}),
    NameCasesBy<&EncodedCase::name>());

// Enough entries, and long ones, to fill several blocks: each comes back
// whole and in its place, and the longest is known.
TEST(LogEntries, EveryEntryComesBackInItsPlaceAcrossBlocks)
{
    LogEntries entries;
    std::vector<std::string> added;
    for (int i = 0; i < 60000; ++i) {
        std::string entry = "can't open file '/library/patch-" + std::to_string(i) + ".syx'";
        if (i % 9973 == 0)
            entry += std::string(70000, 'x');
        added.push_back(entry);
        entries.Add(wxString::FromUTF8(entry.data(), entry.size()));
    }
    ASSERT_EQ(entries.Count(), added.size());
    for (std::size_t i = 0; i < added.size(); ++i)
        ASSERT_EQ(std::string(entries.Entry(i)), added[i]) << "entry " << i;
    std::size_t longest = 0;
    for (const std::string& entry : added)
        longest = std::max(longest, entry.size());
    EXPECT_EQ(entries.Entry(entries.Longest()).size(), longest);
}

} // namespace
