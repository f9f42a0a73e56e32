// Windows that the programs of one user find and message across processes.
//
// A program joins with plat::connectProcesses() before it makes its first window. It then owns a
// process part (the top bits of its window handles, window.h) and a Unix socket in the runtime
// folder, and installs the remote-window provider through which SendMessage, PostMessage,
// IsWindow, FindWindow and EnumWindows reach windows of other processes:
//
// - SendMessage to another process's window blocks until that window's procedure has returned in
//   its process and gives its result. While it waits, this process goes on serving messages that
//   other processes send to its own windows (so A -> bridge -> B -> A is answered), nothing else:
//   posted messages wait in the queue. A process that has ended (or ends while handling the
//   message) gives 0 at once.
// - PostMessage queues the message in the other process, after the ones this process posted there
//   before; that process handles it from its message loop. TRUE means it was handed to a live
//   process: a window that process has destroyed drops it there. Up to 10,000 messages wait on
//   the way to a process that does not read them; beyond that PostMessage fails.
// - Only numbers travel: wParam and lParam arrive as the numbers they were. Messages whose
//   parameters are addresses do not travel (messageCrossesProcesses), whatever their number: below
//   WM_USER those such as WM_SETTEXT, WM_GETTEXT, WM_CREATE; from WM_USER up everything but
//   registered messages and the program's own number-only messages it declared
//   (allowMessageAcrossProcesses), so never the controls' messages (list view, tree view, tab,
//   status bar...). Both sides refuse them, and the receiver delivers no message from WM_USER up
//   but a registered one to a window of a control's class (a global class).
// - FindWindow and EnumWindows see the windows that other processes published (publishWindow),
//   with the class and text they have now; a window of a process that has ended is not seen.
//   IsWindow on another process's handle is true while that process has the window.
// - Only processes of the same user are served: a connection from another user is dropped.
//
// The receiving side is one descriptor registered as a wait source of the message loop
// (msgloop.h), so the headless loop and a toolkit's loop serve other processes alike, and every
// PeekMessage serves them too; everything runs on the program's one thread.
//
// Files in the runtime folder: "windows" (the table of process parts and published windows, one
// line each, changed under its lock) and "p<part>.sock" (each process's socket).
#pragma once

#include "platform/base/types.h"

namespace plat {

// Takes a process part (the table's entries of processes that have ended are reclaimed; a part is
// given again as late as possible), opens this process's socket and installs the provider and
// the wait source. Returns 0 (also when already connected), EBUSY when this process has windows
// already, EACCES without a safe runtime folder, EUSERS when all 1,022 parts are taken,
// ENAMETOOLONG when the socket's path is too long for a Unix socket, or another errno value.
int connectProcesses();
// Withdraws this process: its windows are no longer found, its part is free again, its socket and
// connections are closed; sends this process is still waiting for return 0. The process part stays
// set while the process has windows (their handles keep it).
void disconnectProcesses();
bool processesConnected();

// Lists a window of this process under its class and text, so that other processes find it; the
// listing follows the window's text and goes with the window. The first window published tells a
// starter that waits for this program (process.h) that it is ready. FALSE when not connected or
// not a window of this process.
bool publishWindow(HWND hwnd);
bool unpublishWindow(HWND hwnd);
// Tells a starter that waits for this program that it is ready, for a program that publishes no
// window; only the first announcement counts.
void announceReady();

// Whether `msg` may travel between processes: below WM_USER the messages whose parameters are
// plain numbers or window handles (WM_CLOSE, WM_COMMAND, WM_SYSCOMMAND, WM_ACTIVATE, key and mouse
// messages...); registered messages (0xC000 to 0xFFFF); from WM_USER to 0xBFFF only those this
// program declared.
bool messageCrossesProcesses(UINT msg);
// Declares a message of the program's own, from WM_USER to 0xBFFF, whose parameters are only
// numbers, so that it travels to and from other processes; other numbers are ignored. The sending
// and the receiving program both declare it. Never a control's message.
void allowMessageAcrossProcesses(UINT msg);

}  // namespace plat
