/*
 * Turns packets from other programs into changes to message lists, and sends finds in the design
 * back to those programs. A packet goes from onBridgeMessage through the queue in receive to
 * handlePacket, which parses it, and on to dispatchCommand. The lists in lists_ own their
 * messages, while pending_ only points at messages whose program isn't running yet, so held finds
 * have to be dropped before their messages are deleted. The busy flag keeps packets that arrive
 * during a message box out of the handler in progress.
 */
#include "viewer/viewerapp.h"

#include "platform/base/nocase.h"
#include "platform/base/profile.h"
#include "runtime/bridgeclient.h"
#include "runtime/bridgetransport.h"
#include "viewer/strings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// ---- The real link ---------------------------------------------------------------------------

DWORD linkBridge::findApp(const std::string& name) { return bridgeFindApp(name.c_str()); }

DWORD linkBridge::fileHolder(const std::string& path) {
    int isFree = 0;
    // Stays 0 if the call sets no holder, which sendFindInDesign reads as a program that has to be
    // started. isFree is only there to satisfy the call.
    DWORD holder = 0;
    bridgeFileHolder(path.c_str(), 1, &isFree, &holder);
    return holder;
}

long linkBridge::postCommand(const std::string& text, DWORD id) { return bridgePostCommand(text.c_str(), id); }

long linkBridge::postObjectText(const std::string& text, DWORD id) {
    return bridgePost(ipcObjectText, text.c_str(), id);
}

long linkBridge::startProgram(const std::string& program, const std::string& arguments, int show) {
    return bridgeStartProgram(program.c_str(), arguments.c_str(), show);
}

std::string linkBridge::appName(DWORD id) {
    char name[1000] = {};
    unsigned length = sizeof name;
    // An empty name matches no target, so flushPending then keeps its finds.
    if (!bridgeAppName(id, name, &length)) return {};
    // Ends the string even if the name fills the whole buffer.
    name[sizeof name - 1] = 0;
    return name;
}

// ---- Start commands ------------------------------------------------------------------------

startCommand splitStartCommand(const std::string& commandLine) {
    // Gives the program in double quotes and the arguments as they stand. For "draftwell -a b" the
    // program ends at 9 and the arguments start at 10. A blank line leaves both empty, without
    // quotes.
    startCommand out;
    std::size_t i = commandLine.find_first_not_of(" \t");
    if (i == std::string::npos) return out;
    std::size_t end = std::string::npos;
    if (commandLine[i] == '"') {
        // The closing quote that a blank or the end follows.
        for (std::size_t q = commandLine.find('"', i + 1); q != std::string::npos; q = commandLine.find('"', q + 1)) {
            // A quote inside the path, followed by something else, doesn't end it.
            if (q + 1 == commandLine.size() || commandLine[q + 1] == ' ' || commandLine[q + 1] == '\t') {
                end = q + 1;
                break;
            }
        }
    }
    // Reached without an opening quote, or when no closing one was found: the first blank ends the
    // program.
    if (end == std::string::npos) {
        end = commandLine.find_first_of(" \t", i);
        if (end == std::string::npos) end = commandLine.size();
    }
    out.program = commandLine.substr(i, end - i);
    const std::size_t args = commandLine.find_first_not_of(" \t", end);
    if (args != std::string::npos) out.arguments = commandLine.substr(args);
    // The bridge takes the program in double quotes, so a path with blanks stays one word.
    if (out.program.size() < 2 || out.program.front() != '"' || out.program.back() != '"')
        out.program = "\"" + out.program + "\"";
    return out;
}

// ---- The application ------------------------------------------------------------------------

