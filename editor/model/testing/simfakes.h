// Stand-ins for what the design hands a page for its simulation services: bias-point results and
// netlist aliases, each a table filled by the test.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "editor/model/pageservices.h"

namespace modeltest {

// Results as a bias-point file gives them, and the netlist aliases of the nets.
struct fakeResults : biasResultLookup {
    std::map<std::string, std::vector<biasResult>> byName;
    int find(const char* name, std::vector<biasResult>& out) const override {
        auto it = byName.find(name);
        if (it == byName.end()) return 0;
        out = it->second;
        return 1;
    }
};
struct fakeAliases : netAliasLookup {
    std::map<std::string, std::string> nodes;
    int translateName(const char* name, std::string& out) override {
        auto it = nodes.find(name);
        if (it == nodes.end()) return 0;
        out = it->second;
        return 1;
    }
};

}  // namespace modeltest
