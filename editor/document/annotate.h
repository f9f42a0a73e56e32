// Numbering the reference designators of a design ("Assign Reference Designators Only" of the
// Package command): every counter of the design starts again at the start value and the parts of
// every page, in page order, take the next numbers of their symbols' REFDES templates.
#pragma once

class epart;
class schematic;

// Which parts are numbered.
enum refdesScope : int {
    refdesUnnumberedOnly = 0,      // only parts whose REFDES still holds a '?'
    refdesAllButUserAssigned = 1,  // also numbered ones, unless the user fixed their REFDES
    refdesEveryPart = 2
};

// The longest designator the pass gives (longer results are cut).
constexpr int refdesLongest = 87;

// Numbers one part (or simulation item) of the design for the scope: the template is its symbol's
// REFDES value; without one nothing happens (0). A part that keeps a package reference (PKGREF)
// takes the number there and its REFDES follows with the gate; any other item's REFDES takes it.
// 1 when the designator was set.
int assignPartReference(int scope, schematic& design, epart& item);

// The whole pass: the design's counters reset to `start`; pages 1 to the last in order, a page
// not in memory read for the pass and dropped again afterwards; the visible parts, then the
// visible simulation items, numbered; a page where something changed marks the design changed
// and is written to its page file (a page whose values cannot be written now, while instance
// values are shown, stays in memory with its changes). The design's annotation record ("a") is
// made or stamped. 0, or the message number of the page that could not be read or written: the
// pages written before it keep their new designators.
int assignReferenceDesignators(schematic& design, int scope, int start);
