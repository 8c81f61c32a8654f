// The real program on its own X server: the window, its shape, clicks through it, a whole game
// won by reading the board off the screen, keys and pastes into the entry field, the ways to end
// it, and what it leaves behind.
#include "Board.h"
#include "BoardRows.h"
#include "ChildProcess.h"
#include "ControlTable.h"
#include "DesktopEntry.h"
#include "Layout.h"
#include "WindowShape.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelp::test {
namespace {

template <class Done> bool WaitFor(Done done, int milliseconds) {
    for (int waited = 0; waited <= milliseconds; waited += 25) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// A click of the pointer button at p in the window.
void ClickAt(XSession& x, Point p, unsigned int button = 1) {
    x.click(p.x, p.y, button);
}

// What a shuffle did to the board: none leaves it as it was, one lights the block around one
// field (so the difficulty was "0" or "1"), and a refused text brings up the error box instead.
enum class Shuffle { None, One, More, Refused, Nothing };

const char* NameOf(Shuffle s) {
    switch (s) {
    case Shuffle::None:
        return "no switch";
    case Shuffle::One:
        return "one switch";
    case Shuffle::More:
        return "more switches";
    case Shuffle::Refused:
        return "the error box";
    case Shuffle::Nothing:
        return "neither board nor error box";
    }
    return "";
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ready()) << x.error();
        ASSERT_TRUE(x.launch(ZELP_PROGRAM)) << x.error();
    }

    // The board as the screen shows it: a green cell has more green than red in its middle.
    Board boardOnScreen() {
        Board board;
        for (int k = 1; k <= kFields; ++k) {
            const Point c = Centre(CellBox(k));
            const unsigned long p = x.pixel(c.x, c.y + 8);
            if (((p >> 8) & 0xFF) > ((p >> 16) & 0xFF))
                board.flip(k);
        }
        return board;
    }

    // Whether every cell shows gold or green, not the blue beneath the board.
    bool boardShown() {
        for (int k = 1; k <= kFields; ++k) {
            const Point c = Centre(CellBox(k));
            const unsigned long p = x.pixel(c.x, c.y + 8);
            if (std::max((p >> 16) & 0xFF, (p >> 8) & 0xFF) <= (p & 0xFF))
                return false;
        }
        return true;
    }

    int bannerWhite() {
        return x.whitePixels(kBannerBox.x, kBannerBox.y, kBannerBox.w, kBannerBox.h);
    }

    // The entry field takes the keys, and all it holds is selected.
    void selectEntry() {
        ClickAt(x, kEntryFieldAt);
        x.typeChord("Control_L", "a");
    }

    // What the shuffle did, read off the board once Starten shows it.
    Shuffle shuffleFrom(const Board& before) {
        if (!WaitFor([&] { return boardShown() || x.windowsShown() > 1; }, 5000))
            return Shuffle::Nothing;
        if (x.windowsShown() > 1)
            return Shuffle::Refused;
        const Board after = boardOnScreen();
        if (after == before)
            return Shuffle::None;
        for (int k = 1; k <= kFields; ++k) {
            Board one = before;
            FeldSwitch(one, k);
            if (one == after)
                return Shuffle::One;
        }
        return Shuffle::More;
    }

    XSession x;
};

TEST_F(EndToEnd, WindowIsCentredAndShapedByItsColourKey) {
    EXPECT_EQ(x.windowWidth(), kWindowWidth);
    EXPECT_EQ(x.windowHeight(), kWindowHeight);
    EXPECT_EQ(x.windowX(), (XSession::kScreenWidth - kWindowWidth) / 2);
    EXPECT_EQ(x.windowY(), (XSession::kScreenHeight - kWindowHeight) / 2);
    for (auto [px, py] : kDesktopShows)
        EXPECT_EQ(x.pixel(px, py), XSession::kDesktop) << px << "," << py;
    for (auto [px, py] : kGamePaints)
        EXPECT_NE(x.pixel(px, py), XSession::kDesktop) << px << "," << py;
}

