// A long seeded storm of pointer, keyboard, clipboard and timer input against a fresh window,
// checked after every event against a small model of the screens, the board and the banner.
#include "Art.h"
#include "BoardRows.h"
#include "IntegerText.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeySequence>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace zelp::test {
namespace {

// Enough for wins on every screen, refused texts at the tick and a few program runs.
constexpr long kDefaultEvents = 50'000;
constexpr std::uint64_t kDefaultSeed = 20260521;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 0) : fallback;
}

// The offscreen platform has no pointer outside the window; events just beyond its edge are
// what we want here, so the test library's warning about them is left out.
QtMessageHandler previousHandler = nullptr;
void withoutOutsideWarnings(QtMsgType type, const QMessageLogContext& context, const QString& m) {
    if (m.contains(QStringLiteral("occurs outside target window")))
        return;
    previousHandler(type, context, m);
}

enum class Role { None, First, Second, Third, Back, Cell, Edit };

// One control as the pointer meets it.
struct Layer {
    QWidget* widget = nullptr;
    Role role = Role::None;
    int field = 0;
};

enum class Screen { Start, Instructions, Game };

const char* ScreenName(Screen s) {
    return s == Screen::Start ? "start" : s == Screen::Instructions ? "instructions" : "game";
}

// What the window should show, kept by the test from the handlers' rules alone.
struct Model {
    Screen screen = Screen::Start;
    bool textsUnderCells = false; // the game was entered from the instructions screen
    bool banner = false;
    bool timer = false;
    std::size_t errors = 0;
    QString lastError;
    Board board;
    SeededRandom random{0};
};

// A key as the keyboard sends it: code, the text it types, modifiers.
struct KeyStroke {
    Qt::Key key;
    const char* text;
    Qt::KeyboardModifiers modifiers;
};

const std::vector<KeyStroke>& KeyStrokes() {
    static const std::vector<KeyStroke> keys = {
        {Qt::Key_0, "0", {}},
        {Qt::Key_1, "1", {}},
        {Qt::Key_2, "2", {}},
        {Qt::Key_3, "3", {}},
        {Qt::Key_4, "4", {}},
        {Qt::Key_5, "5", {}},
        {Qt::Key_7, "7", {}},
        {Qt::Key_9, "9", {}},
        {Qt::Key_A, "a", {}},
        {Qt::Key_F, "F", Qt::ShiftModifier},
        {Qt::Key_X, "x", {}},
        {Qt::Key_Dollar, "$", Qt::ShiftModifier},
        {Qt::Key_Minus, "-", {}},
        {Qt::Key_Plus, "+", Qt::ShiftModifier},
        {Qt::Key_Space, " ", {}},
        {Qt::Key_Backspace, "", {}},
        {Qt::Key_Backspace, "", {}},
        {Qt::Key_Delete, "", {}},
        {Qt::Key_Left, "", {}},
        {Qt::Key_Right, "", {}},
        {Qt::Key_Home, "", {}},
        {Qt::Key_End, "", {}},
        {Qt::Key_Left, "", Qt::ShiftModifier},
        {Qt::Key_End, "", Qt::ShiftModifier},
        {Qt::Key_Return, "\r", {}},
        {Qt::Key_Escape, "\x1b", {}},
        {Qt::Key_Tab, "\t", {}},
        {Qt::Key_A, "", Qt::ControlModifier},
        {Qt::Key_C, "", Qt::ControlModifier},
        {Qt::Key_V, "", Qt::ControlModifier},
        {Qt::Key_X, "", Qt::ControlModifier},
        {Qt::Key_Z, "", Qt::ControlModifier},
        {Qt::Key_Z, "", Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Y, "", Qt::ControlModifier},
        {Qt::Key_F4, "", Qt::AltModifier},
    };
    return keys;
}

// Characters typed, pasted or committed by an input method, beyond the plain keys.
const std::vector<QString>& TextPieces() {
    static const std::vector<QString> pieces = {
        QStringLiteral("1"),  QStringLiteral("25"), QStringLiteral("$"),  QStringLiteral("x"),
        QStringLiteral("0x"), QStringLiteral("-"),  QStringLiteral(" "),  QStringLiteral("\t"),
        QStringLiteral("\n"), QStringLiteral("ä"),  QStringLiteral("€"),  QStringLiteral("ß"),
        QStringLiteral("Ö"),  QStringLiteral("😀"),  QStringLiteral("漢"), QStringLiteral("e\u0301"),
        QStringLiteral("99"), QStringLiteral("$A"), QStringLiteral("ab"), QStringLiteral("\u00a0"),
    };
    return pieces;
}

