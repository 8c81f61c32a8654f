// The window's controls as every test knows them: name, box, text, stacking order, visibility at
// start and the screens each shows on, read from look/Controls.h as the window reads it.
#pragma once

#include "Controls.h"
#include "Layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelp::test {

// The screens a control shows on, as bits: kStartScreen, kGameScreen, kUnderCells and the rest.
using window::ShownOn;
using enum window::ShownOn;

// A row that stands for all 25 cells or all 25 targets is spread into one row per field.
inline constexpr int kEachCell = -1;
inline constexpr int kEachTarget = -2;

struct ControlRow {
    std::string_view name;
    Box box;
    std::string_view text; // UTF-8
    bool autoSized;        // then only the top-left corner is fixed
    bool visible;          // at start
    unsigned shownOn;
    int field = 0; // 1..25 for a cell or a target, whose name ends in the number

    std::string fullName() const {
        return field > 0 ? std::string(name) + std::to_string(field) : std::string(name);
    }
};

namespace table {

// The window's own list, row for row, bottom to top, as they are stacked.
constexpr ControlRow Row(const window::Control& control) {
    using window::Kind;
    return {control.name,
            control.box,
            control.text,
            control.autoSized(),
            control.visible,
            control.shownOn,
            control.kind == Kind::Cells     ? kEachCell
            : control.kind == Kind::Targets ? kEachTarget
                                            : 0};
}

inline constexpr std::size_t kRowCount = std::size(window::kControls);

constexpr std::array<ControlRow, kRowCount> Rows() {
    std::array<ControlRow, kRowCount> rows{};
    for (std::size_t i = 0; i < kRowCount; ++i)
        rows[i] = Row(window::kControls[i]);
    return rows;
}

inline constexpr std::array<ControlRow, kRowCount> kRows = Rows();

constexpr bool Spread(const ControlRow& row) {
    return row.field == kEachCell || row.field == kEachTarget;
}

constexpr std::size_t Count() {
    std::size_t n = 0;
    for (const ControlRow& row : kRows)
        n += Spread(row) ? kFields : 1;
    return n;
}

constexpr std::array<ControlRow, Count()> Spreading() {
    std::array<ControlRow, Count()> rows{};
    std::size_t i = 0;
    for (const ControlRow& row : kRows) {
        if (!Spread(row)) {
            rows[i++] = row;
            continue;
        }
        for (int k = 1; k <= kFields; ++k) {
            ControlRow one = row;
            one.box = row.field == kEachCell ? CellBox(k) : TargetBox(k);
            one.field = k;
            rows[i++] = one;
        }
    }
    return rows;
}

} // namespace table

// Every control of the window, one row per cell and per target, bottom to top.
inline constexpr std::array<ControlRow, table::Count()> kControlTable = table::Spreading();

// The control named so, which is no cell and no target.
constexpr const ControlRow& Control(std::string_view name) {
    for (const ControlRow& row : kControlTable) {
        if (row.field == 0 && row.name == name)
            return row;
    }
    throw std::out_of_range("no control of that name");
}

// A point in window pixels.
struct Point {
    int x;
    int y;
};

constexpr Point Centre(Box b) {
    return {b.x + b.w / 2, b.y + b.h / 2};
}

// Where a player presses a control: the middle of its box.
constexpr Point CentreOf(std::string_view name) {
    return Centre(Control(name).box);
}

// The three buttons on the panel, top to bottom, the back link and the entry field.
inline constexpr Point kFirstButtonAt = CentreOf("Label7");
inline constexpr Point kSecondButtonAt = CentreOf("Label8");
inline constexpr Point kThirdButtonAt = CentreOf("Label9");
inline constexpr Point kBackLinkAt = CentreOf("Label18");
inline constexpr Point kEntryFieldAt = CentreOf("Edit1");

// The smallest box that holds both.
constexpr Box Around(Box a, Box b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.w, b.x + b.w);
    const int bottom = std::max(a.y + a.h, b.y + b.h);
    return {left, top, right - left, bottom - top};
}

// The banner's text with its shadow 2 px below and right of it.
inline constexpr Box kBannerBox = Around(Control("Label21").box, Control("Label20").box);

} // namespace zelp::test
