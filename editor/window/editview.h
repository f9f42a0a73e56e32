// The window that hosts an editing window on the screen: a child (or top-level) window of the
// class "DraftwellEditView" (double clicks, both scroll bars, range 0..100) whose procedure hands
// every mouse, key, scroll, timer, size and paint message to the editing window attached to it.
// The wheel scrolls a line a notch (with Shift sideways) and with Ctrl zooms about the pointer.
#pragma once

#include "platform/base/types.h"

class schWnd;
class wnd;

constexpr const char* editViewClassName = "DraftwellEditView";

// Registers the class once; true when it is registered.
bool registerEditViewClass();
// A view window; style adds to WS_HSCROLL | WS_VSCROLL.
HWND createEditView(HWND parent, DWORD style, int x, int y, int width, int height);
// Ties the editing window to the view (null: none); the view does not own it.
void attachEditWindow(HWND view, wnd* editing);
wnd* attachedEditWindow(HWND view);
// The view's handling of one message for its editing window: true when handled (result set).
bool forwardToEditWindow(wnd* editing, HWND view, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
