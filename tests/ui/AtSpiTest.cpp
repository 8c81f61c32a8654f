// The real program as a screen reader meets it over the AT-SPI bus: the window, what each screen
// offers, a board solved through presses alone, and what one press tells a reader.
#include "AtSpiHelpers.h"
#include "Board.h"
#include "BoardRows.h"
#include "SessionBus.h"
#include "XSession.h"

#include <atspi/atspi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zelp::test {
namespace {

struct Node {
    AtspiAccessible* object; // owned by the walk that found it
    std::string role;
    std::string name;
    bool showing;
    bool visible;
};

struct Event {
    std::string type; // "showing", "visible", "focused" or "name"
    AtspiAccessible* source;
    int detail;
};

class AtSpi : public ::testing::Test {
protected:
    // One bus for all tests of a process: the library a reader uses connects once per process.
    static void SetUpTestSuite() {
        bus = new SessionBus;
        if (!bus->ready()) {
            unavailable =
                "no private D-Bus session: dbus-daemon (package dbus-daemon) did not start";
            return;
        }
        const std::string trouble = AccessibilityBusTrouble();
        if (!trouble.empty()) {
            unavailable = "the AT-SPI bus did not start (package at-spi2-core): " + trouble;
            return;
        }
        atspi_init();
        inited = true;
    }

    static void TearDownTestSuite() {
        if (inited)
            atspi_exit();
        inited = false;
        delete bus;
        bus = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(x.ready()) << x.error();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        listener = atspi_event_listener_new(&AtSpi::record, this, nullptr);
        for (const char* kind : kEvents)
            atspi_event_listener_register(listener, kind, nullptr);
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        ASSERT_TRUE(x.launch(ZELP_PROGRAM)) << x.error();
        Ref desktop(atspi_get_desktop(0));
        ASSERT_TRUE(waitFor([&] { return findFrame(desktop.get()); })) << "the game never joined";
    }

    void TearDown() override {
        nodes.clear();
        frame.reset();
        forget();
        if (listener) {
            for (const char* kind : kEvents)
                atspi_event_listener_deregister(listener, kind, nullptr);
            g_object_unref(listener);
        }
    }

    void forget() {
        for (Event& e : events)
            g_object_unref(e.source);
        events.clear();
    }

    bool findFrame(AtspiAccessible* desktop) {
        const int apps = atspi_accessible_get_child_count(desktop, nullptr);
        for (int i = 0; i < apps; ++i) {
            Ref app(atspi_accessible_get_child_at_index(desktop, i, nullptr));
            if (app && static_cast<pid_t>(atspi_accessible_get_process_id(app.get(), nullptr)) ==
                           x.programId()) {
                if (atspi_accessible_get_child_count(app.get(), nullptr) == 1)
                    frame.reset(atspi_accessible_get_child_at_index(app.get(), 0, nullptr));
                return frame != nullptr;
            }
        }
        return false;
    }

    static void record(AtspiEvent* event, void* self) {
        const std::string type = event->type;
        const auto kind = type.substr(type.rfind(':') + 1);
        auto& all = static_cast<AtSpi*>(self)->events;
        all.push_back({kind == "accessible-name" ? "name" : kind,
                       static_cast<AtspiAccessible*>(g_object_ref(event->source)), event->detail1});
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }

