/*
 * Turns the pin references of an expanded template into node names in one scan of the text, and
 * builds the matching alias entry ("device  name(pin=node ...)") beside it. substitutePins drives
 * the scan: it looks a reference up among the part's members, writeNode chooses and appends the
 * node, and text holding a brace then goes through translateBraceExpressions, where a state table
 * finds the names inside V(...) and I(...). blockInstanceLine feeds the same path with a template
 * it composes itself, while writeDeviceAlias writes an alias entry straight from the pins.
 * substitutePins replaces the netlist text but appends to the alias text. The one piece of state
 * outside the arguments is a per-thread pointer to the innermost globalNamesKept.
 */
#include "editor/netlist/templatepins.h"

#include "editor/foundation/nameutil.h"
#include "editor/netlist/netnames.h"
#include "platform/base/nocase.h"
#include "runtime/textutil.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

void replaceChar(std::string& s, char from, char to) { std::replace(s.begin(), s.end(), from, to); }

void dropBrackets(std::string& s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '[' || c == ']'; }), s.end());
}

// A part without the attribute and one with an empty value both give an empty text here.
std::string refdesOf(const expansionContext& part) {
    const std::string* r = part.findAttribute("refdes");
    return r ? *r : std::string();
}

// An absent key gives false whatever the value asked for, so a caller for whom absence differs
// from another value must pass `present`.
bool settingIs(const expansionContext& part, const char* key, const char* value, bool* present = nullptr) {
    std::string v;
    const bool has = part.subcircuitSetting(key, v);
    if (present) *present = has;
    return has && strcasecmp(v.c_str(), value) == 0;
}

// Localizing has to be asked for: an absent key means no, and a present key means yes for any
// value except "no" in either case.
bool hiddenPinsLocalized(const expansionContext& part) {
    bool present = false;
    const bool no = settingIs(part, "LocalizeHiddenPin", "no", &present);
    return present && !no;
}

bool hierarchicalSimulator(const expansionContext& part) {
    return part.hierarchicalNetlist() && (part.toolType() == 1 || part.toolType() == 7);
}

// The pin name of a reference as the part's members are compared with it.
std::string pinKey(std::string_view written) {
    std::string name(written);
    // With the brackets gone, "A[3]" and "A3" are the same key, so a template may write a bus
    // member either way.
    dropBrackets(name);
    return legalizeNameSymbols(name);
}

// Whether legalizeNameSymbols would change the text, and whether pinKey would: most pin names
// hold none of these characters, and are then compared and written as they stand.
bool changedByLegalizing(std::string_view name) {
    // This set has to cover what legalizeNameSymbols replaces. A character it changes but this
    // test misses would make sameKey compare the raw member name with a legalized key, and the pin
    // would not be found.
    return std::any_of(name.begin(), name.end(), [](char c) { return c == '<' || c == '=' || c == '>' || c == '\\'; });
}
bool changedByPinKey(std::string_view name) {
    return name.find_first_of("[]") != std::string_view::npos || changedByLegalizing(name);
}

// Only the member is brought into key form; `key` must already have been through pinKey or hold
// nothing pinKey would change. The first branch spares a string copy for ordinary names.
bool sameKey(std::string_view member, std::string_view key) {
    if (!changedByPinKey(member)) return plat::equalNoCase(member, key);
    return plat::equalNoCase(pinKey(member), key);
}

// Where a member sits among the part's pin groups.
struct memberPlace {
    std::size_t group = 0;
    std::size_t member = 0;
};

// The first connected member whose name is the key. The name is compared first: asking a
// record for a member's net looks the net up.
bool findConnectedMember(const expansionContext& part, std::string_view key, memberPlace& at) {
    const std::size_t groups = part.pinGroupCount();
    for (std::size_t g = 0; g < groups; ++g) {
        const std::size_t members = part.pinMemberCount(g);
        for (std::size_t m = 0; m < members; ++m) {
            // An unconnected member of the right name does not end the search, so when several
            // pins share a name the first connected one in symbol order supplies the node.
            if (sameKey(part.pinMemberName(g, m), key) && part.pinMemberNet(g, m)) {
                at = {g, m};
                return true;
            }
        }
    }
    return false;
}

bool hasConnectedMember(const expansionContext& part, std::size_t group) {
    const std::size_t members = part.pinMemberCount(group);
    for (std::size_t m = 0; m < members; ++m) {
        if (part.pinMemberNet(group, m)) return true;
    }
    return false;
}

