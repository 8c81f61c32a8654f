// Boards written as five rows of five characters, '#' green and '.' gold, for readable tests.
#pragma once

#include "Board.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// Which fields to switch, as bits 0..24 for fields 1..25, to turn board all gold: elimination
// over GF(2); none when the board cannot be reached.
inline std::optional<std::uint32_t> Solve(const Board& board) {
    std::array<std::uint64_t, kFields> rows{}; // 25 switch columns, then the target bit
    for (int n = 1; n <= kFields; ++n) {
        Board mask;
        FeldSwitch(mask, n);
        for (int k = 1; k <= kFields; ++k) {
            if (mask[k])
                rows[static_cast<std::size_t>(k - 1)] |= 1ULL << (n - 1);
        }
    }
    for (int k = 1; k <= kFields; ++k)
        rows[static_cast<std::size_t>(k - 1)] |= static_cast<std::uint64_t>(board[k]) << 25;
    std::size_t rank = 0;
    std::array<int, kFields> pivotOf{};
    pivotOf.fill(-1);
    for (int col = 0; col < kFields && rank < rows.size(); ++col) {
        std::size_t pivot = rank;
        while (pivot < rows.size() && !(rows[pivot] >> col & 1))
            ++pivot;
        if (pivot == rows.size())
            continue;
        std::swap(rows[pivot], rows[rank]);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r != rank && (rows[r] >> col & 1))
                rows[r] ^= rows[rank];
        }
        pivotOf[static_cast<std::size_t>(col)] = static_cast<int>(rank++);
    }
    for (std::size_t r = rank; r < rows.size(); ++r) {
        if (rows[r] >> 25 & 1)
            return std::nullopt;
    }
    std::uint32_t presses = 0;
    for (int col = 0; col < kFields; ++col) {
        const int r = pivotOf[static_cast<std::size_t>(col)];
        if (r >= 0 && (rows[static_cast<std::size_t>(r)] >> 25 & 1))
            presses |= 1U << col;
    }
    return presses;
}

} // namespace zelp::test
