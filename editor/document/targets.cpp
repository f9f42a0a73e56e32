// Instance-specific attribute targets of a design (the "@targets" section): values that differ per
// instance of a child schematic, kept at the root and laid over the pages of the instance.
#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "editor/document/designchange.h"
#include "editor/document/schematic.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "editor/model/schitem.h"
#include "editor/model/symitems.h"

namespace {

targetAttr* asTarget(attribute* a) { return a && a->isInstanceAttribute() ? static_cast<targetAttr*>(a) : nullptr; }

constexpr unsigned targetEntered = ATTR_ELSEWHERE;  // 16: entered in a targets list
constexpr unsigned targetKeep = ATTR_FIXED;         // 32: survives unannotation

// What the pages and the designs open below still name (`collectHeldTargets`), collected at the
// first question: most settlings and drops have nothing to ask.
class heldTargets {
public:
    explicit heldTargets(schematic& design) : design_(design) {}
    bool has(const attribute* a) {
        if (!known_) {
            design_.collectHeldTargets(held_);
            known_ = true;
        }
        return held_.count(a) > 0;
    }

private:
    schematic& design_;
    std::unordered_set<const attribute*> held_;
    bool known_ = false;
};

}  // namespace

attrList* schematic::findTargets(const char* pathText) {
    attrList* found = nullptr;
    if (!targets || !pathText) return nullptr;
    for (list2pNode* n = targets->head; n; n = n->next) {
        targetAttr* t = asTarget(targets->at(n));
        if (!t || !t->matchTarget(pathText)) continue;
        if (!found) found = new attrList;
        found->append(t);
    }
    return found;
}

void schematic::retarget(attrList* fromList) {
    if (!targets) {
        ownTargets_ = std::make_unique<attrList>();
        targets = ownTargets_.get();
    }
    targets->releaseAll();
    if (!fromList) return;
    std::string pathText = instancePathText();
    for (list2pNode* n = fromList->head; n; n = n->next) {
        targetAttr* t = asTarget(fromList->at(n));
        if (t && t->matchTarget(pathText.c_str())) targets->append(t);
    }
}

void schematic::clearTargets() {
    if (targets) targets->releaseAll();
}

// Lays the targets of a list that name an item of this page (at the cursor's level, with no
// deeper level) over that item.
static void applyTargetList(page* pg, attrList* list) {
    if (!pg || !list) return;
    const int pageNo = pg->getNumber();
    for (list2pNode* n = list->head; n; n = n->next) {
        targetAttr* t = asTarget(list->at(n));
        // A value of a part that is off its page waits for the part's return.
        if (!t || t->superseded || t->removed) continue;
        int status = 0;
        unsigned long id = 0;
        if (!t->pageMatches(pageNo, &status) || status || t->hasDeeperLevel() || t->itemIdAtCursor(&id)) continue;
        if (schitem* item = pg->findItem(static_cast<std::uint32_t>(id))) item->displaceAttribute(t);
    }
}

void schematic::applyTargetsToPage(page* pg) {
    if (!pg) return;
    applyTargetList(pg, targets);
    applyTargetList(pg, &pendingTargets);
}

void schematic::applyTargets(int on) {
    if (on == instanceEdit) return;
    for (auto& r : pageLocations) {
        if (!r->pg) continue;
        if (on) applyTargetsToPage(r->pg);
        else r->pg->removeTargetAttributes();
    }
    instanceEdit = on;
}

void schematic::setTargetsMark(int reset) {
    auto move = [reset](attrList* list, bool onlyUnentered) {
        if (!list) return;
        for (list2pNode* n = list->head; n; n = n->next) {
            targetAttr* t = asTarget(list->at(n));
            if (!t || (onlyUnentered && (t->flags & targetEntered))) continue;
            t->stepBack(reset ? 1 : 0);
        }
    };
    move(targets, false);
    move(&pendingTargets, true);
}

