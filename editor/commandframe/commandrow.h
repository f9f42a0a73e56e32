// The row type of a window's command table, shared by the program's windows: one row per command
// (its named number, update rule, flags, menu place, text with the key, further keys, prompt, bar
// picture and place, body, and why it is greyed when the program has no body for it). The menus,
// keys, bars, prompts and a window's handlers are made from the rows; each window keeps its own
// table and update rules over facts of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/commandframe/commandids.h"
#include "platform/base/types.h"
#include "platform/ui/menu.h"

namespace ui {
class View;
}

// An update rule's answer; check -1 and an empty text leave the item's mark and text alone. A
// greyed command says why in `why` ("Nothing is selected"), which its button's tooltip shows.
struct commandLook {
    bool enabled = true;
    int check = -1;
    std::string text;
    std::string why;
};

// A rule's answer that only enables or greys.
inline commandLook enabledIf(bool on) {
    commandLook l;
    l.enabled = on;
    return l;
}

enum viewCommandFlags : unsigned {
    cmdRepeatable = 1,      // a body that ran becomes the command Repeat runs again
    cmdRepeatAware = 2,     // the body takes the repeat flag
    cmdKeepsOperation = 4,  // does not cancel the mouse operation under way
    cmdNoScope = 8,         // runs by the frame's routing alone, without the scope
    cmdNoUpdate = 16,       // has a handler but no update rule
};

// Draw > Repeat, Esc (which only cancels), Ctrl+F12 and Update (which do nothing).
constexpr UINT kRepeatCommand = cmd::drawRepeat;
constexpr UINT kCancelCommand = symcmd::cancel;
constexpr UINT kNothingCommand = cmd::nothing;
constexpr UINT kUpdateCommand = cmd::update;

// The program's bars, in the order the main frame makes them.
enum programBar : int { barStandard, barDrawing, barGraphics, barSimulation, barSymbol, programBarCount };

// Where a command's button stands on a bar: the bar and its slot. Slots that no command and no
// control of the frame take are the gaps between groups of buttons.
struct barPlace {
    int bar = -1;  // programBar; -1: none
    int slot = 0;
};

// A command's body as its row names it: run on the window (a design's or a symbol library's) with
// the command's number and the repeat flag. The window's table installs it as the handler.
using commandBody = void (*)(ui::View& view, UINT id, int repeat);

// One command of a window's table. A command the program has no body for names why in `noBody`:
// it is greyed whatever its rule says and the reason follows its prompt on the status line. A
// command that no one in the window's routing has a body for is greyed all the same (the table
// refuses to offer it), and the windows' tests walk the tables to keep `noBody` true.
//
// The row is written as its first seven fields, and a command with further keys, a bar button or a
// body adds them: `viewCommand{...}.alsoKeys("Shift+Del").onBar(barStandard, 4, "cut").runs(f)`.
struct viewCommand {
    UINT id;
    int rule;  // designRule or symbolRule; 0: none (see cmdNoUpdate)
    unsigned flags;
    const char* menu = nullptr;     // the popup ("A > B" inside A); null: not on the menu
    const char* text = nullptr;     // the item's text with its key after a tab ("&Wire\tCtrl+W")
    const char* prompt = nullptr;   // "prompt\ntip" of the string table; null: none of its own
    const char* noBody = nullptr;   // why the command is greyed: the program has no body for it
    const char* keys = nullptr;     // keys besides the one the text shows, ", " between them
    const char* picture = nullptr;  // the name of its bar picture (barpictures.cpp)
    barPlace bars[2] = {};          // its buttons (the analysis commands stand on two bars)
    commandBody body = nullptr;     // null: a register function of the window installs its handler

    constexpr viewCommand alsoKeys(const char* more) const {
        viewCommand c = *this;
        c.keys = more;
        return c;
    }
    constexpr viewCommand onBar(int bar, int slot, const char* name) const {
        viewCommand c = *this;
        c.picture = name;
        barPlace& place = c.bars[0].bar < 0 ? c.bars[0] : c.bars[1];
        place.bar = bar;
        place.slot = slot;
        return c;
    }
    constexpr viewCommand runs(commandBody run) const {
        viewCommand c = *this;
        c.body = run;
        return c;
    }
};

// A key as a menu shows it ("Ctrl+W", "Shift+Del", "F10", "Space"): its accelerator flags and
// virtual key; false for a text that names no key.
bool keyOfText(const std::string& text, BYTE* flags, WORD* vk);
// The accelerators of a table: each command's key its text shows after a tab, then its further
// keys. A key text that names no key is left out (the menus' test catches it).
std::vector<ACCEL> acceleratorsOf(const viewCommand* table, int count);
// The buttons of bar `bar` from a table's rows, each at its slot of `slots` (grown to fit).
void placeOnBar(const viewCommand* table, int count, int bar, std::vector<UINT>& slots);
// The row of `id` in a table, or null.
const viewCommand* findInTable(const viewCommand* table, int count, UINT id);

// The prompt of a declared command as the string table holds it: its own, with the reason it is
// greyed after the prompt for a command without a body.
std::string promptOf(const viewCommand& c);

// The scope the router runs a command in: before (with the cancel of the operation under way)
// and after (with whether a repeatable body ran).
class commandScopeHooks {
public:
    virtual ~commandScopeHooks() = default;
    virtual void before(bool cancel) = 0;
    virtual void after(bool bodyRan, UINT id) = 0;
};

// The routing state of one view: the body-ran and repeat flags. A command's flags are read from the
// window's table through `find` (none: every command cancels the operation under way and none
// is repeatable).
class commandRouter {
public:
    using finder = const viewCommand* (*)(UINT id);
    explicit commandRouter(finder find = nullptr) : find_(find) {}
    // Runs command `id` through `dispatch` (which returns whether someone handled it), inside
    // the scope unless the command runs without one; `actionState` is the editing state's (1
    // idle, 0 without a state). What dispatch answered.
    bool route(UINT id, int actionState, commandScopeHooks& scope, const std::function<bool(UINT)>& dispatch);
    // Called by a handler after its body returned: a repeatable command's records the run and
    // ends the repeat.
    void bodyDone(UINT id);
    // Draw > Repeat or a right double click: posts `repeatCommand` with the repeat flag set;
    // false when there is none.
    bool repeat(int repeatCommand, const std::function<void(UINT)>& post);
    int repeatFlag() const { return repeatFlag_; }
    int bodyRan() const { return bodyRan_; }

private:
    finder find_ = nullptr;
    int bodyRan_ = 0;
    int repeatFlag_ = 0;
};
