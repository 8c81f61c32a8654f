// A long seeded storm of pointer, keyboard, clipboard and timer input against a fresh window,
// checked after every event against a small model of the screens, the board, the banner and the
// entry field's text. The storm owns its time, so one seed gives one trace on any machine.
#include "BoardRows.h"
#include "StormModel.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QStyleHints>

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

// Longer than any storm runs. Qt's real-time timers (the entry field's triple click after a
// double click, the start of a drag, the window's own countdown) are given this long, so none of
// them runs out during a storm however slow the machine; and the storm's own clock lets this
// long pass before every press, so two presses make a double click only where the storm says.
constexpr int kHour = 60 * 60 * 1000;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 0) : fallback;
}

// A key as the keyboard sends it: code, the text it types, modifiers, and what it does to the
// entry field's text (the moving and selecting keys, copy and the rest change none of it).
struct KeyStroke {
    Qt::Key key;
    const char* text;
    Qt::KeyboardModifiers modifiers;
    Edit edit;
};

const std::vector<KeyStroke>& KeyStrokes() {
    static const std::vector<KeyStroke> keys = {
        {Qt::Key_0, "0", {}, Edit::Insert},
        {Qt::Key_1, "1", {}, Edit::Insert},
        {Qt::Key_2, "2", {}, Edit::Insert},
        {Qt::Key_3, "3", {}, Edit::Insert},
        {Qt::Key_4, "4", {}, Edit::Insert},
        {Qt::Key_5, "5", {}, Edit::Insert},
        {Qt::Key_7, "7", {}, Edit::Insert},
        {Qt::Key_9, "9", {}, Edit::Insert},
        {Qt::Key_A, "a", {}, Edit::Insert},
        {Qt::Key_F, "F", Qt::ShiftModifier, Edit::Insert},
        {Qt::Key_X, "x", {}, Edit::Insert},
        {Qt::Key_Dollar, "$", Qt::ShiftModifier, Edit::Insert},
        {Qt::Key_Minus, "-", {}, Edit::Insert},
        {Qt::Key_Plus, "+", Qt::ShiftModifier, Edit::Insert},
        {Qt::Key_Space, " ", {}, Edit::Insert},
        {Qt::Key_Backspace, "", {}, Edit::Backspace},
        {Qt::Key_Backspace, "", {}, Edit::Backspace},
        {Qt::Key_Delete, "", {}, Edit::Delete},
        {Qt::Key_Left, "", {}, Edit::None},
        {Qt::Key_Right, "", {}, Edit::None},
        {Qt::Key_Home, "", {}, Edit::None},
        {Qt::Key_End, "", {}, Edit::None},
        {Qt::Key_Left, "", Qt::ShiftModifier, Edit::None},
        {Qt::Key_End, "", Qt::ShiftModifier, Edit::None},
        {Qt::Key_Return, "\r", {}, Edit::None},
        {Qt::Key_Escape, "\x1b", {}, Edit::None},
        {Qt::Key_Tab, "\t", {}, Edit::None},
        {Qt::Key_A, "", Qt::ControlModifier, Edit::None},
        {Qt::Key_C, "", Qt::ControlModifier, Edit::None},
        {Qt::Key_V, "", Qt::ControlModifier, Edit::Paste},
        {Qt::Key_X, "", Qt::ControlModifier, Edit::Cut},
        {Qt::Key_Z, "", Qt::ControlModifier, Edit::Undo},
        {Qt::Key_Z, "", Qt::ControlModifier | Qt::ShiftModifier, Edit::Undo},
        {Qt::Key_Y, "", Qt::ControlModifier, Edit::Undo},
        {Qt::Key_F4, "", Qt::AltModifier, Edit::None},
    };
    return keys;
}

