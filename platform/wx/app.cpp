// The application object and the loop: the program's queue runs inside the toolkit's event loop.
//
// Whenever the queue has new work (platform/base calls the wake-up: a post, a quit request, an
// invalidated window, a timer set or killed, a wait source added or removed), a pump is scheduled
// on the toolkit's loop; the pump takes everything the queue holds (plat::pumpPending), brings the
// mirrors up to date and sets a one-shot toolkit timer for the queue's next timer. Wait sources
// (the cross-process sockets) are watched by the toolkit's loop too and served through
// plat::serviceWaitSources. A modal dialog of the ui layer keeps its own loop: when its queue is
// empty it asks modalIdle, which runs a nested toolkit loop until the next wake-up, and the dialog's
// loop then takes what came (so IsDialogMessage sees its keys). One thread does all of it.
#include "platform/wx/wx_internal.h"

#include "platform/base/system.h"
#include "platform/gfx/device.h"
#include "platform/wx/presentation.h"

#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/ui/paint.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/display.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace wxui::detail {

namespace {

class App : public wxApp {
public:
    // The program parses its own command line; the toolkit's options were taken by its start-up.
    bool OnInit() override { return true; }
};

class QueueTimer : public wxTimer {
public:
    void Notify() override;
};

class SourceHandler : public wxEventLoopSourceHandler {
public:
    void OnReadWaiting() override;
    void OnWriteWaiting() override;
    void OnExceptionWaiting() override;
};

struct LoopState {
    bool started = false;
    bool pumpScheduled = false;
    bool inPump = false;
    bool quitting = false;
    int showCommand = SW_SHOWDEFAULT;
    wxGUIEventLoop* mainLoop = nullptr;
    std::vector<wxGUIEventLoop*> modalLoops;  // nested loops of ui modal dialogs, innermost last
    std::unique_ptr<QueueTimer> timer;
    SourceHandler sourceHandler;
    struct Watch {
        int fd = -1;
        short events = 0;
        std::unique_ptr<wxEventLoopSource> source;
    };
    std::map<int, Watch> watches;  // by wait-source id
    std::deque<std::function<void()>> actions;
    HWND actionWindow = 0;
    bool flushScheduled = false;
    int screenSource = 0;  // the X connection as a wait source of the queue
    int kickSource = 0;    // the read end of kickPipe as a wait source of the queue
    int kickPipe[2] = {-1, -1};
    bool kicked = false;    // a byte waits in kickPipe
    bool yielding = false;  // serving the screen from inside a pump of the program's own
    bool pumpAfterYield = false;
};

LoopState& ls() {
    static LoopState s;
    return s;
}

constexpr UINT kRunAction = WM_USER + 1;
constexpr const char* kActionClass = "KelborScreenActions";

LRESULT actionProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kRunAction) {
        auto& q = ls().actions;
        if (q.empty()) return 0;
        std::function<void()> action = std::move(q.front());
        q.pop_front();
        action();
        scheduleFlush();
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void syncWaitSources();
void armTimer();
void pump();

void schedulePump() {
    LoopState& s = ls();
    if (s.pumpScheduled || !wxTheApp) return;
    s.pumpScheduled = true;
    wxTheApp->CallAfter([] {
        ls().pumpScheduled = false;
        pump();
    });
}

// What the queue's wake-up does: never runs program code, only schedules.
void wakeup() {
    LoopState& s = ls();
    if (!s.modalLoops.empty() && s.modalLoops.back()->IsRunning()) {
        s.modalLoops.back()->ScheduleExit();
        return;
    }
    schedulePump();
}

void pump() {
    LoopState& s = ls();
    if (!s.started) return;
    if (!s.modalLoops.empty()) {
        // A ui modal dialog waits for input: let its own loop take the queue.
        if (s.modalLoops.back()->IsRunning()) {
            s.modalLoops.back()->ScheduleExit();
            return;
        }
    }
    if (s.yielding) {
        s.pumpAfterYield = true;  // the loop that is pumping takes the queue; look again afterwards
        return;
    }
    if (s.inPump || s.quitting) return;
    s.inPump = true;
    syncWaitSources();
    const bool more = plat::pumpPending(MSGF_USER);
    s.inPump = false;
    flushMirrors();
    syncWaitSources();
    armTimer();
    if (!more) {
        s.quitting = true;
        if (s.mainLoop && s.mainLoop->IsRunning()) s.mainLoop->ScheduleExit();
    }
}

void QueueTimer::Notify() { wakeup(); }

void serveSources() {
    plat::serviceWaitSources(0);
    // A callback may have removed its source and closed the descriptor (a detached child that
    // ended): the toolkit must stop watching it now. Left to the next pump, the closed descriptor
    // keeps polling ready at once, and the toolkit's loop never gets idle to run that pump, so no
    // other process's message was served again.
    syncWaitSources();
    wakeup();
}

void SourceHandler::OnReadWaiting() { serveSources(); }
void SourceHandler::OnWriteWaiting() { serveSources(); }
void SourceHandler::OnExceptionWaiting() { serveSources(); }

// Input and drawing for the screen while the program pumps the queue itself (a long operation with
// its progress box, a loop of its own): whenever the X connection has something, the toolkit's
// pending events are handled there and then, so the screen stays alive and a Cancel button works.
void serveScreen(int, short) {
    LoopState& s = ls();
    if (!s.started || s.yielding) return;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) return;
    s.yielding = true;
    flushMirrors();
    loop->YieldFor(wxEVT_CATEGORY_ALL);
    s.yielding = false;
    if (s.pumpAfterYield) {
        s.pumpAfterYield = false;
        schedulePump();
    }
}

