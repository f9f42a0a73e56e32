// The editor's environment objects: screen, help key, folders, cursors and input state.
#include "editor/foundation/gui/sysenv.h"

#include "editor/foundation/gui/appshell.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/foundation/gui/msgboxes.h"
#include "platform/base/msgloop.h"
#include "platform/base/system.h"
#include "platform/ui/cursor.h"
#include "platform/ui/help.h"
#include "platform/ui/paint.h"

#include <cstring>
#include <string>

// ---- screenInfo ---------------------------------------------------------------------------------

namespace {
// Gives the editor its screen data, working folder, cursors and last known mouse key state.
// screenInfo and cursorMgr objects register themselves as the current one when made and withdraw
// when destroyed, if still current. cursorMgr fills a shared table of cursor handles that setKind
// and refresh draw from. inputState depends on noteMessage being fed the program's messages.
screenInfo* theScreenInfo = nullptr;
}  // namespace

screenInfo::screenInfo() {
    width_ = GetSystemMetrics(SM_CXSCREEN);
    height_ = GetSystemMetrics(SM_CYSCREEN);
    japanese_ = 0;  // keyboard type 7 is never reported here
    startMsg_ = RegisterWindowMessage("startMsg");
    hook_ = ui::installHelpKeyHook();
    theScreenInfo = this;
}

screenInfo::~screenInfo() {
    // The hook is removed only by an object that managed to install it.
    if (hook_) ui::removeHelpKeyHook();
    if (theScreenInfo == this) theScreenInfo = nullptr;
}

screenInfo* screenInfo::current() { return theScreenInfo; }

char* screenInfo::getWorkingDir(char* buffer, int size) {
    if (!buffer || size <= 0) return nullptr;
    const std::string folder = plat::currentFolder();
    // The NUL needs a byte as well: a folder of 10 characters is refused for size 10 and fits in
    // 11. A path that is too long gives null instead of a shortened path.
    if (folder.empty() || folder.size() >= static_cast<size_t>(size)) return nullptr;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return buffer;
}

int screenInfo::setWorkingDir(const char* path) { return path && *path && plat::setCurrentFolder(path) ? 1 : 0; }

int screenInfo::windowsPlatform() { return 1; }

// ---- cursorMgr ----------------------------------------------------------------------------------

namespace {

cursorMgr* theCursorMgr = nullptr;
// Filled by cursorMgr's constructor; until then cursorOf answers 0 for every kind.
HANDLE cursorTable[cursorKindCount] = {};

// System shapes by kind; null for the program's own cursors.
const char* systemCursor(int kind) {
    switch (kind) {
    case curArrow: return IDC_ARROW;
    case curWait: return IDC_WAIT;
    case curIBeam: return IDC_IBEAM;
    case curCross: return IDC_CROSS;
    case curSizeNS: return IDC_SIZENS;
    case curSizeWE: return IDC_SIZEWE;
    case curSizeNESW: return IDC_SIZENESW;
    case curSizeNWSE: return IDC_SIZENWSE;
    case curSizeAll: return IDC_SIZEALL;
    default: return nullptr;
    }
}

}  // namespace

// Covers the kinds for which systemCursor answers null. A new kind needs an entry in one of the
// two functions, or the constructor asks LoadCursor for a null name.
const char* programCursorName(int kind) {
    switch (kind) {
    case curPencil: return "PENCIL";
    case curArrowNorth: return "ARROWNORTH";
    case curArrowNorthEast: return "ARROWNORTHEAST";
    case curArrowNorthWest: return "ARROWNORTHWEST";
    case curArrowEast: return "ARROWEAST";
    case curArrowSouth: return "ARROWSOUTH";
    case curArrowSouthWest: return "ARROWSOUTHWEST";
    case curArrowSouthEast: return "ARROWSOUTHEAST";
    case curArrowWest: return "ARROWWEST";
    case curMove4: return "MOVE4";
    case curMove4V: return "MOVE4V";
    case curMove4H: return "MOVE4H";
    case curMove4D: return "MOVE4D";
    case curConnWarn: return "CONNWARN";
    default: return nullptr;
    }
}

cursorMgr::cursorMgr() {
    // A second object is reported but still takes over as the current one and loads the table
    // again.
    if (theCursorMgr) errorBoxIdAppend(strDuplicateObject, " in cursor");
    theCursorMgr = this;
    for (int k = 0; k < cursorKindCount; ++k) {
        const char* system = systemCursor(k);
        cursorTable[k] = system ? LoadCursor(0, system) : LoadCursor(resourceModule(), programCursorName(k));
    }
    mouse_ = GetSystemMetrics(SM_MOUSEPRESENT) != 0;
    // Mirrors the system's display count, which starts at 0 with a mouse and at -1 without one.
    showCount_ = mouse_ ? 0 : -1;
    kind_ = curArrow;
    SetCursor(cursorTable[curArrow]);
}

cursorMgr::~cursorMgr() {
    for (int k = curCross; k <= curSizeAll; ++k) DestroyCursor(cursorTable[k]);
    while (mouse_ && showCount_ < 0) show();
    if (theCursorMgr == this) theCursorMgr = nullptr;
}

cursorMgr* cursorMgr::current() { return theCursorMgr; }

HANDLE cursorMgr::cursorOf(int kind) { return kind >= 0 && kind < cursorKindCount ? cursorTable[kind] : 0; }

// An unknown kind changes nothing. The previous kind is returned either way, so a caller can set
// curWait and later pass the returned value back to restore the shape.
int cursorMgr::setKind(int kind) {
    const int previous = kind_;
    if (kind < 0 || kind >= cursorKindCount) return previous;
    kind_ = kind;
    SetCursor(cursorTable[kind]);
    return previous;
}

// Sets the remembered shape again after something else has changed the cursor.
void cursorMgr::refresh() { SetCursor(cursorOf(kind_)); }

// Calls are counted, not switched: after two hides from 0 the count is -2, and two shows are
// needed before the cursor is visible again.
void cursorMgr::hide() {
    ShowCursor(FALSE);
    --showCount_;
}

void cursorMgr::show() {
    ShowCursor(TRUE);
    ++showCount_;
}

// ---- inputState ---------------------------------------------------------------------------------

namespace {
WPARAM mouseKeys = 0;
}  // namespace

void inputState::noteMessage(UINT msg, WPARAM wParam) {
    // For mouse messages wParam carries the MK_ key flags. Other messages use it differently, so
    // they leave the last value alone.
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) mouseKeys = wParam;
}

// Answers for the moment of the last noted mouse message, not for the keyboard now; 0 before the
// first one.
int inputState::shiftDown() { return (mouseKeys & MK_SHIFT) ? 1 : 0; }