// The group named "*key" or "key" with a connected member; false when none.
bool findStarGroup(const expansionContext& part, const std::string& key, std::size_t& group) {
    // A reference "%*D" accepts a group called "*D" as well as a plain "D". A matching group
    // without any connection is passed over, and a later group of the same name can still be
    // taken.
    const std::string starred = "*" + key;
    const std::size_t groups = part.pinGroupCount();
    for (std::size_t g = 0; g < groups; ++g) {
        const std::string k = pinKey(part.pinGroupName(g));
        if (!plat::equalNoCase(k, starred) && !plat::equalNoCase(k, key)) continue;
        if (hasConnectedMember(part, g)) {
            group = g;
            return true;
        }
    }
    return false;
}

// The characters the pin stage acts on after a line's device; the others are copied as they are.
constexpr auto plainStops = [] {
    std::array<bool, 256> stops{};
    // Each character with a case of its own in the switch of substitutePins must be listed here;
    // one left out would be swallowed by the run of plain text and lose its handling.
    for (unsigned char c : {'%', '{', '}', '!', '\n'}) stops[c] = true;
    return stops;
}();

// Lines that begin (after blanks) with a letter and whose first '%' starts a pin reference.
int countPinLines(const std::string& text) {
    int count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find('\n', i);
        if (end == std::string::npos) end = text.size();
        std::size_t b = i;
        while (b < end && (text[b] == ' ' || text[b] == '\t')) ++b;
        if (b < end && std::isalpha(static_cast<unsigned char>(text[b]))) {
            // The search is not limited to the line, so the percent sign may be found on a later
            // one; the test against `end` rejects that, and also a '%' that is the last character
            // of its line. Only the first '%' is judged: a line whose first is "%%" does not
            // count, even with a pin reference behind it.
            const std::size_t pct = text.find('%', b);
            if (pct != std::string::npos && pct + 1 < end && text[pct + 1] != '%') ++count;
        }
        i = end + 1;
    }
    return count;
}

bool inBangName(char c, bool inBraces) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$') return true;
    // Inside braces these characters are operators and end the name; outside they belong to it.
    // The test for NUL is needed because strchr also finds the terminator of its own list.
    return !inBraces && std::strchr("*/%-+", c) != nullptr && c != '\0';
}

// A net name for a subcircuit: "X_" followed by the name with '.' made '_', the first '/' then '.'.
std::string subcircuitNodeText(const std::string& name) {
    std::string out = "X_" + name;
    // Dots must go before the slash is turned, otherwise the new '.' would become '_' too.
    // "A.B/C/D" gives "X_A_B.C/D": later slashes stay.
    replaceChar(out, '.', '_');
    if (const std::size_t slash = out.find('/'); slash != std::string::npos) out[slash] = '.';
    return out;
}

// Appends the text as a "%4s" conversion prints it: up to its first NUL, right-aligned in `width`
// columns.
void appendRightAligned(std::string& out, std::string_view text, std::size_t width) {
    text = text.substr(0, text.find('\0'));
    // Longer text is not cut: in a width of 4, "U1" gets two blanks in front and "X_U12" goes in
    // whole.
    if (text.size() < width) out.append(width - text.size(), ' ');
    out += text;
}

// Either list may be null. When both are given they grow together, so entry n of one belongs to
// entry n of the other.
void addToLists(const templateOutputs& outputs, const std::string& pin, const std::string& node) {
    if (outputs.pins) outputs.pins->push_back(pin);
    if (outputs.nodes) outputs.nodes->push_back(node);
}

// The expression translator's table: for each state, the first entry whose class matches (class 8
// matches any) gives the action and the next state.
enum exprAction : unsigned char { exCopy, exCollect, exResolve, exDone, exError };
struct exprEntry {
    unsigned char cls;
    exprAction action;
    unsigned char next;
};
constexpr int exprStates = 7;
constexpr int exprEntries = 8;
// State 0 is plain text, 1 follows a V or I, 2 waits for a name after '(' or ',', 3 follows a
// leading apostrophe, 4 is inside a name, 5 copies up to ')', and 6 is inside double quotes. Each
// row must have an entry for class 0 before its class 8 entry, or the end of the text would count
// as an ordinary character. Short rows are filled with zeros, which are not reached because class
// 8 closes each written row.
constexpr exprEntry exprNameTable[exprStates][exprEntries] = {
    {{1, exCopy, 1}, {0, exDone, 0}, {6, exCopy, 6}, {8, exCopy, 0}},
    {{2, exCopy, 2}, {0, exDone, 0}, {8, exCopy, 0}},
    {{7, exCollect, 3},
     {4, exCollect, 4},
     {1, exCollect, 4},
     {0, exError, 0},
     {2, exCopy, 5},
     {3, exCopy, 0},
     {5, exError, 0},
     {8, exCopy, 2}},
    {{7, exCollect, 4},
     {4, exCollect, 4},
     {1, exCollect, 4},
     {5, exResolve, 2},
     {3, exResolve, 0},
     {0, exError, 0},
     {8, exResolve, 5}},
    {{4, exCollect, 4}, {1, exCollect, 4}, {5, exResolve, 2}, {3, exResolve, 0}, {0, exError, 0}, {8, exResolve, 5}},
    {{3, exCopy, 0}, {0, exError, 0}, {8, exCopy, 5}},
    {{6, exCopy, 0}, {0, exError, 0}, {8, exCopy, 6}},
};

