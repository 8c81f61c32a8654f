// The real program as a screen reader meets it over the AT-SPI bus: the window, what each screen
// offers, a board solved through presses alone, and what one press tells a reader.
#include "AtSpiHelpers.h"
#include "Board.h"
#include "BoardRows.h"
#include "ChildProcess.h"
#include "ControlTable.h"
#include "Layout.h"
#include "SessionBus.h"
#include "XSession.h"

#include <atspi/atspi.h>
#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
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

// A call as the bus carries it, with its arguments made from a signature of basic types: 0 for
// a number, false, a variant holding 0, and the strings given in order for the strings.
struct RawCall {
    const char* interface;
    const char* member;
    std::string signature;
    std::vector<std::string> strings;
};

DBusMessage* MakeCall(const std::string& bus, const std::string& path, const RawCall& call) {
    DBusMessage* message =
        dbus_message_new_method_call(bus.c_str(), path.c_str(), call.interface, call.member);
    DBusMessageIter args;
    dbus_message_iter_init_append(message, &args);
    std::size_t nextString = 0;
    for (const char type : call.signature) {
        const dbus_int32_t number = 0;
        const dbus_bool_t no = FALSE;
        const double real = 0;
        switch (type) {
        case 's': {
            const char* text =
                nextString < call.strings.size() ? call.strings[nextString++].c_str() : "x";
            dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text);
            break;
        }
        case 'b':
            dbus_message_iter_append_basic(&args, DBUS_TYPE_BOOLEAN, &no);
            break;
        case 'd':
            dbus_message_iter_append_basic(&args, DBUS_TYPE_DOUBLE, &real);
            break;
        case 'u':
            dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &number);
            break;
        case 'v': {
            DBusMessageIter inner;
            dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "i", &inner);
            dbus_message_iter_append_basic(&inner, DBUS_TYPE_INT32, &number);
            dbus_message_iter_close_container(&args, &inner);
            break;
        }
        default:
            dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &number);
        }
    }
    return message;
}

// The error the game answers a call with; empty when it answers with a result, "no answer" when
// none comes.
std::string ErrorFor(const std::string& bus, const std::string& path, const RawCall& call) {
    DBusMessage* message = MakeCall(bus, path, call);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(atspi_get_a11y_bus(), message, 10000, &error);
    dbus_message_unref(message);
    std::string name;
    if (dbus_error_is_set(&error))
        name = std::string(error.name) == DBUS_ERROR_NO_REPLY ? "no answer" : error.name;
    dbus_error_free(&error);
    if (reply)
        dbus_message_unref(reply);
    return name;
}

