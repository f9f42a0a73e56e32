// The attributes of a wire or bus: the copper's list and its segments' lists kept in step, the
// label segment, the bus's member texts and the values of wires joined into one.
#include "editor/draw/layers.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/foundation/nameutil.h"
#include "runtime/textutil.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

namespace {

bool live(const segment* s) { return !(s->flags & ITEM_TRANSIENT); }

// The id is compared only for predefined attributes, so another attribute that happens to carry
// the same number is not taken for the LABEL.
bool isLabel(const attribute* a) { return a && a->isPredefined() && a->id == ATTR_LABEL; }

// Null counts as empty, so a missing value and "" are equal.
bool equalNoCase(const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : "") == 0; }

}  // namespace

// Returns 1 when the segment carries no such attribute and 0 when it now shows the value. A
// segment is not given an attribute it lacked, so callers can offer a value to the whole wire and
// reach just the segments that display it.
int segment::applyAttributeValue(const attribute* x) {
    attribute* m = x && attributes ? attributes->findMatch(x) : nullptr;
    if (!m) return 1;
    // The segment may hold the very object passed in; its value is then already right.
    if (m == x) return 0;
    // An attribute can be shared with another list, so the segment takes its own copy before
    // writing. Setting the value on the shared one would change it for the other holder too.
    m = ownAttributeFor(m);
    m->setValue(x->value);
    return 0;
}

void segment::showLabel(const char* textValue) {
    if (!attributes) attributes = new attrList;
    attribute* label = ownAttributeFor(attributes->findById(ATTR_LABEL));
    if (!label) {
        // A label made here is placed once by layoutLabel; one that was already on the segment
        // just gets the new text.
        label = attribute::attributeById(ATTR_LABEL, "", LAYER_WIRELABEL);
        attributes->append(label);
        layoutLabel(label);
    }
    label->setValue(textValue);
}

namespace {
// The label the user types into the attribute value editor, the current one offered; false on
// Cancel.
bool askLabel(const std::string& current, std::string& typed) {
    attributeDialogs* dialogs = currentAttributeDialogs();
    attribute* label = attribute::attributeById(ATTR_LABEL, current.c_str(), LAYER_WIRELABEL);
    if (!dialogs || !label) {
        delete label;
        return false;
    }
    // The dialog receives the address of the pointer and may put another attribute there, so the
    // text is copied out before both objects are freed. On Cancel they are freed as well and typed
    // stays as it was.
    attribute* edited = label;
    const int ok = dialogs->editOne(&edited);
    if (ok && edited) typed = edited->value ? edited->value : "";
    if (edited != label) delete edited;
    delete label;
    return ok != 0;
}
}  // namespace

attribute* segment::assignLabel(schematic*, int, char* textValue, int* changed, int* replaced) {
    if (changed) *changed = 0;
    if (replaced) *replaced = 0;
    copper* c = getOwner();
    page* pg = c ? c->onPage : nullptr;
    if (!pg || !textValue) return nullptr;
    // The kind of copper decides how the label is stored, through setSegmentLabel. A 0 from it
    // leaves *changed at 0.
    if (!c->setSegmentLabel(pg, this, textValue, 0)) return nullptr;
    if (changed) *changed = 1;
    // Hands back the copper's own LABEL, not the segment's displayed copy. After an empty text has
    // cleared a wire's label this is null although *changed is 1, so success has to be read from
    // *changed.
    return c->attributes ? c->attributes->findById(ATTR_LABEL) : nullptr;
}

