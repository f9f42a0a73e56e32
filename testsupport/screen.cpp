/*
 * Drives an X display from a test by running command line tools (xdotool, xwd, xprop) as child
 * processes and reading what they print. runProgram does the running; runTool sits on top of it
 * and hands a synced pointer move to movePointer, which calls runProgram directly. ScreenOf finds
 * windows by title and process, and gives one the keyboard before sending it keys or text.
 * grabScreen decodes a dump of the root window, and waitForSteadyScreen compares two such pictures
 * in a row. Waits hold a deadline on a steady clock, which msLeft turns into the time a step may
 * use.
 */
#include "testsupport/screen.h"
#include "testsupport/sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <map>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program. runProgram passes it on, so a child gets the
// environment as it stands when it is started, with any change the test has made.
extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Cut down to whole milliseconds and held at 0 once `end` has passed: a negative timeout would
// make poll wait without limit. With 0.9 ms to go the answer is already 0.
int msLeft(Clock::time_point end) {
    return static_cast<int>(
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// Without a newline, find gives npos and substr takes the whole text. An empty first line becomes
// "nothing", which keeps messages readable and cannot equal a window id.
std::string firstLine(const std::string& text) {
    const std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "nothing" : line;
}

}  // namespace

namespace {

// Starts the program with its output and error on two pipes, drains both until they end or time
// runs out, then reaps it. The early returns leave the code at -1. Output read before a kill at
// the deadline is kept in the answer.
ToolAnswer runProgram(const std::vector<std::string>& arguments, int ms) {
    ToolAnswer answer;
    if (arguments.empty()) return answer;
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    // Close-on-exec keeps these descriptors out of the child. The copies that dup2 makes as 1 and
    // 2 do not carry the flag, so they stay open there.
    if (::pipe2(out, O_CLOEXEC) != 0) return answer;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return answer;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    // The pointers lead into `arguments`, which outlives the call; posix_spawnp takes char* but
    // leaves the strings as they are. The list has to end with a null pointer.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The child has its own copies of the write ends. Ours are closed before reading starts, or
    // the reads below would not see end of file when the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (started != 0) {
        ::close(out[0]);
        ::close(err[0]);
        answer.err = "cannot start " + arguments[0];
        return answer;
    }
    // Both pipes are read as the program writes, so that a program with much to say never blocks.
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // poll passes over an entry with a negative fd, so a finished pipe is set to -1 and the index
    // still tells output (0) from error (1).
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    bool killed = false;
    while (open > 0) {
        const int left = msLeft(end);
        // The kill is sent once. The same pass then polls and reads each pipe again, so that
        // output written just before the deadline can still reach the answer.
        if (left == 0 && !killed) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
        // After the kill `left` is 0 and poll would return at once, so it gets up to 2000 ms for
        // the pipes to report something. An interrupted poll does not end the loop.
        if (::poll(fds, 2, killed ? 2000 : left) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // A hang-up counts like data: a pipe whose writers are gone may report POLLHUP alone,
            // and only the read returning 0 gets it closed and `open` counted down.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? answer.out : answer.err).append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
        if (killed && open > 0 && msLeft(end) == 0) {
            // A grandchild holding the pipes open: the program itself is what was waited for.
            for (pollfd& f : fds)
                if (f.fd >= 0) ::close(f.fd), f.fd = -1;
            open = 0;
        }
    }
    int status = 0;
    // Reaps the child so that no zombie is left, trying again when a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // The deadline goes before the wait status. A program ended by another signal has no exit code
    // and gets -1, like one that could not start.
    if (killed) answer.code = -2;
    else answer.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return answer;
}

// Accepts digits with an optional leading minus: "62" and "-5" pass; "", "-", "+5" and "6x" do
// not. runTool checks with it before atoi, which would turn other words into 0 without complaint.
bool isNumber(const std::string& word) {
    const std::size_t digits = !word.empty() && word[0] == '-' ? 1 : 0;
    return word.size() > digits && word.find_first_not_of("0123456789", digits) == std::string::npos;
}

}  // namespace

ToolAnswer runTool(const std::vector<std::string>& arguments, int ms) {
    // "xdotool mousemove --sync X Y [more commands]": the pointer is moved by movePointer, which
    // also holds when the pointer is there already or the server is slow to report the move.
    if (arguments.size() >= 5 && arguments[0] == "xdotool" && arguments[1] == "mousemove" && arguments[2] == "--sync" &&
        isNumber(arguments[3]) && isNumber(arguments[4])) {
        ToolAnswer moved;
        const ::testing::AssertionResult there =
            movePointer(std::atoi(arguments[3].c_str()), std::atoi(arguments[4].c_str()), std::max(ms, 30000));
        // A failed move is answered in the form of a tool's failure, and the commands after it are
        // not run, so no click follows it.
        moved.code = there ? 0 : 1;
        if (!there) moved.err = there.message();
        if (!there || arguments.size() == 5) return moved;
        // What follows the coordinates becomes a command of its own: "xdotool mousemove --sync 140
        // 62 click 1" moves the pointer to (140, 62) and then runs "xdotool click 1".
        std::vector<std::string> rest = {"xdotool"};
        rest.insert(rest.end(), arguments.begin() + 5, arguments.end());
        return runProgram(rest, ms);
    }
    return runProgram(arguments, ms);
}

::testing::AssertionResult movePointer(int x, int y, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // Each question gets at least 1000 ms even when the deadline is nearer, so that a short `ms`
    // does not kill xdotool before it can answer. The whole move may therefore outlast `ms`.
    auto where = [&] {
        return firstLine(runProgram({"xdotool", "getmouselocation"}, std::max(1000, msLeft(end))).out);
    };
    // The space at the end closes the number: without it, a wanted "y:6" would also match the
    // start of "y:62".
    const std::string wanted = "x:" + std::to_string(x) + " y:" + std::to_string(y) + " ";
    const std::string before = where();
    const ToolAnswer move =
        runProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, std::max(1000, msLeft(end)));
    if (move.code != 0)
        return ::testing::AssertionFailure()
               << "xdotool mousemove " << x << " " << y << " failed (" << move.code << "): " << firstLine(move.err);
    // The server has taken the move once a later client's question is answered: the pointer is
    // there, or where the server keeps it (at the screen's edge, or inside the window that holds it
    // during a drag), having moved from where it was. A pointer that does not seem to move is
    // given a few seconds, then taken as where the server keeps it.
    std::string now;
    testsupport::waitUntil(
        [&] {
            now = where();
            return now.rfind(wanted, 0) == 0 || now != before;
        },
        std::min(5000, msLeft(end)));
    return ::testing::AssertionSuccess();
}

