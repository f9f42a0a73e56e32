#include "platform/maker/wavebridge.h"

// None of the simulator family's programs runs on this system: every request for one of them is
// answered with "not there", which the bridge passes on to the program that asked.

bool wavebridgePresent() { return false; }
wKelborUserInterface* createWKelborUserInterface() { return nullptr; }
wSimObjInterface* createWSimObjInterface() { return nullptr; }
wOptimizerInterface* createWOptimizerInterface() { return nullptr; }
wSchShaperyInterface* createWSchShaperyInterface() { return nullptr; }
wSchWavorInterface* createWSchWavorInterface() { return nullptr; }
kelborIpcLinkObject* createKelborIpcLink(const char*) { return nullptr; }