int exprClass(std::size_t i, const std::string& text) {
    if (i >= text.size()) return 0;
    const char c = text[i];
    if (c == 'V' || c == 'v' || c == 'I' || c == 'i') return 1;
    if (c == '(') return 2;
    if (c == ')') return 3;
    if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_$#[]", c)) return 4;
    if (c == ',') return 5;
    if (c == '"') return 6;
    if (c == '\'') return 7;
    return 8;
}

// Returns the number it was given so that a caller can report and return in one expression. Any
// number other than the two illegal-name ones is worded as a missing pin.
int reportLineError(const expansionContext& part, int number, const std::string& what) {
    const std::string refdes = refdesOf(part);
    std::string text;
    if (number == tmplIllegalNetName)
        text = formatText("Part %s: has illegal Kelbor net name '%s'  ", refdes.c_str(), what.c_str());
    else if (number == tmplIllegalPinName)
        text = formatText("Part %s: has illegal Kelbor pin name '%s'  ", refdes.c_str(), what.c_str());
    else text = formatText("Part %s: no such pin \"%s\"", refdes.c_str(), what.c_str());
    reportTemplateMessage(part, number, text);
    return number;
}

// The shown name and the mixed test of a net of that final name and flags.
std::string displayName(std::string_view name, unsigned flags) {
    // The constant levels win over the net's own name, and high wins over low should both flags be
    // set.
    if (flags & tmplNetHigh) return "$D_HI";
    if (flags & tmplNetLow) return "$D_LO";
    return name.empty() ? "???" : std::string(name);
}

bool mixedFlags(unsigned flags) {
    const unsigned kinds = flags & (tmplNetLogicPins | tmplNetFpgaPins | tmplNetAnalog);
    // Clearing the lowest set bit leaves something only if at least two kinds are present: analog
    // with logic pins is 0x11, and 0x11 & 0x10 is not zero, while logic pins alone give 0x10 &
    // 0x0f = 0. A net that reaches a named programmable-logic port counts as mixed whatever its
    // pins.
    return (kinds & (kinds - 1)) != 0 || (flags & tmplNetPlNameSet) != 0;
}

}  // namespace

std::string templateNetDisplayName(const templateNet& net) { return displayName(net.name, net.flags); }

bool templateNetIsMixed(const templateNet& net) { return mixedFlags(net.flags); }

bool lacksImplicitPin(const expansionContext& part, std::string_view pin) {
    // The attribute's name "ipin(<pin>)" is made on the stack for the pin names of a symbol.
    char name[64];
    // The 6 is the five characters of "ipin(" and the closing bracket, so names of up to 58
    // characters fit the 64-byte buffer and longer ones take a heap string. The attribute's
    // presence is what counts: a blank value still marks the pin as implicit.
    if (pin.size() + 6 > sizeof name) return part.findAttribute("ipin(" + std::string(pin) + ")") == nullptr;
    std::memcpy(name, "ipin(", 5);
    std::memcpy(name + 5, pin.data(), pin.size());
    name[5 + pin.size()] = ')';
    return part.findAttribute(std::string_view(name, pin.size() + 6)) == nullptr;
}

namespace {

// Points to the innermost live globalNamesKept of this thread, or null when none is live, in which
// case globalNetName renames. It does not own the object.
thread_local globalNamesKept* namesKept = nullptr;

}  // namespace

// Scopes form a chain through `outer_`, so they must end in the reverse order of their creation
// and on the thread that made them; otherwise the pointer would be set back to the wrong object.
globalNamesKept::globalNamesKept() : outer_(namesKept) { namesKept = this; }

globalNamesKept::~globalNamesKept() { namesKept = outer_; }

// Names are kept once, ignoring case, in the order and spelling in which they first came.
void globalNamesKept::note(const std::string& name) {
    for (const std::string& n : names_)
        if (strcasecmp(n.c_str(), name.c_str()) == 0) return;
    names_.push_back(name);
}

// Returns true only when the name was changed: "VCC" becomes "$G_VCC". Node "0", the fixed $D_
// names and names that already carry the prefix are left alone, so a second call does not prefix
// twice.
bool globalNetName(std::string& name) {
    if (name == "0" || strncasecmp(name.c_str(), "$G_", 3) == 0) return false;
    for (const char* fixed : {"$D_LO", "$D_HI", "$D_X", "$D_NC"}) {
        if (strcasecmp(name.c_str(), fixed) == 0) return false;
    }
    // While a globalNamesKept is live the name is recorded there and stays as written; the caller
    // sees the same false as for an exempt name.
    if (namesKept) {
        namesKept->note(name);
        return false;
    }
    name.insert(0, "$G_");
    return true;
}

