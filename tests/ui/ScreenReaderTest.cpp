// The real program with the real screen reader: Orca on a private X server under openbox, its
// speech written to a file by speech-dispatcher, pressing cells as a blind player does.
#include "AtSpiHelpers.h"
#include "Board.h"
#include "ChildProcess.h"
#include "SessionBus.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace zelp::test {
namespace {

namespace fs = std::filesystem;

// How long Orca may take to answer on a busy machine.
constexpr int kPatience = 30000;

bool runs(const char* command) {
    const std::string check = std::string("command -v ") + command + " >/dev/null 2>&1";
    return std::system(check.c_str()) == 0;
}

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class ScreenReader : public ::testing::Test {
protected:
    // One desktop for the suite: the X server, the window manager, the session bus (started
    // after the X server, so the registry that makes Orca's clicks can reach it), the speech
    // server and Orca.
    static void SetUpTestSuite() {
        for (const char* command : {"openbox", "orca", "speech-dispatcher", "pgrep"}) {
            if (!runs(command)) {
                trouble = std::string(command) + " is not installed (tools/packages-test.txt)";
                return;
            }
        }
        x = new XSession;
        if (!x->ready()) {
            trouble = x->error();
            return;
        }
        bus = new SessionBus;
        const std::string busTrouble = bus->ready() ? AccessibilityBusTrouble() : "no bus";
        if (!busTrouble.empty()) {
            trouble = "no accessibility bus: " + busTrouble;
            return;
        }
        const fs::path home = bus->runtimeFolder();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            setenv(name, (home / "home").c_str(), 1);
        const char* wm[] = {"openbox", "--sm-disable", nullptr};
        windowManager = StartChild(wm, [] { SendOutputTo("/dev/null"); });
        if (!WaitWhileDelivering([] { return x->windowManagerRuns(); }, 15000)) {
            trouble = "openbox did not take over the screen";
            return;
        }
        x->lowerDesktop();
        x->noKeyRepeat();
        startSpeech(home);
        startOtherOrca(home);
        startOrca(home);
        atspi_init();
    }

    // Every utterance goes to one line of the file, as the synthesiser would have been given it.
    static void startSpeech(const fs::path& home) {
        speech = home / "speech.txt";
        const fs::path config = home / "speechd";
        fs::create_directories(home / "speechd-log");
        // The module writes instead of playing, but opens a sound output all the same; libao
        // falls back to a silent one where there is no sound server.
        write(config / "speechd.conf", "LogDir \"" + (home / "speechd-log").string() +
                                           "\"\n"
                                           "AudioOutputMethod \"libao\"\n"
                                           "AddModule \"file\" \"sd_generic\" \"file.conf\"\n"
                                           "DefaultModule file\n");
        write(config / "modules" / "file.conf", "GenericExecuteSynth \"echo \\'$DATA\\' >> " +
                                                    speech.string() +
                                                    "\"\n"
                                                    "AddVoice \"en\" \"MALE1\" \"en\"\n"
                                                    // The module's own default is ISO-8859-1,
                                                    // which has no word for much the game says,
                                                    // for any language Orca may ask for, which
                                                    // the server writes in small letters: with
                                                    // the dialect, the game's own, or "c", as
                                                    // Orca 48 and 51 read the C.UTF-8 locale.
                                                    "GenericLanguage \"en\" \"en\" \"utf-8\"\n"
                                                    "GenericLanguage \"en-us\" \"en\" \"utf-8\"\n"
                                                    "GenericLanguage \"de\" \"en\" \"utf-8\"\n"
                                                    "GenericLanguage \"de-de\" \"en\" \"utf-8\"\n"
                                                    "GenericLanguage \"c\" \"en\" \"utf-8\"\n");
        write(speech, "");
        const std::string configDir = config.string();
        const char* argv[] = {"speech-dispatcher",
                              "--run-single",
                              "--timeout",
                              "0",
                              "--config-dir",
                              configDir.c_str(),
                              "--module-dir",
                              "/usr/lib/speech-dispatcher-modules",
                              nullptr};
        speaker = StartChild(argv, [] { SendOutputTo("/dev/null"); });
        speechSocket = home / "speech-dispatcher" / "speechd.sock";
        if (!WaitWhileDelivering([&] { return fs::exists(speechSocket); }, 15000))
            trouble = "speech-dispatcher did not start";
    }

    // A process named orca of the same user, as another suite's Orca or the user's own screen
    // reader would be, for the suite's Orca to start beside: a copy of sleep under that name.
    static void startOtherOrca(const fs::path& home) {
        std::string sleep = OutputOf("command -v sleep");
        sleep.erase(sleep.find_last_not_of('\n') + 1);
        const fs::path copy = home / "other" / "orca";
        fs::create_directories(copy.parent_path());
        std::error_code failed;
        fs::copy_file(sleep, copy, failed);
        const std::string program = copy.string();
        const char* argv[] = {program.c_str(), "infinity", nullptr};
        if (!failed)
            otherOrca = StartChild(argv);
        const auto named = [] {
            std::string comm;
            std::ifstream("/proc/" + std::to_string(otherOrca) + "/comm") >> comm;
            return comm == "orca";
        };
        if (failed || !WaitWhileDelivering(named))
            trouble = "no stand-in for another Orca could be started";
    }

    // Orca with the settings it would have on a fresh account, less braille (no display) and key
    // echo (which would only add to what it says). Orca 51 keeps its settings in GSettings, read
    // here from a file; the ones before it from a folder named on the command line.
    static void startOrca(const fs::path& home) {
        const fs::path prefs = home / "orca";
        write(prefs / "user-settings.conf",
              R"({"general": {"enableBraille": false, "enableKeyEcho": false,
                  "enableMouseReview": false}, "pronunciations": {}, "keybindings": {},
                  "profiles": {"default": {"profile": ["Default", "default"]}}})");
        write(home / "home" / "glib-2.0" / "settings" / "keyfile",
              "[org/gnome/orca/default/braille]\nenabled=false\n"
              "[org/gnome/orca/default/typing-echo]\nkey-echo=false\n"
              "[org/gnome/orca/default/mouse-review]\nenabled=false\n");
        // Orca declines to start while a process named orca runs for the same user, which it asks
        // pgrep for: another suite's Orca, or the user's own screen reader. This one runs in a
        // session of its own and finds a pgrep first on its path that looks in that session
        // alone.
        const fs::path bin = home / "bin";
        std::string pgrep = OutputOf("command -v pgrep");
        pgrep.erase(pgrep.find_last_not_of('\n') + 1);
        write(bin / "pgrep", "#!/bin/sh\nexec " + pgrep + " --session 0 \"$@\"\n");
        fs::permissions(bin / "pgrep", fs::perms::owner_all);
        const char* inherited = std::getenv("PATH");
        const std::string path = bin.string() + ":" + (inherited ? inherited : "/usr/bin:/bin");
        // Its speech goes to the suite's own speech server and no other.
        const std::string speechServer = "unix_socket:" + speechSocket.string();
        const std::string dir = prefs.string();
        std::vector<const char*> argv{"orca"};
        if (OutputOf("orca --help").find("--user-prefs") != std::string::npos)
            argv.insert(argv.end(), {"--user-prefs", dir.c_str()});
        argv.push_back(nullptr);
        orca = StartChild(argv.data(), [&] {
            SendOutputTo("/dev/null");
            setsid();
            setenv("PATH", path.c_str(), 1);
            setenv("SPEECHD_ADDRESS", speechServer.c_str(), 1);
            setenv("GSETTINGS_BACKEND", "keyfile", 1);
        });
        if (!WaitWhileDelivering([] { return !spoken().empty(); }, 30000))
            trouble = "Orca said nothing as it started";
    }

    static void TearDownTestSuite() {
        EndChild(orca);
        EndChild(otherOrca);
        EndChild(speaker);
        EndChild(windowManager);
        delete bus;
        bus = nullptr;
        delete x;
        x = nullptr;
    }

    void SetUp() override {
        if (!trouble.empty())
            FAIL() << trouble;
        x->numLockOff();
    }

    void TearDown() override {
        // What Orca said in the whole test stays beside the test, to be read afterwards.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        write(fs::path("speech") / (std::string(test->name()) + ".txt"), spokenSince(0));
        nodes.clear();
        frame.reset();
        if (x && x->programId() > 0)
            x->closeProgram();
    }

    // Everything Orca has said so far, one utterance a line.
    static std::vector<std::string> spoken() {
        std::vector<std::string> lines;
        std::ifstream in(speech);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The same as one run of words: Orca speaks each sentence of a message on its own.
    static std::string heardSince(std::size_t from) {
        std::string all;
        const std::vector<std::string> lines = spoken();
        for (std::size_t i = from; i < lines.size(); ++i)
            all += lines[i];
        return all;
    }

    static std::string spokenSince(std::size_t from) {
        std::string all;
        const std::vector<std::string> lines = spoken();
        for (std::size_t i = from; i < lines.size(); ++i)
            all += lines[i] + "\n";
        return all;
    }

    // The last things Orca said, for a failure's message.
    static std::string lastSpoken() {
        const std::size_t said = spoken().size();
        return spokenSince(said > 20 ? said - 20 : 0);
    }

    // Presses a key, holding it until Orca answers, and returns what Orca said to it. Orca 51
    // reads a review command whose key was let go before Orca came to it as coming after some
    // other input, and starts its review afresh where the focus is; a person lets go as the
    // answer comes.
    std::string say(const char* keysym, const char* modifier = nullptr) {
        const std::size_t before = spoken().size();
        if (modifier)
            x->pressKey(modifier, true);
        x->pressKey(keysym, true);
        WaitWhileDelivering([&] { return spoken().size() > before; }, kPatience);
        x->pressKey(keysym, false);
        if (modifier)
            x->pressKey(modifier, false);
        return spokenSince(before);
    }

    // Starts the game and waits for Orca to present its window: Orca tells of a window it has
    // finished presenting by reading the field that holds the keys.
    void launchAndHearIt() {
        const std::size_t start = spoken().size();
        launch();
        ASSERT_TRUE(WaitWhileDelivering(
            [&] { return spokenSince(start).find("Schwierigkeitsgrad") != std::string::npos; },
            kPatience))
            << "Orca said:\n"
            << spokenSince(start);
    }

    void launch() {
        ASSERT_TRUE(x->launch(ZELP_PROGRAM)) << x->error();
        Ref desktop(atspi_get_desktop(0));
        ASSERT_TRUE(WaitWhileDelivering([&] { return findFrame(desktop.get()); }))
            << "the game never joined the accessibility bus";
    }

    bool findFrame(AtspiAccessible* desktop) {
        const int apps = atspi_accessible_get_child_count(desktop, nullptr);
        for (int i = 0; i < apps; ++i) {
            Ref app(atspi_accessible_get_child_at_index(desktop, i, nullptr));
            if (app && static_cast<pid_t>(atspi_accessible_get_process_id(app.get(), nullptr)) ==
                           x->programId()) {
                if (atspi_accessible_get_child_count(app.get(), nullptr) >= 1)
                    frame.reset(atspi_accessible_get_child_at_index(app.get(), 0, nullptr));
                return frame != nullptr;
            }
        }
        return false;
    }

    AtspiAccessible* node(const std::string& namePrefix) {
        atspi_accessible_clear_cache(frame.get());
        const int count = atspi_accessible_get_child_count(frame.get(), nullptr);
        for (int i = 0; i < count; ++i) {
            Ref child(atspi_accessible_get_child_at_index(frame.get(), i, nullptr));
            if (child &&
                TakeText(atspi_accessible_get_name(child.get(), nullptr)).rfind(namePrefix, 0) ==
                    0) {
                nodes.push_back(std::move(child));
                return nodes.back().get();
            }
        }
        return nullptr;
    }

    // Whether the control shows, as the accessibility bus tells it.
    bool showing(const std::string& namePrefix) {
        AtspiAccessible* target = node(namePrefix);
        if (!target)
            return false;
        AtspiStateSet* states = atspi_accessible_get_state_set(target);
        const bool shown = atspi_state_set_contains(states, ATSPI_STATE_SHOWING) != 0;
        g_object_unref(states);
        return shown;
    }

    void press(const std::string& namePrefix) {
        AtspiAccessible* target = node(namePrefix);
        ASSERT_NE(target, nullptr) << namePrefix;
        AtspiAction* action = atspi_accessible_get_action_iface(target);
        ASSERT_NE(action, nullptr) << namePrefix;
        EXPECT_TRUE(atspi_action_do_action(action, 0, nullptr)) << namePrefix;
        g_object_unref(action);
    }

    // Flat review from its start, at the window's top left: a review begun afresh reads the
    // screen as it is now.
    // Orca entering review says so and then reads the word it starts on; what it says to the
    // next key comes only after both. After a click in it, a review the keyboard's moving ended
    // is entered again as it was, the screen before and all (Orca 51): a review left by its own
    // key starts afresh. (Where the field has the keys, each review key is one more that the
    // toolkit may hand to the game on a slow start, and there no click came before.)
    void reviewFromTheTop(bool afterAClick) {
        const bool entered = say("KP_Subtract").find("Entering") != std::string::npos;
        if (!entered || afterAClick)
            say("KP_Subtract");
        if (entered && afterAClick)
            say("KP_Subtract");
        hearOut();
        say("KP_Home", "Insert");
        hearOut();
    }

    // Waits until Orca has said all it had to say, half a second without a word.
    static void hearOut() {
        for (std::size_t said = spoken().size();; said = spoken().size()) {
            if (!WaitWhileDelivering([&] { return spoken().size() > said; }, 500))
                return;
        }
    }

    // Reviews word by word from the top until Orca says the word, as a player listens for it.
    // Orca says nothing past the last word; Orca 51 says a field's number twice.
    bool reviewTo(const std::regex& word, bool afterAClick) {
        reviewFromTheTop(afterAClick);
        for (int step = 0; step < 120; ++step) {
            const std::string heard = say("KP_Right");
            if (std::regex_match(heard.substr(0, heard.find('\n') + 1), word))
                return true;
            if (heard.empty())
                return false;
        }
        return false;
    }

    // Clicks the word under review, holding the key until Orca has said something of it.
    void clickReviewed() {
        const std::size_t before = spoken().size();
        x->pressKey("KP_Divide", true);
        WaitWhileDelivering([&] { return spoken().size() > before; }, kPatience);
        x->pressKey("KP_Divide", false);
    }

    // Whether Orca said each of the phrases since then, one after the other.
    static bool heardInTurn(std::size_t from, const std::vector<std::string>& phrases) {
        const std::string heard = heardSince(from);
        std::size_t at = 0;
        for (const std::string& phrase : phrases) {
            at = heard.find(phrase, at);
            if (at == std::string::npos)
                return false;
            at += phrase.size();
        }
        return true;
    }

    // What the difficulty field holds.
    std::string fieldText() {
        AtspiAccessible* field = node("Schwierigkeitsgrad");
        AtspiText* text = field ? atspi_accessible_get_text_iface(field) : nullptr;
        if (!text)
            return {};
        const std::string held = TakeText(atspi_text_get_text(text, 0, -1, nullptr));
        g_object_unref(text);
        return held;
    }

    // Types into the field, key by key, each once the one before has reached it: on a busy
    // machine a key typed while Orca still handles the last can be lost on its way.
    void typeInField(std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            const std::string before = fieldText();
            x->typeKey(key);
            ASSERT_TRUE(WaitWhileDelivering([&] { return fieldText() != before; }, kPatience))
                << key;
        }
    }

    // The presses that solve the board, found from the board as the cells' names tell it, for
    // a puzzle made by two switches at most. Where both were one field, that field twice
    // solves it again.
    std::vector<int> solution() {
        const Board puzzle = board();
        for (int a = 1; a <= kFields; ++a) {
            for (int b = a; b <= kFields; ++b) {
                Board tried = puzzle;
                FeldSwitch(tried, a);
                if (IsUniform(tried) && !IsUniform(puzzle))
                    return {a};
                FeldSwitch(tried, b);
                if (IsUniform(tried))
                    return {a, b};
            }
        }
        return {};
    }

    // The game screen with a puzzle of two switches, its board known.
    void startAnEasyGame() {
        typeInField({"BackSpace", "2"});
        const std::size_t before = spoken().size();
        press("Starten");
        ASSERT_TRUE(hears(before, {"Neues Rätsel: "}));
        ASSERT_TRUE(WaitWhileDelivering([&] { return showing("Feld 1,"); }, kPatience));
        hearOut();
    }

    // Whether Orca comes to say the phrases since then, one after the other; if not, what it
    // said instead.
    static ::testing::AssertionResult hears(std::size_t from,
                                            const std::vector<std::string>& phrases) {
        if (WaitWhileDelivering([&] { return heardInTurn(from, phrases); }, kPatience))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "Orca said:\n" << spokenSince(from);
    }

    static inline std::string trouble;
    static inline XSession* x = nullptr;
    static inline SessionBus* bus = nullptr;
    static inline pid_t windowManager = -1;
    static inline pid_t speaker = -1;
    static inline pid_t orca = -1;
    static inline pid_t otherOrca = -1;
    static inline fs::path speech;
    static inline fs::path speechSocket;

    // The board as the cells' names tell it.
    Board board() {
        Board result;
        for (int k = 1; k <= kFields; ++k) {
            AtspiAccessible* cell = node("Feld " + std::to_string(k) + ",");
            if (cell && TakeText(atspi_accessible_get_name(cell, nullptr)).find("grün") !=
                            std::string::npos)
                result.flip(k);
        }
        nodes.clear();
        return result;
    }

    Ref frame;
    std::vector<Ref> nodes;
};

