// The bridge's link to the programs of the simulator family that are no link clients: the
// simulator, its waveform viewer, the optimizer, the model editor and the stimulus editor.
//
// Each of them gets an id of its own (the handle of a hidden window, its "dummy"), is registered in
// the table under its link name when it starts, receives the records addressed to that id as calls
// on its outside objects (outside.h), and speaks back in its own name: its events become records
// sent from its id. CComLink looks at every request before the request handler does.
//
// Everything that touches an outside object but starting it runs later, from a request posted to a
// dummy window, never inside the record that asked for it. A start runs at once so that a refused
// start is the answer to the program that asked for it.
//
// It also answers whether such a program holds a file through the file locks of filelock.h: the
// file's extension names the program ("lib" Parts, "stl" Wavor, "opt" Optimizer).
#pragma once

#include "bridge/outside.h"
#include "platform/base/types.h"
#include "runtime/bridgetransport.h"

#include <map>
#include <memory>
#include <string>

class ipcDes;

// The registered message of the dummy windows' requests.
inline constexpr const char* comInterfaceMessageName = "WM_Liaisor_CComInterfaceWnd";
inline constexpr const char* comInterfaceWindowClass = "LiaisorCComInterfaceWnd";

// The outside programs, in the order of their dummy windows.
enum outsideProgram : int {
    OUTSIDE_SIMULATOR = 0,
    OUTSIDE_VIEWER = 1,
    OUTSIDE_OPTIMIZER = 2,
    OUTSIDE_MODEL_EDITOR = 3,
    OUTSIDE_STIMULUS_EDITOR = 4,
    OUTSIDE_COUNT = 5,
};

struct outsideProgramInfo {
    const char* windowName;  // the dummy window's title
    const char* linkName;    // the name it is registered under
    const char* label;       // its start command line's registry label
};
const outsideProgramInfo& outsideInfo(outsideProgram which);

// Requests of the dummy windows (wParam of comInterfaceMessageName).
enum comLinkRequest : WPARAM {
    COMLINK_START_SIMULATOR = 1,
    COMLINK_START_OPTIMIZER = 2,
    COMLINK_LOAD_SIMULATION = 3,
    COMLINK_OPEN_OPTIMIZER_FILE = 4,
    COMLINK_SIM_EVENT = 5,
    COMLINK_SEND_TO_VIEWER = 6,
    COMLINK_START_MODEL_EDITOR = 7,
    COMLINK_START_STIMULUS_EDITOR = 8,
    COMLINK_MODEL_EDITOR_COMMAND = 9,
    COMLINK_STIMULUS_EDITOR_COMMAND = 10,
    COMLINK_END_LINK = 11,
    COMLINK_DUMMY_CLOSED = 12,
};

// The result of a start the outside library refused.
inline constexpr long comLinkStartRefused = 111;  // ECONNREFUSED

class CComLink : public kelborIpcSink {
public:
    CComLink(ipcDes* link, std::unique_ptr<outsidePrograms> outside);
    ~CComLink() override;
    CComLink(const CComLink&) = delete;
    CComLink& operator=(const CComLink&) = delete;

    // Makes the five dummy windows; false when one cannot be made (the link is then discarded).
    bool setUp();

    // Looks at every request first; true (with its result) when it claims the record.
    bool filterRequest(WORD code, ipcRecord* record, long* result);
    // The program `id` has gone (disconnected, or its window died): the links it started end.
    void requesterGone(DWORD id);

    // The simulator's link object tells of an event (kind 9: the simulator ended).
    void notifyChange(long kind) override;

    // The id of an outside program (its dummy window's handle; 0 while it has none), and the id
    // under which the simulator is registered ("Kelbor", "KelborAD" or "Gavrin", the first found).
    DWORD dummyId(outsideProgram which) const { return dummies_[which]; }
    DWORD simulatorId();
    // Which program `id` (a dummy's handle) stands for; -1 for none.
    int programOfDummy(DWORD id) const;

    // The link name of the program that keeps files of this extension: "lib" -> "Parts",
    // "stl" -> "Wavor", "opt" -> "Optimizer" (letter case not counting); null for any other.
    static const char* programOfFile(const std::string& path);
    // The id of the program owning the file's extension when the file's locks conflict with
    // `mode` (write: any lock or another writer; read: another writer); else 0.
    DWORD lockHolder(const std::string& path, int mode);
    // For bit 1 asked: when someone holds the file's modify mark and `id` is 0 or the owning
    // program's, *bits = 1 and that id; otherwise *bits = 0 and 0.
    DWORD modifyHolder(DWORD id, const std::string& path, int* bits);

    // For the tests: the paths last handed to the simulator and the optimizer, the requesters.
    const std::string& simulationFile() const { return simulationFile_; }
    const std::string& optimizerFile() const { return optimizerFile_; }
    DWORD requesterOf(outsideProgram which) const;

private:
    struct pendingData {
        long kind = 0;
        std::string first;
        std::string second;
    };

    static LRESULT dummyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static void simObjectCallback(unsigned bits, void* context);
    static void optimizerCallback(int kind, void* context);

    bool makeDummy(outsideProgram which);
    void destroyDummy(outsideProgram which);
    // Posts a request to a dummy, with its data kept here until the request runs.
    bool postRequest(outsideProgram which, comLinkRequest request, LPARAM lParam);
    bool postData(outsideProgram which, comLinkRequest request, pendingData data);
    void onRequest(WPARAM request, LPARAM lParam);

    long commandTo(outsideProgram which, WORD code, ipcRecord* record);
    bool startProgram(ipcRecord* record, const std::string& text, long* result);
    long startSimulator();
    long startOptimizer();
    long startEditor(outsideProgram which);
    void loadSimulationFile(const std::string& path);
    void openOptimizerFile(const std::string& path);
    void handleSimEvent(const pendingData& event);
    void sendToViewer(const std::string& text);
    void modelEditorCommand(const std::string& text);
    void stimulusEditorCommand(const std::string& text);
    void createIpcLink();
    void advise();
    void endLink(outsideProgram which);
    void closeSimulatorLink();
    void closeOtherLink(outsideProgram which);
    void dummyClosed(HWND dummy);
    DWORD& requester(outsideProgram which);
    DWORD ownerOf(const std::string& path);

    ipcDes* link_;
    std::unique_ptr<outsidePrograms> outside_;
    UINT requestMessage_ = 0;
    HWND dummies_[OUTSIDE_COUNT] = {};
    std::unique_ptr<wKelborUserInterface> userInterface_;
    std::unique_ptr<wSimObjInterface> simObject_;
    std::unique_ptr<wOptimizerInterface> optimizer_;
    std::unique_ptr<kelborIpcLinkObject> ipcLink_;
    bool advised_ = false;
    long adviseCookie_ = 0;
    std::string simulationFile_;
    std::string optimizerFile_;
    DWORD simulatorRequester_ = 0;
    DWORD optimizerRequester_ = 0;
    DWORD modelEditorRequester_ = 0;
    DWORD stimulusEditorRequester_ = 0;
    DWORD noRequester_ = 0;
    bool loading_ = false;
    // Texts and events of requests not yet run, by the key their request carries.
    std::map<LPARAM, pendingData> pending_;
    LPARAM nextKey_ = 1;
};
