// End to end on a real X server (the test script runs the tests under Xvfb): the showcase program
// shows its dialog and painted window through the wx backend, xdotool clicks and types as a user
// does, and the program's log tells what the ui layer saw. Skipped where there is no display or no
// xdotool. Every wait is bounded, and the program is killed whatever happens.
#include "platform/wx/tests/pngcheck.h"
#include "testsupport/sandbox.h"
#include "testsupport/screen.h"
#include "testsupport/tools.h"
#include "platform/wx/tests/screenlock.h"
#include "platform/wx/tests/screentest.h"
#include "platform/wx/tests/showcase.h"

#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using testsupport::onPath;

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream b;
    b << in.rdbuf();
    return b.str();
}

// Runs a helper program (xdotool, xprop) and returns what it wrote on standard output; bounded.
std::string outputOf(const std::vector<std::string>& args, const std::string& scratch) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) ::dup2(fd, 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0) return std::string();
    const auto end = Clock::now() + std::chrono::seconds(15);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return readAll(scratch);
}

// The leak checker of a sanitised build lists the suppressions it used when a program ends; that
// list is not the program speaking, so it is turned off for the programs these tests start.
std::string quietLeakSummary() {
    const char* lsan = std::getenv("LSAN_OPTIONS");
    return std::string("LSAN_OPTIONS=") + (lsan && *lsan ? std::string(lsan) + ":" : std::string()) +
           "print_suppressions=0";
}

// Where screenshots of the on-screen tests are kept for people to look at: the build folder.
std::string keptShot(const std::string& name) {
    const std::string dir = std::string(SUITE_BIN_DIR) + "/../screen-tests";
    std::filesystem::create_directories(dir);
    return dir + "/" + name + ".png";
}

using screentest::Place;
using screentest::readLines;

class ShowcaseOnScreen : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
        if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
        screenLock = std::make_unique<screentest::ScreenLock>();
        testsupport::SandboxTest::SetUp();
        dir = sandbox.path();
        logPath = dir + "/log.txt";
        shotPath = dir + "/screen.png";
        errPath = dir + "/errors.txt";
    }

    void TearDown() override {
        if (program.pid() > 0 && !program.ended()) {
            ::kill(program.pid(), SIGKILL);
            program.waitForExit(5000);
        }
    }

    void startProgram(std::vector<std::string> environment = {}, const std::vector<std::string>& extra = {}) {
        plat::StartOptions o;
        o.arguments = {std::string(SUITE_BIN_DIR) + "/wxshowcase",
                       "--log",
                       logPath,
                       "--screenshot",
                       shotPath,
                       "--errors",
                       errPath};
        o.arguments.insert(o.arguments.end(), extra.begin(), extra.end());
        // No accessibility bus: there is none on a virtual screen, and looking for it only delays.
        o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1", quietLeakSummary()};
        o.environment.insert(o.environment.end(), environment.begin(), environment.end());
        ASSERT_EQ(program.start(o), 0);
    }

    // The toolkit (GTK, GLib, wxWidgets) says nothing on standard error: a warning or a critical
    // there is a fault of ours.
    void expectQuietStandardError() { EXPECT_EQ(readAll(errPath), "") << "the program wrote on standard error"; }

    // What xprop says of the showcase's dialog window.
    std::string dialogProperties() {
        std::string out;
        unsigned long shown = 0;
        EXPECT_TRUE(testsupport::ScreenOf(program.pid()).waitForWindow("^Showcase Settings$", 30000, &shown));
        for (unsigned long window : testsupport::ScreenOf(program.pid()).windows("^Showcase Settings$")) {
            const std::string id = std::to_string(window);
            out += outputOf(
                {"xprop", "-id", id, "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR", "_MOTIF_WM_HINTS", "_NET_WM_ICON"},
                dir + "/props.txt");
        }
        return out;
    }

    // Waits (bounded) until the log has a line starting with `prefix`; the line, or "" on time-out.
    std::string waitForLine(const std::string& prefix, int ms = 20000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            for (const std::string& l : readLines(logPath)) {
                if (l.rfind(prefix, 0) == 0) return l;
            }
            if (program.ended()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (const std::string& l : readLines(logPath)) {
            if (l.rfind(prefix, 0) == 0) return l;
        }
        return std::string();
    }

    std::map<std::string, Place> places() { return screentest::placesIn(logPath); }

    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        EXPECT_EQ(0, screentest::runTool(args)) << "xdotool " << args[1];
    }

    void click(const Place& p) {
        xdotool({"mousemove", "--sync", std::to_string(p.cx()), std::to_string(p.cy())});
        xdotool({"click", "1"});
    }

    std::string dir, logPath, shotPath, errPath;
    std::unique_ptr<screentest::ScreenLock> screenLock;
    plat::Process program;
};