// Desktops pair an X11 window with the menu entry whose StartupWMClass is the window's class,
// and show the entry's name and icon for it; the window offers its own icon as well.
TEST_F(EndToEnd, TheWindowIsKnownByItsMenuEntry) {
    const DesktopEntry entry = ReadDesktopEntry(ZELP_DESKTOP_ENTRY);
    ASSERT_FALSE(entry.id.empty()) << "cannot read " << ZELP_DESKTOP_ENTRY;
    EXPECT_EQ(x.windowClass().second, entry.key("StartupWMClass"));
    EXPECT_EQ(entry.key("Name"), "zElp");
    EXPECT_EQ(entry.key("Icon"), entry.id);
    const std::vector<int> sizes = x.iconSizes();
    for (int size : {16, 32, 48})
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end()) << size;
}

TEST_F(EndToEnd, ClicksWhereTheDesktopShowsReachTheDesktop) {
    // Between the panel and the board, the board's rounded corner, below the panel.
    const std::vector<std::pair<int, int>> desktop{
        {(kPanelBox.x + kPanelBox.w + kBoardBox.x) / 2, kWindowHeight / 2},
        {kBoardBox.x + 1, kBoardBox.y + 1},
        {kPanelBox.x + kPanelBox.w / 2 + 2, kPanelBox.y + kPanelBox.h + 64}};
    for (auto [px, py] : desktop) {
        x.click(px, py);
        EXPECT_TRUE(x.desktopClicked()) << px << "," << py;
    }
    // A cell's margin inside the rounded corner is the game's.
    x.click(CellBox(1).x + 1, CellBox(1).y + 1);
    EXPECT_FALSE(x.desktopClicked());
    ClickAt(x, kSecondButtonAt); // Anleitung: still the game's own
    EXPECT_FALSE(x.desktopClicked());
}

TEST_F(EndToEnd, AWholeGameFromStartToTheNextPuzzle) {
    // One switch per puzzle, so the next puzzle can never come out already solved.
    ClickAt(x, kEntryFieldAt);
    x.typeKey("BackSpace");
    x.typeKey("BackSpace");
    x.typeKey("1");
    ClickAt(x, kFirstButtonAt);
    // A loaded machine may take a while to show the board; it is read once it is all there.
    ASSERT_TRUE(WaitFor([&] { return boardShown(); }, 5000)) << "no board";
    const Board puzzle = boardOnScreen();
    ASSERT_FALSE(IsUniform(puzzle)) << RowsOf(puzzle);
    const auto presses = Solve(puzzle);
    ASSERT_TRUE(presses.has_value()) << RowsOf(puzzle);
    for (int n = 1; n <= kFields; ++n) {
        if (*presses >> (n - 1) & 1) {
            ClickAt(x, Centre(CellBox(n)));
        }
    }
    EXPECT_TRUE(WaitFor([&] { return IsUniform(boardOnScreen()); }, 5000))
        << RowsOf(boardOnScreen());
    EXPECT_TRUE(WaitFor([&] { return bannerWhite() > 100; }, 5000)) << "no banner";
    x.moveTo(20, 200);
    EXPECT_TRUE(WaitFor([&] { return bannerWhite() == 0; }, 8000)) << "the banner stayed";
    const Board next = boardOnScreen();
    EXPECT_FALSE(IsUniform(next)) << RowsOf(next);
}

// The entry field is hidden on the game and instructions screens and under the banner; what is
// typed there reaches nothing. The start screen's "0" stays, and comes back with the keys.
TEST_F(EndToEnd, KeysTypedWhereTheFieldIsHiddenLeaveTheStartScreensNumber) {
    selectEntry();
    x.typeKey("0");
    ClickAt(x, kFirstButtonAt); // Starten
    ASSERT_STREQ(NameOf(shuffleFrom(Board{})), NameOf(Shuffle::None));

    // On the game screen, then Hauptmenü and on to the instructions.
    for (const char* key : {"BackSpace", "BackSpace", "a", "b"})
        x.typeKey(key);
    ClickAt(x, kSecondButtonAt); // Hauptmenü
    ClickAt(x, kSecondButtonAt); // Anleitung
    for (const char* key : {"End", "BackSpace", "9", "9"})
        x.typeKey(key);
    ClickAt(x, kBackLinkAt);    // back to the start screen
    ClickAt(x, kFirstButtonAt); // Starten
    ASSERT_STREQ(NameOf(shuffleFrom(Board{})), NameOf(Shuffle::None));

    // Under the banner, until the tick shuffles with what the field holds.
    const Point c = Centre(CellBox(13));
    ClickAt(x, c);
    ClickAt(x, c);
    ASSERT_TRUE(WaitFor([&] { return bannerWhite() > 100; }, 5000)) << "no banner";
    for (const char* key : {"BackSpace", "BackSpace", "9", "9"})
        x.typeKey(key);
    x.moveTo(20, 200);
    ASSERT_TRUE(WaitFor([&] { return bannerWhite() == 0 || x.windowsShown() > 1; }, 8000))
        << "the banner stayed";
    EXPECT_EQ(x.windowsShown(), 1) << "an error box over the game";
    EXPECT_EQ(RowsOf(boardOnScreen()), RowsOf(Board{}));

    // Back on the start screen the field has the keys again.
    ClickAt(x, kSecondButtonAt); // Hauptmenü
    for (const char* key : {"End", "BackSpace", "1"})
        x.typeKey(key);
    ClickAt(x, kFirstButtonAt);
    EXPECT_STREQ(NameOf(shuffleFrom(Board{})), NameOf(Shuffle::One));
}

