/*
 * Turns a numbered message with its object, item and position into a netlistMessage and hands it
 * to the installed handler or, failing that, to one that sends it over the design's link as a
 * viewerMessage. The located calls meet in deliver, which fills gaps from the current context, so
 * pushContext and popContext must pair up. setDesign comes before a run's messages: without a
 * design the link passed on is null, and the default handler then sends nothing and returns 0.
 */
#include "editor/netlist/netlistreporter.h"

#include <cstdio>

#include "editor/netlist/viewerlink.h"
#include "runtime/strex.h"
#include "runtime/viewermessage.h"

namespace {

viewerLinkErrorHandler g_defaultHandler;

std::string cut(std::string text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

}  // namespace

int viewerLinkErrorHandler::report(const netlistMessage& m, const std::string& designFile, viewerLink* link) {
    if (!link) return 0;
    // A message with a position can be picked in the viewer: the action asks the editor to show it.
    std::string action = m.action;
    // An action the reporter already chose wins over the position.
    if (action.empty() && m.hasPosition()) {
        char buffer[1100];
        // The cut keeps the closing quote and the numbers inside the buffer: 1000 characters of
        // file name, 18 fixed ones and at most 48 digits with 64-bit longs make 1066.
        std::snprintf(buffer, sizeof buffer, "GOTO \"%s\" X=%ld Y=%ld ID=%u ", cut(designFile, 1000).c_str(), m.x, m.y,
                      m.itemId);
        action = buffer;
    }
    std::string text = m.text;
    // The prefix is added after both parts were limited, so the joined text can pass textLimit:
    // 1023 + 2 + 1023 characters at most.
    if (!m.objectName.empty()) text = m.objectName + ": " + text;
    viewerMessage message(text.c_str(), netlistSeverity(m), static_cast<int>(m.number), action.c_str(),
                          designFile.c_str(), netlistAppName, 1);
    return link->sendMessage(message) ? 1 : 0;
}

int viewerLinkErrorHandler::reportText(unsigned, const std::string& text, viewerLink* link) {
    if (!link) return 0;
    viewerMessage message(text.c_str(), 0, 0, "", "", "", 2);
    return link->sendMessage(message) ? 1 : 0;
}

std::string netlistReporter::messageText(unsigned number, const char* extraText) {
    std::string text = strEx::fromResource(number);
    // An empty extra text still adds the blank; only null leaves the string-table text as it is.
    if (extraText) {
        text += ' ';
        text += extraText;
    }
    return cut(std::move(text), textLimit);
}

// The context stack, the current object and item, and the handler stay as they were; only the
// extra value of the context is reset.
void netlistReporter::setDesign(const char* designFile, viewerLink* link) {
    hasDesign_ = true;
    designFile_ = designFile ? designFile : "";
    link_ = link;
    extra_ = 0;
    reported_ = false;
    writeFailure_.clear();
}

// The reported flag survives this, but the write failure does not, so a caller that needs it must
// read it first.
void netlistReporter::clear() {
    hasDesign_ = false;
    designFile_.clear();
    link_ = nullptr;
    writeFailure_.clear();
}

void netlistReporter::setErrorHandler(netlistErrorHandler* handler) { handler_ = handler; }

int netlistReporter::reportText(unsigned number, const char* extraText) {
    netlistErrorHandler* h = handler_ ? handler_ : &g_defaultHandler;
    std::string text = strEx::fromResource(number);
    if (extraText) {
        // Unlike messageText, no blank leads the result when the string-table text is empty.
        if (!text.empty()) text += ' ';
        text += extraText;
    }
    return h->reportText(number, cut(std::move(text), textLimit), messageLink());
}

void netlistReporter::deliver(unsigned number, std::string text, long x, long y, unsigned itemId,
                              const char* objectName, const char* altObjectName, int warning) {
    netlistMessage m;
    m.number = number;
    m.text = std::move(text);
    if (altObjectName && *altObjectName) m.objectName = altObjectName;
    else if (objectName && *objectName) m.objectName = objectName;
    else m.objectName = object_;
    m.objectName = cut(std::move(m.objectName), objectNameLimit);
    m.itemId = itemId == currentItem ? item_ : itemId;
    m.x = x;
    m.y = y;
    // Half a position counts as none: x = 5 with y = -1 is delivered as -1, -1.
    if (!m.hasPosition()) m.x = m.y = -1;
    m.warning = warning;
    m.extra = extra_;
    netlistErrorHandler* h = handler_ ? handler_ : &g_defaultHandler;
    // The handler's result is dropped, so the callers that set the reported flag do so even when
    // no link took the message.
    h->report(m, designFile_, messageLink());
}

void netlistReporter::reportAt(unsigned number, const char* extraText, long x, long y, unsigned itemId,
                               const char* objectName, const char* altObjectName) {
    deliver(number, messageText(number, extraText), x, y, itemId, objectName, altObjectName, 0);
    reported_ = true;
}

void netlistReporter::reportTextAt(unsigned number, const char* text, long x, long y, unsigned itemId,
                                   const char* objectName, const char* altObjectName) {
    deliver(number, cut(text ? text : "", textLimit), x, y, itemId, objectName, altObjectName, 0);
    reported_ = true;
}

void netlistReporter::reportInformationAt(unsigned number, const char* text, long x, long y, unsigned itemId,
                                          const char* objectName) {
    deliver(number, cut(text ? text : "", textLimit), x, y, itemId, objectName, nullptr, netlistInformation);
    reported_ = true;
}

void netlistReporter::noteAt(unsigned number, const char* extraText, long x, long y, unsigned itemId,
                             const char* objectName, const char* altObjectName, int flag) {
    deliver(number, messageText(number, extraText), x, y, itemId, objectName, altObjectName, flag);
}

void netlistReporter::noteTextAt(unsigned number, const char* text, long x, long y, unsigned itemId,
                                 const char* objectName, const char* altObjectName, int flag) {
    deliver(number, cut(text ? text : "", textLimit), x, y, itemId, objectName, altObjectName, flag);
}

void netlistReporter::pushContext(const char* objectName, unsigned itemId, int extra) {
    // The old context must be saved before the next lines overwrite it. The object name is copied,
    // not moved, into the stack.
    saved_.push_back({item_, object_, extra_});
    object_ = cut(objectName ? objectName : "", objectNameLimit);
    item_ = itemId;
    if (extra != 0) extra_ = extra;
}

void netlistReporter::popContext() {
    if (saved_.empty()) return;
    context& c = saved_.back();
    item_ = c.item;
    // The name is moved out while the entry still exists; pop_back then destroys it and ends the
    // reference.
    object_ = std::move(c.object);
    extra_ = c.extra;
    saved_.pop_back();
}

int netlistReporter::reportToViewer(unsigned number, const char* extraText, unsigned itemId, int warning,
                                    const char* findCommand) {
    netlistMessage m;
    m.number = number;
    m.text = messageText(number, extraText ? extraText : "");
    m.itemId = itemId == currentItem ? item_ : itemId;
    m.warning = warning;
    m.extra = extra_;
    // The action is filled on both branches, so the default handler does not build its GOTO for
    // these messages. With currentItem and a current item of 42 it becomes "ID=42".
    if (findCommand && *findCommand) {
        m.action = findCommand;
    } else {
        // The item rides in the action so that the viewer can ask the editor to select it.
        m.action = "ID=" + std::to_string(m.itemId);
    }
    netlistErrorHandler* h = handler_ ? handler_ : &g_defaultHandler;
    return h->report(m, designFile_, messageLink());
}

netlistReporter& theNetlistReporter() {
    // Constructed at the first call and shared by later ones, so the context and design persist
    // between callers.
    static netlistReporter reporter;
    return reporter;
}