TEST_F(ShowcaseOnScreen, DialogAndPaintedWindowTakeClicksAndTyping) {
    startProgram();
    ASSERT_FALSE(waitForLine("dialog ready").empty()) << "the dialog never showed";
    auto at = places();
    for (const char* id : {"301", "101", "501", "1"}) ASSERT_TRUE(at.count(id)) << "no place for control " << id;
    for (const auto& [id, p] : at) EXPECT_GT(p.w * p.h, 0) << id;

    click(at["301"]);
    xdotool({"type", "--delay", "80", "hello"});
    click(at["101"]);
    click(at["501"]);
    ASSERT_FALSE(waitForLine("apply ").empty());
    EXPECT_EQ(waitForLine("screenshot "), "screenshot written");
    click(at["1"]);
    ASSERT_FALSE(waitForLine("canvas ready").empty()) << "the dialog did not end";
    EXPECT_EQ(showcase::dialogEvents(readLines(logPath)), showcase::expectedSession());

    at = places();
    ASSERT_TRUE(at.count("canvas"));
    const Place c = at["canvas"];
    xdotool({"mousemove", "--sync", std::to_string(c.x + 40), std::to_string(c.y + 50)});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", "--sync", std::to_string(c.x + 160), std::to_string(c.y + 140)});
    xdotool({"mouseup", "1"});
    EXPECT_EQ(waitForLine("canvas down"), "canvas down 40 50");
    EXPECT_EQ(waitForLine("canvas up"), "canvas up 160 140");
    xdotool({"key", "a"});
    EXPECT_EQ(waitForLine("canvas char"), "canvas char a");
    // A native message box over the canvas; Enter takes its default button (Yes).
    xdotool({"key", "m"});
    EXPECT_TRUE(testsupport::ScreenOf(program.pid()).keys("^Keep drawing$", {"Return"}));
    EXPECT_EQ(waitForLine("box "), "box 6");
    xdotool({"key", "Escape"});
    int code = -1;
    EXPECT_TRUE(program.waitForExit(20000, &code)) << "the program did not end on Escape";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(waitForLine("exit "), "exit 0");

    const pngcheck::Picture shot = pngcheck::inspect(shotPath);
    ASSERT_TRUE(shot.ok) << shot.error;
    EXPECT_GT(shot.width, 400);
    EXPECT_GT(shot.height, 300);
    EXPECT_GE(shot.distinctColours, 16u) << "the screenshot is blank";
    std::filesystem::copy_file(shotPath, keptShot("wxshowcase"), std::filesystem::copy_options::overwrite_existing);
    expectQuietStandardError();
}