// A text pasted into the entry field, with the way it is pasted and what the field holds before.
struct Pasted {
    const char* name;
    const char* text;
    const char*
        selection;      // CLIPBOARD for Ctrl+V over the whole field, PRIMARY for the middle button
    const char* before; // keys typed into the emptied field first
    Shuffle shuffle;
};

void PrintTo(const Pasted& p, std::ostream* os) {
    *os << p.name;
}

class PastedText : public EndToEnd, public ::testing::WithParamInterface<Pasted> {};

// Control and format characters pasted from another program never reach the field, so no
// error box can show them: what is printable around them is the difficulty, and a text of
// nothing printable leaves the field as it was.
TEST_P(PastedText, LosesItsControlAndFormatCharacters) {
    const Pasted& p = GetParam();
    selectEntry();
    x.typeKey("BackSpace");
    if (*p.before)
        x.typeKey(p.before);
    ASSERT_TRUE(x.offer(p.selection, p.text)) << "xclip did not take the selection";
    if (std::string(p.selection) == "CLIPBOARD") {
        x.typeChord("Control_L", "a");
        x.typeChord("Control_L", "v");
    } else {
        ClickAt(x, kEntryFieldAt, 2);
    }
    ClickAt(x, kFirstButtonAt); // Starten
    EXPECT_STREQ(NameOf(shuffleFrom(Board{})), NameOf(p.shuffle));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PastedText,
    ::testing::Values(
        Pasted{"RightToLeftOverride", "\u202E1", "CLIPBOARD", "", Shuffle::One},
        Pasted{"LineFeed", "1\n", "CLIPBOARD", "", Shuffle::One},
        Pasted{"CarriageReturn", "0\r", "CLIPBOARD", "", Shuffle::None},
        Pasted{"ControlsAlone", "\x01\x02", "CLIPBOARD", "0", Shuffle::None},
        Pasted{"ZeroWidthByTheMiddleButton", "\u200B1\u200D", "PRIMARY", "", Shuffle::One},
        Pasted{"OverrideByTheMiddleButton", "\u202E0", "PRIMARY", "", Shuffle::None},
        Pasted{"ControlsAloneByTheMiddleButton", "\x01\x02", "PRIMARY", "0", Shuffle::None}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(EndToEnd, BeendenEndsTheProgramWithSuccess) {
    ClickAt(x, kThirdButtonAt);
    EXPECT_EQ(x.waitForExit(5000), 0);
}

TEST_F(EndToEnd, TheCloseCommandEndsTheProgramWithSuccess) {
    ClickAt(x, kFirstButtonAt);
    x.requestClose();
    EXPECT_EQ(x.waitForExit(5000), 0);
}

TEST_F(EndToEnd, WhenTheDisplayGoesAwayTheProgramEndsWithoutACrash) {
    ClickAt(x, kFirstButtonAt);
    x.stopServer();
    const int code = x.waitForExit(5000);
    EXPECT_NE(code, -1) << "still running";
    EXPECT_GT(code, 0);
    EXPECT_LT(code, 128) << "ended by a signal";
}

struct Outcome {
    int exitCode = -1; // 128 + signal when killed by one
    std::string errors;
};

// One variable of the environment the program starts with: set to value, or unset for nullptr.
struct Variable {
    const char* name;
    const char* value;
};

// Runs program with no platform named and no display but the variables given; prepare runs in
// the program's process just before it starts.
Outcome runWith(const std::string& program, const std::vector<Variable>& variables,
                const std::function<void()>& prepare = {}) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
            unsetenv(name);
        for (const Variable& v : variables) {
            if (v.value)
                setenv(v.name, v.value, 1);
            else
                unsetenv(v.name);
        }
        if (prepare)
            prepare();
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    Outcome outcome;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        outcome.errors.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

// A copy of the program beside a qt.conf that sends Qt to a plugin folder of its own, as on a
// system where Qt's Wayland support is not installed: empty, or with the X11 plugin alone.
class WithoutPlugins {
public:
    enum Kept { kNone, kX11 };

    explicit WithoutPlugins(Kept kept = kNone) {
        char pattern[] = "/tmp/zelp-noplugins-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        dir_ = pattern;
        std::filesystem::create_directories(dir_ / "plugins" / "platforms");
        if (kept == kX11) {
            std::filesystem::create_symlink(ZELP_XCB_PLUGIN,
                                            dir_ / "plugins" / "platforms" / "libqxcb.so");
        }
        std::filesystem::copy_file(ZELP_PROGRAM, dir_ / "zelp");
        std::filesystem::permissions(dir_ / "zelp", std::filesystem::perms::owner_all);
        std::ofstream(dir_ / "qt.conf")
            << "[Paths]\nPlugins=" << (dir_ / "plugins").string() << "\n";
    }
    ~WithoutPlugins() {
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }
    WithoutPlugins(const WithoutPlugins&) = delete;
    WithoutPlugins& operator=(const WithoutPlugins&) = delete;

    std::string program() const { return (dir_ / "zelp").string(); }
    std::string runtimeDir() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

// Every process there is, with the environment it started with.
std::set<pid_t> Processes() {
    std::set<pid_t> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit))
            pids.insert(static_cast<pid_t>(std::stol(name)));
    }
    return pids;
}

