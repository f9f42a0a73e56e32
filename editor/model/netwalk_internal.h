// The connections an item reaches through its junctions, as the net-name builders of markers, view
// points, wires and buses and the page checks read them (private to the model library).
#pragma once

#include <string>
#include <vector>

#include "editor/model/junction.h"

class attribute;

// The other side of one junction of an item: the item there, its pin and signal, whether it is a
// pin, and the junction's point.
struct joinedConnection {
    schitem* item = nullptr;
    int pin = -1;
    int signal = -1;
    int isPin = 0;
    point at;
    junction* via = nullptr;
};

// The other sides of the visible junctions of `self` (in list order), paired with its own
// connection {self, ownPin, -1}; a junction whose pairing is ambiguous or absent gives nothing.
std::vector<joinedConnection> joinedConnections(schitem* self, int ownPin);

// The type letter of an item's symbol, 0 without one.
int symbolTypeOf(const schitem* item);
// The value of an item's attribute of that id, "" when it has none.
std::string attributeText(const schitem* item, int id);
// 1 when the item has an attribute of that id.
int hasAttribute(const schitem* item, int id);
// No-connect, simulation control, marker and view-point symbols name no net.
inline bool namesNoNet(int type) {
    return type == 'c' || type == 'd' || type == 'e' || type == 'i' || type == 'n' || type == 'v';
}

// The attribute as the item may change it: one the symbol lends becomes a copy of the item's own
// (no longer the symbol's, behind the list's mark, so that the item deletes it); one shared with
// an older version is copied on write. Null when the attribute is not the item's.
attribute* changeableAttribute(schitem* item, attribute* a);
