// Packaging of parts: the package a part's component name selects, the package attributes
// (PKGREF, PKGTYPE, GATE, REFDES) kept consistent with it, reference numbering, and the package
// pin number of every pin with the SWAP and PIN(...) attributes applied on top.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/parts_internal.h"
#include "editor/model/pindef.h"
#include "editor/model/refdes.h"
#include "editor/model/symitems.h"

namespace {

attribute* attrOf(const part& p, int id) { return p.attributes ? p.attributes->findById(id) : nullptr; }

const char* valueOf(const part& p, int id) {
    const attribute* a = attrOf(p, id);
    return a ? a->value : "";
}

// A symbol default or an attribute shared with an older version is not this part's to change.
bool isDefaultOrShared(const part& p, const attribute* a) {
    return a->isSymbolOwned() || (a->flags & ATTR_BORROWED) || p.attributes->isShared(a);
}

// Puts `fresh` in the place of `old`; `old` is deleted when it was this version's own.
void replaceWith(part& p, attribute* old, attribute* fresh) {
    const bool keep = isDefaultOrShared(p, old) || old->isInstanceAttribute();
    p.replaceAttribute(old, fresh);
    if (!keep) delete old;
}

// A new predefined attribute on the ATTRIBUTES layer, appended.
attribute* addNew(part& p, int id, const char* value, unsigned extraFlags) {
    if (!p.attributes) p.attributes = new attrList;
    attribute* a = attribute::attributeById(id, value ? value : "", LAYER_ATTRIBUTES);
    a->flags |= extraFlags;
    p.attributes->append(a);
    return a;
}

// The attribute of that id as this part's own: a symbol default or a shared one is replaced by an
// own copy (without 0x08 and 0x10); null when the part has none.
attribute* ownOf(part& p, int id) {
    attribute* a = attrOf(p, id);
    if (!a) return nullptr;
    if (!isDefaultOrShared(p, a)) return a;
    attribute* copy = a->cloneAttribute();
    copy->flags &= ~ATTR_SYMBOL_OWNED;
    replaceWith(p, a, copy);
    return copy;
}

// Splits a SWAP value into two pin names: separated by blanks or by "," (blanks after the comma
// skipped). A blank before the comma ends the first name and leaves ", 2" as the second field,
// which names no pin.
bool splitSwap(const char* v, std::string* first, std::string* second) {
    const char* s = v;
    while (*s == ' ' || *s == '\t') ++s;
    const char* start = s;
    while (*s && *s != ',' && *s != ' ' && *s != '\t') ++s;
    if (s == start) return false;
    *first = std::string(start, static_cast<size_t>(s - start)).substr(0, 99);
    if (!*s) return false;
    ++s;  // the one separator
    while (*s == ' ' || *s == '\t') ++s;
    const char* start2 = s;
    while (*s && *s != ' ' && *s != '\t') ++s;
    if (s == start2) return false;
    *second = std::string(start2, static_cast<size_t>(s - start2)).substr(0, 99);
    return true;
}

// The index of the symbol pin of that name, -1 when none.
int symbolPinIndex(const part& p, const char* name) {
    for (int i = 0; i < p.pinCount; ++i)
        if (p.pins[i].pin && strcasecmp(p.pins[i].pinName(), name) == 0) return i;
    return -1;
}

}  // namespace

int replacePartAttribute(part& p, attribute* old, attribute* fresh, page* pg) {
    const bool keep = !old || isDefaultOrShared(p, old) || old->isInstanceAttribute();
    p.replaceAttributes(nullptr, fresh, pg, nullptr);
    if (!keep && !p.attributes->contains(old)) delete old;
    if (!p.attributes->contains(fresh)) delete fresh;
    return 0;
}

void part::bindPackage(packageView* p) { packageData = p; }