// Looks at the board at the very moment the banner appears, whatever the event that showed it.
class BannerWatch : public QObject {
public:
    explicit BannerWatch(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            ++appearances;
            overMixedBoard += !IsUniform(FeldState);
        }
        return false;
    }

    long appearances = 0;
    long overMixedBoard = 0;
};

class Storm : public WindowFixture {
protected:
    void SetUp() override {
        previousHandler = qInstallMessageHandler(withoutOutsideWarnings);
        seed_ = EnvNumber("ZELP_STORM_SEED", kDefaultSeed);
        events_ = static_cast<long>(EnvNumber("ZELP_STORM_EVENTS", kDefaultEvents));
        input_.seed(seed_);
        WindowFixture::SetUp();
        startRun();
    }

    void TearDown() override {
        WindowFixture::TearDown();
        qInstallMessageHandler(previousHandler);
    }

    // A program run begins: a fresh window over an all-gold board, the shuffle's generator set
    // to a number the model follows too.
    void startRun() {
        if (runs_ > 0) {
            wins_ += banner_->appearances;
            // The new window opens where the old one was, with the pointer where the fixture
            // lets it enter.
            QCursor::setPos(form->mapToGlobal(QPoint(100, 200)));
            form.reset();
            Form1 = nullptr;
            FeldState = {};
            form = std::make_unique<TForm1>();
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
            QCoreApplication::processEvents();
            enterWindowAt({100, 200});
        }
        ++runs_;
        model_ = Model{};
        model_.errors = errors.size();
        Random.seed(seed_ + runs_);
        model_.random.seed(seed_ + runs_);
        held_.reset();
        away_ = false;
        // Owned by the window, so it goes with it.
        banner_ = new BannerWatch(form.get());
        form->Label21->installEventFilter(banner_);

        // Top first; the first visible control whose box holds the point takes the pointer.
        TForm1& f = *form;
        layers_ = {
            {f.Edit1, Role::Edit}, {f.Label21}, {f.Label20}, {f.Label18, Role::Back}, {f.Label19}};
        for (int k = kFields; k >= 1; --k)
            layers_.push_back({f.FeldX[k], Role::Cell, k});
        for (int k = kFields; k >= 1; --k)
            layers_.push_back({f.Feld[k]});
        const std::vector<Layer> lower = {{f.Image6},  {f.Label17},
                                          {f.Label16}, {f.Label15},
                                          {f.Label14}, {f.Label13},
                                          {f.Label12}, {f.Label11},
                                          {f.Label10}, {f.Label9, Role::Third},
                                          {f.Image4},  {f.Label8, Role::Second},
                                          {f.Image3},  {f.Label7, Role::First},
                                          {f.Image2},  {f.Label6},
                                          {f.Label2},  {f.Label5},
                                          {f.Label4},  {f.Label3},
                                          {f.Label1},  {f.Image1},
                                          {f.Image5}};
        layers_.insert(layers_.end(), lower.begin(), lower.end());
    }

    // Which controls the screen the model is on shows; the side panel, its buttons and logo,
    // the board background and the cell targets show on every screen.
    bool shownInModel(const QWidget* w) const {
        const TForm1& f = *form;
        const bool start = model_.screen == Screen::Start;
        const bool instructions = model_.screen == Screen::Instructions;
        const bool game = model_.screen == Screen::Game;
        if (w == f.Edit1 || w == f.Label19 || w == f.Label6)
            return start;
        if (w == f.Label18)
            return instructions;
        if (w == f.Label20 || w == f.Label21)
            return model_.banner;
        if (w == f.Image6)
            return false;
        for (const QWidget* title : {f.Label1, f.Label2, f.Label3, f.Label4, f.Label5}) {
            if (w == title)
                return start || (game && !model_.textsUnderCells);
        }
        for (const QWidget* text : {f.Label13, f.Label14, f.Label15, f.Label16, f.Label17}) {
            if (w == text)
                return instructions || (game && model_.textsUnderCells);
        }
        for (int k = 1; k <= kFields; ++k) {
            if (w == f.Feld[k])
                return game;
        }
        return true;
    }

