// Every control of the game window, bottom to top, as the window builds it and the tests know it.
#pragma once

#include "Layout.h"

#include <cstdint>
#include <string_view>

// Plain C++, so that the tests of the real program, which link no widgets, read it as the window
// does. What cannot be said here, the member a control is kept in and the handlers it calls, the
// window adds in its own table, row by row in this order.
namespace zelp::window {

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

// The cells and the targets over them are one row each, spread over the 25 fields; each takes
// its row's name and the field number, and sits where the field number puts it.
enum class Kind { Picture, Label, Entry, Cells, Targets };

// A control's font: the window's own (the sans at 11 px), or a face at a pixel size, the italic
// of the Trebuchet or the bold of the sans where styled.
enum class Face { Window, Trebuchet, Sans };

struct Font {
    Face face = Face::Window;
    int pixels = 0;
    bool styled = false;
};

// How a label's text takes its box: the box grows to the text from its top-left corner, or the
// text stands in the box at its left, wraps in it, or is centred in it.
enum class Fit { Auto, Fixed, Wrap, Centre };

// How assistive technology meets a label: as the text it is, as a button, or not at all.
enum class Heard { AsText, AsButton, Not };

// Colours as 0xAARRGGBB.
inline constexpr std::uint32_t kWhite = 0xFFFFFFFF;
inline constexpr std::uint32_t kBlack = 0xFF000000;

// The caption of the labels laid over pictures: blank, so that the picture alone shows.
inline constexpr char kBlanks[] = "   ";
// The win banner's word, which its shadow carries too.
inline constexpr char kBanner[] = "GEWONNEN!";

// Left out, a control is shown, black, in the window's font, in its box as given, opaque and
// heard as its text.
struct Control {
    Kind kind;
    std::string_view name;
    // None for the cells and the targets, which their field numbers place.
    Box box = {};
    // UTF-8: a label's caption or the entry field's text.
    std::string_view text = {};
    Font font = {};
    std::uint32_t colour = kBlack;
    Fit fit = Fit::Fixed;
    bool visible = true; // at start
    unsigned shownOn = kNowhere;
    // A picture's black pixels are see-through.
    bool transparent = false;
    // Blank rows above the text and blank columns before it; an autosized label grows by them.
    int topInset = 0;
    int leftInset = 0;
    Heard heard = Heard::AsText;
    // Heard the moment it shows.
    bool announced = false;
    // Heard as this rather than as its text, where given.
    std::string_view accessibleName = {};

