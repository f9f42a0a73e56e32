/*
 * Builds the packets for one message list and carries them to the viewer through a replaceable
 * transport. A public call makes its packet first; an empty packet means refused and ends the call
 * with result 0 before the viewer is looked for or started. Others pass through deliver, which
 * asks reachViewer for an id and sends a synchronous request; endDesign and the destructor talk to
 * the transport directly. All links share one run state, so a failed start or a count of lost
 * messages in one link affects the others.
 */
#include "editor/report/heraldolink.h"

#include "platform/base/profile.h"
#include "platform/base/system.h"
#include "platform/ui/msgbox.h"
#include "runtime/bridgeclient.h"
#include "runtime/bridgetransport.h"
#include "runtime/pathname.h"
#include "runtime/shellutil.h"
#include "runtime/viewermessage.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// What the program's links share in one run: the user is told once that the viewer cannot be
// reached; after a failed start no link starts it again until a fresh set of messages begins.
struct runState {
    bool told = false;
    bool startFailed = false;
    // Counts display messages only, not command packets; it returns to 0 once the viewer has taken
    // the note that reports it.
    int dropped = 0;
};
runState& run() {
    static runState state;
    return state;
}

bridgeHeraldoTransport& realTransport() {
    static bridgeHeraldoTransport transport;
    return transport;
}
// Returns a reference to the pointer so that setHeraldoTransport can assign through it; null
// stands for the real transport.
heraldoTransport*& installedTransport() {
    static heraldoTransport* transport = nullptr;
    return transport;
}

constexpr const char* unreachableText =
    "Quaro applications will not\nbe able to display messages!\nPlease verify your installation.";
constexpr const char* unreachableCaption = "Can't access Message Window";

// The search goes on behind the inserted text, so a replacement is never searched again. `from`
// must not be empty, or the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The viewer beside the running program; a name with blanks is quoted so that it stays one word.
std::string defaultViewerCommand() {
    std::string program = plat::programFolder() + "/heraldo";
    if (program.find_first_of(" \t") != std::string::npos) program = "\"" + program + "\"";
    return program;
}

// The length test leaves a lone quote as it stands, since there it is both first and last
// character.
std::string unquoted(const std::string& program) {
    if (program.size() >= 2 && program.front() == '"' && program.back() == '"')
        return program.substr(1, program.size() - 2);
    return program;
}

}  // namespace

bool packetFieldSafe(const std::string& value) {
    return value.find_first_of("\r\n") == std::string::npos && value.find("~=") == std::string::npos;
}

std::string packetDetail(const std::string& text) { return replaceAll(text, "~=", "~ ="); }

// Each break character gives one blank, so "a\r\nb" becomes "a", two blanks, "b".
std::string packetText(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return packetDetail(out);
}

// ---- The real transport ---------------------------------------------------------------------------

bool bridgeHeraldoTransport::connected() {
    const bridgeLinkState& link = bridgeLink();
    return link.messageId != 0 && link.ownId != 0 && link.ownId != 0xFFFFFFFFu;
}

std::string bridgeHeraldoTransport::ownAppName() {
    // `length` goes in as the buffer's size. A failed query gives an empty name, which the link's
    // constructor turns into a last result of 0.
    char name[1000] = {};
    unsigned length = sizeof name;
    if (!bridgeAppName(bridgeLink().ownId, name, &length)) return {};
    return name;
}

DWORD bridgeHeraldoTransport::findApp(const char* name) { return bridgeFindApp(name); }

DWORD bridgeHeraldoTransport::startAndFind(const char* program, const char* arguments, int show, const char* name) {
    int status = 0;
    DWORD id = bridgeStartAndFind(program, arguments, show, name, &status);
    // The bridge answers once the program's window is up, which may be before the program has
    // registered its name: it is looked for a little longer before it counts as not started.
    for (int i = 0; id == 0 && status == 2 && i < 100; ++i) {
        // Up to 100 waits of 50 ms, about five seconds, during which the calling thread is
        // blocked. Any status other than 2 ends the search at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        id = bridgeFindApp(name);
    }
    return id;
}

long bridgeHeraldoTransport::request(const char* text, DWORD id) {
    // The reply's text is not used; callers see only whether the request succeeded.
    char reply[999];
    unsigned length = sizeof reply;
    return bridgeRequest(IPC_COMMAND, text, id, reply, &length);
}

long bridgeHeraldoTransport::post(const char* text, DWORD id) { return bridgePost(IPC_COMMAND, text, id); }

void bridgeHeraldoTransport::unreachableBox(const char* text, const char* caption) {
    MessageBox(0, text, caption, MB_OK);
}

// Null brings the real transport back. A link keeps the transport it took when it was made, so a
// replaced one must outlive the links that hold it: their destructors may still post through it.
heraldoTransport* setHeraldoTransport(heraldoTransport* transport) {
    heraldoTransport* previous = installedTransport();
    installedTransport() = transport;
    return previous;
}

