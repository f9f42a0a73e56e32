// Message boxes and beeps. A box is shown by the presentation backend (a native box on screen; the
// scripted responder in tests, which keeps each box's text and caption) and answers with the id of
// the button chosen. The owner (MB_APPLMODAL) or every top-level window of the program
// (MB_TASKMODAL, or no owner) is disabled while the box is up and enabled again afterwards.
#pragma once

#include "platform/ui/dialog.h"

#include <string>
#include <vector>

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;

constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_USERICON = 0x00000080;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;

constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_DEFMASK = 0x00000F00;

constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_MODEMASK = 0x00003000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_NOFOCUS = 0x00008000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_DEFAULT_DESKTOP_ONLY = 0x00020000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr UINT MB_RIGHT = 0x00080000;
constexpr UINT MB_RTLREADING = 0x00100000;

// The id of the button chosen; 0 when the box could not be shown. A null caption is "Error".
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
// Sounds a beep (0xFFFFFFFF: the simple one, else the MB_ICON... sound); the backend plays it.
BOOL MessageBeep(UINT type);

namespace ui {

// What a box asks: the backend's input.
struct MessageBoxRequest {
    HWND owner = 0;
    std::string text;
    std::string caption;
    UINT type = 0;
};

// The buttons of a box type (MB_OK ... MB_CANCELTRYCONTINUE) that close it, as command ids, left to
// right (the Help button of MB_HELP sends WM_HELP to the owner and is not listed).
std::vector<int> messageBoxButtons(UINT type);
// The id of the default button (MB_DEFBUTTONn, or the first button when n is past the last).
int messageBoxDefault(UINT type);

}  // namespace ui
