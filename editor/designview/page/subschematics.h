// The program's receivers of the model's hierarchy hooks: the child designs of parts' views and
// blocks, opened through the program's design list (`programSubschematics`), and the Set Up Block
// dialog; and the block pins made from a child design's ports when the window comes back up from
// it.
#pragma once

#include <string>
#include <vector>

#include "editor/model/modelhooks.h"

class schState;
class schematic;

// The child designs of views through the program's design list: a design already open is
// shared, any other is read (a missing file is an empty design).
class programSubschematics : public subschematicHook {
public:
    int open(const std::string& path, const std::string& instanceText, const std::string& hierPathText,
             void** child) override;
    // The labelled interface ports of every page, each name once (the first one's type).
    int collectPorts(void* child, std::vector<port>* ports) override;
    void release(void* child) override;
    void report(unsigned message, const std::string& textValue, int x, int y, int pageNo) override;
};

// The interface ports of a design as a block's symbol takes them: labelled interface ports, each
// name once (without regard to case), the first one's electrical type.
std::vector<subschematicHook::port> interfacePortsOf(schematic& design);

// Installs the subschematic hook and the Set Up Block dialog (once, by the program through
// `installDesignWindowHooks`).
void installHierarchyHooks();

// After the window came up from the child design of the block `itemId` of its page: a block that
// has no pins yet takes them from the child's interface ports, as one step of the page. 1 when it
// did.
int blockPinsFromChild(schState& st, int itemId);
