#include "editor/document/biasview.h"

int biasPointLookup::find(const char* name, std::vector<biasResult>& out) const {
    out.clear();
    biasPointEntry entry;
    if (!name || !results_.find(name, &entry)) return 0;
    for (const biasPointItem& item : entry.items) out.push_back(biasResult{item.kind, item.value, item.isCurrent});
    return out.empty() ? 0 : 1;
}

std::unique_ptr<biasResultLookup> openBiasResults(const std::string& path, int digits) {
    if (path.empty()) return nullptr;
    auto lookup = std::make_unique<biasPointLookup>(path, digits);
    if (!lookup->loaded()) return nullptr;
    return lookup;
}
