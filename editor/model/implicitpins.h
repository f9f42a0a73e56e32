// The nets of hidden pins as a symbol keeps them: an attribute "ipin(<pin>)" among the symbol's
// attributes holds the net of the hidden pin of that name. Library symbols and the private
// symbols of blocks keep them alike.
#pragma once

class attrList;
class attribute;

// The pin's net attribute in the list; null when none.
attribute* findImplicitPin(const attrList& list, const char* pinName);
// Sets the pin's net (the attribute made when missing: kept elsewhere than the item's own list,
// its value on no layer) or, with `remove`, takes the attribute away.
void setImplicitPinIn(attrList& list, const char* pinName, const char* value, bool remove);