namespace {

// packetValue gives nothing both for an empty value and for a missing key; this tells the two
// apart.
bool holdsKey(const std::string& text, const char* key) {
    return text.find(std::string(key) + "~=") != std::string::npos;
}

// The fallback also replaces a value that is present but empty.
std::string valueOr(const std::string& text, const char* key, const char* fallback = "") {
    return packetValue(text, key).value_or(fallback);
}

// The position of a word is its case number in dispatchCommand, and the loop there counts to 12.
// Change the table, the loop and the switch together.
const char* const commandWords[] = {"MW_ON_TOP",   "MW_CLEAR",   "MW_SET_DESIGN",   "MW_END_DESIGN",
                                    "MW_SET_HELP", "MW_SET_APP", "MW_SET_AUTOFIND", "MW_DISPLAY",
                                    "MW_LOCATE",   "MW_EXIT",    "MW_FIND",         "MW_GET_STATUS"};

}  // namespace

// Host and bridge are kept by reference, so both have to outlive the application.
viewerApp::viewerApp(viewerHost& host, viewerBridge& bridge, std::string profile)
    : host_(host), bridge_(bridge), profile_(std::move(profile)) {}

viewerApp::~viewerApp() = default;

long viewerApp::onBridgeMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    ipcRecord* record = nullptr;
    WORD code = 0;
    if (!bridgeReceive(message, wParam, lParam, &record, &code)) return 0;
    // The bridge took the message but it brought no record, so it counts as handled.
    if (!record) return 1;
    const DWORD sender = record->sender;
    // The copy stops at the first zero byte, at textLength, or at the size of the field if no
    // length is given, so an unterminated text isn't read past its end.
    std::string text(record->text,
                     strnlen(record->text, record->textLength > 0 ? static_cast<std::size_t>(record->textLength)
                                                                  : sizeof record->text));
    // Sender and text are copied by now. Releasing before receive means the record isn't held
    // while a packet waits in a message box.
    bridgeReleaseRecord(record);
    receive(code, sender, std::move(text));
    return 1;
}

void viewerApp::receive(WORD code, DWORD sender, std::string text) {
    queue_.push_back({code, sender, std::move(text)});
    // A message box can let further packets in while one is being handled. They only join the
    // queue, and the outer call's loop takes them in order, so no handler has a list changed or
    // deleted beneath it by a packet.
    if (busy_) return;
    busy_ = true;
    while (!queue_.empty()) {
        // Moved out first, since pop_front destroys the element.
        queued next = std::move(queue_.front());
        queue_.pop_front();
        handlePacket(next.code, next.sender, next.text);
    }
    busy_ = false;
}

void viewerApp::handlePacket(WORD code, DWORD sender, const std::string& text) {
    // Here the sender is the id of the program that has just started; the text isn't used.
    if (code == IPC_CHILD_STARTED) {
        flushPending(sender);
        return;
    }
    if (code != IPC_COMMAND) return;
    viewerPacket packet;
    if (!parseViewerPacket(text, packet)) return;
    // The whole text goes along as well, because MW_LOCATE needs a TGT~= that the rest may not
    // contain.
    dispatchCommand(packet.command, packet.app, packet.key, packet.help, packet.rest, text);
}

