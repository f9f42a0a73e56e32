// The nets of a board file pcb-rnd saved (lihata text), for the tests that load the editor's layout
// netlists into it.
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace boardtest {

// Each net ("ha:NAME {" then "li:conn { A-1; B-2; }") with its terminals sorted. An EDIF name
// keeps the "&" its identifier was written with; it is dropped here.
inline std::map<std::string, std::set<std::string>> boardNets(const std::string& board) {
    std::map<std::string, std::set<std::string>> nets;
    const std::size_t from = board.find("ha:netlists");
    if (from == std::string::npos) return nets;
    std::istringstream in(board.substr(from));
    std::string line, name;
    while (std::getline(in, line)) {
        const std::size_t ha = line.find("ha:"), conn = line.find("li:conn {");
        if (ha != std::string::npos && line.find(" {", ha) != std::string::npos) {
            name = line.substr(ha + 3, line.find(" {", ha) - ha - 3);
            if (!name.empty() && name[0] == '&') name.erase(0, 1);
        } else if (conn != std::string::npos && !name.empty()) {
            std::istringstream terminals(line.substr(conn + 9));
            for (std::string t; terminals >> t && t != "}";) nets[name].insert(t.substr(0, t.find(';')));
        }
    }
    return nets;
}

// The nets of the fixture board/loose.sch packaged: five NAND gates in two packages.
inline std::map<std::string, std::set<std::string>> looseGateNets() {
    return {
        {"IN", {"U1-1", "U1-2", "U2-3"}},   {"N1", {"U1-3", "U1-4", "U1-5"}},  {"N2", {"U1-6", "U1-9", "U1-10"}},
        {"N3", {"U1-8", "U1-12", "U1-13"}}, {"N4", {"U1-11", "U2-1", "U2-2"}},
    };
}

}  // namespace boardtest
