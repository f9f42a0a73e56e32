// The bridge's side of the link: the request handler that answers every record reaching the
// bridge's receiving window, the forwarding of records addressed to other programs, the bridge's
// own words, watchers of a program's end and the sweep that finds programs whose window is gone.
//
// The bridge's own id is 0: the endpoint only registers the link message and opens the shared
// slots. Requests are handled one at a time on the bridge's one thread, inside the sender's send.
#pragma once

#include "bridge/apptable.h"
#include "bridge/comlink.h"
#include "bridge/monitorlist.h"
#include "runtime/bridgeclient.h"

#include <memory>
#include <string>

// Window messages of the bridge's main window (registered by name).
inline constexpr const char* liaisorShowMessageName = "TROWLiaisorShowMessage";
inline constexpr const char* liaisorCloseAppsMessageName = "TROWLiaisorCloseAppsMessage";
inline constexpr const char* liaisorStartDsnMgrMessageName = "TROWLiaisorStartDsnMgrMessage";

// The bridge's own words (IPC_COMMAND addressed to the bridge), compared without regard to case.
inline constexpr const char* bridgeWordShow = "SW_SHOW";
inline constexpr const char* bridgeWordAnyAppsRunning = "LIAISOR_ANY_APPS_RUNNING";
inline constexpr const char* bridgeWordCloseAllApps = "LIAISOR_CLOSE_ALL_APPS";
inline constexpr const char* bridgeWordIsDraftwellRunning = "LIAISOR_IS_DRAFTWELL_RUNNING";
inline constexpr const char* draftwellLinkName = "Draftworks";

class ipcDes : public ipc {
public:
    // The endpoint on the bridge's receiving window. `mainWindow` receives the bridge's own window
    // messages (show, close all, start the workspace manager) and the sweep's close; `connectedOnce`
    // is set to 0 here and to 1 by every accepted connection.
    ipcDes(HWND ipcWindow, HWND mainWindow, appTable* table, monitorList* lines, int* connectedOnce);
    ~ipcDes() override;

    long handle(WORD code, ipcRecord* record) override { return handleRequest(code, record); }
    long handleRequest(WORD code, ipcRecord* record);

    // The id of the first entry matching `name` (exactly when it holds ';', else by base name).
    DWORD findAppId(const char* name);
    // Adds an entry as a connection does, for a program that sent no connection record.
    const appEntry* registerApp(const char* name, DWORD id);
    // Removes every entry of `id`, telling their watchers that it disconnected.
    void removeApp(DWORD id);
    // Sends a one-way record that `targetId` receives as coming from `fromId`; the result of the
    // post, 0 when the target has no entry or the record could not be made.
    long postAs(DWORD fromId, WORD code, const std::string& text, DWORD targetId);
    long postToolStatusAs(DWORD fromId, DWORD targetId, const std::string& text, int value);

    // The sweep: every entry whose window is gone leaves the table (watchers told with flag 0) and
    // the slots its program held are freed. After it, once a program has connected and the table is
    // empty, the main window is asked to close. Returns how many entries went.
    int checkWindows();

    appTable& table() { return *table_; }
    CComLink* comLink() { return comLink_.get(); }
    void setComLink(std::unique_ptr<CComLink> link) { comLink_ = std::move(link); }

private:
    long connectApp(ipcRecord* record, const std::string& text);
    long openFile(ipcRecord* record, const std::string& text);
    long closeFile(ipcRecord* record, const std::string& text);
    long setFileFlags(ipcRecord* record, const std::string& text, bool set);
    long queryFileFlags(ipcRecord* record, const std::string& text);
    long watchApp(ipcRecord* record, const std::string& text);
    long startProgram(ipcRecord* record, const std::string& text, bool wait);
    long putEnv(const std::string& text);
    long bridgeWord(ipcRecord* record, const std::string& text);
    long forwardRecord(WORD code, ipcRecord* record, bool oneWay);

    appEntry& addEntry(appEntry entry);
    void dropEntry(appEntry* entry, int flag);
    void notifyWatchers(appEntry& entry, int flag);
    void showLine(const appEntry& e);
    void removeLine(const appEntry& e);

    HWND mainWindow_;
    appTable* table_;
    monitorList* lines_;
    int* connectedOnce_;
    std::unique_ptr<CComLink> comLink_;
    UINT showMessage_ = 0;
    UINT closeAppsMessage_ = 0;
    UINT startDsnMgrMessage_ = 0;
};

// What a request text names: a file (in double quotes, or one word without blanks) followed by
// numbers. False when the text names no file or lacks a number asked for.
bool parseFileRequest(const std::string& text, std::string& path, long* number, unsigned long* hexNumber);
// The whole text of a record that reached the bridge: inline, or read from the temporary file it
// came in (only a file the transport could have made, read whole). False when that file cannot be
// read.
bool bridgeRecordText(const ipcRecord* record, std::string& text);
// Writes a reply into the record (at most its capacity, with the NUL when it fits).
void bridgeWriteReply(ipcRecord* record, const std::string& reply);
