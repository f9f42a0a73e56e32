/*
 * Runs the message queue: posting, fetching, dispatching, timers, key state and the descriptors
 * watched beside them, all kept in the one State that st() returns. A fetch serves ready
 * descriptors and marks due timers, then offers posted messages, a quit request, painting and
 * timers, in that order. When nothing matches, GetMessage sleeps in poll until a descriptor is
 * ready or a timer comes due, and looks again. Callbacks may change the lists they were called
 * from, so sources and filters are found again by id instead of being held by iterator across a
 * call.
 */
#include "platform/base/msgloop.h"

#include "platform/base/clock.h"
#include "platform/base/window_internal.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <poll.h>
#include <unistd.h>

using plat::detail::find;
using plat::detail::State;
using plat::detail::Timer;

namespace {

State& st() { return plat::detail::state(); }

// As in Win32, a filter of -1 asks for messages that belong to no window, so validFilter has to
// accept it without a lookup.
constexpr HWND kThreadOnly = static_cast<HWND>(-1);

int dispatching = 0;  // DispatchMessage calls running now (see plat::dispatchDepth)

// Both limits 0 means no restriction. With min 10 and max 5, the messages 12 and 3 pass and 7 does
// not.
bool inRange(UINT msg, UINT min, UINT max) {
    if (min == 0 && max == 0) return true;
    if (min <= max) return msg >= min && msg <= max;
    return msg >= min || msg <= max;  // an inverted range admits what lies outside it
}

BOOL postToQueue(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    // The tick count is cut to 32 bits, so message times wrap after about 49.7 days.
    m.time = static_cast<DWORD>(plat::tickMs());
    st().posted.push_back(m);
    // Comes after the push, so that the hook finds the message already in the queue.
    plat::detail::notifyWakeup();
    return TRUE;
}

// The result points into the timer list; don't use it after a timer has been added or removed.
Timer* findTimer(HWND hwnd, UINT_PTR id) {
    for (auto& t : st().timers) {
        if (t.hwnd == hwnd && t.id == id) return &t;
    }
    return nullptr;
}

// Marks the timers whose time has come; one that comes due again before its WM_TIMER was taken
// stays a single pending WM_TIMER.
void expireTimers(std::uint64_t now) {
    for (auto& t : st().timers) {
        if (now < t.due) continue;
        // readyAt keeps the first missed due time while the timer stays pending, so a timer that
        // has waited long keeps its place in takeMessage's choice.
        if (!t.ready) {
            t.ready = true;
            t.readyAt = t.due;
        }
        // Counts from now and not from the old due time, so missed periods are not made up: with
        // elapse 100, due 1000 and now 1350, one WM_TIMER is pending and the next is due at 1450.
        t.due = now + t.elapse;
    }
}

// Bit 0x80 of a key's state means down, bit 0x01 is its toggle (Caps Lock on or off).
void noteKey(const MSG& m) {
    auto& keys = st().keys;
    const unsigned vk = static_cast<unsigned>(m.wParam & 0xFF);
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
        // Flips the toggle only on the change from up to down; the repeated key-downs of a held
        // key would otherwise switch it back and forth.
        if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01;
        keys[vk] |= 0x80;
    } else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) {
        keys[vk] &= static_cast<std::uint8_t>(~0x80);
    }
}

