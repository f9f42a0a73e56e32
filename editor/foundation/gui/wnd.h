// wnd: the editor's own window object behind every editing window (schematic and symbol windows
// derive from it). The view that hosts the window forwards its mouse, key, timer and scroll
// messages to the virtual operations; the base gives each a neutral default, holds the window,
// the hosting view and a copy of the title, and offers cursor and invalidation helpers.
//
// The view's forwarding: mouse messages pass (x, y, keys) with x, y in client pixels and keys the
// MK_ flags; WM_KEYDOWN calls keyDown (virtual key, key flags) once per repeat; WM_HSCROLL and
// WM_VSCROLL call hScroll / vScroll (code, position) except for SB_ENDSCROLL; WM_TIMER calls
// timer (id) before the view's own handling.
//
// Operations named slotN carry no behaviour here; they keep their place for the editing windows.
#pragma once

#include "platform/base/types.h"

class wnd {
public:
    wnd();
    virtual ~wnd();
    wnd(const wnd&) = delete;
    wnd& operator=(const wnd&) = delete;

    virtual void leftButtonDown(int x, int y, int keys);
    virtual void rightButtonDown(int x, int y, int keys);
    virtual void leftButtonUp(int x, int y, int keys);
    virtual void rightButtonUp(int x, int y, int keys);
    virtual void mouseMove(int x, int y, int keys);
    virtual void leftDoubleClick(int x, int y, int keys);
    virtual void rightDoubleClick(int x, int y, int keys);
    virtual void keyDown(int vk, int flags);
    virtual void slot9(int, int);
    // BeginPaint and EndPaint: validates the window.
    virtual void paint();
    // -1: not handled.
    virtual int timer(int id);
    virtual void slot12(int, int);
    virtual void slot13(int, int, int);
    virtual int hScroll(int code, int position);
    virtual int vScroll(int code, int position);
    // The window's size changed (size kind, width, height).
    virtual void size(int kind, int cx, int cy);
    virtual int resetState();  // 1
    virtual int close() = 0;
    virtual int slot19(int, int);  // 1
    virtual int slot20();          // 0
    virtual int slot21(int);       // 1
    virtual void slot22(int, int, int, int);
    virtual void slot23(int, int);
    virtual void slot24(int, int);
    // Raw scroll message: codes 0..7 go to vScroll (vertical) or hScroll with the thumb position
    // for SB_THUMBPOSITION / SB_THUMBTRACK, else -1; returns that answer. Codes above 7: wParam.
    virtual LRESULT scrollCommand(WPARAM wParam, LPARAM lParam, int vertical);
    virtual void slot26(int, int, int);
    virtual void slot27(int);
    virtual void slot28(int, int, int);
    // The window became the current one.
    virtual int makeCurrent();  // 0
    virtual void slot30(int, int);
    // Scrolls both ways (horizontal code and position, vertical code and position).
    virtual void scrollBy(int hCode, int hPosition, int vCode, int vPosition);
    // Restores a minimised window and brings it to the front.
    virtual void bringToFront();
    virtual void slot33(int);
    virtual void slot34();
    virtual void slot35(int, int);
    virtual void slot36(int);
    virtual int slot37(int);  // 1
    virtual void slot38(int);
    virtual void slot39();
    // DefWindowProc on the window with the message (the first argument is not used).
    virtual LRESULT defWindowProc(HWND unused, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual int slot41(int, int, int);  // -1
    virtual int slot42(int);            // 0
    virtual int slot43();               // 0
    virtual int slot44();               // 0

    // Invalidates the whole client area (with erase).
    void invalidate();
    // Sets the caption of the view's parent (the frame) unless the title shown is the same text.
    void setTitle(const char* text);
    const char* title() const { return title_; }
    // The mouse position in the window's client coordinates, and moving it there.
    void getCursorPos(int* x, int* y);
    void setCursorPos(int x, int y);
    void releaseCursorClip();

    HWND window = 0;  // the window the object draws in (set by the subclass)
    HWND view = 0;    // the hosting view; its parent is the frame that shows the title

private:
    char* title_ = nullptr;  // last title set; null until then
};