    constexpr bool autoSized() const { return fit == Fit::Auto; }
};

// What sets some pictures apart; left out, a picture is shown and opaque.
struct PictureOptions {
    bool visible = true;
    bool transparent = false;
};

// How a label's text looks; left out, it is in the window's font, black, in the box as given.
struct Look {
    std::string_view text;
    Font font = {};
    std::uint32_t colour = kBlack;
    Fit fit = Fit::Fixed;
};

// What sets some labels apart; left out, a label is shown and heard as its text.
struct LabelOptions {
    bool visible = true;
    int topInset = 0;
    int leftInset = 0;
    Heard heard = Heard::AsText;
    bool announced = false;
    std::string_view accessibleName = {};
};

constexpr Control Picture(std::string_view name, Box box, unsigned shownOn,
                          PictureOptions options = {}) {
    return {.kind = Kind::Picture,
            .name = name,
            .box = box,
            .visible = options.visible,
            .shownOn = shownOn,
            .transparent = options.transparent};
}

constexpr Control Label(std::string_view name, Box box, Look look, unsigned shownOn,
                        LabelOptions options = {}) {
    return {.kind = Kind::Label,
            .name = name,
            .box = box,
            .text = look.text,
            .font = look.font,
            .colour = look.colour,
            .fit = look.fit,
            .visible = options.visible,
            .shownOn = shownOn,
            .topInset = options.topInset,
            .leftInset = options.leftInset,
            .heard = options.heard,
            .announced = options.announced,
            .accessibleName = options.accessibleName};
}

constexpr Control Entry(std::string_view name, Box box, std::string_view text, Font font,
                        unsigned shownOn, std::string_view accessibleName) {
    return {.kind = Kind::Entry,
            .name = name,
            .box = box,
            .text = text,
            .font = font,
            .shownOn = shownOn,
            .accessibleName = accessibleName};
}

constexpr Control Cells(std::string_view name, unsigned shownOn, PictureOptions options) {
    Control cells = Picture(name, {}, shownOn, options);
    cells.kind = Kind::Cells;
    return cells;
}

constexpr Control Targets(std::string_view name, Look look, unsigned shownOn,
                          LabelOptions options) {
    Control targets = Label(name, {}, look, shownOn, options);
    targets.kind = Kind::Targets;
    return targets;
}

// A label over a button picture or a cell, heard as a button.
inline constexpr LabelOptions kButton = {.heard = Heard::AsButton};

inline constexpr unsigned kTitle = kStartScreen | kUnderCells;
inline constexpr unsigned kInstruction = kInstructionsScreen | kUnderCells;

inline constexpr Control kControls[] = {
    // The panels' black corners are see-through; the desktop shows there.
    Picture("Image5", kPanelBox, kEveryScreen, {.transparent = true}),
    Picture("Image1", kBoardBox, kEveryScreen, {.transparent = true}),
    Label("Label1", {164, 80, 50, 81}, {"z ", {Face::Trebuchet, 64, true}, kWhite, Fit::Auto},
          kTitle, {.accessibleName = "zElp"}),
    Label("Label3", {141, 93, 94, 18},
          {"willkommen bei", {Face::Trebuchet, 13, true}, kWhite, Fit::Auto}, kTitle),
    Label("Label4", {200, 96, 41, 61}, {"E ", {Face::Trebuchet, 48, true}, kWhite, Fit::Auto},
          kTitle),
    Label("Label5", {228, 80, 85, 81}, {"lp ", {Face::Trebuchet, 64, true}, kWhite, Fit::Auto},
          kTitle),
    // The stand-in italic's z reaches lower than Trebuchet MS's; the version number under
    // its foot keeps a clear row between them.
    Label("Label2", {174, 137, 32, 23}, {"v1.0", {Face::Trebuchet, 17, true}, kWhite, Fit::Auto},
          kTitle, {.topInset = 3}),
    Label("Label6", {109, 237, 246, 18},
          {"zElp \u2013 ein Knobelspiel, 2026", {Face::Trebuchet, 11, true}, kWhite, Fit::Centre},
          kStartScreen),
    // Each button is named, for assistive technology, after the word its picture carries.
    Picture("Image2", kUpperButtonBox, kEveryScreen),
    Label("Label7", kUpperButtonBox, {kBlanks}, kEveryScreen, kButton),
    Picture("Image3", kMiddleButtonBox, kEveryScreen),
    Label("Label8", kMiddleButtonBox, {kBlanks}, kEveryScreen, kButton),
    Picture("Image4", kLowerButtonBox, kEveryScreen),
    Label("Label9", kLowerButtonBox, {kBlanks}, kEveryScreen, kButton),
    Label("Label10", {10, 24, 9, 24}, {"z", {Face::Sans, 19, false}, kWhite, Fit::Auto},
          kEveryScreen, {.accessibleName = "zElp"}),
    // The small E stands a pixel into its box, so that it keeps the same gap to the l after it as
    // to the z before it.
    Label("Label11", {20, 30, 10, 16}, {"E", {Face::Sans, 13, true}, kWhite, Fit::Auto},
          kEveryScreen, {.leftInset = 1}),
    Label("Label12", {30, 24, 20, 24}, {"lp", {Face::Sans, 19, false}, kWhite, Fit::Auto},
          kEveryScreen),
    Label("Label13", {120, 16, 135, 15},
          {"Wie spielt man zElp?", {Face::Sans, 12, true}, kWhite, Fit::Auto}, kInstruction,
          {.visible = false}),
    Label("Label14", {120, 34, 224, 39},
          {"Deine Aufgabe in zElp ist es, das fünf mal fünf Felder große Spielfeld komplett in "
           "einer Farbe zu bekommen.",
           {Face::Sans, 11, false},
           kWhite,
           Fit::Wrap},
          kInstruction, {.visible = false}),
    Label("Label15", {120, 75, 224, 26},
          {"Dazu musst du einfach ein Feld anklicken. Das wechselt dann seine Farbe.",
           {Face::Sans, 11, false},
           kWhite,
           Fit::Wrap},
          kInstruction, {.visible = false}),
    Label("Label16", {120, 103, 224, 52},
          {"Allerdings gibt es ein Problem: Alle Felder, die dem angeklickten Feld umliegen (also "
           "maximal 8 Stück), wechseln ebenfalls ihre Farbe, was die ganze Sache erschwert.",
           {Face::Sans, 11, false},
           kWhite,
           Fit::Wrap},
          kInstruction, {.visible = false}),
    Label("Label17", {120, 157, 224, 65},
          {"Du musst also genau nachdenken, welches Feld du wechselst. Das Spiel wird, je weiter "
           "du im Spielverlauf voran schreitest, allmählich schwerer. Die Rätsel werden vom "
           "Computer generiert, wiederholen sich also nur sehr selten.",
           {Face::Sans, 11, false},
           kWhite,
           Fit::Wrap},
          kInstruction, {.visible = false}),
    Cells("Feld", kGameScreen, {.visible = false}),
    // A scratch picture, never shown: the strips pass through it on their way into ImageList1.
    Picture("Image6", {32, 0, 17, 17}, kNowhere, {.visible = false}),
    Targets("FeldX", {kBlanks}, kEveryScreen, kButton),
    Label("Label19", {140, 173, 160, 18},
          {"Schwierigkeitsgrad (2 bis 25):", {Face::Trebuchet, 12, false}, kWhite, Fit::Auto},
          kStartScreen),
    Label("Label18", {120, 224, 224, 13},
          {"<< zurück zum Startbildschirm", {Face::Sans, 11, true}, kWhite, Fit::Centre},
          kInstructionsScreen,
          {.visible = false,
           .heard = Heard::AsButton,
           .accessibleName = "Zurück zum Startbildschirm"}),
    // The banner is heard the moment it shows; its shadow, under it, is decoration.
    Label("Label20", {145, 107, 177, 40}, {kBanner, {Face::Trebuchet, 32, true}}, kWithBanner,
          {.visible = false, .heard = Heard::Not}),
    Label("Label21", {143, 105, 177, 40}, {kBanner, {Face::Trebuchet, 32, true}, kWhite},
          kWithBanner, {.visible = false, .announced = true}),
    Entry("Edit1", {305, 170, 17, 22}, "4", {Face::Trebuchet, 12, false}, kStartScreen,
          "Schwierigkeitsgrad"),
};

} // namespace zelp::window