// The pipe's byte, written by scheduleFlush while a handler pumps the queue itself: what changed in
// the program's windows (a progress box just opened, its percent) goes to the screen now, as when
// the display has something (serveScreen).
void serveKick(int fd, short revents) {
    LoopState& s = ls();
    char bytes[16];
    while (::read(fd, bytes, sizeof bytes) > 0) {}
    s.kicked = false;
    // A byte written during a pump can be read after the pump ended, by the toolkit's own loop,
    // whose deferred flush then does the work.
    if (plat::dispatchDepth() > 0) serveScreen(fd, revents);
}

void syncWaitSources() {
    LoopState& s = ls();
    std::vector<plat::WaitSource> now = plat::waitSources();
    // The toolkit watches its own connection; the kick only matters while the program pumps itself.
    now.erase(std::remove_if(now.begin(), now.end(),
                             [&](const plat::WaitSource& w) { return w.id == s.screenSource || w.id == s.kickSource; }),
              now.end());
    for (auto it = s.watches.begin(); it != s.watches.end();) {
        bool keep = false;
        for (const auto& w : now)
            keep = keep || (w.id == it->first && w.fd == it->second.fd && w.events == it->second.events);
        it = keep ? std::next(it) : s.watches.erase(it);
    }
    for (const auto& w : now) {
        if (s.watches.count(w.id)) continue;
        int flags = 0;
        if (w.events & (POLLIN | POLLPRI)) flags |= wxEVENT_SOURCE_INPUT;
        if (w.events & POLLOUT) flags |= wxEVENT_SOURCE_OUTPUT;
        flags |= wxEVENT_SOURCE_EXCEPTION;
        LoopState::Watch watch;
        watch.fd = w.fd;
        watch.events = w.events;
        watch.source.reset(wxEventLoopBase::AddSourceForFD(w.fd, &s.sourceHandler, flags));
        s.watches.emplace(w.id, std::move(watch));
    }
}

void armTimer() {
    LoopState& s = ls();
    if (!s.timer) return;
    const long ms = plat::msUntilNextTimer();
    if (ms < 0) {
        s.timer->Stop();
        return;
    }
    s.timer->StartOnce(static_cast<int>(std::max<long>(ms, 1)));
}

