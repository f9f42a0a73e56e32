/*
 * Gives page items their common behaviour: default answers for the operations a kind does not
 * support, and the shared work on attributes, undo versions, junctions and picking. An item's
 * attribute list starts with a run shared with its older version, which ends at the mark; its own
 * attributes follow. A shared attribute is normally copied before it is changed, so the older
 * version keeps its value. Attributes displaced by instance values wait in a saved list kept
 * outside the item. makeNewVersion links a version to its predecessor, and detachFromHistory cuts
 * that link after making the shared attributes the item's own.
 */
#include "editor/model/schitem.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pageshed.h"
#include "editor/model/sidelists.h"

namespace {

// One switch for the whole program: when 0, matches passes over items that are already selected.
int findSelectedToo = 0;

// Deletes the own part of a list: attributes behind the mark, except instance attributes and
// symbol-owned ones; then frees the list.
void dropOwnPart(attrList*& list) {
    if (!list) return;
    delete list;  // its destructor drops the own part
    // The pointer comes in by reference, so clearing it here keeps the item from reaching the
    // freed list.
    list = nullptr;
}

// The saved attributes of the items that have them.
listsBesideItems& savedLists() {
    // Created at first use and not deleted, so an item destroyed while the program ends can still
    // look up its list.
    static auto* lists = new listsBesideItems;
    return *lists;
}

bool isSimulationLayer(const attribute* a) {
    // The layer the value is shown on now decides, not the saved one, so a result that
    // removeAttribute has hidden no longer counts by its layer.
    return a->valueLayer == LAYER_SIM_CURRENTS || a->valueLayer == LAYER_SIM_VOLTAGES || a->isBiasValue();
}

}  // namespace

std::uint32_t& indexSlotOf(schitem* item) { return item->indexSlot; }

// Rank decides first, then the distance to the shape, then the distance to the bounds: rank 1 at
// distance 9 beats rank 2 at distance 0. A full tie answers 0, so a caller that replaces its best
// on 1 keeps the earlier pick.
int isPickBetter(const pickRecord& candidate, const pickRecord& best) {
    if (candidate.rank != best.rank) return candidate.rank < best.rank ? 1 : 0;
    if (candidate.distanceToShape != best.distanceToShape)
        return candidate.distanceToShape < best.distanceToShape ? 1 : 0;
    return candidate.distanceToBounds < best.distanceToBounds ? 1 : 0;
}

schitem::~schitem() {
    // Told first, while the attributes still exist. The derived part is already destroyed at this
    // point, so a virtual call made from there reaches schitem's own versions.
    announceItemGone(this);
    // An item of no attributes (every junction) has nothing to let go.
    if (attributes || savedAttributes()) releaseItemAttributes(*this);
}

attrList* schitem::savedAttributes() const { return savedLists().find(this); }

void schitem::setSavedAttributes(attrList* list) { savedLists().set(this, list); }

void releaseItemAttributes(schitem& item) {
    // The saved attributes first: with an ancestor only the own part goes; otherwise every
    // attribute that is not symbol-owned.
    if (attrList* saved = item.savedAttributes()) {
        // The look-up goes by the item, so the entry is cleared before its list is freed; one left
        // behind would still lead to the deleted list.
        item.setSavedAttributes(nullptr);
        if (item.older) {
            // An attribute an instance value displaced may still be shared with the older
            // version (flagged borrowed): that one stays the older version's.
            for (list2pNode* n = saved->head; n; n = n->next) {
                attribute* a = saved->at(n);
                if (!(a->flags & (ATTR_BORROWED | ATTR_SYMBOL_OWNED)) && !a->isInstanceAttribute()) delete a;
            }
            // Empties the list without deleting, so its destructor does not meet the attributes
            // deleted above or those the older version keeps.
            saved->releaseAll();
            delete saved;
        } else {
            saved->deleteAll(ATTR_SYMBOL_OWNED);
            delete saved;
        }
    }
    // The item's current list goes last; the run shared with an older version survives.
    dropOwnPart(item.attributes);
}

point* schitem::positionRef() { return &anchor; }
void schitem::setPosition(point p) { anchor = p; }
char* schitem::describe(char*, int) { return nullptr; }
void schitem::setId(std::uint32_t id, bool) { itemId = id; }
// These answers suit an item without text or graphic. Callers can ask an item of any kind and take
// 0 or null as "nothing there".
int schitem::textHit(point) { return 0; }
int schitem::beginTextEdit() { return 0; }
int schitem::endTextEdit() { return 0; }
int schitem::graphicVertices(scalarArray*, scalarArray*) { return 0; }
int schitem::hasGraphic() { return 0; }
gprim* schitem::makeGraphic() { return nullptr; }
gprim* schitem::graphic() { return nullptr; }
int schitem::resizeOutline(int, int) { return 0; }
int schitem::setGraphic(gprim*, int) { return 0; }

int schitem::moveBy(point delta) {
    anchor.x += delta.x;
    anchor.y += delta.y;
    return 0;
}

int schitem::dragBy(dragContext*, point delta, int) {
    // Goes through the virtual moveBy, so a kind that overrides it is dragged correctly without a
    // dragBy of its own.
    moveBy(delta);
    return 0;
}

