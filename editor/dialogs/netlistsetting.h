// The Netlist Setting dialog's data: the netlist format, whether .PARAM commands are made global,
// and the ordered templates. The templates travel between the dialog, the design and the settings
// file as one text of names joined by ",", listing them in the reverse of the order the dialog shows:
// reading puts each field at the front of the name list, writing puts each shown row at the front
// again, so a read-edit-write cycle keeps the order the user sees.
#pragma once

#include <deque>
#include <string>
#include <vector>

class cfgStore;

namespace netlistSetting {

constexpr const char* defaultTemplate = "template";
constexpr const char* section = "NETLIST SETTING";

// The name list of a template text (empty: the single "template"), in display order.
std::deque<std::string> namesFromText(const std::string& text);
// The name list of the dialog's rows (each put at the front, from the first row).
std::deque<std::string> namesFromRows(const std::vector<std::string>& rows);
// The names joined from the front, "," between them; `text` is left as it was for no names.
void templatesText(const std::deque<std::string>& names, std::string& text);

// The make-global box is enabled only for the hierarchical format (1).
inline bool makeGlobalEnabled(int format) { return format == 1; }

// Save as Default: "NetlistFormat", "UseTemplates" (empty for no rows) and "MakeDotParamGlobal"
// into the section "NETLIST SETTING" of the settings file.
void saveDefaults(cfgStore& store, int format, const std::vector<std::string>& rows, bool makeGlobal);

}  // namespace netlistSetting
