/*
 * Tests, spells out and upgrades a collection mask; the functions share no state and work only on
 * what the caller passes.
 */
#include "editor/netlist/oslcollection.h"

#include <cstring>

namespace oslCollection {

bool isAtMarkersOnly(unsigned mask, int markerKind) {
    switch (markerKind) {
    case 0:
    case 2: return (mask & voltages[2]) != 0;
    case 1: return (mask & currents[2]) != 0;
    case 5: return (mask & power[2]) != 0;
    case 6: return (mask & digital[2]) != 0;
    case 7: return (mask & noise[2]) != 0;
    default: return false;
    }
}

void appendSpec(unsigned mask, std::string& text, const char* className, unsigned allBit, unsigned allButInternalBit,
                unsigned /*noneBit*/) {
    const std::string name(className ? className : "", className ? strnlen(className, 80) : 0);
    if (mask & allBit) text += name + "(*) ";
    else if (mask & allButInternalBit) text += name + "(alias(*)) ";
}

void convertLegacy(int* mode, int* allFlag) {
    if (!mode || !allFlag) return;
    // Once converted, the mode holds a mask such as 0x444440 and the flag is -1, so none of the
    // four tests matches and a second call leaves the mode alone.
    if (*mode == 1) *mode = static_cast<int>(allAtMarkers);
    else if (*mode == 2) *mode = static_cast<int>(allNone);
    else if (*allFlag == 1) *mode = static_cast<int>(allAll);
    else if (*allFlag == 0) *mode = static_cast<int>(allButInternal);
    *allFlag = -1;
}

}  // namespace oslCollection