int viewerApp::dispatchCommand(const std::string& command, const std::string& app, const std::string& key,
                               const std::string& help, const std::string& rest, const std::string& packet) {
    // Stays -1 for an unknown word, which ends in the default branch with 0.
    int index = -1;
    for (int i = 0; i < 12; ++i)
        if (plat::equalNoCase(command, commandWords[i])) {
            index = i;
            break;
        }
    switch (index) {
    case 0: {  // MW_ON_TOP
        if (messageList* list = findList(key)) {
            host_.bringListToTop(*list);
            host_.showStatus(list->countsLine());
            return 1;
        }
        // An empty TXT~= means no previous design, so setDesign opens a list. The result is 0 even
        // so.
        setDesign(app, key, help, "TXT~=");
        host_.activateMainWindow();
        return 0;
    }
    case 1: {  // MW_CLEAR
        if (!options_.senderclr) return 1;
        // A list made here may come back filled from its saved file; clearList then empties it.
        if (messageList* list = findOrMake(key, app, help)) clearList(*list);
        return 1;
    }
    case 2: return setDesign(app, key, help, rest);
    case 3: return endDesign(app, key, rest);
    case 4: return 1;  // MW_SET_HELP
    case 5: return 0;  // MW_SET_APP
    case 6: return 1;  // MW_SET_AUTOFIND
    case 7: return displayMessage(app, key, help, rest);
    case 8: {  // MW_LOCATE
        messageList* list = findOrMake(key, app, help);
        if (!list) return 0;
        const std::string target = valueOr(packet.empty() ? rest : packet, "TGT");
        // selected() is a message number, and rowOf turns it into a row of the current sorting.
        // The loop steps on before its first try: with row 2 selected it starts at 3, with nothing
        // selected at 0.
        long row = list->selected() >= 0 ? list->rowOf(static_cast<std::size_t>(list->selected())) : -1;
        int result = 0;
        for (++row; row < static_cast<long>(list->size()); ++row) {
            // Each row tried becomes the selection, because findInDesign works on the selected
            // message. If none fits, the last row stays selected.
            list->selectRow(row);
            host_.listUpdated(*list, 0);
            result = findInDesign(*list, target);
            if (result) break;
        }
        return result;
    }
    case 9: {  // MW_EXIT
        // TXT~=0 leaves the closing to the autoclose option, and only if this was the last sender.
        endDesign(app, key, "TXT~=0");
        if (lists_.empty() && options_.autoclose) host_.quit();
        return 1;
    }
    case 10: return 1;  // MW_FIND
    case 11: {          // MW_GET_STATUS
        messageList* list = key.empty() ? nullptr : findList(key);
        if (list) {
            // Safe to walk the senders across boxes only because receive queues packets that
            // arrive meanwhile.
            for (const auto& sender : list->senders()) host_.messageBox(sender, "showAppnames", viewerBox::ok);
            host_.messageBox(list->countsLine(), "showMessageCounts", viewerBox::ok);
        }
        return 1;
    }
    default: return 0;
    }
}

// The title serves as the key. Case is ignored, so paths that differ only in case share one list.
messageList* viewerApp::findList(const std::string& key) {
    if (key.empty()) return nullptr;
    for (const auto& list : lists_)
        if (plat::equalNoCase(list->title(), key)) return list.get();
    return nullptr;
}

messageList& viewerApp::newList() {
    // Held by pointer, so a reference to a list stays good when lists_ grows.
    lists_.push_back(std::make_unique<messageList>());
    messageList& list = *lists_.back();
    list.onUpdate = [this](messageList& l, int hint) { host_.listUpdated(l, hint); };
    // The host hears of the list before setDesign gives it a title and reloads it.
    host_.listOpened(list);
    return list;
}

void viewerApp::autoSave(messageList& list) {
    // Asks the user what to do when saving fails; true, for Retry, asks for another try.
    list.autoSave([this](const std::string& file, const std::string& cause) {
        const std::string text = viewerFormat(viewerString(viewerText::saveError), file.c_str(), cause.c_str());
        return host_.messageBox(text, viewerString(viewerText::caption),
                                viewerBox::retryCancel | viewerBox::iconExclamation) == viewerBox::answerRetry;
    });
}

// Saves whatever the autosave option says. The list is deleted at the end, so the caller's
// reference is dead afterwards.
void viewerApp::closeList(messageList& list) {
    autoSave(list);
    // The held finds point into the lists; a closed list's view takes them with it.
    pending_.clear();
    // Has to come before the erase, while the host can still read the list.
    host_.listClosing(list);
    auto it = std::find_if(lists_.begin(), lists_.end(), [&](const auto& l) { return l.get() == &list; });
    if (it != lists_.end()) lists_.erase(it);
}

void viewerApp::saveAllAtExit() {
    // The option governs only the saving at exit.
    if (!options_.autosave) return;
    for (const auto& list : lists_) autoSave(*list);
}