// The dialog is a dialog to the window manager: typed so, kept above its owner, with no minimise
// or maximise function; every window shows the program's own 32 x 32 icon.
TEST_F(ShowcaseOnScreen, DialogIsTypedAsOneAndShowsTheProgramsIcon) {
    if (!onPath("xprop")) GTEST_SKIP() << "xprop is not installed (scripts/deps.sh installs it)";
    startProgram();
    ASSERT_FALSE(waitForLine("dialog ready").empty()) << "the dialog never showed";
    const std::string props = dialogProperties();
    EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << props;
    EXPECT_NE(props.find("WM_TRANSIENT_FOR(WINDOW): window id #"), std::string::npos) << props;
    // The window manager's hints: flags 0x3 (functions, decorations); the functions leave out
    // minimise (0x8) and maximise (0x10).
    const std::size_t hints = props.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = ");
    ASSERT_NE(hints, std::string::npos) << props;
    std::istringstream in(props.substr(hints + 35));
    std::string flags, functions;
    std::getline(in, flags, ',');
    in >> functions;
    const unsigned long f = std::stoul(functions, nullptr, 16);
    EXPECT_EQ(f & 0x18, 0u) << props;
    EXPECT_NE(props.find("Icon (32 x 32)"), std::string::npos) << "not the program's icon: " << props;
    xdotool({"key", "Escape"});
    ASSERT_FALSE(waitForLine("canvas ready").empty());
    xdotool({"key", "Escape"});
    EXPECT_TRUE(program.waitForExit(20000));
    expectQuietStandardError();
}

// A window shown at start-up is drawn once, with what it painted: neither first from an empty buffer
// and again once it has painted, nor again when the toolkit lays the new frame out a second time.
// The program logs the count every 200 ms; after the first drawing eight more counts (well over a
// second of a window left alone) must all still say 1.
TEST_F(ShowcaseOnScreen, WindowShownAtStartIsDrawnOnce) {
    startProgram({}, {"--still"});
    const auto counts = [&] {
        std::vector<std::string> drawn;
        for (const std::string& l : readLines(logPath)) {
            if (l.rfind("drawn ", 0) == 0) drawn.push_back(l);
        }
        return drawn;
    };
    const auto waitForCounts = [&](const std::function<bool(const std::vector<std::string>&)>& enough) {
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (!enough(counts()) && !program.ended() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return counts();
    };
    const std::vector<std::string> first =
        waitForCounts([](const std::vector<std::string>& d) { return !d.empty() && d.back() != "drawn 0"; });
    ASSERT_FALSE(first.empty() || first.back() == "drawn 0") << "the window was never drawn";
    const std::vector<std::string> later =
        waitForCounts([&](const std::vector<std::string>& d) { return d.size() >= first.size() + 8; });
    ASSERT_GE(later.size(), first.size() + 8) << "the program stopped logging";
    for (std::size_t i = first.size() - 1; i < later.size(); ++i) EXPECT_EQ(later[i], "drawn 1") << "count " << i;
    expectQuietStandardError();
}

// The programs draw in two dimensions only: no OpenGL driver is loaded with the toolkit (on a
// display without a graphics card the software renderer alone was some 50 MB of every program).
TEST_F(ShowcaseOnScreen, ProgramLoadsNoOpenGlDriver) {
    startProgram();
    ASSERT_FALSE(waitForLine("dialog ready").empty()) << "the dialog never showed";
    const std::string maps = readAll("/proc/" + std::to_string(program.pid()) + "/maps");
    ASSERT_FALSE(maps.empty());
    for (const char* driver : {"_dri.so", "libLLVM", "libGLX_mesa"})
        EXPECT_EQ(maps.find(driver), std::string::npos) << driver << " is loaded";
    xdotool({"key", "Escape"});
    ASSERT_FALSE(waitForLine("canvas ready").empty());
    xdotool({"key", "Escape"});
    EXPECT_TRUE(program.waitForExit(20000));
    expectQuietStandardError();
}

// "10Ω" typed into the name field: the field cannot keep Ω (the text is Windows-1252), so the
// character is refused where it is typed, and what the dialog stores is what the field shows.
TEST_F(ShowcaseOnScreen, CharacterOutsideTheCodePageIsRefusedWhereItIsTyped) {
    if (!onPath("xclip")) GTEST_SKIP() << "xclip is not installed (scripts/deps.sh installs it)";
    startProgram();
    ASSERT_FALSE(waitForLine("dialog ready").empty()) << "the dialog never showed";
    auto at = places();
    ASSERT_TRUE(at.count("301"));
    click(at["301"]);
    xdotool({"type", "--delay", "80", "10\u03A9"});
    xdotool({"type", "--delay", "80", "k"});
    click(at["501"]);
    EXPECT_EQ(waitForLine("apply "), "apply name=10k grid=0 layer=0");
    // The field shows what is stored: copied from the field itself, through the desktop's clipboard.
    click(at["301"]);
    xdotool({"key", "ctrl+a"});
    xdotool({"key", "ctrl+c"});
    std::string shown;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end && shown != "10k") {
        shown = outputOf({"xclip", "-o", "-selection", "clipboard"}, dir + "/clip.txt");
        if (shown != "10k") std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(shown, "10k");
    xdotool({"key", "Escape"});
    ASSERT_FALSE(waitForLine("canvas ready").empty());
    xdotool({"key", "Escape"});
    EXPECT_TRUE(program.waitForExit(20000));
    expectQuietStandardError();
}

// Where text ink starts in a band of the screenshot: the first column from `from` on with a pixel
// darker than mid-grey; -1 when there is none before `to`.
int firstInk(const pngcheck::Picture& shot, int from, int to, int top, int bottom) {
    for (int x = std::max(from, 0); x < std::min(to, shot.width); ++x) {
        for (int y = std::max(top, 0); y < std::min(bottom, shot.height); ++y) {
            const std::uint32_t p = shot.at(x, y);
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 110) return x;
        }
    }
    return -1;
}

