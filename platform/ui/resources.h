// A program's resources as data of the program: dialog templates, string tables and the names of
// its own cursors and icons. Each program (or library with resources of its own) keeps them in its
// resources/ folder as C++ tables and registers them at start-up; the Windows-style calls find
// them by instance handle and name or number.
//
// Dialog templates are a compact table:
//
//     ui::registerDialog({"DLGEDIT1", "Edit", {0, 0, 186, 62},
//         {ui::editText(301, 7, 20, 172, 12, ES_AUTOHSCROLL),
//          ui::ltext("??", 601, 7, 7, 172, 10),
//          ui::defPushButton("&OK", IDOK, 75, 41, 50, 14),
//          ui::pushButton("&Cancel", IDCANCEL, 129, 41, 50, 14)}});
//
// Sizes are dialog units: a horizontal unit is a quarter of the dialog font's average character
// width and a vertical unit an eighth of its height. A template's rectangle gives the position
// (relative to the owner's client area, or to the screen with DS_ABSALIGN; DS_CENTER centres it)
// and the size of the client area. The control helpers give the styles a resource compiler gives
// the same statements; `style` adds to them. Names compare without regard to case; a number n
// given as MAKEINTRESOURCE(n) finds the template named "#n".
#pragma once

#include "platform/base/types.h"
#include "platform/base/window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A resource named by number travels as a pointer-sized value below 0x10000.
inline const char* MAKEINTRESOURCE(unsigned id) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id & 0xFFFF));
}
inline bool IS_INTRESOURCE(const char* name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

// Loads string `id` of the instance's string table into buffer (at most size - 1 characters and a
// NUL); returns the characters copied, 0 when there is no such string (the buffer then holds "").
int LoadString(HINSTANCE instance, UINT id, char* buffer, int size);

namespace ui {

struct DialogUnits {
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
};

struct ControlTemplate {
    std::string className;  // "Button", "Edit", "Static", "ListBox", "ComboBox", "ScrollBar",
                            // a common control's class or any registered class
    int id = -1;
    std::string text;
    DialogUnits rect;
    DWORD style = 0;  // WS_CHILD and WS_VISIBLE are added unless `hidden`
    DWORD exStyle = 0;
    bool hidden = false;
};

// WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | 0x80;

struct DialogTemplate {
    DialogTemplate() = default;
    DialogTemplate(std::string name_, std::string caption_, DialogUnits rect_, std::vector<ControlTemplate> controls_,
                   DWORD style_ = kDialogStyle)
        : name(std::move(name_)),
          caption(std::move(caption_)),
          rect(rect_),
          controls(std::move(controls_)),
          style(style_) {}

    std::string name;  // "DLGEDIT1"; a numbered template is "#136"
    std::string caption;
    DialogUnits rect;
    std::vector<ControlTemplate> controls;
    DWORD style = kDialogStyle;
    DWORD exStyle = 0;
    std::string fontFace = "MS Shell Dlg";
    int pointSize = 8;
    std::string className;  // empty: the dialog class
};

// Control statements, as a resource compiler reads them.
ControlTemplate ltext(std::string text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate ctext(std::string text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate rtext(std::string text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate icon(std::string name, int id, short x, short y, short cx = 0, short cy = 0, DWORD style = 0);
ControlTemplate pushButton(std::string text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate defPushButton(std::string text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate checkBox(std::string text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate autoCheckBox(std::string text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate radioButton(std::string text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate autoRadioButton(std::string text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate groupBox(std::string text, int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate editText(int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate listBox(int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate comboBox(int id, short x, short y, short cx, short cy, DWORD style = 0);
ControlTemplate scrollBar(int id, short x, short y, short cx, short cy, DWORD style = 0);
// Any class, with exactly the styles given (plus WS_CHILD | WS_VISIBLE).
ControlTemplate control(std::string text, int id, std::string className, DWORD style, short x, short y, short cx,
                        short cy, DWORD exStyle = 0);

// The program's own instance handle (what HINSTANCE 0 also means), and separate instances for
// libraries that carry resources of their own.
HINSTANCE programInstance();
HINSTANCE createResourceModule(const std::string& name);

// Registering replaces a resource of the same name or number in that instance.
void registerDialog(DialogTemplate tpl, HINSTANCE instance = 0);
// A template made at its first look-up, not now: a program registers hundreds of dialogs at its
// start, and laying one out measures its texts, while a session opens a few of them.
void registerDialogMaker(const std::string& name, std::function<DialogTemplate()> make, HINSTANCE instance = 0);
void registerStrings(std::vector<std::pair<UINT, std::string>> strings, HINSTANCE instance = 0);
// Cursor and icon resources of the program, by name ("PENCIL"); what they look like is the
// presentation backend's business.
void registerCursorName(const std::string& name, HINSTANCE instance = 0);
void registerIconName(const std::string& name, HINSTANCE instance = 0);

// Lookups; null when missing. `name` may be MAKEINTRESOURCE(n).
const DialogTemplate* findDialog(HINSTANCE instance, const char* name);
const std::string* findString(HINSTANCE instance, UINT id);
bool hasCursorName(HINSTANCE instance, const std::string& name);
bool hasIconName(HINSTANCE instance, const std::string& name);
// "DLGEDIT1", or "#136" for MAKEINTRESOURCE(136); "" for null.
std::string resourceName(const char* name);

// Forgets every registered resource and module (tests).
void clearResources();

}  // namespace ui
