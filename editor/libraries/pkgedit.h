// The message numbers of package editing and checking (the operations are members of pkgdef,
// pkgdef.h; their code is in pkgedit.cpp).
#pragma once

constexpr int msgPkgDuplicateGate = 1010;       // "Duplicate gate name: "
constexpr int msgPkgDuplicateNumber = 1012;     // "Warning:  duplicate pinumber "
constexpr int msgPkgTypeInList = 1013;          // "Package type is already in the list"
constexpr int msgPkgDuplicatePin = 1073;        // "Duplicate pin name:"
constexpr int msgPkgPinsInconsistent = 1074;    // "Pin names are not consistent between package types."
constexpr int msgPkgAkoReadOnly = 1077;         // "AKO packages can not be modified."
constexpr int msgPkgBadPinNumber = 1078;        // "Invalid pin number:"
constexpr int msgPkgNoSuchType = 1079;          // "No such package type for this package:"
constexpr int msgPkgIncompletePins = 1081;      // "Incomplete pin definition(s) for package type: "
constexpr int msgPkgSharedInconsistent = 1100;  // "Shared pin names are not consistent between package types."
constexpr int msgPkgPinsDiffer = 1105;          // "Pins on the package do not match pins on corresponding symbol: "

// The text of an editing message, else packageMessageText's.
const char* packageEditMessageText(int id);