// A list with a tab stop shows its second column at the stop, in line with the heading placed
// there, whatever the width of the first column's text.
TEST_F(ShowcaseOnScreen, ListColumnsLineUpWithTheirHeadings) {
    startProgram({}, {"--columns"});
    ASSERT_FALSE(waitForLine("columns shown").empty()) << "the columns never showed; log:\n"
                                                       << readAll(logPath) << "standard error:\n"
                                                       << readAll(errPath);
    // Photographed once the dialog shows on the X server and has been drawn (both headings' text on
    // the screen, and still): OK (Enter) writes the screenshot and ends the program.
    xdotool({"search", "--sync", "--onlyvisible", "--name", "^Showcase Columns$"});
    auto at = places();
    ASSERT_TRUE(at.count("head2") && at.count("head1")) << readAll(logPath);
    {
        const Place a = at["head1"], b = at["head2"];
        auto inked = [](const testsupport::ScreenPicture& screen, const Place& p) {
            for (int x = p.x; x < p.x + p.w; ++x)
                for (int y = p.y; y < p.y + p.h; ++y) {
                    const std::uint32_t c = screen.at(x, y);
                    if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 110) return true;
                }
            return false;
        };
        const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
        EXPECT_TRUE(testsupport::waitForSteadyScreen(
            left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top, 30000,
            [&](const testsupport::ScreenPicture& screen) { return inked(screen, a) && inked(screen, b); }));
    }
    xdotool({"key", "Return"});
    EXPECT_EQ(waitForLine("screenshot "), "screenshot written");
    EXPECT_TRUE(program.waitForExit(20000)) << "the program did not end after the columns";
    const pngcheck::Picture shot = pngcheck::inspect(shotPath, true);
    ASSERT_TRUE(shot.ok) << shot.error;
    std::filesystem::copy_file(shotPath, keptShot("wxshowcase-columns"),
                               std::filesystem::copy_options::overwrite_existing);
    const Place h1 = at["head1"], h2 = at["head2"];
    // The dialog was drawn when photographed: the heading's empty end shows the dialog's face.
    const std::uint32_t face = shot.at(h1.x + h1.w - 1, h1.y);
    ASSERT_GT(((face >> 16) & 0xFF) + ((face >> 8) & 0xFF) + (face & 0xFF), 3u * 180) << "the dialog was not drawn yet";
    const int head1 = firstInk(shot, h1.x, h1.x + h1.w, h1.y, h1.y + h1.h);
    const int head2 = firstInk(shot, h2.x, h2.x + h2.w, h2.y, h2.y + h2.h);
    ASSERT_GT(head2, head1) << "no heading text on the screenshot";
    ASSERT_TRUE(at.count("list")) << readAll(logPath);
    const Place list = at["list"];
    const auto rows = showcase::columnRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string name = "row" + std::to_string(i);
        ASSERT_TRUE(at.count(name)) << readAll(logPath);
        const Place r = at[name];
        if (r.y + r.h > list.y + list.h) break;  // the rows below the list's bottom do not show
        // The first column starts under the first heading; the second under the second heading
        // (the first column's text ends well before it).
        EXPECT_NEAR(firstInk(shot, r.x + 2, r.x + r.w, r.y + 1, r.y + r.h - 1), head1, 4) << rows[i];
        EXPECT_NEAR(firstInk(shot, head2 - 12, r.x + r.w, r.y + 1, r.y + r.h - 1), head2, 4) << rows[i];
    }
    expectQuietStandardError();
}