void followTheme() {
    struct Pair {
        int index;
        wxSystemColour colour;
    };
    static constexpr Pair pairs[] = {
        {COLOR_BTNFACE, wxSYS_COLOUR_BTNFACE},
        {COLOR_BTNTEXT, wxSYS_COLOUR_BTNTEXT},
        {COLOR_WINDOW, wxSYS_COLOUR_WINDOW},
        {COLOR_WINDOWTEXT, wxSYS_COLOUR_WINDOWTEXT},
        {COLOR_HIGHLIGHT, wxSYS_COLOUR_HIGHLIGHT},
        {COLOR_HIGHLIGHTTEXT, wxSYS_COLOUR_HIGHLIGHTTEXT},
        {COLOR_GRAYTEXT, wxSYS_COLOUR_GRAYTEXT},
        {COLOR_BTNSHADOW, wxSYS_COLOUR_BTNSHADOW},
        {COLOR_BTNHIGHLIGHT, wxSYS_COLOUR_BTNHIGHLIGHT},
        {COLOR_INFOBK, wxSYS_COLOUR_INFOBK},
        {COLOR_INFOTEXT, wxSYS_COLOUR_INFOTEXT},
        {COLOR_MENU, wxSYS_COLOUR_MENU},
        {COLOR_MENUTEXT, wxSYS_COLOUR_MENUTEXT},
    };
    std::vector<int> idx;
    std::vector<COLORREF> col;
    for (const auto& p : pairs) {
        const wxColour c = wxSystemSettings::GetColour(p.colour);
        if (!c.IsOk()) continue;
        idx.push_back(p.index);
        col.push_back(RGB(c.Red(), c.Green(), c.Blue()));
    }
    SetSysColors(static_cast<int>(idx.size()), idx.data(), col.data());
}

// The desktop's theme fades a widget's colours from one state to the next over a fifth of a second.
// The window's gaining the focus as it first shows restyles every bar, button and tab at once, and
// the toolkit then draws the whole window sixty times a second until the fades end: most of the
// time from a program's window appearing to its being ready. The programs change states at once.
// A style sheet of the user's own comes after the program's and may still ask for the fades.
void changeStatesAtOnce() {
    GtkCssProvider* css = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(css, "* { transition: none; }", -1, nullptr)) {
        if (GdkScreen* screen = gdk_screen_get_default()) {
            gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(css),
                                                      GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        }
    }
    g_object_unref(css);
}

// The toolkit opens a window's menu bar with its menu-bar key (F10, or whatever the desktop's
// settings name) before the window hears the key, so a program's own F10 would never be reached.
// The key is turned off for the program's windows whatever the desktop says (the program's value
// outranks the desktop's settings); a frame whose keys do not take F10 opens its menu bar itself
// (mirror.cpp).
void leaveMenuBarKeyToWindows() {
    if (GtkSettings* settings = gtk_settings_get_default()) g_object_set(settings, "gtk-menu-bar-accel", "", nullptr);
}

// A window hands a key to its focus widget and that widget's parents, and the toolkit refuses a
// widget that has no window on the X server yet (a critical, which ends the program where
// criticals are fatal). The desktop's file chooser gives the focus to such a widget: Ctrl+L in its
// "Other Locations" view makes its location field inside a header that shows only once the
// chooser is next drawn, and the key's release (or the user's next key, typed quickly) comes
// before that. The focus widget is given its window before the window hears the key, so the key
// goes where the chooser meant it to: into the location field, which shows a moment later.
gboolean readyFocusForKey(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
    auto* window = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!GTK_IS_WINDOW(window)) return TRUE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
    if (focus && !gtk_widget_get_realized(focus)) gtk_widget_realize(focus);  // and its parents
    return TRUE;                                                              // stays for every key
}

void readyFocusForKeys() {
    for (const char* signal : {"key-press-event", "key-release-event"})
        g_signal_add_emission_hook(g_signal_lookup(signal, GTK_TYPE_WIDGET), 0, readyFocusForKey, nullptr, nullptr);
}

