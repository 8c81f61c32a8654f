// Boards written as five rows of five characters, '#' green and '.' gold, for readable tests.
#pragma once

#include "Board.h"

#include <array>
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

// The 25 switch masks span a space of 23 dimensions over GF(2); a board is reachable from all
// gold exactly when it lies in that span.
inline bool IsReachable(const Board& board) {
    std::array<std::uint32_t, kFields> basis{};
    auto reduce = [&](std::uint32_t v) {
        for (int bit = kFields - 1; bit >= 0; --bit) {
            if (!(v >> bit & 1U))
                continue;
            if (!basis[static_cast<std::size_t>(bit)])
                return v;
            v ^= basis[static_cast<std::size_t>(bit)];
        }
        return v;
    };
    for (int n = 1; n <= kFields; ++n) {
        Board mask;
        FeldSwitch(mask, n);
        if (std::uint32_t v = reduce(mask.bits())) {
            int top = 31 - __builtin_clz(v);
            basis[static_cast<std::size_t>(top)] = v;
        }
    }
    return reduce(board.bits()) == 0;
}

} // namespace zelp::test