// A plain item has no orientation: it permits turning and mirroring, and rotate and mirror then
// change nothing.
int schitem::canRotate() { return 1; }
int schitem::canMirror() { return 1; }
int schitem::canRotateAt(point*, point*) { return 1; }
int schitem::canMirrorAt(point*, point*) { return 1; }
int schitem::rotate(point*) { return 0; }
int schitem::mirror(point*) { return 0; }
int schitem::angle() { return 0; }
int schitem::isMirrored() { return 0; }
schitem* schitem::enclosedBy(box*, int) { return nullptr; }
schitem* schitem::pickAt(point*, int, int*, list2p*) { return nullptr; }

// An attribute is drawn at the item's anchor, unturned; a clip the attribute does not meet skips it.
int schitem::drawAttribute(drawenv* dev, attribute* a, box* clip) {
    return a ? a->draw(dev, &anchor, nullptr, 0, 0, clip, 1) : 0;
}
int schitem::eraseAttribute(drawenv* dev, attribute* a) {
    // The same placement as in drawAttribute with 0 as the last argument, and without a clip, so
    // the whole attribute is erased.
    return a ? a->draw(dev, &anchor, nullptr, 0, 0, nullptr, 0) : 0;
}

// Copy before change: gives an attribute of this list that may be altered without touching the
// older version. A shared one is swapped for a copy, so callers must go on with the answer and not
// with `a`. Null means the list does not hold `a`.
attribute* schitem::ownAttributeFor(attribute* a) {
    if (!attributes || !a || !attributes->contains(a)) return nullptr;
    if (!attributes->isShared(a)) return a;
    attribute* copy = a->cloneAttribute();
    attributes->remove(a);
    // The copy lands at the end, in the own part. A loop running over the list will meet it later,
    // which setMatchingAttributes has to allow for.
    attributes->append(copy);
    return copy;
}

attribute* schitem::moveAttribute(attribute* a, int dx, int dy) {
    attribute* own = ownAttributeFor(a);
    if (!own) return nullptr;
    point delta{dx, dy};
    own->translate(&delta);
    return own;
}

int schitem::attributePlacement(attribute* a, point* out) {
    if (!a || !out) return 0;
    // An attribute's anchor is relative to its item: an item at (100, 200) with an attribute at
    // (5, -10) gives (105, 190).
    out->x = anchor.x + a->anchor.x;
    out->y = anchor.y + a->anchor.y;
    return 0;
}

// Takes `a` out of the list. The answer is `a` itself when it stays or was not in the list, the
// attribute that comes back in its place when an instance value goes, and otherwise null. An
// ordinary attribute is taken out but not deleted here.
attribute* schitem::removeAttribute(attribute* a, page*, schematic*) {
    if (!attributes) return nullptr;
    if (!a) return nullptr;
    if (a->valueLayer == LAYER_SIM_CURRENTS || a->valueLayer == LAYER_SIM_VOLTAGES) {
        // A simulation result stays in the list, hidden.
        a->valueLayer = 0;
        a->layer = 0;
        return a;
    }
    if (!attributes->contains(a)) return a;
    attributes->remove(a);
    attribute* displaced = nullptr;
    if (a->isInstanceAttribute()) {
        if (attrList* saved = savedAttributes()) {
            // The displaced attribute is a different object, so it is found by name. It moves from
            // the saved list back to the front of the current one.
            displaced = saved->findByName(a->name());
            if (displaced) {
                saved->remove(displaced);
                attributes->prependMarked(displaced);
            }
        }
        static_cast<targetAttr*>(a)->giveUp();
    }
    return displaced;
}

int schitem::drawAttributeDragImage(drawenv* dev, point, attribute*) { return 0; }
int schitem::drawAttributeDragImageDefault(drawenv* dev, point delta, attribute* a) {
    return drawAttributeDragImage(dev, delta, a);
}
int schitem::drawDragImage(drawenv* dev, int, int, int, int) { return 0; }
int schitem::drawDragImageDefault(drawenv* dev, int dx, int dy, int a) { return drawDragImage(dev, dx, dy, a, 1); }

int schitem::editAttributes(schematic* design, page* pg, int) {
    // A wire, a bus and their segments make their list at their first attribute: without one
    // they are edited as an empty list.
    if (!attributes && !dynamic_cast<segment*>(this) && !dynamic_cast<copper*>(this)) return 0;
    attributeDialogs* dialogs = currentAttributeDialogs();
    if (!dialogs) return 0;
    // A working list for the dialog: it holds the item's attributes without owning them, and the
    // item's own list changes only after the dialog is accepted.
    attrList working;
    if (attributes) working.copyAll(attributes);
    // Starts empty because describe may write nothing, as the version here does.
    char description[100] = "";
    describe(description, sizeof description);
    int result = 0;
    if (dialogs->editList(&working, this, pg, description)) {
        // Erased and invalidated while the old attributes still exist, since replaceAttributes may
        // delete them.
        for (list2pNode* n = attributes ? attributes->head : nullptr; n; n = n->next) {
            eraseAttribute(pageDamage(pg), attributes->at(n));
            invalidateAttribute(pageDamage(pg), attributes->at(n), 0);
        }
        if (pg) {
            pg->markModified(0);
            if (pg->design) pg->design->setModified(1);
        }
        replaceAttributes(&working, nullptr, pg, design);
        invalidate(pageDamage(pg));
        result = 1;
    }
    // The attributes belong to the item's list, after a cancel as well, so they are let go before
    // the destructor of `working` could delete them.
    working.releaseAll();
    return result;
}

