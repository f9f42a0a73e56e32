// Port records beyond the walk's own: a global port made from a bare name, finding a port's record
// and its members, and the record-level edits the netlist writers make.
#include "editor/netlist/netlistwalk.h"
#include "editor/netlist/netnames.h"

std::unique_ptr<nlPortRec> makeNamedPortRec(const std::string& name, connCtx& ctx) {
    auto r = std::make_unique<nlPortRec>();
    r->kind = portGlobal;
    r->netName = name;
    std::string legal = legalizeNameSymbols(name);
    std::string member;
    for (char c : legal) {
        if (c != '[' && c != ']') member += c;
    }
    pinRec pr;
    pr.name = member;
    pr.conn = ctx.nets.attach(ctx.nets.findOrCreateGlobal(member));
    r->members.push_back(std::move(pr));
    r->serial = ++ctx.portSerial;
    return r;
}

nlPortRec* findPortRec(const std::vector<std::unique_ptr<nlPortRec>>& list, const port* item) {
    if (!item) return nullptr;  // records made from a name have no item to be found by
    for (const auto& r : list) {
        if (r->item == item) return r.get();
    }
    return nullptr;
}

pinRec* portRecPin(nlPortRec& r, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= r.members.size()) return nullptr;
    return &r.members[static_cast<std::size_t>(index)];
}

void markPinsVisited(nlPortRec& r) {
    for (pinRec& m : r.members) m.visited = true;
}

bool releasePins(nlPortRec& r) {
    if (r.kind != portInterface) return false;
    r.members.clear();
    r.members.shrink_to_fit();
    return true;
}

void addPortAttribute(nlPortRec& r, const std::string& name, const std::string& value) {
    r.attributes.push_back({name, value, 0});
}
