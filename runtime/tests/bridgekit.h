// What the bridge tests, the test bridge (testbridge.cpp, built as "liaisor" in the build's
// tests/bridgekit folder) and the test peer (bridgepeer.cpp, beside it) share: the receiving window
// of a link endpoint, the test-only codes the two programs answer, and reply helpers.
#pragma once

#include "platform/base/window.h"
#include "runtime/bridgeclient.h"
#include "runtime/bridgetransport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace bridgekit {

// Test-only request codes.
constexpr WORD kEcho = 900;       // reply = the request's text (in the bridge: inline texts only)
constexpr WORD kDescribe = 901;   // reply "<text length field> <characters> <hash>" of the text received
constexpr WORD kJournal = 902;    // reply = the journal's lines since the last kJournal, then cleared
constexpr WORD kStartInfo = 903;  // bridge: "show=<n> args=<a>|<b>|..."
constexpr WORD kHoldSlots = 904;  // peer: takes as many slots as the text says and keeps them
constexpr WORD kSilent = 905;     // answers 1 and leaves the reply field alone

constexpr const char* kPeerClass = "BridgeKitPeer";

inline std::uint32_t hashOf(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

inline std::string describe(std::int32_t textLength, const std::string& text) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %zu %08x", textLength, text.size(), hashOf(text));
    return buf;
}

// The text a record carries; in the bridge, a spilled text is read from its file (left in place).
inline std::string recordText(const ipcRecord* r) {
    if (r->textLength > 0 && bridgeLink().ownId == 0) {
        std::ifstream in(r->text, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.substr(0, all.find('\0'));
    }
    return std::string(r->text);
}

// Writes a reply as the bridge does: the text and its NUL, cut to the capacity.
inline void writeReply(ipcRecord* r, const std::string& reply) {
    if (r->reply <= 0) return;
    const std::size_t n = std::min(reply.size() + 1, static_cast<std::size_t>(r->reply));
    std::memcpy(r->text, reply.c_str(), n);
    r->reply = static_cast<std::int32_t>(n);
}

// Answers the test codes both test programs answer alike (kEcho, kDescribe, kJournal, kSilent):
// true, with `result` set, when `code` is one of them.
inline bool answerTestCode(WORD code, ipcRecord* r, const std::string& text, std::string& journal, long& result) {
    result = 1;
    switch (code) {
    case kEcho: writeReply(r, text); return true;
    case kDescribe: writeReply(r, describe(r->textLength, text)); return true;
    case kJournal:
        writeReply(r, journal);
        journal.clear();
        return true;
    case kSilent: return true;
    default: return false;
    }
}

// What the receiving window hands records to (an endpoint's handle, as a rule).
inline std::function<long(WORD, ipcRecord*)> handler;

inline LRESULT linkWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ipcRecord* record = nullptr;
    WORD code = 0;
    if (bridgeReceive(msg, wParam, lParam, &record, &code)) {
        if (!record || !handler) return 0;
        const long result = handler(code, record);
        bridgeReleaseRecord(record);
        return result;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The receiving window of the test programs: the program ends when it is destroyed, and it
// destroys itself when its timer comes due (so that a program a test left behind does not linger).
inline LRESULT programWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return linkWindowProc(hwnd, msg, wParam, lParam);
}

inline HWND makeLinkWindow(const char* className, const char* title, WNDPROC proc = linkWindowProc) {
    WNDCLASS wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    return CreateWindow(className, title, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
}

}  // namespace bridgekit