void part::setAttributeFlag(attribute* a, unsigned flag) {
    if (!a) return;
    a->flags &= ~(ATTR_FIXED | ATTR_AUTOMATIC);
    a->flags |= flag & (ATTR_FIXED | ATTR_AUTOMATIC);
}

void part::setValueLayer(attribute* a, int layer, int nameLayer) {
    if (!a) return;
    a->valueLayer = layer;
    if (layer) a->savedLayer = layer;
    a->setLayer(layer);  // the value layer's display properties become the defaults
    a->layer = nameLayer;
}

std::string part::componentName(bool withSource) const {
    std::string name = valueOf(*this, ATTR_COMPONENT);
    if (name.empty()) name = valueOf(*this, ATTR_PART);
    if (withSource && !name.empty()) name += valueOf(*this, ATTR_SOURCE);
    return name;
}

int part::isOptimizerPart() const { return symbol && symbol->typeLetter() == 'r'; }

packageView* part::findPackageFor(packageLibraries* libs, const char* name, int* message) {
    if (message) *message = 0;
    if (!libs) return nullptr;
    const std::string wanted = name ? std::string(name) : componentName(false);
    if (wanted.empty()) return nullptr;
    // The package library beside the symbol's library is the first place to look.
    // A page's read asks this of every part: the symbol's file is asked for once.
    std::string hint;
    const char* file = symbol ? symbol->libraryFile() : nullptr;
    if (file && *file) {
        hint = file;
        // The extension is a dot after the last folder separator.
        const size_t cut = hint.find_last_of("/\\.");
        if (cut != std::string::npos && hint[cut] == '.') hint.resize(cut);
        hint += ".plb";
    }
    packageView* found = nullptr;
    const int rc = libs->findPackage(wanted.c_str(), hint.empty() ? nullptr : hint.c_str(), &found);
    if (message) *message = rc;
    // A package whose base could not be had is not bound.
    if (rc == 1006 || rc == 1041) return nullptr;
    return found;
}

int part::deriveRefdes(unsigned flagMask) {
    attribute* pkgref = attrOf(*this, ATTR_PKGREF);
    attribute* refdes = attrOf(*this, ATTR_REFDES);
    if (!pkgref || !refdes) return 0;
    std::string wanted;
    const char* impl = valueOf(*this, ATTR_IMPL);
    if (*impl && !isXilinxLibName(impl)) wanted = std::string(impl) + "_";
    wanted += pkgref->value;
    const attribute* gate = attrOf(*this, ATTR_GATE);
    if (gate) wanted += gate->value;
    if ((flagMask == 0 || (refdes->flags & flagMask)) && wanted == refdes->value) return 0;
    attribute* fresh = refdes->cloneAttribute();
    fresh->setValue(wanted.c_str());
    fresh->flags &= ~(ATTR_SYMBOL_OWNED | ATTR_CHANGEABLE | ATTR_DELETABLE);
    if (flagMask == 0) {
        const bool fixed = (pkgref->flags & ATTR_FIXED) || (gate && (gate->flags & ATTR_FIXED));
        setAttributeFlag(fresh, fixed ? ATTR_FIXED : ATTR_AUTOMATIC);
    } else {
        setAttributeFlag(fresh, flagMask);
    }
    replaceWith(*this, refdes, fresh);
    return 0;
}

