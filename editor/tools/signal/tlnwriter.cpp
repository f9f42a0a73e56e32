// The signal-integrity netlist: the interconnect of a prepared tlnFile written into a circuit file
// in the simulator's syntax (coupled lines, uncoupled lines, via capacitors, one dummy resistor to
// ground per device pin). Line models are subcircuits of the simulator's library called by name.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "editor/tools/signal/tlnfile.h"

namespace {

// printf's "%10.3E" and "%.6G" in the C locale, whatever locale the toolkit set.
std::string sci(double v) {
    // Three digits after the point, padded on the left to ten characters: 0.00125 becomes
    // "1.250e-03", nine characters, and leaves as " 1.250E-03". A failed conversion gives ten
    // blanks, because the text is then built from an empty range.
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 3);
    std::string text(buffer, r.ec == std::errc() ? r.ptr : buffer);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    if (text.size() < 10) text.insert(0, 10 - text.size(), ' ');
    return text;
}

// Up to six significant digits and no padding, so 1e-12 comes out as "1E-12".
std::string general6(double v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
    std::string text(buffer, r.ec == std::errc() ? r.ptr : buffer);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    return text;
}

// The callers pass quotients by a line length here: dividing by zero yields an infinity or a NaN,
// and either one makes the result false.
bool allFinite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// Writes the text; keeps the first problem in status.
void put(zfile& out, const std::string& text, int& status) {
    // A failed write does not stop the writer. Later text is still offered to the file, and the
    // caller learns of the first failure from status.
    const int rc = out.write(text.data(), 1, text.size());
    if (rc && !status) status = rc;
}

void keep(int& status, int rc) {
    if (rc && !status) status = rc;
}

}  // namespace

std::string tlnFile::signalOf(const tlnSegment& segment) const {
    for (const tlnSignal& s : signals_) {
        if (s.id == segment.signalId) return s.name;
    }
    return std::string();
}

// Reports the message with the signal name and, if the segment has one, its own name in brackets,
// as in "CLK (S4)". The number is handed back as a status so that callers can return it or pass it
// to keep().
int tlnFile::refuse(unsigned number, const tlnSegment& segment) {
    std::string text = signalOf(segment);
    if (!segment.name.empty()) text += " (" + segment.name + ")";
    report(number, text);
    return static_cast<int>(number);
}

void tlnFile::nameDevicePins() {
    for (const auto& d : devicePins_) {
        // Drawing a name for every pin keeps the numbering of later nodes independent of how many
        // pins came with a net name.
        const std::string generated = nextNodeName();  // used up even when the caller named the pin
        auto node = std::make_unique<tlnNode>();
        node->key = d->pinKey;
        node->alias = d->alias;
        node->name = d->netName.empty() ? generated : d->netName;
        pinByKey_.emplace(tlnLowerKey(node->key), node.get());
        pinNodes_.push_back(std::move(node));
    }
}

// Finds or creates the node for a key, ignoring case, and counts the use. A new key draws the next
// node name, so the order of calls decides the numbering in the circuit file. The vectors own the
// nodes; the two indexes and the returned pointer only refer to them.
tlnNode* tlnFile::nodeFor(const std::string& key) {
    const std::string lower = tlnLowerKey(key);
    for (auto* index : {&madeByKey_, &pinByKey_}) {
        const auto it = index->find(lower);
        if (it != index->end()) {
            ++it->second->uses;
            return it->second;
        }
    }
    auto node = std::make_unique<tlnNode>();
    node->key = key;
    node->name = nextNodeName();
    node->uses = 1;
    tlnNode* made = node.get();
    madeByKey_.emplace(lower, made);
    madeNodes_.push_back(std::move(node));
    return made;
}