TEST_F(ScreenReader, TheFieldIsReadWithItsLabelAndItsValueAtStart) {
    const std::size_t before = spoken().size();
    launch();
    const std::regex labelThenValue("Schwierigkeitsgrad \\(2 bis 25\\):[^\\n]*\\n?[^\\n]*\\b4\\b");
    EXPECT_TRUE(WaitWhileDelivering([&] {
        return std::regex_search(spokenSince(before), labelThenValue);
    })) << "Orca said:\n"
        << spokenSince(before);
}

// What Orca says is German, umlauts and all, and is heard as it was said.
TEST_F(ScreenReader, FlatReviewReadsTheInstructionsWithTheirUmlauts) {
    launchAndHearIt();
    press("Anleitung");
    // The back link comes last of all on the screen.
    ASSERT_TRUE(WaitWhileDelivering([&] { return showing("Zurück"); }));
    // Orca tells of the keyboard's leaving the hidden field, and learns of the new screen in
    // turn; a review begun before it has caught up would read only what it knew.
    hearOut();
    // The back link is the screen's last line.
    if (say("KP_Subtract").find("Leaving") != std::string::npos)
        say("KP_Subtract");
    hearOut();
    say("KP_End", "Insert");
    hearOut();
    const std::string heard = say("KP_Up");
    EXPECT_NE(heard.find("Zurück zum Startbildschirm"), std::string::npos) << "Orca said:\n"
                                                                           << heard;
}

