// The form in which the Windows build shows a name, tested here: its
// strings are UTF-16, which a std::u16string holds on any platform.

#include "convert/ReadableCharacters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf16NameCase
{
    const char* what;
    std::u16string name;
    std::u16string shown;
};

class ReadableUtf16NameTest : public testing::TestWithParam<Utf16NameCase>
{
};

TEST_P(ReadableUtf16NameTest, ShowsWhatWouldBreakOrReorderALineEscaped)
{
    const Utf16NameCase& c = GetParam();
    EXPECT_EQ(ReadableUtf16Name(c.name), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReadableUtf16NameTest,
    testing::Values(
        Utf16NameCase {"Plain", u"Lead Brass.syx", u"Lead Brass.syx"},
        // The separator is no name's character: it shows as it is.
        Utf16NameCase {"Backslash", u"C:\\Patches\\x.syx", u"C:\\Patches\\x.syx"},
        Utf16NameCase {"LineSeparatorForgesNoLine", u"Lead Brass.syx: successfully changed\u2028Junk.syx",
                       u"Lead Brass.syx: successfully changed\\u2028Junk.syx"},
        Utf16NameCase {"Controls", u"a\tb\u0085c\u007F\u009F\u2029",
                       u"a\\u0009b\\u0085c\\u007F\\u009F\\u2029"},
        Utf16NameCase {
            "Bidirectional", u"\u202Exys.\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069",
            u"\\u202Exys.\\u061C\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069"},
        Utf16NameCase {"Neighbours", u"\u00A0\u200D\u2027\u202F\u2060\u206A",
                       u"\u00A0\u200D\u2027\u202F\u2060\u206A"},
        Utf16NameCase {"Hebrew", u"\u05E9\u05DC\u05D5\u05DD.syx", u"\u05E9\u05DC\u05D5\u05DD.syx"},
        // A pair is one character; a half alone is none.
        Utf16NameCase {"SurrogatePair", u"\U0001F3B9.syx", u"\U0001F3B9.syx"},
        Utf16NameCase {"LoneSurrogates", std::u16string {u'a', 0xD800, u'b', 0xDC00, 0xDBFF},
                       u"a\\uD800b\\uDC00\\uDBFF"}),
    [](const testing::TestParamInfo<Utf16NameCase>& info) { return std::string(info.param.what); });

} // namespace
