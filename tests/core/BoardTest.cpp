// The switch rule, the shuffle and the uniform test, driven without any window.
#include "Board.h"
#include "BoardRows.h"
#include "RandomSource.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelp {
namespace {

using test::AllGreen;
using test::BitOf;
using test::BoardFromRows;
using test::Rows;
using test::RowsOf;

// One switch case: a field number, counted row by row from the top left starting at 1, and the
// rows an all-gold board must show after that field is switched, with '#' for each switched field.
struct SwitchCase {
    int field;
    Rows expected;
};

class SwitchOnGold : public ::testing::TestWithParam<SwitchCase> {};

// Both sides are compared through RowsOf, so a failure prints readable rows instead of raw bits.
TEST_P(SwitchOnGold, FlipsTheBlockAroundTheField) {
    Board board;
    FeldSwitch(board, GetParam().field);
    EXPECT_EQ(RowsOf(board), RowsOf(BoardFromRows(GetParam().expected)));
}

// The cases cover the four corners, fields on each edge and fields inside. For example, field 7 is
// row 1, column 1 counted from 0, so its block spans rows 0–2 and columns 0–2. The lambda names
// each instance after its field, such as "Field13".
INSTANTIATE_TEST_SUITE_P(
    CornersEdgesAndInside, SwitchOnGold,
    ::testing::Values(SwitchCase{1, {"##...", "##...", ".....", ".....", "....."}},
                      SwitchCase{5, {"...##", "...##", ".....", ".....", "....."}},
                      SwitchCase{21, {".....", ".....", ".....", "##...", "##..."}},
                      SwitchCase{25, {".....", ".....", ".....", "...##", "...##"}},
                      SwitchCase{3, {".###.", ".###.", ".....", ".....", "....."}},
                      SwitchCase{15, {".....", "...##", "...##", "...##", "....."}},
                      SwitchCase{11, {".....", "##...", "##...", "##...", "....."}},
                      SwitchCase{23, {".....", ".....", ".....", ".###.", ".###."}},
                      SwitchCase{13, {".....", ".###.", ".###.", ".###.", "....."}},
                      SwitchCase{7, {"###..", "###..", "###..", ".....", "....."}},
                      SwitchCase{19, {".....", ".....", "..###", "..###", "..###"}}),
    [](const auto& testInfo) { return "Field" + std::to_string(testInfo.param.field); });

// The expected count comes from how many of the field's row and column lie on the border. Field 1
// (row 0, column 0) gives 2 and so 4 fields. Field 3 (row 0, column 2) gives 1 and so 6. Field 13
// (row 2, column 2) gives 0 and so 9.
TEST(Switch, FlipsFourSixOrNineFieldsByPlace) {
    for (int n = 1; n <= kFields; ++n) {
        Board board;
        FeldSwitch(board, n);
        const int row = (n - 1) / kSide, column = (n - 1) % kSide;
        const int edges = (row == 0 || row == kSide - 1) + (column == 0 || column == kSide - 1);
        const int expected = edges == 2 ? 4 : edges == 1 ? 6 : 9;
        // The board starts empty, so the number of set bits is the number of fields the switch
        // flipped.
        EXPECT_EQ(std::popcount(board.bits()), expected) << "field " << n;
    }
}

// The first check proves every switch changes the board and a second switch of the same field
// undoes it. The last part shows that two different switches give the same board in either order.
TEST(Switch, TwiceRestoresAnyBoardAndSwitchesCommute) {
    const Board start = BoardFromRows({"#..#.", ".##..", "#...#", "..#.#", "##..."});
    for (int n = 1; n <= kFields; ++n) {
        Board board = start;
        FeldSwitch(board, n);
        EXPECT_NE(board, start) << "field " << n;
        FeldSwitch(board, n);
        EXPECT_EQ(board, start) << "field " << n;
    }
    Board ab = start, ba = start;
    FeldSwitch(ab, 6);
    FeldSwitch(ab, 14);
    FeldSwitch(ba, 14);
    FeldSwitch(ba, 6);
    EXPECT_EQ(ab, ba);
}

// The numbers include zero, negatives, values a row or more past the last field and both int
// extremes; each must leave every bit of the board as it was.
TEST(Switch, NumbersOutsideTheBoardTouchNothing) {
    const Board start = BoardFromRows({"#....", ".....", "..#..", ".....", "....#"});
    for (int n : {0, -1, -kSide - 1, kFields + 1, kFields + kSide, 1000, INT32_MIN, INT32_MAX}) {
        Board board = start;
        FeldSwitch(board, n);
        EXPECT_EQ(board, start) << "n " << n;
    }
}

// Fields are read row by row, each row left to right, so the first field of the second row is
// field 6 and the middle field is 13.
TEST(Bits, FieldKIsBitKMinusOne) {
    struct Case {
        Rows rows;
        test::FieldBits bits;
    };
    const Case cases[] = {
        {{".....", ".....", ".....", ".....", "....."}, 0},
        {{"#....", ".....", ".....", ".....", "....."}, BitOf(1)},
        {{"....#", ".....", ".....", ".....", "....."}, BitOf(5)},
        {{".....", "#....", ".....", ".....", "....."}, BitOf(6)},
        {{".....", ".....", "..#..", ".....", "....."}, BitOf(13)},
        {{".....", ".....", ".....", ".....", "....#"}, BitOf(25)},
        {{"#....", ".....", ".....", ".....", "#...#"}, BitOf(1) | BitOf(21) | BitOf(25)},
        {{"#####", "#####", "#####", "#####", "#####"}, kAllFields},
    };
    // The message shows the rows as BoardFromRows read them, next to the bits that were expected.
    for (const Case& c : cases)
        EXPECT_EQ(BoardFromRows(c.rows).bits(), c.bits) << RowsOf(BoardFromRows(c.rows));
    EXPECT_EQ(AllGreen().bits(), kAllFields);
    // kAllFields has exactly kFields bits set, so no bit outside the board is counted.
    EXPECT_EQ(std::popcount(kAllFields), kFields);
}

// Rows made while a test runs are counted then, and a board of another size is refused by name.
TEST(Rows, MadeWhileRunningTakeOneRowPerBoardRowOneFieldPerColumn) {
    // The rows are built while the test runs instead of from literals, and each row gets one '#'
    // on the diagonal.
    std::vector<std::string> diagonal(kSide, std::string(kSide, '.'));
    for (int r = 0; r < kSide; ++r)
        diagonal[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)] = '#';
    const std::vector<std::string_view> rows(diagonal.begin(), diagonal.end());
    Board expected;
    for (int r = 0; r < kSide; ++r)
        expected.flip(r * kSide + r + 1);
    EXPECT_EQ(RowsOf(BoardFromRows(Rows(rows))), RowsOf(expected));

