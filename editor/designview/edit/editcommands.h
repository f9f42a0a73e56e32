// The bodies of the Edit, View and Markers commands of a design's window. The view fetches its
// window's editing state and calls a body with it (and, for the repeat-aware ones, its repeat
// flag); a body works on the state's design, current page and first selection set, opens and ends
// the page's undoable step, and redraws. Each answers 0 when it ran and 1 when it had nothing to
// act on.
//
// What the commands keep between runs beyond the editing state (the last paste position, the text
// of Draw > Text, the templates of the last wire, the item placed last, the search criteria) is a
// `commandMemory` per editing state; the process-wide clipboard set holds the copied items.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/foundation/geometry.h"

class attrList;
class searchCriteria;
struct replaceRecord;
class page;
class schematic;
class schitem;
class schState;
class schWnd;
class selection;

// Message texts of the command bodies.
namespace editmsg {
constexpr const char* rotateOffPage = "Rotation not done:\nall or part of some item(s) would be off the page.";
constexpr const char* flipOffPage = "Flip not done:\nall or part of some item(s) would be off the page.";
constexpr const char* cannotAlign = "Cannot align segments (only symbols and attributes.)";
constexpr const char* itemsSelected = "%d item(s) selected";
constexpr const char* itemsReplaced = "%d item(s) replaced";
constexpr const char* searchingMarkers = "Searching for markers...";
constexpr const char* markerMissing = "Check your libraries. Marker symbol missing: ";
constexpr const char* notMarkerSymbol = "The symbol must be a marker type symbol:  ";
constexpr const char* undoQuestion = "This operation cannot be undone.\r\nContinue?";
constexpr const char* undoLossQuestion =
    "This operation cannot be undone and undo information will be lost.\r\nContinue?";
constexpr const char* continueEditing = "Continue editing selected items?    ";
constexpr const char* fitTooLarge = "The page's items are too far apart to show whole: the window shows their middle";
}  // namespace editmsg

// What the commands remember of one window between runs.
struct commandMemory {
    point lastPaste;             // where the last auto-repeat put its copies
    std::string textBuffer;      // the text of Draw > Text
    std::uint32_t placedId = 0;  // the item placed last (its id on the page)
    // The segments drawn last (clones owned here): the wire or bus that auto-repeat draws again.
    std::vector<std::unique_ptr<schitem>> wireTemplates;
    int wireTemplatesAreBus = 0;
    // The Find criteria, and the record Replace starts from.
    std::unique_ptr<searchCriteria> search;
    std::unique_ptr<replaceRecord> replace;
    int markerSides = 0;  // sides of a differential marker still to connect
    commandMemory();
    ~commandMemory();
};
// The memory of a state (made on first use; forgotten with `forgetCommandMemory`).
commandMemory& memoryOf(schState* st);
void forgetCommandMemory(schState* st);

// The process-wide clipboard set: deep copies of the items copied last, kept after a paste.
selection& clipboardSet();
// Deletes the copies (at the end of the run).
void clearClipboardSet();

// What the bodies tell the user besides boxes: a beep, and the window's status line. Tests put
// their recorders here.
struct commandFeedback {
    std::function<void()> beep;                      // null: the exclamation sound
    std::function<void(const std::string&)> status;  // null: the window's status line
};
commandFeedback& feedback();
void beepExclamation();
void showStatus(schState* st, const std::string& text);

// The question before an edit that drops the page's history (Replace, Package): with
// "WarnUndoRedoLoseUndo" on and history on the current page, the second question; else with
// "WarnUndoRedo" on the first. false for Cancel. Each has a "Don't show this dialog again." box:
// ticked, its item is turned off (and written at exit).
bool confirmUndoLoss(schState* st);

// --- Edit -------------------------------------------------------------------------------------
int editUndo(schState* st);
int editRedo(schState* st);
int editCopy(schState* st);
int editDelete(schState* st);
int editCut(schState* st);
int editPaste(schState* st, int repeat);
int editSelectAll(schState* st);
// The window's pixels under the selection's box as a picture on the desktop clipboard.
int editCopyToClipboard(schState* st);
int editRotate(schState* st);
int editFlip(schState* st);
// vertical 0: Align Horizontal (every item takes the reference y), 1: Align Vertical.
int editAlign(schState* st, int vertical);
// Label in auto-label mode with a label waiting: each selected item takes the waiting label and
// the next one is proposed (trailing number incremented); otherwise the items' label editors.
int editLabel(schState* st);

// Find over the current page or every page; `windows` finds or opens a window on a page of the
// design (the application's, or a test's). The dialog runs unless `repeat`.
class findWindows {
public:
    virtual ~findWindows() = default;
    // The editing state of a window showing page n of the design; null when none.
    virtual schState* windowOn(schematic* design, int pageNumber) = 0;
    // Opens a window on that page (carrying the hierarchy level of `from`); its state or null.
    virtual schState* openOn(schState* from, int pageNumber) = 0;
    virtual void bringToFront(schState* st) = 0;
};
// The search itself over the criteria: the total selected (pages without a match that were
// loaded for it are unloaded again).
int findOnPages(schState* st, attrList* criteria, int allPages, int clearFirst, findWindows& windows);
int editFind(schState* st, int repeat, findWindows& windows);

// Replace of a symbol by another over the selection, the current page or every page. Pages other
// than the current one keep their changes in the open design (loaded) until the user saves; no
// page is written behind the user's back. The count of replaced items (negative: a message).
int replaceOnPages(schState* st, const char* target, const char* replacement, int keepValues, int scope);
int editReplace(schState* st);

// --- View -------------------------------------------------------------------------------------
// The box Zoom Fit shows for the page extent (x1, y1, x2, y2) at `percent` (clamped 50..100).
box fitBox(const box& extent, int percent);
int zoomToFit(schState* st, int flag, int noRedraw);
int showSelectionInView(schState* st);
// The window zoomed to the area, or its view moved to show the point at the zoom it has (View >
// Previous goes back to the view before): 0, 1 without a window.
int zoomViewTo(schState* st, const box& area);
int centreViewOn(schState* st, point at);
int viewZoomInOut(schState* st, int in, int aboutCentre, int repeat);
int viewArea(schState* st);
int viewPrevious(schState* st);
int viewEntirePage(schState* st);
int viewPan(schState* st);
int viewRedraw(schState* st);

// --- Markers ----------------------------------------------------------------------------------
// kind 0 voltage, 1 voltage differential, 2 current into pin.
int markerPlace(schState* st, int kind, int repeat);
// The marker symbol of that name (Mark Advanced's choice) placed as the marker commands do.
int markerPlaceNamed(schState* st, const char* name, int repeat);
// Removes every marker of every page: one undoable step on each page that had markers; pages
// loaded for it stay loaded when changed (their step with them), never written.
int markerClearAll(schState* st);

// Puts the selection (floating copies) on the page `by` from where it is, as one step; the items
// become the page's and stay selected. The number placed.
int placeSelectionBy(schState* st, point by);
