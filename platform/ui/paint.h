// Painting windows, system colours and metrics. Every window paints into a screen buffer of its
// own (a platform/gfx image the size of its client area, made on first use): BeginPaint and GetDC
// give device contexts on it, and the presentation backend shows its pixels. A window's buffer is
// freed when the window is destroyed.
#pragma once

#include "platform/gfx/gdi.h"
#include "platform/ui/controls.h"

#include <string>

namespace plat::gfx {
class ScreenBuffer;
}

struct PAINTSTRUCT {
    HDC hdc = 0;
    BOOL fErase = FALSE;  // TRUE when WM_ERASEBKGND left the background to the painter
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

// Takes the window's update area (validating it), sends WM_ERASEBKGND when it asked for erasing,
// and returns a device context on the window's buffer clipped to the area. With no update area
// the context is clipped to nothing. 0 for a dead window.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A device context on the window's buffer (0: a screen context for measuring), freed with
// ReleaseDC.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

// ---- System colours ---------------------------------------------------------------------------
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;
constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;

COLORREF GetSysColor(int index);  // 0 for an unknown index
// A stock brush of the colour (never deleted by the caller).
HBRUSH GetSysColorBrush(int index);
// Sets system colours (the presentation backend follows the desktop's theme); WM_SYSCOLORCHANGE
// goes to the top-level windows.
BOOL SetSysColors(int count, const int* indices, const COLORREF* colors);

// ---- System metrics ---------------------------------------------------------------------------
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CMOUSEBUTTONS = 43;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;

int GetSystemMetrics(int index);  // 0 for an unknown index
UINT GetDoubleClickTime();

namespace ui {

// The screen as the presentation backend reports it (default 1920 x 1080 at 96 dpi); also sets
// the drawing layer's screen metrics.
void setScreenMetrics(int width, int height, int dpi);

// The font the screen draws dialog text with (the toolkit's own font at its text scale), which
// dialog units are then taken from, so that a dialog grows with its text: `face` at `emPixels`
// (the em height in pixels) stands for a template's 8-point "MS Shell Dlg". A template naming one
// of the system's dialog faces gets this face at a size scaled from 8 points alike; other faces
// keep their name at the same scale. An empty face (the default, and headless) leaves templates'
// fonts as they name them, at the screen's dpi.
void setScreenDialogFont(const std::string& face, int emPixels);
struct ScreenDialogFont {
    std::string face;
    int emPixels = 0;
};
ScreenDialogFont screenDialogFont();

// The buffer a window paints into (made on first use, sized to the window's client area); null for
// a dead window. The presentation backend reads its pixels; tests may too.
plat::gfx::ScreenBuffer* windowBuffer(HWND hwnd);

// Paints a window now (WM_PAINT with its update area, as UpdateWindow) and its visible children,
// for a backend that shows the result or a test that reads it.
void paintNow(HWND hwnd);

}  // namespace ui