    // Delivers what has arrived, then asks the game once more: what it sent before answering
    // has then arrived too.
    void settle() {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        atspi_accessible_get_child_count(frame.get(), nullptr);
        GError* error = nullptr;
        if (AtspiComponent* c = atspi_accessible_get_component_iface(frame.get())) {
            g_free(atspi_component_get_extents(c, ATSPI_COORD_TYPE_SCREEN, &error));
            g_object_unref(c);
        }
        if (error)
            g_error_free(error);
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    template <class Done> bool waitFor(Done done, int milliseconds = 8000) {
        return WaitWhileDelivering(done, milliseconds);
    }

    // The frame's nodes as they are now, read afresh from the game.
    std::vector<Node> walk() {
        atspi_accessible_clear_cache(frame.get());
        nodes.clear();
        std::vector<Node> result;
        const int count = atspi_accessible_get_child_count(frame.get(), nullptr);
        for (int i = 0; i < count; ++i) {
            Ref child(atspi_accessible_get_child_at_index(frame.get(), i, nullptr));
            if (!child)
                continue;
            AtspiStateSet* states = atspi_accessible_get_state_set(child.get());
            result.push_back({child.get(), RoleName(child.get()),
                              TakeText(atspi_accessible_get_name(child.get(), nullptr)),
                              atspi_state_set_contains(states, ATSPI_STATE_SHOWING) != 0,
                              atspi_state_set_contains(states, ATSPI_STATE_VISIBLE) != 0});
            g_object_unref(states);
            nodes.push_back(std::move(child));
        }
        return result;
    }

    static std::vector<Node> shown(const std::vector<Node>& all) {
        std::vector<Node> result;
        for (const Node& n : all) {
            if (n.showing)
                result.push_back(n);
        }
        return result;
    }

    static std::vector<Node> cells(const std::vector<Node>& all) {
        std::vector<Node> result;
        for (const Node& n : shown(all)) {
            if (n.name.rfind("Feld ", 0) == 0)
                result.push_back(n);
        }
        return result;
    }

    void press(const std::string& name) {
        for (const Node& n : walk()) {
            if (n.name == name) {
                AtspiAction* action = atspi_accessible_get_action_iface(n.object);
                ASSERT_NE(action, nullptr) << name;
                EXPECT_TRUE(atspi_action_do_action(action, 0, nullptr)) << name;
                g_object_unref(action);
                settle();
                return;
            }
        }
        FAIL() << "nothing to press named " << name;
    }

    // The board as the cells' names tell it.
    Board boardFromNames() {
        Board board;
        for (const Node& n : cells(walk())) {
            const int k = std::atoi(n.name.c_str() + 5);
            if (n.name.find("grün") != std::string::npos)
                board.flip(k);
        }
        return board;
    }

    std::string cellName(int k, const Board& board) {
        return "Feld " + std::to_string(k) + (board[k] ? ", grün" : ", gold");
    }

    static constexpr const char* kEvents[] = {
        "object:state-changed:showing", "object:state-changed:visible",
        "object:state-changed:focused", "object:property-change:accessible-name"};
    static inline SessionBus* bus = nullptr;
    static inline std::string unavailable;
    static inline bool inited = false;

    XSession x;
    AtspiEventListener* listener = nullptr;
    Ref frame;
    std::vector<Ref> nodes;
    std::vector<Event> events;
};

TEST_F(AtSpi, TheWindowIsAFrameNamedAfterTheGame) {
    Ref app(atspi_accessible_get_parent(frame.get(), nullptr));
    EXPECT_EQ(TakeText(atspi_accessible_get_role_name(frame.get(), nullptr)), "frame");
    EXPECT_EQ(TakeText(atspi_accessible_get_name(frame.get(), nullptr)), "zElp");
    EXPECT_EQ(TakeText(atspi_accessible_get_name(app.get(), nullptr)), "zElp");
}

// What each screen offers, and that every node coming into or going out of sight tells a reader
// of both its showing and its visible state.
TEST_F(AtSpi, EachScreenOffersWhatItShowsAndSaysSoWhenItChanges) {
    struct Screen {
        const char* press; // nullptr: the screen the game opens on
        std::set<std::string> buttons;
        bool entry;
        int cells;
        std::map<std::string, int> labels; // how many showing labels carry each text
    };
    const std::set<std::string> startButtons{"Starten", "Anleitung", "Beenden"};
    const std::set<std::string> gameButtons{"Mischen", "Hauptmenü", "Beenden"};
    const std::map<std::string, int> start{{"zElp", 2},
                                           {"z", 0},
                                           {"lp", 0},
                                           {"willkommen bei", 1},
                                           {"v1.0", 1},
                                           {"Schwierigkeitsgrad (2 bis 25):", 1},
                                           {"Wie spielt man zElp?", 0},
                                           {"GEWONNEN!", 0}};
    // On the game screen the titles or the instructions lie under the cells.
    const std::map<std::string, int> game{{"zElp", 1},
                                          {"willkommen bei", 0},
                                          {"v1.0", 0},
                                          {"Schwierigkeitsgrad (2 bis 25):", 0},
                                          {"Wie spielt man zElp?", 0},
                                          {"Dazu musst du einfach ein Feld anklicken. Das "
                                           "wechselt dann seine Farbe.",
                                           0}};
    std::set<std::string> instructionButtons = startButtons;
    instructionButtons.insert("Zurück zum Startbildschirm");
    const std::vector<Screen> screens{
        {nullptr, startButtons, true, 0, start},
        {"Starten", gameButtons, false, 25, game},
        {"Hauptmenü", startButtons, true, 0, start},
        {"Anleitung",
         instructionButtons,
         false,
         0,
         {{"zElp", 1},
          {"willkommen bei", 0},
          {"Schwierigkeitsgrad (2 bis 25):", 0},
          {"Wie spielt man zElp?", 1},
          {"Dazu musst du einfach ein Feld anklicken. Das wechselt dann seine Farbe.", 1}}},
        {"Starten", gameButtons, false, 25, game},
    };
    x.focusWindow();
    // What each node showed on the screen before, its object held: the reader's library keeps
    // an object only while someone holds it (libatspi 2.62 lets go of the rest), and the next
    // walk would meet a new object for a node, perhaps at the address of another one gone.
    std::map<AtspiAccessible*, bool> before;
    std::vector<Ref> held;
    const auto remember = [&](const std::vector<Node>& now) {
        before.clear();
        held.clear();
        for (const Node& n : now) {
            before[n.object] = n.showing;
            held.emplace_back(static_cast<AtspiAccessible*>(g_object_ref(n.object)));
        }
    };
    remember(walk());
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.press ? screen.press : "at start");
        if (screen.press) {
            forget();
            press(screen.press);
        }
        const std::vector<Node> all = walk();
        std::set<std::string> buttons;
        std::map<std::string, int> labels;
        bool entry = false;
        for (const Node& n : shown(all)) {
            EXPECT_TRUE(n.visible) << n.name;
            if (n.role == "push button" && n.name.rfind("Feld ", 0) != 0)
                buttons.insert(n.name);
            if (n.role == "label" || n.role == "notification")
                ++labels[n.name];
            entry |= n.role == "text" && n.name == "Schwierigkeitsgrad";
        }
        EXPECT_EQ(buttons, screen.buttons);
        EXPECT_EQ(entry, screen.entry);
        // A reader follows the keyboard: a hidden field must never say it holds it, and the
        // start screen's field says so again when the screen returns.
        int fieldFocused = -1;
        for (const Node& n : all) {
            for (const Event& e : events) {
                if (n.role == "text" && e.source == n.object && e.type == "focused")
                    fieldFocused = e.detail;
            }
        }
        if (screen.press) {
            EXPECT_EQ(fieldFocused == 1, screen.entry) << "the field's last word on the keys";
        }
        EXPECT_EQ(cells(all).size(), static_cast<std::size_t>(screen.cells));
        for (const auto& [name, count] : screen.labels)
            EXPECT_EQ(labels[name], count) << name;
        // Pictures speak through the targets above them, and decoration says nothing.
        std::set<std::string> roles;
        for (const Node& n : all)
            roles.insert(n.role);
        EXPECT_EQ(roles, (std::set<std::string>{"notification", "label", "push button", "text"}));
        // The last word on each state of a node that changed is its new state.
        std::string untold;
        for (const Node& n : all) {
            if (before.count(n.object) && before[n.object] == n.showing)
                continue;
            std::map<std::string, int> last;
            for (const Event& e : events) {
                if (e.source == n.object && (e.type == "showing" || e.type == "visible"))
                    last[e.type] = e.detail;
            }
            const int now = n.showing ? 1 : 0;
            if (last != std::map<std::string, int>{{"showing", now}, {"visible", now}})
                untold += " \"" + n.name + "\"";
        }
        EXPECT_EQ(untold, "") << "nodes whose showing and visible were not both signalled";
        remember(all);
    }
}

