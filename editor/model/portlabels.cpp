// The labels of ports: the label rules, setting and editing a label, the attribute replacement that
// follows a new label, stimuli, and the look-up of a port by its net name.
#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>
#include <strings.h>

#include "editor/draw/layers.h"
#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/labelindex.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"

int port::checkLabel(const char* label, page* pg) {
    if (!label || !*label) return msgUnlabeledPort;
    const int n = bitRangeCount(label);
    if (n < 1) return msgInvalidFormat;
    // The names of the items joined to the port.
    std::vector<const char*> joined;
    for (list2pNode* j = pinJunctions.head; j; j = j->next) {
        schitem* across = static_cast<junction*>(j->data)->getConnectionsOf(this);
        if (!across || across == this || across->itemId == itemId) continue;
        int isPin = 0;
        const char* name = across->signalName(-1, &isPin);
        if (!name) continue;
        if (bitRangeCount(name) != n) return msgPortWidth;
        joined.push_back(name);
    }
    // Each member either is one of a joined net's signals or must be free on the page. The page's
    // labels are gathered once for all members.
    std::unique_ptr<pageLabelIndex> used;
    for (int i = 0; i < n; ++i) {
        char member[recordTokenMax + 1] = "";
        if (!busMemberName(label, i, member, sizeof member)) return msgInvalidFormat;
        bool accepted = false;
        for (const char* name : joined) accepted = accepted || busMemberIndex(name, member) >= 0;
        if (accepted || !pg) continue;
        if (!used) used = std::make_unique<pageLabelIndex>(pg);
        if (used->inUse(member, this)) return msgLabelInUse;
    }
    for (const char* p = label; *p; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p))) return msgLabelSpaces;
    }
    return 0;
}

unsigned port::checkAttributeValue(attribute* a, int, int* out) {
    if (out) *out = 0;
    if (!a || a->id != ATTR_LABEL) return 0;
    for (const char* p = a->value; *p; ++p) {
        if (*p == ' ') return msgBlanksNotAllowed;
    }
    if (out) *out = checkLabel(a->value, onPage);
    return 0;
}

int port::replaceAttributes(attrList* list, attribute* a, page* pg, schematic* design) {
    bool newLabel = false;
    if (list) {
        for (list2pNode* n = list->head; n && !newLabel; n = n->next) newLabel = list->at(n)->id == ATTR_LABEL;
    } else {
        newLabel = a && a->id == ATTR_LABEL;
    }
    int result = 0;
    if (list) {
        result = schitem::replaceAttributes(list, nullptr, pg, design);
    } else if (a) {
        if (!attributes) attributes = new attrList;
        // The attribute of that name leaves first (one shared with the symbol or an older version
        // only leaves this list).
        if (attribute* old = attributes->findMatch(a); old && old != a) {
            if (!attributes->isShared(old) && !old->isSymbolOwned() && !(old->flags & ATTR_BORROWED) &&
                !old->isInstanceAttribute()) {
                attributes->remove(old);
                delete old;
            } else {
                attributes->remove(old);
            }
        }
        if (a->value[0] == '\0' && (a->flags & ATTR_DELETABLE)) {
            // An emptied value lends the symbol's attribute of that name again.
            attributes->remove(a);
            const attrList* defaults = symbol ? symbol->defaultAttributes() : nullptr;
            if (attribute* lent = defaults ? defaults->findMatch(a) : nullptr) attributes->prependMarked(lent);
            delete a;
            result = 1;
        } else {
            a->flags &= ~ATTR_SYMBOL_OWNED;
            if (!attributes->contains(a)) attributes->add(a);
        }
    }
    if (newLabel) {
        // The nets joined to the port are named anew, and a stimulus of the old name goes.
        list2p rejoin;
        collectJoinedItems(&rejoin);
        if (pg) {
            for (list2pNode* n = rejoin.head; n; n = n->next) pg->addTouched(static_cast<schitem*>(n->data));
        }
        if (attributes) {
            if (attribute* stimulus = attributes->findById(ATTR_STIMULUS)) {
                const bool own =
                    !attributes->isShared(stimulus) && !stimulus->isSymbolOwned() && !(stimulus->flags & ATTR_BORROWED);
                attributes->remove(stimulus);
                if (own) delete stimulus;
            }
        }
    }
    return result;
}