// Every method and property call of each interface the game's objects offer readers, with the
// arguments each takes.
const std::vector<RawCall> kEveryCall{
    {"org.freedesktop.DBus.Introspectable", "Introspect", "", {}},
    {"org.freedesktop.DBus.Properties", "Get", "ss", {"org.a11y.atspi.Accessible", "Name"}},
    {"org.freedesktop.DBus.Properties", "GetAll", "s", {"org.a11y.atspi.Accessible"}},
    {"org.freedesktop.DBus.Properties", "Set", "ssv", {"org.a11y.atspi.Application", "Id"}},
    {"org.a11y.atspi.Accessible", "GetChildAtIndex", "i", {}},
    {"org.a11y.atspi.Accessible", "GetChildren", "", {}},
    {"org.a11y.atspi.Accessible", "GetIndexInParent", "", {}},
    {"org.a11y.atspi.Accessible", "GetRelationSet", "", {}},
    {"org.a11y.atspi.Accessible", "GetRole", "", {}},
    {"org.a11y.atspi.Accessible", "GetRoleName", "", {}},
    {"org.a11y.atspi.Accessible", "GetLocalizedRoleName", "", {}},
    {"org.a11y.atspi.Accessible", "GetState", "", {}},
    {"org.a11y.atspi.Accessible", "GetAttributes", "", {}},
    {"org.a11y.atspi.Accessible", "GetApplication", "", {}},
    {"org.a11y.atspi.Accessible", "GetInterfaces", "", {}},
    {"org.a11y.atspi.Application", "GetLocale", "u", {}},
    {"org.a11y.atspi.Component", "Contains", "iiu", {}},
    {"org.a11y.atspi.Component", "GetAccessibleAtPoint", "iiu", {}},
    {"org.a11y.atspi.Component", "GetExtents", "u", {}},
    {"org.a11y.atspi.Component", "GetPosition", "u", {}},
    {"org.a11y.atspi.Component", "GetSize", "", {}},
    {"org.a11y.atspi.Component", "GetLayer", "", {}},
    {"org.a11y.atspi.Component", "GetMDIZOrder", "", {}},
    {"org.a11y.atspi.Component", "GrabFocus", "", {}},
    {"org.a11y.atspi.Component", "GetAlpha", "", {}},
    {"org.a11y.atspi.Component", "SetExtents", "iiiiu", {}},
    {"org.a11y.atspi.Component", "SetPosition", "iiu", {}},
    {"org.a11y.atspi.Component", "SetSize", "ii", {}},
    {"org.a11y.atspi.Component", "ScrollTo", "u", {}},
    {"org.a11y.atspi.Component", "ScrollToPoint", "uii", {}},
    {"org.a11y.atspi.Action", "GetDescription", "i", {}},
    {"org.a11y.atspi.Action", "GetName", "i", {}},
    {"org.a11y.atspi.Action", "GetLocalizedName", "i", {}},
    {"org.a11y.atspi.Action", "GetKeyBinding", "i", {}},
    {"org.a11y.atspi.Action", "GetActions", "", {}},
    {"org.a11y.atspi.Action", "DoAction", "i", {}},
    {"org.a11y.atspi.Text", "GetStringAtOffset", "iu", {}},
    {"org.a11y.atspi.Text", "GetText", "ii", {}},
    {"org.a11y.atspi.Text", "SetCaretOffset", "i", {}},
    {"org.a11y.atspi.Text", "GetTextBeforeOffset", "iu", {}},
    {"org.a11y.atspi.Text", "GetTextAtOffset", "iu", {}},
    {"org.a11y.atspi.Text", "GetTextAfterOffset", "iu", {}},
    {"org.a11y.atspi.Text", "GetCharacterAtOffset", "i", {}},
    {"org.a11y.atspi.Text", "GetAttributeValue", "is", {}},
    {"org.a11y.atspi.Text", "GetAttributes", "i", {}},
    {"org.a11y.atspi.Text", "GetDefaultAttributes", "", {}},
    {"org.a11y.atspi.Text", "GetCharacterExtents", "iu", {}},
    {"org.a11y.atspi.Text", "GetOffsetAtPoint", "iiu", {}},
    {"org.a11y.atspi.Text", "GetNSelections", "", {}},
    {"org.a11y.atspi.Text", "GetSelection", "i", {}},
    {"org.a11y.atspi.Text", "AddSelection", "ii", {}},
    {"org.a11y.atspi.Text", "RemoveSelection", "i", {}},
    {"org.a11y.atspi.Text", "SetSelection", "iii", {}},
    {"org.a11y.atspi.Text", "GetRangeExtents", "iiu", {}},
    {"org.a11y.atspi.Text", "GetBoundedRanges", "iiiiuuu", {}},
    {"org.a11y.atspi.Text", "GetAttributeRun", "ib", {}},
    {"org.a11y.atspi.Text", "GetDefaultAttributeSet", "", {}},
    {"org.a11y.atspi.Text", "ScrollSubstringTo", "iiu", {}},
    {"org.a11y.atspi.Text", "ScrollSubstringToPoint", "iiuii", {}},
    {"org.a11y.atspi.EditableText", "SetTextContents", "s", {}},
    {"org.a11y.atspi.EditableText", "InsertText", "isi", {}},
    {"org.a11y.atspi.EditableText", "CopyText", "ii", {}},
    {"org.a11y.atspi.EditableText", "CutText", "ii", {}},
    {"org.a11y.atspi.EditableText", "DeleteText", "ii", {}},
    {"org.a11y.atspi.EditableText", "PasteText", "i", {}},
    {"org.a11y.atspi.Selection", "GetSelectedChild", "i", {}},
    {"org.a11y.atspi.Selection", "SelectChild", "i", {}},
    {"org.a11y.atspi.Selection", "DeselectSelectedChild", "i", {}},
    {"org.a11y.atspi.Selection", "IsChildSelected", "i", {}},
    {"org.a11y.atspi.Selection", "DeselectChild", "i", {}},
    {"org.a11y.atspi.Table", "GetAccessibleAt", "ii", {}},
    {"org.a11y.atspi.Table", "GetIndexAt", "ii", {}},
    {"org.a11y.atspi.Table", "GetRowAtIndex", "i", {}},
    {"org.a11y.atspi.Table", "GetColumnAtIndex", "i", {}},
    {"org.a11y.atspi.Table", "GetRowDescription", "i", {}},
    {"org.a11y.atspi.Table", "GetColumnDescription", "i", {}},
    {"org.a11y.atspi.Table", "GetRowExtentAt", "ii", {}},
    {"org.a11y.atspi.Table", "GetColumnExtentAt", "ii", {}},
    {"org.a11y.atspi.Table", "GetRowHeader", "i", {}},
    {"org.a11y.atspi.Table", "GetColumnHeader", "i", {}},
    {"org.a11y.atspi.Table", "IsRowSelected", "i", {}},
    {"org.a11y.atspi.Table", "IsColumnSelected", "i", {}},
    {"org.a11y.atspi.Table", "IsSelected", "ii", {}},
    {"org.a11y.atspi.Table", "AddRowSelection", "i", {}},
    {"org.a11y.atspi.Table", "AddColumnSelection", "i", {}},
    {"org.a11y.atspi.Table", "RemoveRowSelection", "i", {}},
    {"org.a11y.atspi.Table", "RemoveColumnSelection", "i", {}},
    {"org.a11y.atspi.Table", "GetRowColumnExtentsAtIndex", "i", {}},
};

