// The editor's end of the conversation with the message viewer `heraldo` for one message list: the
// application's own list ("Draftworks") or a top-level design's. A link knows the editor's
// registered name, the design, the help file and the settings file that names the viewer's command
// line; it finds the viewer through the application bridge, starts it when it is not running, and
// sends it text packets of "KEY~=value" lines.
//
// Every packet field that comes from outside (a message text, a detail, a design or file name) is
// kept from rewriting the packet: a message text's line breaks become blanks and a "~=" in a text
// or detail becomes "~ =", and a packet whose name or action holds a line break or "~=" is refused
// (not sent, result 0). The viewer finds each field by searching for its key text, so either would
// otherwise add or replace keys (the program the viewer starts for a message among them).
//
// When the viewer cannot be reached the user is told once in the program's run; later packets are
// dropped and counted, and no start is tried again until the next fresh set of messages (clear,
// setDesign). The first packet that reaches the viewer again is preceded by one INFO line that
// says how many messages were not shown.
#pragma once

#include "editor/netlist/viewerlink.h"
#include "platform/base/types.h"

#include <string>

class viewerMessage;

// What the link needs of the bridge and the screen; the real one (`bridgeHeraldoTransport`) uses
// the program's bridge connection and a message box. Tests give a fake.
class heraldoTransport {
public:
    virtual ~heraldoTransport() = default;
    // Whether this program is connected to the bridge (nothing is asked or started otherwise).
    virtual bool connected() = 0;
    // The registered name of this program ("Draftworks;1"); empty when unknown.
    virtual std::string ownAppName() = 0;
    // The bridge id of the program registered as `name`; 0 when none.
    virtual DWORD findApp(const char* name) = 0;
    // Starts `program` with `arguments` through the bridge (show flag as given) and looks `name` up
    // once it is ready: its id, 0 when it could not be started or did not register.
    virtual DWORD startAndFind(const char* program, const char* arguments, int show, const char* name) = 0;
    // A synchronous IPC_COMMAND request to `id`; nonzero when the receiver took it.
    virtual long request(const char* text, DWORD id) = 0;
    // A one-way IPC_COMMAND post to `id` through the bridge; nonzero when the bridge took it.
    virtual long post(const char* text, DWORD id) = 0;
    // The box that says the viewer cannot be reached.
    virtual void unreachableBox(const char* text, const char* caption) = 0;
};

class bridgeHeraldoTransport : public heraldoTransport {
public:
    bool connected() override;
    std::string ownAppName() override;
    DWORD findApp(const char* name) override;
    DWORD startAndFind(const char* program, const char* arguments, int show, const char* name) override;
    long request(const char* text, DWORD id) override;
    long post(const char* text, DWORD id) override;
    void unreachableBox(const char* text, const char* caption) override;
};

// The transport links use when they are made without one (the real one until a test installs its
// own); returns the one it replaces. Not owned.
heraldoTransport* setHeraldoTransport(heraldoTransport* transport);
heraldoTransport& currentHeraldoTransport();

// The command words of the viewer, in its table's order.
namespace mwCommand {
inline constexpr const char* onTop = "MW_ON_TOP";
inline constexpr const char* clear = "MW_CLEAR";
inline constexpr const char* setDesign = "MW_SET_DESIGN";
inline constexpr const char* endDesign = "MW_END_DESIGN";
inline constexpr const char* display = "MW_DISPLAY";
inline constexpr const char* exit = "MW_EXIT";
}  // namespace mwCommand

// The viewer's registered name, and the settings that give its command line.
inline constexpr const char* heraldoAppName = "Heraldo";
inline constexpr const char* heraldoCommandSection = "KELBOR";
inline constexpr const char* heraldoCommandKey = "HERALDOCMD";

class heraldoLink : public viewerLink {
public:
    // `settingsFile` names the viewer's command line (HERALDOCMD of section KELBOR); `helpFile` a
    // bare name lies in the program's folder. With a design name, MW_SET_DESIGN is sent.
    heraldoLink(const char* settingsFile, const char* helpFile, const char* designName,
                heraldoTransport* transport = nullptr);
    // Posts MW_EXIT to the viewer this link reached (none when it never reached one).
    ~heraldoLink() override;
    heraldoLink(const heraldoLink&) = delete;
    heraldoLink& operator=(const heraldoLink&) = delete;

    void setHelpFile(const char* fileName);
    // MW_SET_DESIGN; a null name keeps the current one, a null text sends an empty TXT.
    int setDesign(const char* designName, const char* text, bool autoRestore);
    // The link takes the new name and tells the viewer, with the previous name as the text.
    int changeDesign(const char* newName, bool autoRestore);
    // MW_END_DESIGN, only to a viewer that is running (it is not started for this).
    int endDesign(const char* designName, int number);
    int endOwnDesign();
    // MW_CLEAR; 1.
    int clear();
    // MW_ON_TOP; the packet's result.
    int setOnTop();
    // MW_DISPLAY of one message; 1 when delivered.
    int sendRecord(const viewerMessage& message);
    int sendMessage(const viewerMessage& message) override { return sendRecord(message); }
    const char* designNameOf() const { return designName_.c_str(); }

    // Delivers a packet, starting the viewer when needed: 1 delivered, 0 not (no viewer, or a
    // packet refused).
    int send(const char* packet);

    const std::string& appName() const { return appName_; }
    const std::string& helpFileName() const { return helpFileName_; }
    const std::string& viewerCommand() const { return viewerCommand_; }
    DWORD viewerId() const { return viewerId_; }
    int lastResult() const { return lastResult_; }
    int cleared() const { return cleared_; }

    // The packets as they are sent (exposed for the tests and for other senders of the same words).
    // Empty when a field would rewrite the packet.
    std::string setDesignPacket(const char* text, bool autoRestore) const;
    std::string headPacket(const char* command) const;  // MW_CLEAR, MW_ON_TOP
    std::string endDesignPacket(const char* designName, int number) const;
    std::string displayPacket(const viewerMessage& message) const;
    std::string exitPacket() const;

    // Messages dropped in this run because no viewer could be reached (all links together), and
    // whether the user was told; for the tests.
    static int droppedMessages();
    static void resetRunState();

private:
    int deliver(const std::string& packet, bool isMessage);
    DWORD reachViewer();

    heraldoTransport* transport_;
    std::string appName_;
    std::string helpFileName_;
    std::string settingsFile_;
    std::string designName_;
    std::string viewerCommand_;
    DWORD viewerId_ = 0;
    bool reached_ = false;  // a packet of this link reached viewerId_
    int lastResult_ = 0;
    int cleared_ = 0;
};

// Field checks of the packets (also used by the reporter to leave a message's action out).
// A name or command is safe when it holds no line break and no "~=".
bool packetFieldSafe(const std::string& value);
// A message text as it can be sent: line breaks become blanks, "~=" becomes "~ =".
std::string packetText(const std::string& text);
// A detail text: "~=" becomes "~ =" (its line breaks and quotes stay).
std::string packetDetail(const std::string& text);