void schematic::addPendingTarget(targetAttr* target) {
    if (!target) return;
    if (!(target->flags & targetEntered)) {
        bool found = false;
        for (list2pNode* n = pendingTargets.head; n; n = n->next) {
            targetAttr* t = asTarget(pendingTargets.at(n));
            if (!t || t->superseded) continue;
            if (t == target) {
                found = true;
                continue;
            }
            if (strcasecmp(t->target ? t->target : "", target->target ? target->target : "") == 0 &&
                strcasecmp(t->name(), target->name()) == 0)
                t->superseded = 1;
        }
        if (!found) {
            pendingTargets.append(target);
            target->flags |= targetEntered;
        }
    } else if (!pendingTargets.contains(target)) {
        pendingTargets.append(target);
    }
    flags |= designNeedsSave;
    autosaveDirty = 1;
}

void schematic::commitTargets() {
    // Settled first: a value superseded while a page version still holds it is kept, never freed
    // here, and one an undo showed again is the value again.
    settleTargets();
    if (!isRoot()) {
        for (attrList* list : {&keptTargets, &pendingTargets}) {
            for (list2pNode* n = list->head; n; n = n->next) {
                targetAttr* t = asTarget(list->at(n));
                if (!t || t->superseded || targets->contains(t)) continue;
                parent->targets->append(t);
                targets->append(t);
            }
        }
        parent->flags |= designNeedsSave;
        parent->autosaveDirty = 1;
        // What went up is the root's now; a superseded value stays this design's while its pages'
        // history holds it (the settling freed the others).
        for (list2pNode* n = keptTargets.head; n;) {
            list2pNode* next = n->next;
            if (targets->contains(keptTargets.at(n))) keptTargets.remove(keptTargets.at(n));
            n = next;
        }
        for (list2pNode* n = pendingTargets.head; n; n = n->next) {
            targetAttr* t = asTarget(pendingTargets.at(n));
            if (t && t->superseded && !targets->contains(t) && !keptTargets.contains(t)) keptTargets.append(t);
        }
        removedTargets.releaseAll();
        pendingTargets.releaseAll();
        return;
    }
    // A superseded entry still here is named by a page version: it joins the targets, where it
    // is neither written nor applied, and the design frees it once nothing names it.
    for (list2pNode* n = pendingTargets.head; n; n = n->next) {
        targetAttr* t = asTarget(pendingTargets.at(n));
        if (!t || targets->contains(t)) continue;
        targets->append(t);
        t->flags |= targetEntered;
    }
    if (pendingTargets.count() > 0) {
        flags |= designNeedsSave;
        autosaveDirty = 1;
    }
    pendingTargets.releaseAll();
    removedTargets.releaseAll();
}

void schematic::collectHeldTargets(std::unordered_set<const attribute*>& held) {
    auto addList = [&held](const attrList* list) {
        if (!list) return;
        for (list2pNode* n = list->head; n; n = n->next) held.insert(list->at(n));
    };
    for (auto& r : pageLocations) {
        page* pg = r->pg;
        if (!pg) continue;
        addList(pg->heldInstanceAttributes);
        addList(pg->definedInstanceAttributes);
        addList(pg->retiredInstanceAttributes);
        const list2p* partVersions[] = {&pg->parts, &pg->touched};
        for (const list2p* items : partVersions) {
            for (list2pNode* n = items->head; n; n = n->next) {
                const auto* p = dynamic_cast<const part*>(static_cast<schitem*>(n->data));
                if (!p) continue;
                for (const attrList* list : {static_cast<const attrList*>(p->attributes),
                                             static_cast<const attrList*>(p->otherInstanceAttributes())}) {
                    if (!list) continue;
                    for (list2pNode* m = list->head; m; m = m->next)
                        if (list->at(m)->isInstanceAttribute()) held.insert(list->at(m));
                }
            }
        }
    }
    for (schematic* child : openChildren) {
        addList(child->targets);
        addList(&child->pendingTargets);
        addList(&child->keptTargets);
        addList(&child->droppedTargets);
        child->collectHeldTargets(held);
    }
}

