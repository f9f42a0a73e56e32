// The bookkeeping of instance attributes on a page: the edits made while the page is shown for
// one instance (held), those they replaced (retired), putting the design's instance attributes
// into the items and resetting the lists.
#include <strings.h>

#include <unordered_set>
#include <vector>

#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"

int page::retireHeldAttribute(targetAttr* a) {
    if (!a || !heldInstanceAttributes) return 0;
    heldInstanceAttributes->remove(a);
    if (!retiredInstanceAttributes) retiredInstanceAttributes = new attrList;
    retiredInstanceAttributes->append(a);
    return 0;
}

int page::useInstanceAttribute(targetAttr* a) {
    if (!a) return 0;
    if (!heldInstanceAttributes) heldInstanceAttributes = new attrList;
    // Held once, however often an edit hands it over.
    if (heldInstanceAttributes->contains(a)) return 0;
    if (a->flags & ATTR_ELSEWHERE) {
        heldInstanceAttributes->append(a);
        return 0;
    }
    for (list2pNode* n = heldInstanceAttributes->head; n; n = n->next) {
        auto* held = dynamic_cast<targetAttr*>(heldInstanceAttributes->at(n));
        if (!held || held == a || held->superseded) continue;
        if (!held->isForTarget(a->target) || strcasecmp(held->name(), a->name()) != 0) continue;
        retireHeldAttribute(held);
        break;
    }
    heldInstanceAttributes->append(a);
    return 0;
}

int page::addRetired(targetAttr* a) {
    if (!a || !retiredInstanceAttributes) return 1;
    if (!retiredInstanceAttributes->contains(a)) retiredInstanceAttributes->append(a);
    return 0;
}

int page::removeRetired(targetAttr* a) {
    if (!a || !retiredInstanceAttributes) return 1;
    if (!retiredInstanceAttributes->contains(a)) return 0;
    retiredInstanceAttributes->remove(a);
    return 1;
}

int page::applyInstanceAttributes(attrList* list) {
    if (!list) return 0;
    const std::string path = design ? design->instancePath() : std::string();
    for (list2pNode* n = list->head; n; n = n->next) {
        auto* t = dynamic_cast<targetAttr*>(list->at(n));
        if (!t || t->superseded || t->removed) continue;
        if (!t->matchTarget(path.c_str())) continue;
        int status = 0;
        if (!t->pageMatches(getNumber(), &status) || status) continue;
        unsigned long id = 0;
        if (t->itemIdAtCursor(&id)) continue;
        if (schitem* item = findItem(static_cast<std::uint32_t>(id))) item->displaceAttribute(t);
    }
    return 0;
}

int page::resetInstanceAttributes() {
    if (heldInstanceAttributes) {
        std::unordered_set<attribute*> going;
        for (list2pNode* n = heldInstanceAttributes->head; n; n = n->next) {
            attribute* a = heldInstanceAttributes->at(n);
            if (auto* t = dynamic_cast<targetAttr*>(a)) t->superseded = 0;
            if (!(a->flags & ATTR_ELSEWHERE)) going.insert(a);
        }
        // A version the history keeps may still show one of them: it lets it go first, so that
        // nothing names a deleted attribute.
        if (!going.empty()) {
            for (list2p* items : {static_cast<list2p*>(&parts), &touched}) {
                for (list2pNode* n = items->head; n; n = n->next) {
                    auto* p = dynamic_cast<part*>(static_cast<schitem*>(n->data));
                    if (!p) continue;
                    for (attrList* list : {p->attributes, p->otherInstanceAttributes()}) {
                        if (!list) continue;
                        for (list2pNode* m = list->head; m;) {
                            attribute* a = list->at(m);
                            m = m->next;
                            if (going.count(a)) list->remove(a);
                        }
                    }
                }
            }
        }
        // The design's own (0x010) are only referred to; the list lets them go undeleted, and an
        // attribute listed twice is deleted once.
        for (attribute* a : going) delete a;
        heldInstanceAttributes->releaseAll();
    }
    if (definedInstanceAttributes) definedInstanceAttributes->deleteAll(0);
    return 0;
}

int page::handOverInstanceAttributes() {
    if (!design) return 0;
    // Only what the design took leaves the page: an attribute the design cannot keep stays
    // owned here rather than being dropped by a list emptied without deleting. A given-back mark
    // goes along: the design must not put a value back that an item gave up.
    for (attrList* list : {heldInstanceAttributes, definedInstanceAttributes}) {
        if (!list) continue;
        std::vector<attribute*> members;
        for (list2pNode* n = list->head; n; n = n->next) members.push_back(list->at(n));
        for (attribute* a : members) {
            auto* t = dynamic_cast<targetAttr*>(a);
            if (!t) continue;
            if (design->storeInstanceAttribute(t) == 0) list->remove(t);
        }
        if (!list->head) list->mark = nullptr;
    }
    if (supersededDefinitions) supersededDefinitions->releaseAll();
    return 0;
}