// Works in the order ask, compare, check, then make a new version, so that a cancelled, unchanged
// or refused label creates no version. The returned segment belongs to the new version, not to the
// copper this segment is in; null means the label was not set.
segment* segment::relabel(page* pg, const char* textValue, int* changed) {
    if (changed) *changed = 0;
    copper* c = getOwner();
    if (!c || !pg) return nullptr;
    if (pg->design && pg->design->editingInstance()) {
        reportMessage(msgEditingInstance, "");
        return nullptr;
    }
    const attribute* current = c->attributes ? c->attributes->findById(ATTR_LABEL) : nullptr;
    const std::string before = current && current->value ? current->value : "";
    std::string text = textValue ? textValue : "";
    // A null text asks the user, while an empty one is taken as given and clears the label.
    if (!textValue && !askLabel(before, text)) return nullptr;
    if (text == before) return nullptr;
    // The check takes an attribute, so the text is wrapped in a temporary one that is freed before
    // either outcome is handled.
    attribute* probe = attribute::attributeById(ATTR_LABEL, text.c_str(), LAYER_WIRELABEL);
    int warning = 0;
    const unsigned refused = probe ? c->checkAttributeValue(probe, 0, &warning) : 0;
    delete probe;
    if (refused) {
        reportMessage(refused, text.c_str());
        return nullptr;
    }
    // Unlike a refusal, a warning is shown and the relabelling goes on.
    if (warning) reportMessage(static_cast<unsigned>(warning), text.c_str());
    // The wire's version for the step holds this segment's copy at the same place in its list.
    int place = 0;
    for (list2pNode* n = c->segments.head; n && n->data != this; n = n->next) ++place;
    auto* version = static_cast<copper*>(c->makeNewVersion(pg));
    if (!version) return nullptr;
    // The third segment has place 2, so two steps from the head of the version's list reach its
    // copy.
    list2pNode* n = version->segments.head;
    for (int i = 0; n && i < place; ++i) n = n->next;
    auto* mine = n ? static_cast<segment*>(n->data) : nullptr;
    if (!mine) return nullptr;
    if (!version->setSegmentLabel(pg, mine, text.c_str(), 0)) return nullptr;
    version->updateBounds();
    if (changed) *changed = 1;
    return mine;
}

int wire::setSegmentLabel(page* pg, segment* s, const char* textValue, int) {
    // A segment of another copper is turned down, since labelSegment must point into this wire's
    // own list.
    if (!pg || !s || !textValue || s->getOwner() != this) return 0;
    if (!*textValue) {
        // An emptied label leaves the wire unnamed.
        if (attribute* shown = s->attributes ? s->attributes->findById(ATTR_LABEL) : nullptr) s->dropAttribute(shown);
        removeLabel();
        return 1;
    }
    // The segment's text and the wire's LABEL are separate objects, so both are written here.
    s->showLabel(textValue);
    // setLabel hands over a copy meant for display. The segment already shows its label through
    // showLabel, so the copy is freed.
    delete setLabel(s, textValue);
    // setLabel fills labelSegment only when it was empty; this makes the segment just labelled the
    // wire's label segment in either case.
    labelSegment = s;
    return 1;
}

// Stores the value on the copper first, then passes it to the live segments that display the
// attribute. It returns 1 for a null attribute and 0 otherwise, also when an emptied LABEL ends up
// removed.
int copper::setAttribute(attribute* x, page*, list2p*) {
    if (!x) return 1;
    if (!attributes) attributes = new attrList;
    attribute* m = attributes->findMatch(x);
    if (m) {
        m = ownAttributeFor(m);
        // When x is itself the copper's attribute there is nothing to write.
        if (m != x) m->setValue(x->value);
    } else {
        m = x->cloneAttribute();
        attributes->append(m);
    }
    // An emptied LABEL is the one case kept back here, because it may have to disappear rather
    // than be shown empty.
    if (!isLabel(m) || *m->value) {
        for (list2pNode* n = segments.head; n; n = n->next) {
            auto* s = static_cast<segment*>(n->data);
            if (live(s)) s->applyAttributeValue(m);
        }
        m->resetDisplay();
        return 0;
    }
    // The LABEL is emptied: it stays while a segment still shows one.
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (!live(s) || !s->attributes || !s->attributes->findByName(m->name())) continue;
        // labelSegment moves to this segment only if the present one is missing or no longer shows
        // a label.
        if (!labelSegment || !labelSegment->hasLabel()) labelSegment = s;
        m->resetDisplay();
        return 0;
    }
    attributes->removeAndDelete(m);
    return 0;
}

