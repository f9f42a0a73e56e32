// Net passes the writers call after naming: the programmable-logic net names of the logic writers,
// the programmable-logic name of a net, and dropping the net of a port pin that joined nothing.
#include "editor/netlist/netnames.h"
#include "editor/netlist/netnaming.h"
#include "editor/netlist/partrecords.h"

void writeLogicNetNames(const netList& nets, std::string& out, bool asIs) {
    for (const net* n : sortedLogicNets(nets)) {
        if (!isMixedNet(*n) && !(n->flags & netPlNamed)) continue;
        // The final name keeps its '.' and '$' for a tool that reads them; otherwise the display
        // name (the supply names for $D_HI and $D_LO nets) is made a plain identifier.
        const std::string name = asIs ? legalizeNameSymbols(netFinalName(*n)) : legalizeEdifName(netDisplayName(*n));
        out += "+ " + name + "\n";
    }
}

int writeLogicNetNames(const netList& nets, FILE* f, bool asIs) {
    std::string out;
    writeLogicNetNames(nets, out, asIs);
    return std::fwrite(out.data(), 1, out.size(), f) == out.size() ? 0 : -1;
}

void setLogicName(net& n, const std::string& name) { n.editDetail().plName = name; }

bool logicName(const net& n, std::string& out) {
    out = n.detail().plName;
    return (n.flags & netPlNamed) != 0;
}

bool removeUnusedPortNet(netList& nets, pinRec& pin) {
    net* n = nets.netOf(pin.conn);
    if (!n || n->connCount != 1 || n->firstNode() != pin.conn) return false;
    n->flags |= netDead;
    n->connTail = nullptr;
    n->connCount = 0;
    // The node itself belongs to the list's store; what it held goes now.
    if (n->hasDetail()) {
        auto& held = n->editDetail().nodeAttributes;
        std::erase_if(held, [&](const auto& entry) { return entry.first == pin.conn; });
    }
    pin.conn->next = nullptr;
    pin.conn = nullptr;
    return true;
}

net* findNetByJoinedName(const netList& nets, const std::string& a, const std::string& b) {
    const std::string joined = a + b;
    for (net* n : nets.all()) {
        if (n->live() && (n->hasLocalName(joined) || n->hasGlobalName(joined))) return n;
    }
    return nullptr;
}

netConn* attachPinRec(netList& nets, pinRec& pin, bool byName) {
    // findOrCreate gives a new net its name through the name index, so a later pin of the same
    // name finds it.
    net* n = byName && !pin.name.empty() ? nets.findOrCreate(pin.name) : nets.create();
    pin.conn = nets.attach(n);
    return pin.conn;
}