// Edits one attribute through the dialog. The answer is 1 when the edit was accepted, and *removed
// tells whether the attribute left the list. The caller's pointer is updated, because the dialog
// may hand back another object.
int schitem::applyAttribute(attribute** a, int* removed, page* pg, schematic* design) {
    if (removed) *removed = 0;
    if (!a || !*a) {
        if (removed) *removed = 1;
        return 0;
    }
    if (!((*a)->flags & ATTR_CHANGEABLE)) {
        reportMessage(msgAttributeValueFixed, (*a)->name());
        return 0;
    }
    attributeDialogs* dialogs = currentAttributeDialogs();
    attribute* edited = *a;
    if (!dialogs || !dialogs->editOne(&edited)) return 0;
    *a = edited;
    if (strcasecmp(edited->name(), "FILE") == 0) {
        // A file name without an extension is a text file.
        const char* v = edited->value;
        // Either separator may end the folder part. In "sim.v1\stim" the dot belongs to the
        // folder, so the name counts as having no extension and becomes "sim.v1\stim.txt".
        const char* slash = std::strrchr(v, '/');
        const char* back = std::strrchr(v, '\\');
        const char* base = slash > back ? slash : back;
        const char* dot = std::strrchr(base ? base : v, '.');
        if (!dot && *v) {
            // Built in a string of its own first, because v points into the value that setValue
            // replaces.
            std::string withExtension = std::string(v) + ".txt";
            edited->setValue(withExtension.c_str());
        }
    }
    // A nonzero answer means an emptied value took the attribute out, perhaps deleting it, so the
    // caller's pointer is cleared.
    if (replaceAttributes(nullptr, edited, pg, design)) {
        *a = nullptr;
        if (removed) *removed = 1;
    }
    if (pg) {
        pg->markModified(0);
        if (pg->design) pg->design->setModified(1);
    }
    return 1;
}

// Gives the value of `given` to the attributes of this item that are the same attribute with a
// different value, and answers whether one changed.
int schitem::setMatchingAttributes(attribute* given, int, int) {
    if (!attributes || !given) return 0;
    int changed = 0;
    attribute* firstCopy = nullptr;
    for (list2pNode* n = attributes->head; n;) {
        attribute* a = attributes->at(n);
        // Taken now, because replacing a shared attribute removes its node.
        list2pNode* following = n->next;
        // Copies are appended, so reaching the first one means the original entries are done. From
        // shared A and own B the list becomes B, A'; the loop visits A and B and stops at A'.
        if (a == firstCopy) break;
        if (a != given && a->sameAs(given) && !a->valueEquals(given)) {
            // The old text is erased and its area invalidated before the value changes; the new
            // text may cover another area and is invalidated afterwards.
            eraseAttribute(nullptr, a);
            invalidateAttribute(nullptr, a, 0);
            attribute* own = a;
            if (attributes->isShared(a)) {
                own = ownAttributeFor(a);
                if (!firstCopy) firstCopy = own;
            }
            own->setValue(given->value);
            invalidateAttribute(nullptr, own, 0);
            changed = 1;
        }
        n = following;
    }
    return changed;
}

// Zero as the answer and in *out means no objection; kinds with rules for their values override
// this.
unsigned schitem::checkAttributeValue(attribute*, int, int* out) {
    if (out) *out = 0;
    return 0;
}

// Two forms: with a list, the whole attribute set is exchanged; otherwise the single attribute `a`
// is put in. The answer is 1 only when `a` had an empty value and was taken out, and then the
// caller must not use it again, since it may be deleted.
int schitem::replaceAttributes(attrList* list, attribute* a, page*, schematic*) {
    if (list) {
        if (!attributes) attributes = new attrList;
        // The current list aside: its leading run stays shared, the rest is ours to delete.
        attrList aside;
        aside.copyAll(attributes);
        // Noted now, because after releaseAll the list can no longer tell which attributes were
        // shared.
        std::vector<attribute*> wasShared;
        for (list2pNode* n = attributes->head; n; n = n->next) {
            if (attributes->isShared(attributes->at(n))) wasShared.push_back(attributes->at(n));
        }
        attributes->releaseAll();
        auto inFront = [&](attribute* x) {
            for (attribute* s : wasShared)
                if (s == x) return true;
            return false;
        };
        // Shared attributes back at the front, in their order; the first placed is the mark.
        for (list2pNode* n = list->tail; n; n = n->prev) {
            attribute* x = list->at(n);
            if (inFront(x)) {
                attributes->list2p::prepend(x);
                if (!attributes->mark) attributes->mark = x;
            }
        }
        for (list2pNode* n = list->head; n; n = n->next) {
            attribute* x = list->at(n);
            if (inFront(x)) continue;
            // What goes into the new list leaves `aside`, so `aside` ends up with the candidates
            // for deletion. With shared S, own O and a new list S, N, the result is S, N, and O is
            // deleted below.
            attributes->add(x);
            aside.remove(x);
        }
        // The former own attributes the new list no longer holds.
        for (list2pNode* n = aside.head; n; n = n->next) {
            attribute* x = aside.at(n);
            if (inFront(x) || attributes->contains(x)) continue;
            // Instance values and symbol attributes are not this item's to delete.
            if (x->isInstanceAttribute() || x->isSymbolOwned()) continue;
            delete x;
        }
        // Some entries are deleted by now, so the list is emptied before its destructor runs.
        aside.releaseAll();
        return 0;
    }
    if (!a) return 0;
    if (!attributes) attributes = new attrList;
    if (a->value[0] == '\0' && (a->flags & ATTR_DELETABLE)) {
        // An empty value gives the symbol's default back (with the symbol support). The given
        // attribute goes; one still shared with an older version is only taken out of this list,
        // so that the older version keeps it.
        bool shared = attributes->isShared(a) || (a->flags & ATTR_BORROWED);
        attributes->remove(a);
        if (!shared) delete a;
        return 1;
    }
    attribute* found = attributes->findMatch(a);
    attribute* putIn = a;
    // A value given over a symbol's attribute goes in as the item's own copy. Being deletable, it
    // can later be emptied, which the branch above takes as a removal.
    if (found && found != a && found->isSymbolOwned()) {
        putIn = a->cloneAttribute();
        putIn->flags &= ~ATTR_SYMBOL_OWNED;
        putIn->flags |= ATTR_DELETABLE;
    }
    // The former match leaves first, so the list does not hold two attributes that match each
    // other.
    if (found && found != a) attributes->remove(found);
    // An attribute edited in place is already in the list and must not be added twice.
    if (!attributes->contains(putIn)) attributes->append(putIn);
    return 0;
}

