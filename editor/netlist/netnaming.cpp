/*
 * Chooses the name of each live net and writes nets out as aliases, terminal lists and
 * floating-net resistors. Ports named after part pins are joined to those pins' nets, pins and
 * ports then mark the nets with flags and a port name, and naming reads those marks, so they have
 * to be set before it. A net takes a name of its own if it has one and a numbered template name
 * otherwise. The naming state carries the counter and the names seen from one call to the next, so
 * a clash between a label and a generated name is found in either order.
 */
#include "editor/netlist/netnaming.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>

#include "editor/foundation/nameutil.h"
#include "editor/model/symitems.h"
#include "editor/netlist/aliasclient.h"
#include "editor/netlist/earlylines.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/netlistwalk.h"
#include "editor/netlist/partrecords.h"
#include "editor/netlist/templatepins.h"

namespace {
// Both strings are passed whatever the format takes: printf ignores arguments left over, so a
// template may hold no, one or two "%s". Other conversions would not match the arguments. Text
// beyond 2047 bytes is cut.
std::string format2(const char* fmt, const std::string& a, const std::string& b) {
    char buf[2048];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    std::snprintf(buf, sizeof buf, fmt, a.c_str(), b.c_str());
#pragma GCC diagnostic pop
    return buf;
}
}  // namespace

namespace {

// One conversion of a template: where it starts and ends, and its flags and width as written.
struct conversion {
    std::size_t begin = 0;
    std::size_t end = 0;
    // Holds the precision too, when there is one, but not the length modifier.
    std::string flagsWidth;
    char letter = 0;
};

// The conversions of a template; false for a malformed one.
bool scanConversions(const std::string& t, std::vector<conversion>& out) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '%') continue;
        // "%%" prints a percent sign and takes no argument, so it is no conversion; both
        // characters are passed over.
        if (i + 1 < t.size() && t[i + 1] == '%') {
            ++i;
            continue;
        }
        conversion c;
        c.begin = i;
        std::size_t j = i + 1;
        while (j < t.size() && std::strchr("-+ #0", t[j])) c.flagsWidth += t[j++];
        int digits = 0;
        while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) {
            c.flagsWidth += t[j++];
            if (++digits > 3) return false;  // a width a name would never need
        }
        if (j < t.size() && t[j] == '.') {
            c.flagsWidth += t[j++];
            int precision = 0;
            while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) {
                c.flagsWidth += t[j++];
                if (++precision > 3) return false;  // as for the width
            }
        }
        // The length modifier is skipped and not kept, since nameTemplate puts in its own. "%04ld"
        // leaves "04" in flagsWidth and 'd' as the letter, with end at 5.
        int lengthChars = 0;
        while (j < t.size() && std::strchr("hlqjzt", t[j])) {
            ++j;
            if (++lengthChars > 2) return false;
        }
        // The text ended before a conversion letter, as in "N%05".
        if (j >= t.size()) return false;
        c.letter = t[j];
        c.end = j + 1;
        out.push_back(c);
        i = j;
    }
    return true;
}

// strchr also finds the terminating null of its list, so a zero letter has to be ruled out first.
bool isIntegerLetter(char c) { return c && std::strchr("diuxXo", c) != nullptr; }

}  // namespace

// A name needs exactly one number in it: "N%05d" passes, while "N", "N%s" and "%d_%d" do not.
bool isNameTemplate(const std::string& tmpl) {
    std::vector<conversion> cs;
    if (!scanConversions(tmpl, cs) || cs.size() != 1) return false;
    return isIntegerLetter(cs[0].letter);
}

namespace {

// The text of a template outside its conversion, with "%%" made '%'.
void appendLiteral(std::string& out, const std::string& t, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        out += t[i];
        if (t[i] == '%' && i + 1 < to && t[i + 1] == '%') ++i;
    }
}

}  // namespace

