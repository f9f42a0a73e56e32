// Reduction: a record folds the earlier records of its file into itself, so that a chain of edits
// collapses into the edit finally wanted (a rename of a rename, an attribute added and then
// changed, a component added and then renamed).
#include <string>

#include "editor/eco/ecofile.h"
#include "editor/eco/ecorecord.h"
#include "platform/base/nocase.h"

namespace {

// Names compare without regard to case; a missing name equals only a missing name.
bool same(const char* a, const char* b) {
    if (!a || !b) return !a && !b;
    return plat::equalNoCase(a, b);
}

}  // namespace

std::vector<ecoObj*> ecoObj::earlier(trowECO& all) const {
    std::vector<ecoObj*> out;
    for (const auto& r : all.all) {
        if (r.get() == this) break;
        if (r->stamp < stamp) out.push_back(r.get());
    }
    return out;
}

int ecoObj::reduce(trowECO* container) {
    if (!container || !automatic) return 0;
    trowECO& all = *container;
    switch (code) {
    case ecoRefRename: return reduceRename(all, fRef, fRef2, ecoAddComp);
    case ecoNetRename: return reduceRename(all, fNet, fNet2, ecoAddNet);
    case ecoDelComp: return reduceDelComp(all);
    case ecoAddPinToNet:
    case ecoDelPinFromNet: return reducePinList(all);
    case ecoDelAttrFromNet: return reduceDelAttr(all, fNet);
    case ecoDelAttrFromComp: return reduceDelAttr(all, fRef);
    case ecoChangeNetAttrVal: return reduceChangeAttr(all, fNet, ecoChangeNetAttrVal, ecoAddAttrToNet);
    case ecoChangeCompAttrVal: return reduceChangeAttr(all, fRef, ecoChangeCompAttrVal, ecoAddAttrToComp);
    case ecoFootprintChange: return reduceFootprint(all);
    case ecoSynchronized: return reduceMarker(all, false);
    case ecoGroupHeader: return reduceMarker(all, true);
    default: return 0;
    }
}

// A rename of A to B: a rename of A to B that follows one of X to A becomes X to B; an addition
// of A adds B instead; the other records naming A name B (references also inside pin lists).
int ecoObj::reduceRename(trowECO& all, field_t oldField, field_t newField, int creator) {
    const char* a = field(oldField);
    const char* b = field(newField);
    if (same(a, b)) return 3;
    if (!a || !b) return 0;  // nothing can name a missing name
    const std::string from(a), to(b);
    const bool references = oldField == fRef;
    std::string remembered;
    bool chained = false, redundant = false, changed = false;
    for (ecoObj* e : earlier(all)) {
        if (e->code == code) {
            if (same(e->field(newField), from.c_str())) {
                const char* old = e->field(oldField);
                remembered = old ? old : "";
                chained = true;
                all.destroy(e);
                changed = true;
            }
        } else if (e->code == creator && same(e->field(oldField), from.c_str())) {
            if (references) e->setRef(to.c_str(), stamp);
            else e->setNet(to.c_str());
            e->stamp = stamp;
            redundant = true;
        } else if ((!references || e->code >= ecoRefRename) && same(e->field(oldField), from.c_str())) {
            if (references) {
                e->setRef(to.c_str(), stamp);
                e->renamePinListRef(from.c_str(), to.c_str(), stamp);
            } else {
                e->setNet(to.c_str());
            }
            e->stamp = stamp;
            changed = true;
        }
    }
    if (chained) {
        if (same(to.c_str(), remembered.c_str())) redundant = true;
        setField(oldField, remembered.c_str());
    }
    return redundant ? 3 : changed ? 2 : 0;
}

// A deletion of A removes the earlier records of A; a rename of X to A before it makes it delete X.
int ecoObj::reduceDelComp(trowECO& all) {
    const char* a = ref();
    if (!a) return 0;
    const std::string name(a);
    std::string remembered;
    bool chained = false, removed = false;
    for (ecoObj* e : earlier(all)) {
        if (e->code == ecoRefRename && same(e->ref2(), name.c_str())) {
            const char* old = e->ref();
            remembered = old ? old : "";
            chained = true;
            all.destroy(e);
            removed = true;
        } else if (same(e->ref(), name.c_str())) {
            all.destroy(e);
            removed = true;
        }
    }
    if (chained) setField(fRef, remembered.c_str());
    return removed ? 2 : 0;
}

// The last pin list of a net is the one that holds: earlier records of the net take it. A record
// without a pin list says nothing of the net's pins and leaves the earlier lists as they are.
int ecoObj::reducePinList(trowECO& all) {
    const char* n = net();
    if (!n || pins_.text.empty()) return 0;
    int result = 0;
    for (ecoObj* e : earlier(all)) {
        const bool ofNet = same(e->net(), n) || (e->code == ecoNetRename && same(e->net2(), n));
        if (ofNet && e->pinList()) {
            e->setPinList(pins_.text.c_str());
            result = 1;
        }
    }
    return result;
}

// A deletion of an attribute removes the earlier records of that attribute of the net or part.
int ecoObj::reduceDelAttr(trowECO& all, field_t owner) {
    const char* o = field(owner);
    const char* name = attrName();
    if (!o || !name) return 0;
    int result = 0;
    for (ecoObj* e : earlier(all)) {
        const char* eo = e->field(owner);
        const char* en = e->attrName();
        if (eo && en && same(eo, o) && same(en, name)) {
            all.destroy(e);
            result = 2;
        }
    }
    return result;
}

// A change of an attribute value replaces an earlier change; an earlier addition takes the value.
int ecoObj::reduceChangeAttr(trowECO& all, field_t owner, int changeCode, int addCode) {
    const char* o = field(owner);
    const char* name = attrName();
    if (!o || !name) return 0;
    int result = 0;
    for (ecoObj* e : earlier(all)) {
        if (!same(e->field(owner), o) || !same(e->attrName(), name)) continue;
        if (e->code == changeCode) {
            all.destroy(e);
            result = 2;
        } else if (e->code == addCode) {
            e->setAttrValue(fields_[fAttrValue].c_str());
            e->stamp = stamp;
            result = 3;
        }
    }
    return result;
}

// A footprint change replaces an earlier one; an earlier addition of the part takes the footprint.
int ecoObj::reduceFootprint(trowECO& all) {
    const char* r = ref();
    if (!r) return 0;
    int result = 0;
    for (ecoObj* e : earlier(all)) {
        if (!same(e->ref(), r)) continue;
        if (e->code == ecoAddComp && e->footprint()) {
            e->setFootprint(fields_[fFootprint].c_str());
            e->stamp = stamp;
            result = 3;
        } else if (e->code == ecoFootprintChange) {
            all.destroy(e);
            result = 2;
        }
    }
    return result;
}

// A synchronization makes every record before it obsolete but the group headers; a group header
// replaces the group headers before it.
int ecoObj::reduceMarker(trowECO& all, bool headersOnly) {
    std::vector<ecoObj*> before;
    for (const auto& r : all.all) {
        if (r.get() == this) break;
        if ((r->code == ecoGroupHeader) == headersOnly) before.push_back(r.get());
    }
    for (ecoObj* e : before) all.destroy(e);
    return before.empty() ? 0 : 2;
}
