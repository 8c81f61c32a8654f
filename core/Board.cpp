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

// The draw covers 1..24 only: field 25 is never switched by the shuffle, as the game has always
// shuffled. Nothing is lost by it: the switches of 1..24 reach the same 65,536 boards as all 25.
void MakeLevel(Board& board, int count, RandomSource& random) {
    for (int i = 0; i < count; ++i)
        FeldSwitch(board, random.below(kFields - 1) + 1);
}

bool IsUniform(const Board& board) {
    const std::uint32_t bits = board.bits();
    return bits == 0 || bits == kAllFields;
}

} // namespace zelp