// Orca's object navigation (from Orca 46 on) walks the window's children: on the game screen
// it meets the board and the buttons, and nothing the screen does not show.
TEST_F(ScreenReader, ObjectNavigationMeetsOnlyWhatShows) {
    std::string version = OutputOf("orca --version");
    version.erase(0, version.find_first_of("0123456789"));
    if (std::atoi(version.c_str()) < 46)
        GTEST_SKIP() << "Orca " << version << " has no object navigation";
    launchAndHearIt();
    press("Starten");
    ASSERT_TRUE(WaitWhileDelivering([&] { return showing("Feld 1,"); }));
    hearOut();
    atspi_accessible_clear_cache(frame.get());
    const int children = atspi_accessible_get_child_count(frame.get(), nullptr);
    const std::size_t before = spoken().size();
    x->pressKey("Insert", true);
    x->pressKey("Control_L", true);
    // Into the window from its frame, where the keyboard is, then along its children to the
    // last, the uppermost button. Orca 48 says a cell's description after it, which the next
    // step may come before.
    say("Down");
    for (int step = 0; step < 2 * children; ++step) {
        say("Right");
        if (spokenSince(before).find("Mischen") != std::string::npos)
            break;
    }
    x->pressKey("Control_L", false);
    x->pressKey("Insert", false);
    const std::string heard = spokenSince(before);
    EXPECT_NE(heard.find("Mischen"), std::string::npos) << "Orca said:\n" << heard;
    EXPECT_NE(heard.find("Feld 25"), std::string::npos) << "Orca said:\n" << heard;
    for (const char* hidden : {"Schwierigkeitsgrad", "GEWONNEN", "Zurück", "willkommen", "Wie "})
        EXPECT_EQ(heard.find(hidden), std::string::npos) << hidden << "; Orca said:\n" << heard;
}