void viewerApp::dropPending(const messageList& list) {
    // Compares addresses, so it works only while the list still has its messages.
    std::erase_if(pending_, [&](const mwMsg* m) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (&list.message(i) == m) return true;
        return false;
    });
}

void viewerApp::clearList(messageList& list) {
    // Must precede clearMessages: afterwards the deleted messages can't be matched any more and
    // their pointers would stay in pending_.
    dropPending(list);
    list.clearMessages();
    host_.listUpdated(list, 0);
}

messageList* viewerApp::findOrMake(const std::string& key, const std::string& app, const std::string& help) {
    if (messageList* list = findList(key)) return list;
    // setDesign opens no list for an empty key, so the second search then gives null and callers
    // have to check. A new list also gets app as its sender.
    setDesign(app, key, help, "TXT~=");
    return findList(key);
}

int viewerApp::setDesign(const std::string& app, const std::string& key, const std::string& help,
                         const std::string& rest) {
    (void)help;
    messageList* list = nullptr;
    // A non-empty TXT~= names the previous design, whose list is taken over under the new key. If
    // it has no list, nothing is opened.
    if (auto previous = packetValue(rest, "TXT")) {
        list = findList(designKey(*previous));
        if (!list) return 0;
        // Saving must come before the new title and the clearing, or the old messages would miss
        // their own file.
        if (plat::equalNoCase(valueOr(rest, "AR"), "TRUE")) autoSave(*list);
        list->setTitle(key);
        clearList(*list);
    } else {
        // A design without a name has no list: every packet for it would open another one.
        if (key.empty()) return 0;
        list = findList(key);
        if (!list) {
            list = &newList();
            list->setTitle(key);
            std::array<int, 4> widths{};
            // Only a new list is reloaded; one that is open keeps what it shows.
            const mvlStatus status = list->reload(messageList::reloadCap, &widths);
            const std::string file = autoSaveFileName(list->stem(), -1);
            // A failed reload is reported, but the list stays open and the sender is still added.
            // Widths reach the host only if messages came back or the first width isn't -1.
            if (status == mvlStatus::versionMismatch || status == mvlStatus::notAutomatic)
                host_.messageBox(viewerString(viewerText::versionMismatch), viewerString(viewerText::caption),
                                 viewerBox::ok | viewerBox::iconExclamation);
            else if (status == mvlStatus::damaged)
                host_.messageBox(viewerFormat(viewerString(viewerText::damagedList), file.c_str()),
                                 viewerString(viewerText::caption), viewerBox::ok | viewerBox::iconExclamation);
            else if (list->size() > 0 || list->columnWidths()[0] != -1) host_.columnWidthsLoaded(widths);
        }
    }
    list->addSender(app);
    host_.listUpdated(*list, 0);
    return 1;
}

int viewerApp::displayMessage(const std::string& app, const std::string& key, const std::string& help,
                              const std::string& rest) {
    messageList* list = findOrMake(key, app, help);
    if (!list) return 0;
    auto message = std::make_unique<mwMsg>();
    message->setSender(app);
    message->helpRef = help;
    // Read as hexadecimal, so "1F" gives 31; a missing HID~= gives 0.
    message->helpId = static_cast<int>(std::strtoul(valueOr(rest, "HID").c_str(), nullptr, 16));
    // An empty TXT~= shows as one blank, while a packet without TXT~= leaves the text untouched.
    if (holdsKey(rest, "TXT")) message->text = valueOr(rest, "TXT", " ");
    message->extendedText = packetExtendedText(rest);
    const locateTail tail = packetLocateTail(rest);
    message->locateCommand = tail.command;
    message->object = tail.object;
    message->target = tail.target;
    message->flag = tail.flag;
    // Without SEV~= the empty word gives index 0, INFO.
    message->setSeverity(severityIndex(valueOr(rest, "SEV")));
    message->stampTime();
    // Needed for lists that were already open, since findOrMake adds the sender only when it makes
    // one.
    list->addSender(app);
    // The list owns the message from here on, so everything has to be set before.
    list->addMessage(std::move(message));
    return 1;
}

