// Helpers shared by the part, optimizer and block sources of the model (private to the folder).
#pragma once

class attribute;
class page;
class part;

// Puts `fresh` in the place of `old` (null: adds it) through the part's attribute replacement, so
// that packaging follows; `old` is deleted when it was this version's own, `fresh` when the
// replacement did not take it.
int replacePartAttribute(part& p, attribute* old, attribute* fresh, page* pg);
