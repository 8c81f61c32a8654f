// What the window should show during the storm, kept from the handlers' rules alone: the screen,
// the board, the banner, the timer, the error boxes and which control takes the pointer.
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
};

enum class Screen { Start, Instructions, Game };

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

private:
    bool shows(const QWidget* w) const;

    TForm1* form_ = nullptr;
    std::vector<Layer> layers_;
    SeededRandom random_{0};
};

} // namespace zelp::test