int viewerApp::endDesign(const std::string& app, const std::string& key, const std::string& rest) {
    messageList* list = findList(key);
    if (!list) return 0;
    list->removeSender(app);
    // Other programs still use the list, so it stays and the result is 0.
    if (!list->senders().empty()) return 0;
    // Without TXT~= the list stays open even with autoclose on. An empty value reads as 0 and
    // leaves it to the option.
    if (holdsKey(rest, "TXT")) {
        const int close = std::atoi(valueOr(rest, "TXT").c_str());
        if (close != 0 || options_.autoclose) closeList(*list);
    }
    return 1;
}

int viewerApp::findInDesign(messageList& list, const std::string& filter) {
    mwMsg* message = list.selectedMessage();
    if (!message) return 0;
    // Set before the target is checked, so a locate walk also marks the rows it passes over.
    message->located = 1;
    if (message->target.empty() || (!filter.empty() && !plat::equalNoCase(message->target, filter))) {
        if (filter.empty()) host_.beep();
        return 0;
    }
    // The target Draftworks, for example, is looked up as DraftworksCMD.
    const std::string key = message->target + "CMD";
    const std::string commandLine = plat::profileGet(profile_, "Kelbor", key, "");
    // The find goes on after the box: a program that is already running can be reached without a
    // start command.
    if (commandLine.empty())
        host_.messageBox(viewerFormat(viewerString(viewerText::noEntryFor), key.c_str()),
                         viewerString(viewerText::configurationProblem), viewerBox::ok | viewerBox::iconQuestion);
    sendFindInDesign(*message, commandLine);
    // 1 means the message had a fitting target, not that a program took the command; this is where
    // a locate walk stops.
    return 1;
}

void viewerApp::postFind(const mwMsg& message, DWORD id) {
    // The text follows only a command that was posted. Unlike sendFindInDesign, a failure here
    // shows no box.
    if (bridge_.postCommand(message.locateCommand, id))
        bridge_.postObjectText(message.severityWord + ": " + message.text, id);
}

void viewerApp::sendFindInDesign(mwMsg& message, const std::string& commandLine) {
    // Flag 1 finds the program by name; any other value finds the one that holds the object's
    // file.
    const DWORD id = message.flag == 1 ? bridge_.findApp(message.target) : bridge_.fileHolder(message.object);
    if (id == 0) {
        // Held before the program is started, so that flushPending has it when the start is
        // reported. A repeated find isn't held twice, but the start is requested again.
        if (std::find(pending_.begin(), pending_.end(), &message) == pending_.end()) pending_.push_back(&message);
        const startCommand start = splitStartCommand(commandLine);
        bridge_.startProgram(start.program, start.arguments, 1);
        return;
    }
    if (!bridge_.postCommand(message.locateCommand, id)) {
        host_.messageBox(viewerString(viewerText::cantAccessApplication), commandLine,
                         viewerBox::ok | viewerBox::iconQuestion);
        return;
    }
    bridge_.postObjectText(message.severityWord + ": " + message.text, id);
}

void viewerApp::flushPending(DWORD startedId) {
    if (pending_.empty()) return;
    const std::string name = bridge_.appName(startedId);
    std::vector<mwMsg*> stay;
    for (mwMsg* message : pending_) {
        const std::string& target = message->target;
        // The target has to be the beginning of the name: "draftworks;3" fits "Draftworks" over
        // its 10 characters. A name shorter than the target can't match.
        if (!target.empty() && name.size() >= target.size() &&
            plat::equalNoCase(std::string_view(name).substr(0, target.size()), target))
            postFind(*message, startedId);
        else stay.push_back(message);
    }
    // Finds for other programs keep their order; those just posted are gone, whether or not the
    // post succeeded.
    pending_ = std::move(stay);
}
