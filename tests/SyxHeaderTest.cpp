#include "convert/SyxHeader.h"

#include <gtest/gtest.h>

namespace {

struct HeaderCase
{
    SyxHeader bytes;
    HeaderKind expected;
};

class ClassifyHeaderTest : public testing::TestWithParam<HeaderCase>
{
};

TEST_P(ClassifyHeaderTest, OnlyTheTwoExactHeadersAreArdeqFiles)
{
    EXPECT_EQ(ClassifyHeader(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ClassifyHeaderTest,
    testing::Values(HeaderCase{{0xF0, 0x00, 0x00, 0x7D}, HeaderKind::Old},
                    HeaderCase{{0xF0, 0x00, 0x01, 0x74}, HeaderKind::New},
                    // The old id with the new third byte, and the reverse.
                    HeaderCase{{0xF0, 0x00, 0x00, 0x74}, HeaderKind::Foreign},
                    HeaderCase{{0xF0, 0x00, 0x01, 0x7D}, HeaderKind::Foreign},
                    HeaderCase{{0xF0, 0x43, 0x10, 0x4C}, HeaderKind::Foreign},
                    HeaderCase{{0xF7, 0x00, 0x00, 0x7D}, HeaderKind::Foreign},
                    HeaderCase{{0x00, 0x00, 0x00, 0x7D}, HeaderKind::Foreign},
                    HeaderCase{{0x00, 0x00, 0x00, 0x00}, HeaderKind::Foreign}));

} // namespace
