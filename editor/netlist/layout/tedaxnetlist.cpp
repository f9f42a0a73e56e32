#include "editor/netlist/layout/tedaxnetlist.h"

#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/nets.h"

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

}  // namespace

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
        if (!type.empty()) {
            mapPinName(type, footprint);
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
        }
        if (!footprint.empty()) out += "footprint " + name + " " + tedaxField(footprint) + "\n";
        const std::string value = firstValue(node, "value");
        if (!value.empty()) out += "value " + name + " " + tedaxField(value) + "\n";
        if (!node.value.empty()) out += "device " + name + " " + tedaxField(node.value) + "\n";
    }
    return walkStatus_;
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
