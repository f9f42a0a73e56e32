// Toolkit key codes to virtual keys with their Windows values.
#include "platform/wx/wx_internal.h"

#include <wx/defs.h>

namespace wxui::detail {

// Turns a toolkit key code into the Windows virtual key that the canvas and frame handlers post in
// key messages. Runs of consecutive codes are shifted by arithmetic first; the other keys go
// through the switch. Several codes can share one result, so the mapping cannot be reversed: both
// Enter keys give VK_RETURN. Callers must test for 0, which means no virtual key.
UINT virtualKeyOf(int code) {
    if (code >= 'A' && code <= 'Z') return static_cast<UINT>(code);
    // Letter virtual keys are the capitals' ASCII codes, so 'c' gives 99 - 97 + 65 = 67, the same
    // as 'C'.
    if (code >= 'a' && code <= 'z') return static_cast<UINT>(code - 'a' + 'A');
    if (code >= '0' && code <= '9') return static_cast<UINT>(code);
    // Both sides number the function keys in sequence: WXK_F10 is 9 past WXK_F1 and gives VK_F10,
    // which postKey sends as a system key.
    if (code >= WXK_F1 && code <= WXK_F24) return VK_F1 + static_cast<UINT>(code - WXK_F1);
    // Pad digits stay distinct from the top row: pad 3 gives 0x63, '3' gives 0x33.
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) return VK_NUMPAD0 + static_cast<UINT>(code - WXK_NUMPAD0);
    switch (code) {
    case WXK_BACK: return VK_BACK;
    case WXK_TAB:
    case WXK_NUMPAD_TAB: return VK_TAB;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return VK_RETURN;
    case WXK_ESCAPE: return VK_ESCAPE;
    case WXK_SPACE:
    case WXK_NUMPAD_SPACE: return VK_SPACE;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return VK_DELETE;
    case WXK_SHIFT: return VK_SHIFT;
    case WXK_CONTROL: return VK_CONTROL;
    // VK_MENU is Windows' name for Alt; the context menu key is VK_APPS.
    case WXK_ALT: return VK_MENU;
    case WXK_PAUSE: return VK_PAUSE;
    case WXK_CAPITAL: return VK_CAPITAL;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return VK_NEXT;
    case WXK_END:
    case WXK_NUMPAD_END: return VK_END;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return VK_HOME;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return VK_LEFT;
    case WXK_UP:
    case WXK_NUMPAD_UP: return VK_UP;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return VK_RIGHT;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return VK_DOWN;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT: return VK_INSERT;
    case WXK_CLEAR:
    case WXK_NUMPAD_BEGIN: return VK_CLEAR;
    case WXK_PRINT:
    case WXK_SNAPSHOT: return VK_SNAPSHOT;
    case WXK_HELP: return VK_HELP;
    case WXK_NUMPAD_MULTIPLY:
    case WXK_MULTIPLY: return VK_MULTIPLY;
    case WXK_NUMPAD_ADD:
    case WXK_ADD: return VK_ADD;
    case WXK_NUMPAD_SEPARATOR:
    case WXK_SEPARATOR: return VK_SEPARATOR;
    case WXK_NUMPAD_SUBTRACT:
    case WXK_SUBTRACT: return VK_SUBTRACT;
    case WXK_NUMPAD_DECIMAL:
    case WXK_DECIMAL: return VK_DECIMAL;
    case WXK_NUMPAD_DIVIDE:
    case WXK_DIVIDE: return VK_DIVIDE;
    case WXK_NUMLOCK: return VK_NUMLOCK;
    case WXK_SCROLL: return VK_SCROLL;
    case WXK_WINDOWS_LEFT: return VK_LWIN;
    case WXK_WINDOWS_RIGHT: return VK_RWIN;
    case WXK_WINDOWS_MENU:
    case WXK_MENU: return VK_APPS;
    // The punctuation keys of the US layout, by either of their characters.
    case ';':
    // Shift is not part of the result; noteModifiers records it separately.
    case ':': return VK_OEM_1;
    case '=':
    case '+': return VK_OEM_PLUS;
    case ',':
    case '<': return VK_OEM_COMMA;
    case '-':
    case '_': return VK_OEM_MINUS;
    case '.':
    case '>': return VK_OEM_PERIOD;
    case '/':
    case '?': return VK_OEM_2;
    case '`':
    case '~': return VK_OEM_3;
    case '[':
    case '{': return VK_OEM_4;
    case '\\':
    case '|': return VK_OEM_5;
    case ']':
    case '}': return VK_OEM_6;
    case '\'':
    case '"': return VK_OEM_7;
    // Characters outside US ASCII can still arrive through Canvas::onChar as WM_CHAR.
    default: return 0;
    }
}

}  // namespace wxui::detail
