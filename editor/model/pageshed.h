// Letting go early of what a page read for one netlist walk no longer needs. A netlist run reads a
// page that no window has open, makes the part records, walks the connections and unloads the
// page; the parts' attributes serve the records only, and on a large page they are a good share
// of its memory. A page whose items have let go of their attributes serves the rest of that walk
// only: it is unloaded after it, never shown, checked or saved.
#pragma once

#include <cstddef>

class epart;
class schitem;

// The item's attributes go as its deletion lets them go (its own and its saved ones; those owned
// by a symbol, borrowed from another version or owned as instance attributes stay with their
// owners); the item is left without an attribute list.
void releaseItemAttributes(schitem& item);

// The part's pin records go (the page's junctions name its pins by number); the part is left
// without pin records.
void releasePartPins(epart& p);

// The attribute and attribute-list pools give their wholly unused blocks back to the heap.
void releaseUnusedAttributeBlocks();
// The pools of the parts' pin records do the same.
void releaseUnusedPinBlocks();
// The pools of the parts, wires and segments, junctions and their connection arrays do the same.
void releaseUnusedPartBlocks();
void releaseUnusedWireBlocks();
void releaseUnusedJunctionBlocks();
// Every pool of a page's items, their attributes, pin records and list nodes does the same: once a page read
// for one walk is unloaded its slots are free, and the records and nets made next take the heap's
// room instead of the pools holding a page's worth to the end of the process.
void releaseUnusedPageBlocks();
// The attributes alive now (for tests and figures: the pool's blocks hide a lost one from a leak check).
std::size_t attributesInUse();
