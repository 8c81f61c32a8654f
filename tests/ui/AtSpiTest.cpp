// The real program as a screen reader meets it over the AT-SPI bus: the window, what each screen
// offers, a board solved through presses alone, and what one press tells a reader.
#include "AtSpiHelpers.h"
#include "Board.h"
#include "BoardRows.h"
#include "ControlTable.h"
#include "Layout.h"
#include "SessionBus.h"
#include "XSession.h"

#include <atspi/atspi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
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
    std::string type; // "showing", "visible", "focused", "name", or "add" or "remove" of a child
    AtspiAccessible* source;
    int detail;
    AtspiAccessible* child = nullptr; // the child added or removed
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
        for (Event& e : events) {
            g_object_unref(e.source);
            if (e.child)
                g_object_unref(e.child);
        }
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
        AtspiAccessible* child = nullptr;
        if (type.rfind("object:children-changed", 0) == 0 &&
            G_VALUE_HOLDS(&event->any_data, ATSPI_TYPE_ACCESSIBLE)) {
            child = static_cast<AtspiAccessible*>(g_value_dup_object(&event->any_data));
        }
        all.push_back({kind == "accessible-name" ? "name" : kind,
                       static_cast<AtspiAccessible*>(g_object_ref(event->source)), event->detail1,
                       child});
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

    // The first node of the frame with that role, and that name where one is given.
    AtspiAccessible* nodeOf(const std::string& role, const std::string& name = {}) {
        for (const Node& n : walk()) {
            if (n.role == role && (name.empty() || n.name == name))
                return n.object;
        }
        return nullptr;
    }

    // Whether the game still answers a reader, and is still running.
    bool answers() {
        atspi_accessible_clear_cache(frame.get());
        GError* error = nullptr;
        const std::string name = TakeText(atspi_accessible_get_name(frame.get(), &error));
        if (error)
            g_error_free(error);
        return name == "zElp" && kill(x.programId(), 0) == 0;
    }

    // What the entry field holds, as a reader reads it.
    std::string fieldText() {
        AtspiAccessible* field = nodeOf("text");
        if (!field)
            return "<no field>";
        AtspiText* text = atspi_accessible_get_text_iface(field);
        const std::string held = TakeText(atspi_text_get_text(text, 0, -1, nullptr));
        g_object_unref(text);
        return held;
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
        "object:state-changed:focused", "object:property-change:accessible-name",
        "object:children-changed"};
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

// A control's text without the blanks round it.
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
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
        {"Starten", gameButtons, false, kFields, game},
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
        {"Starten", gameButtons, false, kFields, game},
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
        for (const auto& [name, count] : screen.labels) {
            EXPECT_EQ(labels[name], count) << name;
            // A text counted on no label is still one a control carries, or the count proves
            // nothing.
            EXPECT_TRUE(count > 0 || std::any_of(kControlTable.begin(), kControlTable.end(),
                                                 [&](const ControlRow& row) {
                                                     return Trimmed(row.text) == name;
                                                 }))
                << name << " is no control's text";
        }
        // The frame holds only what shows; pictures speak through the targets above them, and
        // decoration says nothing.
        EXPECT_EQ(shown(all).size(), all.size()) << "the frame holds controls that do not show";
        for (const Node& n : all) {
            EXPECT_TRUE((std::set<std::string>{"notification", "label", "push button", "text"})
                            .count(n.role))
                << n.role;
        }
        // The last word on each state of a node that came or went is its new state, and the
        // frame told of its coming or going.
        std::map<AtspiAccessible*, std::string> changed;
        for (const Node& n : all) {
            if (!before.count(n.object) || before[n.object] != n.showing)
                changed[n.object] = n.name;
        }
        for (const auto& [object, showed] : before) {
            if (showed && std::none_of(all.begin(), all.end(),
                                       [&](const Node& n) { return n.object == object; }))
                changed[object] = TakeText(atspi_accessible_get_name(object, nullptr));
        }
        std::string untold;
        for (const auto& [object, name] : changed) {
            const bool now = std::any_of(all.begin(), all.end(), [&, o = object](const Node& n) {
                return n.object == o && n.showing;
            });
            std::map<std::string, int> last;
            std::string membership;
            for (const Event& e : events) {
                if (e.source == object && (e.type == "showing" || e.type == "visible"))
                    last[e.type] = e.detail;
                if (e.source == frame.get() && e.child == object)
                    membership = e.type;
            }
            if (last != std::map<std::string, int>{{"showing", now}, {"visible", now}} ||
                membership != (now ? "add" : "remove"))
                untold += " \"" + name + "\"";
        }
        EXPECT_EQ(untold, "") << "nodes whose coming or going was not all signalled";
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

