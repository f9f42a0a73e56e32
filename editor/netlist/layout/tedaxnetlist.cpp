#include "editor/netlist/layout/tedaxnetlist.h"

#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/nets.h"

#include <cctype>
#include <cstring>

namespace {

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name.empty() ? std::string("board") : name;
}

// The first non-blank value of the attribute among the package's parts ("" for none).
std::string firstValue(const pbtreeNode& node, const char* name) {
    for (const nlPartRec* r : node.records)
        if (const std::string* v = r->findAttr(name)) return *v;
    return std::string();
}

bool plainCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool pcbRndRunsNothing(const std::string& footprint) {
    // "backend@name" picks the footprint reader by name: only pcb-rnd's own library is wanted.
    if (footprint.find('@') != std::string::npos) return false;
    const std::size_t open = footprint.find('(');
    if (open == std::string::npos) return true;
    if (open == 0 || !plainCharacter(footprint[0]) || footprint.back() != ')') return false;
    for (std::size_t i = 0; i < open; ++i)
        if (!plainCharacter(footprint[i]) && std::strchr("_-.", footprint[i]) == nullptr) return false;
    for (std::size_t i = open + 1; i + 1 < footprint.size(); ++i)
        if (!plainCharacter(footprint[i]) && std::strchr(" ,._=+-:%", footprint[i]) == nullptr) return false;
    return true;
}

std::string tedaxField(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == ' ') out += "\\ ";
        else if (c == '\t') out += "\\t";
        else if (c == '\n' || c == '\r') out += "\\ ";
        else out += c;
    }
    return out;
}

int tedaxNetlist::mapPartValue(const std::string& value, const nlPartRec&, std::string& out) {
    out = value;
    return 0;
}

void tedaxNetlist::header(std::string& out, netlistRunData&) {
    out += "tEDAx v1\nbegin netlist v1 " + tedaxField(baseNameOf(designPath())) + "\n";
}

int tedaxNetlist::writeParts(std::string& out, const pbtree& packages) {
    walkStatus_ = 0;
    for (const auto& [key, node] : packages) {
        const std::string name = tedaxField(node.name);
        std::string type = firstValue(node, "pkgtype");
        const nlPartRec* first = node.records.empty() ? nullptr : node.records.front();
        if (type.empty() && first && first->package) type = first->package->defaultPackageType();
        std::string footprint;
        std::string origin;  // where the footprint comes from, as the user finds it
        if (!type.empty()) {
            mapPinName(type, footprint);
            if (!valueMap().translation(type).empty())
                origin = valueMap().path() + ", line " + std::to_string(valueMap().lineOf(type));
            else origin = "its package type";
        } else if (first) {
            const std::string shown = node.name.empty() ? std::string("<unnamed>") : node.name;
            netlistReporter& reporter = theNetlistReporter();
            reporter.pushContext(first->implementation.c_str(), first->partId, 0);
            reporter.reportTextAt(
                msgNoFootprint,
                layoutFormat("%s has no footprint (PKGTYPE) defined.  Defaulting to %s.", {shown, node.value}).c_str(),
                first->xPos, first->yPos, first->partId, shown.c_str(), nullptr);
            reporter.popContext();
            walkStatus_ = msgNetlistWarnings;
            footprint = node.value;
            origin = "its part name";
        }
        if (!footprint.empty() && !pcbRndRunsNothing(footprint)) {
            refuseFootprint(node, footprint, origin);
            footprint.clear();
        }
        if (!footprint.empty()) out += "footprint " + name + " " + tedaxField(footprint) + "\n";
        const std::string value = firstValue(node, "value");
        if (!value.empty()) out += "value " + name + " " + tedaxField(value) + "\n";
        if (!node.value.empty()) out += "device " + name + " " + tedaxField(node.value) + "\n";
    }
    return walkStatus_;
}

void tedaxNetlist::refuseFootprint(const pbtreeNode& node, const std::string& footprint, const std::string& origin) {
    const nlPartRec* first = node.records.empty() ? nullptr : node.records.front();
    const std::string shown = node.name.empty() ? std::string("<unnamed>") : node.name;
    netlistReporter& reporter = theNetlistReporter();
    if (first) reporter.pushContext(first->implementation.c_str(), first->partId, 0);
    reporter.reportTextAt(msgFootprintRunsProgram,
                          layoutFormat("Footprint \"%s\" of %s, from %s, would have pcb-rnd run a program: the board "
                                       "is not handed over.",
                                       {footprint, shown, origin})
                              .c_str(),
                          first ? first->xPos : -1, first ? first->yPos : -1,
                          first ? first->partId : netlistReporter::currentItem, shown.c_str(), nullptr);
    if (first) reporter.popContext();
    walkStatus_ = msgErc;
}

int tedaxNetlist::writeNets(std::string& out, sbtree& nets, netList&) {
    eachWrittenNet(nets, [&](const std::string& name, const net& n) {
        const std::string field = tedaxField(name);
        for (const auto& [reference, pin] : n.detail().terminals)
            out += "conn " + field + " " + tedaxField(reference) + " " + tedaxField(pin) + "\n";
    });
    return 0;
}

void tedaxNetlist::trailer(std::string& out) { out += "end netlist\n"; }
