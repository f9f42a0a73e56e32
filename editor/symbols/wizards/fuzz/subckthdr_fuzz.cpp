// Feeds arbitrary bytes to the subcircuit header scanner as a model library, then asks every
// header the pages' questions, walks the groups and makes the templates, as the wizard does.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/symbols/wizards/subckthdr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    subcktLibrary lib;
    lib.scanText(std::string(reinterpret_cast<const char*>(data), size));
    const auto& headers = lib.headers();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        subcktCursor cur(&headers, i);
        names.push_back(cur.name());
        const int count = cur.terminalCount();
        if (cur.optionalCount() > count) std::abort();
        const std::string marked = cur.terminalText(true);
        std::vector<std::string> rows;
        for (const auto& t : subcktTokens(marked)) rows.push_back(t + "\t" + (t[0] == '>' ? ">" : "") + "P");
        if (static_cast<int>(rows.size()) != count) std::abort();
        auto templ = buildSubcktTemplate(rows);
        (void)addSubcktParams(templ.text, &headers[i]);
    }
    // Every header is in exactly one group, and the walk ends.
    subcktCursor cur = lib.cursor();
    std::size_t visited = 0, groups = 0;
    for (int c = cur.firstGroup(); c; c = cur.nextGroup(c)) {
        if (++groups > headers.size()) std::abort();
        subcktCursor member = cur;
        ++visited;
        while (member.nextInGroup()) ++visited;
    }
    std::size_t withTerminals = 0;
    for (std::size_t i = 0; i < headers.size(); ++i) withTerminals += subcktCursor(&headers, i).terminalCount() > 0;
    if (visited != withTerminals) std::abort();
    if (!names.empty()) {
        (void)lib.withoutSymbols({names.front()});
        std::vector<std::string> out;
        lib.withSymbols(names, out);
        subcktCursor finder = lib.cursor();
        if (!finder.find(names.back())) std::abort();
    }
    return 0;
}
