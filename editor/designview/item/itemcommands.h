// The commands of a design's window that edit the selected items through dialogs (Edit >
// Attributes, Edit > Graphics Properties, the marker colour), the placing commands that ask
// first (Markers > Mark Advanced, Draw > Text, Draw > Block), and the program's receivers of the
// model's attribute dialogs. Each body takes the window's editing state and answers 0 when it ran,
// 1 when it had nothing to act on or the user cancelled; a cancelled dialog leaves the page as it
// was.
#pragma once

#include "platform/base/types.h"

class designPageView;
class schState;

namespace itemmsg {
constexpr const char* globalEditQuestion = "Globally edit attributes of all selected items?    ";
constexpr const char* globalEditCaption = "Edit Attributes";
constexpr const char* itemsUpdated = "%d item(s) updated";
constexpr const char* selectGraphics = "You have to select some graphics to perform this operation.";
constexpr const char* whiteOutline =
    "Objects with white outline color will not \nshow when printed on monochrome printers";
constexpr const char* markAdvancedTitle = "Mark Advanced...";
}  // namespace itemmsg

// Edit > Attributes: with two or more items selected the global edit is offered (Yes: one
// attribute set on every selected item that has it, as one step; No: each item's own editor);
// otherwise each selected item's (and picked attribute's) editor in turn.
int editSelectionAttributes(schState* st);
// Edit > Graphics Properties: the Graphics or Text Properties dialog over what the selected
// graphics share; OK applies the choice to every one as one step.
int editGraphicsProperties(schState* st);
// Edit > Views: a selected block's own views are edited (OK: a new version with them, one step
// for all); a part's symbol's views are shown (they belong to its library).
int editViews(schState* st);
// Edit > Pin ERC: the Edit Pin ERC dialog on each selected block's own pins (OK: a new version
// with the chosen types, one step for all), or shown on a part's symbol's pins (they belong to
// its library). 1 when nothing changed.
int editPinErc(schState* st);
// Markers > Mark Advanced: the Library Browser over the marker libraries (not when repeated with
// a symbol chosen before), then the chosen marker is placed as the other marker commands do.
int markerAdvanced(schState* st, int repeat);
// Markers > Show Selected: the waveform viewer shows the trace of every selected marker (the two
// sides of a differential pair once); without a viewer link the user is told so once in the run.
// 1 when no trace was shown.
int markerShowSelected(schState* st);
// Markers > Show All: the waveform viewer shows the trace of every marker on every page of the
// design (pages not loaded are read for it and let go again); without a viewer link the user is
// told so once in the run. When no trace comes and nothing else was said, a box says why (no
// markers, or no results for them). 1 when no trace was shown.
int markerShowAll(schState* st);
constexpr const char* textNoMarkers = "The design has no markers to show.";
constexpr const char* textNoMarkerResults =
    "There are no simulation results for the markers yet: Analysis > Simulate makes them.";
// The marker colour dialog's choice for the selected markers: the colour, or none for "None"
// (any case). Ignored while something is being placed and with an empty selection.
int setSelectedMarkerColor(schState* st, const char* name, COLORREF value);
// Draw > Text: the text dialog edits the window's text (not when repeated with a text waiting);
// a text box holding it follows the mouse.
int drawText(schState* st, int repeat);
// Draw > Block: a new block with a symbol of its own follows the mouse.
int drawBlock(schState* st, int repeat);

// The model's attribute dialogs and block pin dialog are the editor's (installed once by the
// program through `installDesignWindowHooks`; the tests' scripted receivers take their place while
// they live).
void installAttributeDialogs();
// The editor dialogs' templates, registered once the screen's font is known (a window is made),
// and the part commands' strings. The bodies above are named by the design window's table.
void registerItemCommandResources();