// One check for the reader's calls below: an error, or the call's own complaint.
bool Failed(GError* error, std::string& why) {
    if (!error)
        return false;
    why = error->message;
    g_error_free(error);
    return true;
}

// Readers ask the field for the character, word, sentence or line at, before and after any
// offset; the caret's offset after typing, the end of the text, is where Orca's word echo and
// its Ctrl+Left and Ctrl+Right ask. Every query is answered.
TEST_F(AtSpi, TheFieldAnswersEveryTextQueryAtOnce) {
    // Longer than a busy machine takes to answer, so that only a game that never answers fails.
    atspi_set_timeout(10000, 10000);
    AtspiAccessible* field = nodeOf("text");
    ASSERT_NE(field, nullptr);
    AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(field);
    ASSERT_NE(editable, nullptr);
    EXPECT_TRUE(atspi_editable_text_set_text_contents(editable, "12", nullptr));
    g_object_unref(editable);
    AtspiText* text = atspi_accessible_get_text_iface(field);
    ASSERT_NE(text, nullptr);
    using Query = AtspiTextRange* (*)(AtspiText*, gint, AtspiTextBoundaryType, GError**);
    const std::pair<const char*, Query> queries[] = {{"at", &atspi_text_get_text_at_offset},
                                                     {"before", &atspi_text_get_text_before_offset},
                                                     {"after", &atspi_text_get_text_after_offset}};
    std::string word;
    for (const auto& [kind, query] : queries) {
        for (int boundary = ATSPI_TEXT_BOUNDARY_CHAR; boundary <= ATSPI_TEXT_BOUNDARY_LINE_END;
             ++boundary) {
            for (int offset : {2, 0, 1, -1, 3, INT_MAX, INT_MIN}) {
                GError* error = nullptr;
                AtspiTextRange* range =
                    query(text, offset, static_cast<AtspiTextBoundaryType>(boundary), &error);
                std::string why;
                ASSERT_FALSE(Failed(error, why))
                    << kind << " offset " << offset << " boundary " << boundary << ": " << why;
                if (std::string(kind) == "at" && offset == 2 &&
                    boundary == ATSPI_TEXT_BOUNDARY_WORD_START)
                    word = range->content;
                g_boxed_free(ATSPI_TYPE_TEXT_RANGE, range);
            }
        }
    }
    g_object_unref(text);
    EXPECT_EQ(word, "12") << "the word just typed";
    EXPECT_TRUE(answers());
}