bool pinNameOfNet(const expansionContext& part, const templateNet& net, std::string& out) {
    if (!part.parent()) return false;
    const bool skipHidden = part.hierarchicalNetlist();
    auto isPinName = [&](const std::string& candidate) {
        const std::size_t groups = part.pinGroupCount();
        for (std::size_t g = 0; g < groups; ++g) {
            if (skipHidden && !lacksImplicitPin(part, part.pinGroupName(g))) continue;
            const std::size_t members = part.pinMemberCount(g);
            for (std::size_t m = 0; m < members; ++m) {
                if (plat::equalNoCase(part.pinMemberName(g, m), candidate)) return true;
            }
        }
        return false;
    };
    // The net's local names are tried before its global ones. The result is spelled as the net has
    // it, not as the pin does, and `out` is left untouched when nothing matches.
    for (const auto* list : {&net.names, &net.otherNames}) {
        for (const std::string& n : *list) {
            if (isPinName(n)) {
                out = n;
                return true;
            }
        }
    }
    return false;
}

std::string netNodeText(const templateNet* net) {
    return net ? netNodeText(net->name, net->flags) : std::string("???");
}

std::string netNodeText(std::string_view name, unsigned flags) {
    std::string node;
    assignNetNodeText(node, name, flags);
    return node;
}

// Builds the text in the caller's string so that its room can be reused. The choice of name
// follows displayName and must be kept in step with it.
void assignNetNodeText(std::string& node, std::string_view name, unsigned flags) {
    if (flags & tmplNetHigh) node.assign("$D_HI");
    else if (flags & tmplNetLow) node.assign("$D_LO");
    else if (name.empty()) node.assign("???");
    else node.assign(name);
    if ((flags & tmplNetLogicPins) && !mixedFlags(flags) && !(flags & (tmplNetHigh | tmplNetLow)))
        node.insert(0, "X$UPL.");
    // Dots become '_' and brackets go, in one pass.
    std::size_t kept = 0;
    // The write position does not run ahead of the read position, so no unread character is
    // overwritten. The "X$UPL." prefix is already in place and loses its dot here: a net "N1.A[3]"
    // with logic pins only comes out as "X$UPL_N1_A3".
    for (const char c : node) {
        if (c == '[' || c == ']') continue;
        node[kept++] = c == '.' ? '_' : c;
    }
    node.resize(kept);
}

int reportIllegalNetName(const expansionContext& part, const std::string& node) {
    return reportLineError(part, tmplIllegalNetName, node);
}

// Appends the node to `netlist` even when its name is illegal; substitutePins relies on this to
// quote the node in its message. Returns 0 or the number of the illegal net or pin name and leaves
// the reporting to the caller. `memberName` decides whether the pin is hidden, while `pinName` is
// the name shown in the alias.
int writeNode(const expansionContext& part, std::string_view memberName, const templateNet* net,
              const std::string& pinName, std::string& netlist, std::string& alias, bool aliasOpen, bool collect,
              const templateOutputs& outputs) {
    std::string node = netNodeText(net);
    // The test is made on the net's own text, before a path or global prefix is added.
    int status = hasIllegalNameChar(node.c_str()) ? tmplIllegalNetName : 0;

    const bool hidden = !lacksImplicitPin(part, memberName);
    if (hidden || (net && (net->flags & tmplNetPlNameSet))) {
        const bool localized = hiddenPinsLocalized(part);
        std::string used;
        // In a hierarchical simulator netlist, a name found by pinNameOfNet is used as it stands.
        // Failing that the net is made global, unless the pin is hidden and the settings localize
        // hidden pins.
        if (hierarchicalSimulator(part)) {
            if (net && pinNameOfNet(part, *net, used)) node = used;
            else if (!hidden || !localized) globalNetName(node);
        } else if (hidden && localized) {
            // In other netlists a localized hidden pin gets a node of its own per block instance:
            // with the path "X1." the node "VCC" becomes "X1_VCC".
            std::string path = part.pathText();
            replaceChar(path, '.', '_');
            node.insert(0, path);
        }
    }
    netlist += node;

    std::string legal;
    const bool changed = changedByLegalizing(pinName);
    if (changed) legal = legalizeNameSymbols(pinName);
    const std::string& pin = changed ? legal : pinName;
    // Pin names are tested only where they are written into an open alias entry. A line without an
    // alias entry can still fill the lists, but only if the caller found more than one pin line.
    if (status == 0 && aliasOpen) {
        if (hasIllegalNameChar(pin.c_str())) return tmplIllegalPinName;
        alias += pin;
        alias += '=';
        alias += node;
        alias += ' ';
        addToLists(outputs, pin, node);
    } else if (!aliasOpen && collect) {
        addToLists(outputs, pin, node);
    }
    return status;
}

