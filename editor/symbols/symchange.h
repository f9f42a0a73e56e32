// Edit > Change on the symbol being drawn: every selected pin, pin name, free text and attribute
// gets the dialog of its kind (Change Pin, Change Text, Change Attribute) on a copy; OK copies the
// values back, the selection goes on naming the changed objects, and the symbol is marked
// modified. A pin whose name text or attributes are selected gets its dialog once, with the last
// group of its items (the attributes), never once per item. On a kind of another symbol the dialogs
// show the items and nothing is copied back.
//
// The dialogs are editor dialogs, above this folder in the layer order: the program installs them
// with `setSymChangeDialogs` (the default answers Cancel).
#pragma once
#include <string>

class attribute;
class libsymdef;
class pindef;
class symState;
class text;

class symChangeDialogs {
public:
    virtual ~symChangeDialogs() = default;
    // Each edits the copy it is given; 1 for OK.
    virtual int changePin(symState* st, pindef* copy, const std::string& nextPinNumber, libsymdef* symbol);
    virtual int changeText(symState* st, text* copy, int ako);
    virtual int changeAttribute(symState* st, attribute* copy, int ako);
};
symChangeDialogs& theSymChangeDialogs();
symChangeDialogs* setSymChangeDialogs(symChangeDialogs* dialogs);

void symEditChange(symState* st);
// The double click of the idle state runs the command (the selection commands' Change).
void installSymChangeCommand();
