// Held symbols, record copies and the subcircuit symbols' attributes.
#include "editor/symbols/wizards/wizsymbols.h"

#include "editor/foundation/zfile.h"
#include "editor/libraries/subcktsym.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/symbols/wizards/modelpages.h"
#include "editor/symbols/wizards/subckthdr.h"
#include "platform/base/atomicfile.h"
#include "runtime/bridgeclient.h"
#include "runtime/pathname.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// granted starts at 0, so a call that fills in nothing counts as a refusal. The holder is asked
// for but not passed on. bridgeRelease must use the same 3 as this claim.
int bridgeClaim(const std::string& path) {
    int granted = 0;
    DWORD holder = 0;
    bridgeClaimFile(path.c_str(), 3, &granted, &holder);
    return granted;
}

void bridgeRelease(const std::string& path) { bridgeReleaseFile(path.c_str(), 3); }

// The error code form does not throw, which matters because the heldSymbol destructor calls this.
// A file that is already gone is no error.
void removeFile(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(path, ec);
}

// The symbol is const but the attribute returned is not, and setSymbolAttribute relies on that to
// change it. Null when the symbol has no such attribute.
attribute* attributeNamed(const libsymdef& symbol, const char* name) { return symbol.attributes.findByName(name); }

}  // namespace

namespace wizLibraryClaims {
// These are variables, so both operations can be replaced at run time. Replace them as a pair, or
// a claim made one way would be released another.
int (*claim)(const std::string&) = bridgeClaim;
void (*release)(const std::string&) = bridgeRelease;
}  // namespace wizLibraryClaims

// ---- heldSymbol -----------------------------------------------------------------------------------

std::unique_ptr<heldSymbol> heldSymbol::fromRecord(const std::string& name, const std::string& record) {
    if (name.empty() || record.empty()) return nullptr;
    std::unique_ptr<heldSymbol> held(new heldSymbol());
    held->name_ = name;
    // The path is stored in the held object at once, so every early return below removes the file
    // through the destructor.
    held->file_ = makeWizardTempFile();
    if (held->file_.empty()) return nullptr;
    removeFile(held->file_);  // the text-level library starts its own file
    {
        // The inner scope ends the text library before symlib loads the same file, and writeBack
        // has by then put the record on disk.
        ptSymLib text(held->file_);
        if (text.state() != 0 || text.add(name, "", record) != 0 || text.writeBack() != 0) return nullptr;
    }
    held->library_ = std::make_unique<symlib>();
    if (held->library_->load(held->file_) != 0) return nullptr;
    int error = 0;
    held->symbol_ = held->library_->loadSymbol(name, &error);
    if (!held->symbol_) return nullptr;
    return held;
}

// The copy goes through the written record, so changes to it do not reach the source symbol. A
// symbol that cannot be written gives an empty record and therefore null.
std::unique_ptr<heldSymbol> heldSymbol::copyOf(libsymdef& symbol, const std::string& name) {
    return fromRecord(name, symbolRecordAs(symbol, name));
}

heldSymbol::~heldSymbol() {
    // The symbol belongs to the library, whose file stays open until the library goes.
    library_.reset();
    removeFile(file_);
}

std::string symbolRecordAs(libsymdef& symbol, const std::string& name) {
    const std::string path = makeWizardTempFile();
    if (path.empty()) return {};
    std::string text;
    {
        zfile file(pathName(path), "w+");
        // The file is read only after close has succeeded, so that buffered output has reached it.
        // If opening, writing or closing fails, the text stays empty, and callers take that as
        // failure.
        if (file.state() != zfile::stateFailed && symbol.write(file, name) == 0 && file.close() == 0)
            plat::readWholeFile(path, text);
    }
    removeFile(path);
    return text;
}

// ---- Attributes -----------------------------------------------------------------------------------

const char* symbolAttribute(const libsymdef& symbol, const char* name) {
    // The pointer returned is the attribute's own value, so use or copy it before that attribute
    // is changed or removed.
    const attribute* a = attributeNamed(symbol, name);
    return a ? a->value : nullptr;
}

