/*
 * Keeps one alias store and turns schematic names into netlist names through it; separately, it
 * hands netlisting messages to one reporter shared by the program. Record calls go straight to the
 * current store, while look-ups pass through reader(), which first carries out a read put off by
 * openForLookups. The translations of whole names and output variables are built on those look-ups
 * and choose pin, net or device by the shape of the name. The store's record calls answer 0 for
 * success, which the client turns into true.
 */
#include "editor/netlist/aliasclient.h"

#include <cstring>
#include <string_view>
#include <utility>

using aliasvc::LookupKind;

aliasClient::aliasClient() : aliasClient(Factory(aliasvc::createAliasInterface)) {}

// The store is made but not opened. An empty factory leaves the client without one, and the calls
// then report failure.
aliasClient::aliasClient(Factory factory) : factory_(std::move(factory)) {
    if (factory_) store_ = factory_();
}

aliasClient::~aliasClient() { close(); }

// The error is cleared after close(), so lastError() speaks of this open only. When the open fails
// the new store is still held, so hasStore() stays true.
bool aliasClient::open(const std::string& path, const char* mode) {
    close();
    error_.clear();
    if (factory_) store_ = factory_();
    if (!store_) {
        error_ = "the alias library could not make a store";
        return false;
    }
    if (!mode) return false;
    if (store_->open(path, mode) != 0) {
        error_ = store_->errorText();
        return false;
    }
    return true;
}

// After this store_ is null until the first look-up, so record calls fail in between. An empty
// path counts as no pending read.
void aliasClient::openForLookups(const std::string& path) {
    close();
    error_.clear();
    pendingRead_ = path;
}

// Look-ups must come through here rather than use store_ directly, or a pending file would never
// be read.
const aliasvc::AliasStore* aliasClient::reader() const {
    if (!pendingRead_.empty()) {
        const std::string path = std::move(pendingRead_);
        // A moved-from string has no guaranteed content, so it is cleared explicitly. This also
        // makes the read a single attempt: a file that failed to open is not tried again at the
        // next look-up.
        pendingRead_.clear();
        if (factory_) store_ = factory_();
        if (!store_) {
            error_ = "the alias library could not make a store";
        } else if (store_->open(path, "r") != 0) {
            error_ = store_->errorText();
        }
    }
    return store_.get();
}

// A read still pending is dropped without touching its file. Closing with no store counts as
// success.
bool aliasClient::close() {
    pendingRead_.clear();
    if (!store_) return true;
    int rc = store_->close();
    // The text has to be copied before the reset below destroys the store that supplies it.
    if (rc != 0) error_ = store_->errorText();
    store_.reset();
    return rc == 0;
}

// Device and reference are required, but a null model is passed on as an empty text.
bool aliasClient::addDevice(const char* device, const char* reference, const char* model,
                            const std::vector<std::string>& pins, const std::vector<std::string>& nodes) {
    if (!store_ || !device || !reference) return false;
    return store_->addDevice(device, reference, model ? model : "", pins, nodes) == 0;
}

bool aliasClient::addNet(const char* name, const char* node) {
    if (!store_ || !name || !node) return false;
    return store_->addNet(name, node) == 0;
}

bool aliasClient::addNet(std::string_view name, std::string_view node) {
    return store_ && store_->addNet(name, node) == 0;
}

bool aliasClient::beginSubcircuit(const char* name, int pinCount) {
    if (!store_ || !name) return false;
    return store_->beginSubcircuit(name, pinCount) == 0;
}

bool aliasClient::endSubcircuit() { return store_ && store_->endSubcircuit() == 0; }

bool aliasClient::addEntry(std::string_view device, std::string_view reference, const aliasvc::AliasPin* pins,
                           std::size_t count) {
    if (!store_) return false;
    return store_->addEntry(device, reference, pins, count) == 0;
}

bool aliasClient::addText(const char* text) {
    if (!store_ || !text) return false;
    return store_->addText(text) == 0;
}

