// A package's pins brought in step with a symbol's pins: when a symbol's pins changed after its
// package was made (the symbol wizard's pin pages), the package keeps what it knew of the pins the
// symbol still has (numbers, swaps, shared pins) and learns the new ones.
#pragma once

class pkgdef;
class libsymdef;

// On the package's first gate type and first package type: each pin of the symbol (in pin-array
// order) whose name the package holds among that gate type's pins or the shared pins (without
// regard to case) is kept; any other is added to the gate type, and with one gate only it takes
// the symbol pin's PIN number. Every pin the package held that the symbol no longer has is
// removed: from the gate type, else from the shared pins. Without a symbol, or for a package
// without gate types or package types, nothing changes; a refused operation (an ako package)
// changes nothing and is passed over.
void updatePackagePins(pkgdef* package, const libsymdef* symbol);