int part::assignPinNumbers(int redraw) {
    if (!packageData || !symbol || pinCount <= 0 || !pins) return 0;
    if (redraw) erase(nullptr, 0);
    int result = 0;
    const char* pkgtype = valueOf(*this, ATTR_PKGTYPE);
    if (*pkgtype) {
        const char* gate = valueOf(*this, ATTR_GATE);
        const char* gatetype = valueOf(*this, ATTR_GATETYPE);
        for (int i = 0; i < pinCount; ++i) {
            const char* name = pins[i].pinName();
            if (!pins[i].pin || !*name) continue;
            std::string number;
            const int rc = packageData->pinNumberFor(pkgtype, gate, name, gatetype, &number);
            if (rc) {
                number.clear();
                result = rc;
            }
            // The record keeps an own copy even when only the case differs.
            delete[] pins[i].pinNumber;
            pins[i].pinNumber = nullptr;
            pins[i].setPinNumber(number.c_str());
        }
    }
    if (attributes) {
        for (list2pNode* n = attributes->head; n; n = n->next) {
            attribute* a = attributes->at(n);
            if (a->isPredefined() && a->id == ATTR_SWAP) {
                std::string first, second;
                if (!splitSwap(a->value, &first, &second)) continue;
                const int i = symbolPinIndex(*this, first.c_str());
                const int j = symbolPinIndex(*this, second.c_str());
                if (i < 0 || j < 0) continue;
                std::swap(pins[i].pinNumber, pins[j].pinNumber);
                continue;
            }
            char pinName[100] = "";
            if (a->isPredefined() || std::strncmp(a->name(), "PIN(", 4) != 0) continue;
            if (std::sscanf(a->name(), "PIN(%99s)", pinName) != 1) continue;
            // The format reads up to the first blank, the closing parenthesis included.
            const size_t len = std::strlen(pinName);
            if (len > 0 && pinName[len - 1] == ')') pinName[len - 1] = 0;
            const int i = symbolPinIndex(*this, pinName);
            if (i < 0) continue;
            delete[] pins[i].pinNumber;
            pins[i].pinNumber = nullptr;
            pins[i].setPinNumber(a->value);
            setValueLayer(a, 0, 0);
        }
    }
    if (redraw) draw(nullptr, 0);
    return result;
}

int part::setGate(const char* textValue) {
    attribute* gate = attrOf(*this, ATTR_GATE);
    if (!gate) {
        addNew(*this, ATTR_GATE, textValue, 0);
    } else {
        gate = ownOf(*this, ATTR_GATE);
        gate->setValue(textValue ? textValue : "");
    }
    deriveRefdes(0);
    return assignPinNumbers(0);
}

int part::updatePackageInfo(packageLibraries* libs, const char* packageType) {
    if (symbol && symbol->typeLetter() == 'c') return 0;
    attribute* pkgref = attrOf(*this, ATTR_PKGREF);
    if (!pkgref || pkgref->isSymbolOwned()) {
        pkgref = pkgref ? ownOf(*this, ATTR_PKGREF) : addNew(*this, ATTR_PKGREF, "", 0);
        pkgref->flags &= ~ATTR_SYMBOL_OWNED;
        pkgref->setValue(valueOf(*this, ATTR_REFDES));
    }
    bindPackage(nullptr);
    const std::string name = componentName(true);
    if (!libs || name.empty()) return 0;
    bindPackage(findPackageFor(libs, name.c_str()));
    const bool mayAddType = !attrOf(*this, ATTR_SIMULATIONONLY) && !attrOf(*this, ATTR_PKGTYPE);
    if (!packageData) {
        if (mayAddType) addNew(*this, ATTR_PKGTYPE, "", ATTR_DELETABLE);
        return 0;
    }
    std::string chosen = packageType ? packageType : "";
    int chooseError = 0;
    if (chosen.empty()) chooseError = packageData->choosePackageType(&chosen);
    if (chooseError) {
        // Several types and none preferred: the user chooses later; the empty type marks it.
        if (mayAddType) addNew(*this, ATTR_PKGTYPE, "", ATTR_DELETABLE);
    } else if (attribute* t = attrOf(*this, ATTR_PKGTYPE)) {
        if (t->isSymbolOwned()) {
            t = ownOf(*this, ATTR_PKGTYPE);
            t->setValue(chosen.c_str());
        }
    } else {
        addNew(*this, ATTR_PKGTYPE, chosen.c_str(), ATTR_DELETABLE);
    }
    std::vector<std::string> gates;
    if (packageData->gatesOf(valueOf(*this, ATTR_GATETYPE), &gates) == 0 && !gates.empty()) {
        // A gate the part has of its own (the user's choice) stays; otherwise the first gate.
        const attribute* gate = attrOf(*this, ATTR_GATE);
        const std::string chosenGate = gate && !gate->isSymbolOwned() && *gate->value ? gate->value : gates.front();
        if (!gate) addNew(*this, ATTR_GATE, "", ATTR_DELETABLE);
        else ownOf(*this, ATTR_GATE);
        return setGate(chosenGate.c_str());
    }
    assignPinNumbers(0);
    deriveRefdes(ATTR_AUTOMATIC);
    return 0;
}