void aliasClient::holdRecords(std::string* into) {
    if (store_) store_->holdRecords(into);
}

void aliasClient::addHeldRecords(const std::string& lines) {
    if (store_) store_->addHeldRecords(lines);
}

// reader() runs before the null test, so even a null reference triggers the pending read.
bool aliasClient::deviceOf(const char* reference, std::string& out) const {
    const aliasvc::AliasStore* store = reader();
    return store && reference && store->lookup(reference, LookupKind::deviceOfPart, out);
}

bool aliasClient::nodeOfNet(const char* net, std::string& out) const {
    const aliasvc::AliasStore* store = reader();
    return store && net && store->lookup(net, LookupKind::nodeOfNet, out);
}

bool aliasClient::nodeOfPin(const char* pin, std::string& out) const {
    const aliasvc::AliasStore* store = reader();
    return store && pin && store->lookup(pin, LookupKind::nodeOfPin, out);
}

bool aliasClient::terminalOf(const char* pin, std::string& out) const {
    const aliasvc::AliasStore* store = reader();
    return store && pin && store->lookupTerminal(pin, out);
}

// The look-up fills a local string, so `out` keeps its content on failure. The cut counts bytes:
// node "N00123" with size 4 gives "N001".
bool aliasClient::translateName(const char* name, std::string& out, std::size_t size) const {
    if (!name) return false;
    std::string node;
    bool found = std::strchr(name, ':') ? nodeOfPin(name, node) : nodeOfNet(name, node);
    if (!found) return false;
    out.assign(node, 0, size);
    return true;
}

bool runNodeOf(const aliasClient& aliases, const std::string& name, std::string& node) {
    if (name.empty()) return false;
    if (aliases.translateName(name.c_str(), node)) return true;
    // Only the last colon becomes a dot, since earlier parts of the name are the block path:
    // "HB1.HB2:B" is retried as the net "HB1.HB2.B".
    if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) {
        std::string inside = name;
        inside[colon] = '.';
        if (aliases.nodeOfNet(inside.c_str(), node)) return true;
    }
    // Tested last, so an entry for "0" in the file takes precedence.
    if (name == "0") {
        node = "0";
        return true;
    }
    return false;
}

