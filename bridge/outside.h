// The bridge's seam to the simulator family's programs that are no link clients (the simulator, its
// waveform viewer, the optimizer, the model editor and the stimulus editor): the objects through
// which CComLink drives them. The bridge's own implementation reaches them through the simulator
// family's library (platform/maker/wavebridge.h), absent on this system; tests put a fake behind
// the same seam.
#pragma once

#include "platform/maker/wavebridge.h"

#include <memory>

class outsidePrograms {
public:
    virtual ~outsidePrograms() = default;
    // Whether the programs can be reached at all; when not, their starts are left to the bridge's
    // ordinary start of a program.
    virtual bool present() = 0;
    // Each a new object, or null when it cannot be made.
    virtual std::unique_ptr<wKelborUserInterface> userInterface() = 0;
    virtual std::unique_ptr<wSimObjInterface> simObject() = 0;
    virtual std::unique_ptr<wOptimizerInterface> optimizer() = 0;
    virtual std::unique_ptr<wSchShaperyInterface> modelEditor() = 0;
    virtual std::unique_ptr<wSchWavorInterface> stimulusEditor() = 0;
    // The simulator's link object.
    virtual std::unique_ptr<kelborIpcLinkObject> ipcLink() = 0;
};

// The programs as the simulator family's library reaches them.
std::unique_ptr<outsidePrograms> libraryOutsidePrograms();
