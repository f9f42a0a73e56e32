// wavebridge: the simulator family's library through which the application bridge drives the
// simulator, its waveform viewer, the optimizer, the model editor and the stimulus editor, and the
// simulator's own automation object, as this system provides them.
//
// Those programs do not exist on this system: the library is absent. The interfaces below are the
// contract the bridge relies on (each operation named after what the bridge uses it for); every
// factory returns null and wavebridgePresent() is false, so a caller that asks for an outside
// program learns at once that it cannot be had. Objects are deleted through their virtual
// destructors; no operation throws.
#pragma once

#include <string>

namespace wavebridge {

// Events of the simulation object: bit 1 the run ended, bit 2 it stopped with an error.
using simEventCallback = void (*)(unsigned bits, void* context);
// Events of the optimizer: 1 parameters changed, 2 the optimizer ended.
using optimizerEventCallback = void (*)(int kind, void* context);

}  // namespace wavebridge

// The simulator's user interface: starting it and showing a loaded file.
class wKelborUserInterface {
public:
    virtual ~wKelborUserInterface() = default;
    // Starts the simulator or brings it up; 0 when it runs.
    virtual int start() = 0;
    // After a file was loaded: prepare the windows, name the file, then finish with `flag`.
    virtual void prepareForFile() = 0;
    virtual void showFile(const char* path) = 0;
    virtual void finishFile(int flag) = 0;
};

// The simulation object: loading a circuit and its events.
class wSimObjInterface {
public:
    virtual ~wSimObjInterface() = default;
    virtual int load(const char* path, int flag) = 0;
    // Sets the event callback; (null, 0, null) clears it.
    virtual void setEventCallback(wavebridge::simEventCallback callback, unsigned mask, void* context) = 0;
};

class wOptimizerInterface {
public:
    virtual ~wOptimizerInterface() = default;
    virtual int open(const char* path, const char* settingsPath) = 0;
    virtual void setEventCallback(wavebridge::optimizerEventCallback callback, int flags, void* context) = 0;
};

// The model editor.
class wSchShaperyInterface {
public:
    virtual ~wSchShaperyInterface() = default;
    virtual int start() = 0;  // 0 when it runs
    virtual int openLibrary(const char* name) = 0;
    virtual int saveLibraryAs(const char* name) = 0;
    virtual int getPart(const char* name, int flag) = 0;
    virtual int createPart(const char* name, int flag) = 0;
    virtual int copyPart(const char* part, const char* toLibrary, const char* fromLibrary, int flag) = 0;
};

// The stimulus editor.
class wSchWavorInterface {
public:
    virtual ~wSchWavorInterface() = default;
    virtual int start() = 0;  // 0 when it runs
    virtual int command(const char* text) = 0;
};

// What the simulator's link object tells its listener: the kind of an event.
class kelborIpcSink {
public:
    virtual ~kelborIpcSink() = default;
    virtual void notifyChange(long kind) = 0;
};

// The simulator's automation link object: the texts of its last event, the waveform viewer's
// commands, and one listener. Results are 0 for success.
class kelborIpcLinkObject {
public:
    virtual ~kelborIpcLinkObject() = default;
    virtual std::string firstText() = 0;
    virtual std::string secondText() = 0;
    virtual long sendToViewer(const char* text) = 0;
    virtual long advise(kelborIpcSink* sink, long events, long* cookie) = 0;
    virtual long unadvise(long cookie) = 0;
};

// The class name of the simulator's link object.
inline constexpr const char* kelborIpcLinkProgId = "Quaro.KelborIpcLink.16.6.0";

// Whether the library and the programs behind it are installed: never on this system.
bool wavebridgePresent();
wKelborUserInterface* createWKelborUserInterface();
wSimObjInterface* createWSimObjInterface();
wOptimizerInterface* createWOptimizerInterface();
wSchShaperyInterface* createWSchShaperyInterface();
wSchWavorInterface* createWSchWavorInterface();
// The automation object registered under `progId`; null when none is.
kelborIpcLinkObject* createKelborIpcLink(const char* progId);
