// The viewer's packet handling and commands: the queue in front of the handler, the command table,
// the lists by design, finding a message's object in the program that owns it, and the finds held
// until their program has started. The window side is reached through viewerHost, the other
// programs through viewerBridge, so all of this runs (and is tested) without a screen.
#pragma once

#include "platform/base/types.h"
#include "viewer/messagelist.h"
#include "viewer/packet.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

// Message-box styles and answers the viewer uses (the Windows values).
namespace viewerBox {
constexpr unsigned ok = 0x0000, okCancel = 0x0001, retryCancel = 0x0005;
constexpr unsigned iconQuestion = 0x0020, iconExclamation = 0x0030, iconInformation = 0x0040;
constexpr unsigned systemModal = 0x1000;
constexpr int answerOk = 1, answerCancel = 2, answerRetry = 4;
}  // namespace viewerBox

// What the viewer asks of its windows. Every member has a do-nothing default.
class viewerHost {
public:
    virtual ~viewerHost() = default;
    virtual void listOpened(messageList&) {}
    virtual void listClosing(messageList&) {}
    // New messages (hint = the list's total) or a refresh (hint 0: emptied, retitled, senders).
    virtual void listUpdated(messageList&, int /*hint*/) {}
    virtual void bringListToTop(messageList&) {}
    virtual void activateMainWindow() {}
    virtual void showStatus(const std::string&) {}
    virtual int messageBox(const std::string& /*text*/, const std::string& /*caption*/, unsigned /*style*/) {
        return viewerBox::answerCancel;
    }
    virtual void beep() {}
    virtual void quit() {}
    // A reloaded file's column widths, which become the viewer's settings.
    virtual void columnWidthsLoaded(const std::array<int, 4>&) {}
};

// The calls to other programs through the bridge (IPC_FIND_APP, IPC_FILE_HOLDER, IPC_COMMAND and
// IPC_OBJECT_TEXT posts, IPC_START_APP, IPC_APP_NAME). linkBridge is the real link.
class viewerBridge {
public:
    virtual ~viewerBridge() = default;
    virtual DWORD findApp(const std::string& name) = 0;
    virtual DWORD fileHolder(const std::string& path) = 0;
    virtual long postCommand(const std::string& text, DWORD id) = 0;
    virtual long postObjectText(const std::string& text, DWORD id) = 0;
    virtual long startProgram(const std::string& program, const std::string& arguments, int show) = 0;
    virtual std::string appName(DWORD id) = 0;
};
class linkBridge : public viewerBridge {
public:
    DWORD findApp(const std::string& name) override;
    DWORD fileHolder(const std::string& path) override;
    long postCommand(const std::string& text, DWORD id) override;
    long postObjectText(const std::string& text, DWORD id) override;
    long startProgram(const std::string& program, const std::string& arguments, int show) override;
    std::string appName(DWORD id) override;
};

inline constexpr WORD ipcObjectText = 34;  // the one-way code that carries "severity: text"

// A start command split as the viewer starts programs: a program in double quotes up to the
// closing quote that a blank or the end follows, else up to the first blank; the rest (after the
// blanks) are the arguments.
struct startCommand {
    std::string program;
    std::string arguments;
};
startCommand splitStartCommand(const std::string& commandLine);

struct viewerOptions {
    int autosave = 1;
    int autoclose = 1;
    int senderclr = 1;
};

class viewerApp {
public:
    // `profile` is the settings file that holds the targets' start commands (section "Kelbor").
    viewerApp(viewerHost& host, viewerBridge& bridge, std::string profile);
    ~viewerApp();

    viewerOptions& options() { return options_; }

    // The receiving window's handler of the bridge message: every record is taken (copied) and
    // released, then handled in arrival order; a record that arrives while one is handled (a
    // handler may pump messages) waits in the queue. Returns 1 for a bridge message, else 0.
    long onBridgeMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The same for a record already taken: handled now or queued behind the one being handled.
    void receive(WORD code, DWORD sender, std::string text);
    bool busy() const { return busy_; }

    // One record: IPC_CHILD_STARTED flushes held finds, IPC_COMMAND is a packet.
    void handlePacket(WORD code, DWORD sender, const std::string& text);
    // The command table; `packet` is the whole text (for MW_LOCATE's target).
    int dispatchCommand(const std::string& command, const std::string& app, const std::string& key,
                        const std::string& help, const std::string& rest, const std::string& packet = {});

    // Lists.
    messageList* findList(const std::string& key);
    // A new empty list ("Unnamed"), as File New makes it.
    messageList& newList();
    // Closes a list: it is saved automatically, then the window side lets it go.
    void closeList(messageList& list);
    const std::vector<std::unique_ptr<messageList>>& lists() const { return lists_; }
    std::size_t openLists() const { return lists_.size(); }
    // The exit: every list saved automatically when autosave is on.
    void saveAllAtExit();
    // The user's Clear of a list (also drops its held finds).
    void clearList(messageList& list);

    // Find in design of the list's selected message; `filter` (non-empty) must equal its target.
    int findInDesign(messageList& list, const std::string& filter = {});
    void sendFindInDesign(mwMsg& message, const std::string& commandLine);
    void flushPending(DWORD startedId);
    const std::vector<mwMsg*>& pendingFinds() const { return pending_; }

private:
    messageList* findOrMake(const std::string& key, const std::string& app, const std::string& help);
    int setDesign(const std::string& app, const std::string& key, const std::string& help, const std::string& rest);
    int displayMessage(const std::string& app, const std::string& key, const std::string& help,
                       const std::string& rest);
    int endDesign(const std::string& app, const std::string& key, const std::string& rest);
    void autoSave(messageList& list);
    void postFind(const mwMsg& message, DWORD id);
    void dropPending(const messageList& list);

    viewerHost& host_;
    viewerBridge& bridge_;
    std::string profile_;
    viewerOptions options_;
    std::vector<std::unique_ptr<messageList>> lists_;
    std::vector<mwMsg*> pending_;
    struct queued {
        WORD code;
        DWORD sender;
        std::string text;
    };
    std::deque<queued> queue_;
    bool busy_ = false;
};