namespace {
// An own copy of the attribute of that id (flags 8 and 16 cleared), or a new one.
attribute* ownCopyOf(attrList* list, int id, const char* value, int layer) {
    const attribute* current = list ? list->findById(id) : nullptr;
    attribute* own = current ? current->cloneAttribute() : attribute::attributeById(id, value ? value : "", layer);
    own->flags &= ~ATTR_SYMBOL_OWNED;
    return own;
}
// Checks the attribute, reports what the checks say (the attribute goes in all the same, as the
// user asked) and puts it in; the replacement's result.
int checkedReplace(port* p, attribute* a, page* pg, schematic* design) {
    int message = 0;
    const unsigned refused = p->checkAttributeValue(a, 0, &message);
    if (refused) reportMessage(refused, a->value);
    if (message) reportMessage(static_cast<unsigned>(message), a->value);
    return p->replaceAttributes(nullptr, a, pg, design);
}
}  // namespace

attribute* port::assignLabel(schematic* design, int, char* textValue, int* changed, int* replaced) {
    if (replaced) *replaced = 0;
    if (changed) *changed = 1;
    attribute* label = ownCopyOf(attributes, ATTR_LABEL, textValue, LAYER_WIRELABEL);
    if (textValue) {
        if (label->setValue(textValue)) {
            delete label;
            if (changed) *changed = 0;
            return nullptr;
        }
        const int r = checkedReplace(this, label, onPage, design);
        if (replaced) *replaced = r;
        return r ? nullptr : label;
    }
    // The value editor decides.
    attributeDialogs* dialogs = currentAttributeDialogs();
    attribute* edited = label;
    if (!dialogs || !dialogs->editOne(&edited)) {
        if (edited != label) delete edited;
        delete label;
        if (changed) *changed = 0;
        return nullptr;
    }
    if (edited != label) delete label;
    const int r = checkedReplace(this, edited, onPage, design);
    if (replaced) *replaced = r;
    return r ? nullptr : edited;
}

int port::edit(schematic* design, page* pg) {
    page* where = pg ? pg : onPage;
    if (where && where->design && where->design->editingInstance()) {
        reportMessage(msgEditingInstance, "");
        return 0;
    }
    attribute* old = attributes ? attributes->findById(ATTR_LABEL) : nullptr;
    if (old) eraseAttribute(pageDamage(pg), old);
    int changed = 0, replaced = 0;
    attribute* label = assignLabel(design, 0, nullptr, &changed, &replaced);
    if (label) drawAttribute(pageDamage(pg), label, nullptr);
    if (changed && where) where->markModified(1);
    return label ? 1 : 0;
}

int port::setStimulusAttribute(const char* value, schematic* design, page* pg) {
    if (!value) return -1;
    const attribute* current = attributes ? attributes->findById(ATTR_STIMULUS) : nullptr;
    attribute* stimulus = ownCopyOf(attributes, ATTR_STIMULUS, "", 0);
    if (!current) {
        stimulus->resetDisplay();
        stimulus->savedLayer = 0;
    }
    if (stimulus->setValue(value)) {
        delete stimulus;
        return -1;
    }
    stimulus->flags |= ATTR_DELETABLE;
    checkedReplace(this, stimulus, pg ? pg : onPage, design);
    return 0;
}

int port::getErcType() const {
    const pindef* first = symbol ? symbol->pinAt(0) : nullptr;
    return first ? first->getErcType() : 'x';
}

int port::draw(drawenv* dev, int mode) {
    if (!theLayers().isVisible(LAYER_PORT)) return 0;
    return epart::draw(dev, mode);
}

int port::erase(drawenv* dev, int mode) {
    if (!theLayers().isVisible(LAYER_PORT)) return 0;
    return epart::erase(dev, mode);
}

port* portlist::findByName(const char* name) const {
    if (!name) return nullptr;
    pageItemListIter it(this);
    for (schitem* item = it.first(); item; item = it.next()) {
        int isPin = 0;
        const char* net = item->signalName(0, &isPin);
        if (net && strcasecmp(net, name) == 0) return static_cast<port*>(item);
    }
    return nullptr;
}