std::string FileOf(pid_t pid, const char* what) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + what, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of its own that goes with the test.
class PrivateFolder {
public:
    explicit PrivateFolder(const char* pattern) {
        std::string name = pattern;
        if (mkdtemp(name.data()))
            path_ = name;
    }
    ~PrivateFolder() {
        if (!path_.empty())
            std::filesystem::remove_all(path_);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Everything in it, folders too.
    std::vector<std::string> contents() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_))
            found.push_back(entry.path().string());
        return found;
    }

private:
    std::filesystem::path path_;
};

// As over ssh -X or under a bare window manager: no session bus is given and the user has none.
// Without one of its own, the game starts no process that outlives it and writes no file, not
// even through dbus-launch, which libdbus would run for it.
TEST(WithoutASessionBus, TheGameLeavesNoProcessAndNoFileBehind) {
    // Without dbus-launch nothing could start a bus, and the test would prove nothing.
    ASSERT_EQ(system("command -v dbus-launch >/dev/null"), 0)
        << "dbus-launch (package dbus-x11) is not installed";
    const PrivateFolder home("/tmp/zelp-home-XXXXXX");
    const PrivateFolder runtime("/tmp/zelp-runtime-XXXXXX");
    ASSERT_FALSE(home.path().empty());
    ASSERT_FALSE(runtime.path().empty());
    XSession x;
    ASSERT_TRUE(x.ready()) << x.error();
    const std::set<pid_t> before = Processes();
    ASSERT_TRUE(x.launch(ZELP_PROGRAM, {}, [&] {
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"})
            unsetenv(name);
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    })) << x.error();
    ClickAt(x, kSecondButtonAt); // Anleitung
    ClickAt(x, kFirstButtonAt);  // Starten
    ClickAt(x, kThirdButtonAt);  // Beenden
    ASSERT_EQ(x.waitForExit(5000), 0);

    // Whatever the game started carries its home; other programs on the machine do not.
    const std::string ours = "HOME=" + home.path().string();
    std::string left;
    for (pid_t pid : Processes()) {
        const std::string environment = FileOf(pid, "environ");
        if (!before.count(pid) && environment.find(ours + '\0') != std::string::npos) {
            std::string command = FileOf(pid, "cmdline");
            std::replace(command.begin(), command.end(), '\0', ' ');
            left += "\n  " + std::to_string(pid) + " " + command;
        }
    }
    EXPECT_TRUE(left.empty()) << "still running:" << left;
    for (const PrivateFolder* folder : {&home, &runtime}) {
        std::string files;
        for (const std::string& f : folder->contents())
            files += "\n  " + f;
        EXPECT_TRUE(files.empty()) << "written:" << files;
    }
}