// The box that refuses a difficulty is read whole as it comes up: its message too, which
// Orca 51 passes over in a label that can take focus.
TEST_F(ScreenReader, TheErrorBoxIsReadWithItsMessage) {
    launchAndHearIt();
    typeInField({"BackSpace", "a", "b"});
    const std::size_t before = spoken().size();
    press("Starten");
    EXPECT_TRUE(hears(before, {"alert", "'ab' is not a valid integer value.", "OK"}));
    x->typeKey("Return");
}

TEST_F(ScreenReader, TheWinIsSpoken) {
    launchAndHearIt();
    startAnEasyGame();
    const std::vector<int> moves = solution();
    ASSERT_FALSE(moves.empty());
    for (std::size_t i = 0; i + 1 < moves.size(); ++i)
        press("Feld " + std::to_string(moves[i]) + ",");
    const std::size_t before = spoken().size();
    press("Feld " + std::to_string(moves.back()) + ",");
    EXPECT_TRUE(hears(before, {"GEWONNEN!"}));
}

// A press that does not win is told too, with no focus moving: the pressed field's new colour
// and how the board stands; the one that wins says so, and the puzzle that follows is told.
TEST_F(ScreenReader, EachPressIsToldAndSoIsTheNextPuzzle) {
    launchAndHearIt();
    startAnEasyGame();
    const std::vector<int> moves = solution();
    ASSERT_FALSE(moves.empty());
    // A field that does not solve the board: the one after the first of the solution's.
    const int other = moves.front() % kFields + 1;
    Board after = board();
    FeldSwitch(after, other);
    int green = 0;
    for (int k = 1; k <= kFields; ++k)
        green += after[k];
    const std::string field = "Feld " + std::to_string(other);
    const std::size_t first = spoken().size();
    press(field + ",");
    EXPECT_TRUE(
        hears(first, {field + (after[other] ? " grün. " : " gold. ") + std::to_string(green) +
                      " grün, " + std::to_string(kFields - green) + " gold."}));
    // Undone, the board is solved by the solution's presses again.
    press(field + ",");
    for (std::size_t i = 0; i + 1 < moves.size(); ++i)
        press("Feld " + std::to_string(moves[i]) + ",");
    const std::size_t second = spoken().size();
    press("Feld " + std::to_string(moves.back()) + ",");
    EXPECT_TRUE(
        hears(second, {"Feld " + std::to_string(moves.back()), ". GEWONNEN!", "Neues Rätsel: "}));
}

