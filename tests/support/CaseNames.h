#ifndef VELTRANE_TESTS_CASE_NAMES_H
#define VELTRANE_TESTS_CASE_NAMES_H

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// The name of a parameterised case, made from what the case holds (a file
// name, a path, bytes), for the test lists of gtest and CTest. gtest takes
// only letters, digits and underscores: letters and digits stay, '.', '/'
// and ' ' become '_', and any other byte becomes _xHH.
std::string CaseName(std::string_view text);

// For INSTANTIATE_TEST_SUITE_P: names each case after one of its members.
template <auto Member> struct NameCasesBy
{
    template <typename Case> std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return CaseName(info.param.*Member);
    }
};

#endif
