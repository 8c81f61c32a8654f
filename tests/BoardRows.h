// Boards written as five rows of five characters, '#' green and '.' gold, for readable tests.
#pragma once

#include "Board.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelp::test {

using Rows = std::array<std::string_view, kSide>;

inline Board BoardFromRows(const Rows& rows) {
    Board board;
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == '#')
                board.flip(r * kSide + c + 1);
        }
    }
    return board;
}

inline std::string RowsOf(const Board& board) {
    std::string text;
    for (int k = 1; k <= kFields; ++k) {
        text += board[k] ? '#' : '.';
        if (k % kSide == 0 && k < kFields)
            text += '/';
    }
    return text;
}

// The 25 switch masks in echelon form over GF(2): rows[bit] is topped by that bit, and used[bit]
// names the switches (bit k - 1 for field k) that add up to it. The masks span 16 dimensions
// (the rule's kernel has 9), so 65,536 boards are reachable from all gold.
struct SwitchBasis {
    std::array<std::uint32_t, kFields> rows{};
    std::array<std::uint32_t, kFields> used{};
};

inline const SwitchBasis& Switches() {
    static const SwitchBasis basis = [] {
        SwitchBasis b;
        for (int n = 1; n <= kFields; ++n) {
            Board mask;
            FeldSwitch(mask, n);
            std::uint32_t v = mask.bits(), u = 1U << (n - 1);
            for (int bit = kFields - 1; bit >= 0 && v; --bit) {
                const auto i = static_cast<std::size_t>(bit);
                if (!(v >> bit & 1U))
                    continue;
                if (!b.rows[i]) {
                    b.rows[i] = v;
                    b.used[i] = u;
                    break;
                }
                v ^= b.rows[i];
                u ^= b.used[i];
            }
        }
        return b;
    }();
    return basis;
}

// Which fields to switch, as bits 0..24 for fields 1..25, to flip exactly the fields in
// difference (same numbering); none when no set of switches does.
inline std::optional<std::uint32_t> SwitchesFor(std::uint32_t difference) {
    const SwitchBasis& basis = Switches();
    std::uint32_t fields = 0;
    for (int bit = kFields - 1; bit >= 0; --bit) {
        const auto i = static_cast<std::size_t>(bit);
        if (difference >> bit & 1U && basis.rows[i]) {
            difference ^= basis.rows[i];
            fields ^= basis.used[i];
        }
    }
    if (difference != 0)
        return std::nullopt;
    return fields;
}

// Which fields to switch to turn board all gold; none when the board cannot be reached.
inline std::optional<std::uint32_t> Solve(const Board& board) {
    return SwitchesFor(board.bits());
}

// A board is reachable from all gold exactly when it lies in the span of the switch masks.
inline bool IsReachable(const Board& board) {
    return Solve(board).has_value();
}

} // namespace zelp::test