// Counts the unconnected members too, although at least one member must be connected for the group
// to be found. `width` is 0 on failure.
int pinGroupWidth(const expansionContext& part, const std::string& name, int& width) {
    width = 0;
    std::size_t g = 0;
    if (!findStarGroup(part, pinKey(name), g)) return tmplNoSuchPin;
    width = static_cast<int>(part.pinMemberCount(g));
    return 0;
}

int substitutePins(const expansionContext& part, const std::string& expanded, std::string& netlist, std::string& alias,
                   const expressionScope* scope, const templateOutputs& outputs) {
    // The lines are built in the caller's string, whose room is kept from record to record; the
    // expression pass at the end copies them only when they hold a brace.
    std::string own;
    // A caller may pass the same string as input and output. Clearing it would then destroy the
    // text still to be read, so the result is built in a local string and moved over at the end.
    std::string& work = &netlist == &expanded ? own : netlist;
    work.clear();
    work.reserve(expanded.size() + 64);
    // Set only when the text has at least two pin lines; then pins are listed, and an alias name
    // supplied, even for lines whose device has no '!'.
    const bool collect = countPinLines(expanded) > 1;
    bool aliasOpen = false;
    bool lineStart = true;
    bool firstLine = true;
    bool bangName = false;
    int braces = 0;
    std::string keyText;
    const std::size_t n = expanded.size();
    std::size_t i = 0;

    // A line that cannot be finished is given up; its open alias entry is closed as at the end of
    // the text, so the alias text stays in lines the alias store can read.
    auto abandon = [&](int status) {
        if (aliasOpen) alias += ')';
        if (&work != &netlist) netlist = std::move(work);
        return status;
    };

    while (i < n) {
        // The first word of a line, up to a blank or '%', is its device. The word may be empty, as
        // on a line that begins with a blank; clearing `lineStart` below is what lets the scan
        // move on in that case.
        if (lineStart) {
            std::size_t e = i;
            while (e < n && expanded[e] != '%' && !std::isspace(static_cast<unsigned char>(expanded[e]))) ++e;
            const std::string_view word(expanded.data() + i, e - i);
            // The device is written in place, then its '!' and '.' made legal.
            const std::size_t deviceAt = work.size();
            work += word;
            // The call gets only a start pointer, so it has to come while the device is the last
            // thing in `work`.
            replaceBangAndDot(work.data() + deviceAt);
            // Eight blanks after the first line's device; a later line's device is padded to eight
            // columns from its own length, with at least one blank.
            const std::size_t blanks = firstLine ? 8 : (word.size() < 7 ? 7 - word.size() : 0) + 1;
            work.append(blanks, ' ');
            // A device written "X!U1" opens an alias entry for "U1". `name` views the input text,
            // whereas `device` views `work` and is valid only until something more is appended
            // there.
            if (const std::size_t bang = word.find('!'); bang != std::string_view::npos) {
                const std::string_view name = word.substr(bang + 1);
                const std::string_view device(work.data() + deviceAt, work.size() - deviceAt);
                appendRightAligned(alias, device, 4);
                alias += "  ";
                appendRightAligned(alias, name, 4);
                alias += '(';
                aliasOpen = true;
                if (outputs.deviceName) outputs.deviceName->assign(device);
                if (outputs.aliasName) outputs.aliasName->assign(name);
            } else if (collect && outputs.aliasName) {
                *outputs.aliasName = part.pathText() + refdesOf(part);
            }
            i = e;
            lineStart = firstLine = false;
            bangName = false;
            continue;
        }
        const char c = expanded[i];
        // In a name that began with '!', dots become '_': "a!b.c" is written "a_b_c". The first
        // character that cannot belong to the name ends this, and that character is then handled
        // normally.
        if (bangName) {
            if (c == '.') {
                work += '_';
                ++i;
                continue;
            }
            if (!inBangName(c, braces > 0)) bangName = false;
        }
        switch (c) {
        case '%': {
            if (i + 1 < n && expanded[i + 1] == '%') {
                work += '%';
                i += 2;
                continue;
            }
            std::size_t j = i + 1;
            bool width = false, star = false;
            // "%#*D" asks for the number of members of the group and "%*D" for all their nodes;
            // the name itself starts after these marks.
            if (j + 1 < n && expanded[j] == '#' && expanded[j + 1] == '*') {
                width = true;
                j += 2;
            } else if (j < n && expanded[j] == '*') {
                star = true;
                ++j;
            }
            std::size_t e = j;
            while (e < n && !std::strchr(" \t\r\n%,)]", expanded[e])) ++e;
            // A '%' that no pin name follows refers to nothing (a value's "5%", "10% tol"): it is
            // written as it stands.
            if (e == j && !width && !star) {
                work += '%';
                i = j;
                continue;
            }
            std::string_view written(expanded.data() + j, e - j);
            // "A[3]": the closing bracket belongs to the name.
            if (e < n && expanded[e] == ']' && written.find('[') != std::string_view::npos) {
                ++e;
                written = std::string_view(expanded.data() + j, e - j);
            }
            // One string serves all references of the text, which spares an allocation for each.
            if (changedByPinKey(written)) keyText = pinKey(written);
            else keyText.assign(written);
            const std::string& key = keyText;
            i = e;
            if (width) {
                int w = 0;
                if (pinGroupWidth(part, key, w) != 0)
                    return abandon(reportLineError(part, tmplNoSuchPin, std::string(written)));
                work += std::to_string(w);
            } else if (star) {
                std::size_t g = 0;
                if (!findStarGroup(part, key, g))
                    return abandon(reportLineError(part, tmplNoSuchPin, std::string(written)));
                const std::string starName = "*" + key;
                std::vector<char> buffer(starName.size() + 32);
                const std::size_t members = part.pinMemberCount(g);
                for (std::size_t k = 0; k < members; ++k) {
                    if (k > 0) work += ' ';
                    // The alias shows a name that nextIndexedName makes from the starred group
                    // name and the position, not the member's own name; the net and the hidden-pin
                    // test still go by the member. If no name comes back, the bare key is shown.
                    const char* member = nextIndexedName(starName.c_str(), static_cast<int>(k), buffer.data(),
                                                         static_cast<int>(buffer.size()));
                    const std::string_view memberName = part.pinMemberName(g, k);
                    const int st = writeNode(part, memberName, part.pinMemberNet(g, k), member ? member : key, work,
                                             alias, aliasOpen, collect, outputs);
                    if (st != 0)
                        return abandon(reportLineError(
                            part, st,
                            st == tmplIllegalPinName ? std::string(member ? member : key) : std::string(memberName)));
                }
            } else {
                memberPlace m;
                if (!findConnectedMember(part, key, m))
                    return abandon(reportLineError(part, tmplNoSuchPin, std::string(written)));
                // Marks where the node will start, so that the message about an illegal net name
                // can quote exactly what writeNode appended.
                const std::size_t before = work.size();
                const int st =
                    writeNode(part, part.pinMemberName(m.group, m.member), part.pinMemberNet(m.group, m.member), key,
                              work, alias, aliasOpen, collect, outputs);
                if (st != 0)
                    return abandon(reportLineError(part, st, st == tmplIllegalPinName ? key : work.substr(before)));
            }
            continue;
        }
        case '{':
            ++braces;
            work += c;
            break;
        case '}':
            // A stray closing brace must not take the depth below zero, or a later opening brace
            // would not count as being inside an expression.
            if (braces > 0) --braces;
            work += c;
            break;
        case '!':
            work += '_';
            bangName = true;
            break;
        case '\n':
            work += c;
            // A line that begins with '+' continues the current one: its '+' is not a device, and
            // an open alias entry stays open to take the pins that follow.
            if (i + 1 < n && expanded[i + 1] == '+') break;
            if (aliasOpen) {
                alias += ")\n";
                aliasOpen = false;
            }
            lineStart = true;
            break;
        default: {
            // A run of plain text goes in at once.
            std::size_t e = i + 1;
            // Inside a '!' name only one character is taken at a time, so that the test at the top
            // of the loop sees each dot and the end of the name.
            if (!bangName) {
                while (e < n && !plainStops[static_cast<unsigned char>(expanded[e])]) ++e;
            }
            work.append(expanded, i, e - i);
            i = e;
            continue;
        }
        }
        ++i;
    }
    if (aliasOpen) alias += ')';

    if (work.find('{') == std::string::npos) {
        if (&work != &netlist) netlist = std::move(work);
        return 0;
    }
    // The text is passed by value, so translateBraceExpressions may clear `netlist` even when that
    // is the very string moved from here.
    return translateBraceExpressions(part, scope, std::move(work), netlist);
}