TEST_F(AtSpi, ABoardSolvedThroughPressesAloneBringsOneNotification) {
    press("Starten");
    Board puzzle = boardFromNames();
    for (int tries = 0; IsUniform(puzzle) && tries < 5; ++tries) {
        press("Mischen");
        puzzle = boardFromNames();
    }
    ASSERT_FALSE(IsUniform(puzzle)) << RowsOf(puzzle);
    const auto presses = Solve(puzzle);
    ASSERT_TRUE(presses.has_value()) << RowsOf(puzzle);
    Board board = puzzle;
    for (int n = 1; n <= kFields; ++n) {
        if (*presses >> (n - 1) & 1) {
            press(cellName(n, board));
            FeldSwitch(board, n);
        }
    }
    EXPECT_EQ(RowsOf(boardFromNames()), RowsOf(Board{}));
    std::vector<Node> banners;
    for (const Node& n : walk()) {
        if (n.name == "GEWONNEN!")
            banners.push_back(n);
    }
    ASSERT_EQ(banners.size(), 1U);
    EXPECT_EQ(banners[0].role, "notification");
    EXPECT_TRUE(banners[0].showing);
    bool told = false;
    for (const Event& e : events)
        told |= e.source == banners[0].object && e.type == "showing" && e.detail == 1;
    EXPECT_TRUE(told) << "the banner's showing was not signalled";
}

TEST_F(AtSpi, APressRenamesOnlyTheCellsItSwitched) {
    press("Starten");
    Board board = boardFromNames();
    for (int k : {1, 5, 13, 22, 13}) {
        SCOPED_TRACE(k);
        forget();
        Board mask;
        FeldSwitch(mask, k);
        press(cellName(k, board));
        FeldSwitch(board, k);
        std::map<std::string, int> renamed;
        const std::vector<Node> all = walk();
        for (const Event& e : events) {
            if (e.type != "name")
                continue;
            for (const Node& n : all) {
                if (n.object == e.source)
                    ++renamed[n.name];
            }
        }
        std::map<std::string, int> expected;
        for (int n = 1; n <= kFields; ++n) {
            if (mask[n])
                expected[cellName(n, board)] = 1;
        }
        EXPECT_EQ(renamed, expected);
        EXPECT_EQ(RowsOf(boardFromNames()), RowsOf(board));
    }
}

} // namespace
} // namespace zelp::test