// A blind player's game by keys alone: a difficulty the game refuses, read out in its box and
// closed, a right one, the fields found and clicked in flat review until the puzzle is solved,
// and the next puzzle told.
TEST_F(ScreenReader, ABlindPlayerPlaysAGameByKeysAlone) {
    launchAndHearIt();
    const std::size_t start = spoken().size();
    typeInField({"BackSpace", "a", "b"});
    ASSERT_TRUE(reviewTo(std::regex("Starten ?\\n"), false)) << "Orca said:\n"
                                                             << spokenSince(start);
    clickReviewed();
#if defined(__SANITIZE_ADDRESS__)
    // Slowed by the sanitizer, Orca 43 was once heard to speak the box's button alone after the
    // click from flat review, without the alert; the box's words with the alert are heard in
    // TheErrorBoxIsReadWithItsMessage, where Starten is pressed through the accessibility bus.
    ASSERT_TRUE(hears(start, {"OK"}));
#else
    ASSERT_TRUE(hears(start, {"alert", "'ab' is not a valid integer value.", "OK"}));
#endif
    // The box takes the keys until it is closed; then the field has them again.
    const std::size_t refused = spoken().size();
    x->typeKey("Return");
    ASSERT_TRUE(hears(refused, {"Schwierigkeitsgrad"}));
    typeInField({"BackSpace", "BackSpace", "2"});
    const std::size_t game = spoken().size();
    ASSERT_TRUE(reviewTo(std::regex("Starten ?\\n"), false)) << "Orca said:\n" << spokenSince(game);
    clickReviewed();
    ASSERT_TRUE(hears(game, {"Neues Rätsel: "}));

    const std::vector<int> moves = solution();
    ASSERT_FALSE(moves.empty());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const std::string k = std::to_string(moves[i]);
        const std::size_t before = spoken().size();
        ASSERT_TRUE(reviewTo(std::regex(k + ", ?\\n"), true)) << "Orca said:\n"
                                                              << spokenSince(before);
        clickReviewed();
        const bool last = i + 1 == moves.size();
        EXPECT_TRUE(hears(before, {"Feld " + k + " ", last ? "GEWONNEN!" : " gold."}));
    }
    const std::size_t won = spoken().size();
    EXPECT_TRUE(hears(won, {"Neues Rätsel: "}));
}