// Looks for the next message that passes the window filter and the range. Even with remove false
// it serves the wait sources and marks due timers, so callbacks may run during a mere peek.
bool takeMessage(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    State& s = st();
    // Right after the pump's own wait the sources were just looked at: another look would only
    // cost a system call per message (a cross-process send answered is one wait and one message).
    if (!s.sources.empty() && !std::exchange(s.sourcesJustWaited, false)) plat::serviceWaitSources(0);
    const std::uint64_t now = plat::tickMs();
    expireTimers(now);

    // Messages that don't pass stay where they are, so a filtered fetch does not disturb the order
    // of the rest.
    for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
        if (!plat::detail::passesWindowFilter(it->hwnd, filter) || !inRange(it->message, min, max)) continue;
        *out = *it;
        if (remove) {
            s.posted.erase(it);
            // The key state follows the messages as they are taken, not as they are posted. A peek
            // leaves it alone, or a key peeked at and then taken would count twice.
            noteKey(*out);
        }
        return true;
    }
    // The quit request comes up once no posted message matches, and neither the window filter nor
    // the range holds it back.
    if (s.quitRequested) {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = static_cast<WPARAM>(s.quitCode);
        out->time = static_cast<DWORD>(now);
        if (remove) s.quitRequested = false;
        return true;
    }
    if (inRange(WM_PAINT, min, max)) {
        if (HWND p = plat::detail::nextWindowToPaint(filter)) {
            *out = MSG{};
            out->hwnd = p;
            out->message = WM_PAINT;
            out->time = static_cast<DWORD>(now);
            return true;  // stays until the window is validated
        }
    }
    if (inRange(WM_TIMER, min, max)) {
        Timer* best = nullptr;
        for (auto& t : s.timers) {
            if (!t.ready || !plat::detail::passesWindowFilter(t.hwnd, filter)) continue;
            // The timer that became due first wins; on a tie, the one that was set first, by seq.
            if (!best || t.readyAt < best->readyAt || (t.readyAt == best->readyAt && t.seq < best->seq)) best = &t;
        }
        if (best) {
            *out = MSG{};
            out->hwnd = best->hwnd;
            out->message = WM_TIMER;
            out->wParam = best->id;
            // The callback travels in lParam, where DispatchMessage compares it with the live
            // timer before calling it.
            out->lParam = reinterpret_cast<LPARAM>(best->proc);
            out->time = static_cast<DWORD>(now);
            if (remove) best->ready = false;
            return true;
        }
    }
    return false;
}

// How long a wait for the filter's messages may last before a timer of the filter comes due:
// -1 without such a timer, or when the clock only moves when a test moves it.
int waitTimeout(HWND filter, UINT min, UINT max) {
    if (plat::clockIsDriven() || !inRange(WM_TIMER, min, max)) return -1;
    const std::uint64_t now = plat::tickMs();
    std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
    for (auto& t : st().timers) {
        if (!plat::detail::passesWindowFilter(t.hwnd, filter)) continue;
        // An overdue timer gives 0, so the wait only polls and returns.
        best = std::min(best, t.due > now ? t.due - now : 0);
    }
    if (best == std::numeric_limits<std::uint64_t>::max()) return -1;
    // poll takes an int, so longer waits are cut to the largest one; the loop then simply waits
    // again.
    return static_cast<int>(std::min<std::uint64_t>(best, 0x7FFFFFFF));
}

bool validFilter(HWND filter) { return filter == 0 || filter == kThreadOnly || find(filter); }

bool keyDown(UINT vk) { return (st().keys[vk & 0xFF] & 0x80) != 0; }

// The character a key types, 0 for none (US layout).
int charForKey(UINT vk) {
    const bool shift = keyDown(VK_SHIFT) || keyDown(VK_LSHIFT) || keyDown(VK_RSHIFT);
    const bool ctrl = keyDown(VK_CONTROL) || keyDown(VK_LCONTROL) || keyDown(VK_RCONTROL);
    const bool caps = (st().keys[VK_CAPITAL] & 0x01) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives the control characters 1 to 26: Ctrl+C is 3.
        if (ctrl) return static_cast<int>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other out, so both together type a small letter.
        return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
    }
    if (ctrl) return 0;
    // The string is indexed by the digit: Shift+2 takes entry 2, '@'.
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + (vk - VK_NUMPAD0));
    struct Pair {
        UINT vk;
        char plain;
        char shifted;
    };
    static constexpr Pair table[] = {
        {VK_SPACE, ' ', ' '},     {VK_RETURN, '\r', '\r'},  {VK_BACK, '\b', '\b'},     {VK_TAB, '\t', '\t'},
        {VK_ESCAPE, 27, 27},      {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},
        {VK_DECIMAL, '.', '.'},   {VK_DIVIDE, '/', '/'},    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},
        {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
        {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},
        {VK_OEM_7, '\'', '"'},
    };
    for (const auto& p : table) {
        if (p.vk == vk) return shift ? p.shifted : p.plain;
    }
    return 0;
}

}  // namespace