heraldoTransport& currentHeraldoTransport() {
    heraldoTransport* t = installedTransport();
    return t ? *t : realTransport();
}

// ---- The link -----------------------------------------------------------------------------------

heraldoLink::heraldoLink(const char* settingsFile, const char* helpFile, const char* designName,
                         heraldoTransport* transport)
    : transport_(transport ? transport : &currentHeraldoTransport()), settingsFile_(settingsFile ? settingsFile : "") {
    // The name is asked for only here; a link made while the bridge is not connected keeps an
    // empty one.
    if (transport_->connected()) appName_ = transport_->ownAppName();
    lastResult_ = appName_.empty() ? 0 : 1;
    // The help file has to be set before setDesign, whose packet carries its name.
    setHelpFile(helpFile);
    if (designName) setDesign(designName, "", false);
}

heraldoLink::~heraldoLink() {
    // Id 0 would address the bridge itself: only a viewer this link reached is told.
    if (reached_ && viewerId_ != 0) transport_->post(exitPacket().c_str(), viewerId_);
}

// Only lengths are compared: a name that normalising leaves equally long counts as complete and is
// stored as given, any other is placed in the program's folder. Null keeps the current help file.
void heraldoLink::setHelpFile(const char* fileName) {
    if (!fileName) return;
    const std::string name = fileName;
    const std::string full = pathName::normalise(name);
    if (full.size() == name.size()) helpFileName_ = name;
    else helpFileName_ = pathName::normalise(plat::programFolder() + "/" + name);
}

// The lines shared by most packets. MW_CLEAR for application "Draftworks;1" and design "amp.sch"
// gives "CMD~=MW_CLEAR", "APP~=Draftworks;1" and "DES~=amp.sch", each ended by a line feed.
std::string heraldoLink::headPacket(const char* command) const {
    if (!packetFieldSafe(appName_) || !packetFieldSafe(designName_)) return {};
    return std::string("CMD~=") + command + "\nAPP~=" + appName_ + "\nDES~=" + designName_ + "\n";
}

std::string heraldoLink::setDesignPacket(const char* text, bool autoRestore) const {
    std::string head = headPacket(mwCommand::setDesign);
    if (head.empty() || !packetFieldSafe(helpFileName_)) return {};
    return head + "HLP~=" + helpFileName_ + "\nTXT~=" + packetText(text ? text : "") +
           "\nAR~=" + (autoRestore ? "TRUE" : "FALSE") + "\n";
}

// Does not use headPacket, because the design that ends is an argument and may differ from the
// link's own. The number travels in the TXT field.
std::string heraldoLink::endDesignPacket(const char* designName, int number) const {
    const std::string design = designName ? designName : "";
    if (!packetFieldSafe(appName_) || !packetFieldSafe(design) || !packetFieldSafe(helpFileName_)) return {};
    return std::string("CMD~=") + mwCommand::endDesign + "\nAPP~=" + appName_ + "\nDES~=" + design +
           "\nHLP~=" + helpFileName_ + "\nTXT~=" + std::to_string(number) + "\n";
}

std::string heraldoLink::displayPacket(const viewerMessage& m) const {
    std::string head = headPacket(mwCommand::display);
    if (head.empty() || !packetFieldSafe(helpFileName_) || !packetFieldSafe(m.actionCommand()) ||
        !packetFieldSafe(m.fileName()) || !packetFieldSafe(m.toolName()))
        return {};
    // CMD occurs twice: the head's holds the command word, the later one the message's action
    // between two "~". Detail x with empty action and file name gives EXT~="x"CMD~=~~OBJ~= on one
    // line.
    return head + "HLP~=" + helpFileName_ + "\nSEV~=" + m.severityWord() + "\nHID~=" + m.idText() +
           "\nTXT~=" + packetText(m.text()) + "\nEXT~=\"" + packetDetail(m.detail()) + "\"CMD~=~" + m.actionCommand() +
           "~OBJ~=" + m.fileName() + "\nTGT~=" + m.toolName() + "\nFLG~=" + std::to_string(m.flag());
}

std::string heraldoLink::exitPacket() const {
    std::string head = headPacket(mwCommand::exit);
    if (head.empty() || !packetFieldSafe(helpFileName_)) return {};
    return head + "HLP~=" + helpFileName_ + "\nSEV~=INFO\n";
}

// The name is stored before the packet is built, so DES already shows the new one; it stays stored
// when delivery fails.
int heraldoLink::setDesign(const char* designName, const char* text, bool autoRestore) {
    if (designName) designName_ = designName;
    run().startFailed = false;  // a fresh set of messages: the viewer may be started again
    return lastResult_ = send(setDesignPacket(text, autoRestore).c_str());
}

