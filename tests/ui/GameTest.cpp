// The screens, the board on the window, hover frames, play, the win and the automatic restart.
#include "Art.h"
#include "BoardRows.h"
#include "Exception.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>

#include <bit>
#include <chrono>
#include <thread>

namespace zelp::test {
namespace {

// The three screens the window shows; expectScreen holds every control it checks to the
// visibility, picture and timer state of one of them.
enum class Screen { Start, Instructions, Game };

// The three places a screen change can be clicked; placeOf turns each into a point on the window.
enum class Press { First, Second, Back };

class Game : public WindowFixture {
protected:
    // Reseeding before each test puts the window's generator where a fresh SeededRandom(kSeed)
    // starts, so a test can rebuild the board the window shuffles by running its own generator in
    // step.
    void SetUp() override {
        WindowFixture::SetUp();
        Random.seed(kSeed);
    }

    // The board the shuffle makes from start with the same generator the window uses.
    static Board shuffled(Board start, int count, SeededRandom& random) {
        // start is a copy, so the caller's board stays as it was; count is the difficulty, the
        // number of switches MakeLevel makes.
        MakeLevel(start, count, random);
        return start;
    }

    // isHidden reads the widget's own hidden flag, so the answer does not depend on whether its
    // window is on screen.
    bool shown(const QWidget* w) const { return !w->isHidden(); }

    // Besides the screen's own controls, this checks that the win banner and the countdown are
    // off, so it also asserts that no won phase is running.
    void expectScreen(Screen screen) {
        const bool start = screen == Screen::Start, instructions = screen == Screen::Instructions,
                   game = screen == Screen::Game;
        for (int k = 1; k <= kFields; ++k)
            EXPECT_EQ(shown(form->Feld[k]), game) << "Feld" << k;
        for (TLabel* l : {form->Label1, form->Label2, form->Label3, form->Label4, form->Label5}) {
            // Only the start and instructions screens are checked for these texts; on the game
            // screen their state is left open.
            if (!game) {
                EXPECT_EQ(shown(l), start) << l->objectName().toStdString();
            }
        }
        EXPECT_EQ(shown(form->Label6), start);
        EXPECT_EQ(shown(form->Label19), start);
        EXPECT_EQ(shown(form->Edit1), start);
        EXPECT_EQ(shown(form->Label18), instructions);
        for (TLabel* l :
             {form->Label13, form->Label14, form->Label15, form->Label16, form->Label17}) {
            // The game screen is left out because a game started from the instructions screen
            // leaves these texts shown under the cells.
            if (!game) {
                EXPECT_EQ(shown(l), instructions) << l->objectName().toStdString();
            }
        }
        EXPECT_FALSE(shown(form->Label20));
        EXPECT_FALSE(shown(form->Label21));
        EXPECT_FALSE(form->Timer1->isEnabled());
        // The first button reads as the shuffle button only on the game screen, and the second as
        // the main-menu button only there.
        EXPECT_EQ(form->Image2->picture(), art::Picture(game ? kShufflePicture : kStartPicture));
        EXPECT_EQ(form->Image3->picture(),
                  art::Picture(game ? kMainMenuPicture : kInstructionsPicture));
        EXPECT_EQ(form->Image4->picture(), art::Picture(kQuitPicture));
        // The FeldX controls are never hidden, whatever the screen.
        for (int k = 1; k <= kFields; ++k)
            EXPECT_FALSE(form->FeldX[k]->isHidden());
    }

    // Puts a board in place without clicks; LoadImages redraws the cells from FeldState, so the
    // new board is what the cells show.
    void showBoard(const Board& board) {
        FeldState = board;
        form->LoadImages();
    }

    // The banner counts as shown only when both its text and its shadow label are shown.
    bool bannerShown() const { return shown(form->Label20) && shown(form->Label21); }

    static QPoint placeOf(Press p) {
        return p == Press::First ? kFirstButton : p == Press::Second ? kSecondButton : kBackLink;
    }