namespace plat::detail {

void notifyWakeup() {
    State& s = state();
    // A hook that itself posts or sets a timer would come back here without end; notices that
    // arrive while it runs are dropped.
    if (!s.wakeup || s.inWakeup) return;
    // Called through a copy, because the hook may replace itself with setQueueWakeup while it
    // runs.
    auto fn = s.wakeup;
    s.inWakeup = true;
    fn();
    state().inWakeup = false;
}

void forgetWindowInQueue(HWND hwnd) {
    State& s = state();
    s.posted.erase(std::remove_if(s.posted.begin(), s.posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                   s.posted.end());
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                   s.timers.end());
}

}  // namespace plat::detail

// ---- Posting ----------------------------------------------------------------------------------

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Window 0 and windows of this process go to the local queue; a handle of another process goes
    // through the remote link if there is one, and anything else fails.
    if (!hwnd || find(hwnd)) return postToQueue(hwnd, msg, wParam, lParam);
    State& s = st();
    if (plat::isRemoteHandle(hwnd) && s.remote) return s.remote->post(hwnd, msg, wParam, lParam) ? TRUE : FALSE;
    return FALSE;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::gettid()); }

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Only the calling thread's own id is accepted. The message carries no window, so
    // DispatchMessage hands it to no window procedure; a filter or the loop itself has to act on
    // it.
    if (threadId != GetCurrentThreadId()) return FALSE;
    return postToQueue(0, msg, wParam, lParam);
}

// Sets a flag instead of queueing a message, so messages already posted are still delivered first.
// A second call before the WM_QUIT is taken only replaces the exit code.
void PostQuitMessage(int exitCode) {
    State& s = st();
    s.quitRequested = true;
    s.quitCode = exitCode;
    plat::detail::notifyWakeup();
}

// ---- Pumping ----------------------------------------------------------------------------------

BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
    if (!msg || !validFilter(hwnd)) return -1;
    for (;;) {
        if (takeMessage(msg, hwnd, min, max, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
        plat::serviceWaitSources(waitTimeout(hwnd, min, max));
        st().sourcesJustWaited = true;
        // A callback run during the wait may have destroyed the filter window; without this check
        // the loop could wait on for messages that can no longer come.
        if (!validFilter(hwnd)) return -1;
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlags) {
    if (!msg || !validFilter(hwnd)) return FALSE;
    return takeMessage(msg, hwnd, min, max, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WaitMessage() {
    MSG m;
    for (;;) {
        // Only peeks, so the message is still there for the GetMessage or PeekMessage that
        // follows.
        if (takeMessage(&m, 0, 0, 0, false)) return TRUE;
        plat::serviceWaitSources(waitTimeout(0, 0, 0));
    }
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    const UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_KEYUP && m != WM_SYSKEYUP) return FALSE;
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
        // charForKey reads the key state that noteKey updated when this message was taken, so
        // Shift counts as it stood at this key. Translate a message before fetching the next.
        if (int c = charForKey(static_cast<UINT>(msg->wParam & 0xFF))) {
            MSG ch = *msg;
            ch.message = (m == WM_SYSKEYDOWN) ? WM_SYSCHAR : WM_CHAR;
            ch.wParam = static_cast<WPARAM>(static_cast<unsigned char>(c));
            st().posted.push_front(ch);  // the character follows its key at once
            plat::detail::notifyWakeup();
        }
    }
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // Only a callback that a live timer of this window and id was set with is ever called: an
        // address that arrived in a posted message is not code to run.
        Timer* t = findTimer(msg->hwnd, msg->wParam);
        if (!t || reinterpret_cast<LPARAM>(t->proc) != msg->lParam) return 0;
        // The callback may kill or reset its own timer, so the address is copied first and t is
        // not touched after the call.
        TIMERPROC proc = t->proc;
        proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(plat::tickMs()));
        return 0;
    }
    // The window may have been destroyed between the fetch and this call.
    if (!msg->hwnd || !find(msg->hwnd)) return 0;
    // Keys and clicks queued before a modal dialog disabled their window's top-level window are
    // dropped, as the native layer drops them once it is disabled: otherwise they reach the owner
    // inside the dialog's own loop and act on what the dialog is editing. A command queued from a
    // menu, a toolbar or a key chosen just before the dialog opened is the user's input too: run
    // inside the dialog's loop it would free what the dialog shows.
    const UINT m = msg->message;
    const bool input =
        (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_COMMAND;
    if (input && !plat::detail::inputAllowed(msg->hwnd)) return 0;
    // Counts nested dispatches: a dialog loop run from inside a window procedure brings the depth
    // to 2. The destructor counts down on either return below and when an exception passes
    // through. Timer callbacks have returned above and are not counted.
    struct depthScope {
        depthScope() { ++dispatching; }
        ~depthScope() { --dispatching; }
    } depth;
    if (msg->message == WM_PAINT) return plat::detail::deliverPaint(msg->hwnd, msg->wParam, msg->lParam);
    const WNDPROC proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(msg->hwnd, GWLP_WNDPROC));
    return CallWindowProc(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL CallMsgFilter(MSG* msg, int code) {
    if (!msg) return FALSE;
    // Filters are asked from the newest to the oldest. The ids are copied first because a filter
    // may add or remove filters: one added meanwhile is not asked about this message.
    std::vector<int> ids;
    for (auto it = st().filters.rbegin(); it != st().filters.rend(); ++it) ids.push_back(it->id);
    for (int id : ids) {
        // Stays empty when a filter asked earlier removed this one, which is then skipped. Being a
        // copy, it also lets a filter remove itself while it runs.
        plat::MessageFilter fn;
        for (auto& f : st().filters) {
            if (f.id == id) fn = f.fn;
        }
        if (fn && fn(*msg, code)) return TRUE;
    }
    return FALSE;
}

// ---- Timers -----------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    State& s = st();
    if (hwnd && !find(hwnd)) return 0;
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    // A timer that exists for this window and id is set anew in place. Without a window, id 0
    // always makes a new timer.
    Timer* t = (hwnd || id) ? findTimer(hwnd, id) : nullptr;
    if (!t) {
        if (!hwnd) {
            do {
                // A new timer without a window gets its id from the counter, whatever id was asked
                // for. The loop passes over 0 and ids still in use after the counter has wrapped.
                id = s.nextThreadTimerId++;
                if (s.nextThreadTimerId == 0) s.nextThreadTimerId = 1;
            } while (id == 0 || findTimer(0, id));
        }
        s.timers.push_back(Timer{});
        t = &s.timers.back();
        t->hwnd = hwnd;
        t->id = id;
    }
    t->elapse = elapse;
    t->proc = proc;
    t->due = plat::tickMs() + elapse;
    // Setting a timer again drops a tick that was pending and starts a full new period.
    t->ready = false;
    t->readyAt = 0;
    t->seq = ++s.timerSeq;
    plat::detail::notifyWakeup();
    // 0 reports failure, so a window's timer with id 0 returns 1; its id stays 0, and KillTimer
    // needs that 0.
    return (hwnd && id == 0) ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& timers = st().timers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) return FALSE;
    // A tick that was ready but not yet taken goes with the entry.
    timers.erase(it);
    plat::detail::notifyWakeup();
    return TRUE;
}

// ---- Keyboard state ---------------------------------------------------------------------------

SHORT GetKeyState(int vk) {
    const std::uint8_t k = st().keys[static_cast<unsigned>(vk) & 0xFF];
    // 0x8000 is the sign bit of a SHORT, so callers may test a held key with < 0.
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
    // Reads the same table as GetKeyState, so it too changes as key messages are taken; only the
    // toggle bit is left out.
    const std::uint8_t k = st().keys[static_cast<unsigned>(vk) & 0xFF];
    return static_cast<SHORT>((k & 0x80) ? 0x8000 : 0);
}

namespace plat {

// Handles what is ready without waiting for more. False means a quit request was met, and the
// caller should leave its own loop as well.
bool pumpPending(int filterCode) {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));  // for the loop that encloses this one
            return false;
        }
        if (CallMsgFilter(&m, filterCode)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return true;
}