// A template that fails the test gives way to the fallback, which must itall be a valid template,
// because its first conversion is read without a further check. "N%05ld" yields the head "N", an
// empty tail, the format "%05lld" and a zero width of 5.
nameTemplate::nameTemplate(const std::string& tmpl, const char* fallback) {
    const std::string t = isNameTemplate(tmpl) ? tmpl : std::string(fallback);
    std::vector<conversion> cs;
    scanConversions(t, cs);
    const conversion& c = cs.front();
    appendLiteral(head_, t, 0, c.begin);
    appendLiteral(tail_, t, c.end, t.size());
    // The conversion is rebuilt with a known length modifier, so the argument always matches.
    format_ = "%" + c.flagsWidth + "ll" + c.letter;
    // Plain decimal, as the default templates write it ("%04ld", "%d"): digits written here.
    const bool zeroed = !c.flagsWidth.empty() && c.flagsWidth[0] == '0';
    const std::string width = c.flagsWidth.substr(zeroed ? 1 : 0);
    // Only a bare "%d" or a zero-filled width can be written by hand. "%5d" pads with blanks, and
    // "%-5d" or "%.3d" have rules of their own, so these stay with snprintf.
    plainDecimal_ = (c.letter == 'd' || c.letter == 'i' || c.letter == 'u') &&
                    width.find_first_not_of("0123456789") == std::string::npos && (zeroed || width.empty());
    for (char d : plainDecimal_ ? width : std::string()) zeroWidth_ = zeroWidth_ * 10 + (d - '0');
}

void nameTemplate::format(long number, std::string& out) const {
    out = head_;
    // The digit loop knows no sign, so a negative number goes to snprintf even for a plain
    // template.
    if (plainDecimal_ && number >= 0) {
        char digits[24];
        int n = 0;
        unsigned long v = static_cast<unsigned long>(number);
        // Digits come out lowest first and are read back from the end. For 42 with a width of 5
        // the buffer holds "24", three zeros are added, and the result is "00042". The loop runs
        // at least once, so that 0 gives "0" and not an empty text.
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        for (int pad = n; pad < zeroWidth_; ++pad) out += '0';
        while (n) out += digits[--n];
    } else {
        char buf[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(buf, sizeof buf, format_.c_str(), static_cast<long long>(number));
#pragma GCC diagnostic pop
        out += buf;
    }
    out += tail_;
}

// Works format() backwards, so a whole range of generated names can be tested without storing
// them. The name must already be in upper case, since it is compared with the upper case of the
// name made. A template that is not plain decimal answers false here; nameNets keeps the names of
// such a template in a set instead.
bool nameTemplate::givesName(std::string_view upperName, long first, long last) const {
    if (!plainDecimal_ || upperName.size() <= head_.size() + tail_.size()) return false;
    const std::string_view digits = upperName.substr(head_.size(), upperName.size() - head_.size() - tail_.size());
    // Eighteen digits are below 10 to the 18th, so the sum in the next loop cannot overflow a
    // 64-bit long.
    if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    long number = 0;
    for (char d : digits) number = number * 10 + (d - '0');
    if (number < first || number > last) return false;
    // The name itself decides (a number written with more zeros than the template gives is not it).
    std::string made;
    // With "N%05d" and the range 1 to 20, "N7" reads as 7 and is in range, but the name made is
    // "N00007", so the answer is false. This comparison is also the one place where head and tail
    // are checked.
    format(number, made);
    for (char& c : made) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return made == upperName;
}

bool namingState::isGenerated(std::string_view key) const {
    // The set holds names that no run covers: those of templates that are not plain decimal and
    // those given to single terminals. The runs are then tried one by one, so the cost grows with
    // their number and not with the number of names.
    if (generatedNames.count(key)) return true;
    for (const generatedRun& r : generatedRuns)
        if (r.tmpl.givesName(key, r.first, r.last)) return true;
    return false;
}

// The template is parsed anew at each call. A loop over many nets does better with one
// nameTemplate kept outside it, as in nameNets.
std::string formatNameTemplate(const std::string& tmpl, long number, const char* fallback) {
    std::string out;
    nameTemplate(tmpl, fallback).format(number, out);
    return out;
}

namespace {

// Each '.' and each '/' counts as one level, so "A/B.C" has 2.
int hierarchyLevels(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '.') + std::count(s.begin(), s.end(), '/'));
}

// Names with a colon have the form of a part pin, "REF:PIN", and are passed over. A tie leaves the
// earlier name in place: of "A/B/C", "A/X" and "B.Y" the result is "A/X". The pointer leads into
// the list and lasts only as long as the list is unchanged; it is null when no name fits.
const std::string* fewestLevels(const netNameList& names) {
    const std::string* best = nullptr;
    for (const std::string& s : names) {
        if (s.find(':') != std::string::npos) continue;
        if (!best || hierarchyLevels(s) < hierarchyLevels(*best)) best = &s;
    }
    return best;
}

const std::string* firstPlain(const netNameList& names) {
    for (const std::string& s : names) {
        if (s.find(':') == std::string::npos) return &s;
    }
    return nullptr;
}

}  // namespace

