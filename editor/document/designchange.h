// The door for changes to a design's own records, which no page's edit step carries: its target
// records (values, swaps), designators renumbered in place, package values written back, an
// analysis switched on, a port's default stimulus given for a listing. The design takes its change
// mark and time, and its change notice goes to the program's windows, which show the mark in
// their titles. An edit of a page ends in the page's own door (editor/model/editcommand.h).
#pragma once

class schematic;

// The design (of its top design: the mark is kept there) marked changed, then the notice sent.
void designChanged(schematic& design);

// Who hears a design's change notice: the program installs it at start-up (its windows' titles);
// without one the notice goes nowhere. Gives back the receiver it replaces.
using designChangeReceiver = void (*)(schematic& design);
designChangeReceiver setDesignChangeReceiver(designChangeReceiver receiver);