// Asks before looking at the clock, so `done` is called at least once even with `ms` at 0. The
// last sleep is shortened to the time left: with 20 ms to go and everyMs at 50 it sleeps 20 ms and
// asks once more. A slow `done` is not cut short.
bool waitUntil(const std::function<bool()>& done, int ms, int everyMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(everyMs, std::max(1, msLeft(end)))));
    }
}

std::string ScreenOf::what(const std::string& title) const {
    return "a window titled /" + title + "/ " + (pid_ > 0 ? "of process " + std::to_string(pid_) : "of any program");
}

std::vector<unsigned long> ScreenOf::windows(const std::string& title) const {
    // With --all a window has to meet each condition given, process and title together; xdotool
    // otherwise takes a window that meets any one of them.
    std::vector<std::string> search = {"xdotool", "search", "--all", "--onlyvisible"};
    if (pid_ > 0) search.insert(search.end(), {"--pid", std::to_string(pid_)});
    search.insert(search.end(), {"--name", title});
    std::istringstream ids(runTool(search, 10000).out);
    // Ids are read up to the first word that is not a number. The exit code is not looked at:
    // output without ids simply gives an empty list.
    std::vector<unsigned long> found;
    for (unsigned long id = 0; ids >> id;) found.push_back(id);
    return found;
}