namespace {

// 2485 for a name not reported before in the run; the first report sets the result.
void reportNameConflict(const std::string& name, const std::string& key, namingState& state, int& result) {
    if (!state.reportedNames.insert(key)) return;
    char text[1200];
    std::snprintf(text, sizeof text,
                  "Signal name %s conflicts with the netlister's automatic assigning of signal names", name.c_str());
    theNetlistReporter().reportText(msgNameConflict, text);
    if (!result) result = msgNameConflict;
}

}  // namespace

namespace {

// The name a net takes of its own, or null when it takes the generated one.
const std::string* ownNetName(const net& n) {
    static const std::string ground = "0";
    if (!n.hasAnyName()) return nullptr;
    // Ground comes before every other choice: a net with the local names "OUT" and "0" is called
    // "0". The string is static because its address is returned.
    if (n.hasLocalName(ground)) return &ground;
    if ((n.flags & netPlNamed) && !n.detail().plName.empty() && n.detail().plName.find(':') == std::string::npos)
        return &n.detail().plName;
    // A net with FPGA pins takes its least nested name, the local one on a tie. Local "A/B"
    // against global "CLK" is 1 level against 0, so "CLK" is taken; local "B" against "CLK" is 0
    // against 0, so "B" is.
    if (n.flags & netFpgaPins) {
        const std::string* local = fewestLevels(n.localNames());
        const std::string* global = fewestLevels(n.globalNames());
        if (local && (!global || hierarchyLevels(*global) >= hierarchyLevels(*local))) return local;
        return global;
    }
    if (const std::string* l = firstPlain(n.localNames())) return l;
    return firstPlain(n.globalNames());
}

}  // namespace

// A net already named returns at once and leaves isGenerated untouched, so the caller has to set
// it beforehand. Otherwise the flag tells whether the generated text was used, which is how
// nameLogicNets knows that a number is spent.
std::string assignNetName(net& n, const std::string& generated, bool& isGenerated) {
    if (n.named) return n.name;
    const std::string* own = ownNetName(n);
    isGenerated = own == nullptr;
    if (own) n.nameAfter(*own);
    else n.name = generated;
    n.named = true;
    return n.name;
}

// The pin names joined by commas, then the value of the first POLARITY attribute, as in
// "U1:3,U2:7,LOW". The names are kept sorted by addLogicPinName, so the key does not depend on the
// order in which parts were met.
std::string logicSortKey(const net& n) {
    std::string key;
    const netDetail& d = n.detail();
    for (std::size_t i = 0; i < d.pinNames.size(); ++i) {
        if (i) key += ',';
        key += d.pinNames[i];
    }
    for (const netAttr& a : d.attributes) {
        if (plat::equalNoCase(a.name, "POLARITY")) {
            key += "," + a.value;
            break;
        }
    }
    return key;
}

std::vector<net*> sortedLogicNets(const netList& nets) {
    std::vector<net*> out;
    for (net* n : nets.all()) {
        if (n->live() && (n->flags & netLogicPins)) out.push_back(n);
    }
    // Each key is built once here; built inside the comparison, it would be made again for every
    // pair compared.
    std::vector<std::pair<std::string, net*>> keyed;
    keyed.reserve(out.size());
    for (net* n : out) keyed.emplace_back(upperText(logicSortKey(*n)), n);
    // Stable: nets with equal keys keep their list order, so a run names them the same way twice.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
    return out;
}

// Numbers follow the sorted order and not the list order. The two constant names are meant for
// nets with nothing but logic pins on them; a net that also has FPGA or analog pins or a port name
// gets a numbered candidate even when it is tied high or low.
int nameLogicNets(netList& nets, const std::string& tmpl) {
    long counter = 1;
    for (net* n : sortedLogicNets(nets)) {
        const bool pure = !(n->flags & (netFpgaPins | netAnalog | netPlNamed));
        std::string candidate;
        if (pure && (n->flags & netHigh)) candidate = "NPL_HI";
        else if (pure && (n->flags & netLow)) candidate = "NPL_LO";
        else candidate = formatNameTemplate(tmpl, counter, defaultLogicTemplate);
        bool generated = false;
        const std::string name = assignNetName(*n, candidate, generated);
        // A number is spent only when a net took it. If the first net has a label, the second
        // becomes NPL_HI and the third has no name, the third still gets number 1.
        if (generated && name != "NPL_HI" && name != "NPL_LO") ++counter;
    }
    return 0;
}

