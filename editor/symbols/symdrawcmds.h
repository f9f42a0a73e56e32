// The Graphics menu of the symbol editor and the commands beside it: each drawing command starts its
// mode (the action machine then follows the mouse), or, coming from Edit > Repeat with auto-repeat
// on ("symAutoRpt"), puts a copy of the last item at the auto-repeat offsets ("symAutoRptX",
// "symAutoRptY") at once. Graphics Properties edits the display properties of the selected
// graphics; Redraw draws the drawing area afresh; Align lines the selection up.
//
// The dialogs (Add Text, the text and graphic property dialogs) are editor dialogs, above this
// folder in the layer order: they are reached through `symDrawDialogs`, which the program installs
// with `setSymDrawDialogs` (the default answers Cancel).
//
// Edit > Repeat: the window's command bracket keeps the last repeatable command
// (`symCommands::lastCommand`); the menu's Repeat (Space) runs that command again with the repeat
// flag 1. The drawing commands here take that flag; the others of the Graphics menu ignore it.
//
// Results: 0 unless said otherwise.
#pragma once

#include <string>

#include "editor/draw/dispinfo.h"

class symState;

namespace symdrawcmd {
inline constexpr const char* noGraphicsText = "You have to select some graphics to perform this operation.";  // 3031
inline constexpr const char* mixedKindsText = "Selected items cannot share the same properties dialog.";      // 3032
inline constexpr const char* whiteOutlineText =
    "Objects with white outline color will not \nshow when printed on monochrome printers";  // 61459
constexpr int textLimit = 1024;  // the Add Text dialog's text
}  // namespace symdrawcmd

class symDrawDialogs {
public:
    virtual ~symDrawDialogs() = default;
    // Add Text ("DLGADDTX") starting with *text: 1 for OK with the text (at most 1023 characters).
    virtual int addText(symState* st, std::string* text);
    // The text (kind 1) or graphic (kind 0) properties dialog over the common values of the
    // selected graphics (`shared`: the properties they all share): 1 for OK with the values, the
    // properties the user set and those to take from the layer again.
    virtual int properties(symState* st, int kind, displayInfo* values, displayMask shared, displayMask* set,
                           displayMask* inherit);
};
symDrawDialogs& theSymDrawDialogs();
// Installs the dialogs (null: the default again); the previous ones.
symDrawDialogs* setSymDrawDialogs(symDrawDialogs* dialogs);

// Shapes: the machine state of the shape (arc 6, box 9, circle 11, polyline 2) and the drawing
// cursor; with repeat, auto-repeat on and a current graphic of the same kind, a copy of that
// graphic moved by the auto-repeat offsets is added, becomes the current graphic and the selection.
int symDrawArc(symState* st, int repeat);
int symDrawBox(symState* st, int repeat);
int symDrawCircle(symState* st, int repeat);
int symDrawPolyline(symState* st, int repeat);
// A new pin following the mouse (state 4), named after the symbol's highest-numbered pin; with
// repeat and auto-repeat a copy of the last placed pin at the offsets, placed at once.
int symPlacePin(symState* st, int repeat);
// A new text on "SYMTEXT" following the mouse (state 20), its string from the Add Text dialog (or
// the last text, with repeat); with repeat and auto-repeat it is placed at once beside the last
// placed items. 1 when nothing was started.
int symPlaceText(symState* st, int repeat);
// The display properties of the selected graphics (not for a kind of another symbol).
int symGraphicsProperties(symState* st);
// Erases the drawing area and draws the symbol, the highlighted selection and its rectangle.
int symRedraw(symState* st);
// Edit > Align Horizontal ('h') and Align Vertical ('v').
int symAlignSelection(symState* st, int axis);
