// The waveform viewer's data-collection mask: one 32-bit word, four bits per class of simulation
// output (Voltages, Currents, Power, Digital, Noise from bit 4 up), in each class one of All, All
// but Internal Subcircuits, At Markers Only and None. The setup pages fill it; the netlist writers
// and the setup command read it through these operations.
#pragma once

#include <string>

namespace oslCollection {

// The bits of each class, in the order All, All but Internal Subcircuits, At Markers Only, None.
constexpr unsigned voltages[4] = {0x10, 0x20, 0x40, 0x80};
constexpr unsigned currents[4] = {0x100, 0x200, 0x400, 0x800};
constexpr unsigned power[4] = {0x1000, 0x2000, 0x4000, 0x8000};
constexpr unsigned digital[4] = {0x10000, 0x20000, 0x40000, 0x80000};
constexpr unsigned noise[4] = {0x100000, 0x200000, 0x400000, 0x800000};

// The same choice for every class, as older records stored it.
constexpr unsigned allAtMarkers = 0x444440;
constexpr unsigned allNone = 0x888880;
constexpr unsigned allAll = 0x111110;
constexpr unsigned allButInternal = 0x222220;

// True when the class of the marker kind is collected at markers only (kinds 0 and 2 voltages,
// 1 currents, 5 power, 6 digital, 7 noise; other kinds never).
bool isAtMarkersOnly(unsigned mask, int markerKind);

// Appends "<name>(*) " when the All bit is set, else "<name>(alias(*)) " when the All but internal
// bit is set, else nothing; at most 80 characters of the class name are used. The None bit is not
// looked at: a class neither all nor all-but-internal adds nothing either way.
void appendSpec(unsigned mask, std::string& text, const char* className, unsigned allBit, unsigned allButInternalBit,
                unsigned noneBit);

// An older record's data collection (1 markers only, 2 none, else the collect-all flag: 1 all, 0
// all but internal) as a mask; the flag becomes -1, marking the record converted, so a second run
// leaves the mask of the first.
void convertLegacy(int* mode, int* allFlag);

}  // namespace oslCollection