// Logic nets are named first, with the default logic template whatever tmpl says, and the main
// loop then passes them over. The result is 0, or msgNameConflict once a clash has been reported;
// naming goes on after a clash, and the net keeps the clashing name.
int nameNets(netList& nets, const std::string& tmpl, namingState& state, bool layout) {
    nameLogicNets(nets, defaultLogicTemplate);
    const nameTemplate generatedName(tmpl, layout ? defaultLayoutTemplate : defaultNetTemplate);
    int result = 0;
    // The generated names' set grows as the names are made (a growth moves the table's slots, not
    // the texts): sized for the list it would count every merged-away place. The key is written
    // into one string.
    std::string key;
    // A conflict needs a generated name: when no net takes one (every net of the run is named by a
    // label or a port) the name sets are not filled, and a large run does not hold a copy of every
    // name while it is named.
    bool anyGenerated = state.anyGenerated();
    bool lastRunKnown = false;
    bool lastRunOurs = false;
    // Stops at the first net that will need a generated name. Names generated by earlier calls
    // count as well, through the state, since a label of this call may clash with them.
    for (net* n : nets.all()) {
        if (anyGenerated) break;
        anyGenerated = n->live() && !n->named && !ownNetName(*n);
    }
    for (net* n : nets.all()) {
        if (!n->live()) continue;
        if (n->named) continue;  // named by the programmable-logic step: neither counted nor checked again
        const std::string* own = ownNetName(*n);
        const bool generated = own == nullptr;
        // The number is tried as counter + 1 and the counter itself is raised further down. The
        // scan above has set anyGenerated if any net comes this way, so the early continue cannot
        // skip that raise and give a number twice.
        if (generated) generatedName.format(state.counter + 1, n->name.edit());
        else n->nameAfter(*own);
        n->named = true;
        if (!anyGenerated) continue;
        const std::string& name = n->name;
        key.assign(name);
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        bool conflict;
        // Each name is entered on its own side and looked up on the other. Whichever of a label
        // "N00005" and a generated "N00005" comes first, the second one finds it.
        if (generated) {
            ++state.counter;
            auto& runs = state.generatedRuns;
            if (!generatedName.plainDecimal()) {
                state.generatedNames.insert(key);
            } else {
                // Whether the last run is of this template is asked of the run before this call's
                // first name only: the runs this call adds are its own.
                if (!lastRunKnown) lastRunOurs = !runs.empty() && runs.back().tmpl.sameAs(generatedName);
                lastRunKnown = true;
                // Consecutive numbers share one run: 1, 2 and 3 become a single run from 1 to 3.
                // If a single terminal then uses 4, the next net gets 5, which does not follow 3,
                // and a new run starts.
                if (lastRunOurs && runs.back().last == state.counter - 1) runs.back().last = state.counter;
                else runs.push_back({generatedName, state.counter, state.counter});
                lastRunOurs = true;
            }
            conflict = state.labelNames.count(key) != 0;
        } else {
            state.labelNames.insert(key);
            conflict = state.isGenerated(key);
        }
        if (conflict) reportNameConflict(name, key, state, result);
    }
    return result;
}

// A global port called "U1:3" is joined to the net of pin 3 of part U1, ignoring case. Only the
// first member's name of a port is read. A name that matches no pin leaves the port on its own net
// without a message.
int joinPortPinNames(netList& nets, const nlPartRecList& parts,
                     const std::vector<std::unique_ptr<nlPortRec>>& globalPorts, const earlyPartLines* early) {
    // Most designs have no port named after a part pin: then no index of every pin is made.
    bool anyPinName = false;
    for (const auto& p : globalPorts)
        anyPinName = anyPinName || (!p->members.empty() && p->members[0].name.find(':') != std::string::npos);
    if (!anyPinName) return 0;
    // Index the part pins by "REF:PIN" once, so each port is one lookup.
    std::unordered_map<std::string, netConn*> pins;
    eachInRunOrder(
        parts, early,
        [&pins](const nlPartRec& r) {
            const std::string ref = r.pairValue("REFDES");
            if (ref.empty()) return;
            for (const pinGroup& g : r.pins) {
                // emplace keeps the first entry, so if two parts share a reference and a pin name,
                // the one earlier in the run's order is the one joined.
                for (const pinRec& m : g.members) pins.emplace(upperText(ref + ":" + m.name), m.conn);
            }
        },
        [&pins, early](const earlyPartLine& l) {
            const earlyLineDetail d = early->detail(l);
            if (d.refdes.empty()) return;
            const std::string ref(d.refdes);
            d.eachMemberName([&](std::size_t i, std::string_view name) {
                // A name beyond the line's member count has no node to join and is left out of the
                // index.
                if (i < l.memberCount) pins.emplace(upperText(ref + ":" + std::string(name)), early->member(l, i).conn);
            });
        });
    for (const auto& p : globalPorts) {
        if (p->members.empty()) continue;
        const std::string& name = p->members[0].name;
        const std::size_t colon = name.find(':');
        if (colon == std::string::npos) continue;
        auto it = pins.find(upperText(name));
        if (it == pins.end()) continue;
        // The index holds nodes, not nets: an earlier merge in this loop may have moved a node to
        // another net, so the net is asked for at the moment of joining.
        nets.merge(nets.netOf(it->second), nets.netOf(p->members[0].conn));
    }
    return 0;
}