// The desktop's file chooser can show the recent files in its file list, and leaves them there
// when Ctrl+L (or a folder typed) takes it back to browsing a folder: a click in that list then
// reads the row it hit from the folder's own listing, which is gone when the chooser came from
// "Other Locations" or a search (a critical, which ends the program where criticals are fatal) or
// shorter than the list (the program ended). The program's choosers offer no recent files, so the
// list always holds what it browses: the place is left out of their side bar (the program's value
// outranks the desktop's settings) and Alt+R, which would go there, is no key of theirs.
void keepChoosersOffRecentFiles() {
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-recent-files-enabled", FALSE, nullptr);
    // The class is kept for the program's life, and its keys with it.
    auto* chooserClass = g_type_class_ref(GTK_TYPE_FILE_CHOOSER_WIDGET);
    if (GtkBindingSet* keys = gtk_binding_set_by_class(chooserClass))
        gtk_binding_entry_remove(keys, GDK_KEY_r, GDK_MOD1_MASK);
}

void assertHandler(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    std::fprintf(stderr, "wx: assertion %s failed in %s (%s:%d): %s\n", static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(func.utf8_str()), static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(msg.utf8_str()));
}

class ScreenBackend : public ui::Backend {
public:
    void windowChanged(HWND hwnd, plat::WindowChange change) override { detail::windowChanged(hwnd, change); }
    void controlChanged(HWND control) override { detail::controlChanged(control); }
    void cursorChanged(HCURSOR cursor, int showCount) override { detail::cursorChanged(cursor, showCount); }
    bool moveCursor(int x, int y) override { return detail::moveCursor(x, y); }
    void clipCursor(const RECT*) override {}  // the desktop keeps the pointer free
    void beep(UINT) override { wxBell(); }
    void menuChanged(HWND window) override { detail::menuChanged(window); }
    UINT trackPopupMenu(HWND owner, HMENU menu, int x, int y) override {
        return detail::trackPopupMenu(owner, menu, x, y);
    }
    void clipboardWrite(const std::vector<ui::ClipboardItem>& formats) override { detail::clipboardWrite(formats); }
    std::vector<ui::ClipboardItem> clipboardRead() override { return detail::clipboardRead(); }
    bool clipboardHas(UINT format, const std::string& name) override { return detail::clipboardHas(format, name); }
    void modalStarted(HWND, const std::string&) override { flushMirrors(); }
    void modalEnded(HWND, const std::string&, INT_PTR) override { scheduleFlush(); }

    bool modalIdle(HWND dialog, const std::string&) override {
        LoopState& s = ls();
        if (!s.started || !IsWindow(dialog)) return false;
        flushMirrors();
        syncWaitSources();
        armTimer();
        wxGUIEventLoop loop;
        s.modalLoops.push_back(&loop);
        // A wake-up that comes before the loop runs has scheduled a pump, which ends it.
        loop.Run();
        s.modalLoops.pop_back();
        return true;
    }

    int messageBox(const ui::MessageBoxRequest& request) override { return detail::messageBox(request); }
    bool fileDialog(const ui::FileDialogRequest& r, ui::FileDialogAnswer& a) override {
        return detail::fileDialog(r, a);
    }
    bool colorDialog(const ui::ColorDialogRequest& r, ui::ColorDialogAnswer& a) override {
        return detail::colorDialog(r, a);
    }
    bool fontDialog(const ui::FontDialogRequest& r, ui::FontDialogAnswer& a) override {
        return detail::fontDialog(r, a);
    }
    bool printDialog(const ui::PrintDialogRequest& r, ui::PrintDialogAnswer& a) override {
        return detail::printDialog(r, a);
    }
    bool desktopPrinting() const override { return true; }
    bool sendToPrinter(const std::string& printer, const std::string& file, const std::string& title) override {
        return detail::sendToPrinter(printer, file, title);
    }
    bool pageSetupDialog(const ui::PageSetupRequest& r, ui::PageSetupAnswer& a) override {
        return detail::pageSetupDialog(r, a);
    }
    bool folderDialog(const ui::FolderDialogRequest& r, std::string& folder) override {
        return detail::folderDialog(r, folder);
    }
};

ScreenBackend& screenBackend() {
    static ScreenBackend b;
    return b;
}

}  // namespace

