/*
 * Converts between comma-joined template text and name lists, and writes the dialog's choices to
 * the settings store. Reading and collecting rows both reverse their input: the text "a,b,c"
 * becomes the list c, b, a, and those rows give "a,b,c" again.
 */
#include "editor/dialogs/netlistsetting.h"

#include "editor/foundation/cfgstore.h"
#include "runtime/tokenizer.h"

namespace netlistSetting {

std::deque<std::string> namesFromText(const std::string& text) {
    const std::string source = text.empty() ? std::string(defaultTemplate) : text;
    tokenizer fields(source.c_str(), ",", 1, nullptr);
    std::deque<std::string> names;
    for (int i = 0; i < fields.count; ++i) names.push_front(fields.getToken(i));
    return names;
}

std::deque<std::string> namesFromRows(const std::vector<std::string>& rows) {
    std::deque<std::string> names;
    for (const std::string& row : rows) names.push_front(row);
    return names;
}

void templatesText(const std::deque<std::string>& names, std::string& text) {
    if (names.empty()) return;
    std::string joined;
    for (const std::string& n : names) joined += n + ",";
    // Drops the comma after the last name; the empty list has already returned, so there is one to
    // drop.
    joined.pop_back();
    text = joined;
}

void saveDefaults(cfgStore& store, int format, const std::vector<std::string>& rows, bool makeGlobal) {
    std::string templates;
    // With no rows templatesText leaves `templates` untouched, so an empty string is stored.
    templatesText(namesFromRows(rows), templates);
    store.writeString(section, "NetlistFormat", format == 1 ? "Hierarchical" : "Flat");
    store.writeString(section, "UseTemplates", templates.c_str());
    store.writeString(section, "MakeDotParamGlobal", makeGlobal ? "TRUE" : "FALSE");
}

}  // namespace netlistSetting