// Marks nets with the kinds of pins and the port names on them. ownNetName, isMixedNet and
// netErcClass all read these marks. The pin counts and pin names are added to what the net already
// holds, so a second pass over the same nets would count every logic pin twice.
int markPowerAndLogicNets(netList& nets, const nlPartRecList& parts,
                          const std::vector<std::unique_ptr<nlPortRec>>& globalPorts, bool hierarchicalTop,
                          const earlyPartLines* early) {
    for (const auto& rp : parts.records) {
        const nlPartRec& r = *rp;
        for (const pinGroup& g : r.pins) {
            // Pins of type 'p' give the net no mark and are not counted.
            if (g.ercType == 'p') continue;
            for (const pinRec& m : g.members) {
                net* n = nets.netOf(m.conn);
                if (!n) continue;
                if (r.flags & recLogic) {
                    n->flags |= netLogicPins;
                    const int k = g.ercType;
                    // The slots are those netErcClass reads: 1 for inputs, 2 for outputs, 3 for
                    // the types treated as bidirectional, and 0 for every other type, which makes
                    // the net's class unknown.
                    const int slot = (k == 'b' || k == 'c' || k == 'e' || k == 'h') ? 3
                                     : k == 'i'                                     ? 1
                                     : k == 'o'                                     ? 2
                                                                                    : 0;
                    ++n->editDetail().erc[slot];
                    addLogicPinName(*n, r.path + r.pairValue("refdes"), m.name);
                } else if (r.flags & recFpga) {
                    n->flags |= netFpgaPins;
                    if (r.flags & recExpansionMark) n->flags |= netAnalog;
                    // Only an unnamed net gets the path. Each further FPGA pin on it writes the
                    // path again, so that of the last record walked remains.
                    if (!n->hasAnyName()) n->editDetail().hierPath = r.path;
                } else if ((r.flags & recLeaf) && !(r.flags & recDigitalSymbol)) {
                    n->flags |= netAnalog;
                }
            }
        }
    }
    // An early line is a primitive's (neither logic nor FPGA). The lines are walked in order (they
    // are held in a deque, where an index is a division).
    if (early) {
        for (const earlyPartLine& l : early->lines()) {
            if (l.analog == earlyPartLine::analogNone) continue;
            // When the line's nodes lie in one row, each is reached by adding its index; a null
            // row means each member has to be asked for.
            const netConn* const row = early->memberRow(l);
            for (std::size_t k = 0; k < l.memberCount; ++k) {
                if (!early->marksAnalog(l, k)) continue;
                if (net* n = nets.netOf(row ? row + k : early->member(l, k).conn)) n->flags |= netAnalog;
            }
        }
    }
    int result = 0;
    for (const auto& p : globalPorts) {
        // Under a hierarchical top, interface ports neither name a net nor take part in the HI and
        // LO check.
        if (hierarchicalTop && p->kind == portInterface) continue;
        for (const pinRec& m : p->members) {
            net* n = nets.netOf(m.conn);
            if (!n) continue;
            const bool power = plat::equalNoCase(m.name, "$D_HI") || plat::equalNoCase(m.name, "$D_LO");
            if (!power && m.name.find(':') == std::string::npos) {
                n->flags |= netPlNamed;
                // The first port name stays unless a later one starts with '$'. Ports "CLK" and
                // then "$G_X" leave "$G_X"; in the other order "$G_X" stays too. Between two names
                // with '$' the later one wins.
                if (n->detail().plName.empty() || m.name[0] == '$') n->editDetail().plName = m.name;
            } else if ((n->flags & netHigh) && (n->flags & netLow)) {
                // Reached through a power port or a port named like a part pin. The high and low
                // marks are read here and not set, so they must already be on the net. The loop
                // goes on after a report, and each such port of the net is reported at its own
                // position.
                std::string name = n->named ? n->name : std::string("<unnamed>");
                char text[1200];
                std::snprintf(text, sizeof text, "Net %s has both HI and LO attached.", name.c_str());
                theNetlistReporter().noteTextAt(msgHiAndLo, text, p->x, p->y, p->itemId, name.c_str(), nullptr, 0);
                result = msgErc;
            }
        }
    }
    return result;
}