::testing::AssertionResult ScreenOf::waitForWindow(const std::string& title, int ms, unsigned long* window) const {
    std::vector<unsigned long> found;
    // The assignment inside the condition keeps the last search's result, so the window reported
    // is one that the successful question itself found.
    if (!waitUntil([&] { return !(found = windows(title)).empty(); }, ms, 100))
        return ::testing::AssertionFailure() << "no " << what(title) << " came up within " << ms << " ms";
    if (window) *window = found.front();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ScreenOf::waitForNoWindow(const std::string& title, int ms) const {
    std::vector<unsigned long> found;
    if (!waitUntil([&] { return (found = windows(title)).empty(); }, ms, 100))
        return ::testing::AssertionFailure() << found.size() << " " << what(title) << " still up after " << ms << " ms";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ScreenOf::focus(const std::string& title, int ms, unsigned long* window) const {
    // Each round searches anew, sets the focus and reads it back. The deadline is looked at after
    // a round, so one attempt is made even with `ms` at 0; `seen` carries the latest refusal into
    // the final message.
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    std::string seen = "never up";
    while (true) {
        const std::vector<unsigned long> found = windows(title);
        if (!found.empty()) {
            const std::string id = std::to_string(found.front());
            // Refused (BadMatch, BadWindow) when the window is going or not mapped yet: looked up again.
            const ToolAnswer given =
                runTool({"xdotool", "windowfocus", "--sync", id}, std::clamp(msLeft(end), 1000, 5000));
            // A zero exit code is not enough, as another window may have taken the focus
            // meanwhile. The server is asked who has it, and the two ids are compared as decimal
            // text.
            const ToolAnswer now = runTool({"xdotool", "getwindowfocus"}, 5000);
            if (given.code == 0 && firstLine(now.out) == id) {
                if (window) *window = found.front();
                return ::testing::AssertionSuccess();
            }
            seen = "window " + id + " did not take the keyboard (xdotool: " + firstLine(given.err) + "; focus on " +
                   firstLine(now.out) + ")";
        }
        if (msLeft(end) == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ::testing::AssertionFailure() << "could not give " << what(title) << " the keyboard within " << ms
                                         << " ms: " << seen;
}

::testing::AssertionResult ScreenOf::keys(const std::string& title, const std::vector<std::string>& keys,
                                          int ms) const {
    ::testing::AssertionResult focused = focus(title, ms);
    // Nothing is pressed when the focus failed: the keys would go to whichever window has the
    // keyboard.
    if (!focused) return focused << " (for the keys " << joined(keys) << ")";
    return pressKeys(keys);
}

::testing::AssertionResult ScreenOf::type(const std::string& title, const std::string& text, int delayMs,
                                          int ms) const {
    ::testing::AssertionResult focused = focus(title, ms);
    if (!focused) return focused << " (to type \"" << text << "\")";
    return typeText(text, delayMs);
}

::testing::AssertionResult ScreenOf::box(const std::string& title, Box& into, int ms) const {
    unsigned long window = 0;
    ::testing::AssertionResult up = waitForWindow(title, ms, &window);
    if (!up) return up;
    const ToolAnswer a = runTool({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)}, 10000);
    std::map<std::string, int> values;
    std::istringstream lines(a.out);
    for (std::string l; std::getline(lines, l);) {
        const std::size_t eq = l.find('=');
        // Splits at the first "=": "WIDTH=640" stores 640 under "WIDTH". Lines without one are
        // skipped.
        if (eq != std::string::npos) values[l.substr(0, eq)] = std::atoi(l.c_str() + eq + 1);
    }
    // A name missing from the output reads as 0 here, so an empty answer fails the size check
    // below. `into` is overwritten even when that check fails.
    into = Box{values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
    if (a.code != 0 || into.width <= 0 || into.height <= 0)
        return ::testing::AssertionFailure() << "no place of " << what(title) << ": " << firstLine(a.err);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult chooseSystemMenuEntry(const ScreenOf::Box& dialog) {
    if (auto steady = waitForSteadyScreen(dialog.x, dialog.y, dialog.width, dialog.height); !steady) return steady;
    // Offsets from the dialog's corner, menu first and then entry: for a dialog at (100, 50) the
    // clicks land at (140, 62) and (180, 88). They depend on how the menu is laid out.
    for (const auto& [dx, dy] : {std::pair{40, 12}, std::pair{80, 38}}) {
        const ToolAnswer a = runTool({"xdotool", "mousemove", "--sync", std::to_string(dialog.x + dx),
                                      std::to_string(dialog.y + dy), "click", "1"});
        if (a.code != 0) return ::testing::AssertionFailure() << "xdotool click failed: " << firstLine(a.err);
        // The menu opened: drawn and still before its entry is clicked.
        if (dy == 12) {
            if (auto open = waitForSteadyScreen(dialog.x, dialog.y, 200, 60); !open) return open;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult pressKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> command = {"xdotool", "key"};
    // The keys go into a single xdotool call, which presses them in the order given.
    command.insert(command.end(), keys.begin(), keys.end());
    const ToolAnswer a = runTool(command, 15000);
    if (a.code != 0)
        return ::testing::AssertionFailure()
               << "xdotool key " << joined(keys) << " failed (" << a.code << "): " << firstLine(a.err);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult typeText(const std::string& text, int delayMs) {
    // The text is one argument and passes through no shell, so quotes and spaces need no escaping.
    // The delays count towards the 30000 ms: at 40 ms a character, about 750 characters use it up.
    const ToolAnswer a = runTool({"xdotool", "type", "--delay", std::to_string(delayMs), text}, 30000);
    if (a.code != 0)
        return ::testing::AssertionFailure()
               << "xdotool type \"" << text << "\" failed (" << a.code << "): " << firstLine(a.err);
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport

namespace testsupport {

namespace {

// The step through unsigned char matters where char is signed: a byte of 0x80 or more would
// otherwise spread its sign over the higher bits. The caller makes sure that four bytes are there
// from `at`.
std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Moves the masked bits down and stretches them to 0..255. With mask 0xF800 the shift is 11 and
// max is 31, so a value of 16 gives 16 * 255 / 31 = 131. An empty mask is answered first, as the
// search for its lowest bit would find none.
unsigned channel(std::uint32_t pixel, std::uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    const std::uint32_t max = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255u / max);
}

}  // namespace

std::uint32_t ScreenPicture::at(int x, int y) const {
    if (!ok() || x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Rows are found by bytesPerLine, not width times pixel size, because a row may be padded at
    // its end.
    const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(bytesPerLine) +
                              static_cast<std::size_t>(x) * static_cast<std::size_t>(bytesPerPixel);
    if (first + static_cast<std::size_t>(bytesPerPixel) > data.size()) return 0;
    std::uint32_t pixel = 0;
    for (int i = 0; i < bytesPerPixel; ++i) {
        const std::uint32_t byte = static_cast<unsigned char>(data[first + static_cast<std::size_t>(i)]);
        // Bytes 11 22 33 00 become 0x00332211 with the least significant first, and 0x11223300
        // otherwise. The masks apply to this assembled number.
        pixel |= lsbFirst ? byte << (8 * i) : byte << (8 * (bytesPerPixel - 1 - i));
    }
    return (channel(pixel, redMask) << 16) | (channel(pixel, greenMask) << 8) | channel(pixel, blueMask);
}

ScreenPicture grabScreen(int ms) {
    ScreenPicture picture;
    const ToolAnswer dump = runTool({"xwd", "-root", "-silent"}, ms);
    const std::string& b = dump.out;
    // The dump's header: 25 numbers, most significant byte first, then the window's name; the
    // colour table (12 bytes an entry) and the pixel rows follow.
    if (dump.code != 0 || b.size() < 100) {
        picture.error = "xwd failed (" + std::to_string(dump.code) + "): " + firstLine(dump.err);
        return picture;
    }
    // The size check above covers the 25 numbers of 4 bytes, so indexes 0 to 24 can be read.
    auto field = [&](int i) { return bigEndian32(b, static_cast<std::size_t>(i) * 4); };
    const std::uint32_t headerSize = field(0), format = field(2), bitsPerPixel = field(11), colours = field(19);
    picture.width = static_cast<int>(field(4));
    picture.height = static_cast<int>(field(5));
    picture.lsbFirst = field(7) == 0;
    picture.bytesPerLine = static_cast<int>(field(12));
    picture.redMask = field(14);
    picture.greenMask = field(15);
    picture.blueMask = field(16);
    picture.bytesPerPixel = static_cast<int>(bitsPerPixel / 8);
    // Where the pixels begin: a header of 104 bytes and 256 colours give 104 + 256 * 12 = 3176.
    const std::size_t rows = static_cast<std::size_t>(headerSize) + static_cast<std::size_t>(colours) * 12;
    if (format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
        rows + static_cast<std::size_t>(picture.bytesPerLine) * static_cast<std::size_t>(picture.height) > b.size()) {
        picture.error = "xwd wrote a dump this reader does not take (format " + std::to_string(format) + ", " +
                        std::to_string(bitsPerPixel) + " bits a pixel, " + std::to_string(b.size()) + " bytes)";
        picture.width = picture.height = 0;
        return picture;
    }
    // Header and colour table are dropped, so row 0 starts at offset 0, as at() and the comparison
    // of pictures expect.
    picture.data = b.substr(rows);
    return picture;
}

::testing::AssertionResult waitForSteadyScreen(int x, int y, int width, int height, int ms,
                                               const std::function<bool(const ScreenPicture&)>& drawn) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    auto same = [&](const ScreenPicture& a, const ScreenPicture& b) {
        if (!a.ok() || !b.ok() || a.width != b.width || a.height != b.height) return false;
        if (width <= 0 || height <= 0) return a.data == b.data;
        // The box is clipped to the picture: x = -10 with width 50 compares columns 0 to 39.
        const int right = std::min(x + width, a.width), bottom = std::min(y + height, a.height);
        for (int row = std::max(y, 0); row < bottom; ++row) {
            const std::size_t from =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(a.bytesPerLine) +
                static_cast<std::size_t>(std::max(x, 0)) * static_cast<std::size_t>(a.bytesPerPixel);
            const std::size_t length = static_cast<std::size_t>(std::max(right - std::max(x, 0), 0)) *
                                       static_cast<std::size_t>(a.bytesPerPixel);
            if (a.data.compare(from, length, b.data, from, length) != 0) return false;
        }
        return true;
    };
    // A grab gets between 1 and 15 seconds whatever is left, so the last one may end after the
    // deadline.
    ScreenPicture last = grabScreen(std::clamp(msLeft(end), 1000, 15000));
    std::string seen = last.ok() ? "it kept changing" : last.error;
    while (msLeft(end) > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ScreenPicture now = grabScreen(std::clamp(msLeft(end), 1000, 15000));
        if (!now.ok()) {
            seen = now.error;
        } else if (same(last, now)) {
            // `drawn` is asked only about a still picture. If it refuses, the wait goes on, since
            // a window not yet painted is still as well.
            if (!drawn || drawn(now)) return ::testing::AssertionSuccess();
            seen = "it was still but not drawn yet";
        } else {
            seen = "it kept changing";
        }
        // A failed grab is kept too. It equals nothing in same(), so two good pictures in a row
        // are needed after it.
        last = std::move(now);
    }
    return ::testing::AssertionFailure() << "the screen in (" << x << ", " << y << ", " << width << " x " << height
                                         << ") did not settle within " << ms << " ms: " << seen;
}

::testing::AssertionResult PlainWindowManager::start(const std::string& folder) {
    const std::string settings = folder + "/openbox.xml";
    if (!writeFile(settings, "<openbox_config/>\n"))
        return ::testing::AssertionFailure() << "cannot write " << settings;
    plat::StartOptions o;
    o.arguments = {"openbox", "--sm-disable", "--config-file", settings};
    if (process_.start(o) != 0) return ::testing::AssertionFailure() << "openbox did not start";
    // A started process may not manage windows yet. Window managers following the EWMH convention
    // set this root property, and xprop prints "window id" once it is there.
    if (!waitUntil(
            [] {
                return runTool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") !=
                       std::string::npos;
            },
            30000))
        return ::testing::AssertionFailure() << "openbox does not manage the display";
    return ::testing::AssertionSuccess();
}

PlainWindowManager::~PlainWindowManager() {
    // Without a process id, as when start was not called, there is nothing to terminate.
    if (process_.pid() > 0) process_.terminate();
}

}  // namespace testsupport
