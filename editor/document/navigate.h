// Hierarchy navigation and locating: other tools name a place of a design in their own terms (a
// simulator device or pin name such as "X1.X2.R5" or "R5:2", an attribute criterion NAME=VALUE);
// the design hierarchy is walked to the instance that holds it, a window is brought up on the right
// page, the objects are selected and the window is zoomed to them.
//
// The editing windows live above the document, so the document declares what it needs of them
// (`navigationWindows`) and of the list of open designs (`childDesigns`); the editor implements both.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/foundation/geometry.h"

class hierPath;
class part;
class schematic;
class schitem;

// Message numbers of navigation.
constexpr int msgNoPhysicalNode = 2704;     // "There is no physical representation of the node or device\nin the
                                            // Schematic(s) that make up this design. "
constexpr int msgInvalidIpcMessage = 2634;  // "Invalid IPC message "
constexpr int msgNoPartsMatching = 2659;    // "No parts found matching the criteria."
// A layout request for a design no window can show: 2808 "Cannot open file: " (with the design's
// file). The design is not open; nothing of an optimizer parameter is involved, so the text that
// says so (2636) is not given.
constexpr int msgDesignNotShown = 2808;
constexpr int msgLayoutNeedsPush =
    2943;  // "To Cross-Ostle hierarchical blocks and symbols and their connected nets,\npush into the block or symbol
           // and cross ostle on the subschematic's I/F port."
constexpr unsigned msgNoFpgaSubdesigns = 2670;  // "This design does not contain any XILINX subdesigns.  Use Tools/FPGA
                                                // Settings to specify the correct target and family."

// What navigation needs of the editing windows. A window is an opaque handle; null is none.
class navigationWindows {
public:
    virtual ~navigationWindows() = default;
    // The window that shows page `pageNumber` of the design, or null.
    virtual void* findWindow(schematic* design, int pageNumber) = 0;
    // Opens a window on that page of the design (an instance of `root`); null when it cannot.
    virtual void* openWindow(schematic* root, schematic* design, int pageNumber) = 0;
    virtual void bringToFront(void* window) = 0;
    virtual void* currentWindow() = 0;
    // Makes the window current (activates it).
    virtual void activate(void* window) = 0;
    virtual void clearSelection(void* window) = 0;
    // Adds the item to the window's selection (marked selected).
    virtual void select(void* window, schitem* item) = 0;
    // The bounding box of the window's selection; 0 when it is empty.
    virtual int selectionBounds(void* window, box* out) = 0;
    // Zooms the window to show the box (the view history remembers the view before).
    virtual void zoomTo(void* window, const box& view) = 0;
    // Brings the selection into view (centred when it fits, zoomed to it otherwise).
    virtual void showSelection(void* window) = 0;
    // The window that shows the design's file, one opened for it when there is none; null when
    // none can be had.
    virtual void* windowForDesign(schematic* design) = 0;
    // Centres the window's view on the point without changing the zoom (the view history
    // remembers the view before) and puts the cursor on it.
    virtual void centreOn(void* window, point at) = 0;
    // The layout tool's selection, forwarded by the editor to its link with the tool: a selection
    // started for the root design's file, a layout reference added to it, the selection sent.
    // Without a link nothing is sent.
    virtual void beginLayoutSelection(const std::string& designFile) { (void)designFile; }
    virtual void addLayoutReference(const std::string& reference) { (void)reference; }
    virtual void flushLayoutSelection() {}
    // The open instance design of that file and instance text, or null.
    virtual schematic* findInstance(const std::string& file, const std::string& instanceText) {
        (void)file, (void)instanceText;
        return nullptr;
    }
    // Opens a window on the instance (a child of `root`) at that page and point.
    virtual void openInstanceWindow(schematic* root, const std::string& file, const std::string& instanceText,
                                    const hierPath* path, int pageNumber, point at) {
        (void)root, (void)file, (void)instanceText, (void)path, (void)pageNumber, (void)at;
    }
    // The quiet flag of page loading (pages read for a search are not shown or announced) set or
    // cleared; the value it had.
    virtual int setQuietPageLoad(int on) {
        (void)on;
        return 0;
    }
};

// The child designs behind the parts of a design.
class childDesigns {
public:
    virtual ~childDesigns() = default;
    // The child design behind the part's view of that name: 0 and *child (one reference held),
    // or a message number.
    virtual int open(part* p, const char* viewName, schematic** child) = 0;
    // Gives one reference back (the document closes when none is left).
    virtual void release(schematic* child) = 0;
    // Opens the file as an instance of `root` (its instance text and hierarchy path): 0 and
    // *child (one reference held), or a message number.
    virtual int openFileInstance(schematic* root, const std::string& file, schematic** child) {
        (void)root, (void)file;
        *child = nullptr;
        return msgDesignNotShown;
    }
    // Opens the instance of the file that `instanceText` (and `path`) name below `root`, sharing
    // one already open: 0 and *child (one reference held), or a message number.
    virtual int openInstance(schematic* root, const std::string& file, const std::string& instanceText,
                             const hierPath* path, schematic** child) {
        (void)root, (void)file, (void)instanceText, (void)path;
        *child = nullptr;
        return msgDesignNotShown;
    }
};