int translateBraceExpressions(const expansionContext& part, const expressionScope* scope, std::string built,
                              std::string& netlist) {
    // Brace expressions: from the first "{" to the last "}" after it, translated whole.
    netlist.clear();
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = built.find('{', from);
        if (open == std::string::npos) break;
        // The search runs from the end of the whole text, so "{V(a)} {V(b)}" is handled as one
        // expression, "V(a)} {V(b)", and the inner braces are copied like other characters. A
        // second round can therefore meet only a '{' with no '}' behind it, which is a syntax
        // error.
        const std::size_t close = built.rfind('}');
        if (close == std::string::npos || close < open) {
            reportTemplateMessage(part, tmplSyntaxError, "expression");
            netlist += built.substr(from);
            return tmplSyntaxError;
        }
        netlist.append(built, from, open + 1 - from);
        std::string translated;
        if (translateExpression(part, scope, built.substr(open + 1, close - open - 1), translated) != 0) {
            reportTemplateMessage(part, tmplSyntaxError, "expression");
            netlist += built.substr(open + 1);
            // Gives -1 here but the message number for a missing brace; callers should test for
            // nonzero. In both cases the rest of the text is kept untranslated in `netlist`.
            return -1;
        }
        netlist += translated;
        netlist += '}';
        from = close + 1;
    }
    netlist.append(built, from, std::string::npos);
    return 0;
}