// A single live coupling becomes one library subcircuit holding both lines. With more, each
// segment is written as its own element and the couplings refer to those elements by name.
// liveCount must equal the number of couplings in the group not marked dropped, since the search
// below has to find one when it is 1.
int tlnFile::writeCoupledGroup(zfile& out, const std::vector<tlnCoupling*>& group, int liveCount) {
    int status = 0;
    if (liveCount == 1) {
        const tlnCoupling* k = nullptr;
        for (const tlnCoupling* c : group) {
            if (!c->dropped) k = c;
        }
        tlnSegment& a = *k->first;
        tlnSegment& b = *k->second;
        // Marked before the check, so that a refused pair is not written again as two uncoupled
        // lines.
        a.visited = b.visited = 1;
        const double len = a.length;
        if (!allFinite({a.L / len, b.L / len, k->lm / len, k->cm / len, a.C / len, b.C / len}) || len == 0)
            return refuse(msgTlnZeroLength, len == 0 ? a : b);
        const std::string n = nextElementName();
        // One statement per node, because operands inside a single expression may be evaluated in
        // any order and new node names would then be numbered unpredictably. The subcircuit takes
        // the first ends of both lines, then their second ends.
        const std::string a0 = nodeFor(a.ends[0].node)->name;
        const std::string b0 = nodeFor(b.ends[0].node)->name;
        const std::string a1 = nodeFor(a.ends[1].node)->name;
        const std::string b1 = nodeFor(b.ends[1].node)->name;
        const std::string model = std::string("p") + modelSeparator_ + ((a.isLong || b.isLong) ? "t2c" : "l2c");
        // Exact equality is wanted: a difference in R alone already selects the "_a" model, which
        // takes separate values for each line.
        const bool symmetric = b.L == a.L && b.C == a.C && b.R == a.R && b.G == a.G;
        std::string text = "X" + n + " " + a0 + " " + b0 + " " + a1 + " " + b1 + " " + model;
        if (symmetric) {
            // Values are per unit length, and the mutual capacitance is taken off the line's own.
            // With C 5e-12, cm 1e-12 and length 0.1, c is 4e-12 / 0.1, written as " 4.000E-11".
            text += "\n+ params: len=" + sci(len) + " l=" + sci(a.L / len) + " c=" + sci((a.C - k->cm) / len) +
                    " r=" + sci(a.R / len) + " g=" + sci(a.G / len) + " lm=" + sci(k->lm / len) +
                    " cm=" + sci(k->cm / len) + "\n\n";
        } else {
            text += "_a\n+ params: len=" + sci(len) + " l1=" + sci(a.L / len) + " c1=" + sci((a.C - k->cm) / len) +
                    " r1=" + sci(a.R / len) + " g1=" + sci(a.G / len) + "\n";
            text += "+ l2=" + sci(b.L / len) + " c2=" + sci((b.C - k->cm) / len) + " r2=" + sci(b.R / len) +
                    " g2=" + sci(b.G / len) + " lm=" + sci(k->lm / len) + " cm=" + sci(k->cm / len) + "\n\n";
        }
        put(out, text, status);
        return status;
    }

    // Transmission-line mode when a segment of a coupling is long. The capacitance taken off each
    // line is the coupling total up to the first coupling with a long segment (all of them in
    // lumped mode).
    bool lineMode = false;
    // With live couplings of 1, 2 and 3 pF of which the second has a long segment, the sum stops
    // at 3 pF; with no long segment it reaches 6 pF.
    double sumCm = 0;
    for (const tlnCoupling* k : group) {
        if (k->dropped) continue;
        sumCm += k->cm;
        if (k->first->isLong || k->second->isLong) {
            lineMode = true;
            break;
        }
    }

    for (const tlnCoupling* k : group) {
        if (k->dropped) continue;
        const double len = k->first->length;
        bool refused = false;
        for (tlnSegment* s : {k->first, k->second}) {
            if (s->visited) continue;
            // A segment shared by several couplings is written at the first one only. Setting the
            // mark before the check also keeps a refused segment from being tried again.
            s->visited = 1;
            if (lineMode) {
                if (len == 0 || !allFinite({s->L / len, (s->C - sumCm) / len, s->R / len, s->G / len})) {
                    keep(status, refuse(msgTlnZeroLength, *k->first));
                    refused = true;
                    continue;
                }
                const std::string n = nextElementName();
                const std::string na = nodeFor(s->ends[0].node)->name;
                const std::string nb = nodeFor(s->ends[1].node)->name;
                s->elementName = "T" + n;
                put(out,
                    "T" + n + " " + na + " 0 " + nb + " 0\n+ len=" + sci(len) + " l=" + sci(s->L / len) +
                        " c=" + sci((s->C - sumCm) / len) + " r=" + sci(s->R / len) + " g=" + sci(s->G / len) + "\n",
                    status);
            } else {
                // The lumped form is a chain: half the inductance from na to m2, the resistance
                // from m2 to m1, the other half from m1 to nb, with the capacitance from m2 to
                // ground. m2 is remembered because the coupling capacitor is attached there.
                const std::string n = nextElementName();
                const std::string na = nodeFor(s->ends[0].node)->name;
                const std::string nb = nodeFor(s->ends[1].node)->name;
                const std::string m1 = nextNodeName();
                const std::string m2 = nextNodeName();
                s->middleNode = m2;
                s->elementName = "L" + n;
                put(out,
                    "L" + n + "_1 " + na + " " + m2 + " " + sci(s->L * 0.5) + "\n" + "C" + n + " " + m2 + " 0 " +
                        sci(s->C - sumCm) + "\n" + "R" + n + " " + m2 + " " + m1 + " " + sci(s->R) + "\n" + "L" + n +
                        "_2 " + m1 + " " + nb + " " + sci(s->L * 0.5) + "\n",
                    status);
            }
        }
        // A coupling may only name elements that were written. A segment visited earlier can lack
        // an element name, for instance after a refusal, and the coupling is then left out.
        if (refused || k->first->elementName.empty() || k->second->elementName.empty()) {
            if (!refused && lineMode) keep(status, refuse(msgTlnZeroLength, *k->first));
            continue;
        }
        std::string kName = "K__P" + k->first->name + k->second->name;
        // Cut before the suffixes 1 and 2 are added, so the two inductor couplings keep different
        // names however long the segment names are.
        if (kName.size() > 99) kName.resize(99);
        if (lineMode) {
            put(out,
                kName + " " + k->first->elementName + " " + k->second->elementName + " lm=" + sci(k->lm / len) +
                    " cm=" + sci(k->cm / len) + "\n\n",
                status);
        } else {
            // The coefficient is lm / sqrt(L1 * L2): 3 nH between lines of 4 and 9 nH gives 3 / 6
            // = 0.5. It applies unchanged to both pairs of halves, each pair adding 1.5 nH. A zero
            // inductance makes it non-finite, and the coupling is skipped together with its
            // capacitor.
            const double coefficient = k->lm / std::sqrt(k->first->L * k->second->L);
            if (!std::isfinite(coefficient)) {
                keep(status, refuse(msgTlnNoInductance, *k->first));
                continue;
            }
            put(out,
                kName + "1 " + k->first->elementName + "_1 " + k->second->elementName + "_1 " + sci(coefficient) +
                    "\n" + kName + "2 " + k->first->elementName + "_2 " + k->second->elementName + "_2 " +
                    sci(coefficient) + "\n" + "C" + kName + " " + k->first->middleNode + " " + k->second->middleNode +
                    " " + sci(k->cm) + "\n\n",
                status);
        }
    }
    return status;
}

