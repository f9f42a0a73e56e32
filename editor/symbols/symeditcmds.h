// The symbol editor's edit commands on the selection: copy to the editor's clipboard (one set of
// copies shared by every symbol window), delete and cut (the items kept for Undelete), undelete,
// paste (the copies follow the mouse in the paste mode), rotate and flip with their refusals, and
// the stacking order of graphics.
//
// Results: `symCopySelection`, `symPaste` and `symUndelete` 1 when there was nothing to work on;
// `symRotateSelection` and `symFlipSelection` 1 when some part was not done; the others 0.
#pragma once

class symSelection;
class symState;

namespace symeditcmd {
inline constexpr const char* akoText = "Cannot modify pins or graphics - current symbol is A Kind Of (AKO): ";  // 3005
inline constexpr const char* rotateItemOff =
    "Rotation not done:\nall or part of the item would be off the page.";                                       // 2687
inline constexpr const char* rotateSomeOff = "Rotation not done for some items:\nthey would be off the page.";  // 2688
inline constexpr const char* rotateAreaOut =
    "Rotation not done:\nselected area would be outside of drawing origin.";  // 2689
inline constexpr const char* flipItemOff =
    "Flipping not done:\nall or part of the item would be off the page.";                                     // 2690
inline constexpr const char* flipSomeOff = "Flipping not done for some items:\nthey would be off the page.";  // 2691
inline constexpr const char* flipAreaOut =
    "Flipping not done:\nselected area would be outside of drawing origin.";  // 2692
inline constexpr const char* rotateRefused =
    "Rotation not done:\nall or part of some item(s) would be off the page.";  // 2702
inline constexpr const char* flipRefused =
    "Flip not done:\nall or part of some item(s) would be off the page.";  // 2703
}  // namespace symeditcmd

// The editor's symbol clipboard.
symSelection& theSymClipboard();

int symCopySelection(symState* st);
int symDeleteSelection(symState* st);
int symUndelete(symState* st);
int symPaste(symState* st);
int symRotateSelection(symState* st);
int symFlipSelection(symState* st);
int symBringToFront(symState* st);
// Graphics > Insert Picture with the chosen file: the name is looked for along the search path
// (folders separated by ";") when it is not a file; a bitmap (".bmp", ".dib") or metafile
// (".emf", ".wmf") that loads becomes the selection's floating item on the "SYMBOLS" layer and
// the picture follows the mouse (machine state 20). 1 when nothing was placed.
int symPlacePicture(symState* st, const char* path, const char* librarySearchPath);
int symSendToBack(symState* st);
