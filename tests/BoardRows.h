// Boards written as one short row of characters per board row, '#' green and '.' gold, for
// readable tests; and the switch masks' algebra the tests reason with.
#pragma once

#include "Board.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace zelp::test {

// A board as a set of fields, field k in bit k - 1: as wide as the board's own bits() gives.
using FieldBits = decltype(std::declval<const Board&>().bits());

// A field's bit.
constexpr FieldBits BitOf(int k) {
    return FieldBits{1} << (k - 1);
}

// One row per board row, top to bottom, each as many characters as the board is wide. Rows
// written out in a test as string literals are counted by the compiler: a board of another size
// does not build, and the compiler names the count it found beside the one the board has.
class Rows {
public:
    template <std::size_t... Width> consteval Rows(const char (&... rows)[Width]) {
        static_assert(sizeof...(Width) == kSide, "a board is written as kSide rows");
        static_assert(((Width - 1 == kSide) && ...), "each row is written as kSide fields");
        if constexpr (sizeof...(Width) == kSide)
            rows_ = {std::string_view(rows, Width - 1)...};
    }

    // Rows made while the test runs are counted then; the wrong count throws, naming both.
    explicit Rows(std::span<const std::string_view> rows) {
        if (rows.size() != static_cast<std::size_t>(kSide))
            throw std::invalid_argument("a board has " + std::to_string(kSide) + " rows, not " +
                                        std::to_string(rows.size()));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].size() != static_cast<std::size_t>(kSide))
                throw std::invalid_argument("row " + std::to_string(r + 1) + " of a board has " +
                                            std::to_string(kSide) + " fields, not " +
                                            std::to_string(rows[r].size()));
            rows_[r] = rows[r];
        }
    }

    std::string_view operator[](int row) const { return rows_[static_cast<std::size_t>(row)]; }

private:
    std::array<std::string_view, kSide> rows_{};
};

inline Board BoardFromRows(const Rows& rows) {
    Board board;
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            if (rows[r][static_cast<std::size_t>(c)] == '#')
                board.flip(r * kSide + c + 1);
        }
    }
    return board;
}

// Every field green, whatever the board's size.
inline Board AllGreen() {
    Board board;
    for (int k = 1; k <= kFields; ++k)
        board.flip(k);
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

// The switch masks, one per field, in echelon form over GF(2): rows[bit] is topped by that bit,
// and used[bit] names the switches (bit k - 1 for field k) that add up to it. On the 5 x 5 board
// the masks span 16 dimensions (the rule's kernel has 9), so 65,536 boards are reachable from all
// gold.
struct SwitchBasis {
    std::array<FieldBits, kFields> rows{};
    std::array<FieldBits, kFields> used{};
};

inline const SwitchBasis& Switches() {
    static const SwitchBasis basis = [] {
        SwitchBasis b;
        for (int n = 1; n <= kFields; ++n) {
            Board mask;
            FeldSwitch(mask, n);
            FieldBits v = mask.bits(), u = BitOf(n);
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

// Which fields to switch, as the bits of their fields, to flip exactly the fields in difference
// (same numbering); none when no set of switches does.
inline std::optional<FieldBits> SwitchesFor(FieldBits difference) {
    const SwitchBasis& basis = Switches();
    FieldBits fields = 0;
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
inline std::optional<FieldBits> Solve(const Board& board) {
    return SwitchesFor(board.bits());
}

// A board is reachable from all gold exactly when it lies in the span of the switch masks.
inline bool IsReachable(const Board& board) {
    return Solve(board).has_value();
}

} // namespace zelp::test