// Updates the copper's LABEL and returns a separate copy for display, which the caller owns and
// must place or delete. With an empty text it returns null and leaves the stored value alone, so
// clearing a label is the work of removeLabel.
attribute* copper::setLabel(segment* s, const char* textValue) {
    if (!attributes) attributes = new attrList;
    attribute* label = attributes->findById(ATTR_LABEL);
    if (label) {
        label = ownAttributeFor(label);
    } else {
        label = attribute::attributeById(ATTR_LABEL, "", 3);
        if (!label) return nullptr;
        attributes->append(label);
    }
    if (!textValue || !*textValue) return nullptr;
    if (!labelSegment) labelSegment = s;
    label->setValue(textValue);
    attribute* shown = label->cloneAttribute();
    shown->resetDisplay();
    shown->valueLayer = 3;
    shown->savedLayer = 3;
    return shown;
}

// Removes the copper's LABEL and forgets the label segment together, so that labelSegment does not
// outlive the name it stands for. Attributes on the segments themselves stay;
// wire::setSegmentLabel drops the segment's one beforehand.
void copper::removeLabel() {
    if (attribute* label = attributes ? attributes->findById(ATTR_LABEL) : nullptr) attributes->removeAndDelete(label);
    labelSegment = nullptr;
}

// Carries a segment's attributes up to the copper: missing ones are cloned, differing ones take
// the segment's value. Bias values are left out.
void copper::shareSegmentAttributes(attrList* fromSegment) {
    if (!fromSegment) return;
    for (list2pNode* n = fromSegment->head; n; n = n->next) {
        attribute* a = fromSegment->at(n);
        if (a->isBiasValue()) continue;
        attribute* m = attributes ? attributes->findMatch(a) : nullptr;
        if (!m) {
            if (!attributes) attributes = new attrList;
            // The copper gets a clone, so the two lists do not share the object.
            attributes->append(a->cloneAttribute());
        } else if (!equalNoCase(m->value, a->value)) {
            // The comparison ignores case, so a copper holding Clk keeps that spelling when the
            // segment says CLK.
            ownAttributeFor(m)->setValue(a->value);
        }
    }
}

void copper::dropSegmentLabels(attrList* fromSegment) {
    if (!fromSegment || !attributes) return;
    for (list2pNode* n = fromSegment->head; n; n = n->next) {
        attribute* a = fromSegment->at(n);
        // LABEL and TAG are the two kinds withdrawn from the copper; its other attributes remain
        // when the segment's list is dropped.
        if (!a->isPredefined() || (a->id != ATTR_LABEL && a->id != ATTR_TAG)) continue;
        if (attribute* m = attributes->findMatch(a)) {
            if (m->id == ATTR_LABEL && labelSegment && labelSegment->hasLabel()) continue;  // still shown
            attributes->removeAndDelete(m);
            if (a->id == ATTR_LABEL) labelSegment = nullptr;
        }
    }
}

void copper::mergeAttributes(const attrList* from) {
    if (!from) return;
    for (list2pNode* n = from->head; n; n = n->next) {
        attribute* a = from->at(n);
        if (a->isBiasValue()) continue;
        if (!attributes) attributes = new attrList;
        attribute* copy = a->cloneAttribute();
        // A result of 0 means the list has taken the copy over. Otherwise it still belongs to this
        // function and is freed.
        if (attributes->merge(copy) == 0) copy->resetDisplay();
        else delete copy;
    }
}

void copper::retireAttributes() {
    if (!attributes) return;
    attributes->dropAppended();
}

// Looks through the segments of the older versions for the attribute and takes it off the first
// one that holds it. The attribute is removed from the list but not deleted here.
int copper::withdrawAttributeFromAncestors(attribute* a) {
    if (!a || !ancestors) return 0;
    for (list2pNode* n = ancestors->head; n; n = n->next) {
        auto* older = static_cast<copper*>(n->data);
        for (list2pNode* m = older->segments.head; m; m = m->next) {
            auto* s = static_cast<segment*>(m->data);
            if (!s->attributes || !s->attributes->contains(a)) continue;
            s->attributes->remove(a);
            // The version that held it may have older ones holding it too, so the search goes on
            // down its own ancestors before 1 is returned.
            older->withdrawAttributeFromAncestors(a);
            return 1;
        }
    }
    return 0;
}