void schematic::settleTargets() {
    // The root owns its targets and pending entries; an instance owns its pending entries that
    // did not go up yet, and its kept ones. Older lists first: the pending list is the newest.
    const bool root = isRoot();
    std::vector<attrList*> lists;
    if (root) lists = {targets, &pendingTargets};
    else lists = {&keptTargets, &pendingTargets};
    heldTargets held(*this);
    auto isHeld = [&held](const targetAttr* t) { return held.has(t); };
    auto lowered = [](const char* text) {
        std::string out(text ? text : "");
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    std::unordered_set<std::string> valueFound;  // target and name of the groups settled
    std::vector<targetAttr*> dead;
    std::unordered_set<const targetAttr*> seen;  // an entry can be in the targets and pending both
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
        if (!*list) continue;
        for (list2pNode* n = (*list)->tail; n; n = n->prev) {
            targetAttr* t = asTarget((*list)->at(n));
            // Swaps accumulate: every "SWAP" entry of an instance is one more swap.
            if (!t || strcasecmp(t->name(), "SWAP") == 0) continue;
            if (!seen.insert(t).second) continue;
            const std::string key = lowered(t->target) + '\n' + lowered(t->name());
            const bool shown = !t->removed && (!t->superseded || isHeld(t));
            if (shown && valueFound.insert(key).second) {
                t->superseded = 0;  // the newest value an item can show
                continue;
            }
            if (!shown && !t->superseded && !valueFound.count(key)) continue;  // off its page, no newer value
            t->superseded = 1;
            if (!isHeld(t)) dead.push_back(t);
        }
    }
    // A dropped entry waits only for the last version or list that names it.
    for (list2pPos pos = droppedTargets.head; pos;) {
        attribute* a = droppedTargets.at(pos);
        if (held.has(a)) {
            pos = pos->next;
            continue;
        }
        droppedTargets.removeAt(pos);
        delete a;
    }
    if (dead.empty()) return;
    std::unordered_set<const attribute*> going(dead.begin(), dead.end());
    if (!root) {
        for (list2pNode* n = targets->head; n; n = n->next) going.erase(targets->at(n));  // the root's
    }
    // One pass over each list: a design with many entries given back stays linear.
    for (attrList* list : {root ? targets : nullptr, &pendingTargets, &removedTargets, &keptTargets}) {
        if (!list) continue;
        for (list2pPos pos = list->head; pos;) {
            if (going.count(list->at(pos))) list->removeAt(pos);
            else pos = pos->next;
        }
    }
    for (targetAttr* t : dead)
        if (going.count(t)) delete t;
}

void schematic::letTargetEntryGo(targetAttr* t, bool named) {
    for (attrList* list : {targets, &pendingTargets, &removedTargets, &keptTargets}) list->remove(t);
    if (!named) delete t;
    else if (!droppedTargets.contains(t)) droppedTargets.append(t);
}

int schematic::unannotateTargets(int mode, page* pg) {
    if (mode == 0) return 0;
    if (pg) pg->removeTargetAttributes();
    const unsigned keep = mode == 1 ? targetKeep : 0;
    // A superseded pending entry is here because a version still names it (settling frees the
    // others): it is parked, not freed.
    heldTargets held(*this);
    for (list2pNode* n = pendingTargets.head; n;) {
        list2pNode* next = n->next;
        targetAttr* t = asTarget(pendingTargets.at(n));
        if (t && !targets->contains(t) && ((keep && (t->flags & keep)) || t->superseded))
            letTargetEntryGo(t, held.has(t));
        n = next;
    }
    dropTargets([&](targetAttr* t) { return t && !(keep && (t->flags & keep)); });
    return 0;
}

void schematic::dropTargets(const std::function<bool(targetAttr*)>& drop) {
    heldTargets held(*this);
    for (list2pNode* n = targets->head; n;) {
        list2pNode* next = n->next;
        targetAttr* t = asTarget(targets->at(n));
        if (drop(t)) {
            // The root owns the entries; an instance only lets its lists go.
            if (isRoot()) {
                letTargetEntryGo(t, held.has(t));
            } else {
                pendingTargets.remove(t);
                targets->remove(t);
            }
            designChanged(*this);
            flags |= designNeedsSave;
            autosaveDirty = 1;
        }
        n = next;
    }
    if (changeRecord* p = root()->changes.find('p')) {
        p->setTime(0);
        p->status = statusPackagingInvalid;
    }
}