bool queueAction(std::function<void()> action) {
    LoopState& s = ls();
    if (!s.started) return false;
    if (!IsWindow(s.actionWindow)) {
        // Made at the first input rather than at start-up, so that a program may still join the
        // other processes (which must come before its first window) after starting the screen.
        WNDCLASS wc;
        if (!GetClassInfo(0, kActionClass, &wc)) {
            wc = WNDCLASS{};
            wc.lpfnWndProc = actionProc;
            wc.lpszClassName = kActionClass;
            RegisterClass(&wc);
        }
        s.actionWindow = CreateWindowEx(0, kActionClass, "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
        if (!s.actionWindow) return false;
    }
    s.actions.push_back(std::move(action));
    PostMessage(s.actionWindow, kRunAction, 0, 0);
    return true;
}

void scheduleFlush() {
    LoopState& s = ls();
    // A handler that pumps the queue itself (a long operation's progress box) keeps the toolkit's
    // loop from running the flush below: the pipe wakes that pump, which applies the change to the
    // screen there and then (serveKick).
    if (!s.kicked && s.kickPipe[1] >= 0 && plat::dispatchDepth() > 0) {
        const char byte = 1;
        s.kicked = ::write(s.kickPipe[1], &byte, 1) == 1;
    }
    if (s.flushScheduled || !wxTheApp) return;
    s.flushScheduled = true;
    wxTheApp->CallAfter([] {
        ls().flushScheduled = false;
        flushMirrors();
    });
}

}  // namespace wxui::detail

// The toolkit keeps caches of its own for the life of the process (GTK, GDK, the accessibility and
// D-Bus libraries GTK loads, X11, wxWidgets); leak checking ignores allocations made inside those
// libraries. The drawing layer's list (platform/gfx/text.cpp) takes these in.
extern "C" const char* suiteToolkitLeakSuppressions() {
    return "leak:libgio-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libgdk_pixbuf-2.0.so\n"
           "leak:libatk-1.0.so\n"
           "leak:libatk-bridge-2.0.so\n"
           "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libwx_baseu-3.2.so\n"
           "leak:libwx_gtk3u_core-3.2.so\n";
}

namespace wxui {

using detail::ls;

namespace {

std::string programName(char** argv) {
    std::string n = argv && argv[0] ? argv[0] : "program";
    const std::size_t slash = n.rfind('/');
    return slash == std::string::npos ? n : n.substr(slash + 1);
}

}  // namespace

bool start(int& argc, char** argv) {
    auto& s = ls();
    if (s.started) return true;
    s.showCommand = plat::takeStartupShowCommand();
    if (chooseBackend() != BackendKind::screen) return true;  // headless, as asked for
    std::string problem;
    if (!detail::displayReachable(problem)) {
        std::fprintf(stderr, "%s: %s\n", programName(argv).c_str(), problem.c_str());
        return false;
    }
    // The programs draw with the toolkit's two-dimensional calls only. Left alone, the toolkit
    // loads the OpenGL driver at its start to choose its visuals: on a display without a graphics
    // card that is the software renderer, about 50 MB of every program's memory and part of its
    // start-up. A setting the user made stands.
    ::setenv("GDK_GL", "disable", 0);
    wxSetAssertHandler(detail::assertHandler);
    wxApp::SetInstance(new detail::App);
    // The toolkit's own complaint about the display would come before ours; it is said once, here.
    wxLog::EnableLogging(false);
    const bool entered = wxEntryStart(argc, argv);
    detail::releaseDisplayProbe();
    wxLog::EnableLogging(true);
    if (!entered) {
        std::fprintf(stderr, "%s: cannot open the display\n", programName(argv).c_str());
        return false;
    }
    plat::useDesktopDateFormat();
    // The fonts' configuration is read on a thread of the text library's while the toolkit loads
    // its theme; only now, as the locale is set for good: a thread reading it while the toolkit's
    // start or the date format set it could crash.
    plat::gfx::startFontConfiguration();
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        std::fprintf(stderr, "%s: cannot open the display\n", programName(argv).c_str());
        return false;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Warning);
    wxTheApp->SetExitOnFrameDelete(false);
    s.started = true;
    s.quitting = false;
    s.timer = std::make_unique<detail::QueueTimer>();