// What a command prints.
std::string OutputOf(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// Whether the process pid is connected to the bus at address.
bool OnTheBus(const std::string& address, pid_t pid) {
    const std::string ask = "dbus-send --bus='" + address +
                            "' --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                            "org.freedesktop.DBus.";
    std::istringstream names(OutputOf(ask + "ListNames"));
    for (std::string word; names >> word;) {
        if (word.size() > 3 && word.compare(0, 3, "\":1") == 0) {
            const std::string name = word.substr(1, word.size() - 2);
            const std::string reply =
                OutputOf(ask + "GetConnectionUnixProcessID string:" + name + " 2>/dev/null");
            if (reply.find("uint32 " + std::to_string(pid) + "\n") != std::string::npos)
                return true;
        }
    }
    return false;
}

// A bare session bus of the test's own, with no services behind it, ended with the test.
class BareBus {
public:
    BareBus() {
        const char* daemon[] = {"dbus-daemon", "--session", "--nofork", "--print-address=3",
                                nullptr};
        pid_ = StartAnnouncing(daemon, address_);
    }
    ~BareBus() { EndChild(pid_); }
    BareBus(const BareBus&) = delete;
    BareBus& operator=(const BareBus&) = delete;

    const std::string& address() const { return address_; }

private:
    std::string address_;
    pid_t pid_ = -1;
};

// Without a session bus, the accessibility bus that the desktop advertises on the X root window
// is still reached, as Qt reaches it through a session bus.
TEST(WithoutASessionBus, AccessibilityStillReachesTheBusTheDesktopAdvertises) {
    XSession x;
    ASSERT_TRUE(x.ready()) << x.error();
    const BareBus bus;
    const std::string& address = bus.address();
    ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
    ASSERT_EQ(system(("xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS '" + address + "'").c_str()),
              0);
    const PrivateFolder home("/tmp/zelp-home-XXXXXX");
    const PrivateFolder runtime("/tmp/zelp-runtime-XXXXXX");
    ASSERT_TRUE(x.launch(ZELP_PROGRAM, {}, [&] {
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"})
            unsetenv(name);
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    })) << x.error();
    EXPECT_TRUE(WaitFor([&] { return OnTheBus(address, x.programId()); }, 10000))
        << "the game is not on the advertised bus";
    ClickAt(x, kThirdButtonAt); // Beenden
    EXPECT_EQ(x.waitForExit(5000), 0);
}

// A socket that takes connections and never answers: a bus that has hung, or something else
// at its address.
class SilentSocket {
public:
    SilentSocket() {
        char pattern[] = "/tmp/zelp-silent-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        folder_ = pattern;
        const std::string path = folder_ + "/bus";
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd_, 16) != 0)
            return;
        address_ = "unix:path=" + path;
    }
    ~SilentSocket() {
        if (fd_ >= 0)
            close(fd_);
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

    const std::string& address() const { return address_; }

private:
    int fd_ = -1;
    std::string folder_;
    std::string address_;
};

// A session or accessibility bus that takes the game's connection and never answers: the window
// shows all the same, the game plays and ends, and it stays off the buses as with none.
TEST(SilentBus, TheWindowShowsAndAccessibilityStaysOff) {
    const SilentSocket silent;
    ASSERT_FALSE(silent.address().empty());
    const BareBus bus;
    const std::string& session = bus.address();
    ASSERT_FALSE(session.empty()) << "dbus-daemon did not start";
    struct Case {
        const char* why;
        const char* sessionBus;       // nullptr: none
        const char* accessibilityBus; // AT_SPI_BUS_ADDRESS, nullptr: unset
        bool advertised;              // the silent bus on the X root window
    };
    const Case cases[] = {
        {"a silent session bus", silent.address().c_str(), nullptr, false},
        {"a silent accessibility bus named", nullptr, silent.address().c_str(), false},
        {"a silent accessibility bus named beside a session bus", session.c_str(),
         silent.address().c_str(), false},
        {"a silent accessibility bus advertised beside a session bus", session.c_str(), nullptr,
         true},
        {"a silent accessibility bus advertised without a session bus", nullptr, nullptr, true},
    };
    const PrivateFolder runtime("/tmp/zelp-runtime-XXXXXX");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XSession x;
        ASSERT_TRUE(x.ready()) << x.error();
        if (c.advertised) {
            ASSERT_EQ(
                system(("xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS '" + silent.address() + "'")
                           .c_str()),
                0);
        }
        ASSERT_TRUE(x.launch(ZELP_PROGRAM, {{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}}, [&] {
            for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"})
                unsetenv(name);
            setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
            if (c.sessionBus)
                setenv("DBUS_SESSION_BUS_ADDRESS", c.sessionBus, 1);
            if (c.accessibilityBus)
                setenv("AT_SPI_BUS_ADDRESS", c.accessibilityBus, 1);
        })) << x.error();
        if (c.sessionBus == session.c_str()) {
            EXPECT_FALSE(OnTheBus(session, x.programId())) << "the game is on the session bus";
        }
        ClickAt(x, kFirstButtonAt); // Starten
        ClickAt(x, kThirdButtonAt); // Beenden
        EXPECT_EQ(x.waitForExit(5000), 0);
    }
}

