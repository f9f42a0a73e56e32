// The editor's process-wide environment objects, made at start-up and kept until exit:
// - screenInfo: screen size, keyboard kind, the registered message "startMsg", the help key
//   (F1 in a dialog's or a menu's loop posts WM_USER+101 to the active window, with the loop's
//   code as wParam), the current folder and the platform answer;
// - cursorMgr: the cursor kinds of the program (system shapes and the program's own cursors) with
//   the current kind and the show counter;
// - inputState: the key flags of the mouse message being handled.
#pragma once

#include "platform/base/types.h"

class screenInfo {
public:
    // Measures the screen, reads the keyboard kind, registers "startMsg", installs the help key.
    screenInfo();
    ~screenInfo();  // removes the help key
    screenInfo(const screenInfo&) = delete;
    screenInfo& operator=(const screenInfo&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int japaneseKeyboard() const { return japanese_; }
    UINT startMessage() const { return startMsg_; }

    // The current folder into buffer; null when it does not fit.
    static char* getWorkingDir(char* buffer, int size);
    // 1 when the current folder was changed, else 0.
    static int setWorkingDir(const char* path);
    // 1 for the NT family of systems (long names, the standard list messages; this system), 2 for
    // the 95 family, 0 otherwise.
    static int windowsPlatform();

    // The program's object; null when none exists.
    static screenInfo* current();

private:
    int width_ = 0;
    int height_ = 0;
    int japanese_ = 0;
    UINT startMsg_ = 0;
    int hook_ = 0;
};

// Cursor kinds (indices into the program's cursor table).
enum cursorKindIndex : int {
    curArrow = 0,
    curWait = 1,
    curIBeam = 2,
    curCross = 3,
    curPencil = 4,
    curArrowNorth = 5,
    curArrowNorthEast = 6,
    curArrowNorthWest = 7,
    curArrowEast = 8,
    curArrowSouth = 9,
    curArrowSouthWest = 10,
    curArrowSouthEast = 11,
    curArrowWest = 12,
    curMove4 = 13,
    curMove4V = 14,
    curMove4H = 15,
    curMove4D = 16,
    curSizeNS = 17,
    curSizeWE = 18,
    curSizeNESW = 19,
    curSizeNWSE = 20,
    curSizeAll = 21,
    curConnWarn = 22,
    cursorKindCount = 23,
};

// The names of the program's own cursor resources, upper case as the resources are named
// ("PENCIL", "ARROWNORTH"...): the kinds 4 to 16 and 22.
const char* programCursorName(int kind);

class cursorMgr {
public:
    // Loads the cursor table, shows the arrow (kind 0). The show count starts at 0 with a mouse,
    // else -1. A second object while one exists is reported (52) and still made; the newest is
    // the program's until it goes.
    cursorMgr();
    // Lets go of the cursors; with a mouse, raises the show counter back to 0.
    ~cursorMgr();
    cursorMgr(const cursorMgr&) = delete;
    cursorMgr& operator=(const cursorMgr&) = delete;

    // Makes the kind current (SetCursor) and returns the kind that was current.
    int setKind(int kind);
    int kind() const { return kind_; }
    // SetCursor of the current kind (the views call it on WM_SETCURSOR).
    void refresh();
    void hide();
    void show();
    int isVisible() const { return showCount_ >= 0 ? 1 : 0; }
    int showCount() const { return showCount_; }
    // The cursor handle of a kind (0 for a kind outside the table or not loaded).
    static HANDLE cursorOf(int kind);

    static cursorMgr* current();

private:
    int kind_ = 0;
    int showCount_ = 0;
    bool mouse_ = true;
};

// The input the program is handling now, as its shell notes it.
class inputState {
public:
    // The shell notes each message before it handles it.
    static void noteMessage(UINT msg, WPARAM wParam);
    // Non-zero when MK_SHIFT is set in the key flags of the mouse message noted last.
    static int shiftDown();
};
