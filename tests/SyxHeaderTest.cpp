/*
 * Checks ClassifyHeader against a table of four-byte headers and the kind expected for each. The
 * foreign cases include near misses, which differ from an accepted header in a single byte, so a
 * test of only some of the bytes would not pass.
 */
#include "convert/SyxHeader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct HeaderCase
{
    SyxHeader bytes;
    HeaderKind expected;
};

class ClassifyHeaderTest : public testing::TestWithParam<HeaderCase>
{
};

// Each case is named after its four bytes in hex, F000007D.
std::string HexName(const testing::TestParamInfo<HeaderCase>& info)
{
    std::string name;
    for (const auto byte : info.param.bytes) {
        // Room for two hex digits and the terminator. Padding turns 0x00 into "00", so every name
        // keeps eight digits.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        name += hex;
    }
    return name;
}

TEST_P(ClassifyHeaderTest, OnlyTheTwoExactHeadersAreArdeqFiles)
{
    EXPECT_EQ(ClassifyHeader(GetParam().bytes), GetParam().expected);
}

// gtest needs distinct names within a suite, so the same four bytes cannot be listed twice.
INSTANTIATE_TEST_SUITE_P(Headers, ClassifyHeaderTest,
                         testing::Values(HeaderCase {{0xF0, 0x00, 0x00, 0x7D}, HeaderKind::Old},
                                         HeaderCase {{0xF0, 0x00, 0x01, 0x74}, HeaderKind::New},
                                         // The old id with the new third byte, and the reverse.
                                         HeaderCase {{0xF0, 0x00, 0x00, 0x74}, HeaderKind::Foreign},
                                         HeaderCase {{0xF0, 0x00, 0x01, 0x7D}, HeaderKind::Foreign},
                                         HeaderCase {{0xF0, 0x43, 0x10, 0x4C}, HeaderKind::Foreign},
                                         HeaderCase {{0xF7, 0x00, 0x00, 0x7D}, HeaderKind::Foreign},
                                         HeaderCase {{0x00, 0x00, 0x00, 0x7D}, HeaderKind::Foreign},
                                         HeaderCase {{0x00, 0x00, 0x00, 0x00}, HeaderKind::Foreign}),
                         HexName);

} // namespace
