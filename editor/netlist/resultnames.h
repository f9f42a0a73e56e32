// The design's alias client as the simulation results of the document ask it for netlist names
// (marker output variables).
#pragma once

#include "editor/document/simresults.h"
#include "editor/netlist/aliasclient.h"

class aliasResultNames : public resultNameTranslator {
public:
    explicit aliasResultNames(const aliasClient& client) : client_(client) {}
    bool translateName(const std::string& name, std::string& out) const override;
    int parseOutputVariable(const std::string& text, std::string& out) const override;

private:
    const aliasClient& client_;
};