// Characters typed, pasted or committed by an input method, beyond the plain keys.
const std::vector<QString>& TextPieces() {
    static const std::vector<QString> pieces = {
        QStringLiteral("1"),       QStringLiteral("25"),         QStringLiteral("$"),
        QStringLiteral("x"),       QStringLiteral("0x"),         QStringLiteral("-"),
        QStringLiteral(" "),       QStringLiteral("\t"),         QStringLiteral("\n"),
        QStringLiteral("ä"),       QStringLiteral("€"),          QStringLiteral("ß"),
        QStringLiteral("Ö"),       QStringLiteral("\U0001F600"), QStringLiteral("漢"),
        QStringLiteral("e\u0301"), QStringLiteral("99"),         QStringLiteral("$A"),
        QStringLiteral("ab"),      QStringLiteral("\u00a0"),
    };
    return pieces;
}

// A short fingerprint of a whole trace, so runs can be compared by their summary lines alone.
std::string Digest(const std::vector<std::string>& trace) {
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (const std::string& line : trace) {
        for (unsigned char c : line + '\n')
            hash = (hash ^ c) * 1099511628211ULL;
    }
    std::ostringstream out;
    out << std::hex << hash;
    return out.str();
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
        QStyleHints* hints = QGuiApplication::styleHints();
        doubleClickInterval_ = hints->mouseDoubleClickInterval();
        startDragTime_ = hints->startDragTime();
        hints->setMouseDoubleClickInterval(kHour);
        hints->setStartDragTime(kHour);
        WindowFixture::SetUp();
        begin(EnvNumber("ZELP_STORM_SEED", kDefaultSeed),
              static_cast<long>(EnvNumber("ZELP_STORM_EVENTS", kDefaultEvents)));
    }

    void TearDown() override {
        WindowFixture::TearDown();
        QStyleHints* hints = QGuiApplication::styleHints();
        hints->setMouseDoubleClickInterval(doubleClickInterval_);
        hints->setStartDragTime(startDragTime_);
    }

    // The storm starts from its first event: a fresh window as at program start, the input
    // drawn from seed, the clipboard holding what it held when the first storm began.
    void begin(std::uint64_t seed, long events) {
        seed_ = seed;
        events_ = events;
        input_.seed(seed_);
        errors.clear();
        freshWindow();
        if (HasFatalFailure())
            return;
        if (firstClipboard_.isNull())
            firstClipboard_ = QGuiApplication::clipboard()->text();
        QGuiApplication::clipboard()->setText(firstClipboard_);
        runs_ = 0;
        wins_ = 0;
        hiddenKeys_ = 0;
        lastCell_ = 13;
        pendingSolve_.clear();
        trace_.clear();
        startRun();
    }

    // The new window opens where the old one was, with the pointer where the fixture lets it
    // enter.
    void freshWindow() {
        QCursor::setPos(form->mapToGlobal(kAwayFromControls));
        closeWindow();
        openWindow();
    }

    // A program run begins: a fresh window over an all-gold board, the shuffle's generator set
    // to a number the model follows too.
    void startRun() {
        buttons_ = {};
        if (runs_ > 0) {
            wins_ += banner_->appearances;
            freshWindow();
            if (HasFatalFailure())
                return;
        }
        ++runs_;
        model_.beginRun(*form, errors.size(), seed_ + runs_);
        Random.seed(seed_ + runs_);
        // The storm ticks the timer itself.
        form->Timer1->setInterval(kHour);
        held_.reset();
        away_ = false;
        // Owned by the window, so it goes with it.
        banner_ = new BannerWatch(form.get());
        form->Label21->installEventFilter(banner_);
    }

    // --- The input.

    std::size_t below(std::size_t n) { return static_cast<std::size_t>(input_() % n); }
    int between(int low, int high) { return low + static_cast<int>(below(high - low + 1)); }

    // The window and 8 pixels round it.
    static constexpr QRect nearWindow{-8, -8, kWindowWidth + 16, kWindowHeight + 16};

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
                p = inside(AsQRect(Control("Label18").box), 3);
            else if (pick < 66)
                p = inside(AsQRect(Control("Edit1").box), 2);
            else if (pick < 74)
                p = inside(AsQRect(kBannerBox));
            else
                p = inside(nearWindow);
            // Beenden ends the run, so it is pressed on purpose and rarely, not by chance.
            if (!form->Label9->geometry().contains(p) && !p.isNull())
                return p;
        }
    }

    // Anywhere in or near one control, so the pointer crosses every edge there is.
    QPoint movePoint() {
        if (below(8) == 0)
            return inside(nearWindow) + QPoint(0, 1);
        const Layer& layer = model_.layers()[below(model_.layers().size())];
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

    // A pointer event as the window system delivers it, stamped by the storm's own clock. The
    // stamps wrap around as the window system's do; Qt only ever compares their differences.
    void pointer(QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::NoButton) {
        if (type == QEvent::MouseButtonPress)
            clock_ += kHour + 1;
        ++clock_;
        if (type == QEvent::MouseButtonPress)
            buttons_ |= button;
        else if (type == QEvent::MouseButtonRelease)
            buttons_ &= ~Qt::MouseButtons(button);
        qt_handleMouseEvent(window(), p, window()->mapToGlobal(QPointF(p)), buttons_, button, type,
                            {}, static_cast<int>(clock_));
        QCoreApplication::processEvents();
    }

    void press(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        pointer(QEvent::MouseButtonPress, p, button);
    }
    void release(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        pointer(QEvent::MouseButtonRelease, p, button);
    }

    // Two presses within one moment, as a double click is.
    void doubleClick(QPoint p) {
        press(p);
        release(p);
        buttons_ |= Qt::LeftButton;
        qt_handleMouseEvent(window(), p, window()->mapToGlobal(QPointF(p)), buttons_,
                            Qt::LeftButton, QEvent::MouseButtonPress, {}, static_cast<int>(clock_));
        QCoreApplication::processEvents();
        release(p);
    }

    static bool inWindow(QPoint p) { return QRect(0, 0, kWindowWidth, kWindowHeight).contains(p); }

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
        pointer(QEvent::MouseMove, p);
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
        const Layer layer = model_.route(p);
        pointerTo(p);
        if (!inWindow(p))
            return;
        press(p, button);
        release(p, button);
        if (button != Qt::LeftButton)
            return;
        model_.click(layer);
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
                release(p);
                if (held_->widget && held_->widget->geometry().contains(p))
                    model_.click(*held_);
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
            return "click" + what.str() + " on " + name(model_.route(p));
        }
        if (pick < 135) {
            const QPoint p = at(clickPoint());
            const Layer layer = model_.route(p);
            pointerTo(p);
            if (inWindow(p)) {
                doubleClick(p);
                // The first click may change what lies under the second.
                model_.click(layer);
                model_.click(model_.route(p));
            }
            return "double click" + what.str();
        }
        if (pick < 175 && !held_) {
            const QPoint p = at(clickPoint());
            pointerTo(p);
            if (!inWindow(p))
                return "press on the desktop" + what.str();
            held_ = model_.route(p);
            press(p);
            return "press" + what.str() + " on " + name(*held_);
        }
        if (pick < 190 && !held_) {
            // A context menu on the entry field would take the pointer; other buttons elsewhere.
            QPoint p = clickPoint();
            if (model_.route(p).role == Role::Edit)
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
        // Keys go to the window whatever screen it shows, as a keyboard's do.
        if (pick < 780) {
            const KeyStroke& k = KeyStrokes()[below(KeyStrokes().size())];
            typeKey(k.key, QString::fromUtf8(k.text), k.modifiers, k.edit);
            return "key " + QKeySequence(k.key | k.modifiers).toString().toStdString();
        }
        if (pick < 860) {
            const QString text = randomText(2);
            typeKey(Qt::Key_unknown, text, {}, Edit::Insert);
            return "typed '" + text.toStdString() + "'";
        }
        if (pick < 890) {
            const QString text = randomText(4);
            QGuiApplication::clipboard()->setText(text);
            typeKey(Qt::Key_V, QString(), Qt::ControlModifier, Edit::Paste);
            return "paste '" + text.toStdString() + "'";
        }
        if (pick < 920) {
            const QString text = randomText(3);
            commit(text);
            return "input method commits '" + text.toStdString() + "'";
        }
        if (pick < 965) {
            // A real timer ticks only while it runs; through the event loop like a real tick,
            // so an error raised in the handler reaches the dispatch.
            if (!form->Timer1->isEnabled())
                return idle();
            QMetaObject::invokeMethod(
                form->Timer1, [this] { form->Timer1->tick(); }, Qt::QueuedConnection);
            QCoreApplication::processEvents();
            model_.firstButton(true);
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

    Caret caretNow() const {
        return {form->Edit1->cursorPosition(), form->Edit1->selectionStart(),
                form->Edit1->selectionLength()};
    }

    void noteKey() { hiddenKeys_ += !model_.fieldHasKeys(); }

    // A key pressed and released, and what the model makes of it, from where the caret was and
    // what the clipboard held before it.
    void typeKey(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers, Edit edit) {
        const Caret caret = caretNow();
        const QString clipboard = QGuiApplication::clipboard()->text();
        noteKey();
        QTest::sendKeyEvent(QTest::Click, window(), key, text, modifiers);
        if (edit == Edit::Undo)
            model_.undo(form->Edit1->text());
        else
            model_.key(edit, text, caret, clipboard);
    }

    // An input method commits to whatever has the keys, or to nothing.
    void commit(const QString& text) {
        const Caret caret = caretNow();
        noteKey();
        if (QObject* target = QGuiApplication::focusObject()) {
            QInputMethodEvent event;
            event.setCommitString(text);
            QCoreApplication::sendEvent(target, &event);
            QCoreApplication::processEvents();
        }
        model_.key(Edit::Commit, text, caret, {});
    }

    std::string idle() {
        const QPoint p = movePoint();
        pointerTo(p);
        return "move at " + std::to_string(p.x()) + "," + std::to_string(p.y());
    }

    // Clicks a set of cells that makes the board uniform, so wins come often. Each click is
    // checked like any other event.
    std::string solve() {
        FieldBits target = FeldState.bits();
        if (below(2))
            target ^= kAllFields; // towards all green instead
        // All green may be out of reach from here; the click below still counts.
        const FieldBits fields = SwitchesFor(target).value_or(0);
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
                             " entry '" + form->Edit1->text().toStdString() + "' " +
                             std::to_string(form->Edit1->selectionStart()) + "+" +
                             std::to_string(form->Edit1->selectionLength()));
            trace_.push_back(recent.back());
            if (recent.size() > 12)
                recent.pop_front();

            std::string problems = model_.violations(errors);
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
            if (model_.quitPending) {
                model_.quitPending = false;
                startRun();
                if (HasFatalFailure())
                    return;
            }
        }
        if (held_)
            release({60, 20});
        const long wins = wins_ + banner_->appearances;
        summary_ = "seed " + std::to_string(seed_) + ", " + std::to_string(events_) + " events, " +
                   std::to_string(runs_) + " runs, " + std::to_string(wins) + " wins, " +
                   std::to_string(ticks) + " ticks, " + std::to_string(errors.size()) +
                   " refused texts, " + std::to_string(hiddenKeys_) +
                   " keys with the field hidden, trace " + Digest(trace_);
        std::cout << "storm: " << summary_ << "\n";
        // Enough of each kind of trouble happened for a long storm to mean something; a short
        // replay is about its own few events.
        if (events_ >= 10000) {
            EXPECT_GT(wins, events_ / 2000);
            EXPECT_FALSE(errors.empty());
            EXPECT_GT(hiddenKeys_, events_ / 100);
        }
    }

    std::uint64_t seed_ = kDefaultSeed;
    long events_ = kDefaultEvents;
    std::mt19937_64 input_;
    StormModel model_;
    std::optional<Layer> held_;
    std::vector<int> pendingSolve_;
    int lastCell_ = 13;
    int runs_ = 0;
    bool away_ = false;
    BannerWatch* banner_ = nullptr;
    long wins_ = 0;
    long hiddenKeys_ = 0;
    std::uint32_t clock_ = 0;
    Qt::MouseButtons buttons_;
    QString firstClipboard_;
    int doubleClickInterval_ = 0;
    int startDragTime_ = 0;
    std::vector<std::string> trace_; // every event with the window after it
    std::string summary_;
};