int runMessageLoop() {
    MSG m;
    for (;;) {
        BOOL r = GetMessage(&m, 0, 0, 0);
        if (r == 0) return static_cast<int>(m.wParam);
        // The message was not filled in on an error, so this test has to come before anything
        // reads it.
        if (r == -1) return -1;
        if (CallMsgFilter(&m, MSGF_USER)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

int addMessageFilter(MessageFilter filter) {
    State& s = st();
    if (!filter) return 0;
    const int id = s.nextFilterId++;
    // Added at the end, which makes it the first to be asked, since CallMsgFilter goes backwards.
    s.filters.push_back(detail::Filter{id, std::move(filter)});
    return id;
}

bool removeMessageFilter(int id) {
    auto& f = st().filters;
    auto it = std::find_if(f.begin(), f.end(), [&](const detail::Filter& x) { return x.id == id; });
    if (it == f.end()) return false;
    f.erase(it);
    return true;
}

int addWaitSource(int fd, short events, WaitCallback callback) {
    State& s = st();
    // 0 is the failure answer here. The descriptor remains the caller's: it is polled but not
    // closed by this code.
    if (fd < 0 || !callback) return 0;
    const int id = s.nextSourceId++;
    s.sources.push_back(detail::Source{id, fd, events, std::move(callback), false});
    detail::notifyWakeup();
    return id;
}

bool removeWaitSource(int id) {
    auto& src = st().sources;
    auto it = std::find_if(src.begin(), src.end(), [&](const detail::Source& x) { return x.id == id; });
    if (it == src.end()) return false;
    // A source may be removed from its own callback, because serviceWaitSources runs a copy and
    // does not use the entry afterwards without finding it again.
    src.erase(it);
    detail::notifyWakeup();
    return true;
}

std::vector<WaitSource> waitSources() {
    std::vector<WaitSource> out;
    for (auto& s : st().sources) out.push_back(WaitSource{s.id, s.fd, s.events});
    return out;
}

int dispatchDepth() { return dispatching; }

int serviceWaitSources(int timeoutMs) {
    std::vector<pollfd> fds;
    std::vector<int> ids;
    for (auto& s : st().sources) {
        // A source whose callback is still running is left out, so a nested message loop inside
        // that callback does not enter it a second time.
        if (s.busy) continue;
        fds.push_back(pollfd{s.fd, s.events, 0});
        ids.push_back(s.id);
    }
    // With no sources this is a plain sleep for the timeout, endless at -1. A signal ends it with
    // an error, which returns 0 like a timeout, and the callers' loops look again.
    const int rc = ::poll(fds.empty() ? nullptr : fds.data(), fds.size(), timeoutMs);
    if (rc <= 0) return 0;
    int ran = 0;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        auto& src = st().sources;
        // An earlier callback of this round may have removed this source, so it is looked up again
        // by id.
        auto it = std::find_if(src.begin(), src.end(), [&](const detail::Source& x) { return x.id == ids[i]; });
        if (it == src.end() || it->busy) continue;
        it->busy = true;
        WaitCallback cb = it->cb;  // the list may change while it runs
        cb(fds[i].fd, fds[i].revents);
        // The callback may have changed the list and left the iterator invalid; the flag is
        // cleared by id, or the source would never be polled again.
        for (auto& x : st().sources) {
            if (x.id == ids[i]) x.busy = false;
        }
        ++ran;
    }
    return ran;
}

void setQueueWakeup(std::function<void()> wakeup) { st().wakeup = std::move(wakeup); }

long msUntilNextTimer() {
    auto& timers = st().timers;
    if (timers.empty()) return -1;
    const std::uint64_t now = tickMs();
    expireTimers(now);
    std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
    for (auto& t : timers) {
        // A ready timer has its due time already moved on by a period, so its flag has to be
        // looked at before the due time.
        if (t.ready) return 0;
        best = std::min(best, t.due > now ? t.due - now : 0);
    }
    return static_cast<long>(std::min<std::uint64_t>(best, 0x7FFFFFFF));
}

void setKeyState(UINT vk, bool down) {
    // Goes through noteKey so that the toggle bit changes as with a real key; no message is
    // queued.
    MSG m;
    m.message = down ? WM_KEYDOWN : WM_KEYUP;
    m.wParam = vk & 0xFF;
    noteKey(m);
}

}  // namespace plat
