// The difficulty reader against a small model of its rule, over every short text and many long.
#include "IntegerText.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zelp {
namespace {

// The rule read a second way: the prefixes are matched from a table, and the value and its
// range come from std::from_chars rather than any digit loop of our own.
std::optional<std::int32_t> ModelValue(std::string_view text) {
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = text.substr(start);

    bool negative = false;
    if (rest.front() == '+' || rest.front() == '-') {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }

    struct Prefix {
        std::string_view text;
        int base;
    };
    // "0x" comes before the bare digits, so "0x1" is hexadecimal and never decimal 0 then "x1".
    static constexpr std::array<Prefix, 5> kPrefixes = {
        {{"0x", 16}, {"0X", 16}, {"$", 16}, {"x", 16}, {"X", 16}}};
    int base = 10;
    for (const Prefix& prefix : kPrefixes) {
        if (rest.starts_with(prefix.text)) {
            base = prefix.base;
            rest.remove_prefix(prefix.text.size());
            break;
        }
    }

    // from_chars takes a minus but no plus and no prefix; it must consume every character.
    if (rest.empty() || rest.front() == '-' || rest.front() == '+')
        return std::nullopt;
    std::string digits(negative ? 1 : 0, '-');
    digits.append(rest);
    std::int32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// The pieces short texts are built from: one or two characters each as the player sees them.
const std::vector<std::string>& Pieces() {
    static const std::vector<std::string> pieces = {
        "0",  "1",       "2",        "5",
        "7",  "8",       "9",        "+",
        "-",  " ",       "\t",       "$",
        "x",  "X",       "a",        "b",
        "c",  "d",       "e",        "f",
        "g",  "A",       "B",        "C",
        "D",  "E",       "F",        "G",
        "0x", "0X",      "\xc3\xa4", "\xe2\x82\xac",
        ".",  ",",       "\n",       std::string(1, '\0'),
        "z",  "#",       "%",        "h",
        "H",  "\xc2\xa0"};
    return pieces;
}

std::string Printable(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out + "\"";
}

// Both readers on one text; a mismatch names the text in a form that can be pasted back.
void ExpectSameAsModel(std::string_view text) {
    const std::optional<std::int32_t> expected = ModelValue(text);
    const std::optional<std::int32_t> actual = ParseInteger(text);
    ASSERT_EQ(actual.has_value(), expected.has_value())
        << Printable(text) << (expected ? " should be accepted" : " should be refused");
    if (expected) {
        ASSERT_EQ(*actual, *expected) << Printable(text);
    }
}

TEST(IntegerTextModel, ModelItselfReadsTheKnownCases) {
    struct Known {
        std::string_view text;
        std::optional<std::int32_t> value;
    };
    const std::vector<Known> known = {
        {"4", 4},
        {" 7", 7},
        {"-3", -3},
        {"+3", 3},
        {"$A", 10},
        {"xF", 15},
        {"0x1F", 31},
        {"-$80000000", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"0x", std::nullopt},
        {"$-1", std::nullopt},
        {"4 ", std::nullopt},
        {"\t1", std::nullopt},
        {"2147483648", std::nullopt},
        {"$80000000", std::nullopt},
        {"+-1", std::nullopt},
        {"0", 0},
    };
    for (const Known& k : known)
        EXPECT_EQ(ModelValue(k.text), k.value) << Printable(k.text);
}

TEST(IntegerTextModel, AgreesOnEveryTextOfOneAndTwoPieces) {
    const auto& pieces = Pieces();
    std::vector<std::string> texts = {""};
    for (const std::string& a : pieces) {
        texts.push_back(a);
        for (const std::string& b : pieces)
            texts.push_back(a + b);
    }
    for (const std::string& text : texts) {
        ExpectSameAsModel(text);
        if (HasFatalFailure())
            return;
    }
}

TEST(IntegerTextModel, AgreesOnEveryTextOfThreePieces) {
    const auto& pieces = Pieces();
    for (const std::string& a : pieces) {
        for (const std::string& b : pieces) {
            for (const std::string& c : pieces) {
                ExpectSameAsModel(a + b + c);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// Long texts are mostly numbers near the limits, so the range check is reached often.
TEST(IntegerTextModel, AgreesOnLongRandomTexts) {
    std::mt19937_64 random(0x5eedf00d);
    auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto& pieces = Pieces();
    const std::vector<std::string> limits = {"2147483647",  "2147483648",          "-2147483648",
                                             "-2147483649", "$7FFFFFFF",           "$80000000",
                                             "-$80000000",  "-$80000001",          "0x7fffffff",
                                             "xFFFFFFFF",   "00000000002147483647"};
    const std::string_view digits = "0123456789abcdefABCDEF";
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        switch (below(4)) {
        case 0: // any pieces at all
            for (std::size_t n = 1 + below(30); n > 0; --n)
                text += pieces[below(pieces.size())];
            break;
        case 1: // blanks, a sign, a prefix, then digits of the prefix's kind
            text.append(below(4), ' ');
            text += std::string_view("+-  ").substr(below(3), 1);
            text += std::vector<std::string>{"", "", "$", "x", "X", "0x", "0X"}[below(7)];
            for (std::size_t n = 1 + below(12); n > 0; --n)
                text += digits[below(text.find_first_of("$xX") == std::string::npos ? 10 : 22)];
            break;
        case 2: // a limit with one digit changed, added or dropped
            text = limits[below(limits.size())];
            switch (below(3)) {
            case 0:
                text[text.size() - 1 - below(3)] = digits[below(10)];
                break;
            case 1:
                text.insert(text.size() - below(2), 1, digits[below(10)]);
                break;
            default:
                text.pop_back();
                break;
            }
            break;
        default: // a good number spoiled by one piece somewhere
            text = std::to_string(static_cast<std::int32_t>(random()));
            text.insert(below(text.size() + 1), pieces[below(pieces.size())]);
            break;
        }
        ExpectSameAsModel(text);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace zelp
