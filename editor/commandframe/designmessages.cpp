#include "editor/commandframe/designmessages.h"

#include "editor/dialogs/msglist.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgstore.h"
#include "editor/libraries/genericlib.h"
#include "editor/libraries/libformat.h"
#include "editor/model/modelhooks.h"
#include "editor/report/errhandler.h"
#include "editor/report/heraldolink.h"
#include "runtime/viewermessage.h"

#include <cmath>
#include <map>
#include <memory>

namespace designmessages {
namespace {

// One design's messages: its viewer link (once there was something to say) and the lines no
// viewer received. The empty name is the program's own list (messages of no design).
struct designList {
    std::unique_ptr<heraldoLink> link;
    std::vector<std::string> lines;
};

struct state {
    std::map<std::string, designList> lists;
    std::string current;
    bool installed = false;
    messageReportFn previousReporter = nullptr;
};
state& s() {
    static state st;
    return st;
}

std::string keyOf(const schematic* design) {
    if (!design) return {};
    const schematic* root = const_cast<schematic*>(design)->root();
    return (root ? root : design)->filePath();
}

heraldoLink* makeLink() {
    // Without the bridge there is no viewer to reach: the messages stay in the own list (and no
    // box about an unreachable viewer is shown for it).
    if (!currentHeraldoTransport().connected()) return nullptr;
    designList& list = s().lists[s().current];
    if (!list.link)
        list.link = std::make_unique<heraldoLink>(theCfgStore.settingsPath.c_str(), "draftwell.hlp",
                                                  s().current.empty() ? nullptr : s().current.c_str());
    return list.link.get();
}

// The text a row shows: the message's own with its detail; a message that came without a text
// (a number the string table does not hold) is named by its number rather than left blank.
std::string rowText(const viewerMessage& message) {
    std::string text = message.text();
    if (!message.detail().empty()) text += (text.empty() ? "" : ": ") + message.detail();
    if (text.find_first_not_of(" \t") == std::string::npos) {
        text = "Message " + std::to_string(message.id()) + " (no text for it)";
        if (!message.fileName().empty()) text += " about " + message.fileName();
    }
    return text;
}

void keep(const viewerMessage& message) {
    messageRecord record;
    record.item = message.severityWord();
    const std::string text = rowText(message);
    record.text = text.c_str();
    char line[1200];
    mgreList(10, 'i').formatLine(&record, line, sizeof line);
    s().lists[s().current].lines.emplace_back(line);
}

void point(const std::string& key) {
    s().current = key;
    if (!theErrHandler) return;
    auto found = s().lists.find(key);
    theErrHandler->setLink(found != s().lists.end() ? found->second.link.get() : nullptr);
}

void showList(const std::string& key, HWND owner, bool always) {
    designList& list = s().lists[key];
    if (list.lines.empty() && list.link && list.link->lastResult()) {
        list.link->setOnTop();
        return;
    }
    if (list.lines.empty() && !always) return;
    const std::string title = key.empty() ? std::string("Messages") : "Messages - " + key;
    mgrMessageList(title, list.lines).show(owner);
}

// The page model's string-table messages, with their extra text, as messages of the design.
void fromModel(unsigned message, const char* extra) {
    if (theErrHandler) theErrHandler->reportId(message, 0, extra, nullptr, -1, HUGE_VAL, HUGE_VAL, nullptr, 0, nullptr);
}

}  // namespace

void install() {
    if (!theErrHandler || s().installed) return;
    theErrHandler->setLinkMaker(makeLink);
    theErrHandler->setFallback(keep);
    s().previousReporter = setMessageReporter(fromModel);
    s().installed = true;
}

void uninstall() {
    if (s().installed) setMessageReporter(s().previousReporter);
    if (theErrHandler && s().installed) {
        theErrHandler->setLink(nullptr);
        theErrHandler->setLinkMaker(nullptr);
        theErrHandler->setFallback(nullptr);
    }
    endAll();
    s().lists.clear();
    s().current.clear();
    s().installed = false;
}

void end(const schematic& design) {
    const std::string key = keyOf(&design);
    auto found = s().lists.find(key);
    if (found == s().lists.end()) return;
    if (found->second.link && !key.empty()) found->second.link->endOwnDesign();
    // The handler must not keep the link that goes with the list.
    if (theErrHandler && found->second.link && theErrHandler->link() == found->second.link.get())
        theErrHandler->setLink(nullptr);
    s().lists.erase(found);
    if (s().current == key) point(std::string());
}

void endAll() {
    // The viewer is told each design's list ended: it saves the list beside the design.
    for (auto& [key, list] : s().lists)
        if (list.link && !key.empty()) list.link->endOwnDesign();
    for (auto it = s().lists.begin(); it != s().lists.end();)
        it = it->first.empty() ? std::next(it) : s().lists.erase(it);
    point(std::string());
}

void beginReading(const std::string& path, const schematic* root) {
    const std::string key = root ? keyOf(root) : path;
    if (!root) s().lists[key].lines.clear();
    point(key);
}

void begin(const schematic& design) {
    const std::string key = keyOf(&design);
    designList& list = s().lists[key];
    list.lines.clear();
    if (list.link) list.link->clear();
    point(key);
}

void select(const schematic& design) { point(keyOf(&design)); }

void selectProgram() { point(std::string()); }

void reportLibraryProblems(const std::string& path, int result, const std::vector<libReport>& reports) {
    if (!theErrHandler) return;
    auto one = [](int id, const std::string& detail) {
        const char* known = libraryMessageText(id);
        std::string text = known && *known ? known : "Library error " + std::to_string(id);
        if (!detail.empty()) text += " " + detail;
        theErrHandler->report(static_cast<unsigned>(id), text.c_str(), nullptr, -1, HUGE_VAL, HUGE_VAL, nullptr, 0,
                              nullptr);
    };
    for (const libReport& r : reports) one(r.id, r.text.empty() ? r.location : r.text);
    // The report's text does not always name the file: the last line says which library it was.
    one(result, path);
}

void show(const schematic* design, HWND owner) { showList(keyOf(design), owner, true); }

void showWhenAny(const schematic* design, HWND owner) { showList(keyOf(design), owner, false); }

std::vector<std::string> lines(const schematic* design) {
    auto found = s().lists.find(keyOf(design));
    return found != s().lists.end() ? found->second.lines : std::vector<std::string>{};
}

heraldoLink* linkOf(const schematic* design) {
    auto found = s().lists.find(keyOf(design));
    return found != s().lists.end() ? found->second.link.get() : nullptr;
}

}  // namespace designmessages