    // Where the pointer goes at p on the screen the model is on.
    // Starts the storm again from the first event of another seed.
    void replay(std::uint64_t seed, long events) {
        seed_ = seed;
        events_ = events;
        input_.seed(seed_);
        Random.seed(seed_ + runs_);
        model_.random.seed(seed_ + runs_);
    }

    Layer route(QPoint p) const {
        for (const Layer& layer : layers_) {
            if (shownInModel(layer.widget) && layer.widget->geometry().contains(p))
                return layer;
        }
        return {};
    }

    // --- The rules of the handlers, as the model applies them.

    void modelFirstButton(bool fromTick) {
        if (fromTick)
            model_.timer = false;
        const QString text = form->Edit1->text();
        const auto count = ParseInteger(text.toStdString());
        if (!count) {
            ++model_.errors;
            model_.lastError = QStringLiteral("'%1' is not a valid integer value.").arg(text);
            return;
        }
        MakeLevel(model_.board, *count, model_.random);
        if (model_.screen != Screen::Game)
            model_.textsUnderCells = model_.screen == Screen::Instructions;
        model_.screen = Screen::Game;
        model_.banner = false;
        model_.timer = false;
    }

    void modelClick(const Layer& layer) {
        switch (layer.role) {
        case Role::First:
            modelFirstButton(false);
            break;
        case Role::Second:
            model_.banner = false;
            model_.timer = false;
            model_.screen = model_.screen == Screen::Game ? Screen::Start : Screen::Instructions;
            model_.textsUnderCells = false;
            break;
        case Role::Back:
            model_.screen = Screen::Start;
            break;
        case Role::Cell:
            FeldSwitch(model_.board, layer.field);
            if (IsUniform(model_.board)) {
                model_.banner = true;
                model_.timer = true;
            }
            break;
        case Role::Third:
            quitPending_ = true;
            break;
        case Role::None:
        case Role::Edit:
            break;
        }
    }

    // --- What the window must show after every event.

    std::string violations() const {
        std::ostringstream out;
        if (quitPending_) {
            if (form->isVisible())
                out << "Beenden left the window open; ";
            return out.str();
        }
        for (int k = 1; k <= kFields; ++k) {
            if (FeldState[k] > 1)
                out << "flag " << k << " holds " << int{FeldState[k]} << "; ";
        }
        if (!IsReachable(FeldState))
            out << "board " << RowsOf(FeldState) << " cannot be switched back to gold; ";
        if (FeldState != model_.board)
            out << "board " << RowsOf(FeldState) << ", expected " << RowsOf(model_.board) << "; ";

        const bool game = model_.screen == Screen::Game;
        for (const Layer& layer : layers_) {
            const bool shown = shownInModel(layer.widget);
            if (layer.widget->isHidden() == shown)
                out << layer.widget->objectName().toStdString() << (shown ? " hidden" : " shown")
                    << "; ";
        }

        if (form->Image2->picture().cacheKey() !=
            art::Picture(game ? kShufflePicture : kStartPicture).cacheKey())
            out << "wrong first button face; ";
        if (form->Image3->picture().cacheKey() !=
            art::Picture(game ? kMainMenuPicture : kInstructionsPicture).cacheKey())
            out << "wrong second button face; ";
        if (form->Image4->picture().cacheKey() != art::Picture(kQuitPicture).cacheKey())
            out << "wrong third button face; ";

        const bool bannerShown = !form->Label21->isHidden();
        if (form->Timer1->Enabled() && !bannerShown)
            out << "timer runs without the banner; ";
        if (form->Timer1->Enabled() != model_.timer)
            out << "timer " << (model_.timer ? "stopped" : "running") << "; ";
        if (form->Edit1->text().size() > 2) {
            out << "entry holds " << form->Edit1->text().size() << " characters:" << std::hex;
            for (QChar c : form->Edit1->text())
                out << " U+" << static_cast<unsigned>(c.unicode());
            out << std::dec << "; ";
        }
        if (errors.size() != model_.errors)
            out << errors.size() << " error boxes, expected " << model_.errors << "; ";
        else if (!model_.lastError.isEmpty() && errors.back().text != model_.lastError)
            out << "error box says '" << errors.back().text.toStdString() << "'; ";
        return out.str();
    }