attribute* schitem::pickAttribute(point*, schitem** owner, int, pickRecord*) {
    if (owner) *owner = nullptr;
    return nullptr;
}

void schitem::updateAttributeExtents() {}

void schitem::clearBiasValues() {
    if (!attributes) return;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        attribute* a = attributes->at(n);
        if (!isSimulationLayer(a)) continue;
        // The borrowed flag is lifted while the value is emptied and put back afterwards. No copy
        // is made, so an older version sharing the attribute loses the result as well.
        unsigned borrowed = a->flags & ATTR_BORROWED;
        a->flags &= ~ATTR_BORROWED;
        a->setValue("");
        a->flags |= borrowed;
    }
}

// Shows or hides the attributes whose saved layer is `layer` and answers how many changed; those
// already in the wanted state are left alone.
int schitem::setLayerVisible(int layer, int visible, int, int) {
    if (!attributes) return 0;
    // Collected first, because the loop below changes the list it would be walking.
    std::vector<attribute*> differing;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        attribute* a = attributes->at(n);
        if (a->savedLayer != layer) continue;
        // A value layer of 0 means hidden, while savedLayer remembers where the value belongs.
        // Saved layer 7 with value layer 0 is hidden, and showing it sets the value layer to 7.
        int shown = a->valueLayer != 0 ? 1 : 0;
        if (shown != (visible ? 1 : 0)) differing.push_back(a);
    }
    for (attribute* a : differing) {
        // A shared attribute is copied behind the mark (the older version keeps it); an own one
        // is replaced where it stands.
        attribute* copy;
        if (attributes->isShared(a)) {
            copy = ownAttributeFor(a);
        } else {
            copy = a->cloneAttribute();
            attributes->replaceInPlace(a, copy);
            // The old attribute has left the list by now; one that belongs to the symbol or to an
            // instance is not deleted.
            if (!a->isSymbolOwned() && !a->isInstanceAttribute()) delete a;
        }
        if (visible) copy->valueLayer = copy->savedLayer;
        else copy->resetDisplay();
    }
    return static_cast<int>(differing.size());
}

int schitem::countAttributesOnLayer(int layer, int* state) {
    if (!attributes) return 0;
    int count = 0;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        attribute* a = attributes->at(n);
        if (a->savedLayer != layer) continue;
        ++count;
        int shown = a->valueLayer != 0 ? 1 : 0;
        if (state) {
            // The caller starts *state at -1 and can pass it through several items: it becomes 0
            // for all hidden, 1 for all shown and 2 for a mixture. Shown, shown, hidden gives 1,
            // 1, 2, and a 2 stays 2. With no attribute on the layer it is unchanged.
            if (*state == -1) *state = shown;
            else if (*state != shown) *state = 2;
        }
    }
    return count;
}

int schitem::isConnector() { return 0; }
attribute* schitem::assignLabel(schematic*, int, char*, int*, int*) { return nullptr; }
int schitem::edit(schematic* design, page* pg) { return editAttributes(design, pg, 0); }

// An item matches when each attribute searched for is met; a null search accepts any item that has
// an attribute list. Without a list there is no match, even for a pin.
int schitem::matches(attrList* search, list2p* hits) {
    if (!attributes) return 0;
    if (isSelected() && !findSelectedToo) return 0;
    if (search) {
        for (list2pNode* n = search->head; n; n = n->next) {
            attribute* wanted = search->at(n);
            // PINNO is answered by the item's pins, not by its attributes. pinIndexByName gives 0
            // for no such pin, which is also the answer of a kind without pins.
            if (strcasecmp(wanted->name(), "PINNO") == 0) {
                if (pinIndexByName(wanted->value)) continue;
                return 0;
            }
            bool found = false;
            for (list2pNode* m = attributes->head; m && !found; m = m->next) {
                // The value asked for is a pattern ("IMPL=*" finds every implemented part).
                found = attributes->at(m)->matchesPattern(wanted) != 0;
            }
            if (!found) return 0;
        }
    }
    if (hits) hits->append(this);
    return 1;
}

// Puts an instance value over the ordinary attribute of that name, which waits in the saved list
// until the instance value goes.
int schitem::displaceAttribute(attribute* instanceAttribute) {
    if (!instanceAttribute) return 0;
    if (!attributes) attributes = new attrList;
    attrList* saved = savedAttributes();
    if (!saved) setSavedAttributes(saved = new attrList);
    attribute* existing = attributes->findByName(instanceAttribute->name());
    if (existing) {
        attributes->remove(existing);
        // An earlier instance value is given up and not saved, so the saved list keeps the
        // design's value. With 10k in the design and instance values 22k, then 47k, the item shows
        // 47k and the saved list still holds 10k.
        if (existing->isInstanceAttribute()) static_cast<targetAttr*>(existing)->giveUp();
        else saved->list2p::prepend(existing);
    }
    attributes->append(instanceAttribute);
    return 0;
}

