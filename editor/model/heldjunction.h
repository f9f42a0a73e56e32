// Connections a page keeps without making them: a junction record that names a pin its part's
// symbol does not have (or has at another point), as a changed library leaves it. The record is
// written back as it was while the items it names are still there, so that the connection comes
// back when the symbol has the pin again; the part's other pins stay joined meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/foundation/geometry.h"

class junction;
class page;

struct heldJunction {
    std::string record;             // the 'j' line and its side lines, each ended by '\n'
    point anchor;                   // the junction point
    char kinds[2] = {0, 0};         // the sides' kind letters (w b P p i S s)
    std::uint32_t ids[2] = {0, 0};  // the sides' item ids
};

// The records the page holds, in the order met (empty when none); the page's reader fills them,
// its writer writes them, and they go with the page.
const std::vector<heldJunction>& heldJunctionsOf(const page& pg);
// Keeps a joined junction's record among the page's held ones, as the page would write it now
// (its items still on their old symbols); the junction itself is left as it is. 0 or a file error.
int holdJunction(page& pg, junction* j);
// The page's held records let go (the page is read again, or goes).
void forgetHeldJunctions(const page* pg);