bool aliasClient::translateDevice(const char* reference, std::string& out, std::size_t size) const {
    std::string device;
    if (!deviceOf(reference, device)) return false;
    out.assign(device, 0, size);
    return true;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view skipBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Changes ASCII letters only, so the result does not depend on the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The function name less a trailing magnitude, phase, group-delay, real or imaginary letter (names
// of two or more letters) or less a trailing "db" (names of three or more letters).
std::string_view baseName(std::string_view name) {
    // "VDB" becomes "V". The length limits keep a name from shrinking to nothing: "I" stays "I"
    // although 'i' is one of the suffix letters below.
    if (name.size() >= 3 && lower(name[name.size() - 2]) == 'd' && lower(name.back()) == 'b')
        return name.substr(0, name.size() - 2);
    if (name.size() >= 2 && std::strchr("mpgri", lower(name.back()))) return name.substr(0, name.size() - 1);
    return name;
}

}  // namespace

// Splits the text into name, first and optional second argument, then translates names starting
// with V as voltages and the others through a device. A null text reads as empty and so reports
// the missing parenthesis.
int aliasClient::parseOutputVariable(const char* text, std::string& out) const {
    out.clear();
    std::string_view s = skipBlanks(text ? std::string_view(text) : std::string_view());
    std::size_t open = s.find('(');
    // The last ')' closes the list, so parentheses inside an argument stay part of it; text after
    // it is dropped.
    std::size_t close = s.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return aliasMissingParenthesis;

    const std::string name(s.substr(0, open));
    std::string_view arguments = skipBlanks(s.substr(open + 1, close - open - 1));
    std::string_view firstView = arguments, secondView;
    bool hasSecond = false;
    // Splits at the first comma; further commas remain in the second argument.
    if (std::size_t comma = arguments.find(','); comma != std::string_view::npos) {
        firstView = arguments.substr(0, comma);
        secondView = trimEnd(skipBlanks(arguments.substr(comma + 1)));
        hasSecond = true;
    }
    const std::string first(trimEnd(firstView));
    const std::string second(secondView);
    // More than one letter left means the name itself picks terminals: "VBE" stays three letters
    // and takes a device, while "VDB" and "VM" reduce to "V" and take nodes.
    const bool terminalForm = baseName(name).size() > 1;
    std::string found;

    if (!name.empty() && (name[0] == 'V' || name[0] == 'v')) {
        if (terminalForm) {
            if (!deviceOf(first.c_str(), found)) return aliasNoSuchPin;
            out = name + "(" + found + ")";
            return hasSecond ? aliasNetlistSyntaxError : 0;
        }
        int status = 0;
        auto node = [&](const std::string& argument, std::string& result) {
            return argument.find(':') != std::string::npos ? nodeOfPin(argument.c_str(), result)
                                                           : nodeOfNet(argument.c_str(), result);
        };
        std::string firstNode, secondNode;
        if (!node(first, firstNode)) {
            // A lone argument that is no net may be a part reference, as in V(R1), which is
            // written with its device and without brackets. Nets are tried first, so a net of the
            // same name wins.
            if (!hasSecond && first.find(':') == std::string::npos && deviceOf(first.c_str(), found)) {
                out = name + "(" + found + ")";
                return 0;
            }
            firstNode = "??";
            status = aliasNetlistSyntaxError;
        }
        out = name + "([" + firstNode + "]";
        if (hasSecond) {
            if (!node(second, secondNode)) {
                secondNode = "??";
                status = aliasNetlistSyntaxError;
            }
            out += ",[" + secondNode + "]";
        }
        out += ")";
        return status;
    }

    // Currents and the like: the device of the reference, with the terminal of a part pin.
    std::string reference = first, terminal;
    // For I(Q1:B), with device Q_Q1 and terminal "B", the result is "IB(Q_Q1)". A terminal that is
    // not found stays empty and the name is used as typed; only an unknown device is an error.
    if (std::size_t colon = first.rfind(':'); colon != std::string::npos) {
        reference = first.substr(0, colon);
        terminalOf(first.c_str(), terminal);
    }
    if (!deviceOf(reference.c_str(), found)) return aliasNoSuchPin;
    out = name + terminal + "(" + found + ")";
    return 0;
}

// --- Messages ----------------------------------------------------------------------------------

namespace {
// The static local is built at first use, so a reporter can be installed during static
// initialization whatever the order of the source files.
MessageReporter& installedReporter() {
    static MessageReporter reporter;
    return reporter;
}
}  // namespace

// Passing an empty function removes the reporter, and the returned one lets a caller restore it
// later.
MessageReporter setMessageReporter(MessageReporter reporter) {
    return std::exchange(installedReporter(), std::move(reporter));
}

namespace {
void deliver(ReportedMessage m) {
    const MessageReporter& reporter = installedReporter();
    // Calling an empty std::function would throw, so the message is dropped instead.
    if (reporter) reporter(m);
}
}  // namespace

void reportMessageAt(int number, const char* text, void* link, const char* objectName, long itemId, double x, double y,
                     bool warning) {
    // Building a std::string from a null pointer is undefined, hence the empty texts in place of
    // null.
    deliver({number, text ? text : "", link, objectName ? objectName : "", itemId, x, y, warning, 0});
}

// Here `link` follows the coordinates, whereas reportMessageAt takes it third.
void reportMessageAtSev1(int number, const char* text, const char* objectName, long itemId, double x, double y,
                         void* link, long extra) {
    deliver({number, text ? text : "", link, objectName ? objectName : "", itemId, x, y, true, extra});
}