TEST_F(Storm, EveryEventLeavesTheWindowOnOneScreenWithALegalBoard) {
    run();
}

// Seed 1 once got a third character into the entry field within its first 212 events, through
// paste, undo and redo before typing.
TEST_F(Storm, EntryHoldsTwoCharactersThroughUndoAndRedo) {
    begin(1, 300);
    run();
}

// A selected character taken out, put back by undo and taken out again by redo once the cursor
// has moved on leaves Qt's selection starting before the text (seed 77 met it in its second run).
// What comes in next goes where QLineEdit puts it, which the model follows: an input method's
// commit at the start of the text, a typed or pasted text nowhere.
TEST_F(Storm, ModelFollowsTheEntryAfterRedoLeavesASelectionBeforeTheText) {
    static const KeyStroke kBefore[] = {
        {Qt::Key_A, "", Qt::ControlModifier, Edit::None},
        {Qt::Key_Space, " ", {}, Edit::Insert},
        {Qt::Key_Dollar, "$", Qt::ShiftModifier, Edit::Insert},
        {Qt::Key_Left, "", Qt::ShiftModifier, Edit::None},
        // With nothing on the clipboard, a paste takes out the selection.
        {Qt::Key_V, "", Qt::ControlModifier, Edit::Paste},
        {Qt::Key_Z, "", Qt::ControlModifier, Edit::Undo},
        {Qt::Key_Right, "", {}, Edit::None},
        {Qt::Key_Y, "", Qt::ControlModifier, Edit::Undo},
    };
    struct Then {
        Edit edit;
        const char* text;
    };
    static constexpr Then kThen[] = {
        {Edit::Commit, "$-"},
        {Edit::Commit, "x"},
        {Edit::Insert, "$"},
        {Edit::Paste, "$"},
    };
    for (const Then& then : kThen) {
        SCOPED_TRACE(then.text);
        begin(kDefaultSeed, 0);
        ASSERT_FALSE(HasFatalFailure());
        QGuiApplication::clipboard()->setText(QString());
        for (const KeyStroke& k : kBefore) {
            typeKey(k.key, QString::fromUtf8(k.text), k.modifiers, k.edit);
            ASSERT_EQ(model_.violations(errors), "")
                << QKeySequence(k.key | k.modifiers).toString().toStdString();
        }
        const QString text = QString::fromUtf8(then.text);
        if (then.edit == Edit::Commit) {
            commit(text);
        } else if (then.edit == Edit::Paste) {
            QGuiApplication::clipboard()->setText(text);
            typeKey(Qt::Key_V, QString(), Qt::ControlModifier, Edit::Paste);
        } else {
            typeKey(Qt::Key_unknown, text, {}, Edit::Insert);
        }
        EXPECT_EQ(model_.violations(errors), "");
    }
}

// However fast or slow the machine, one seed gives one storm: each event and the window after
// it, and the summary.
TEST_F(Storm, OneSeedGivesOneTrace) {
    std::vector<std::string> traces[2];
    std::string summaries[2];
    for (int i = 0; i < 2; ++i) {
        begin(kDefaultSeed + 7, 4000);
        run();
        if (HasFailure())
            return;
        traces[i] = trace_;
        summaries[i] = summary_;
    }
    EXPECT_EQ(summaries[0], summaries[1]);
    ASSERT_EQ(traces[0].size(), traces[1].size());
    for (std::size_t i = 0; i < traces[0].size(); ++i)
        ASSERT_EQ(traces[0][i], traces[1][i]) << "event " << i;
}

} // namespace
} // namespace zelp::test