// The calls a hostile or broken reader was seen to send. None may end the game, hang it, take
// its memory or put into the field anything it was not given.
TEST_F(AtSpi, NoCallCrashesFreezesOrBloatsTheGame) {
    atspi_set_timeout(10000, 10000);
    struct Call {
        const char* name;
        const char* role; // of the node it goes to
        const char* nodeName;
        std::function<bool(AtspiAccessible*, GError**)> call;
        const char* field; // what the field holds afterwards
    };
    const auto editable = [](AtspiAccessible* node) { return ATSPI_EDITABLE_TEXT(node); };
    const auto text = [](AtspiAccessible* node) { return ATSPI_TEXT(node); };
    const std::vector<Call> calls{
        {"CutText(0, -2147483648) on the window", "frame", "",
         [&](AtspiAccessible* n, GError** e) {
             return atspi_editable_text_cut_text(editable(n), 0, INT_MIN, e);
         },
         "4"},
        {"DeleteText(0, -2147483648) on the window", "frame", "",
         [&](AtspiAccessible* n, GError** e) {
             return atspi_editable_text_delete_text(editable(n), 0, INT_MIN, e);
         },
         "4"},
        {"CutText(0, -2147483648) on a button", "push button", "Starten",
         [&](AtspiAccessible* n, GError** e) {
             return atspi_editable_text_cut_text(editable(n), 0, INT_MIN, e);
         },
         "4"},
        {"DeleteText(0, -2147483648) on a button", "push button", "Starten",
         [&](AtspiAccessible* n, GError** e) {
             return atspi_editable_text_delete_text(editable(n), 0, INT_MIN, e);
         },
         "4"},
        {"InsertText(0, \"\", 2) on the field", "text", "",
         [&](AtspiAccessible* n, GError** e) {
             return atspi_editable_text_insert_text(editable(n), 0, "", 2, e);
         },
         "4"},
        {"InsertText(0, \"7\", 2147483647) on the field", "text", "",
         [&](AtspiAccessible* n, GError** e) {
             return atspi_editable_text_insert_text(editable(n), 0, "7", INT_MAX, e);
         },
         "74"},
        {"InsertText(0, \"\", 2147483647) on the field", "text", "",
         [&](AtspiAccessible* n, GError** e) {
             return atspi_editable_text_insert_text(editable(n), 0, "", INT_MAX, e);
         },
         "74"},
        {"SetSelection(0, 2147483647, -2147483647) on the field", "text", "",
         [&](AtspiAccessible* n, GError** e) {
             return atspi_text_set_selection(text(n), 0, INT_MAX, -INT_MAX, e);
         },
         "74"},
        {"AddSelection(2147483647, -2147483647) on the field", "text", "",
         [&](AtspiAccessible* n, GError** e) {
             return atspi_text_add_selection(text(n), INT_MAX, -INT_MAX, e);
         },
         "74"},
        {"GetRangeExtents(0, 2147483647) on the field", "text", "",
         [&](AtspiAccessible* n, GError** e) {
             g_free(atspi_text_get_range_extents(text(n), 0, INT_MAX, ATSPI_COORD_TYPE_SCREEN, e));
             return true;
         },
         "74"},
        {"DeleteText(-2147483648, 2147483647) on the field", "text", "",
         [&](AtspiAccessible* n, GError** e) {
             return atspi_editable_text_delete_text(editable(n), INT_MIN, INT_MAX, e);
         },
         ""},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        AtspiAccessible* node =
            std::string(c.role) == "frame" ? frame.get() : nodeOf(c.role, c.nodeName);
        ASSERT_NE(node, nullptr);
        GError* error = nullptr;
        c.call(node, &error);
        std::string why;
        EXPECT_FALSE(Failed(error, why)) << why;
        ASSERT_TRUE(answers()) << "the game no longer answers";
        EXPECT_EQ(fieldText(), c.field);
    }
}