namespace {
// Takes the instance attributes out of the list; gives them to `out` when given.
void takeInstanceAttributes(attrList* list, std::vector<attribute*>* out) {
    for (list2pNode* n = list->head; n;) {
        attribute* a = list->at(n);
        // Steps on before the removal, since the node goes with the attribute.
        n = n->next;
        if (a->isInstanceAttribute()) {
            list->remove(a);
            if (out) out->push_back(a);
        }
    }
}
}  // namespace

// Takes the instance values out and puts the displaced attributes back, so the item shows the
// design's values again.
int schitem::removeTargetAttributes() {
    if (!attributes) return 0;
    takeInstanceAttributes(attributes, nullptr);
    if (attrList* saved = savedAttributes()) {
        // Walking from the tail and prepending keeps the saved order: saved A, B ends up as A, B
        // in front of the rest.
        for (list2pNode* n = saved->tail; n; n = n->prev) attributes->list2p::prepend(n->data);
        // Emptied without deleting, because the attributes belong to the current list again. The
        // empty list stays for the next displaceAttribute.
        saved->releaseAll();
    }
    return 0;
}

// Restores the design's values as removeTargetAttributes does, but each instance value also gives
// up its target and, with a page, moves to the page's list of held instance attributes.
int schitem::releaseTargetAttributes(page* pg) {
    if (!attributes) return 0;
    // Gathered before giveUp is called, so the list is not being walked while the values let go.
    std::vector<attribute*> taken;
    takeInstanceAttributes(attributes, &taken);
    for (attribute* a : taken) {
        static_cast<targetAttr*>(a)->giveUp();
        if (pg) {
            if (!pg->heldInstanceAttributes) pg->heldInstanceAttributes = new attrList;
            pg->heldInstanceAttributes->append(a);
        }
    }
    if (attrList* saved = savedAttributes()) {
        for (list2pNode* n = saved->tail; n; n = n->prev) attributes->list2p::prepend(n->data);
        saved->releaseAll();
    }
    return 0;
}

int schitem::keepTargetAttributes() {
    if (!attributes) return 0;
    std::vector<attribute*> instances;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        attribute* a = attributes->at(n);
        if (a->isInstanceAttribute()) instances.push_back(a);
        if (a == attributes->mark) break;
    }
    for (attribute* a : instances) {
        // Copied as a plain attribute, which leaves out whatever targetAttr adds, so the value
        // stays on the item as an ordinary one.
        auto* plain = new attribute(*a);
        plain->flags &= ~ATTR_SYMBOL_OWNED;
        attributes->remove(a);
        attributes->append(plain);
    }
    if (attrList* saved = savedAttributes()) {
        setSavedAttributes(nullptr);
        saved->releaseAll();
        delete saved;
    }
    return 0;
}

int schitem::packageGateInfo(char*, int*) { return 0; }
int schitem::drawSelectedAt(drawenv* dev, int, int) { return 0; }
// Falls back on the selected drawing, so a kind that draws both the same way needs to override
// only drawSelectedAt.
int schitem::drawUnselectedAt(drawenv* dev, int dx, int dy) { return drawSelectedAt(dev, dx, dy); }
int schitem::showSelected(drawenv* dev, int selected) {
    return selected ? drawSelectedAt(dev, 0, 0) : drawUnselectedAt(dev, 0, 0);
}
int schitem::draw(drawenv* dev, int) { return 0; }
int schitem::erase(drawenv* dev, int) { return 0; }
int schitem::invalidate(drawenv* dev) { return 0; }
int schitem::invalidateAttribute(drawenv* dev, attribute*, int) { return 0; }
int schitem::passPlacement(placementVisitor*, int) { return 0; }
int schitem::connect(drawenv* dev, int) { return 0; }
int schitem::disconnect(drawenv* dev, int) { return 0; }
int schitem::isPointAt(point*) { return 0; }
// Null tells that this kind has no junctions. parkJunctions, addJunctionsToPage and
// markJunctionsForDelete test for it and then do nothing.
jnlist* schitem::junctions() { return nullptr; }
const jnlist* schitem::junctionsConst() const { return nullptr; }
int schitem::setPage(page*, int) { return 0; }
int schitem::connectAt(point*, int, int, int, int, schitem*) { return 0; }
int schitem::connectedItem(junction*, bool, page*) { return 0; }
int schitem::addJunction(junction*) { return 0; }
int schitem::replaceJunction(junction*, junction*) { return 0; }
int schitem::findJunction(junction*, point*) { return 0; }
int schitem::collectJoinedItems(list2p*) { return 0; }
void schitem::collectForRejoin(list2p*) {}
int schitem::writeJunctionSide(zfile*, jconnArray*) { return 0; }
void schitem::transformPoint(point*, point*) {}
schitem* schitem::ownerCopper() { return nullptr; }
const schitem* schitem::ownerCopperConst() const { return nullptr; }
unsigned schitem::checkConnections(messageLink*, page*) { return 0; }
char* schitem::signalName(int, int*) { return nullptr; }
int schitem::pinIndexByName(const char*) { return 0; }
char* schitem::pinNetName(int) { return nullptr; }
symdef* schitem::symbolDef() { return nullptr; }
pkgdef* schitem::package() { return nullptr; }
void schitem::bounds(box*) {}