int schematic::removePackagingTargets() {
    auto isPackaging = [](targetAttr* t) {
        return t && (t->flags & ATTR_PREDEFINED) &&
               (t->id == ATTR_PKGREF || t->id == ATTR_PKGTYPE || t->id == ATTR_GATE);
    };
    heldTargets held(*this);
    for (list2pNode* n = pendingTargets.head; n;) {
        list2pNode* next = n->next;
        targetAttr* t = asTarget(pendingTargets.at(n));
        if (isPackaging(t)) {
            if (targets->contains(t)) pendingTargets.remove(t);  // dropped with the targets below
            else letTargetEntryGo(t, held.has(t));
        }
        n = next;
    }
    // The loop above has taken them all off the pending list.
    dropTargets(isPackaging);
    return 0;
}

void schematic::setTargetById(const char* target, int id, const char* value) {
    targetAttr* found = nullptr;
    for (attrList* list : {&pendingTargets, targets}) {
        for (list2pNode* n = list->head; n && !found; n = n->next) {
            targetAttr* t = asTarget(list->at(n));
            if (t && !t->superseded && t->id == id && (t->flags & ATTR_PREDEFINED) && t->target &&
                strcasecmp(t->target, target) == 0)
                found = t;
        }
        if (found) break;
    }
    if (found) {
        found->setValue(value);
    } else {
        targetAttr* t = targetAttr::targetAttrById(target, id, value);
        t->flags |= targetEntered;
        targets->append(t);
    }
    designChanged(*this);
    flags |= designNeedsSave;
    autosaveDirty = 1;
}

void schematic::setTargetByName(const char* target, const char* name, const char* value) {
    targetAttr* found = findTargetAttribute(&pendingTargets, target, name);
    if (!found) found = findTargetAttribute(targets, target, name);
    if (found) {
        found->setValue(value);
    } else {
        auto* t = new targetAttr(target, name, value);
        t->flags |= targetEntered;
        targets->append(t);
    }
    designChanged(*this);
    flags |= designNeedsSave;
    autosaveDirty = 1;
}

// One instance's value of a named attribute, in its target (found, or made with the given flags)
// and, for the predefined PKGREF and GATE, in its cross-reference record.
static void setInstanceValue(schematic& d, const std::string& instance, const char* name, const char* value,
                             unsigned newFlags) {
    targetAttr* t = findTargetAttribute(d.targets, instance.c_str(), name);
    if (!t) {
        t = new targetAttr(instance.c_str(), name, value);
        t->flags |= newFlags;
        d.targets->append(t);
    } else {
        t->setValue(value);
    }
    int id = predefinedIdOf(name);
    if (id == ATTR_PKGREF) d.root()->xref->replaceRecord(instance.c_str(), value, nullptr);
    else if (id == ATTR_GATE) d.root()->xref->replaceRecord(instance.c_str(), nullptr, value);
}

int schematic::setInstanceAttribute(const char* name, const char* value, const char* reference, const char* gate) {
    schematic* r = root();
    if (!r->xref) return msgNoXrfFile;
    if (gate) {
        std::string key = std::string(reference ? reference : "") + gate;
        std::string instance;
        if (int rc = r->xref->findInstance(key.c_str(), &instance)) return rc;
        setInstanceValue(*this, instance, name, value, 0x91u);
    } else {
        std::vector<std::string> instances;
        if (int rc = r->xref->instancesOfRef(reference, &instances)) return rc;
        for (const std::string& instance : instances) setInstanceValue(*this, instance, name, value, targetEntered);
    }
    designChanged(*this);
    flags |= designNeedsSave;
    autosaveDirty = 1;
    return 0;
}