    // The value itself does not matter; SetUp and every expected board use this one seed.
    static constexpr std::uint64_t kSeed = 20261216;
};

constexpr QPoint TopLeftOf(Box b) {
    return {b.x, b.y};
}

constexpr QPoint BottomRightOf(Box b) {
    // The last pixel inside the box: a box at x 10 with width 5 ends at x 14.
    return {b.x + b.w - 1, b.y + b.h - 1};
}

// Pixels of field k's cell that its target leaves uncovered: by the cell's corner, left and right
// of the target and below it.
std::vector<QPoint> MarginOf(int k) {
    // Each point lies two pixels outside the target: with target.x 10 and w 20, the left point is
    // at x 8 and the right one at x 31, one pixel past the first column outside.
    const Box cell = CellBox(k), target = TargetBox(k);
    const int middle = Centre(target).y;
    return {TopLeftOf(cell) + QPoint(1, 1), QPoint(target.x - 2, middle),
            QPoint(target.x + target.w + 1, middle),
            QPoint(Centre(target).x, target.y + target.h + 1)};
}

// The tiles of the image list: every field's gold tile in field order, then every green one.
constexpr int TileOf(int k, int flag) {
    // Field 1's gold tile is entry 0; field k's green tile is entry k - 1 + kFields.
    return k - 1 + kFields * flag;
}

struct Transition {
    const char* name;
    std::vector<Press> presses;
    Screen ends;
    // Each press of the first button on the start or game screen shuffles once more, continuing
    // from the board the previous shuffle left.
    int shuffles; // how many times the difficulty was applied to the board
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const Transition& t, std::ostream* os) {
    *os << t.name;
}

class Transitions : public Game, public ::testing::WithParamInterface<Transition> {};

TEST_P(Transitions, EndOnTheirScreenWithTheirShuffles) {
    for (Press p : GetParam().presses)
        clickAt(placeOf(p));
    expectScreen(GetParam().ends);
    // The expected board replays the shuffles in order from the same seed, each one drawing where
    // the previous one stopped and working on its result.
    SeededRandom random(kSeed);
    Board expected;
    for (int i = 0; i < GetParam().shuffles; ++i)
        expected = shuffled(expected, 4, random);
    EXPECT_EQ(RowsOf(FeldState), RowsOf(expected));
}

// For example, MischenTwice presses the first button three times: once to start and twice to
// reshuffle, giving 3 shuffles; Hauptmenue goes back to the start screen and keeps its single
// shuffle.
INSTANTIATE_TEST_SUITE_P(
    Screens, Transitions,
    ::testing::Values(
        Transition{"Nothing", {}, Screen::Start, 0},
        Transition{"Starten", {Press::First}, Screen::Game, 1},
        Transition{"Anleitung", {Press::Second}, Screen::Instructions, 0},
        Transition{"AnleitungTwice", {Press::Second, Press::Second}, Screen::Instructions, 0},
        Transition{"BackLink", {Press::Second, Press::Back}, Screen::Start, 0},
        Transition{"StartenFromInstructions", {Press::Second, Press::First}, Screen::Game, 1},
        Transition{"InstructionsGameHauptmenue",
                   {Press::Second, Press::First, Press::Second},
                   Screen::Start,
                   1},
        Transition{"Hauptmenue", {Press::First, Press::Second}, Screen::Start, 1},
        Transition{"MischenTwice", {Press::First, Press::First, Press::First}, Screen::Game, 3},
        Transition{
            "BackAndStartAgain", {Press::First, Press::Second, Press::First}, Screen::Game, 2}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The instruction texts stay shown under the board, but the opaque cells cover them, so each
// cell's area in the grabbed frame matches its own tile.
TEST_F(Game, GameFromInstructionsLeavesTheTextsUnderTheCells) {
    clickAt(kSecondButton);
    clickAt(kFirstButton);
    for (TLabel* l : {form->Label13, form->Label14, form->Label15, form->Label16, form->Label17})
        EXPECT_TRUE(shown(l)) << l->objectName().toStdString();
    for (TLabel* l : {form->Label1, form->Label2, form->Label3, form->Label4, form->Label5})
        EXPECT_FALSE(shown(l)) << l->objectName().toStdString();
    // Covered by the opaque cells, so nothing of them reaches the screen.
    const QImage frame = form->grab().toImage();
    for (int k = 1; k <= kFields; ++k) {
        // The top square of a cell's picture is the frame shown when the pointer is not over the
        // cell.
        const QImage tile = form->Feld[k]->picture().copy(0, 0, kCellSize, kCellSize);
        // Both sides are converted so they are compared in one pixel format.
        EXPECT_EQ(frame.copy(form->Feld[k]->geometry()).convertToFormat(QImage::Format_RGB32),
                  tile.convertToFormat(QImage::Format_RGB32))
            << "Feld" << k;
    }
}

// Equal cache keys mean each cell shows the very image stored in the list, not just an image with
// the same pixels.
TEST_F(Game, TileIndexFollowsEachFieldsFlag) {
    Board board;
    // Only field 13 is green, so it alone takes a tile from the green half of the list.
    board.flip(13);
    showBoard(board);
    for (int k = 1; k <= kFields; ++k) {
        const int entry = TileOf(k, k == 13 ? 1 : 0);
        EXPECT_EQ(form->Feld[k]->picture().cacheKey(), form->ImageList1.entry(entry).cacheKey())
            << "Feld" << k;
    }
    showBoard(AllGreen());
    for (int k = 1; k <= kFields; ++k)
        EXPECT_EQ(form->Feld[k]->picture().cacheKey(),
                  form->ImageList1.entry(TileOf(k, 1)).cacheKey());
}

// The strips hold the tiles side by side, each kCellSize wide and kFrames cells tall; tile t
// starts at x = kCellSize * t.
TEST_F(Game, ImageListHoldsTheStripsTileByTile) {
    const QImage gold = art::Picture(kGoldStripPicture).convertToFormat(QImage::Format_RGB32);
    const QImage green = art::Picture(kGreenStripPicture).convertToFormat(QImage::Format_RGB32);
    const int size = kCellSize;
    for (int t = 0; t < kFields; ++t) {
        EXPECT_EQ(form->ImageList1.entry(t), gold.copy(size * t, 0, size, kFrames * size)) << t;
        EXPECT_EQ(form->ImageList1.entry(t + kFields),
                  green.copy(size * t, 0, size, kFrames * size))
            << t;
    }
}

// The expected board applies the same FeldSwitch to a copy; the later click on field 1 builds on
// it, so expected carries both switches.
TEST_F(Game, ClickSwitchesTheBlockAroundTheCellAndRedraws) {
    clickAt(kFirstButton);
    const Board before = FeldState;
    clickField(13);
    Board expected = before;
    FeldSwitch(expected, 13);
    EXPECT_EQ(RowsOf(FeldState), RowsOf(expected));
    for (int k = 1; k <= kFields; ++k) {
        EXPECT_EQ(form->Feld[k]->picture().cacheKey(),
                  form->ImageList1.entry(TileOf(k, FeldState[k])).cacheKey());
    }
    clickField(1);
    FeldSwitch(expected, 1);
    EXPECT_EQ(RowsOf(FeldState), RowsOf(expected));
}

// Every margin point belongs to field k's control, yet clicking it leaves the board as it was:
// only the target inside a cell reacts to a click.
TEST_F(Game, ClickOnACellMarginReachesNoTarget) {
    clickAt(kFirstButton);
    const Board before = FeldState;
    for (int k : {1, 7, kFields}) {
        for (QPoint margin : MarginOf(k)) {
            ASSERT_EQ(controlAt(margin), QStringLiteral("Feld%1").arg(k));
            clickAt(margin);
        }
    }
    EXPECT_EQ(FeldState, before);
}

// A target's first and last pixels light its cell, while one pixel beyond the target, or inside
// the cell's corner, lights nothing.
TEST_F(Game, HoverFrameFollowsTheTargetNotTheCellMargin) {
    clickAt(kFirstButton);
    struct HoverCase {
        QPoint at;
        int lit; // the field whose cell shows its hover frame, 0 for none
    };
    // Between the panel and the board no control lies.
    const QPoint gap(kBoardBox.x - 4, Centre(kBoardBox).y);
    const std::vector<HoverCase> cases = {
        {targetCentre(7), 7},
        {TopLeftOf(TargetBox(7)), 7},
        {BottomRightOf(TargetBox(7)), 7},
        {TopLeftOf(CellBox(7)) + QPoint(1, 1), 0},
        {QPoint(TargetBox(7).x, BottomRightOf(TargetBox(7)).y() + 1), 0},
        {TopLeftOf(TargetBox(1)), 1},
        {BottomRightOf(CellBox(kFields)), 0},
        {targetCentre(kFields), kFields},
        {kFirstButton, 0},
        {gap, 0},
    };
    // After each move exactly one cell is lit, the one named in the case, or none when lit is 0.
    for (const HoverCase& c : cases) {
        moveTo(c.at);
        for (int k = 1; k <= kFields; ++k)
            EXPECT_EQ(form->Feld[k]->Center(), k == c.lit)
                << "at " << c.at.x() << "," << c.at.y() << " Feld" << k;
    }
}

// The click turns the cell's tile to the other colour, and the hover frame stays on the new tile:
// the picture is shifted up one cell, so the second frame shows.
TEST_F(Game, HoverFrameShowsTheMiddleFrameAndSurvivesTheClick) {
    clickAt(kFirstButton);
    moveTo(targetCentre(13));
    const int before = FeldState[13];
    clickField(13);
    EXPECT_NE(FeldState[13], before);
    EXPECT_TRUE(form->Feld[13]->Center());
    EXPECT_EQ(form->Feld[13]->pictureOffset(), QPoint(0, -kCellSize));
    const QImage frame = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage hover =
        form->ImageList1.entry(TileOf(13, FeldState[13])).copy(0, kCellSize, kCellSize, kCellSize);
    EXPECT_EQ(frame.copy(form->Feld[13]->geometry()), hover.convertToFormat(QImage::Format_RGB32));
}

// A lit button shows its picture shifted up one button height; after the click the first button
// shows the shuffle picture and stays lit, because the pointer never left it.
TEST_F(Game, ButtonsLightUpAndStartenTurnsIntoALitMischen) {
    moveTo(kSecondButton);
    EXPECT_TRUE(form->Image3->Center());
    EXPECT_EQ(form->Image3->pictureOffset(), QPoint(0, -kButtonHeight));
    moveTo(kFirstButton);
    EXPECT_FALSE(form->Image3->Center());
    EXPECT_TRUE(form->Image2->Center());
    clickAt(kFirstButton);
    EXPECT_TRUE(form->Image2->Center());
    EXPECT_EQ(form->Image2->picture(), art::Picture(kShufflePicture));
    const QImage frame = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grabbed button area shows the second row of the shuffle picture, its lit frame.
    EXPECT_EQ(frame.copy(AsQRect(Control("Image2").box)),
              art::Picture(kShufflePicture)
                  .convertToFormat(QImage::Format_RGB32)
                  .copy(0, kButtonHeight, kButtonWidth, kButtonHeight));
    moveTo(kThirdButton);
    EXPECT_FALSE(form->Image2->Center());
    EXPECT_TRUE(form->Image4->Center());
}

// On the start screen the cells are hidden, but moving over a target still lights its cell and
// moving away turns it off again.
TEST_F(Game, HoverHandlersRunOnTheHiddenBoardToo) {
    moveTo(targetCentre(8));
    EXPECT_TRUE(form->Feld[8]->Center());
    EXPECT_TRUE(form->Feld[8]->isHidden());
    moveTo({20, 200});
    EXPECT_FALSE(form->Feld[8]->Center());
}

class DifficultyText : public Game, public ::testing::WithParamInterface<const char*> {};

// A refused text brings one error box with the program's title as caption and quotes the text; the
// screen, the empty board and the entry field stay as they were.
TEST_P(DifficultyText, IsRefusedWithTheErrorBoxAndNothingElseChanges) {
    const QString text = QString::fromUtf8(GetParam());
    form->Edit1->setText(text);
    clickAt(kFirstButton);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].caption, QStringLiteral("zElp"));
    EXPECT_EQ(errors[0].text, QStringLiteral("'%1' is not a valid integer value.").arg(text));
    expectScreen(Screen::Start);
    EXPECT_EQ(FeldState, Board{});
    EXPECT_EQ(form->Edit1->text(), text);
}

// A leading space is accepted (" 7" in the accepted cases), but "4 " with a trailing space and the
// lone prefixes "$" and "x" are refused.
INSTANTIATE_TEST_SUITE_P(Texts, DifficultyText,
                         ::testing::Values("ab", "", "+", "-", "1x", " ", "$", "x", "4 ", "ä"));

struct Difficulty {
    const char* text;
    // The number of switches the shuffle should make for the text.
    int switches;
};

class AcceptedDifficulty : public Game, public ::testing::WithParamInterface<Difficulty> {};

TEST_P(AcceptedDifficulty, GivesThatManySwitches) {
    form->Edit1->setText(QString::fromUtf8(GetParam().text));
    clickAt(kFirstButton);
    SeededRandom random(kSeed);
    // The shuffle starts from the empty board, not from whatever board was there before.
    EXPECT_EQ(RowsOf(FeldState), RowsOf(shuffled({}, GetParam().switches, random)));
    EXPECT_TRUE(errors.empty());
    expectScreen(Screen::Game);
}

// "$A" and "xF" are read as hexadecimal, 10 and 15; "-3" yields the same board as "0", so a
// negative count makes no switches.
INSTANTIATE_TEST_SUITE_P(Texts, AcceptedDifficulty,
                         ::testing::Values(Difficulty{"$A", 10}, Difficulty{"xF", 15},
                                           Difficulty{"1", 1}, Difficulty{"25", 25},
                                           Difficulty{" 7", 7}, Difficulty{"0", 0},
                                           Difficulty{"-3", 0}, Difficulty{"99", 99}));

TEST_F(Game, DifficultyOneLightsFourSixOrNineCells) {
    form->Edit1->setText(QStringLiteral("1"));
    clickAt(kFirstButton);
    // Each set bit is a green field, so popcount counts the cells one switch turned green.
    const int green = std::popcount(FeldState.bits());
    EXPECT_TRUE(green == 4 || green == 6 || green == 9) << green;
}

TEST_F(Game, WinShowsTheBannerAndTheTickBringsANewPuzzle) {
    clickAt(kFirstButton);
    Board oneAway;
    // One switch away from the empty board, so clicking field 13 switches it back to a uniform
    // board.
    FeldSwitch(oneAway, 13);
    showBoard(oneAway);
    // Reseeded right before the winning click, so the shuffle at the tick matches a fresh
    // generator.
    Random.seed(kSeed);
    clickField(13);
    EXPECT_TRUE(IsUniform(FeldState));
    EXPECT_TRUE(bannerShown());
    EXPECT_TRUE(form->Timer1->isEnabled());
    // The banner's white text and its black shadow are both on screen.
    const QImage banner = form->grab(form->Label20->geometry() | form->Label21->geometry())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    int white = 0, black = 0;
    for (int y = 0; y < banner.height(); ++y) {
        for (int x = 0; x < banner.width(); ++x) {
            // Pure opaque white and pure opaque black in ARGB; more than 100 pixels of each show
            // both the text and its shadow.
            white += banner.pixel(x, y) == 0xFFFFFFFF;
            black += banner.pixel(x, y) == 0xFF000000;
        }
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(black, 100);

    // The tick is called directly instead of waiting for the timer to fire.
    form->Timer1->tick();
    SeededRandom random(kSeed);
    // The new puzzle is shuffled from the empty board at difficulty 4, not from the won board.
    EXPECT_EQ(RowsOf(FeldState), RowsOf(shuffled({}, 4, random)));
    EXPECT_FALSE(bannerShown());
    EXPECT_FALSE(form->Timer1->isEnabled());
    expectScreen(Screen::Game);
}

// A board of all green wins just as the empty one does.
TEST_F(Game, AllGreenWinsToo) {
    clickAt(kFirstButton);
    Board oneAway = AllGreen();
    FeldSwitch(oneAway, 1);
    showBoard(oneAway);
    clickField(1);
    EXPECT_TRUE(bannerShown());
}

// Difficulty 0 leaves the board uniform, yet no banner comes: a win is looked for only after a
// click, and two clicks on field 7 cancel each other out.
TEST_F(Game, UniformShuffleShowsNoBannerUntilAClick) {
    form->Edit1->setText(QStringLiteral("0"));
    clickAt(kFirstButton);
    EXPECT_TRUE(IsUniform(FeldState));
    EXPECT_FALSE(bannerShown());
    clickField(7);
    clickField(7);
    EXPECT_TRUE(bannerShown());
}

TEST_F(Game, WonPhaseKeepsTheBoardLiveOutsideTheBanner) {
    clickAt(kFirstButton);
    showBoard(Board{});
    clickField(kFields);
    clickField(kFields);
    ASSERT_TRUE(bannerShown());
    // The pause lets the countdown run at least 100 ms, which the last check below relies on.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));

    // Inside the banner nothing reaches a cell.
    const QRect banner = AsQRect(kBannerBox);
    // Each point lies inside the banner and belongs to one of its two labels, so the clicks reach
    // no cell.
    for (QPoint p : {banner.topLeft() + QPoint(7, 5), banner.center(),
                     banner.bottomRight() - QPoint(20, 7), banner.bottomLeft() + QPoint(17, -1)}) {
        ASSERT_TRUE(controlAt(p) == QStringLiteral("Label20") ||
                    controlAt(p) == QStringLiteral("Label21"))
            << controlAt(p).toStdString();
        clickAt(p);
    }
    EXPECT_EQ(FeldState, Board{});

    // Outside it the cells switch; the banner and the countdown stay.
    clickField(1);
    EXPECT_FALSE(IsUniform(FeldState));
    EXPECT_TRUE(bannerShown());
    EXPECT_TRUE(form->Timer1->isEnabled());
    clickField(1);
    EXPECT_TRUE(bannerShown());
    EXPECT_TRUE(form->Timer1->isEnabled());
    // At most 2900 ms left shows that the clicks did not restart the countdown.
    EXPECT_LE(form->Timer1->remainingTime(), 3000 - 100);
}

TEST_F(Game, MischenAndHauptmenueEndTheWonPhase) {
    // The second pass finds the board still shown, because Mischen keeps the game screen, so no
    // start click is needed before Hauptmenue.
    for (QPoint button : {kFirstButton, kSecondButton}) {
        if (form->Feld[1]->isHidden())
            clickAt(kFirstButton);
        showBoard(Board{});
        clickField(21);
        clickField(21);
        ASSERT_TRUE(bannerShown());
        const Board won = FeldState;
        Random.seed(kSeed);
        clickAt(button);
        EXPECT_FALSE(bannerShown());
        EXPECT_FALSE(form->Timer1->isEnabled());
        SeededRandom random(kSeed);
        // Mischen reshuffles from the won board; Hauptmenue keeps the won board and only leaves
        // the game.
        EXPECT_EQ(FeldState, button == kFirstButton ? shuffled(won, 4, random) : won);
    }
    expectScreen(Screen::Start);
}

// A win on the hidden board works too: the banner and countdown come up over the start screen, and
// the tick shuffles a new puzzle and switches to the game screen.
TEST_F(Game, HiddenBoardWinsOnTheStartScreenAndStartsAGameByItself) {
    // The large title lies over field 12's target.
    clickField(12);
    EXPECT_FALSE(IsUniform(FeldState));
    clickField(12);
    EXPECT_TRUE(bannerShown());
    EXPECT_TRUE(form->Timer1->isEnabled());
    EXPECT_TRUE(form->Feld[1]->isHidden());
    EXPECT_TRUE(shown(form->Label19));

    // Reseeded so the tick's shuffle can be rebuilt with a fresh generator.
    Random.seed(kSeed);
    form->Timer1->tick();
    SeededRandom random(kSeed);
    EXPECT_EQ(RowsOf(FeldState), RowsOf(shuffled({}, 4, random)));
    expectScreen(Screen::Game);
}

// The refused text stops the tick: the error box comes, the countdown is off, but the banner and
// the uniform, hidden board remain.
TEST_F(Game, RefusedTextAtTheTickLeavesTheBannerUp) {
    clickAt(kSecondButton);
    clickField(12);
    clickField(12);
    ASSERT_TRUE(bannerShown());
    form->Edit1->setText(QStringLiteral("zz"));
    // Through the event loop, as a real tick arrives, so the dispatch shows the error.
    const auto tick = [this] { form->Timer1->tick(); };
    QMetaObject::invokeMethod(form->Timer1, tick, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, QStringLiteral("'zz' is not a valid integer value."));
    EXPECT_TRUE(bannerShown());
    EXPECT_FALSE(form->Timer1->isEnabled());
    EXPECT_TRUE(form->Feld[1]->isHidden());
    EXPECT_TRUE(IsUniform(FeldState));
}

// Everything a player's keyboard can put into a field: keys that edit, text typed and pasted,
// undo, and what an input method commits.
void TypeEverywhere(QWindow* window) {
    // An input method commit goes straight to the object holding the focus, as a key press would
    // not.
    if (QObject* target = QGuiApplication::focusObject()) {
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("55"));
        QCoreApplication::sendEvent(target, &commit);
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("77"));
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    // A key event with no key code, only text.
    QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QStringLiteral("99"), {});
    // Last a text no number, which an error box would refuse.
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Delete})
        QTest::keyClick(window, key);
    QTest::keyClick(window, 'a');
    QTest::keyClick(window, 'b');
    // Lets queued events run, so anything the keys caused has taken effect before the field is
    // checked.
    QCoreApplication::processEvents();
}