// Writes the copper's LABEL into its segments as member name. With all set, every segment takes
// it; otherwise unselected segments take it at once, and selected ones only if they show a label
// or are linked to one that does through touching selected segments.
void copper::propagateBusLabel(int all) {
    const char* label = attributes ? attributes->getValueById(ATTR_LABEL) : nullptr;
    if (!label) return;
    if (all) {
        for (list2pNode* n = segments.head; n; n = n->next) static_cast<segment*>(n->data)->setMemberName(label);
        return;
    }
    std::vector<segment*> done, pending;
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (s->selection() != 1) {
            s->setMemberName(label);
        } else if (s->hasLabel()) {
            s->setMemberName(label);
            done.push_back(s);
        } else {
            pending.push_back(s);
        }
    }
    // Repeats until a pass adds nothing, because the list order need not follow the wire. With A
    // labelled and C, B pending, where C touches only B, the first pass takes B and the second
    // takes C. Segments that are not reached keep their member name.
    for (bool moved = true; moved && !done.empty() && !pending.empty();) {
        moved = false;
        for (auto it = pending.begin(); it != pending.end();) {
            bool joined = false;
            // Contact is asked in both directions, and a yes from either side is enough.
            for (segment* d : done) joined = joined || (*it)->touches(*d) || d->touches(**it);
            if (!joined) {
                ++it;
                continue;
            }
            (*it)->setMemberName(label);
            done.push_back(*it);
            it = pending.erase(it);
            moved = true;
        }
    }
}

void copper::repickLabelSegment() {
    list2pNode* firstCleared = nullptr;
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (!s->getMemberName()) continue;
        s->setMemberName(nullptr);
        if (!firstCleared) firstCleared = n;
    }
    // No segment carried a member name, so the label segment is left untouched.
    if (!firstCleared) return;
    // A label segment that still has its LABEL stays the chosen one; the search below is for a
    // lost one.
    if (labelSegment && labelSegment->attributes && labelSegment->attributes->findById(ATTR_LABEL)) return;
    for (list2pNode* n = firstCleared; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (s->hasLabel()) {
            labelSegment = s;
            return;
        }
    }
    for (list2pNode* n = segments.head; n != firstCleared; n = n->next) {
        if (static_cast<segment*>(n->data)->hasLabel()) return;  // still named before the first
    }
    // No segment shows a label any more, so the copper loses its name as well.
    removeLabel();
}

// Meant to be called for one copper after another with the same two lists. The first non-empty
// value met goes to firstSeen, and a later one that differs goes to conflicts once per attribute:
// values 10, 20, 30 leave 10 in firstSeen and 20 in conflicts. The attributes themselves are
// appended, not clones.
void copper::collectAttributeConflicts(attrList* firstSeen, attrList* conflicts) {
    if (!attributes || !firstSeen || !conflicts) return;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        attribute* a = attributes->at(n);
        if (!a->value || !*a->value) continue;
        attribute* seen = firstSeen->findMatch(a);
        if (!seen) firstSeen->append(a);
        else if (*seen->value && !equalNoCase(seen->value, a->value) && !conflicts->findMatch(a)) conflicts->append(a);
    }
}

namespace {

// The survivor's own copy of the attribute (a shared one replaced, a missing one appended).
attribute* ownMatch(copper* c, const attribute* a) {
    if (!c->attributes) c->attributes = new attrList;
    attribute* m = c->attributes->findMatch(a);
    if (!m) {
        m = a->cloneAttribute();
        c->attributes->append(m);
        return m;
    }
    return c->ownAttributeFor(m);
}

}  // namespace