// Two kinds of pins make a net mixed, and so does a port name by itself, whatever pins are on the
// net.
bool isMixedNet(const net& n) {
    int kinds = 0;
    kinds += (n.flags & netLogicPins) ? 1 : 0;
    kinds += (n.flags & netFpgaPins) ? 1 : 0;
    kinds += (n.flags & netAnalog) ? 1 : 0;
    return kinds > 1 || (n.flags & netPlNamed);
}

// The order of the tests decides. A pin of unknown type gives 3 whatever else is there; without
// outputs the class is 2 or 1, depending on bidirectional pins, even on a high or low net. One
// output alone gives 0, with a bidirectional pin 5, on a constant net 6, and two outputs give 4.
int netErcClass(const net& n) {
    const std::int16_t* erc = n.detail().erc;
    const int unknown = erc[0], outputs = erc[2], bidir = erc[3];
    if (unknown) return 3;
    if (outputs == 0) return bidir ? 2 : 1;
    if (outputs > 1) return 4;
    if (bidir) return 5;
    if (n.flags & (netHigh | netLow)) return 6;
    return 0;
}

// A terminal already listed, ignoring case, is not added again. The list is searched from the
// start each time, so filling a net costs the square of its terminals.
void addTerminal(net& n, const std::string& ref, const std::string& pin) {
    for (const auto& t : n.detail().terminals) {
        if (plat::equalNoCase(t.first, ref) && plat::equalNoCase(t.second, pin)) return;
    }
    n.editDetail().terminals.emplace_back(ref, pin);
}

// Inserts at the upper bound of the upper-cased name, which keeps the list sorted without regard
// to case and puts an equal name behind those already there. Duplicates stay. logicSortKey relies
// on this order.
void addLogicPinName(net& n, const std::string& ref, const std::string& pin) {
    std::string text = ref + ":" + pin;
    const std::string key = upperText(text);
    std::vector<std::string>& names = n.editDetail().pinNames;
    auto at = std::upper_bound(names.begin(), names.end(), key,
                               [](const std::string& k, const std::string& e) { return k < upperText(e); });
    names.insert(at, std::move(text));
}

// "A/B.C" becomes "X_A.B_C". The dots have to be replaced before the slash is turned into one, or
// the new dot would be lost as well. Only the first slash changes; later ones stay.
std::string subcircuitNodeName(const std::string& name, bool keep) {
    if (keep) return name;
    std::string out = "X_" + name;
    std::replace(out.begin(), out.end(), '.', '_');
    const std::size_t slash = out.find('/');
    if (slash != std::string::npos) out[slash] = '.';
    return out;
}

// The counter is raised before use, so starting from 0 the first line is for R__UC0001. A net name
// "BUS[3].A" is written as "BUS3_A".
std::string floatingNetResistorLine(const net& n, int& counter, const std::string& largeResistor) {
    ++counter;
    std::string name;
    for (char c : netFinalName(n)) {
        if (c == '[' || c == ']') continue;
        name += c == '.' ? '_' : c;
    }
    char head[32];
    std::snprintf(head, sizeof head, "R__UC%04d", counter);
    return std::string(head) + "    " + name + "  0  " + largeResistor + "\n";
}

int writeFloatingNetResistor(const net& n, FILE* f, int& counter, const std::string& largeResistor) {
    const std::string line = floatingNetResistorLine(n, counter, largeResistor);
    return std::fputs(line.c_str(), f) < 0 ? 1 : 0;
}

namespace {

std::string dotsToUnderscores(std::string s) {
    std::replace(s.begin(), s.end(), '.', '_');
    return s;
}

// The first name of the local list (else the global list), then every other name: the local
// names, then the global ones, read where they stand.
template <class F>
void eachNameInAliasOrder(const net& n, F f) {
    for (const std::string& name : n.localNames()) f(name);
    for (const std::string& name : n.globalNames()) f(name);
}

}  // namespace