// A list with more rows than show has its scroll bar beside the rows; the wheel over it scrolls it,
// and the keys that choose a row bring the row into view.
TEST_F(ShowcaseOnScreen, ListWithMoreRowsThanShowScrolls) {
    startProgram({}, {"--columns"});
    ASSERT_FALSE(waitForLine("columns shown").empty()) << "the columns never showed; log:\n"
                                                       << readAll(logPath) << "standard error:\n"
                                                       << readAll(errPath);
    xdotool({"search", "--sync", "--onlyvisible", "--name", "^Showcase Columns$"});
    auto at = places();
    ASSERT_TRUE(at.count("list") && at.count("row0")) << readAll(logPath);
    const Place list = at["list"];
    // The wheel and the clicks meet the list once it is drawn.
    EXPECT_TRUE(testsupport::waitForSteadyScreen(list.x, list.y, list.w, list.h));
    const int rowHeight = at["row0"].h;
    const int count = static_cast<int>(showcase::columnRows().size());
    const int fit = list.h / std::max(rowHeight, 1);
    ASSERT_LT(fit, count) << "the list shows every row; nothing to scroll";
    int shownWidth = 0, shownHeight = 0;
    ASSERT_EQ(std::sscanf(waitForLine("list shows ").c_str(), "list shows %d %d", &shownWidth, &shownHeight), 2);
    EXPECT_LT(shownWidth, list.w - 6) << "no scroll bar beside the rows";
    EXPECT_GT(shownWidth, list.w / 2);

    // The list's state as the dialog last logged it, once it satisfies `ok` (or when time is up).
    struct State {
        int top = -1, sel = -2;
    };
    auto stateWhen = [&](const std::function<bool(const State&)>& ok) {
        State s;
        for (int i = 0; i < 100; ++i) {
            for (const std::string& l : readLines(logPath))
                std::sscanf(l.c_str(), "list top %d sel %d", &s.top, &s.sel);
            if (ok(s)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return s;
    };
    xdotool({"mousemove", "--sync", std::to_string(list.cx()), std::to_string(list.cy())});
    xdotool({"click", "5"});
    State s = stateWhen([](const State& x) { return x.top > 0; });
    EXPECT_GT(s.top, 0) << "the wheel did not scroll the list";
    EXPECT_EQ(s.sel, -1) << "the wheel chose a row";

    const struct {
        const char* key;
        int sel;
    } keys[] = {{"Home", 0}, {"End", count - 1}, {"Up", count - 2}};
    xdotool({"mousemove", "--sync", std::to_string(list.x + 20), std::to_string(list.y + rowHeight / 2)});
    xdotool({"click", "1"});
    for (const auto& k : keys) {
        xdotool({"key", k.key});
        s = stateWhen([&](const State& x) { return x.sel == k.sel; });
        EXPECT_EQ(s.sel, k.sel) << k.key;
        EXPECT_TRUE(s.top <= s.sel && s.sel < s.top + fit)
            << k.key << ": row " << s.sel << " out of view, top " << s.top;
    }
    EXPECT_LE(s.top, count - fit) << "scrolled past the last row";
    xdotool({"key", "Return"});
    EXPECT_EQ(waitForLine("screenshot "), "screenshot written");
    EXPECT_TRUE(program.waitForExit(20000)) << "the program did not end after the columns";
    std::filesystem::copy_file(shotPath, keptShot("wxshowcase-scrolled-list"),
                               std::filesystem::copy_options::overwrite_existing);
    expectQuietStandardError();
}

// A list that takes several rows: a click chooses a row, a click on another adds it; the toolkit is
// asked nothing a list of several rows cannot answer (it would complain on standard error).
TEST_F(ShowcaseOnScreen, ListOfSeveralRowsTakesClicksQuietly) {
    startProgram({}, {"--columns", "--multiple"});
    ASSERT_FALSE(waitForLine("columns shown").empty()) << "the columns never showed; log:\n"
                                                       << readAll(logPath) << "standard error:\n"
                                                       << readAll(errPath);
    auto at = places();
    ASSERT_TRUE(at.count("list") && at.count("row0") && at.count("row2")) << readAll(logPath);
    EXPECT_TRUE(testsupport::waitForSteadyScreen(at["list"].x, at["list"].y, at["list"].w, at["list"].h));
    auto chosenWhen = [&](int wanted) {
        int top = -1, sel = -2, chosen = -1;
        for (int i = 0; i < 100 && chosen != wanted; ++i) {
            for (const std::string& l : readLines(logPath))
                std::sscanf(l.c_str(), "list top %d sel %d chosen %d", &top, &sel, &chosen);
            if (chosen != wanted) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return chosen;
    };
    xdotool({"mousemove", "--sync", std::to_string(at["row0"].x + 20), std::to_string(at["row0"].cy())});
    xdotool({"click", "1"});
    EXPECT_EQ(1, chosenWhen(1)) << "the click chose the row";
    xdotool({"mousemove", "--sync", std::to_string(at["row2"].x + 20), std::to_string(at["row2"].cy())});
    xdotool({"click", "1"});
    EXPECT_EQ(2, chosenWhen(2)) << "the second click added a row";
    xdotool({"key", "Return"});
    EXPECT_TRUE(program.waitForExit(20000)) << "the program did not end after the columns";
    expectQuietStandardError();
}

// The toolkit's own list taking several rows: a click chooses a row and Ctrl+click adds another,
// each told to the dialog, and the toolkit is asked nothing such a list cannot answer (it would
// complain on standard error).
TEST_F(ShowcaseOnScreen, ToolkitListOfSeveralRowsTakesClicksQuietly) {
    startProgram({}, {"--multiple"});
    ASSERT_FALSE(waitForLine("dialog ready").empty()) << "the dialog never showed";
    auto at = places();
    ASSERT_TRUE(at.count("401")) << readAll(logPath);
    const Place list = at["401"];
    auto notices = [&] {
        int n = 0;
        for (const std::string& l : readLines(logPath)) n += l == "notify 401 LBN_SELCHANGE";
        return n;
    };
    auto noticesReach = [&](int wanted) {
        for (int i = 0; i < 100 && notices() < wanted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return notices();
    };
    const int before = notices();
    xdotool({"mousemove", "--sync", std::to_string(list.x + 20), std::to_string(list.y + 25)});
    xdotool({"click", "1"});
    EXPECT_EQ(before + 1, noticesReach(before + 1)) << "the click chose no row";
    xdotool({"mousemove", "--sync", std::to_string(list.x + 20), std::to_string(list.y + 8)});
    xdotool({"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
    EXPECT_EQ(before + 2, noticesReach(before + 2)) << "Ctrl+click added no row";
    xdotool({"key", "Escape"});
    ASSERT_FALSE(waitForLine("canvas ready").empty());
    xdotool({"key", "Escape"});
    EXPECT_TRUE(program.waitForExit(20000));
    expectQuietStandardError();
}

// The toolkit draws the list's scroll bar inside the list's rectangle: the list's own client area,
// and so each row it draws (text, highlight, focus mark), ends where the bar begins.
TEST_F(ShowcaseOnScreen, ListRowsEndBesideTheirScrollBar) {
    startProgram({}, {"--columns"});
    ASSERT_FALSE(waitForLine("columns shown").empty()) << "the columns never showed; log:\n"
                                                       << readAll(logPath) << "standard error:\n"
                                                       << readAll(errPath);
    xdotool({"search", "--sync", "--onlyvisible", "--name", "^Showcase Columns$"});
    auto at = places();
    ASSERT_TRUE(at.count("list")) << readAll(logPath);
    const Place list = at["list"];
    int shownWidth = 0, shownHeight = 0, clientWidth = 0, clientHeight = 0;
    ASSERT_EQ(std::sscanf(waitForLine("list shows ").c_str(), "list shows %d %d", &shownWidth, &shownHeight), 2);
    ASSERT_EQ(std::sscanf(waitForLine("list client ").c_str(), "list client %d %d", &clientWidth, &clientHeight), 2);
    ASSERT_LT(shownWidth, list.w - 6) << "no scroll bar beside the rows";
    EXPECT_EQ(clientWidth, shownWidth) << "the list draws under its scroll bar";
    EXPECT_EQ(clientHeight, shownHeight);
    for (std::size_t i = 0; i < showcase::columnRows().size(); ++i) {
        const std::string name = "row" + std::to_string(i);
        ASSERT_TRUE(at.count(name)) << readAll(logPath);
        EXPECT_EQ(at[name].w, shownWidth) << name << " reaches under the scroll bar";
    }
    // A chosen row with the focus mark, photographed to be looked at.
    xdotool({"mousemove", "--sync", std::to_string(list.x + 20), std::to_string(at["row1"].cy())});
    xdotool({"click", "1"});
    // Photographed once the list has the row and has drawn it chosen.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            int top = -1, sel = -2;
            for (const std::string& l : readLines(logPath)) std::sscanf(l.c_str(), "list top %d sel %d", &top, &sel);
            return sel == 1;
        },
        30000))
        << "the click did not choose the row";
    EXPECT_TRUE(testsupport::waitForSteadyScreen(list.x, list.y, list.w, list.h));
    xdotool({"key", "Return"});
    EXPECT_EQ(waitForLine("screenshot "), "screenshot written");
    EXPECT_TRUE(program.waitForExit(20000)) << "the program did not end after the columns";
    std::filesystem::copy_file(shotPath, keptShot("wxshowcase-list-beside-bar"),
                               std::filesystem::copy_options::overwrite_existing);
    expectQuietStandardError();
}

// Larger text (GDK_DPI_SCALE) and a HiDPI screen (GDK_SCALE): every control's text fits the size
// its dialog units give it, and the dialog, measured in the screen's own pixels, fits the screen.
struct Scale {
    const char* name;
    const char* variable;
};

void PrintTo(const Scale& s, std::ostream* os) { *os << s.variable; }

class ScaledShowcase : public ShowcaseOnScreen, public ::testing::WithParamInterface<Scale> {};

TEST_P(ScaledShowcase, EveryTextFitsAndTheDialogFitsTheScreen) {
    startProgram({GetParam().variable});
    ASSERT_FALSE(waitForLine("dialog ready").empty()) << "the dialog never showed; log:\n"
                                                      << readAll(logPath) << "standard error:\n"
                                                      << readAll(errPath);
    int fits = 0;
    for (const std::string& l : readLines(logPath)) {
        if (l.rfind("fits ", 0) != 0) continue;
        ++fits;
        EXPECT_NE(l.find(" yes "), std::string::npos) << l;
    }
    EXPECT_EQ(fits, 8) << "a control of the dialog has no native mirror";

    std::istringstream display(outputOf({"xdotool", "getdisplaygeometry"}, dir + "/display.txt"));
    int screenW = 0, screenH = 0;
    display >> screenW >> screenH;
    ASSERT_GT(screenW, 0);
    unsigned long dialog = 0;
    ASSERT_TRUE(testsupport::ScreenOf(program.pid()).waitForWindow("^Showcase Settings$", 30000, &dialog));
    const std::string geometry =
        outputOf({"xdotool", "getwindowgeometry", std::to_string(dialog)}, dir + "/geometry.txt");
    const std::size_t pos = geometry.find("Position: ");
    const std::size_t size = geometry.find("Geometry: ");
    ASSERT_TRUE(pos != std::string::npos && size != std::string::npos) << geometry;
    int x = -1, y = -1, w = 0, h = 0;
    char sep = 0;
    std::istringstream(geometry.substr(pos + 10)) >> x >> sep >> y;
    std::istringstream(geometry.substr(size + 10)) >> w >> sep >> h;
    EXPECT_GE(x, 0) << geometry;
    EXPECT_GE(y, 0) << geometry;
    EXPECT_LE(x + w, screenW) << geometry;
    EXPECT_LE(y + h, screenH) << geometry;
    // Larger than at the plain scale (a dialog of 220 x 132 dialog units is about 400 x 250 there),
    // yet not scaled twice.
    EXPECT_GT(w, 550) << geometry;
    EXPECT_LT(w, 1000) << geometry;

    xdotool({"key", "alt+a"});  // Apply: writes the screenshot
    EXPECT_EQ(waitForLine("screenshot "), "screenshot written");
    std::filesystem::copy_file(shotPath, keptShot(std::string("wxshowcase-") + GetParam().name),
                               std::filesystem::copy_options::overwrite_existing);
    xdotool({"key", "Escape"});
    ASSERT_FALSE(waitForLine("canvas ready").empty());
    xdotool({"key", "Escape"});
    EXPECT_TRUE(program.waitForExit(20000));
    expectQuietStandardError();
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledShowcase,
                         ::testing::Values(Scale{"text150", "GDK_DPI_SCALE=1.5"}, Scale{"hidpi2", "GDK_SCALE=2"}),
                         [](const ::testing::TestParamInfo<Scale>& i) { return std::string(i.param.name); });

// A program that was not asked to run headless and finds no display says so and ends at once
// with exit code 1 (it used to fall back to the headless layer and wait for ever).
TEST(NoDisplayStart, ProgramSaysItCannotOpenTheDisplayAndExits) {
    testsupport::Sandbox sandbox;
    for (const char* display : {"DISPLAY=", "DISPLAY=:987"}) {
        const std::string err = sandbox.path() + "/errors.txt";
        plat::Process program;
        plat::StartOptions o;
        o.arguments = {std::string(SUITE_BIN_DIR) + "/wxshowcase", "--errors", err};
        o.environment = {display, "WAYLAND_DISPLAY=", "NO_AT_BRIDGE=1", "KELBOR_UI_BACKEND="};
        ASSERT_EQ(program.start(o), 0);
        int code = -1;
        // A program that waited for a screen would wait for ever: the wait is generous, so that
        // loading the toolkit under the sanitizers on a machine busy with builds (seconds) fits.
        const bool ended = program.waitForExit(120000, &code);
        if (!ended) {
            ::kill(program.pid(), SIGKILL);
            program.waitForExit(2000);
        }
        ASSERT_TRUE(ended) << display << ": the program waits without a screen";
        EXPECT_EQ(code, 1) << display;
        const std::string said = readAll(err);
        EXPECT_NE(said.find("wxshowcase: cannot open"), std::string::npos) << display << ": " << said;
        EXPECT_NE(said.find("display"), std::string::npos) << said;
    }
}

}  // namespace