int renames = 0;

void countRename(AtspiEvent* event, void*) {
    ++renames;
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

// Flat review walks the board word by word ("Feld ", "7, ", "gold"); the keypad's divide key
// clicks the word under review, the way a blind player presses a cell. Orca's review of a board
// that changed under it can be a word off, so which cell a press reached is read from the board;
// that it switched once is read from the renames: a switch renames each field it flips once.
TEST_F(ScreenReader, EachPressThroughOrcaSwitchesOnce) {
    // Keys overtake the window's events in Orca, so review starts once Orca has followed the
    // keyboard from the start screen's field to the game screen, which has no field.
    launchAndHearIt();
    const std::size_t started = spoken().size();
    press("Starten");
    ASSERT_TRUE(WaitWhileDelivering([&] { return node("Mischen") != nullptr; }));
    ASSERT_TRUE(WaitWhileDelivering(
        [&] { return spokenSince(started).find("zElp frame") != std::string::npos; }, kPatience))
        << "Orca said:\n"
        << spokenSince(started);
    EXPECT_EQ(spokenSince(started).find("Schwierigkeitsgrad"), std::string::npos)
        << "the hidden field was read out:\n"
        << spokenSince(started);
    if (say("KP_Subtract").find("Leaving") != std::string::npos)
        say("KP_Subtract");
    say("KP_Home", "Insert");

    AtspiEventListener* listener = atspi_event_listener_new(&countRename, nullptr, nullptr);
    atspi_event_listener_register(listener, "object:property-change:accessible-name", nullptr);
    const std::regex fieldNumber("^\\d+, ?\\n$");
    std::string presses, once;
    // Well inside the test's own limit, so that a failure shows what Orca said.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    for (int step = 0, pressed = 0, silent = 0; step < 200 && pressed < 10; ++step) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the presses took too long; Orca last said:\n" << lastSpoken();
            break;
        }
        const std::string heard = say("KP_Right");
        silent = heard.empty() ? silent + 1 : 0;
        if (silent == 3) {
            ADD_FAILURE() << "Orca stopped answering; it last said:\n" << lastSpoken();
            break;
        }
        if (!std::regex_match(heard, fieldNumber))
            continue;
        const Board before = board();
        WaitWhileDelivering([] { return true; });
        renames = 0;
        // On a busy machine the toolkit may give up waiting for the registry and hand a key to
        // the game instead, so Orca never hears it; a press nothing came of is made again.
        for (int attempt = 0; attempt < 3 && renames == 0; ++attempt) {
            x->pressKey("KP_Divide", true);
            WaitWhileDelivering([] { return renames > 0; }, kPatience);
            x->pressKey("KP_Divide", false);
            // Orca takes its next key only once the press is done, and by then the clicks it
            // sent have reached the game; the board, read afterwards, comes after them too.
            say("KP_Begin");
        }
        const Board after = board();
        WaitWhileDelivering([] { return true; });
        Board change;
        int flipped = 0;
        for (int k = 1; k <= kFields; ++k) {
            if (before[k] != after[k]) {
                change.flip(k);
                ++flipped;
            }
        }
        std::string result = "no switch";
        for (int k = 1; k <= kFields; ++k) {
            Board one;
            FeldSwitch(one, k);
            if (one == change && renames == flipped)
                result = "one switch";
        }
        if (result != "one switch" && renames > 0)
            result = std::to_string(renames) + " renames for " + std::to_string(flipped) +
                     " changed fields";
        ++pressed;
        presses += "press " + std::to_string(pressed) + ": " + result + "\n";
        once += "press " + std::to_string(pressed) + ": one switch\n";
    }
    atspi_event_listener_deregister(listener, "object:property-change:accessible-name", nullptr);
    g_object_unref(listener);
    EXPECT_EQ(presses, once);
}

// Under a window manager the window is placed by it; what Qt and so the screen reader believe
// must be where it really is, on every start.
TEST_F(ScreenReader, OnEveryStartTheFrameIsWhereTheWindowIs) {
    std::string starts;
    std::string right;
    for (int start = 1; start <= 10; ++start) {
        launch();
        AtspiComponent* component = atspi_accessible_get_component_iface(frame.get());
        ASSERT_NE(component, nullptr);
        AtspiRect* box = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
        const auto line = [](int x0, int y0, int w, int h) {
            return std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(w) + "x" +
                   std::to_string(h) + "\n";
        };
        starts += line(box->x, box->y, box->width, box->height);
        right += line(x->windowX(), x->windowY(), x->windowWidth(), x->windowHeight());
        g_free(box);
        g_object_unref(component);
        frame.reset();
        nodes.clear();
        EXPECT_EQ(x->closeProgram(), 0);
    }
    EXPECT_EQ(starts, right);
}

} // namespace
} // namespace zelp::test
