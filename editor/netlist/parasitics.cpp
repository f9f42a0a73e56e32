/*
 * Finishes a netlist that simulates with layout parasitics. One step ties the model's pins to
 * schematic parts by looking each one up among the part records and attaching it to the net of its
 * node. The other copies a text file onto the end of the netlist text. The steps share no state
 * beyond the records and nets passed in.
 */
#include "editor/netlist/parasitics.h"

#include <cstdio>

#include "editor/netlist/nets.h"
#include "editor/netlist/partrecords.h"
#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"

int appendParasitics(std::string& out, const std::string& path) {
    out += "\n** Tessary Parasitics **\n";
    std::string text;
    if (plat::readWholeFile(path, text)) return 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        // Line ends are normalised: "a\r\nb" comes out as "a\nb\n", and a file already ending in a
        // newline gains no empty line.
        std::size_t stop = end;
        while (stop > from && text[stop - 1] == '\r') --stop;
        out.append(text, from, stop - from);
        out += '\n';
        from = end + 1;
    }
    return 0;
}

pinRec* findPartPin(const std::string& reference, const std::string& pin, nlPartRecList& parts, bool byName,
                    pinGroup** group) {
    pinRec* found = nullptr;
    pinGroup* foundGroup = nullptr;
    const bool hierarchical = reference.find('.') != std::string::npos;
    for (auto& rp : parts.records) {
        nlPartRec& rec = *rp;
        std::string name;
        if (!byName) {
            // findAttr gives null for a blank value too, so an unpackaged part is matched by its
            // refdes.
            const std::string* pkgref = rec.findAttr("pkgref");
            name = pkgref ? *pkgref : rec.pairValue("refdes");
        } else {
            name = rec.pairValue("refdes");
        }
        if (name.empty()) continue;
        // No separator is inserted, so rec.path must bring its own.
        if (!plat::equalNoCase(hierarchical ? rec.path + name : name, reference)) continue;
        const std::size_t groups = found ? std::min<std::size_t>(1, rec.pins.size()) : rec.pins.size();
        for (std::size_t i = 0; i < groups; ++i) {
            pinGroup& g = rec.pins[i];
            if (g.members.empty() || !plat::equalNoCase(byName ? g.name : g.number, pin)) continue;
            // Only a group's first member is returned, even for a bus pin.
            found = &g.members.front();
            foundGroup = &g;
            break;
        }
    }
    if (group) *group = foundGroup;
    return found;
}

int connectModelPins(const std::vector<std::pair<std::string, std::string>>& pinNodes, nlPartRecList& parts,
                     netList& nets) {
    int result = 0;
    for (const auto& [alias, node] : pinNodes) {
        const std::size_t dot = alias.find('.');
        if (dot == std::string::npos) continue;
        pinRec* pin = findPartPin(alias.substr(0, dot), alias.substr(dot + 1), parts, false);
        if (!pin) {
            result = -1;
            continue;
        }
        // Reached only once the pin is found, so an unmatched alias creates no net.
        net* n = nets.findOrCreate(node);
        // Naming has run: a net made here is named after its node, as the model names it.
        if (!n->named) {
            n->name = node;
            n->named = true;
        }
        pin->conn = nets.attach(n);
    }
    return result;
}