// Settles the conflicts on this copper, the survivor, and writes the outcome back to the other
// wires that hold the attribute. A LABEL is left to mergeLabels, whose result is the return value;
// without a LABEL conflict it is 0.
int copper::mergeAttributeConflicts(copper* const* wires, int count, attrList* conflicts, attrList* firstSeen,
                                    page* pg) {
    if (!pg) return 0;
    int result = 0;
    for (list2pNode* n = conflicts ? conflicts->head : nullptr; n; n = n->next) {
        attribute* c = conflicts->at(n);
        attribute* mine = ownMatch(this, c);
        if (isLabel(c)) {
            result = mergeLabels(wires, count, pg);
            continue;
        }
        if (c->isBiasValue()) {
            // For a bias value nobody is asked: the value in the conflict list wins.
            mine->setValue(c->value);
            for (int i = 0; i < count; ++i) {
                attribute* theirs =
                    wires[i] && wires[i] != this && wires[i]->attributes ? wires[i]->attributes->findMatch(c) : nullptr;
                if (theirs && std::string(theirs->value) != mine->value) wires[i]->setAttribute(mine, pg, nullptr);
            }
            continue;
        }
        // The conflict list holds one value per attribute, so the candidates are gathered again
        // from the wires. Here case counts, so CLK and clk are offered as two choices.
        std::vector<std::string> values;
        for (int i = 0; i < count; ++i) {
            attribute* theirs = wires[i] && wires[i]->attributes ? wires[i]->attributes->findMatch(c) : nullptr;
            if (!theirs || !*theirs->value) continue;
            bool known = false;
            for (const std::string& v : values) known = known || v == theirs->value;
            if (!known) values.emplace_back(theirs->value);
        }
        // These pointers refer to the strings in values, which must not change until the dialog
        // has returned.
        std::vector<const char*> shown;
        for (const std::string& v : values) shown.push_back(v.c_str());
        std::string chosen;
        attributeDialogs* dialogs = currentAttributeDialogs();
        if (dialogs && dialogs->reconcileValues(c->name(), shown.data(), static_cast<int>(shown.size()), &chosen))
            mine->setValue(chosen.c_str());
        // This runs without a choice too: if there are no dialogs or the user cancels, the
        // survivor's present value is given to the others.
        for (int i = 0; i < count; ++i) {
            attribute* theirs =
                wires[i] && wires[i] != this && wires[i]->attributes ? wires[i]->attributes->findMatch(c) : nullptr;
            if (theirs && std::string(theirs->value) != mine->value) wires[i]->setAttribute(mine, pg, nullptr);
        }
    }
    // Attributes the survivor lacked are added from the first values seen; those it already has
    // keep their value.
    for (list2pNode* n = firstSeen ? firstSeen->head : nullptr; n; n = n->next) ownMatch(this, firstSeen->at(n));
    return result;
}

// --- removing, searching, simulation results ----------------------------------------------------

attribute* copper::removeAttribute(attribute* x, page* pg, schematic*) {
    // Null means the removal was carried out, while x itself comes back when the attribute was
    // kept or not found.
    if (!x) return x;
    if (x->isBiasValue()) {
        // A simulation result is emptied, not removed.
        if (attribute* m = attributes ? attributes->findMatch(x) : nullptr) ownAttributeFor(m)->setValue("");
        return nullptr;
    }
    list2p scratch;
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (!live(s)) continue;
        // The LABEL is judged by hasLabel, other attributes by a match in the segment's list. One
        // live segment that still holds it is enough to keep it on the copper.
        const bool holds = isLabel(x) ? s->hasLabel() != 0 : (s->attributes && s->attributes->findMatch(x));
        if (!holds) continue;
        // A segment still shows it: the copper keeps it.
        if (isLabel(x)) {
            if (!labelSegment) labelSegment = s;
            if (pg) joinOnPage(pg, &scratch);
        }
        return x;
    }
    attribute* m = attributes ? attributes->findMatch(x) : nullptr;
    if (!m) return x;
    attributes->removeAndDelete(m);
    if (isLabel(x)) {
        labelSegment = nullptr;
        // Losing its name can change what the copper connects to, so it is joined on the page
        // again.
        if (pg) joinOnPage(pg, &scratch);
    }
    return nullptr;
}