int part::assignId(std::uint32_t id, refdesCounters* counters, const std::function<bool(const char*)>& taken) {
    setId(id, false);
    if (!counters) return 0;
    attribute* pkgref = attrOf(*this, ATTR_PKGREF);
    if (!pkgref) pkgref = addNew(*this, ATTR_PKGREF, "", 0);
    if (pkgref->flags & ATTR_FIXED) return 0;
    std::string templ;
    if (pkgref->isSymbolOwned()) templ = pkgref->value;
    else if (symbol && symbol->defaultValue(ATTR_REFDES)) templ = symbol->defaultValue(ATTR_REFDES);
    else templ = pkgref->value;
    attribute* fresh = pkgref->cloneAttribute();
    fresh->setValue(counters->expand(templ.c_str()).c_str());
    fresh->flags &= ~(ATTR_SYMBOL_OWNED | ATTR_FIXED);
    fresh->flags |= ATTR_AUTOMATIC;
    replaceWith(*this, pkgref, fresh);
    deriveRefdes(ATTR_AUTOMATIC);
    // The counters start again at 1 in a design saved without them: a number they give that a
    // part of the design already carries is passed over (they run out long before the bound).
    if (!taken || templ.find('?') == std::string::npos) return 0;
    for (int tries = 0; tries < 100000; ++tries) {
        const char* name = attributes ? attributes->getValueById(ATTR_PKGREF) : nullptr;
        if (!name || !taken(name)) break;
        setPackageReference(counters->expand(templ.c_str()).c_str());
    }
    return 0;
}

int part::setPackageReference(const char* textValue) {
    attribute* pkgref = attrOf(*this, ATTR_PKGREF);
    attribute* fresh = pkgref ? pkgref->cloneAttribute() : attribute::attributeById(ATTR_PKGREF, "", LAYER_ATTRIBUTES);
    fresh->setValue(textValue ? textValue : "");
    fresh->flags &= ~(ATTR_SYMBOL_OWNED | ATTR_FIXED);
    fresh->flags |= ATTR_AUTOMATIC;
    if (pkgref) replaceWith(*this, pkgref, fresh);
    else {
        if (!attributes) attributes = new attrList;
        attributes->append(fresh);
    }
    deriveRefdes(ATTR_AUTOMATIC);
    return 0;
}

int part::packageChoices(const char* what, std::vector<std::string>* names) {
    if (!packageData || !what || !names) return 0;
    std::vector<std::string> found;
    if (strcasecmp(what, "GATE") == 0) {
        if (packageData->gatesOf(valueOf(*this, ATTR_GATETYPE), &found)) return 0;
    } else if (strcasecmp(what, "PKGTYPE") == 0) {
        const std::string joined = packageData->packageTypeList();
        size_t start = 0;
        while (start <= joined.size() && !joined.empty()) {
            size_t comma = joined.find(',', start);
            if (comma == std::string::npos) comma = joined.size();
            found.push_back(joined.substr(start, comma - start).substr(0, 99));
            start = comma + 1;
        }
    } else {
        return 0;
    }
    for (const std::string& n : found) names->push_back(n);
    return static_cast<int>(found.size());
}

