/*
 * Brings the messages of the editor's subsystems to the message viewer. Small adapters take what
 * the netlister, the ECO, DSL, check and analysis code report and call the program's one handler,
 * which adds a command for finding the place and delivers the message to a link, or to a fallback
 * when no link takes it. Drawing reports go to message boxes or the trace instead.
 * startErrorReporting must come first for messages to reach the handler, as most adapters drop
 * them while it is null; installErrorReporters hooks the adapters in, and endErrorReporting
 * unhooks them before it deletes the handler.
 */
#include "editor/report/errhandler.h"

#include "editor/document/dsl.h"
#include "editor/draw/drawhooks.h"
#include "editor/eco/ecofile.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/model/modelhooks.h"
#include "editor/model/pageservices.h"
#include "editor/netlist/aliasclient.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/report/heraldolink.h"
#include "runtime/pathname.h"
#include "runtime/textutil.h"
#include "runtime/viewermessage.h"

#include <climits>
#include <utility>
#include <cstring>
#include <strings.h>

logErrHandler* theErrHandler = nullptr;
logErrHandler* theLibErrHandler = nullptr;
// All three pointers name one object between startErrorReporting and endErrorReporting, so it is
// deleted through theErrHandler alone.
errHandler* theErrBox = nullptr;

namespace {

// Texts that do not fit are cut, while commands that do not fit are left out, since half a command
// could lead to a wrong place.
constexpr int bufferSize = 1024;

bool isEmpty(const char* s) { return !s || !*s; }

// The string-table text of `number` with a blank and `extra` after it (when extra is not null),
// at most size - 1 characters.
void textWithExtra(unsigned number, const char* extra, bool blankWhenEmpty, char* buffer, int size) {
    loadResString(number, buffer, size);
    if (!extra) return;
    std::string text = buffer;
    // With an empty table text and extra "abc" the result is " abc" when blankWhenEmpty is set and
    // "abc" when it is not.
    if (blankWhenEmpty || !text.empty()) text += ' ';
    text += extra;
    // Leaves one character for the terminator, which the copy below includes.
    if (text.size() > static_cast<std::size_t>(size - 1)) text.resize(size - 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

// A page coordinate as the action gives it: -1 for "no position"; false for one that cannot be an
// int (not a number, beyond the int range).
bool actionCoordinate(double v, int* out) {
    if (v == HUGE_VAL) {
        *out = -1;
        return true;
    }
    // NaN needs its own test because it compares false with both bounds. The bounds lie one beyond
    // the int range since the fraction is dropped: INT_MAX + 0.5 still fits, and converting
    // anything further out would be undefined.
    if (std::isnan(v) || v <= static_cast<double>(INT_MIN) - 1.0 || v >= static_cast<double>(INT_MAX) + 1.0)
        return false;
    *out = static_cast<int>(v);  // truncated toward zero
    return true;
}

// The name inside a quoted `where` ("\"...\"" with its closing quote), else where itself.
std::string bareName(const char* where) {
    // The argument must not be null; decorateText tests that first. A name with an opening quote
    // but no closing one comes back unchanged.
    std::string w = where;
    if (!w.empty() && w.front() == '"') {
        const std::size_t close = w.find('"', 1);
        if (close != std::string::npos) w = w.substr(1, close - 1);
    }
    return w;
}

}  // namespace

// The leading :: is needed: without it the method would call itself without end.
int errHandler::errorBoxIdAppend(unsigned id, const char* append) const { return ::errorBoxIdAppend(id, append); }

logErrHandler::logErrHandler(const char* appName, int textTarget)
    : appName_(strDup(appName ? appName : "")), textTarget_(textTarget) {}

logErrHandler::~logErrHandler() { delete[] appName_; }

// The plain handler has no command to offer. report ignores the result and reads its own buffer,
// which stays empty.
char* logErrHandler::makeLocateCommand(const char*, const char*, int, double, double, char*, int) { return nullptr; }

// Hands the text back and leaves the buffer alone. report uses the returned pointer, so an
// override may return either of the two.
const char* logErrHandler::decorateText(const char* text, const char*, const char*, int, double, double, char*, int) {
    return text;
}

// Returns the former link so that a caller can put it back; neither link is deleted here.
heraldoLink* logErrHandler::setLink(heraldoLink* link) {
    heraldoLink* previous = link_;
    link_ = link;
    return previous;
}

// The caller's link comes first, then the stored one, and only then is the maker asked. A made
// link is stored for later messages; when the maker gives null, it is asked again next time.
heraldoLink* logErrHandler::linkFor(heraldoLink* link) {
    if (link) return link;
    if (!link_ && maker_) link_ = maker_();
    return link_;
}

// The result tells whether a link took the message. It is 0 even when the fallback received it.
int logErrHandler::deliver(heraldoLink* link, const viewerMessage& message) {
    heraldoLink* l = linkFor(link);
    if (l && l->sendRecord(message)) return 1;
    if (fallback_) fallback_(message);
    return 0;
}

void logErrHandler::clear(heraldoLink* link) {
    // Does not go through linkFor, so clearing never makes a new link.
    if (heraldoLink* l = link ? link : link_) l->clear();
}

int logErrHandler::report(unsigned number, const char* text, const char* where, int page, double x, double y,
                          heraldoLink* link, int warning, const char* detail) {
    // Resolved before the message is built, because the design name for the command and the text
    // comes from the link.
    heraldoLink* l = linkFor(link);
    const char* design = l ? l->designNameOf() : "";
    // Must start zeroed: makeLocateCommand leaves the buffer untouched when it has no command, and
    // the message then carries an empty action.
    char action[bufferSize] = {};
    makeLocateCommand(design, where, page, x, y, action, bufferSize);
    char decorated[bufferSize] = {};
    const char* shown = decorateText(text ? text : "", design, where, page, x, y, decorated, bufferSize);
    viewerMessage message(shown, warning ? 1 : 2, static_cast<int>(number), action, design, appName_,
                          textTarget_ ? 2 : 1);
    if (detail) message.appendDetail(detail);
    return deliver(l, message);
}

int logErrHandler::reportId(unsigned number, int, const char* extra, const char* where, int page, double x, double y,
                            heraldoLink* link, int warning, const char* detail) {
    char text[bufferSize];
    textWithExtra(number, extra, true, text, bufferSize);
    return report(number, text, where, page, x, y, link, warning, detail);
}

int logErrHandler::reportText(unsigned number, const char* extra, heraldoLink* link) {
    char text[100];
    // Only the table text is held to this buffer's size; extra is added to a string and is not
    // cut. The message goes out without number or command, and the result is 0 whether or not it
    // was delivered.
    loadResString(number, text, sizeof text);
    std::string shown = text;
    if (extra) {
        if (!shown.empty()) shown += ' ';
        shown += extra;
    }
    deliver(link, viewerMessage(shown.c_str(), 0, 0, "", "", "", 2));
    return 0;
}

int logErrHandler::reportFileLine(unsigned number, const char* extra, heraldoLink* link, const char* fileName,
                                  int line) {
    char text[bufferSize];
    // An empty extra is passed as null so that no blank is left at the end of the table text.
    textWithExtra(number, isEmpty(extra) ? nullptr : extra, true, text, bufferSize);
    const std::string file = fileName ? fileName : "";
    // A name with a quote would end the quoted name early and add words to the command.
    std::string action;
    if (file.find('"') == std::string::npos) action = "file open \"" + file + "\" goto " + std::to_string(line);
    if (action.size() >= bufferSize) action.clear();
    deliver(link, viewerMessage(text, 2, static_cast<int>(number), action.c_str(), file.c_str(), "TextEdit", 2));
    return 0;
}

// Each refusal returns with the buffer as it was, so the caller must clear it first. For design
// top.dsn, position 120.7 and 40, page 2 and where alu, the command is: GOTO "top.dsn" X=120 Y=40
// PAGE=2 IN "alu".
char* schErrHandler::makeLocateCommand(const char* designName, const char* where, int page, double x, double y,
                                       char* buffer, int size) {
    int ix = 0, iy = 0;
    if (!actionCoordinate(x, &ix) || !actionCoordinate(y, &iy)) return buffer;
    // A HUGE_VAL coordinate arrives here as -1, so a message without a position gets no command.
    if (ix < 0 || iy < 0) return buffer;
    const std::string design = designName ? designName : "";
    if (design.find('"') != std::string::npos) return buffer;
    std::string action = "GOTO \"" + design + "\" X=" + std::to_string(ix) + " Y=" + std::to_string(iy) +
                         " PAGE=" + std::to_string(page) + " ";
    // The IN part is added only for a place other than the design itself.
    if (!isEmpty(where) && strcasecmp(where, design.c_str()) != 0) {
        const std::string w = where;
        if (w.front() == '"') {
            // Already quoted: used as it is when its one closing quote ends it.
            if (w.size() < 2 || w.find('"', 1) != w.size() - 1) return buffer;
            action += "IN " + w;
        } else {
            if (w.find('"') != std::string::npos) return buffer;
            action += "IN \"" + w + "\"";
        }
    }
    if (!buffer || size <= 0 || action.size() >= static_cast<std::size_t>(size)) return buffer;
    std::memcpy(buffer, action.c_str(), action.size() + 1);
    return buffer;
}

const char* schErrHandler::decorateText(const char* text, const char* designName, const char* where, int, double,
                                        double, char* buffer, int size) {
    if (isEmpty(where)) return text;
    const std::string bare = bareName(where);
    if (strcasecmp(bare.c_str(), designName ? designName : "") == 0) return text;
    std::string fileName;
    pathName(bare).fileName(fileName);
    const std::string t = text ? text : "";
    // The prefix goes behind leading blanks to keep the indentation: "  bad pin" becomes "  (F):
    // bad pin" for a file name F. A text of blanks only gets it at the end.
    const std::size_t lead = t.find_first_not_of(" \t\r\n\f\v");
    const std::size_t cut = lead == std::string::npos ? t.size() : lead;
    std::string out = t.substr(0, cut) + "(" + fileName + "): " + t.substr(cut);
    if (size <= 0) return text;
    if (out.size() > static_cast<std::size_t>(size - 1)) out.resize(size - 1);
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return buffer;
}

// ---- The program's handler ------------------------------------------------------------------------

void startErrorReporting() {
    // A second call changes nothing, so the first handler is not lost.
    if (theErrHandler) return;
    auto* handler = new schErrHandler("Draftworks", 0);
    theErrHandler = theLibErrHandler = handler;
    theErrBox = handler;
}

void endErrorReporting() {
    // Unhooked first, so that no reporter can reach the handler while it is being deleted.
    removeErrorReporters();
    delete theErrHandler;
    theErrHandler = theLibErrHandler = nullptr;
    theErrBox = nullptr;
}

namespace {

// The netlister hands its design's link as a viewerLink; the editor's links are heraldoLinks.
heraldoLink* asHeraldo(viewerLink* link) { return dynamic_cast<heraldoLink*>(link); }

class netlistToHandler : public netlistErrorHandler {
public:
    int report(const netlistMessage& m, const std::string& designFile, viewerLink* link) override {
        if (!theErrHandler) return 0;
        heraldoLink* l = asHeraldo(link);
        // A link of another kind cannot go to deliver and gets the message through its own
        // handler. With no link at all, deliver falls back on the handler's stored or newly made
        // one.
        if (!l && link) return viewerLinkErrorHandler().report(m, designFile, link);
        // The netlister's places have no page: its action (its own, or the one that shows the
        // item) is the netlist reporter's.
        std::string action = m.action;
        if (action.empty() && m.hasPosition() && designFile.find('"') == std::string::npos)
            action = "GOTO \"" + designFile + "\" X=" + std::to_string(m.x) + " Y=" + std::to_string(m.y) +
                     " ID=" + std::to_string(m.itemId) + " ";
        // An action that does not fit a packet field is dropped whole; the message itself is still
        // sent.
        if (!packetFieldSafe(action) || action.size() > viewerMessage::fieldLimit) action.clear();
        std::string text = m.text;
        if (!m.objectName.empty()) text = m.objectName + ": " + text;
        viewerMessage message(text.c_str(), netlistSeverity(m), static_cast<int>(m.number), action.c_str(),
                              designFile.c_str(), theErrHandler->appName(), 1);
        return theErrHandler->deliver(l, message);
    }
    int reportText(unsigned, const std::string& text, viewerLink* link) override {
        if (!theErrHandler) return 0;
        heraldoLink* l = asHeraldo(link);
        if (!l && link) return viewerLinkErrorHandler().reportText(0, text, link);
        // The number is not passed on: the line is sent as plain text with number and severity 0.
        return theErrHandler->deliver(l, viewerMessage(text.c_str(), 0, 0, "", "", "", 2));
    }
};

class ecoToHandler : public ecoReporter {
public:
    void report(unsigned number, const std::string& text) override {
        // The null place, page -1 and HUGE_VAL coordinates stand for "no position", so the message
        // carries no command to go anywhere.
        if (theErrHandler)
            theErrHandler->reportId(number, 0, text.c_str(), nullptr, -1, HUGE_VAL, HUGE_VAL, nullptr, 0, nullptr);
    }
    void reportAtLine(unsigned number, const std::string& text, const std::string& path, int line) override {
        if (theErrHandler) theErrHandler->reportFileLine(number, text.c_str(), nullptr, path.c_str(), line);
    }
};

class dslToHandler : public dslReporter {
public:
    void report(int number, const std::string& text, const dslLocation* where) override {
        if (!theErrHandler) return;
        const unsigned n = static_cast<unsigned>(number);
        // A location with a file leads to that line in the file, one without a file leads to a
        // page position, and no location gives text alone.
        if (where && !where->file.empty()) {
            theErrHandler->reportFileLine(n, text.c_str(), nullptr, where->file.c_str(), static_cast<int>(where->line));
        } else if (where) {
            theErrHandler->reportId(n, 0, text.c_str(), nullptr, where->page, static_cast<double>(where->x),
                                    static_cast<double>(where->y), nullptr, 0, nullptr);
        } else {
            theErrHandler->reportId(n, 0, text.c_str(), nullptr, -1, HUGE_VAL, HUGE_VAL, nullptr, 0, nullptr);
        }
    }
};

class checkToHandler : public checkFindingReporter {
public:
    void report(const checkFinding& f) override {
        if (!theErrHandler) return;
        const char* where = f.instanceName.empty() ? nullptr : f.instanceName.c_str();
        // A formatted finding is shown as it stands. Otherwise reportId puts the table text of the
        // number in front, and an empty text goes as null so that no blank trails it.
        if (!f.formatted.empty())
            theErrHandler->report(f.number, f.formatted.c_str(), where, f.pageNumber, f.x, f.y, nullptr, f.warning,
                                  nullptr);
        else
            theErrHandler->reportId(f.number, 0, f.text.empty() ? nullptr : f.text.c_str(), where, f.pageNumber, f.x,
                                    f.y, nullptr, f.warning, nullptr);
    }
};

// The analysis setups' messages (reading the design's setups, writing the simulator's commands,
// what the simulator cannot run): the table's text of the number, when it has one, before the
// message's own text.
void analysisToHandler(const ReportedMessage& m) {
    if (!theErrHandler) return;
    char text[bufferSize];
    // Unlike reportId this adds no leading blank when the table has no text for the number, which
    // is why it builds the text itself and calls report.
    textWithExtra(static_cast<unsigned>(m.number), m.text.c_str(), false, text, bufferSize);
    theErrHandler->report(static_cast<unsigned>(m.number), text, nullptr, -1, HUGE_VAL, HUGE_VAL, nullptr,
                          m.warning ? 1 : 0, nullptr);
}

// The drawing library's reports (a picture whose file cannot be read, a colour text not understood)
// as the boxes the user answers: string-table texts and plain texts in exclamation boxes,
// catalogue messages in the catalogue's box; its trace lines go to the check trace.
void drawingToBoxes(const drawReport& r) {
    switch (r.kind) {
    case drawReport::stringMessage: errorBoxIdAppend(r.number, r.text); break;
    case drawReport::textBox: errorBox(r.text ? r.text : "", 0); break;
    case drawReport::catalogueMessage: catalogueErrorBox(r.module, r.number, r.text); break;
    // The text is passed as an argument of "%s", so a percent sign in it is not read as a format.
    case drawReport::trace: checkTrace(static_cast<int>(r.number), "%s", r.text ? r.text : ""); break;
    }
}

// The reporters are given the addresses of these objects, which live as long as the program;
// removeErrorReporters also compares against the first two.
netlistToHandler g_netlist;
ecoToHandler g_eco;
dslToHandler g_dsl;
checkToHandler g_check;
MessageReporter g_analysisBefore;
drawReportFn g_drawingBefore = nullptr;
bool g_installed = false;

}  // namespace

void installErrorReporters() {
    theNetlistReporter().setErrorHandler(&g_netlist);
    setEcoReporter(&g_eco);
    setDslReporter(&g_dsl);
    setCheckFindingReporter(&g_check);
    // The former reporters are saved on the first call only. A second call would otherwise save
    // this file's own functions as the former ones, and removal would put them back.
    if (!g_installed) g_analysisBefore = setMessageReporter(MessageReporter(analysisToHandler));
    if (!g_installed) g_drawingBefore = setDrawReporter(drawingToBoxes);
    g_installed = true;
}

void removeErrorReporters() {
    if (!g_installed) return;
    // The netlist and ECO hooks are cleared only while they are still the ones set here, so a
    // handler installed later by other code stays in place.
    if (theNetlistReporter().errorHandler() == &g_netlist) theNetlistReporter().setErrorHandler(nullptr);
    if (currentEcoReporter() == &g_eco) setEcoReporter(nullptr);
    setDslReporter(nullptr);
    setCheckFindingReporter(nullptr);
    setMessageReporter(std::move(g_analysisBefore));
    // A moved-from value is not to be relied on, so it is set to null explicitly.
    g_analysisBefore = nullptr;
    setDrawReporter(g_drawingBefore);
    g_drawingBefore = nullptr;
    // Lets a later install save the former reporters again.
    g_installed = false;
}