    // --- The input.

    std::size_t below(std::size_t n) { return static_cast<std::size_t>(input_() % n); }
    int between(int low, int high) { return low + static_cast<int>(below(high - low + 1)); }
    QPoint inside(QRect box, int spill = 0) {
        // One draw after the other, so a seed means the same storm in every build.
        const int x = between(box.left() - spill, box.right() + spill);
        const int y = between(box.top() - spill, box.bottom() + spill);
        return {x, y};
    }

    // A point worth clicking: mostly on the controls that do something, sometimes anywhere.
    QPoint clickPoint() {
        for (;;) {
            QPoint p;
            const std::size_t pick = below(100);
            // The second button repaints step by step on its way to the instructions, which
            // makes it the dearest click; it comes up less often than the first.
            if (pick < 9)
                p = inside(form->Label7->geometry(), 2);
            else if (pick < 13)
                p = inside(form->Label8->geometry(), 2);
            else if (pick < 32)
                p = inside(form->Feld[between(1, kFields)]->geometry());
            else if (pick < 50) {
                p = targetCentre(between(1, kFields));
                p += inside({-3, -3, 7, 7});
            } else if (pick < 58)
                p = inside({120, 224, 224, 13}, 3);
            else if (pick < 66)
                p = inside({305, 170, 17, 22}, 2);
            else if (pick < 74)
                p = inside({143, 105, 179, 42});
            else
                p = inside({-8, -8, 376, 272});
            // Beenden ends the run, so it is pressed on purpose and rarely, not by chance.
            if (!form->Label9->geometry().contains(p) && !p.isNull())
                return p;
        }
    }

    // Anywhere in or near one control, so the pointer crosses every edge there is.
    QPoint movePoint() {
        if (below(8) == 0)
            return inside({-8, -8, 376, 272}) + QPoint(0, 1);
        const Layer& layer = layers_[below(layers_.size())];
        QPoint p = inside(layer.widget->geometry(), 3);
        return p.isNull() ? QPoint(1, 0) : p;
    }

    QString randomText(std::size_t most) {
        QString text;
        for (std::size_t n = below(most + 1); n > 0; --n)
            text += TextPieces()[below(TextPieces().size())];
        return text;
    }

    QWindow* window() const { return form->windowHandle(); }

    static bool inWindow(QPoint p) { return QRect(0, 0, 360, 256).contains(p); }

    // The pointer goes to p as a window system reports it: over the window it moves there,
    // after an enter if it came from outside; beyond the window the window hears one leave and
    // nothing more, unless a button is held, when it keeps the pointer until the release.
    void pointerTo(QPoint p) {
        // The platform's own idea of the pointer decides who hears of a control shown or
        // hidden under it, so it follows the test's pointer.
        QCursor::setPos(form->mapToGlobal(p));
        if (!inWindow(p) && !held_) {
            leaveWindow();
            return;
        }
        if (away_) {
            QEnterEvent enter(p, p, form->mapToGlobal(p));
            QCoreApplication::sendEvent(window(), &enter);
            away_ = false;
        }
        QTest::mouseMove(window(), p);
    }