int schematic::swapGates(const char* refA, const char* gateA, const char* refB, const char* gateB) {
    schematic* r = root();
    if (!r->xref) return msgNoXrfFile;
    std::string keyA = std::string(refA ? refA : "") + (gateA ? gateA : "");
    std::string keyB = std::string(refB ? refB : "") + (gateB ? gateB : "");
    std::string instA, instB;
    if (int rc = r->xref->findInstance(keyA.c_str(), &instA)) return rc;
    if (int rc = r->xref->findInstance(keyB.c_str(), &instB)) return rc;
    // Both records can take the new values (each found, each given something) before anything
    // changes: a swap is whole or not at all.
    if ((!refA && !gateA) || (!refB && !gateB)) return msgNoXrfEntry;
    int rc = r->xref->replaceRecord(instA.c_str(), refB, gateB);
    if (!rc) rc = r->xref->replaceRecord(instB.c_str(), refA, gateA);
    if (rc) return rc;
    setTargetById(instA.c_str(), ATTR_PKGREF, refB ? refB : "");
    setTargetById(instA.c_str(), ATTR_GATE, gateB ? gateB : "");
    setTargetById(instB.c_str(), ATTR_PKGREF, refA ? refA : "");
    setTargetById(instB.c_str(), ATTR_GATE, gateA ? gateA : "");
    return 0;
}

// The list's records, read from its work file when they are not in memory: the look-ups by
// reference answer from the records alone.
static int loadedXref(xrefList* list) { return list->loaded() ? 0 : list->load(); }

int schematic::swapPins(const char* numberA, const char* numberB, const char* reference) {
    schematic* r = root();
    if (!r->xref) return msgNoXrfFile;
    std::string component, pkgtype;
    if (int rc = loadedXref(r->xref.get())) return rc;
    if (int rc = r->xref->componentOfRef(reference, &component, &pkgtype)) return rc;
    if (component.empty()) return msgCannotFindSymbol;
    std::string gate, pinA, pinB;
    if (pkgdef* pkg = findPackageDef(component.c_str(), nullptr)) {
        std::string gateA, gateB;
        if (int rc = pkg->gatePinOfNumber(pkgtype, {}, numberA ? numberA : "", &gateA, &pinA)) return rc;
        if (int rc = pkg->gatePinOfNumber(pkgtype, {}, numberB ? numberB : "", &gateB, &pinB)) return rc;
        if (strcasecmp(gateA.c_str(), gateB.c_str()) != 0) return msgOnlySameGate;
        gate = gateA;
    } else {
        libsymdef* sym = findSymbolDef(component.c_str());
        if (!sym) return msgCannotFindSymbol;
        if (int rc = sym->pinNameByNumber(numberA, &pinA)) return rc;
        if (int rc = sym->pinNameByNumber(numberB, &pinB)) return rc;
    }
    const std::string key = std::string(reference ? reference : "") + gate;
    std::string instance;
    if (int rc = r->xref->findInstance(key.c_str(), &instance)) return rc;
    // Swaps accumulate: each is one more "SWAP" target of the instance.
    auto* t = new targetAttr(instance.c_str(), "SWAP", (pinA + " " + pinB).c_str());
    t->flags |= targetEntered;
    targets->append(t);
    designChanged(*this);
    flags |= designNeedsSave;
    autosaveDirty = 1;
    return 0;
}

