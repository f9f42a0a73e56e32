// Closing one level of the design hierarchy shown in a schematic window: the whole document when
// the window is the only one showing its schematic (after 29140 when the top of a hierarchy with
// open levels below it closes), otherwise only that window, after the page-save question when its
// page is changed and shown nowhere else. What it needs of the editor's windows and documents
// comes through `levelCloseHost`, which the program implements.
#pragma once

#include "platform/base/types.h"

class schematic;
class schState;

namespace closelevelmsg {
constexpr unsigned hierarchyCloses = 29140;  // the whole hierarchy of open levels closes; continue?
constexpr unsigned savePage = 29052;         // "Save changes to current page?    "
constexpr unsigned savingPage = 29033;       // "Saving page..."
constexpr unsigned pageSaved = 29035;        // "Page saved."
constexpr unsigned samePageShown = 2646;     // the page is shown in another window too
}  // namespace closelevelmsg

class levelCloseHost {
public:
    virtual ~levelCloseHost() = default;
    // The schematic windows showing the design (on that page; 0 every page).
    virtual int countWindows(const schematic* design, int page) = 0;
    // Whether an open schematic has the design as its parent.
    virtual bool hasOpenChild(const schematic* design) = 0;
    // Closes the document holding the design with all its windows (nothing when none holds it).
    virtual void closeDocument(schematic* design) = 0;
    // Closes the frame of the window the state belongs to.
    virtual void closeWindow(schState* st) = 0;
    // Writes the state's page into the design's file and drops its undo history: 0 or the failure.
    virtual int writePage(schState* st) = 0;
    // A text on the status bar (a string-table id); the wait cursor while `busy`.
    virtual void status(unsigned /*message*/, bool /*busy*/) {}
};

// Closes the state's whole document (asking 29140 first when it is the top of a hierarchy with
// levels open below it; No closes nothing). 0.
int closeSchematicDocument(schState* st, levelCloseHost& host);
// The page-save question of a window about to close: 2646 (nothing asked) when another window
// shows the same page; 29052 Yes/No/Cancel for a changed page (Yes writes it, No keeps the page
// and its changes in the open design, Cancel sets *answer to IDCANCEL); 0 or the write's failure.
int askSavePage(schState* st, unsigned captionMessage, int* answer, levelCloseHost& host);
// Closes the level the state shows; the window closed is the state's own. 0.
int closeSchematicLevel(schState* st, levelCloseHost& host);

class designPageView;
// The close box of a design's window: its level closed as above, with the window's document and
// the program's open designs. False when the window shows no design (the frame closes it as any).
bool closeWindowLevel(designPageView& view);
// File > Close on a design's window: the design's document with all its windows (and the levels
// opened below it), after 29140 when it is the top of such a hierarchy and the document's own
// save question. 0.
int closeDesignWindows(designPageView& view);

// The messages of closing a level into the string table.
void registerCloseLevelStrings(HINSTANCE instance = 0);
