// The bookkeeping of instance attributes on a page: the edits made while the page is shown for
// one instance (held), those they replaced (retired), putting the design's instance attributes
// into the items and resetting the lists.
#include <strings.h>

#include <vector>

#include "editor/model/attribute.h"
#include "editor/model/page.h"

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
    if (a->flags & ATTR_ELSEWHERE) {
        if (!heldInstanceAttributes->contains(a)) heldInstanceAttributes->append(a);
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
        for (list2pNode* n = heldInstanceAttributes->head; n; n = n->next) {
            if (auto* t = dynamic_cast<targetAttr*>(heldInstanceAttributes->at(n))) t->superseded = 0;
        }
        // The design's own (0x010) are only referred to; the list lets them go undeleted.
        heldInstanceAttributes->deleteAll(ATTR_ELSEWHERE);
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