int schematic::swapGatesOfPins(const char* numberA, const char* numberB, const char* reference) {
    schematic* r = root();
    if (!r->xref) return msgNoXrfFile;
    std::string component, pkgtype;
    if (int rc = loadedXref(r->xref.get())) return rc;
    if (int rc = r->xref->componentOfRef(reference, &component, &pkgtype)) return rc;
    pkgdef* pkg = component.empty() ? nullptr : findPackageDef(component.c_str(), nullptr);
    if (!pkg) return msgOnlySameGate;
    std::string gateA, gateB, pin;
    if (int rc = pkg->gatePinOfNumber(pkgtype, {}, numberA ? numberA : "", &gateA, &pin)) return rc;
    if (int rc = pkg->gatePinOfNumber(pkgtype, {}, numberB ? numberB : "", &gateB, &pin)) return rc;
    if (strcasecmp(gateA.c_str(), gateB.c_str()) == 0) return msgOnlySameGate;
    // Both instances are found before either changes: a swap is whole or not at all (a gate
    // without an instance would otherwise leave the first instance moved onto an occupied gate).
    // Looking the second one up after the first moved would also find the moved one.
    const std::string ref(reference ? reference : "");
    std::string instA, instB;
    if (int rc = r->xref->findInstance((ref + gateA).c_str(), &instA)) return rc;
    if (int rc = r->xref->findInstance((ref + gateB).c_str(), &instB)) return rc;
    setInstanceValue(*this, instA, "GATE", gateB.c_str(), 0x91u);
    setInstanceValue(*this, instB, "GATE", gateA.c_str(), 0x91u);
    designChanged(*this);
    flags |= designNeedsSave;
    autosaveDirty = 1;
    return 0;
}

// The gate type of the group that holds the pin number in the package type; empty when none.
static std::string gateTypeOfNumber(const pkgdef& pkg, const std::string& packageType, const char* number) {
    const pinOut* t = pkg.findPackageType(packageType);
    if (!t || !number) return std::string();
    for (const auto& group : t->groups)
        for (const auto& pins : group->pins)
            if (pins->findNumber(number) >= 0) return group->typeName();
    return std::string();
}

int schematic::swapGatesByPins(const char* refA, const char* numberA, const char* refB, const char* numberB) {
    schematic* r = root();
    if (!r->xref) return msgNoXrfFile;
    std::string componentA, typeA, componentB, typeB;
    if (int rc = loadedXref(r->xref.get())) return rc;
    if (int rc = r->xref->componentOfRef(refA, &componentA, &typeA)) return rc;
    if (int rc = r->xref->componentOfRef(refB, &componentB, &typeB)) return rc;
    pkgdef* pkgA = componentA.empty() ? nullptr : findPackageDef(componentA.c_str(), nullptr);
    pkgdef* pkgB = componentB.empty() ? nullptr : findPackageDef(componentB.c_str(), nullptr);
    if (!pkgA || !pkgB) return msgOnlySameGate;
    std::string gateA, gateB, pin;
    if (int rc = pkgA->gatePinOfNumber(typeA, {}, numberA ? numberA : "", &gateA, &pin)) return rc;
    if (int rc = pkgB->gatePinOfNumber(typeB, {}, numberB ? numberB : "", &gateB, &pin)) return rc;
    // Each gate must exist in the other part's gate type: the gate type a pin number is of.
    if (!pkgA->gateTypeHasGate(gateB, gateTypeOfNumber(*pkgA, typeA, numberA)) ||
        !pkgB->gateTypeHasGate(gateA, gateTypeOfNumber(*pkgB, typeB, numberB)))
        return msgOnlySameGate;
    return swapGates(refA, gateA.c_str(), refB, gateB.c_str());
}

// The page numbers inside the targets' texts move with inserted and deleted pages: every target
// of a page in first..last gets its number moved by delta (each target once).
void schematic::shiftTargetPages(int first, int last, int delta) {
    if (!targets) return;
    for (list2pNode* n = targets->head; n; n = n->next) {
        targetAttr* t = asTarget(targets->at(n));
        if (!t) continue;
        for (int pageNo = first; pageNo <= last; ++pageNo) {
            int status = 0;
            if (t->pageMatches(pageNo, &status) && !status) {
                t->setPageText(std::to_string(pageNo + delta).c_str());
                break;
            }
        }
    }
}

int schematic::storeInstanceAttribute(targetAttr* a) {
    if (!a) return 1;
    // The design's own (shown on a page) are in its lists already: taking them again would only
    // mark the design changed.
    // A dropped one stays dropped: the design keeps it until nothing names it, never writes it.
    if ((targets && targets->contains(a)) || pendingTargets.contains(a) || keptTargets.contains(a) ||
        droppedTargets.contains(a))
        return 0;
    addPendingTarget(a);
    return 0;
}
