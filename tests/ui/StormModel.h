// What the window should show during the storm, kept from the handlers' rules alone: the screen,
// the board, the banner, the timer, the error boxes, which control takes the pointer, and the
// entry field's text as the player's keys make it.
#pragma once

#include "WindowFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelp::test {

enum class Role { None, First, Second, Third, Back, Cell, Edit };

// One control as the pointer meets it.
struct Layer {
    QWidget* widget = nullptr;
    Role role = Role::None;
    int field = 0;
    unsigned shownOn = kNowhere; // ShownOn bits, as the control table gives them
};

enum class Screen { Start, Instructions, Game };

// What a key or an input method does to the entry field's text, when the field has the keys.
enum class Edit { Insert, Commit, Backspace, Delete, Paste, Cut, Undo, None };

// Where the entry field's caret and selection are, which the pointer and the moving keys set.
struct Caret {
    int cursor = 0;
    int selectionStart = -1;
    int selectionLength = 0;
};

const char* ScreenName(Screen s);

class StormModel {
public:
    // A program run begins in form: the start screen over an all-gold board, the shuffle's
    // generator set to seed as the window's is, errorsSoFar error boxes already shown.
    void beginRun(TForm1& form, std::size_t errorsSoFar, std::uint64_t seed);
    // The shuffle's generator starts again from seed.
    void reseed(std::uint64_t seed) { random_.seed(seed); }

    // Every control, top first.
    const std::vector<Layer>& layers() const { return layers_; }
    // The first control the screen shows whose box holds p; none where there is none.
    Layer route(QPoint p) const;

    // The handlers' rules: the first button, pressed or by the timer, and a click on a control.
    void firstButton(bool fromTick);
    void click(const Layer& layer);

    // Only the start screen shows the entry field, and only a field that shows takes keys.
    bool fieldHasKeys() const { return screen == Screen::Start && !quitPending; }
    // A key or a text from the keyboard, the clipboard or an input method, with the field's
    // caret as it was before; clipboard is what a paste would take.
    void key(Edit edit, const QString& text, const Caret& caret, const QString& clipboard);
    // Undo and redo bring back one of the texts the field held since the window opened; which
    // one is Qt's grouping of edits. shown is the field's text afterwards.
    void undo(const QString& shown);

    // Where the window differs from the model, as text; empty when it does not.
    std::string violations(const std::vector<ShownError>& errors) const;

    Screen screen = Screen::Start;
    bool textsUnderCells = false; // the game was entered from the instructions screen
    bool banner = false;
    bool timer = false;
    bool quitPending = false; // Beenden was pressed; the run is over
    std::size_t errorBoxes = 0;
    QString lastError;
    Board board;
    QString entry; // the entry field's text, kept here from the keys alone

private:
    bool shows(const Layer& layer) const;

    std::vector<QString> entries_; // every text the field held since the window opened
    TForm1* form_ = nullptr;
    std::vector<Layer> layers_;
    SeededRandom random_{0};
};

} // namespace zelp::test