    // Returns the text of the invalid_argument that Rows throws, or "taken" when the rows are
    // accepted, so a wrong acceptance shows up as a mismatched message.
    const auto refusal = [](std::vector<std::string_view> wrong) -> std::string {
        try {
            Rows{wrong};
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "taken";
    };
    const std::string side = std::to_string(kSide);
    // These check one row too few, then one too many, then row 2 one field short. The message
    // counts rows from 1.
    EXPECT_EQ(refusal({rows.begin(), rows.end() - 1}),
              "a board has " + side + " rows, not " + std::to_string(kSide - 1));
    std::vector<std::string_view> longer = rows;
    longer.push_back(rows.front());
    EXPECT_EQ(refusal(longer), "a board has " + side + " rows, not " + std::to_string(kSide + 1));
    std::vector<std::string_view> narrow = rows;
    // remove_suffix shortens only the view; the string in diagonal is left whole.
    narrow[1].remove_suffix(1);
    EXPECT_EQ(refusal(narrow),
              "row 2 of a board has " + side + " fields, not " + std::to_string(kSide - 1));
}

TEST(Uniform, AllGoldAndAllGreenCount) {
    EXPECT_TRUE(IsUniform(Board{}));
    EXPECT_TRUE(IsUniform(AllGreen()));
}

TEST(Uniform, OneOddFieldAnywhereFails) {
    // A single flipped field breaks uniformity on either the gold or the green board, whichever
    // field it is.
    for (int k = 1; k <= kFields; ++k) {
        Board gold;
        gold.flip(k);
        EXPECT_FALSE(IsUniform(gold)) << "gold with field " << k;
        Board green = AllGreen();
        green.flip(k);
        EXPECT_FALSE(IsUniform(green)) << "green with field " << k;
    }
}

// Hands out scripted values and remembers every range it was asked for.
class ScriptedRandom : public RandomSource {
public:
    // Cycles through the script by taking next_ modulo its size, and gives 0 for an empty script.
    // The value % n keeps each draw below n; for example, 23 with n = 24 stays 23. Each n asked
    // for is kept in ranges.
    explicit ScriptedRandom(std::vector<int> script) : script_(std::move(script)) {}
    int below(int n) override {
        ranges.push_back(n);
        const int value = script_.empty() ? 0 : script_[next_++ % script_.size()];
        return value % n;
    }
    std::vector<int> ranges;

private:
    std::vector<int> script_;
    std::size_t next_ = 0;
};

// For every count, the shuffle asks for exactly that many draws, and each one asks for a number
// below kFields - 1.
TEST(Shuffle, MakesExactlyCountDrawsFromAllFieldsButTheLast) {
    for (int count : {1, 2, 4, 25, 99, 1000}) {
        ScriptedRandom random({3, 17, 0, 23});
        Board board;
        MakeLevel(board, count, random);
        EXPECT_EQ(random.ranges.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(std::set<int>(random.ranges.begin(), random.ranges.end()),
                  std::set<int>{kFields - 1});
    }
}

// Zero and negative counts make no draw and leave the board, including its one set field,
// unchanged.
TEST(Shuffle, CountBelowOneMakesNoSwitch) {
    for (int count : {0, -1, -99, INT32_MIN}) {
        ScriptedRandom random({5});
        Board board = BoardFromRows({"#....", ".....", ".....", ".....", "....."});
        const Board before = board;
        MakeLevel(board, count, random);
        EXPECT_TRUE(random.ranges.empty());
        EXPECT_EQ(board, before);
    }
}

// A draw d switches field d + 1, so 0, kFields - 2 and 12 become fields 1, kFields - 1 and 13.
TEST(Shuffle, DrawNumbersMapToFieldsFromTheFirstToTheLastButOne) {
    ScriptedRandom random({0, kFields - 2, 12});
    Board board;
    MakeLevel(board, 3, random);
    Board expected;
    FeldSwitch(expected, 1);
    FeldSwitch(expected, kFields - 1);
    FeldSwitch(expected, 13);
    EXPECT_EQ(board, expected);
}

// Over 2000 seeds and both uniform starts, the field whose switch restores the start is taken to
// be the one the shuffle switched. That field must exist and must never be the last one.
TEST(Shuffle, SeededSingleSwitchIsNeverTheLastFieldAndOneClickSolvesIt) {
    std::set<int> seen;
    for (std::uint64_t seed = 0; seed < 2000; ++seed) {
        SeededRandom random(seed);
        for (const Board& start : {Board{}, AllGreen()}) {
            Board board = start;
            MakeLevel(board, 1, random);
            int solvedBy = 0;
            for (int n = 1; n <= kFields; ++n) {
                Board attempt = board;
                FeldSwitch(attempt, n);
                if (attempt == start)
                    solvedBy = n;
            }
            ASSERT_NE(solvedBy, 0) << "seed " << seed;
            EXPECT_NE(solvedBy, kFields) << "seed " << seed;
            seen.insert(solvedBy);
        }
    }
    // Every field except the last was reached by at least one seed.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kFields - 1));
}

// With equal seeds both shuffles switch the same fields, so shuffling a filled board must equal
// that board XOR the shuffle of an empty one.
TEST(Shuffle, BuildsOnTheBoardAsItIs) {
    Board board = BoardFromRows({"#.#.#", ".....", "#####", ".....", "#.#.#"});
    Board copy = board;
    SeededRandom a(42), b(42);
    MakeLevel(board, 7, a);
    Board fresh;
    MakeLevel(fresh, 7, b);
    EXPECT_EQ(board.bits(), copy.bits() ^ fresh.bits());
}

// For each n, 20·n draws must stay in [0, n) and must reach every value at least once.
TEST(Random, BelowStaysInRangeAndReachesEveryValue) {
    SeededRandom random(7);
    for (int n : {1, 2, 24, 1000}) {
        std::set<int> values;
        for (int i = 0; i < 20 * n; ++i) {
            const int v = random.below(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
            values.insert(v);
        }
        EXPECT_EQ(values.size(), static_cast<std::size_t>(n));
    }
}

TEST(Random, SameSeedSameDraws) {
    SeededRandom a(123), b(123);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.below(24), b.below(24));
}

TEST(Random, TimeOfDaySeedIsWithinOneDay) {
    // 24 · 3600 · 1000 is the number of milliseconds in a day, 86,400,000.
    EXPECT_LT(TimeOfDaySeed(), 24ULL * 3600 * 1000);
}

} // namespace
} // namespace zelp