namespace {

// A net name matches the searched one when they are equal or the name holds every member of the
// searched one.
bool netNamesMatch(const char* name, const char* wanted) {
    if (!name || !wanted) return false;
    // busMemberIndex gives a position, and 0 is a hit as well, hence the test against zero. A null
    // name matches nothing.
    return compareBusNames(name, wanted) == 0 || busNamesOverlap(name, wanted) || busMemberIndex(name, wanted) >= 0;
}

}  // namespace

// All criteria must hold, and then the copper counts with its live segments. With no criteria the
// segments are counted directly. Three live segments, one of them selected, give 2 unless
// findIncludesSelected allows selected ones.
int copper::matches(attrList* search, list2p* hits) {
    for (list2pNode* n = search ? search->head : nullptr; n; n = n->next) {
        const attribute* c = search->at(n);
        // HASSIGNAL is not looked up in the list; it is compared with the net name the copper
        // reports.
        if (strcasecmp(c->name(), "HASSIGNAL") == 0) {
            if (!netNamesMatch(signalName(-1, nullptr), c->value)) return 0;
            continue;
        }
        bool found = false;
        for (list2pNode* m = attributes ? attributes->head : nullptr; m && !found; m = m->next) {
            const attribute* a = attributes->at(m);
            // The searched value is the pattern and the copper's value the text, so the arguments
            // must not be swapped.
            found = strcasecmp(a->name(), c->name()) == 0 && wildcardMatch(c->value, a->value);
        }
        if (!found) return 0;
    }
    int count = 0;
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (!live(s) || (s->selection() == 1 && !findIncludesSelected())) continue;
        if (hits) hits->append(s);
        ++count;
    }
    return count;
}

// Sets the value on the copper, on its segments and on the older versions. With create set, an
// attribute that is missing or shown nowhere is also added. The result is 1 for any non-null x,
// even if nothing held the attribute.
int copper::setAttributeEverywhere(const attribute* x, int create) {
    if (!x) return 0;
    attribute* m = attributes ? attributes->findMatch(x) : nullptr;
    bool onSegment = false;
    if (m) {
        m->flags &= ~ATTR_BORROWED;
        m->setValue(x->value);
        for (list2pNode* n = segments.head; n; n = n->next) {
            auto* s = static_cast<segment*>(n->data);
            attribute* sa = s->attributes ? s->attributes->findByName(x->name()) : nullptr;
            if (!sa) continue;
            sa->setValue(x->value);
            onSegment = true;
        }
    } else if (create) {
        m = x->cloneAttribute();
        m->resetDisplay();
        if (!attributes) attributes = new attrList;
        attributes->append(m);
    }
    // The copper may hold the attribute without a segment showing it; the text then goes on the
    // segment that textSegment picks.
    if (!onSegment && create) {
        segment* at = textSegment();
        if (at) {
            if (!at->attributes) at->attributes = new attrList;
            attribute* shown = at->attributes->findByName(x->name());
            if (!shown) {
                shown = x->cloneAttribute();
                at->attributes->append(shown);
                at->layoutLabel(shown);
            }
            shown->setValue(x->value);
        }
    }
    // The older versions are called with create 0, so they are updated where they have the
    // attribute but do not gain one.
    for (list2pNode* n = ancestors ? ancestors->head : nullptr; n; n = n->next)
        static_cast<copper*>(n->data)->setAttributeEverywhere(x, 0);
    return 1;
}

segment* copper::textSegment() {
    // The label segment, else the longest segment (the later of equal ones).
    segment* at = labelSegment;
    // Starting at -1 lets a segment of zero length count, and a value still at -1 means there is
    // no live segment, so null is returned.
    std::int64_t longest = -1;
    for (list2pNode* n = segments.head; n && !at; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (!live(s)) continue;
        const std::int64_t dx = std::int64_t{s->endPoint.x} - s->anchor.x,
                           dy = std::int64_t{s->endPoint.y} - s->anchor.y;
        // Squared lengths rank like the lengths themselves, so no root is needed: 3 across and 4
        // up gives 25.
        const std::int64_t len = dx * dx + dy * dy;
        if (len >= longest) longest = len;
    }
    // The second pass overwrites at for each segment of the greatest length. Squares of 25, 9 and
    // 25 therefore end on the third segment.
    for (list2pNode* n = segments.head; n && !labelSegment && longest >= 0; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (!live(s)) continue;
        const std::int64_t dx = std::int64_t{s->endPoint.x} - s->anchor.x,
                           dy = std::int64_t{s->endPoint.y} - s->anchor.y;
        if (dx * dx + dy * dy == longest) at = s;
    }
    return at;
}

