// The messages that the cross-process tests and their peer program (xproc_peer.cpp) exchange.
#pragma once

#include "platform/base/winmsg.h"
#include "platform/base/system.h"
#include "platform/base/xproc.h"

#include <string>

namespace xproctest {

// Messages the peer's window answers.
constexpr UINT kEcho = WM_USER + 1;    // returns wParam + lParam
constexpr UINT kRelay = WM_USER + 2;   // sends to window wParam: kRelay(lParam, 0) when lParam is a
                                       // window, else kAsk; returns that result + 1000
constexpr UINT kAsk = WM_USER + 3;     // answered by the test's own window
constexpr UINT kRecord = WM_USER + 4;  // posted: remembers wParam
constexpr UINT kReport = WM_USER + 5;  // posted: posts kReported(count, 1 when in rising order) to window wParam
constexpr UINT kReported = WM_USER + 6;
constexpr UINT kDie = WM_USER + 7;             // the peer kills itself while handling it
constexpr UINT kSleep = WM_USER + 8;           // sleeps wParam ms, returns 8
constexpr UINT kPumpFor = WM_USER + 9;         // sends kCallBackLater to window wParam, then pumps messages
                                               // until a kEcho has come (1) or 5 s have passed (0)
constexpr UINT kCallBackLater = WM_USER + 10;  // returns at once; later sends kEcho to window wParam
constexpr UINT kCallBackNow = WM_USER + 11;    // (posted to itself by kCallBackLater)
constexpr UINT kMakeWindow = WM_USER + 12;     // makes an unpublished window titled "abc" (of the
                                               // peer's control class when wParam is 1), returns it
constexpr UINT kDestroyWindow = WM_USER + 13;  // destroys window wParam
// What the peer's procedure answers to a message from WM_USER up that is none of the above: a
// control there would have read a structure at lParam.
constexpr LRESULT kStray = 55;
// The class of the windows kMakeWindow(1) makes: registered like the controls' classes.
constexpr const char* kPeerControlClass = "PeerControl";

// The peer's messages carry only numbers: both sides declare them so that they cross.
inline void allowPeerMessages() {
    for (UINT m = kEcho; m <= kDestroyWindow; ++m) plat::allowMessageAcrossProcesses(m);
}

inline std::string peerPath() { return plat::programFolder() + "/platform_base_peer"; }

}  // namespace xproctest
