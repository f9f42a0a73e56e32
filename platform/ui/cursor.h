// Cursors by kind (a system shape or a cursor resource of the program, by name), the cursor shown
// now, the ShowCursor counter, and the mouse position as the presentation backend reports it.
// What a kind looks like on screen is the backend's business.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/resources.h"

#include <string>

// System cursors, as MAKEINTRESOURCE numbers for LoadCursor(0, ...).
constexpr unsigned IDC_ARROW_ID = 32512;
constexpr unsigned IDC_IBEAM_ID = 32513;
constexpr unsigned IDC_WAIT_ID = 32514;
constexpr unsigned IDC_CROSS_ID = 32515;
constexpr unsigned IDC_UPARROW_ID = 32516;
constexpr unsigned IDC_SIZENWSE_ID = 32642;
constexpr unsigned IDC_SIZENESW_ID = 32643;
constexpr unsigned IDC_SIZEWE_ID = 32644;
constexpr unsigned IDC_SIZENS_ID = 32645;
constexpr unsigned IDC_SIZEALL_ID = 32646;
constexpr unsigned IDC_NO_ID = 32648;
constexpr unsigned IDC_HAND_ID = 32649;
constexpr unsigned IDC_APPSTARTING_ID = 32650;
constexpr unsigned IDC_HELP_ID = 32651;

inline const char* const IDC_ARROW = MAKEINTRESOURCE(IDC_ARROW_ID);
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(IDC_IBEAM_ID);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(IDC_WAIT_ID);
inline const char* const IDC_CROSS = MAKEINTRESOURCE(IDC_CROSS_ID);
inline const char* const IDC_UPARROW = MAKEINTRESOURCE(IDC_UPARROW_ID);
inline const char* const IDC_SIZENWSE = MAKEINTRESOURCE(IDC_SIZENWSE_ID);
inline const char* const IDC_SIZENESW = MAKEINTRESOURCE(IDC_SIZENESW_ID);
inline const char* const IDC_SIZEWE = MAKEINTRESOURCE(IDC_SIZEWE_ID);
inline const char* const IDC_SIZENS = MAKEINTRESOURCE(IDC_SIZENS_ID);
inline const char* const IDC_SIZEALL = MAKEINTRESOURCE(IDC_SIZEALL_ID);
inline const char* const IDC_NO = MAKEINTRESOURCE(IDC_NO_ID);
inline const char* const IDC_HAND = MAKEINTRESOURCE(IDC_HAND_ID);
inline const char* const IDC_APPSTARTING = MAKEINTRESOURCE(IDC_APPSTARTING_ID);
inline const char* const IDC_HELP = MAKEINTRESOURCE(IDC_HELP_ID);

// System icons.
inline const char* const IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const char* const IDI_HAND = MAKEINTRESOURCE(32513);
inline const char* const IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const char* const IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const char* const IDI_ASTERISK = MAKEINTRESOURCE(32516);
inline const char* const IDI_ERROR = IDI_HAND;
inline const char* const IDI_WARNING = IDI_EXCLAMATION;
inline const char* const IDI_INFORMATION = IDI_ASTERISK;

// A system cursor with instance 0 and an IDC_ number; else a cursor resource of the instance by
// name (without regard to case). 0 when there is none. The same kind gives the same handle.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HICON LoadIcon(HINSTANCE instance, const char* name);
// Makes the cursor current (0: no cursor); returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Raises (TRUE) or lowers the display counter; the cursor shows while it is 0 or more. Returns the
// new count.
int ShowCursor(BOOL show);
// Loaded cursors are shared; destroying one is allowed and changes nothing.
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);

// The mouse position in screen coordinates (the backend keeps it up to date; SetCursorPos asks the
// backend to move the pointer; FALSE, with the position unchanged, where the display does not let
// a program move it). ClipCursor keeps the pointer in a rectangle (null: anywhere).
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);

namespace ui {

// What a cursor or icon handle stands for: a system shape ("#32512" style numbers as
// resourceName gives them, e.g. "#32514" for the wait cursor) or a resource name ("PENCIL").
// "" for 0 or an unknown handle.
std::string cursorKind(HCURSOR cursor);
std::string iconKind(HICON icon);
// The ShowCursor counter.
int cursorShowCount();
// The backend reports the pointer's position (screen coordinates).
void setCursorPosition(int x, int y);

}  // namespace ui