namespace {

// The one body of both forms: the alias client's is called for every net of a netlist run, so its
// sink is called directly rather than through a std::function.
template <class Sink>
void eachNetAlias(const net& n, bool keep, bool globalise, Sink&& sink) {
    if (!n.live() || !n.hasAnyName()) return;
    const bool pureLogic = (n.flags & netLogicPins) && !(n.flags & (netFpgaPins | netAnalog | netPlNamed));
    const bool power = (n.flags & (netHigh | netLow)) != 0;
    // Every name of the net maps to its one node, made in place from the net's name: a run writes
    // the names of every net.
    std::string mapped = netDisplayName(n);
    // Dots go before the prefix is added, because the dot in "X$UPL." and the one
    // subcircuitNodeName makes of a slash must remain. A net with FPGA pins that is not mixed
    // takes the subcircuit form, a pure logic net without a constant takes the prefix, and others
    // keep the plain text.
    std::replace(mapped.begin(), mapped.end(), '.', '_');
    if ((n.flags & netFpgaPins) && !isMixedNet(n)) mapped = subcircuitNodeName(mapped, keep);
    else if (pureLogic && !power) mapped.insert(0, "X$UPL.");
    if (globalise && (n.flags & netPlNamed)) globalNetName(mapped);
    eachNameInAliasOrder(n, [&](const std::string& name) {
        // These two kinds of names get no alias, but the net's remaining names are still given.
        if (name == "0" || name.compare(0, 3, "$$P") == 0) return;
        sink(name, mapped);
    });
}

}  // namespace

void writeNetAliases(const net& n, const aliasSink& sink, bool keep, bool globalise) {
    eachNetAlias(n, keep, globalise, sink);
}

void writeNetAliases(const net& n, aliasClient& client, bool keep, bool globalise) {
    eachNetAlias(n, keep, globalise, [&client](const std::string& name, const std::string& node) {
        client.addNet(std::string_view(name), std::string_view(node));
    });
}

// For a net with a port name, ties each of its names to the displayed name with dots replaced, and
// ties global forms to the plain ones. globalNetName rewrites its argument, so it is handed a
// copy, and the pair is given only when it answers true.
void writeNodeEquivalences(const net& n, bool hierarchical, const aliasSink& sink) {
    if (!hierarchical || !n.live() || !(n.flags & netPlNamed) || !n.hasAnyName()) return;
    std::string d = dotsToUnderscores(netDisplayName(n));
    eachNameInAliasOrder(n, [&](const std::string& name) {
        std::string g = name;
        if (globalNetName(g)) sink(g, name);
        std::string gd = d;
        // This pair does not depend on the name in hand, so the sink receives it once for every
        // name of the net.
        if (globalNetName(gd)) sink(gd, d);
        sink(name, d);
    });
}

// The item text picks the layout. One that ends in a newline gives a line for each terminal; one
// that does not, or is empty, is packed into columns. Null for the header, item or attribute line
// leaves that part out.
void printNetTerminals(const net& n, std::string& out, const char* header, const char* item, const char* attributeLine,
                       const char* headerArg) {
    if (header) out += format2(header, headerArg ? headerArg : "", "");
    const netDetail& d = n.detail();
    if (attributeLine && !d.attributes.empty()) {
        for (const netAttr& a : d.attributes) {
            if (!a.name.empty() && !a.value.empty()) out += format2(attributeLine, a.name, a.value);
        }
    }
    const std::size_t len = item ? std::strlen(item) : 0;
    if (item && (len == 0 || item[len - 1] != '\n')) {
        std::string line;
        for (const auto& t : d.terminals) {
            std::string one = format2(item, t.first, t.second);
            char padded[2048];
            // Short items fill 12 columns, 11 and a blank. Six make 72; a seventh would reach 84,
            // past the limit of 80, so it starts a new line.
            std::snprintf(padded, sizeof padded, "%-11s ", one.c_str());
            if (!line.empty() && line.size() + std::strlen(padded) >= 80) {
                out += line + "\n";
                line.clear();
            }
            line += padded;  // a line holds what it is given: long names are never cut
        }
        if (!line.empty()) out += line + "\n";
    } else if (item) {
        for (const auto& t : d.terminals) out += format2(item, t.first, t.second);
    }
    // A line without fields closes the net; one that takes a name and a value is an attribute
    // line, and a net without attributes has none to write.
    if (attributeLine && d.attributes.empty() && !std::strchr(attributeLine, '%')) out += attributeLine;
}