struct HiddenField {
    const char* name;
    // The presses are made while the entry field is still shown and has the focus.
    std::vector<Press> before; // presses that bring the field out of sight
    bool banner;               // and a win on the board there
    std::vector<Press> after;  // presses that go on from there and back to the start screen
};

void PrintTo(const HiddenField& c, std::ostream* os) {
    *os << c.name;
}

class KeysOnAHiddenField : public Game, public ::testing::WithParamInterface<HiddenField> {};

// The field is hidden on the game and instructions screens and during the banner over a game:
// keys typed there reach nothing, no error box comes of them, and the start screen gives the
// field back with its number and the keyboard.
TEST_P(KeysOnAHiddenField, LeaveTheStartScreensNumber) {
    const HiddenField& c = GetParam();
    form->activateWindow();
    // The entry field must hold the focus at the start, so that losing it and getting it back can
    // be checked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(QApplication::focusWidget(), form->Edit1);
    for (Press p : c.before)
        clickAt(placeOf(p));
    if (c.banner) {
        showBoard(Board{});
        clickField(kFields);
        clickField(kFields);
        ASSERT_TRUE(bannerShown());
    }
    ASSERT_TRUE(form->Edit1->isHidden());
    TypeEverywhere(form->windowHandle());
    // Each way of typing would have changed the default "4" if it had reached the field.
    EXPECT_EQ(form->Edit1->text().toStdString(), "4");
    EXPECT_NE(QApplication::focusWidget(), form->Edit1);
    // The tick ends the banner, and the default text starts a new game.
    if (c.banner)
        form->Timer1->tick();
    for (Press p : c.after)
        clickAt(placeOf(p));
    // The message after << is built only when the check fails, so errors.front() is read only when
    // there is an error.
    EXPECT_TRUE(errors.empty()) << errors.front().text.toStdString();
    ASSERT_FALSE(form->Edit1->isHidden());
    EXPECT_EQ(form->Edit1->text().toStdString(), "4");
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    // And there it takes the keys again.
    QTest::keyClick(form->windowHandle(), Qt::Key_End);
    QTest::keyClick(form->windowHandle(), '2');
    // End puts the cursor after the "4", so the typed 2 gives "42".
    EXPECT_EQ(form->Edit1->text().toStdString(), "42");
}

// For example, BannerThenMischen wins over a game, lets the tick start a new one, then presses
// Mischen and goes back to the start screen.
INSTANTIATE_TEST_SUITE_P(
    Screens, KeysOnAHiddenField,
    ::testing::Values(
        HiddenField{"Game", {Press::First}, false, {Press::First, Press::Second}},
        HiddenField{"Instructions", {Press::Second}, false, {Press::Back}},
        HiddenField{"GameFromInstructions", {Press::Second, Press::First}, false, {Press::Second}},
        HiddenField{"Banner", {Press::First}, true, {Press::Second}},
        HiddenField{"BannerThenMischen", {Press::First}, true, {Press::First, Press::Second}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The third button closes the window, here from the game screen after a move.
TEST_F(Game, BeendenClosesTheWindowFromAnyScreen) {
    clickAt(kFirstButton);
    clickField(3);
    clickAt(kThirdButton);
    EXPECT_FALSE(form->isVisible());
}

} // namespace
} // namespace zelp::test