int heraldoLink::changeDesign(const char* newName, bool autoRestore) {
    if (!newName) return lastResult_;
    // Copied before the name is overwritten: going from "a.sch" to "b.sch" sends DES~=b.sch with
    // TXT~=a.sch.
    const std::string previous = designName_;
    designName_ = newName;
    return setDesign(newName, previous.c_str(), autoRestore);
}

// Goes around deliver, so a failure here neither shows the box nor counts as a dropped message.
int heraldoLink::endDesign(const char* designName, int number) {
    if (!transport_->connected()) return lastResult_ = 0;
    const DWORD id = transport_->findApp(heraldoAppName);
    if (id == 0) return lastResult_ = 0;
    viewerId_ = id;
    const std::string packet = endDesignPacket(designName, number);
    if (packet.empty()) return lastResult_ = 0;
    lastResult_ = transport_->request(packet.c_str(), id) ? 1 : 0;
    // After a failed request the destructor posts no MW_EXIT.
    reached_ = lastResult_ != 0;
    return lastResult_;
}

int heraldoLink::endOwnDesign() { return endDesign(designName_.c_str(), 1); }

// Returns 1 even when nothing was delivered; lastResult_ holds the real outcome. The start is
// allowed again before sending, because reachViewer tests that flag.
int heraldoLink::clear() {
    run().startFailed = false;
    lastResult_ = send(headPacket(mwCommand::clear).c_str());
    cleared_ = 1;
    return 1;
}

// Unlike clear and setDesign this leaves startFailed alone, so it does not retry a failed start.
int heraldoLink::setOnTop() { return lastResult_ = send(headPacket(mwCommand::onTop).c_str()); }

int heraldoLink::sendRecord(const viewerMessage& message) {
    const std::string packet = displayPacket(message);
    // The list no longer counts as cleared, even when the message is refused below. A refused
    // message is not added to the dropped count.
    cleared_ = 0;
    if (packet.empty()) return lastResult_ = 0;
    lastResult_ = deliver(packet, true);
    return lastResult_;
}

int heraldoLink::send(const char* packet) {
    if (!packet || !*packet) return 0;  // a refused packet
    return deliver(packet, false);
}

// The viewer is looked up for every packet, as it may have been closed or restarted since the
// last. A failed start only bars another start: a viewer the user opens is still found.
DWORD heraldoLink::reachViewer() {
    runState& state = run();
    DWORD id = transport_->connected() ? transport_->findApp(heraldoAppName) : 0;
    if (id == 0 && transport_->connected() && !state.startFailed) {
        const std::string commandLine =
            plat::profileGet(settingsFile_, heraldoCommandSection, heraldoCommandKey, defaultViewerCommand());
        std::string program, arguments;
        splitCommandLine(commandLine, &program, &arguments);
        // The start gets the program as it was split off; only the copy kept for viewerCommand()
        // loses its quotes.
        viewerCommand_ = unquoted(program);
        id = transport_->startAndFind(program.c_str(), arguments.c_str(), 0, heraldoAppName);
        if (id == 0) state.startFailed = true;
    }
    // A changed id means a viewer this link has not reached yet, so it gets no MW_EXIT until a
    // packet arrives there.
    if (id != viewerId_) reached_ = false;
    viewerId_ = id;
    return id;
}

// With no viewer, three messages raise the count to 3 and show one box; the next packet that finds
// the viewer is preceded by "3 messages could not be shown...". A viewer that is found but does
// not take the packet is handled like a missing one.
int heraldoLink::deliver(const std::string& packet, bool isMessage) {
    runState& state = run();
    const DWORD id = reachViewer();
    long result = 0;
    if (id != 0) {
        if (state.dropped > 0) {
            // Said once the viewer is back: how many messages of this run it never received.
            char text[200];
            std::snprintf(text, sizeof text, "%d messages could not be shown: the message viewer could not be reached.",
                          state.dropped);
            const viewerMessage note(text, 0, 0, "", "", "", 2);
            const std::string notePacket = displayPacket(note);
            // Sent straight through the transport, since a call to deliver would come back here
            // and count the note itself. If it fails the count stays, and the next packet tries
            // again.
            if (!notePacket.empty() && transport_->request(notePacket.c_str(), id)) state.dropped = 0;
        }
        result = transport_->request(packet.c_str(), id);
        if (result) reached_ = true;
    }
    if (result) return 1;
    if (isMessage) ++state.dropped;
    if (!state.told) {
        // Set before the box opens, so that a packet failing while it is on screen does not open a
        // second one.
        state.told = true;
        transport_->unreachableBox(unreachableText, unreachableCaption);
    }
    return 0;
}

int heraldoLink::droppedMessages() { return run().dropped; }

void heraldoLink::resetRunState() { run() = runState(); }