// Runs the table over the text: in "V(a,b)+1" the names a and b are collected and replaced, the
// rest is copied. Returns -1 if the text ends inside brackets or quotes, or has a comma where a
// name should be; `out` then holds only a partial result.
int translateExpression(const expansionContext& part, const expressionScope* scope, const std::string& text,
                        std::string& out) {
    out.clear();
    std::string name;
    int state = 0;
    bool voltage = false;
    // There is no bound in the loop header: one step past the last character the class is 0, and
    // each state answers that with exDone or exError.
    for (std::size_t i = 0;; ++i) {
        const int cls = exprClass(i, text);
        const exprEntry* entry = nullptr;
        for (const exprEntry& e : exprNameTable[state]) {
            if (e.cls == cls || e.cls == 8) {
                entry = &e;
                break;
            }
        }
        if (!entry) return -1;
        const char c = i < text.size() ? text[i] : '\0';
        switch (entry->action) {
        case exCopy:
            if (state == 0 && cls == 1) voltage = c == 'V' || c == 'v';
            out += c;
            break;
        case exCollect: name += c; break;
        case exResolve:
            // A name is known to be complete only when the character after it is read, so that
            // character is copied behind the resolved name.
            out += resolveExpressionName(part, scope, name, voltage);
            name.clear();
            out += c;
            break;
        case exDone: return 0;
        case exError: return -1;
        }
        state = entry->next;
    }
}

// Null entries are skipped and the first match is returned. The reference is compared before the
// path, since the path text has to be built for each record.
const expansionContext* findByPathAndRefdes(const std::vector<const expansionContext*>& records,
                                            const std::string& path, const std::string& refdes) {
    for (const expansionContext* r : records) {
        if (!r) continue;
        const std::string* rd = r->findAttribute("refdes");
        if (rd && plat::equalNoCase(*rd, refdes) && plat::equalNoCase(r->pathText(), path)) return r;
    }
    return nullptr;
}

// Looks the name up in the part's own block first and then on the top level; a leading apostrophe
// skips the block. Without a scope, or when nothing is found, the name comes back as written,
// apostrophe included.
std::string resolveExpressionName(const expansionContext& part, const expressionScope* scope, const std::string& name,
                                  bool voltage) {
    if (!scope || name.empty()) return name;
    std::string bare = name;
    bool absolute = part.parent() == nullptr;
    if (bare[0] == '\'') {
        bare.erase(0, 1);
        absolute = true;
    }
    const std::string path = part.pathText();
    std::string result;
    bool found = false;
    if (voltage) {
        const templateNet* net = absolute ? nullptr : scope->findNetByJoinedName(path, bare);
        if (!net) net = scope->findNetByJoinedName("", bare);
        if (net) {
            result = net->name.empty() ? "???" : net->name;
            found = true;
        }
    } else {
        const expansionContext* r = absolute ? nullptr : findByPathAndRefdes(scope->records(), path, bare);
        if (!r) r = findByPathAndRefdes(scope->records(), "", bare);
        if (r) {
            const std::string* tmpl = r->findAttribute("TEMPLATE");
            const std::string* refdes = r->findAttribute("refdes");
            const std::string rpath = r->pathText();
            std::string prefix = "_" + rpath;
            // Allows 64 bytes beyond the expected result. With prefix "_X1." and refdes "R12", the
            // template "R^@REFDES" counts 1 + 4 + 3 + 6 = 14, so the buffer has 78 bytes.
            std::size_t length = 64;
            if (tmpl) {
                for (char ch : *tmpl)
                    length += ch == '^' ? prefix.size() : ch == '@' ? (refdes ? refdes->size() : 0) : 1;
            }
            std::vector<char> buffer(length);
            expandNameTemplate(prefix.c_str(), tmpl ? tmpl->c_str() : nullptr, refdes ? refdes->c_str() : nullptr,
                               buffer.data(), static_cast<int>(buffer.size()));
            result = buffer.data();
            found = true;
        }
    }
    if (!found) return name;
    // Done once for both branches; for a part it also turns the path's separators, so the prefix
    // "_X1." ends up as "_X1_".
    replaceChar(result, '.', '_');
    return result;
}

