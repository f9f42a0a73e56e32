/*
 * Reads footprint index lines into entries and manages the libraries that hold them.
 * buildFootprintList adds a library for each numbered settings key; getFootprintNames builds that
 * list if needed, then collects the names once and keeps them. findFootprint searches only
 * libraries already added, so ensureBuilt must come first where the configured ones are wanted.
 */
#include "editor/libraries/footprints.h"

#include <algorithm>
#include <climits>

#include "editor/foundation/cfgstore.h"
#include "editor/libraries/linetokens.h"
#include "platform/base/nocase.h"

int indexpfp::parseIndexLine(std::string_view line, genericLib* library) {
    if (line.size() > libMaxIndexLine || line.size() < 6) return msgLibBadIndexEntry;
    // Skips the six letters of "symloc" without checking them. "symloc SO8 0 0 8 SMT" leaves five
    // tokens, giving 8 pins and SMT.
    const auto tokens = lineTokens(line.substr(6));
    if (tokens.size() < 3) return msgLibBadIndexEntry;
    setFromField(splitNameField(tokens[0]), library);
    position = readIndexNumber(tokens[1]);
    length = readIndexNumber(tokens[2]);
    const long pins = tokens.size() > 3 ? readIndexNumber(tokens[3]) : 0;
    // Clamped before narrowing, so a huge number cannot wrap.
    pinCount = static_cast<int>(std::clamp<long>(pins, INT_MIN, INT_MAX));
    technology = tokens.size() > 4 && plat::equalNoCase(tokens[4], "SMT") ? "SMT" : "THRU";
    return 0;
}

pfplib::pfplib() : genericLib(std::make_unique<indexpfplist>()) {}

pfpliblist::~pfpliblist() {
    if (ownsLibraries) deleteAll();
}

int pfpliblist::newLibrary(const std::string& path, genericLib** out, const libCacheRecord*, bool load) {
    auto* lib = new pfplib();
    if (load) {
        if (int rc = lib->load(path)) {
            // The first report's id is preferred to rc and must be read before the library is
            // deleted.
            int why = lib->reports().empty() ? rc : lib->reports().front().id;
            delete lib;
            *out = nullptr;
            return why;
        }
    }
    *out = lib;
    return 0;
}

void pfpliblist::discardLoaded(genericLib* library) {
    // Taken off the list before deletion, so no dangling pointer stays there.
    removeAll(library);
    delete library;
}

int pfpliblist::buildFootprintList() {
    int failed = 0;
    for (int n = 1;; ++n) {
        char value[260] = {};
        const std::string key = "LIB" + std::to_string(n);
        // The first missing or empty key ends the walk: with LIB1 and LIB3 only LIB1 is read.
        if (!theCfgStore.getString("LARKSPAN FOOTPRINTS", key.c_str(), value, sizeof value) || !*value) break;
        std::string name = value;
        if (name.front() == '"') name = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string();
        const std::size_t slash = name.find_last_of("/\\");
        const std::size_t dot = name.rfind('.');
        // A dot before the last slash belongs to a directory: "lib.v2/parts" becomes
        // "lib.v2/parts.flb".
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) name += ".flb";
        // A failure is remembered, but the remaining libraries are still added.
        if (addLibrary(name, false) != 0) failed = 1;
    }
    built = true;
    ownsLibraries = true;
    return failed;
}

const std::vector<footprintName>& pfpliblist::getFootprintNames(bool sortUnique) {
    if (namesMade_) return names_;
    ensureBuilt();
    for (genericLib* l : libraries)
        for (const auto& r : l->getNameList(false, true)) names_.push_back({r.name, l->fileName()});
    if (sortUnique && names_.size() > 1) {
        std::sort(names_.begin(), names_.end(),
                  [](const footprintName& a, const footprintName& b) { return plat::lessNoCase(a.name, b.name); });
        // Needs the sort above, since std::unique drops only neighbouring duplicates.
        names_.erase(std::unique(names_.begin(), names_.end(),
                                 [](const footprintName& a, const footprintName& b) {
                                     return plat::equalNoCase(a.name, b.name);
                                 }),
                     names_.end());
    }
    namesMade_ = true;
    return names_;
}

indexpfp* pfpliblist::findFootprint(const std::string& name) {
    for (genericLib* l : libraries) {
        if (!l->mayHold(name)) continue;
        if (auto* e = dynamic_cast<indexpfp*>(l->index().find(name))) return e;
    }
    return nullptr;
}