char* part::readPart(packageLibraries* libs, zfile* f, char* line, int size, int* message, int asStored) {
    char* next = read(f, line, size, message);
    // componentName(false) is not empty: a COMPONENT or PART value is.
    if (libs && (*valueOf(*this, ATTR_COMPONENT) || *valueOf(*this, ATTR_PART)))
        bindPackage(findPackageFor(libs, componentName(true).c_str()));
    if (!asStored) {
        attribute* pkgref = attrOf(*this, ATTR_PKGREF);
        if (!pkgref || pkgref->isSymbolOwned()) {
            pkgref = pkgref ? ownOf(*this, ATTR_PKGREF) : addNew(*this, ATTR_PKGREF, "", 0);
            pkgref->setValue(valueOf(*this, ATTR_REFDES));
        }
        pkgref->flags &= ~ATTR_DELETABLE;
    }
    assignPinNumbers(0);
    if (!asStored) deriveRefdes(0);
    if (next && isOptimizerPart() && onPage && onPage->design) onPage->design->optimizerPartRead(this);
    return next;
}

attribute* part::removeAttribute(attribute* a, page* pg, schematic* design) {
    // A part always keeps a REFDES: an own one gives way only to the symbol's default, which the
    // base rule puts back in its place.
    if (a && a->isPredefined() && a->id == ATTR_REFDES && !a->isSymbolOwned() &&
        !(symbol && symbol->defaultValue(ATTR_REFDES)))
        return a;
    return epart::removeAttribute(a, pg, design);
}

unsigned part::checkAttributeValue(attribute* a, int, int* out) {
    if (out) *out = 0;
    if (!a || !a->isPredefined() || a->id != ATTR_PKGREF) return 0;
    for (const char* s = a->value; *s; ++s)
        if (std::isspace(static_cast<unsigned char>(*s))) return msgRefdesSpaces;
    return 0;
}

int part::replaceAttributes(attrList* list, attribute* a, page* pg, schematic* design) {
    const std::string before[4] = {valueOf(*this, ATTR_PKGREF), valueOf(*this, ATTR_GATE),
                                   valueOf(*this, ATTR_COMPONENT), valueOf(*this, ATTR_PKGTYPE)};
    std::vector<const attribute*> shownBefore;
    if (attributes)
        for (list2pNode* n = attributes->head; n; n = n->next)
            if (attributes->at(n)->isInstanceAttribute()) shownBefore.push_back(attributes->at(n));
    const int result = epart::replaceAttributes(list, a, pg, design);
    // An instance value the change brings in is an edit for the instance shown: the page holds it
    // until the design takes it (a save, Package), which then uses it in place of the value it
    // had for that instance. Not handed over, it would show until the page is shown again and be
    // lost.
    if (page* holder = pg ? pg : onPage; holder && attributes) {
        for (list2pNode* n = attributes->head; n; n = n->next) {
            attribute* now = attributes->at(n);
            if (now->isInstanceAttribute() &&
                std::find(shownBefore.begin(), shownBefore.end(), now) == shownBefore.end())
                holder->useInstanceAttribute(static_cast<targetAttr*>(now));
        }
    }
    const std::string after[4] = {valueOf(*this, ATTR_PKGREF), valueOf(*this, ATTR_GATE),
                                  valueOf(*this, ATTR_COMPONENT), valueOf(*this, ATTR_PKGTYPE)};
    bool changed = false;
    for (int i = 0; i < 4; ++i) changed = changed || before[i] != after[i];
    if (before[2] != after[2]) {
        packageLibraries* libs = pg && pg->design           ? pg->design->packageLibs()
                                 : onPage && onPage->design ? onPage->design->packageLibs()
                                                            : nullptr;
        bindPackage(findPackageFor(libs, after[2].c_str()));
    }
    assignPinNumbers(changed ? 1 : 0);
    deriveRefdes(0);
    // The base's answer for one attribute (1: it was deleted) stays the caller's to know.
    return a && !list ? result : changed ? 1 : 0;
}