    void leaveWindow() {
        if (away_)
            return;
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window(), &leave);
        QCoreApplication::processEvents();
        away_ = true;
    }

    // A click beyond the window lands on the desktop behind it.
    void click(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        const Layer layer = route(p);
        pointerTo(p);
        if (!inWindow(p))
            return;
        QTest::mouseClick(window(), button, {}, p);
        if (button != Qt::LeftButton)
            return;
        modelClick(layer);
        if (layer.role == Role::Cell)
            lastCell_ = layer.field;
    }

    // One event of the storm; describes itself for the failure report.
    std::string step() {
        std::ostringstream what;
        auto at = [&](QPoint p) {
            what << " at " << p.x() << "," << p.y();
            return p;
        };
        const std::size_t pick = below(1000);
        if (held_) {
            if (pick < 250) {
                const QPoint p = at(movePoint());
                what << " (release)";
                QTest::mouseRelease(window(), Qt::LeftButton, {}, p);
                if (held_->widget && held_->widget->geometry().contains(p))
                    modelClick(*held_);
                held_.reset();
                if (!inWindow(p))
                    leaveWindow();
                return "release" + what.str();
            }
            if (pick < 600) {
                pointerTo(at(movePoint()));
                return "drag" + what.str();
            }
        }
        if (pick < 120) {
            const QPoint p = at(clickPoint());
            click(p);
            return "click" + what.str() + " on " + name(route(p));
        }
        if (pick < 135) {
            const QPoint p = at(clickPoint());
            const Layer layer = route(p);
            pointerTo(p);
            if (inWindow(p)) {
                QTest::mouseDClick(window(), Qt::LeftButton, {}, p);
                // The first click may change what lies under the second.
                modelClick(layer);
                modelClick(route(p));
            }
            return "double click" + what.str();
        }
        if (pick < 175 && !held_) {
            const QPoint p = at(clickPoint());
            pointerTo(p);
            if (!inWindow(p))
                return "press on the desktop" + what.str();
            held_ = route(p);
            QTest::mousePress(window(), Qt::LeftButton, {}, p);
            return "press" + what.str() + " on " + name(*held_);
        }
        if (pick < 190 && !held_) {
            // A context menu on the entry field would take the pointer; other buttons elsewhere.
            QPoint p = clickPoint();
            if (route(p).role == Role::Edit)
                p = {60, 20};
            at(p);
            click(p, below(2) ? Qt::RightButton : Qt::MiddleButton);
            return "other button" + what.str();
        }
        if (pick < 520)
            return idle();
        if (pick < 540) {
            if (!held_)
                leaveWindow();
            return "pointer leaves the window";
        }
        if (pick < 560) {
            if (!held_)
                leaveWindow();
            QPoint p;
            do
                p = movePoint();
            while (!inWindow(p));
            pointerTo(at(p));
            return "pointer enters the window" + what.str();
        }
        if (pick < 780) {
            const KeyStroke& k = KeyStrokes()[below(KeyStrokes().size())];
            QTest::sendKeyEvent(QTest::Click, window(), k.key, QString::fromUtf8(k.text),
                                k.modifiers);
            return "key " + QKeySequence(k.key | k.modifiers).toString().toStdString();
        }
        if (pick < 860) {
            const QString text = randomText(2);
            QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, text, {});
            return "typed '" + text.toStdString() + "'";
        }
        if (pick < 890) {
            const QString text = randomText(4);
            QGuiApplication::clipboard()->setText(text);
            QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_V, QString(), Qt::ControlModifier);
            return "paste '" + text.toStdString() + "'";
        }
        if (pick < 920) {
            const QString text = randomText(3);
            if (form->focusWidget() == form->Edit1 && form->Edit1->isVisible()) {
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QCoreApplication::sendEvent(form->Edit1, &commit);
                QCoreApplication::processEvents();
            }
            return "input method commits '" + text.toStdString() + "'";
        }
        if (pick < 965) {
            // A real timer ticks only while it runs; through the event loop like a real tick,
            // so an error raised in the handler reaches the dispatch.
            if (!form->Timer1->Enabled())
                return idle();
            QMetaObject::invokeMethod(
                form->Timer1, [this] { form->Timer1->tick(); }, Qt::QueuedConnection);
            QCoreApplication::processEvents();
            modelFirstButton(true);
            return "timer tick";
        }
        if (held_)
            return idle();
        if (pick < 980)
            return model_.screen == Screen::Game ? solve() : idle();
        if (pick == 999 && below(20) == 0) {
            click(at(inside(form->Label9->geometry())));
            return "Beenden" + what.str();
        }
        const QPoint p = at(targetCentre(lastCell_));
        click(p);
        return "the last cell again" + what.str();
    }

    std::string idle() {
        const QPoint p = movePoint();
        pointerTo(p);
        return "move at " + std::to_string(p.x()) + "," + std::to_string(p.y());
    }

    // Clicks a set of cells that makes the board uniform, so wins come often. Each click is
    // checked like any other event.
    std::string solve() {
        std::array<std::uint32_t, kFields> rows{}; // reduced mask, with the fields used above it
        std::array<std::uint32_t, kFields> used{};
        std::uint32_t target = FeldState.bits();
        if (below(2))
            target ^= (1U << kFields) - 1; // towards all green instead
        for (int n = 1; n <= kFields; ++n) {
            Board mask;
            FeldSwitch(mask, n);
            std::uint32_t v = mask.bits(), u = 1U << (n - 1);
            for (int bit = kFields - 1; bit >= 0 && v; --bit) {
                if (!(v >> bit & 1U))
                    continue;
                if (!rows[bit]) {
                    rows[bit] = v;
                    used[bit] = u;
                    break;
                }
                v ^= rows[bit];
                u ^= used[bit];
            }
        }
        std::uint32_t fields = 0;
        for (int bit = kFields - 1; bit >= 0; --bit) {
            if (target >> bit & 1U && rows[bit]) {
                target ^= rows[bit];
                fields ^= used[bit];
            }
        }
        if (target != 0)
            fields = 0; // all green is out of reach from here; the click below still counts
        pendingSolve_.clear();
        for (int k = 1; k <= kFields; ++k) {
            if (fields >> (k - 1) & 1U)
                pendingSolve_.push_back(k);
        }
        return "solving with " + std::to_string(pendingSolve_.size()) + " clicks";
    }

    static std::string name(const Layer& layer) {
        return layer.widget ? layer.widget->objectName().toStdString() : "nothing";
    }

    void run() {
        long ticks = 0;
        std::deque<std::string> recent;
        for (long i = 0; i < events_; ++i) {
            std::string what;
            if (!pendingSolve_.empty()) {
                const int k = pendingSolve_.front();
                pendingSolve_.erase(pendingSolve_.begin());
                click(targetCentre(k));
                lastCell_ = k;
                what = "solving click on field " + std::to_string(k);
            } else {
                what = step();
            }
            ticks += what == "timer tick";
            recent.push_back(what + " -> " + ScreenName(model_.screen) + " " + RowsOf(FeldState) +
                             " entry '" + form->Edit1->text().toStdString() + "'");
            if (recent.size() > 12)
                recent.pop_front();

            std::string problems = violations();
            if (banner_->overMixedBoard > 0)
                problems += "banner appeared over a mixed board; ";
            if (!problems.empty()) {
                std::string history;
                for (const std::string& r : recent)
                    history += "\n  " + r;
                FAIL() << "seed " << seed_ << " (ZELP_STORM_SEED), event " << i << " of run "
                       << runs_ << " on the " << ScreenName(model_.screen)
                       << " screen: " << problems << "\nlast events:" << history;
            }
            if (quitPending_) {
                quitPending_ = false;
                startRun();
                if (HasFatalFailure())
                    return;
            }
        }
        if (held_)
            QTest::mouseRelease(window(), Qt::LeftButton, {}, {60, 20});
        const long wins = wins_ + banner_->appearances;
        std::cout << "storm: seed " << seed_ << ", " << events_ << " events, " << runs_ << " runs, "
                  << wins << " wins, " << ticks << " ticks, " << errors.size()
                  << " refused texts\n";
        // Enough of each kind of trouble happened for a long storm to mean something; a short
        // replay is about its own few events.
        if (events_ >= 10000) {
            EXPECT_GT(wins, events_ / 2000);
            EXPECT_FALSE(errors.empty());
        }
    }

    std::uint64_t seed_ = kDefaultSeed;
    long events_ = kDefaultEvents;
    std::mt19937_64 input_;
    Model model_;
    std::vector<Layer> layers_;
    std::optional<Layer> held_;
    std::vector<int> pendingSolve_;
    int lastCell_ = 13;
    int runs_ = 0;
    bool quitPending_ = false;
    bool away_ = false;
    BannerWatch* banner_ = nullptr;
    long wins_ = 0;
};

TEST_F(Storm, EveryEventLeavesTheWindowOnOneScreenWithALegalBoard) {
    run();
}

// Seed 1 once got a third character into the entry field within its first 212 events, through
// paste, undo and redo before typing.
TEST_F(Storm, EntryHoldsTwoCharactersThroughUndoAndRedo) {
    replay(1, 300);
    run();
}

} // namespace
} // namespace zelp::test
