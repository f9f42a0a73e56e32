/*
 * Answers the page model's lookups by copying a named entry's items into its result list, with one
 * shared search for the table a lookup owns and the one it borrows.
 */
#include "editor/document/biasview.h"

namespace {

int findIn(const biasPointResults& table, const char* name, std::vector<biasResult>& out) {
    // Cleared first, so a null or unknown name leaves no earlier results behind.
    out.clear();
    biasPointEntry entry;
    if (!name || !table.find(name, &entry)) return 0;
    for (const biasPointItem& item : entry.items) out.push_back(biasResult{item.kind, item.value, item.isCurrent});
    return out.empty() ? 0 : 1;
}

}  // namespace

int biasPointLookup::find(const char* name, std::vector<biasResult>& out) const { return findIn(results_, name, out); }

int biasTableLookup::find(const char* name, std::vector<biasResult>& out) const { return findIn(table_, name, out); }

std::unique_ptr<biasResultLookup> openBiasResults(const std::string& path, int digits) {
    if (path.empty()) return nullptr;
    auto lookup = std::make_unique<biasPointLookup>(path, digits);
    if (!lookup->loaded()) return nullptr;
    return lookup;
}