TEST(WithoutADisplay, TheProgramSaysWhatIsMissingInOneLineAndFails) {
    const WithoutPlugins bare;
    ASSERT_FALSE(bare.runtimeDir().empty());
    const WithoutPlugins x11Only(WithoutPlugins::kX11);
    ASSERT_FALSE(x11Only.runtimeDir().empty());
    const std::string runtimeDir = bare.runtimeDir();
    const char* runtime = runtimeDir.c_str();
    const std::string installed = ZELP_PROGRAM;
    const char* noWayland =
        "zelp: Qt's Wayland support is missing (the Debian package qt6-wayland)";
    struct Case {
        std::string program;
        std::vector<Variable> variables;
        const char* says;
    };
    const std::vector<Case> cases = {
        {installed, {}, "DISPLAY is not set"},
        {installed, {{"DISPLAY", ""}}, "DISPLAY is not set"},
        {installed, {{"DISPLAY", ":4242"}}, "cannot connect to the display \":4242\""},
        {installed,
         {{"WAYLAND_DISPLAY", "zelp-nowhere"}, {"XDG_RUNTIME_DIR", runtime}},
         "cannot connect to the Wayland display \"zelp-nowhere\""},
        {bare.program(),
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", runtime}},
         noWayland},
        {bare.program(),
         {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":4242"}, {"XDG_RUNTIME_DIR", runtime}},
         noWayland},
        // Both offered and neither reached: each says why, on the one line.
        {installed,
         {{"WAYLAND_DISPLAY", "zelp-nowhere"}, {"DISPLAY", ":4242"}, {"XDG_RUNTIME_DIR", runtime}},
         "zelp: cannot connect to the Wayland display \"zelp-nowhere\"; cannot connect to the "
         "display \":4242\""},
        {x11Only.program(),
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":4242"}, {"XDG_RUNTIME_DIR", runtime}},
         "zelp: Qt's Wayland support is missing (the Debian package qt6-wayland); cannot "
         "connect to the display \":4242\""},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runWith(c.program, c.variables);
        EXPECT_EQ(outcome.exitCode, 1) << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << outcome.errors;
        const auto lines = std::count(outcome.errors.begin(), outcome.errors.end(), '\n');
        EXPECT_EQ(lines, 1) << outcome.errors;
    }
}

// A limit the program starts under: soft and hard.
struct Limit {
    int resource;
    rlim_t soft, hard;
};