int tlnFile::writeLines(zfile& out) {
    int status = 0;
    // The visited mark links the two sections: joined segments start with it and are not written,
    // the coupled groups set it, and what remains goes to the uncoupled section. Segments whose
    // couplings are all dropped end up there too.
    for (const auto& s : segments_) s->visited = s->joined ? 1 : 0;
    put(out, "\n\n** Coupled Lines\n", status);
    for (const auto& group : groups_) {
        int live = 0;
        for (const tlnCoupling* k : group) live += k->dropped ? 0 : 1;
        if (live == 0) continue;
        keep(status, writeCoupledGroup(out, group, live));
    }
    put(out, "\n\n** Uncoupled Lines\n", status);
    for (const auto& s : segments_) {
        if (s->visited) continue;
        s->visited = 1;
        const double len = s->length;
        if (len == 0 || !allFinite({s->L / len, s->C / len, s->R / len, s->G / len})) {
            keep(status, refuse(msgTlnZeroLength, *s));
            continue;
        }
        // Drawn after the check, so a refused segment uses up no element or node name.
        const std::string n = nextElementName();
        const std::string model = std::string("p") + modelSeparator_ + (s->isLong ? "ts" : "ls");
        const std::string na = nodeFor(s->ends[0].node)->name;
        const std::string nb = nodeFor(s->ends[1].node)->name;
        put(out,
            "X" + n + " " + na + " " + nb + " " + model + "\n+ params: len=" + sci(len) + " l=" + sci(s->L / len) +
                " c=" + sci(s->C / len) + " r=" + sci(s->R / len) + " g=" + sci(s->G / len) + "\n",
            status);
    }
    return status;
}

int tlnFile::writeVias(zfile& out) {
    int status = 0;
    put(out, "\n\n** Vias **\n", status);
    for (const auto& v : vias_) {
        char name[32];
        // The counter is a member and runs on over repeated calls. Three digits are a minimum: 7
        // gives C__PV_007, 1234 gives C__PV_1234.
        std::snprintf(name, sizeof name, "C__PV_%03ld", ++viaCounter_);
        put(out, std::string(name) + " " + nodeFor(v->node)->name + " 0 " + general6(v->capacitance) + "\n", status);
    }
    return status;
}

// Needs nameDevicePins() to have filled pinNodes_; otherwise only the heading is written. The
// large resistance gives each pin node a DC path to ground, which SPICE-type simulators need, at
// almost no load. The nodes are read directly, so their use counts stay as they are.
int tlnFile::writeDummyResistors(zfile& out) {
    int status = 0;
    put(out, "\n\n** Dummy Resistors **\n", status);
    long count = 0;
    for (const auto& node : pinNodes_) {
        char name[32];
        std::snprintf(name, sizeof name, "R__PD_%03ld", ++count);
        put(out, std::string(name) + " " + node->name + " 0 1E9\n", status);
    }
    return status;
}
