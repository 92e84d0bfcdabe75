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

INSTANTIATE_TEST_SUITE_P(
    Names, ExactFileNamesTest,
    testing::Values(NameBytesCase {"patch.syx", "patch.syx"}, NameBytesCase {"", ""},
                    NameBytesCase {"caf\xC3\xA9.syx", "caf\xC3\xA9.syx"},
                    NameBytesCase {"\xF0\x9F\x8E\xB9.syx", "\xF0\x9F\x8E\xB9.syx"},
                    // Latin-1 bytes, a lone continuation byte, a truncated
                    // sequence, an overlong form and an encoded surrogate.
                    NameBytesCase {"caf\xE9.syx", "caf\\xE9.syx"}, NameBytesCase {"\x80", "\\x80"},
                    NameBytesCase {"a\xC3", "a\\xC3"}, NameBytesCase {"\xC0\xAF", "\\xC0\\xAF"},
                    NameBytesCase {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
                    NameBytesCase {"\xFF\xFE", "\\xFF\\xFE"},
                    // A backslash is doubled, so \xE9 above cannot be a name.
                    NameBytesCase {"a\\xE9", "a\\\\xE9"},
                    // A valid character from the escape block itself is
                    // itself, beside a byte that is not UTF-8.
                    NameBytesCase {"\xF4\x8F\xB4\x80", "\xF4\x8F\xB4\x80"},
                    NameBytesCase {"\x80\xF4\x8F\xB4\x80\xF4", "\\x80\xF4\x8F\xB4\x80\\xF4"},
                    // What would end a line, or reorder one, is escaped.
                    NameBytesCase {"Lead Brass.syx: successfully changed\nJunk.syx",
                                   "Lead Brass.syx: successfully changed\\u000AJunk.syx"},
                    NameBytesCase {"A\rB\tC\x01\x1F\x7F.syx", "A\\u000DB\\u0009C\\u0001\\u001F\\u007F.syx"},
                    NameBytesCase {"a\xC2\x85\xC2\x9F\xC2\xA0", "a\\u0085\\u009F\xC2\xA0"},
                    NameBytesCase {"a\xE2\x80\xA8"
                                   "b\xE2\x80\xA9"
                                   "c",
                                   "a\\u2028b\\u2029c"},
                    NameBytesCase {"\xE2\x80\xAEsyx.evil", "\\u202Esyx.evil"},
                    NameBytesCase {"\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9",
                                   "\\u061C\\u200E\\u200F\\u202A\\u2066\\u2069"},
                    // Their neighbours (U+200D, U+202F, U+2060, U+206A) and
                    // right-to-left letters are a name's own characters.
                    NameBytesCase {"\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA0\xE2\x81\xAA",
                                   "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA0\xE2\x81\xAA"},
                    NameBytesCase {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.syx",
                                   "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.syx"}),
    NameCasesBy<&NameBytesCase::bytes>());

} // namespace
