#include "convert/ExactFileNames.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <string>

namespace {

struct NameBytesCase
{
    std::string bytes;
    std::string readable;
};

class ExactFileNamesTest : public testing::TestWithParam<NameBytesCase>
{
};

// Every byte string survives the trip into a wxString and back to the file
// system, whatever the locale, and is shown without ambiguity.
TEST_P(ExactFileNamesTest, BytesRoundTripAndReadableForm)
{
    const NameBytesCase& c = GetParam();
    const wxString name = StringFromFileNameBytes(c.bytes.c_str());
    // A folder listing's names take another way in; it must agree.
    EXPECT_EQ(StringFromFileNameBytes(c.bytes), name);
    const wxScopedCharBuffer back = name.fn_str();
    EXPECT_EQ(std::string(back.data(), back.length()), c.bytes);
    EXPECT_EQ(std::string(ReadableFileName(name).utf8_str()), c.readable);
}

INSTANTIATE_TEST_SUITE_P(Names, ExactFileNamesTest,
                         testing::Values(NameBytesCase {"patch.syx", "patch.syx"}, NameBytesCase {"", ""},
                                         NameBytesCase {"caf\xC3\xA9.syx", "caf\xC3\xA9.syx"},
                                         NameBytesCase {"\xF0\x9F\x8E\xB9.syx", "\xF0\x9F\x8E\xB9.syx"},
                                         // Latin-1 bytes, a lone continuation byte, a truncated
                                         // sequence, an overlong form and an encoded surrogate.
                                         NameBytesCase {"caf\xE9.syx", "caf\\xE9.syx"},
                                         NameBytesCase {"\x80", "\\x80"}, NameBytesCase {"a\xC3", "a\\xC3"},
                                         NameBytesCase {"\xC0\xAF", "\\xC0\\xAF"},
                                         NameBytesCase {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
                                         NameBytesCase {"\xFF\xFE", "\\xFF\\xFE"},
                                         // A backslash is doubled, so \xE9 above cannot be a name.
                                         NameBytesCase {"a\\xE9", "a\\\\xE9"},
                                         // A valid character from the escape block itself.
                                         NameBytesCase {"\xF4\x8F\xB4\x80", "\\xF4\\x8F\\xB4\\x80"}),
                         NameCasesBy<&NameBytesCase::bytes>());

} // namespace