    detail::takeScreenMetrics();
    detail::followTheme();
    detail::changeStatesAtOnce();
    detail::leaveMenuBarKeyToWindows();
    detail::readyFocusForKeys();
    detail::keepChoosersOffRecentFiles();
    detail::applyProgramIcon();
    detail::useSharedScreenImages(true);

    ui::setBackend(&detail::screenBackend());
    plat::setQueueWakeup([] { detail::wakeup(); });
    if (const int fd = detail::screenConnectionFd(); fd >= 0)
        s.screenSource = plat::addWaitSource(fd, POLLIN, detail::serveScreen);
    if (::pipe2(s.kickPipe, O_NONBLOCK | O_CLOEXEC) == 0)
        s.kickSource = plat::addWaitSource(s.kickPipe[0], POLLIN, detail::serveKick);
    detail::schedulePump();
    return true;
}

bool started() { return ls().started; }

int startupShowCommand(int fallback) {
    const int c = ls().showCommand;
    return c == SW_SHOWDEFAULT ? fallback : c;
}

int runMessageLoop() {
    auto& s = ls();
    if (!s.started) return plat::runMessageLoop();
    MSG m;
    if (!s.quitting) {
        wxGUIEventLoop loop;
        s.mainLoop = &loop;
        // The queue is served once before the toolkit's loop runs: the windows shown so far paint
        // their buffers now, so the toolkit's first drawing of them shows what they painted, not
        // empty buffers that the next pump's paint would have it draw again. The requests that
        // show them go to the display first, so they come up while they paint.
        if (GdkDisplay* display = gdk_display_get_default()) gdk_display_flush(display);
        detail::pump();
        detail::schedulePump();
        if (!s.quitting) loop.Run();
        s.mainLoop = nullptr;
    }
    s.quitting = false;
    if (PeekMessage(&m, 0, WM_QUIT, WM_QUIT, PM_REMOVE) && m.message == WM_QUIT) return static_cast<int>(m.wParam);
    return 0;
}

void stop() {
    auto& s = ls();
    if (!s.started) return;
    plat::setQueueWakeup(nullptr);
    if (s.screenSource) plat::removeWaitSource(s.screenSource);
    s.screenSource = 0;
    if (s.kickSource) plat::removeWaitSource(s.kickSource);
    s.kickSource = 0;
    for (int& fd : s.kickPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    s.kicked = false;
    ui::setBackend(nullptr);
    ui::setScreenDialogFont(std::string(), 0);
    detail::destroyAllMirrors();
    if (IsWindow(s.actionWindow)) DestroyWindow(s.actionWindow);
    s.actionWindow = 0;
    s.actions.clear();
    s.watches.clear();
    s.timer.reset();
    s.started = false;
    detail::useSharedScreenImages(false);
    wxEntryCleanup();
}

bool screenRect(HWND hwnd, RECT& rect) { return ls().started && detail::nativeScreenRect(hwnd, rect); }

bool nativeClientSize(HWND hwnd, SIZE& size) { return ls().started && detail::nativeClientSize(hwnd, size); }

int timesDrawn(HWND hwnd) { return ls().started ? detail::nativeTimesDrawn(hwnd) : 0; }

bool nativeVerticalBar(HWND hwnd, int& position, int& thumb, int& range) {
    return ls().started && detail::nativeVerticalBar(hwnd, position, thumb, range);
}

bool saveScreenshot(const std::string& path, HWND hwnd) { return ls().started && detail::saveScreenshot(path, hwnd); }

std::string menuItemTip(HWND frame, UINT command) {
    return ls().started ? detail::nativeMenuItemTip(frame, command) : std::string();
}

std::string menuItemShown(HWND frame, UINT command) {
    return ls().started ? detail::nativeMenuItemShown(frame, command) : std::string();
}

std::string openMenus(HWND frame) { return ls().started ? detail::nativeOpenMenus(frame) : std::string(); }

bool nativeTextFits(HWND hwnd, std::string& detail) {
    if (!ls().started) {
        detail = "not shown";
        return false;
    }
    return detail::nativeTextFits(hwnd, detail);
}

}  // namespace wxui