int schitem::distanceFromCenter(point* p) {
    box b;
    bounds(&b);
    // Without a point there is nothing to measure, and pickUnset is answered in place of a
    // distance.
    return p ? b.distanceFromCenter(*p) : pickUnset;
}

int schitem::distanceToOutline(point* p) {
    box b;
    bounds(&b);
    return p ? b.distanceToPoint(*p) : pickUnset;
}

// A kind whose shape fills less than its box can override this; by default the distance to the
// shape equals the distance to the bounds.
int schitem::distanceTo(point* p) { return distanceToOutline(p); }

void schitem::fillPickInfo(pickRecord* record, point* p) {
    if (!record) return;
    record->distanceToBounds = distanceToOutline(p);
    record->distanceFromCentre = distanceFromCenter(p);
    record->distanceToShape = distanceTo(p);
}

// The same order as isPickBetter in three-way form: -1 when `a` is the better pick, 1 when `b` is.
// The two must change together, or sorting and choosing the best would disagree.
int schitem::comparePicks(pickRecord* a, pickRecord* b) {
    if (a->rank != b->rank) return a->rank < b->rank ? -1 : 1;
    if (a->distanceToShape != b->distanceToShape) return a->distanceToShape < b->distanceToShape ? -1 : 1;
    if (a->distanceToBounds != b->distanceToBounds) return a->distanceToBounds < b->distanceToBounds ? -1 : 1;
    return 0;
}

void schitem::fullBounds(box* out) { bounds(out); }
int schitem::boundsBeforeTexts(box* out) {
    fullBounds(out);
    return 0;
}
bool schitem::textsWithin(const box&) { return false; }

int schitem::stimulusInfo(char* buf, int size, int* kind, char* buf2, int size2) {
    // The outputs are emptied, so a caller that ignores the answer reads empty strings and kind 0.
    if (buf && size > 0) buf[0] = '\0';
    if (buf2 && size2 > 0) buf2[0] = '\0';
    if (kind) *kind = 0;
    return 0;
}

int schitem::isBlock() { return 0; }
int schitem::editBlockSetup(page*) { return 0; }
char* schitem::viewFileName(const char*) { return nullptr; }
// Answers a message number, since 0 would mean that a view was found; the schematic pointer is not
// set.
unsigned schitem::resolveView(schematic**, const char*, int, int) { return msgNoView; }
int schitem::updateSymbolBelow(const char*, const char*, int) { return 0; }
int schitem::hasViews() { return 0; }
int schitem::pinAtPoint(point*, int, schitem**, int*, int, int*, int) { return 0; }
int schitem::editBlockPins(int, int) { return 0; }
int schitem::blockPinAt(int, int) { return 0; }
int schitem::rebuildBlockPins(int, page*) { return 0; }
int schitem::cloneBlockSymbol(symdef**) { return 0; }
int schitem::pathText(char*, int, int) { return 0; }
int schitem::layoutLinkName(char*, int, int*) { return 0; }
int schitem::markerViewerRecord(int, int, char*, int, char*, int, hierPath*, int) { return 0; }
int schitem::findTwinMarker(int) { return 0; }
int schitem::setMarkerNode(int) { return 0; }
int schitem::markerViewerUpdate(page*, int) { return 0; }
int schitem::nearestPinDistance(point*, schitem**, int*, int*) { return 0; }
char* schitem::pinDisplayName(int, char*, int) { return nullptr; }
int schitem::resolveSymbol(int, int, int) { return 0; }
int schitem::undoVersion(page*) { return 0; }
int schitem::redoVersion(page*) { return 0; }

int schitem::setAncestor(schitem* ancestorItem) {
    older = ancestorItem;
    return 0;
}

int schitem::hasAncestor() { return older ? 1 : 0; }
schitem* schitem::ancestor() { return older; }
schitem* schitem::newVersionCopy(page*) { return nullptr; }
schitem* schitem::makeDeletionRecord(page*) { return nullptr; }

// Gives the version of this item that may be changed in the current step. The page supplies it; a
// fresh one is then tied to this item, listed on the page and stamped. Null means no page or no
// version.
schitem* schitem::makeNewVersion(page* pg) {
    if (!pg) return nullptr;
    schitem* version = pg->versionFor(this);
    if (!version) return nullptr;
    if (version->stamp >= 1) return version;  // made earlier in this step, or new in it
    version->setAncestor(this);
    version->linkIntoList(pg);
    pg->stampItem(version);
    // Tested again because setAncestor is virtual and a kind may record its ancestors in another
    // way.
    if (version->older) {
        // Marked only now, after the version was made: copyFrom takes over the flags, so an
        // earlier mark would pass to the new version.
        version->older->flags |= ITEM_SUPERSEDED;
        // The junctions must name the version in use, so they move on with it.
        version->older->moveJunctionsTo(pg, version);
    }
    return version;
}

int schitem::segmentGroup() { return 0; }
int schitem::isOnlySegment() { return 1; }

