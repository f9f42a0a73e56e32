/*
 * Marks a design modified first and only then calls the single installed receiver, which a null
 * pointer switches off.
 */
#include "editor/document/designchange.h"

#include "editor/document/schematic.h"

namespace {
designChangeReceiver g_receiver = nullptr;
}  // namespace

void designChanged(schematic& design) {
    design.setModified(1);
    if (g_receiver) g_receiver(design);
}

designChangeReceiver setDesignChangeReceiver(designChangeReceiver receiver) {
    designChangeReceiver previous = g_receiver;
    g_receiver = receiver;
    return previous;
}