int part::applyAttribute(attribute** a, int* removed, page* pg, schematic* design) {
    if (!a || !*a) {
        if (removed) *removed = 1;
        return 0;
    }
    if (!(*a)->isPredefined() || (*a)->id != ATTR_REFDES) {
        const int result = epart::applyAttribute(a, removed, pg, design);
        if (result && isOptimizerPart() && pg && pg->design) pg->design->setOptimizerChanged();
        return result;
    }
    if (removed) *removed = 0;
    refdesDialogHook* dialog = currentRefdesDialog();
    if (!dialog) return 0;
    refdesDialogHook::texts values;
    values.refdes = valueOf(*this, ATTR_REFDES);
    values.pkgref = valueOf(*this, ATTR_PKGREF);
    values.gate = valueOf(*this, ATTR_GATE);
    values.pkgtype = valueOf(*this, ATTR_PKGTYPE);
    values.gatetype = valueOf(*this, ATTR_GATETYPE);
    if (dialog->run(this, &values) != 1) return 0;
    bool pkgrefChanged = false, otherChanged = false;
    const int ids[3] = {ATTR_PKGREF, ATTR_GATE, ATTR_PKGTYPE};
    const std::string texts[3] = {values.pkgref.substr(0, 99), values.gate.substr(0, 99), values.pkgtype.substr(0, 99)};
    for (int k = 0; k < 3; ++k) {
        attribute* current = attrOf(*this, ids[k]);
        if (!current) {
            if (ids[k] != ATTR_PKGREF && texts[k].empty()) continue;
            attribute* fresh = attribute::attributeById(ids[k], texts[k].c_str(), LAYER_ATTRIBUTES);
            // A gate or a footprint the user picks is the user's: packaging keeps it.
            if (ids[k] != ATTR_PKGREF) setAttributeFlag(fresh, ATTR_FIXED);
            replacePartAttribute(*this, nullptr, fresh, pg);
        } else if (texts[k] != current->value) {
            attribute* fresh = current->cloneAttribute();
            fresh->setValue(texts[k].c_str());
            fresh->flags &= ~(ATTR_SYMBOL_OWNED | ATTR_AUTOMATIC);
            fresh->flags |= ATTR_FIXED;
            replacePartAttribute(*this, current, fresh, pg);
        } else {
            continue;
        }
        (ids[k] == ATTR_PKGREF ? pkgrefChanged : otherChanged) = true;
    }
    if (pkgrefChanged || otherChanged) {
        if (pg) {
            pg->markModified(0);
            if (pg->design) pg->design->setModified(1);
        }
    }
    if (pkgrefChanged) *a = attrOf(*this, ATTR_REFDES);
    return pkgrefChanged || otherChanged ? 1 : 0;
}

int part::layoutLinkName(char* buf, int size, int* out) {
    if (out) *out = 0;
    if (buf && size > 0) buf[0] = 0;
    if (hasViews()) {
        const char* pcb = symbol->viewValue("PCB");
        if (!pcb || pcb[0] != '*') {
            if (out) *out = msgLayoutPushInto;
            return 0;
        }
    }
    const char* ref = valueOf(*this, ATTR_PKGREF);
    if (!*ref || !buf || size <= 0) return 0;
    const int n = std::snprintf(buf, static_cast<size_t>(size), "COMPONENT %s", ref);
    if (n < 0 || n >= size) {
        buf[0] = 0;
        return 0;
    }
    return 1;
}

int part::pinIndexByName(const char* pinNumber) {
    if (!pinNumber) return 0;
    for (int i = 0; i < pinCount; ++i)
        if (pins[i].pinNumber && strcasecmp(pins[i].pinNumber, pinNumber) == 0) return 1;
    return 0;
}

char* part::pinNetName(int pin) {
    if (pin >= 0 && pin < pinCount && pins[pin].pinNumber) return pins[pin].pinNumber;
    return epart::pinNetName(pin);
}