// Writes the logic nets in sorted order, one line each. Nets that are purely high or low are held
// back and gathered at the end into one line for each constant. Final names are read, so naming
// has to be done first.
void writeLogicNetList(const netList& nets, std::string& out) {
    std::vector<const net*> high, low;
    for (const net* n : sortedLogicNets(nets)) {
        const bool pure = !(n->flags & (netFpgaPins | netAnalog | netPlNamed));
        if (pure && (n->flags & netHigh)) {
            high.push_back(n);
            continue;
        }
        if (pure && (n->flags & netLow)) {
            low.push_back(n);
            continue;
        }
        std::string name = netFinalName(*n);
        // A port name also makes a net mixed, so such a net gets both marks, as in "CLK**", while
        // one mixed only by its pins gets "CLK*".
        if (n->flags & netPlNamed) name += '*';
        if (isMixedNet(*n)) name += '*';
        char buf[2400];
        std::snprintf(buf, sizeof buf, "%-8s %s\n", name.c_str(), logicSortKey(*n).c_str());
        out += buf;
    }
    auto tail = [&](const std::vector<const net*>& list, const char* name) {
        if (list.empty()) return;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%-8s ", name);
        out += buf;
        for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + logicSortKey(*list[i]);
        out += "\n";
    };
    tail(high, "NPL_HI*");
    tail(low, "NPL_LO*");
}

// Gives every terminal of the net a net and a generated name of its own. The numbers continue from
// the shared counter, so they do not repeat those nameNets gave out under the same state.
int printTerminalsAsNets(const net& n, std::string& out, const char* nameLine, const char* item, const char* trailer,
                         const std::string& tmpl, namingState& state) {
    int result = 0;
    for (const auto& t : n.detail().terminals) {
        const std::string name = formatNameTemplate(tmpl, ++state.counter, defaultNetTemplate);
        const std::string key = upperText(name);
        // Entered in the set and not in a run, so that isGenerated finds it when a later call
        // meets a label of the same name.
        state.generatedNames.insert(key);
        if (state.labelNames.count(key)) reportNameConflict(name, key, state, result);
        if (nameLine) out += format2(nameLine, name, "");
        if (item) {
            out += format2(item, t.first, t.second);
            const std::size_t len = std::strlen(item);
            if (len == 0 || item[len - 1] != '\n') out += "\n";
        }
        if (trailer) out += format2(trailer, "", "");
    }
    return result;
}

// The pointer leads into the net's attribute list, and adding an attribute may move that list, so
// it should not be kept across an addition.
const netAttr* findNetAttribute(const net& n, const std::string& name) {
    for (const netAttr& a : n.detail().attributes) {
        if (plat::equalNoCase(a.name, name)) return &a;
    }
    return nullptr;
}

// The value already there stays, even if the new one differs, and nothing is reported;
// collectNetAttributes is the one that compares values.
void addNetAttribute(net& n, const std::string& name, const std::string& value) {
    if (!findNetAttribute(n, name)) n.editDetail().attributes.push_back({name, value});
}

// Moves the attributes gathered on wires and nodes into the net's own list. The first value of a
// name wins: with WIDTH=8 from a wire and WIDTH=10 from a node, 8 stays and one conflict is
// reported. Names are matched without regard to case, values exactly.
int collectNetAttributes(net& n) {
    int result = 0;
    auto collect = [&](std::vector<netAttr>& from) {
        for (netAttr& a : from) {
            const netAttr* have = findNetAttribute(n, a.name);
            if (!have) {
                n.editDetail().attributes.push_back(a);
                continue;
            }
            if (have->value != a.value) {
                char text[2400];
                std::snprintf(text, sizeof text, "Net: %s Attribute %s=%s conflicts with %s=%s",
                              n.named ? n.name.c_str() : "<unnamed>", have->name.c_str(), have->value.c_str(),
                              a.name.c_str(), a.value.c_str());
                theNetlistReporter().reportText(msgNetAttributeConflict, text);
                result = msgNetlistWarnings;
            }
        }
        // Emptying the source means a second call does not take these attributes again.
        from.clear();
    };
    if (!n.hasDetail()) return result;
    collect(n.editDetail().wireAttributes);
    // The nodes' attributes in the order of the net's nodes.
    std::vector<std::pair<const netConn*, std::vector<netAttr>>> byNode = std::move(n.editDetail().nodeAttributes);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    n.editDetail().nodeAttributes.clear();
    if (byNode.empty()) return result;
    // The pointers lead into byNode, which must not grow or shrink while they are in use.
    std::unordered_map<const netConn*, std::vector<netAttr>*> held;
    for (auto& [node, attrs] : byNode) held.emplace(node, &attrs);
    // Walking the net's nodes, and not the stored list, makes the node order decide which of two
    // conflicting values is kept.
    for (const netConn* c = n.firstNode(); c; c = n.nextNode(c)) {
        auto it = held.find(c);
        if (it != held.end()) collect(*it->second);
    }
    return result;
}

void purgeDeadNets(netList& nets) { nets.purgeDead(); }
std::size_t countLiveNets(const netList& nets) { return nets.countLive(); }
void clearNetList(netList& nets) { nets.clear(); }
