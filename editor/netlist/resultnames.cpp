/*
 * Answers the simulation results' name queries through an alias client held by reference, which
 * must outlive the adapter.
 */
#include "editor/netlist/resultnames.h"

bool aliasResultNames::translateName(const std::string& name, std::string& out) const {
    return client_.translateName(name.c_str(), out);
}

// The client's int result is handed back unchanged.
int aliasResultNames::parseOutputVariable(const std::string& text, std::string& out) const {
    return client_.parseOutputVariable(text.c_str(), out);
}