// Each call of every interface sent to each kind of object one argument short, one argument
// long and with its first argument of another type: each is refused as not matching its
// method, before the game reads it, and the game lives on.
TEST_F(AtSpi, ACallWhoseArgumentsDoNotMatchItsMethodIsRefused) {
    const std::string game = ATSPI_OBJECT(frame.get())->app->bus_name;
    std::vector<std::pair<std::string, std::string>> objects{
        {"the application", "/org/a11y/atspi/accessible/root"},
        {"the window", ATSPI_OBJECT(frame.get())->path}};
    for (const auto& [role, name] : std::vector<std::pair<std::string, std::string>>{
             {"text", ""}, {"push button", "Starten"}, {"label", "willkommen bei"}}) {
        AtspiAccessible* node = nodeOf(role, name);
        ASSERT_NE(node, nullptr) << role << " " << name;
        objects.emplace_back(role + " " + name, ATSPI_OBJECT(node)->path);
    }
    // One argument fewer, one more, and the first of another kind.
    const auto shapes = [](const std::string& signature) {
        std::vector<std::pair<std::string, std::string>> wrong{{"long", signature + "i"}};
        if (!signature.empty()) {
            wrong.emplace_back("short", signature.substr(0, signature.size() - 1));
            std::string retyped = signature;
            retyped[0] = signature[0] == 's' ? 'i' : 's';
            wrong.emplace_back("retyped", retyped);
        }
        return wrong;
    };
    std::map<std::string, int> counted; // cases by interface
    int cases = 0;
    for (const auto& [object, path] : objects) {
        for (const RawCall& call : kEveryCall) {
            for (const auto& [shape, signature] : shapes(call.signature)) {
                RawCall sent = call;
                sent.signature = signature;
                EXPECT_EQ(ErrorFor(game, path, sent), DBUS_ERROR_INVALID_ARGS)
                    << call.interface << "." << call.member << "(" << signature << ") on " << object
                    << ", " << shape;
                ++counted[call.interface];
                ++cases;
            }
            ASSERT_TRUE(answers())
                << "the game ended at " << call.interface << "." << call.member << " on " << object;
        }
    }
    for (const auto& [interface, count] : counted)
        std::cout << interface << ": " << count << " calls\n";
    std::cout << cases << " calls on " << objects.size() << " objects\n";
}