// The view a window is zoomed to for a selection box: grown by a tenth of its larger side (at least
// 2) on every side, a side shorter than 400 widened to 400 about its centre (moved to start at 0
// when it would begin below 0), and negative left and top made 0.
box zoomBoxForSelection(const box& selection);

// Selects the part named by a simulator device or pin name ("X1.X2.R5", "X1/R5", "R5:2") in the
// design hierarchy under `root`, opening children through `viewName`, and zooms every window it
// touched. 0, 2704 when a level, the part or the pin is missing, 1 when no window could be had.
int locateDevice(schematic* root, const char* name, const char* viewName, navigationWindows& windows,
                 childDesigns& children);

// Selects every item matching the criterion NAME=VALUE in the design. 0, 2634 without '=', 2659
// when nothing matches, 1 when no window could be had.
int findByAttribute(schematic* root, const char* criterion, navigationWindows& windows);
// As above in the instance named by a file and a non-empty instance text (cut after its last ':',
// which stays) below `root`, opened through `children` and given back at the end; windows are
// opened for the root. An instance that cannot be opened is reported at once (its message and
// the file) and answers 0. Without an instance, the root itself.
int findByAttribute(schematic* root, const char* criterion, const char* instanceFile, const char* instanceText,
                    const hierPath* path, navigationWindows& windows, childDesigns& children);

// Selects the parts with that package reference (and pin number when one is given), or in net mode
// the wires on that pin, in the design and its pages; every window used joins `usedWindows` (may be
// null). 0 and the number of matches in *count, 2634 for a net request without a pin, 2659 when
// nothing matches, 2808 when the design has no window.
int locateFromLayout(schematic* root, const char* packageRef, const char* pinNumber, int* count,
                     std::vector<void*>* usedWindows, int netMode, navigationWindows& windows);
// As above, and with a view name the parts of every page open their child designs through that
// view and are searched the same way, down the hierarchy (the children given back afterwards;
// each match holds its design). A net request reads the pages quietly.
int locateFromLayout(schematic* root, const char* packageRef, const char* pinNumber, int* count,
                     std::vector<void*>* usedWindows, int netMode, const char* viewName, navigationWindows& windows,
                     childDesigns& children);

// Selects the net or items named by a programmable-logic hierarchical signal name ("U1/U2/DATA",
// or "U1/$N_42" for an automatic net name, 42 being an item id) below `fpgaDesign`, opening
// children through `viewName` (null when the "XILINX" tool has no description: 0), and zooms
// every window touched. Without a design 2670 is reported. 1 when something was shown, else 0.
int locateFpgaSignal(schematic* fpgaDesign, const char* name, const char* viewName, navigationWindows& windows,
                     childDesigns& children);

// Shows page `pageNumber` of the design with the point in view and the cursor on it: the window
// that shows the page when it is loaded and shown, else a new one. Always 0.
int goToLocation(schematic* design, int x, int y, int pageNumber, navigationWindows& windows);

// Sends the layout references (PKGREF) of the items to the layout tool for the root of the
// design's hierarchy; an item without one leaves its error in *firstError (the first only): 1
// for an item without a PKGREF, 2943 for a part with views whose "PCB" view is not a "*" name
// (the layout tool knows the parts inside such a block, not the block). The number of
// references sent.
int sendLayoutSelection(schematic* design, const std::vector<schitem*>& items, int* firstError,
                        navigationWindows& windows);

// As above on the named instance when a file and a non-empty instance text are given: the text cut
// after its last ':' (which stays); an instance not open gets a window opened on it first. Falls
// back to the design itself when the instance cannot be had. Always 0.
int goToLocation(schematic* design, int x, int y, int pageNumber, const char* instanceFile, const char* instanceText,
                 const hierPath* path, navigationWindows& windows);

// The design carrying the programmable-logic implementation: the root when it has one (one more
// reference counted); else, with `ask`, the root's "XILINX" implementations that are schematic
// files: none reports 2670 (answer 1), one is opened, several go to `choose` (the index picked,
// -1 for none). 0 and *out (null when none was had), or 1.
int findFpgaSubdesign(schematic** out, schematic* design, int ask, childDesigns& children,
                      const std::function<int(const std::vector<std::string>&)>& choose);

// As above, and when no root carries the implementation but the design does, the walk from the
// root down the design's hierarchy path through `viewName` (the "XILINX" tool's view; null when
// that tool has no description, which answers 1): at each level the first part whose REFDES is
// the level's name opens the next design; the first design with an implementation is the
// answer (its reference held), a missing level ends the walk. Children opened on the way are
// released.
int findFpgaSubdesign(schematic** out, schematic* design, int ask, const char* viewName, childDesigns& children,
                      const std::function<int(const std::vector<std::string>&)>& choose);

// A find request another tool sent in netlist terms: every wire, bus, port and part pin of the
// design whose netlist name is `name` (`page::findByNetlistName` on every page, pages read for
// the walk dropped again unless they hold a find), and with a view name the same down the
// hierarchy through the parts' views of that name. The finds are selected in the windows of
// their pages (a part by the part) and every window touched is zoomed to its selection. 0 when
// something was shown, 2704 when nothing has that name, 1 when no window could be had.
int findByNetlistName(schematic* root, const char* name, const char* viewName, navigationWindows& windows,
                      childDesigns& children);