// Makes the item independent of its older versions: what it shares with them becomes its own, and
// then the link is cut.
int schitem::detachFromHistory() {
    if (attributes && attributes->mark && older) {
        // The shared run is noted first, up to and including the mark, because the loop below
        // moves attributes within the list.
        std::vector<attribute*> front;
        for (list2pNode* n = attributes->head; n; n = n->next) {
            front.push_back(attributes->at(n));
            if (n->data == attributes->mark) break;
        }
        for (attribute* a : front) {
            if ((a->flags & ATTR_SYMBOL_OWNED) || a->isInstanceAttribute()) continue;
            bool heldByAncestor = false;
            // Sharing passes from version to version, so the walk ends at the first ancestor that
            // does not hold the attribute. Each ancestor before that lets it go, which leaves this
            // item as its owner.
            for (schitem* anc = older; anc && anc->attributes && anc->attributes->contains(a); anc = anc->older) {
                anc->attributes->remove(a);
                heldByAncestor = true;
            }
            if (heldByAncestor) {
                // Removing and appending moves the attribute from the shared run to the own part.
                attributes->remove(a);
                a->flags &= ~ATTR_BORROWED;
                attributes->append(a);
            }
        }
    }
    attrList* saved = older ? savedAttributes() : nullptr;
    if (saved) {
        std::vector<attribute*> front;
        // Without a mark the saved list has no shared run, and nothing is collected.
        for (list2pNode* n = saved->head; n && saved->mark; n = n->next) {
            front.push_back(saved->at(n));
            if (n->data == saved->mark) break;
        }
        for (attribute* a : front) {
            // Cleared before the clone is made, so the item's own copy cannot take the flag over.
            a->flags &= ~ATTR_BORROWED;
            if (a->isSymbolOwned() || a->isInstanceAttribute()) continue;
            // Unlike the current attributes above, a saved one is copied, and the older version
            // keeps the original.
            attribute* copy = a->cloneAttribute();
            saved->remove(a);
            saved->append(copy);
        }
    }
    // Cut last, because the steps above still walk the older versions.
    older = nullptr;
    return 0;
}

// The junctions an item holds (a copper's, a part's at its pins) leave the page's list for its
// parked list, so that undo can bring them back; a junction not on the page is left alone. One
// pair for every kind of item: an item without junctions has nothing to park.
int schitem::parkJunctions(page* pg, int) {
    const jnlist* own = junctions();
    if (!own) return 0;
    if (!pg) return 1;
    for (list2pNode* n = own->head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        list2pPos pos = nullptr;
        // A junction is listed by the items on both sides, so the item across may already have
        // parked it.
        if (!pg->junctions.find(j, pos)) continue;
        pg->junctions.removeAt(pos);
        pg->parkJunction(j);
    }
    return 0;
}

namespace {

// `item` is one of the versions `v` was made from (a wire or bus made of several lists each).
bool madeFrom(const schitem* v, const schitem* item) {
    // Follows the older links to the end; a copper's list of ancestors is searched one level deep.
    for (const schitem* o = v->older; o; o = o->older)
        if (o == item) return true;
    if (auto* c = dynamic_cast<const copper*>(v); c && c->ancestors)
        for (list2pNode* n = c->ancestors->head; n; n = n->next)
            if (n->data == item) return true;
    return false;
}

}  // namespace

// Only the junctions that were parked go back on the page's list.
int schitem::addJunctionsToPage(page* pg) {
    const jnlist* own = junctions();
    if (!own) return 0;
    if (!pg) return 1;
    // A side naming another version of this very item, or a version made from this one that an
    // undo took back, is this item's to follow: the junction comes back naming this item.
    auto follows = [this, pg](const schitem* item) {
        // A stamp above the page's current one belongs to a step that was undone: with the page at
        // 5, a version stamped 6 has been taken back.
        return item && item != this &&
               (item->itemId == itemId || (item->stamp > pg->currentStamp && madeFrom(item, this)));
    };
    // A junction whose other item left the page (deleted, replaced by a version that is not
    // joined there, or taken back by an undo) stays parked for undo: it would name a version the
    // history lets go.
    auto gone = [this, pg, &follows](const schitem* item) {
        return item && item != this && !follows(item) &&
               ((item->flags & (ITEM_SUPERSEDED | ITEM_TRANSIENT | ITEM_DELETION_RECORD | ITEM_REVERTED)) ||
                item->stamp > pg->currentStamp);
    };
    for (list2pNode* n = own->head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        if (gone(j->side[0].item) || gone(j->side[1].item)) continue;
        if (pg->unparkJunction(j) != 1) continue;  // 1: it was parked
        j->linkIntoList(pg);
        for (junctionSide& side : j->side)
            if (follows(side.item)) side.item = this;
        // Back on the page it is listed by both its items again: the item across may have let
        // go of it in place when this one moved off (its own version then stood unchanged), and
        // an item hands only the junctions it lists to its next version.
        for (const junctionSide& side : j->side) {
            if (!side.item || side.item == this) continue;
            if (jnlist* list = side.item->junctions()) {
                list2pPos pos = nullptr;
                // The item across may still list the junction, and a second entry must not arise.
                list->addUnique(j, pos);
            }
        }
    }
    return 0;
}
int schitem::moveJunctionsTo(page*, schitem*) { return 0; }

int schitem::revertVersion(page*) {
    // Only flags the item. A kind that lives in a page list overrides this to change the list as
    // well.
    flags |= ITEM_REVERTED;
    return 0;
}

// Rubber-band drag objects come from the editing window's factories; an item that is not selected
// adds none, and without the window layer there is nothing to add.
void schitem::makeRubberBand(dragContext*, int) {}
void schitem::accumulateExtent(box*) {}
void schitem::addSegmentBetween(int, int, int) {}
int schitem::hasEndAt(point*) { return 0; }
int schitem::segmentHook(int) { return 0; }

