// The program's message queue: posted messages, pumping (GetMessage / PeekMessage), dispatch,
// WM_QUIT, timers on the suite's clock, message filters, registered messages, and the seam through
// which other event sources (sockets of the cross-process layer, a toolkit's loop) meet the queue.
//
// What a pump takes, in order: posted messages (first in, first out), then the quit request of
// PostQuitMessage, then WM_PAINT for a visible window with an update area, then WM_TIMER for a
// timer that has come due. WM_PAINT and WM_TIMER are made when asked for, not queued: a window
// gets one WM_PAINT however often it was invalidated, and a timer that came due several times
// before the queue was read gives one WM_TIMER (timers that are due come in the order they came
// due). Before looking, the pump polls the registered wait sources without waiting and runs the
// callbacks of those that are ready.
#pragma once

#include "platform/base/winmsg.h"
#include "platform/base/types.h"
#include "platform/base/window.h"

#include <cstdint>
#include <functional>
#include <vector>

using SHORT = std::int16_t;

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;  // low 32 bits of plat::tickMs() when posted
    POINT pt;
};

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// ---- Posting ----------------------------------------------------------------------------------
// Appends to the queue; FALSE for a dead window. A null hwnd posts a thread message. A window of
// another process goes to the remote-window provider.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
DWORD GetCurrentThreadId();
// Only this thread has a queue: FALSE for another id.
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
// Asks for WM_QUIT (wParam = exitCode) once the posted messages have been taken.
void PostQuitMessage(int exitCode);

// ---- Pumping ----------------------------------------------------------------------------------
// hwnd: 0 any message of the thread, (HWND)-1 thread messages only, else that window and its
// descendants. min/max: a message range (both 0: all); WM_QUIT is returned whatever the range.
// Waits until a message comes (polling the wait sources, timed by the next timer). Returns 0 for
// WM_QUIT, -1 for a dead hwnd filter, else 1.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max);
// As GetMessage without waiting; FALSE when nothing is there. PM_REMOVE takes the message (a
// WM_PAINT stays until the window is validated); PM_NOREMOVE leaves it.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlags);
// Waits until the queue has something (see GetMessage). With a driven clock (plat::driveClock)
// a timer does not end the wait: only a wait source or a message does.
BOOL WaitMessage();
// For WM_KEYDOWN / WM_SYSKEYDOWN of a key that types a character, puts WM_CHAR / WM_SYSCHAR
// (wParam = the character, lParam copied) at the front of the queue. TRUE for any key message
// (down or up), FALSE for others. Letters
// follow Shift and Caps Lock, Ctrl+letter gives 1..26, digits, space, Enter (13), Backspace (8),
// Tab (9), Escape (27), the numeric pad and the US punctuation keys are translated.
BOOL TranslateMessage(const MSG* msg);
// Calls the window's procedure. A WM_TIMER whose lParam is the callback of a live timer of that
// window (or thread) and id calls the callback instead; any other lParam in a WM_TIMER is never
// called. A message for a dead window, or a thread message, is dropped (0).
LRESULT DispatchMessage(const MSG* msg);

// Offers a message to the message filters (newest first) with the code of the loop that took it
// (MSGF_DIALOGBOX, MSGF_MENU, MSGF_USER...). TRUE when one of them consumed it.
BOOL CallMsgFilter(MSG* msg, int code);

// ---- Timers -----------------------------------------------------------------------------------
// A window timer is named by (hwnd, id): setting it again replaces period and callback and starts
// the period afresh; returns the id (1 for id 0). A thread timer (null hwnd) with an id of an
// existing thread timer replaces it, else gets a new id, which is returned. 0 on failure. Periods
// are clamped to USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM. A timer comes due `elapse` ms after it
// was set and then every `elapse` ms from the time it last came due.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);  // also withdraws a WM_TIMER not yet taken

// ---- Registered messages ----------------------------------------------------------------------
// The same number for the same name (without regard to case) in every process of the user, from
// 0xC000 up; 0 for a null or empty name, a name with a line break, or when 0xFFFF is reached.
// The table lives in plat::runtimeFolder(); when there is none, numbers hold within this process.
UINT RegisterWindowMessage(const char* name);

// ---- Keyboard state (as of the key messages taken from the queue) -----------------------------
// High bit: down; low bit: toggled (Caps Lock...).
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);

namespace plat {

// Takes and dispatches every message there is (message filters with `filterCode`, translate,
// dispatch) and returns true when the queue is empty. On WM_QUIT it posts the quit request again,
// so the enclosing loop ends too, and returns false. Long operations and modal loops call it.
bool pumpPending(int filterCode = MSGF_USER);
// GetMessage, filters (MSGF_USER), translate, dispatch until WM_QUIT; returns its exit code.
int runMessageLoop();

// A filter sees each message a loop takes before it is translated; true consumes it.
using MessageFilter = std::function<bool(MSG& msg, int code)>;
int addMessageFilter(MessageFilter filter);  // an id for removeMessageFilter (never 0)
bool removeMessageFilter(int id);

// ---- Loop seam --------------------------------------------------------------------------------
// A wait source: a descriptor that GetMessage / WaitMessage wait on with poll(2) and that every
// pump polls without waiting. The callback runs with the poll's revents when it is ready; it is
// not called again while it runs. Returns an id (never 0), or 0 for a negative descriptor.
using WaitCallback = std::function<void(int fd, short revents)>;
int addWaitSource(int fd, short events, WaitCallback callback);
bool removeWaitSource(int id);
struct WaitSource {
    int id = 0;
    int fd = -1;
    short events = 0;
};
std::vector<WaitSource> waitSources();
// Polls the wait sources once, waiting up to timeoutMs (-1: no limit; 0: not at all), and runs the
// callbacks of the ready ones. Returns how many ran.
int serviceWaitSources(int timeoutMs);
// How many DispatchMessage calls are running now: above 0, a message's handler is pumping the
// queue itself (a long operation's progress box, a loop of its own).
int dispatchDepth();

// For a foreign event loop that drives this queue: called whenever there is new work (a message
// posted, the quit request, an invalidated window, a timer set or killed, wait sources changed).
// The foreign loop then pumps (pumpPending) and asks msUntilNextTimer again.
void setQueueWakeup(std::function<void()> wakeup);
// Milliseconds until the next timer comes due: 0 when one is due or waiting to be taken, -1 when
// there is no timer.
long msUntilNextTimer();

// The presentation backend reports keys pressed outside the queue (or tests set them).
void setKeyState(UINT vk, bool down);

}  // namespace plat