// Values of the environment that no window can be made with end the start at once, in one line
// that names what is wrong, with 1; none crashes the game, hangs it or leaves it silent.
TEST(UnusableEnvironment, EndsInOneLineThatNamesWhatIsWrong) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zelp-fifo-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string fifo = (folder / "fonts.conf").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<Variable> variables;
        std::vector<Limit> limits;
        const char* says;
    };
    std::vector<Case> cases = {
        {{{"DISPLAY", ":4242.-1"}}, {}, "DISPLAY \":4242.-1\" names no screen"},
        {{{"DISPLAY", ":4242.2147483648"}}, {}, "DISPLAY \":4242.2147483648\" names no screen"},
        {{{"QT_QPA_PLATFORM", "linuxfb:fb=/dev/zelp-nowhere"}},
         {},
         "Qt's platform \"linuxfb\" has no screen to show the window on"},
        {{{"QT_QPA_PLATFORM", ";;;"}}, {}, "QT_QPA_PLATFORM \";;;\" names no platform"},
        {{{"QT_QPA_PLATFORM", "eglfs"}}, {}, "eglfs"},
        {{{"FONTCONFIG_FILE", "/dev/zero"}}, {}, "FONTCONFIG_FILE \"/dev/zero\""},
        {{{"FONTCONFIG_FILE", fifo.c_str()}}, {}, "FONTCONFIG_FILE"},
        // Fewer still, and the system cannot load the program's libraries before it starts.
        {{}, {{RLIMIT_NOFILE, 10, 10}}, "the limit on open files (ulimit -n) of 10 is too low"},
        {{}, {{RLIMIT_NOFILE, 16, 16}}, "the limit on open files (ulimit -n) of 16 is too low"},
    };
    for (const char* factor : {"0", "nan", "inf", "1e308", "-0", "-1", "100"})
        cases.push_back({{{"QT_SCALE_FACTOR", factor}}, {}, "QT_SCALE_FACTOR"});
    for (const char* factors : {"inf", "17", "1e6", "0", "-1", "1;17", "VGA-1=1e6"})
        cases.push_back({{{"QT_SCREEN_SCALE_FACTORS", factors}}, {}, "QT_SCREEN_SCALE_FACTORS"});
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizers map far more than any such limit before the program starts.
    cases.push_back({{}, {{RLIMIT_AS, 100000000, 100000000}}, "the limit on memory (ulimit -v)"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const Outcome outcome = runWith(ZELP_PROGRAM, c.variables, [&] {
            setenv("DISPLAY", ":4242", 0);
            for (const Limit& l : c.limits) {
                const rlimit limit{l.soft, l.hard};
                setrlimit(l.resource, &limit);
            }
        });
        EXPECT_EQ(outcome.exitCode, 1) << outcome.errors;
        EXPECT_EQ(outcome.errors.rfind("zelp: ", 0), 0U) << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << outcome.errors;
        EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1)
            << outcome.errors;
    }
    std::filesystem::remove_all(folder);
}

// What the program can do without is left aside, and the game runs as it would without it: a
// Wayland socket handed down that is no socket, a limit the program may raise itself, a scale
// factor it can draw at or one Qt does not read as a number.
TEST(UnusableEnvironment, WhatCanBeDoneWithoutIsIgnored) {
    const PrivateFolder runtime("/tmp/zelp-runtime-XXXXXX");
    struct Case {
        const char* why;
        XSession::Environment variables;
        std::vector<Limit> limits;
    };
    const std::vector<Case> cases = {
        {"WAYLAND_SOCKET is no socket", {{"WAYLAND_SOCKET", "0"}}, {}},
        {"WAYLAND_SOCKET is no number", {{"WAYLAND_SOCKET", "zelp"}}, {}},
        {"WAYLAND_SOCKET's other end is closed", {{"WAYLAND_SOCKET", "closed"}}, {}},
        {"WAYLAND_SOCKET is a UDP socket", {{"WAYLAND_SOCKET", "udp"}}, {}},
        {"a low soft limit on files", {}, {{RLIMIT_NOFILE, 12, 1024}}},
        {"a scale of 2", {{"QT_SCALE_FACTOR", "2"}}, {}},
        // Qt reads no number in these and starts at its own scale.
        {"a scale with a decimal comma", {{"QT_SCALE_FACTOR", "1,25"}}, {}},
        {"a scale with a word after it", {{"QT_SCALE_FACTOR", "1.25x"}}, {}},
        {"a scale that is a word", {{"QT_SCALE_FACTOR", "abc"}}, {}},
        {"a scale of 2 for the screen", {{"QT_SCREEN_SCALE_FACTORS", "2"}}, {}},
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizers map far more than these limits before the program starts.
        {"a large stack in a small address space",
         {},
         {{RLIMIT_AS, 600000 << 10, 600000 << 10}, {RLIMIT_STACK, 32768 << 10, 32768 << 10}}},
        {"a larger stack in a larger address space",
         {},
         {{RLIMIT_AS, 800000 << 10, 800000 << 10}, {RLIMIT_STACK, 65536 << 10, 65536 << 10}}},
        {"a still larger stack in a larger address space",
         {},
         {{RLIMIT_AS, 1000000 << 10, 1000000 << 10}, {RLIMIT_STACK, 131072 << 10, 131072 << 10}}},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XSession x;
        ASSERT_TRUE(x.ready()) << x.error();
        XSession::Environment variables = c.variables;
        variables.push_back({"XDG_RUNTIME_DIR", runtime.path().string()});
        ASSERT_TRUE(x.launch(ZELP_PROGRAM, variables,
                             [&] {
                                 // The socket is made in the program's own process, which
                                 // inherits it.
                                 const char* kind = getenv("WAYLAND_SOCKET");
                                 int ends[2] = {-1, -1};
                                 if (kind && std::string(kind) == "closed" &&
                                     socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0)
                                     close(ends[1]);
                                 if (kind && std::string(kind) == "udp")
                                     ends[0] = socket(AF_INET, SOCK_DGRAM, 0);
                                 if (ends[0] >= 0)
                                     setenv("WAYLAND_SOCKET", std::to_string(ends[0]).c_str(), 1);
                                 for (const Limit& l : c.limits) {
                                     const rlimit limit{l.soft, l.hard};
                                     setrlimit(l.resource, &limit);
                                 }
                             }))
            << x.error() << x.programErrors();
        EXPECT_EQ(x.programErrors(), "");
        x.requestClose();
        EXPECT_EQ(x.waitForExit(5000), 0);
    }
}

