// The difficulty text reader: what it accepts, what it refuses, and the values it gives.
#include "IntegerText.h"

#include <gtest/gtest.h>

namespace zelp {
namespace {

// One accepted text and the int32 value ParseInteger must give for it.
struct Accepted {
    const char* text;
    std::int32_t value;
};

class ParseAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(ParseAccepts, GivesTheValue) {
    const auto result = ParseInteger(GetParam().text);
    // The ASSERT stops the test before an empty result would be dereferenced.
    ASSERT_TRUE(result.has_value()) << "'" << GetParam().text << "'";
    EXPECT_EQ(*result, GetParam().value) << "'" << GetParam().text << "'";
}

// Accepted texts are leading spaces, then an optional sign, then decimal digits or hex digits in
// either case after $, x, X, 0x or 0X. The values run to the int32 limits, such as "$7FFFFFFF" for
// INT32_MAX and "-$80000000" for INT32_MIN. Leading zeros do not push a value out of range.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseAccepts,
    ::testing::Values(Accepted{"4", 4}, Accepted{"25", 25}, Accepted{"0", 0}, Accepted{"00", 0},
                      Accepted{"07", 7}, Accepted{" 7", 7}, Accepted{"   12", 12},
                      Accepted{"+3", 3}, Accepted{"-3", -3}, Accepted{"-0", 0}, Accepted{"$A", 10},
                      Accepted{"$a", 10}, Accepted{"$ff", 255}, Accepted{"xF", 15},
                      Accepted{"XF", 15}, Accepted{"0x1F", 31}, Accepted{"0X1f", 31},
                      Accepted{"-$A", -10}, Accepted{"+x2", 2}, Accepted{" -0x10", -16},
                      Accepted{"2147483647", 2147483647}, Accepted{"-2147483648", INT32_MIN},
                      Accepted{"$7FFFFFFF", INT32_MAX}, Accepted{"-$80000000", INT32_MIN},
                      Accepted{"0000000000000000042", 42}));

class ParseRefuses : public ::testing::TestWithParam<const char*> {};

TEST_P(ParseRefuses, GivesNoValue) {
    EXPECT_FALSE(ParseInteger(GetParam()).has_value()) << "'" << GetParam() << "'";
}

// Refused texts include empty or blank input, a sign or prefix alone, trailing spaces or letters,
// a leading tab, a second sign or a sign after the prefix, decimals and exponents, one past either
// limit, and non-ASCII bytes.
INSTANTIATE_TEST_SUITE_P(Texts, ParseRefuses,
                         ::testing::Values("", " ", "  ", "ab", "a", "+", "-", "$", "x", "0x", "-$",
                                           "1x", "1 ", "7 ", "1a", "$G", "x-1", "--1", "+-1", "- 1",
                                           "$-1", "\t1", "1.5", "1e3", "2147483648", "-2147483649",
                                           "$80000000", "99999999999999999999", "\xc3\xa4",
                                           "4\xc3\xa4"));

} // namespace
} // namespace zelp
