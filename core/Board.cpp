// The switch rule, shuffle and uniform test of the board.
#include "Board.h"

#include "RandomSource.h"

namespace zelp {

void Board::flip(int k) {
    if (k >= 1 && k <= kFields)
        flags_[static_cast<std::size_t>(k - 1)] ^= 1U;
}

std::uint32_t Board::bits() const {
    std::uint32_t result = 0;
    for (int k = 1; k <= kFields; ++k)
        result |= static_cast<std::uint32_t>((*this)[k]) << (k - 1);
    return result;
}

void FeldSwitch(Board& board, int n) {
    if (n < 1 || n > kFields)
        return;
    // The rows above and below the board fall outside 1..25 and are skipped by flip(); only the
    // columns need a test, since n - 1 on the left edge would wrap into the row above.
    const int column = n % kSide;
    for (int d : {-kSide, 0, kSide}) {
        board.flip(n + d);
        if (column != 1)
            board.flip(n + d - 1);
        if (column != 0)
            board.flip(n + d + 1);
    }
}

namespace {

// The fields switch n flips, field k as bit k - 1, worked out from rows and columns so that it
// can be had at compile time.
constexpr std::uint64_t SwitchMask(int n) {
    const int row = (n - 1) / kSide, column = (n - 1) % kSide;
    std::uint64_t mask = 0;
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = column - 1; c <= column + 1; ++c)
            if (r >= 0 && r < kSide && c >= 0 && c < kSide)
                mask |= std::uint64_t{1} << (r * kSide + c);
    return mask;
}

// How many of the switches of fields 1..last are independent over GF(2): together they reach
// 2 to that power boards.
constexpr int SwitchRank(int last) {
    std::uint64_t basis[kFields] = {};
    int rank = 0;
    for (int n = 1; n <= last; ++n) {
        std::uint64_t v = SwitchMask(n);
        for (int i = 0; i < rank; ++i)
            if ((v ^ basis[i]) < v)
                v ^= basis[i];
        if (v != 0) {
            basis[rank++] = v;
            // Kept in falling order of their highest bit, so that each reduction above clears
            // a bit for good.
            for (int i = rank - 1; i > 0 && basis[i] > basis[i - 1]; --i) {
                const std::uint64_t t = basis[i];
                basis[i] = basis[i - 1];
                basis[i - 1] = t;
            }
        }
    }
    return rank;
}

static_assert(kFields <= 64, "a board's switches are worked out in 64 bits");
// Leaving the last field out of the shuffle loses no board on a side of 5 (both ranks are 16:
// 65,536 boards); on other sides it may (on 6 x 6 all 36 switches are independent, and the
// shuffle would reach half the boards), and then the build stops here.
static_assert(SwitchRank(kFields - 1) == SwitchRank(kFields),
              "the shuffle must reach every board the switches can make");

} // namespace

// The draw covers all fields but the last: the last is never switched by the shuffle, as the
// game has always shuffled. The check above holds that nothing is lost by it.
void MakeLevel(Board& board, int count, RandomSource& random) {
    for (int i = 0; i < count; ++i)
        FeldSwitch(board, random.below(kFields - 1) + 1);
}

bool IsUniform(const Board& board) {
    const std::uint32_t bits = board.bits();
    return bits == 0 || bits == kAllFields;
}

} // namespace zelp