// A private folder for XDG_RUNTIME_DIR, as a session gives each user; without one Qt complains.
class RuntimeDir {
public:
    RuntimeDir() {
        char pattern[] = "/tmp/zelp-runtime-XXXXXX";
        if (mkdtemp(pattern))
            path_ = pattern;
    }
    ~RuntimeDir() {
        if (!path_.empty())
            std::filesystem::remove_all(path_);
    }
    RuntimeDir(const RuntimeDir&) = delete;
    RuntimeDir& operator=(const RuntimeDir&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(WaylandOutOfReach, WithAnXServerTheWindowOpensThereWithoutAWord) {
    const RuntimeDir runtime;
    ASSERT_FALSE(runtime.path().empty());
    const WithoutPlugins x11Only(WithoutPlugins::kX11);
    ASSERT_FALSE(x11Only.runtimeDir().empty());
    struct Case {
        const char* why;
        std::string program;
        const char* waylandDisplay;
    };
    const Case cases[] = {
        {"no compositor at the name", ZELP_PROGRAM, "zelp-nowhere"},
        {"no Qt Wayland support", x11Only.program(), "wayland-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XSession x;
        ASSERT_TRUE(x.ready()) << x.error();
        ASSERT_TRUE(x.launch(c.program, {{"WAYLAND_DISPLAY", c.waylandDisplay},
                                         {"XDG_RUNTIME_DIR", runtime.path()}}))
            << x.error() << x.programErrors();
        EXPECT_EQ(x.windowWidth(), kWindowWidth);
        EXPECT_EQ(x.programErrors(), "");
    }
}

// mutter, as GNOME on X11 runs it: it draws a shadow around every window that does not say it
// draws its own, and would draw it through the cut-out parts too.
TEST(UnderMutterOnX11, NoShadowAroundTheWindowNorThroughItsSeeThroughParts) {
    const std::string mutterHelp = OutputOf("mutter --help");
    // Listed as an option of its own, not as part of --no-x11.
    if (mutterHelp.find("--wayland") != std::string::npos &&
        mutterHelp.find(" --x11 ") == std::string::npos) {
        const std::string said = OutputOf("mutter --version");
        GTEST_SKIP() << said.substr(0, said.find('\n'))
                     << " has no X11 mode, and GNOME has no X11 session there to run the game in";
    }
    XSession x;
    ASSERT_TRUE(x.ready()) << x.error();
    ASSERT_TRUE(x.startMutter()) << x.error();
    ASSERT_TRUE(x.launch(ZELP_PROGRAM)) << x.error();
    // The window is judged once the screen stands still: mutter may fade or grow it in.
    XSession::Covered last{-1, -1, -1}, now;
    for (int waited = 0; waited < 20000; waited += 100) {
        now = x.desktopCovered(24);
        if (now.seeThrough == last.seeThrough && now.seeThroughCovered == last.seeThroughCovered &&
            now.aroundCovered == last.aroundCovered)
            break;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GT(now.seeThrough, 0) << "the window has no shape";
    EXPECT_EQ(now.seeThroughCovered, 0) << "of " << now.seeThrough << " see-through pixels";
    EXPECT_EQ(now.aroundCovered, 0) << "pixels around the window";
}

} // namespace
} // namespace zelp::test
