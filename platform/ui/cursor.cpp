// Cursors and icons by kind, the current cursor, the ShowCursor counter and the pointer position.
#include "platform/ui/cursor.h"

#include "platform/base/nocase.h"
#include "platform/ui/ui_internal.h"

#include <algorithm>

namespace ui::detail {

namespace {

// Gives cursors and icons small numeric handles and keeps the current cursor, show counter,
// pointer position and clip rectangle. LoadCursor and LoadIcon accept a system number or a
// resource name and enter it in a list; cursorKind and iconKind turn the handle back into that
// name. Cursors and icons have separate tables, so one number can mean different things in each.
// Cursor changes and pointer moves go out to the backend, while setCursorPosition takes in what
// the backend reports.
struct Kinds {
    std::vector<std::string> kinds;  // handle n is kinds[n - 1]
    HCURSOR current = 0;
    int showCount = 0;
    POINT position;
    RECT clip{};
    bool clipped = false;
};

Kinds& cursors() {
    static Kinds k;
    return k;
}
Kinds& icons() {
    static Kinds k;
    return k;
}

// The handle for a kind ("#32512" or "PENCIL"): the same kind gives the same handle.
HANDLE handleFor(Kinds& table, const std::string& kind) {
    for (std::size_t i = 0; i < table.kinds.size(); ++i) {
        // The first spelling stays: after "PENCIL", loading "pencil" gives the same handle, and
        // its kind still reads "PENCIL".
        if (plat::equalNoCase(table.kinds[i], kind)) return static_cast<HANDLE>(i + 1);
    }
    // Only ever appended, so handles given out keep their meaning until resetCursors.
    table.kinds.push_back(kind);
    return static_cast<HANDLE>(table.kinds.size());
}

std::string kindOf(const Kinds& table, HANDLE h) {
    if (h == 0 || h > table.kinds.size()) return std::string();
    return table.kinds[static_cast<std::size_t>(h - 1)];
}

bool systemCursor(unsigned id) {
    switch (id) {
    case IDC_ARROW_ID:
    case IDC_IBEAM_ID:
    case IDC_WAIT_ID:
    case IDC_CROSS_ID:
    case IDC_UPARROW_ID:
    case IDC_SIZENWSE_ID:
    case IDC_SIZENESW_ID:
    case IDC_SIZEWE_ID:
    case IDC_SIZENS_ID:
    case IDC_SIZEALL_ID:
    case IDC_NO_ID:
    case IDC_HAND_ID:
    case IDC_APPSTARTING_ID:
    case IDC_HELP_ID: return true;
    default: return false;
    }
}

HANDLE load(Kinds& table, HINSTANCE instance, const char* name, bool cursor) {
    if (!name) return 0;
    // A small number may be packed into the pointer, so name must not be read as text before this
    // test.
    if (IS_INTRESOURCE(name)) {
        const auto id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
        const bool system = cursor ? systemCursor(id) : (id >= 32512 && id <= 32518);
        // LoadCursor(0, IDC_WAIT) ends here with the kind "#32514". With a non-zero instance the
        // same number is looked up among that instance's resources.
        if (instance == 0 && system) return handleFor(table, resourceName(name));
        const std::string n = resourceName(name);
        if (cursor ? hasCursorName(instance, n) : hasIconName(instance, n)) return handleFor(table, n);
        return 0;
    }
    const std::string n = name;
    if (cursor ? hasCursorName(instance, n) : hasIconName(instance, n)) return handleFor(table, n);
    return 0;
}

}  // namespace

void resetCursors() {
    // Handles loaded earlier lose their meaning here: they are unknown, or name whatever is loaded
    // next in their place.
    cursors() = Kinds{};
    icons() = Kinds{};
}

}  // namespace ui::detail

using ui::detail::cursors;

HCURSOR LoadCursor(HINSTANCE instance, const char* name) { return ui::detail::load(cursors(), instance, name, true); }

HICON LoadIcon(HINSTANCE instance, const char* name) {
    return ui::detail::load(ui::detail::icons(), instance, name, false);
}

HCURSOR SetCursor(HCURSOR cursor) {
    auto& c = cursors();
    const HCURSOR old = c.current;
    // A handle past the end of the list counts as no cursor.
    if (cursor > c.kinds.size()) cursor = 0;
    c.current = cursor;
    if (old != cursor) ui::backend().cursorChanged(cursor, c.showCount);
    return old;
}

HCURSOR GetCursor() { return cursors().current; }

int ShowCursor(BOOL show) {
    auto& c = cursors();
    c.showCount += show ? 1 : -1;
    ui::backend().cursorChanged(c.current, c.showCount);
    return c.showCount;
}

BOOL DestroyCursor(HCURSOR) { return TRUE; }
BOOL DestroyIcon(HICON) { return TRUE; }

BOOL GetCursorPos(POINT* pt) {
    if (!pt) return FALSE;
    *pt = cursors().position;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    auto& c = cursors();
    if (c.clipped) {
        // The right and bottom edges lie outside the rectangle: with left 0 and right 100, x = 200
        // becomes 99. The inner max keeps the upper bound from falling below the lower one for an
        // empty rectangle, as std::clamp requires.
        x = std::clamp<int>(x, c.clip.left, std::max<int>(c.clip.left, c.clip.right - 1));
        y = std::clamp<int>(y, c.clip.top, std::max<int>(c.clip.top, c.clip.bottom - 1));
    }
    // Where the display keeps the pointer where the user put it, the position stays the real one.
    if (!ui::backend().moveCursor(x, y)) return FALSE;
    c.position = POINT{x, y};
    return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
    auto& c = cursors();
    c.clipped = rect != nullptr;
    // The stored position is not pulled into the rectangle; the limit applies from the next
    // SetCursorPos.
    if (rect) c.clip = *rect;
    ui::backend().clipCursor(rect);
    return TRUE;
}

// Without clipping the answer is the whole screen.
BOOL GetClipCursor(RECT* rect) {
    if (!rect) return FALSE;
    auto& c = cursors();
    *rect = c.clipped ? c.clip : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
}

namespace ui {

std::string cursorKind(HCURSOR cursor) { return detail::kindOf(cursors(), cursor); }
std::string iconKind(HICON icon) { return detail::kindOf(detail::icons(), icon); }
int cursorShowCount() { return cursors().showCount; }
// Stores the report as it is, without clamping and without calling moveCursor, so it does not echo
// back to the backend.
void setCursorPosition(int x, int y) { cursors().position = POINT{x, y}; }

}  // namespace ui