int blockInstanceLine(const expansionContext& part, const std::string& subcircuit, std::string& line,
                      std::string& alias, const expressionScope* scope, const templateOutputs& outputs) {
    const bool plainOrder = settingIs(part, "SortPin", "no");
    // Implicit pins are left out for layout netlists and hierarchical ones, and the same two cases
    // add the parameter list to the line.
    const bool dropHidden = part.toolType() == tmplToolLayout || part.hierarchicalNetlist();
    std::vector<std::string> pins;
    const std::size_t groups = part.pinGroupCount();
    for (std::size_t g = 0; g < groups; ++g) {
        if (dropHidden && !lacksImplicitPin(part, part.pinGroupName(g))) continue;
        const std::size_t members = part.pinMemberCount(g);
        for (std::size_t m = 0; m < members; ++m) {
            const std::string_view name = part.pinMemberName(g, m);
            if (name != "0") pins.emplace_back(name);
        }
    }
    // Nodes of a subcircuit call are matched to ports by position, so this order must agree with
    // that of the subcircuit's definition. The plain order puts A10 before A2. The sort is stable,
    // so names that compare equal stay in symbol order.
    std::stable_sort(pins.begin(), pins.end(), [plainOrder](const std::string& a, const std::string& b) {
        return plainOrder ? plat::lessNoCase(a, b) : naturalCompare(a.c_str(), b.c_str()) < 0;
    });
    std::string tmpl = "X^@REFDES ";
    // The pins go in as references, so their nodes are found by the same code as those of an
    // ordinary template.
    for (const std::string& p : pins) tmpl += " %" + p;
    if (!subcircuit.empty()) tmpl += " " + subcircuit;
    if (dropHidden) tmpl += " " + part.parameterList();
    std::string expanded;
    const int expandStatus = expandTemplate(part, tmpl, expanded, 4096, nullptr, false);
    const int pinStatus = substitutePins(part, expanded, line, alias, scope, outputs);
    // A failed expansion does not stop the pin stage, which works on whatever text was produced;
    // its own error takes precedence in the result.
    return pinStatus != 0 ? pinStatus : expandStatus;
}

// Writes one entry covering all pins, connected or not, without a line end. Illegal pin names are
// reported one by one, but the entry is still completed, and the first such error is returned.
int writeDeviceAlias(const expansionContext& part, std::string& alias, const templateOutputs& outputs) {
    const unsigned flags = part.recordFlags();
    const bool logic = (flags & tmplPartLogicFlow) != 0;
    const bool fpga = !logic && (flags & tmplPartFpgaFlow) != 0;
    const std::string prefix = logic ? "_UPL" : "_";
    const std::string device = part.pathText() + refdesOf(part);
    alias += prefix;
    alias += "   ";
    alias.append(device, 0, device.find('\0'));
    alias += '(';
    // The device name is handed out only for the logic flow; otherwise the caller's text is left
    // as it was.
    if (outputs.deviceName && prefix != "_") *outputs.deviceName = prefix;
    if (outputs.aliasName) *outputs.aliasName = device;
    int status = 0;
    const std::size_t groups = part.pinGroupCount();
    for (std::size_t g = 0; g < groups; ++g) {
        const std::size_t members = part.pinMemberCount(g);
        for (std::size_t k = 0; k < members; ++k) {
            const std::string memberName(part.pinMemberName(g, k));
            const templateNet* net = part.pinMemberNet(g, k);
            const bool pure = net && !templateNetIsMixed(*net);
            std::string node;
            if (fpga && pure) node = (net->flags & tmplNetNoConnect) ? std::string("$D_NC") : net->plName;
            else node = net ? templateNetDisplayName(*net) : std::string("???");
            replaceChar(node, '.', '_');
            dropBrackets(node);
            // Comes after the dots were replaced, so the dot of "X$UPL." survives here, unlike in
            // assignNetNodeText.
            if (logic && pure && (net->flags & tmplNetLogicPins) && !(net->flags & (tmplNetHigh | tmplNetLow)))
                node.insert(0, "X$UPL.");
            // The programmable-logic name "A/B" becomes "X_A.B"; this too must follow the dot
            // replacement, which would undo the new dot.
            if (fpga && pure) node = subcircuitNodeText(node);
            if (hasIllegalNameChar(memberName.c_str())) {
                reportLineError(part, tmplIllegalPinName, memberName);
                if (status == 0) status = tmplIllegalPinName;
            }
            // A net with this flag counts as mixed, so the node has received neither of the
            // prefixes above when it is made global.
            if (part.hierarchicalNetlist() && net && (net->flags & tmplNetPlNameSet)) globalNetName(node);
            alias += memberName;
            alias += '=';
            alias += node;
            alias += ' ';
            addToLists(outputs, memberName, node);
        }
    }
    alias += ')';
    return status;
}
