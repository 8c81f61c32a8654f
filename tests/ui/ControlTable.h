// The window's controls as every test knows them: name, box, text, stacking order, visibility at
// start and the screens each shows on; plain C++, so the tests of the real program read it too.
#pragma once

#include "Layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelp::test {

// The screens a control shows on, as bits, as the handlers show and hide it.
enum ShownOn : unsigned {
    kNowhere = 0,
    kStartScreen = 1,
    kInstructionsScreen = 2,
    kGameScreen = 4,
    kEveryScreen = kStartScreen | kInstructionsScreen | kGameScreen,
    // Also beneath the cells of the game screen, when it showed on the screen the game was
    // entered from.
    kUnderCells = 8,
    // While the banner shows, whatever the screen.
    kWithBanner = 16,
};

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

inline constexpr char kBlanks[] = "   ";
inline constexpr unsigned kTitle = kStartScreen | kUnderCells;
inline constexpr unsigned kInstruction = kInstructionsScreen | kUnderCells;

// Bottom to top, as they are stacked.
inline constexpr ControlRow kRows[] = {
    {"Image5", kPanelBox, "", false, true, kEveryScreen},
    {"Image1", kBoardBox, "", false, true, kEveryScreen},
    {"Label1", {164, 80, 50, 81}, "z ", true, true, kTitle},
    {"Label3", {141, 93, 94, 18}, "willkommen bei", true, true, kTitle},
    {"Label4", {200, 96, 41, 61}, "E ", true, true, kTitle},
    {"Label5", {228, 80, 85, 81}, "lp ", true, true, kTitle},
    {"Label2", {174, 137, 32, 23}, "v1.0", true, true, kTitle},
    {"Label6", {109, 237, 246, 18}, "zElp \u2013 ein Knobelspiel, 2026", false, true, kStartScreen},
    {"Image2", kUpperButtonBox, "", false, true, kEveryScreen},
    {"Label7", kUpperButtonBox, kBlanks, false, true, kEveryScreen},
    {"Image3", kMiddleButtonBox, "", false, true, kEveryScreen},
    {"Label8", kMiddleButtonBox, kBlanks, false, true, kEveryScreen},
    {"Image4", kLowerButtonBox, "", false, true, kEveryScreen},
    {"Label9", kLowerButtonBox, kBlanks, false, true, kEveryScreen},
    {"Label10", {10, 24, 9, 24}, "z", true, true, kEveryScreen},
    {"Label11", {20, 30, 10, 16}, "E", true, true, kEveryScreen},
    {"Label12", {30, 24, 20, 24}, "lp", true, true, kEveryScreen},
    {"Label13", {120, 16, 135, 15}, "Wie spielt man zElp?", true, false, kInstruction},
    {"Label14",
     {120, 34, 224, 39},
     "Deine Aufgabe in zElp ist es, das f\u00fcnf mal f\u00fcnf Felder gro\u00dfe Spielfeld "
     "komplett in einer Farbe zu bekommen.",
     false,
     false,
     kInstruction},
    {"Label15",
     {120, 75, 224, 26},
     "Dazu musst du einfach ein Feld anklicken. Das wechselt dann seine Farbe.",
     false,
     false,
     kInstruction},
    {"Label16",
     {120, 103, 224, 52},
     "Allerdings gibt es ein Problem: Alle Felder, die dem angeklickten Feld umliegen (also "
     "maximal 8 St\u00fcck), wechseln ebenfalls ihre Farbe, was die ganze Sache erschwert.",
     false,
     false,
     kInstruction},
    {"Label17",
     {120, 157, 224, 65},
     "Du musst also genau nachdenken, welches Feld du wechselst. Das Spiel wird, je weiter du im "
     "Spielverlauf voran schreitest, allm\u00e4hlich schwerer. Die R\u00e4tsel werden vom "
     "Computer generiert, wiederholen sich also nur sehr selten.",
     false,
     false,
     kInstruction},
    {"Feld", {}, "", false, false, kGameScreen, kEachCell},
    {"Image6", {32, 0, 17, 17}, "", false, false, kNowhere},
    {"FeldX", {}, kBlanks, false, true, kEveryScreen, kEachTarget},
    {"Label19", {140, 173, 160, 18}, "Schwierigkeitsgrad (2 bis 25):", true, true, kStartScreen},
    {"Label18",
     {120, 224, 224, 13},
     "<< zur\u00fcck zum Startbildschirm",
     false,
     false,
     kInstructionsScreen},
    {"Label20", {145, 107, 177, 40}, "GEWONNEN!", false, false, kWithBanner},
    {"Label21", {143, 105, 177, 40}, "GEWONNEN!", false, false, kWithBanner},
    {"Edit1", {305, 170, 17, 22}, "4", false, true, kStartScreen},
};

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
