// The 5 x 5 board and its rules: the switch, the shuffle and the uniform test.
#pragma once

#include <array>
#include <cstdint>

namespace zelp {

class RandomSource;

inline constexpr int kSide = 5;
inline constexpr int kFields = kSide * kSide;
// Every field's bit set, as Board::bits() gives it for an all-green board.
inline constexpr std::uint32_t kAllFields = (std::uint32_t{1} << kFields) - 1;

// Field k (1..25) lies in row (k - 1) / 5 and column (k - 1) % 5, counted from the top left.
// Every flag is 0 (gold) or 1 (green) and only ever changes by an exclusive-or with 1.
class Board {
public:
    std::uint8_t operator[](int k) const { return flags_[static_cast<std::size_t>(k - 1)]; }

    // Fields outside 1..25 do not exist; flipping one touches nothing.
    void flip(int k);

    bool operator==(const Board&) const = default;

    // The board as a 25-bit number, field k in bit k - 1 set when it is green. Public because the
    // tests reason about boards as sets over GF(2): which switches solve one, how many fields a
    // switch turns.
    std::uint32_t bits() const;

private:
    std::array<std::uint8_t, kFields> flags_{};
};

// Flips field n and every field around it (4 at a corner, 6 on an edge, 9 inside).
// A number outside 1..25 names no field and leaves the board as it is.
void FeldSwitch(Board& board, int n);

// Applies count switches of fields drawn uniformly from 1..24 (never 25) on top of the board as
// it is. A count below 1 makes no switch.
void MakeLevel(Board& board, int count, RandomSource& random);

// True when all 25 fields show the same colour, whichever it is.
bool IsUniform(const Board& board);

} // namespace zelp
