/*
 * Marks a window's whole client area for later repainting.
 */
#include "editor/window/showanew.h"

#include "platform/base/window.h"

void showAnew(HWND window, bool erase) {
    // In Win32, a null handle here would invalidate every window.
    if (window) InvalidateRect(window, nullptr, erase ? TRUE : FALSE);
}