void setSymbolAttribute(libsymdef& symbol, const char* name, const char* value) {
    if (attribute* a = attributeNamed(symbol, name)) {
        a->setValue(value);
        return;
    }
    symbol.attributes.append(attribute::attributeByName(name, value));
}

void removeSymbolAttribute(libsymdef& symbol, const char* name) {
    // The search starts afresh after each deletion, so duplicates of the name go too and no
    // deleted node is touched.
    while (attribute* a = attributeNamed(symbol, name)) {
        symbol.attributes.deleteOne(a);
    }
}

void removeFreeAttributes(libsymdef& symbol) {
    // Collected first and deleted afterwards, because deleting during the walk would destroy the
    // node whose next is still to be read.
    std::vector<attribute*> free;
    for (list2pNode* n = symbol.attributes.head; n; n = n->next)
        if (!symbol.attributes.at(n)->isPredefined()) free.push_back(symbol.attributes.at(n));
    for (attribute* a : free) symbol.attributes.deleteOne(a);
}

// A base symbol copied as AMP2 gets both PART and MODEL set to AMP2. An existing REFDES such as U?
// is kept, and X? is given only where there is none, so the lookup that follows cannot return
// null.
void nameSubcircuitSymbol(libsymdef& symbol, const std::string& name) {
    setSymbolAttribute(symbol, "PART", name.c_str());
    setSymbolAttribute(symbol, "MODEL", name.c_str());
    if (!attributeNamed(symbol, "REFDES")) setSymbolAttribute(symbol, "REFDES", "X?");
    // The reference designator is the symbol's own, written with it.
    attributeNamed(symbol, "REFDES")->flags &= ~static_cast<unsigned>(ATTR_DERIVED);
}

std::string subcircuitSymbolRecord(libsymdef& base, const std::string& name, const subcktLibrary& models,
                                   std::vector<std::string>* skipped) {
    // All changes are made on a copy, so the base can serve for many subcircuits. A base without
    // TEMPLATE, or a name not found in the models, still gives a record, with only the naming
    // applied.
    std::unique_ptr<heldSymbol> copy = heldSymbol::copyOf(base, name);
    if (!copy) return {};
    libsymdef& s = *copy->symbol();
    nameSubcircuitSymbol(s, name);
    if (const char* templ = symbolAttribute(s, "TEMPLATE")) {
        subcktCursor cursor = models.cursor();
        const subcktParams p = addSubcktParams(templ, cursor.find(name));
        if (p.found) {
            for (const auto& [pin, net] : p.optionalNets) s.setImplicitPin(pin.c_str(), net.c_str(), false);
            // A new parameter shows its value one line below the last, under the body (and PART
            // there), not at the symbol's origin over the reference designator.
            int below = 0;
            for (const auto& [param, value] : p.params) {
                // This must be asked before the value is set, since setting it creates the
                // attribute. With a height of 40, the first three new parameters are anchored at y
                // = 60, 70 and 80; known ones keep their place and use up no row.
                const bool known = attributeNamed(s, param.c_str()) != nullptr;
                setSymbolAttribute(s, param.c_str(), value.c_str());
                if (!known) attributeNamed(s, param.c_str())->anchor = point{0, s.height + 20 + 10 * below++};
            }
            setSymbolAttribute(s, "TEMPLATE", p.templateText.c_str());
            // Appended and not assigned, so one vector can gather the skipped entries of several
            // symbols.
            if (skipped) skipped->insert(skipped->end(), p.skipped.begin(), p.skipped.end());
        }
    }
    return symbolRecordAs(s, name);
}

// Returns the pins counted and, as part of that number, the hidden ones. Of five pins, one with
// float mode 'u' and two of the others hidden, the answer is {4, 2}; a 'u' pin is left out of both
// counts even if hidden.
std::pair<int, int> fittingPinCounts(const libsymdef& symbol) {
    int pins = 0, hidden = 0;
    for (int i = 0; i < symbol.pinCount(); ++i) {
        const pindef* p = symbol.pinAt(i);
        if (!p || p->getFloatMode() == 'u') continue;
        ++pins;
        if (p->hidden) ++hidden;
    }
    return {pins, hidden};
}