// Calls whose arguments fit their method but name what the object does not offer, or what the
// bridge would answer wrongly or never: each gets its answer at once and the game lives on.
TEST_F(AtSpi, ACallForWhatTheObjectDoesNotOfferIsAnsweredAtOnce) {
    const std::string game = ATSPI_OBJECT(frame.get())->app->bus_name;
    AtspiAccessible* field = nodeOf("text");
    ASSERT_NE(field, nullptr);
    const std::string root = "/org/a11y/atspi/accessible/root";
    const std::string window = ATSPI_OBJECT(frame.get())->path;
    const std::string entry = ATSPI_OBJECT(field)->path;
    const char* properties = "org.freedesktop.DBus.Properties";
    struct Case {
        const char* what;
        std::string path;
        RawCall call;
        bool refused; // an error, else a result
    };
    const Case cases[] = {
        {"a method read as a property",
         entry,
         {properties, "Get", "ss", {"org.a11y.atspi.Text", "RangeExtents"}},
         true},
        {"a method read as a property",
         entry,
         {properties, "Get", "ss", {"org.a11y.atspi.Text", "BoundedRanges"}},
         true},
        {"a method read as a property",
         window,
         {properties, "Get", "ss", {"org.a11y.atspi.Component", "AccessibleAtPoint"}},
         true},
        {"a read-only property set",
         window,
         {properties, "Set", "ssv", {"org.a11y.atspi.Accessible", "Name"}},
         true},
        {"a method set as a property",
         entry,
         {properties, "Set", "ssv", {"org.a11y.atspi.Text", "Selection"}},
         true},
        {"a property of an interface that is none",
         window,
         {properties, "Get", "ss", {"org.a11y.atspi.Nothing", "Name"}},
         true},
        {"no such method", entry, {"org.a11y.atspi.Value", "SetCurrentValue", "d", {}}, true},
        {"no such method", window, {"org.a11y.atspi.Accessible", "Crash", "", {}}, true},
        {"the application's id set",
         root,
         {properties, "Set", "ssv", {"org.a11y.atspi.Application", "Id"}},
         false},
        {"the ranges in a box",
         entry,
         {"org.a11y.atspi.Text", "GetBoundedRanges", "iiiiuuu", {}},
         true},
        {"all properties of the window",
         window,
         {properties, "GetAll", "s", {"org.a11y.atspi.Accessible"}},
         false},
        {"all properties of the application",
         root,
         {properties, "GetAll", "s", {"org.a11y.atspi.Application"}},
         false},
        {"all properties of the field's text",
         entry,
         {properties, "GetAll", "s", {"org.a11y.atspi.Text"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.call.interface + "." + c.call.member);
        const std::string error = ErrorFor(game, c.path, c.call);
        EXPECT_NE(error, "no answer");
        EXPECT_EQ(!error.empty(), c.refused) << error;
        ASSERT_TRUE(answers()) << "the game no longer answers";
    }
}

// The character at an offset is the character's code, also where it takes two bytes.
TEST_F(AtSpi, TheCharacterAtAnOffsetIsItsCode) {
    AtspiAccessible* field = nodeOf("text");
    ASSERT_NE(field, nullptr);
    AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(field);
    EXPECT_TRUE(atspi_editable_text_set_text_contents(editable, "ä7", nullptr));
    g_object_unref(editable);
    AtspiText* text = atspi_accessible_get_text_iface(field);
    EXPECT_EQ(atspi_text_get_character_count(text, nullptr), 2);
    EXPECT_EQ(static_cast<int>(atspi_text_get_character_at_offset(text, 0, nullptr)), 0xe4);
    EXPECT_EQ(static_cast<int>(atspi_text_get_character_at_offset(text, 1, nullptr)), 0x37);
    g_object_unref(text);
}

// The tools a developer reads a program's objects with, on the application and the window:
// each shows the object's properties, and the game lives on.
TEST_F(AtSpi, StandardToolsReadTheGamesObjects) {
    std::string address = OutputOf("dbus-send --session --dest=org.a11y.Bus "
                                   "--print-reply=literal /org/a11y/bus org.a11y.Bus.GetAddress");
    address.erase(0, address.find_first_not_of(" \n"));
    address.erase(address.find_last_not_of(" \n") + 1);
    ASSERT_FALSE(address.empty());
    const std::string game = ATSPI_OBJECT(frame.get())->app->bus_name;
    const std::string window = ATSPI_OBJECT(frame.get())->path;
    struct Tool {
        std::string command;
        std::string shows;
    };
    const Tool tools[] = {
        {"busctl --address=" + address + " introspect " + game + " ", "\"zElp\""},
        {"gdbus introspect --address " + address + " --dest " + game + " --object-path ",
         "Name = 'zElp'"},
        {"gdbus call --address " + address + " --dest " + game +
             " --method org.freedesktop.DBus.Properties.GetAll org.a11y.atspi.Accessible "
             "--object-path ",
         "'Name': <'zElp'>"},
    };
    for (const Tool& tool : tools) {
        for (const std::string& path : {std::string("/org/a11y/atspi/accessible/root"), window}) {
            SCOPED_TRACE(tool.command + path);
            const std::string shown = OutputOf(tool.command + path);
            EXPECT_NE(shown.find(tool.shows), std::string::npos) << shown;
            ASSERT_TRUE(answers()) << "the game no longer answers";
        }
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

// The player's own mouse beside a listening screen reader, at the very middle of a cell where
// the reader clicks: each of a fast double or triple click switches the cell, and a press and a
// click switch it twice in either order, however near together.
TEST_F(AtSpi, EveryClickOfThePlayersMouseCounts) {
    AtspiAccessible* field = nodeOf("text");
    ASSERT_NE(field, nullptr);
    AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(field);
    EXPECT_TRUE(atspi_editable_text_set_text_contents(editable, "1", nullptr));
    g_object_unref(editable);
    press("Starten");
    const Board puzzle = boardFromNames();
    Board undone = puzzle;
    FeldSwitch(undone, 13);
    const int k = IsUniform(undone) ? 12 : 13;
    const Point middle = Centre(TargetBox(k));
    // Each row's clicks or press and click, that many milliseconds apart.
    struct Row {
        const char* kind;
        int clicks; // after the press where there is one
        bool pressFirst, pressLast;
        int gap;
    };
    std::vector<Row> rows;
    for (const int gap : {20, 40, 60, 79, 120}) {
        rows.push_back({"double click", 2, false, false, gap});
        rows.push_back({"triple click", 3, false, false, gap});
    }
    for (const int gap : {100, 1000, 2500, 3000}) {
        rows.push_back({"press, then click", 1, true, false, gap});
        rows.push_back({"click, then press", 1, false, true, gap});
    }
    const auto wait = [](int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    };
    // The cell is pressed by its number: its name tells its colour, which the clicks change.
    const auto pressCell = [&] {
        const std::string name = "Feld " + std::to_string(k) + ",";
        for (const Node& n : walk()) {
            if (n.name.rfind(name, 0) == 0) {
                AtspiAction* action = atspi_accessible_get_action_iface(n.object);
                EXPECT_TRUE(atspi_action_do_action(action, 0, nullptr));
                g_object_unref(action);
                return;
            }
        }
        ADD_FAILURE() << "no cell to press";
    };
    Board board = puzzle;
    settle();
    forget();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + ", " + std::to_string(row.gap) + " ms apart");
        if (row.pressFirst) {
            pressCell();
            wait(row.gap);
        }
        for (int i = 0; i < row.clicks; ++i) {
            if (i > 0)
                wait(row.gap);
            ASSERT_TRUE(x.playerClick(middle.x, middle.y)) << "no pointer but XTest's";
        }
        if (row.pressLast) {
            wait(row.gap);
            pressCell();
        }
        const int switches = row.clicks + row.pressFirst + row.pressLast;
        for (int i = 0; i < switches; ++i)
            FeldSwitch(board, k);
        EXPECT_TRUE(waitFor([&] { return boardFromNames() == board; })) << RowsOf(boardFromNames());
        // Each switch renames the cell once; the colour alone would not tell three from one.
        settle();
        int renamed = 0;
        for (const Node& n : walk()) {
            if (n.name.rfind("Feld " + std::to_string(k) + ",", 0) == 0) {
                renamed = int(std::count_if(events.begin(), events.end(), [&](const Event& e) {
                    return e.type == "name" && e.source == n.object;
                }));
            }
        }
        EXPECT_EQ(renamed, switches);
        board = boardFromNames();
        forget();
        wait(200);
    }
}

// While an error box is open a player's click cannot reach the window under it, and neither can
// a reader: two presses of Starten sent without waiting bring one box, and the field under it
// takes no edit until it closes.
TEST_F(AtSpi, WhileAnErrorBoxIsOpenTheWindowTakesNoPressNorEdit) {
    const std::string game = ATSPI_OBJECT(frame.get())->app->bus_name;
    // Each walk lets go of the nodes the one before found: their paths are kept instead.
    AtspiAccessible* field = nodeOf("text");
    ASSERT_NE(field, nullptr);
    const std::string entry = ATSPI_OBJECT(field)->path;
    AtspiAccessible* startNode = nodeOf("push button", "Starten");
    ASSERT_NE(startNode, nullptr);
    const std::string start = ATSPI_OBJECT(startNode)->path;
    ASSERT_EQ(
        ErrorFor(game, entry, {"org.a11y.atspi.EditableText", "SetTextContents", "s", {"ab"}}), "");
    for (int i = 0; i < 2; ++i) {
        DBusMessage* call = MakeCall(game, start, {"org.a11y.atspi.Action", "DoAction", "i", {}});
        dbus_connection_send(atspi_get_a11y_bus(), call, nullptr);
        dbus_message_unref(call);
    }
    dbus_connection_flush(atspi_get_a11y_bus());
    ASSERT_TRUE(waitFor([&] { return x.windowsShown() > 1; })) << "no error box";
    settle();
    EXPECT_EQ(x.windowsShown(), 2) << "one box over the game";
    const RawCall edits[] = {
        {"org.a11y.atspi.EditableText", "SetTextContents", "s", {"7"}},
        {"org.a11y.atspi.EditableText", "InsertText", "isi", {"7"}},
        {"org.a11y.atspi.EditableText", "DeleteText", "ii", {}},
    };
    for (const RawCall& edit : edits) {
        SCOPED_TRACE(edit.member);
        EXPECT_NE(ErrorFor(game, entry, edit), "");
    }
    EXPECT_NE(ErrorFor(game, start, {"org.a11y.atspi.Action", "DoAction", "i", {}}), "");
    EXPECT_EQ(fieldText(), "ab");
    EXPECT_TRUE(answers());
}

} // namespace
} // namespace zelp::test