void schitem::markJunctionsForDelete() {
    jnlist* list = junctions();
    if (!list) return;
    // Only the flag is set here; the junctions stay listed. verify answers 0 for an item so
    // marked.
    for (list2pNode* n = list->head; n; n = n->next) static_cast<schitem*>(n->data)->flags |= ITEM_MARKED_DELETE;
}

int verifyItem(schitem* item, int a) {
    if (!item) {
        checkTrace(1, "schitem, invalid object");
        return 0;
    }
    return item->verify(a);
}

// Answers 1 for a sound item in normal use. Besides real inconsistencies, an item that is
// superseded, transient or marked for deletion also answers 0, so a 0 alone does not prove damage.
int schitem::verify(int) {
    bool failed = false;
    // Superseded and transient items are not checked for labels.
    if (!(flags & (ITEM_SUPERSEDED | ITEM_TRANSIENT)) && attributes) {
        int labels = 0;
        for (list2pNode* n = attributes->head; n; n = n->next) {
            attribute* a = attributes->at(n);
            if (a->isPredefined() && a->id == ATTR_LABEL) ++labels;
        }
        if (labels > 1) {
            checkTrace(4, "schitem, More than 1 label");
            failed = true;
        }
    }
    // Stamps must rise along the chain: a version stamped 4 may follow one stamped 3, but not one
    // stamped 4 or 5.
    if (older && (older == this || older->stamp >= stamp)) {
        checkTrace(4, "schitem, Undo/Redo, invalid ancestor or timestamp");
        failed = true;
    }
    if ((flags & (ITEM_MARKED_DELETE | ITEM_SUPERSEDED | ITEM_TRANSIENT)) || failed) {
        checkTrace(4, "schitem, Flags, superceded or marked for delete or moving");
        return 0;
    }
    return 1;
}

// Answers of an item without pins: no pin instance, index 0 for an unknown name, and nothing to
// draw or change.
const pinInstance* schitem::pinInstanceConst(int) const { return nullptr; }
int schitem::pinIndexOfName(const char*) { return 0; }
pinInstance* schitem::pinInstanceAt(int) { return nullptr; }
pinInstance* schitem::pinInstanceOfName(const char*) { return nullptr; }
int schitem::replacePinAttribute(pinInstance*, attribute*, attribute*) { return 0; }
int schitem::removePinAttribute(pinInstance*, attribute*) { return 0; }
int schitem::applyPinAttribute(pinInstance*, attribute*, int*) { return 0; }
void schitem::movePinAttribute(pinInstance*, attribute*, int, int) {}
void schitem::pinAttributePlacement(pinInstance*, attribute*, point*) {}
void schitem::drawPinAttribute(drawenv* dev, pinInstance*, attribute*, int) {}
void schitem::erasePinAttribute(drawenv* dev, pinInstance*, attribute*) {}
void schitem::drawPinAttributeInverted(drawenv* dev, pinInstance*, attribute*, point*) {}
void schitem::drawPinAttributeInvertedAgain(drawenv* dev, pinInstance*, attribute*, point*) {}
void schitem::drawPinLeader(drawenv* dev, pinInstance*, attribute*, point*, int) {}
void schitem::erasePinLeader(drawenv* dev, pinInstance*, attribute*, point*, int) {}
void schitem::invalidatePinLeader(drawenv* dev, pinInstance*, attribute*) {}

// --- services -----------------------------------------------------------------------------------

int schitem::copyFrom(page* pg, const schitem& source) {
    itemId = source.itemId;
    anchor = source.anchor;
    // The flags are taken over whole, so a caller that wants some of them cleared does it after
    // this call.
    flags = source.flags;
    // A source without attributes gives a copy that has no list of its own yet either.
    if (source.attributes && (source.attributes->head || attributes)) {
        if (!attributes) attributes = new attrList;
        else attributes->dropAppended();
        // A new version shares its attributes with the older one, which the page's history
        // keeps; a copy (no page) outlives its source (the clipboard, a placement) and owns its
        // own.
        if (pg) attributes->borrowAll(source.attributes);
        else attributes->copyAsOwn(source.attributes);
    }
    // The saved attributes follow the same rule: shared for a version on a page, copied for a
    // free-standing clone.
    if (const attrList* from = source.savedAttributes()) {
        attrList* saved = savedAttributes();
        if (saved) saved->dropAppended();
        else setSavedAttributes(saved = new attrList);
        if (pg) saved->borrowAll(from);
        else saved->copyAsOwn(from);
    }
    return 0;
}

// Swaps one attribute for another; 1 means the list does not hold `old` and nothing changed. The
// old attribute is not deleted here.
int schitem::replaceAttribute(attribute* old, attribute* replacement) {
    if (!attributes || !attributes->contains(old)) return 1;
    attributes->remove(old);
    attributes->add(replacement);
    return 0;
}

attribute* schitem::findAttribute(const char* name) const {
    return attributes ? attributes->findByName(name) : nullptr;
}

// Finds the design's attribute while an instance value stands in its place.
attribute* schitem::findSavedAttribute(const char* name) const {
    const attrList* saved = savedAttributes();
    return saved ? saved->findByName(name) : nullptr;
}

int schitem::hierarchicalNetName(int, hierPath*, char* out, int size) {
    if (out && size > 0) out[0] = '\0';
    return 1;
}

int schitem::findIncludesSelected() { return findSelectedToo; }

int schitem::setFindIncludesSelected(int on) {
    // The former setting is the answer, so a caller can change the switch for one search and then
    // restore it.
    int previous = findSelectedToo;
    findSelectedToo = on ? 1 : 0;
    return previous;
}