// A reader waits for a press to be answered; the press answers at once, and the error box it
// brings up can then be read and closed by the reader.
TEST_F(AtSpi, APressReturnsAtOnceAndItsErrorBoxCanBeRead) {
    atspi_set_timeout(10000, 10000);
    AtspiAccessible* field = nodeOf("text");
    ASSERT_NE(field, nullptr);
    AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(field);
    EXPECT_TRUE(atspi_editable_text_set_text_contents(editable, "ab", nullptr));
    g_object_unref(editable);
    AtspiAccessible* start = nodeOf("push button", "Starten");
    ASSERT_NE(start, nullptr);
    AtspiAction* action = atspi_accessible_get_action_iface(start);
    GError* error = nullptr;
    EXPECT_TRUE(atspi_action_do_action(action, 0, &error));
    g_object_unref(action);
    std::string why;
    ASSERT_FALSE(Failed(error, why)) << "the press was not answered: " << why;

    // The box is a window of the game's own beside the frame; its text is read from it.
    Ref app(atspi_accessible_get_parent(frame.get(), nullptr));
    const std::function<std::string(AtspiAccessible*)> allText = [&](AtspiAccessible* node) {
        std::string found = TakeText(atspi_accessible_get_name(node, nullptr)) + "\n";
        const int count = atspi_accessible_get_child_count(node, nullptr);
        for (int i = 0; i < count; ++i) {
            Ref child(atspi_accessible_get_child_at_index(node, i, nullptr));
            if (child)
                found += allText(child.get());
        }
        return found;
    };
    std::string said;
    Ref box;
    EXPECT_TRUE(waitFor([&] {
        atspi_accessible_clear_cache(app.get());
        const int windows = atspi_accessible_get_child_count(app.get(), nullptr);
        for (int i = 0; i < windows; ++i) {
            Ref window(atspi_accessible_get_child_at_index(app.get(), i, nullptr));
            if (window && RoleName(window.get()) != "frame") {
                said = allText(window.get());
                box = std::move(window);
            }
        }
        return said.find("'ab' is not a valid integer value.") != std::string::npos;
    })) << "the reader read: "
        << said;
    ASSERT_TRUE(box);
    // The box's OK button closes it, pressed as a reader presses it.
    const std::function<AtspiAccessible*(AtspiAccessible*)> button =
        [&](AtspiAccessible* node) -> AtspiAccessible* {
        const int count = atspi_accessible_get_child_count(node, nullptr);
        for (int i = 0; i < count; ++i) {
            AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr);
            if (child && RoleName(child) == "push button")
                return child;
            if (AtspiAccessible* inner = child ? button(child) : nullptr) {
                g_object_unref(child);
                return inner;
            }
            if (child)
                g_object_unref(child);
        }
        return nullptr;
    };
    Ref ok(button(box.get()));
    ASSERT_TRUE(ok);
    AtspiAction* close = atspi_accessible_get_action_iface(ok.get());
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(atspi_action_do_action(close, 0, nullptr));
    g_object_unref(close);
    EXPECT_TRUE(waitFor([&] { return x.windowsShown() == 1; })) << "the box stayed";
    EXPECT_TRUE(answers());
}

// A player who uses the mouse beside a screen reader: a click after a reader's press counts,
// and so does a press after a click. Each pair switches the cell twice.
TEST_F(AtSpi, ClicksAndPressesBothCount) {
    AtspiAccessible* field = nodeOf("text");
    ASSERT_NE(field, nullptr);
    AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(field);
    EXPECT_TRUE(atspi_editable_text_set_text_contents(editable, "1", nullptr));
    g_object_unref(editable);
    press("Starten");
    // One switch made the puzzle; a cell that does not undo it keeps the board from a win.
    const Board puzzle = boardFromNames();
    Board undone = puzzle;
    FeldSwitch(undone, 1);
    const int k = IsUniform(undone) ? 5 : 1;
    Board once = puzzle;
    FeldSwitch(once, k);
    // A hand's click lands anywhere on the cell, here beside its middle.
    const Point beside = {Centre(TargetBox(k)).x + 8, Centre(TargetBox(k)).y + 8};
    struct Order {
        const char* name;
        bool pressFirst;
    };
    for (const Order& order :
         {Order{"press, then click", true}, Order{"click, then press", false}}) {
        SCOPED_TRACE(order.name);
        if (order.pressFirst) {
            press(cellName(k, puzzle));
            ASSERT_TRUE(waitFor([&] { return boardFromNames() == once; })) << "the press";
            x.click(beside.x, beside.y);
        } else {
            x.click(beside.x, beside.y);
            ASSERT_TRUE(waitFor([&] { return boardFromNames() == once; })) << "the click";
            press(cellName(k, once));
        }
        EXPECT_TRUE(waitFor([&] { return boardFromNames() == puzzle; }))
            << RowsOf(boardFromNames());
    }
}

} // namespace
} // namespace zelp::test
