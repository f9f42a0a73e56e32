// Whole reads of one section of the settings file through the editor's configuration store: the
// key list and each value are read into buffers that grow until the text fits, so a long section
// never loses its last keys and a long value is never cut.
#pragma once

#include <string>
#include <vector>

class cfgStore;

// The key names of the section (named as for configuration items), in file order.
std::vector<std::string> settingsSectionKeys(const cfgStore& store, const char* section, int prefixed);
// The value of the key; empty when the key is missing or its value empty.
std::string settingsSectionValue(const cfgStore& store, const char* section, const char* key, int prefixed);