// Clears the copper's own list, then its segments and older versions, so that going back to an
// older version does not bring old results with it.
void copper::clearBiasValues() {
    schitem::clearBiasValues();
    for (list2pNode* n = segments.head; n; n = n->next) static_cast<segment*>(n->data)->clearBiasValues();
    for (list2pNode* n = ancestors ? ancestors->head : nullptr; n; n = n->next)
        static_cast<copper*>(n->data)->clearBiasValues();
}

// A copper without a page or a design counts as stale.
int copper::biasValuesStale() { return !(onPage && onPage->design && onPage->design->hasSimulationResults()); }

// --- replacing the list -------------------------------------------------------------------------

int copper::resolveJunctions(list2p* collect) {
    // Joins the results of the junctions into one set of bits. With a collect list, a junction
    // answering exactly 2 contributes the item on its other side instead, provided that is another
    // item with another itemId.
    int bits = 0;
    bool lone = false;
    for (list2pNode* n = junctionList.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        const int r = j->matchSignals(this);
        if (!collect || r != 2) {
            bits |= r;
            continue;
        }
        schitem* other = j->getConnectionsOf(this);
        list2pPos pos = nullptr;
        // When there is no such item to collect, the 2 is remembered and still reported through
        // the bits.
        if (other && other != this && other->itemId != itemId) collect->addUnique(other, pos);
        else lone = true;
    }
    if (lone) bits |= 2;
    if (collect && collect->head) {
        list2pPos pos = nullptr;
        // This copper joins the list only when others were found, so the list is either empty or a
        // complete group to merge.
        collect->addUnique(this, pos);
        bits |= 2;
    }
    return bits;
}

// The base replacement keeps its rules for the list (shared attributes stay the older
// version's); the segments then show the new values, and a new LABEL regroups the junctions:
// buses that now carry one name through a junction become one.
int copper::replaceAttributes(attrList* list, attribute* a, page* pg, schematic* design) {
    const char* before = attributes ? attributes->getValueById(ATTR_LABEL) : nullptr;
    // The text is copied because the base replacement may change or free the attribute it came
    // from.
    const std::string oldLabel = before ? before : "";
    const int result = schitem::replaceAttributes(list, a, pg, design);
    if (!attributes) return result;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        attribute* m = attributes->at(n);
        for (list2pNode* sn = segments.head; sn; sn = sn->next) {
            auto* s = static_cast<segment*>(sn->data);
            if (live(s)) s->applyAttributeValue(m);
        }
    }
    const char* after = attributes->getValueById(ATTR_LABEL);
    // An unchanged LABEL cannot regroup anything, so the junctions are left alone.
    if (oldLabel == (after ? after : "")) return result;
    list2p same;
    if (resolveJunctions(&same) & 2 && same.head && pg) {
        // The first of them takes the others over.
        auto* first = static_cast<copper*>(same.head->data);
        list2p scratch;
        // Starts at the second entry because the first is the one that absorbs. That first bus
        // need not be this one.
        for (list2pNode* n = same.head->next; n; n = n->next)
            first->absorbBus(pg, static_cast<copper*>(n->data), &scratch);
    }
    return result;
}

// The LABEL's own syntax first (blanks, braces, overbars); the label rules of the kind are
// handed back through *out as a warning for the caller to show.
unsigned copper::checkAttributeValue(attribute* a, int, int* out) {
    if (out) *out = 0;
    if (!isLabel(a)) return 0;
    // A syntax error is returned as a refusal, with *out left at 0. relabel relies on this split:
    // it stops on the return value and merely reports what comes through *out.
    if (const int syntax = checkNoBlanks(a->value)) return static_cast<unsigned>(syntax);
    if (out) *out = static_cast<int>(checkLabel(a->value, onPage));
    return 0;
}
