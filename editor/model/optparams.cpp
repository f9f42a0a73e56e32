// The optimizer parameters of an optimizer part (symbol type 'r'): up to eight parameters, each
// kept as seven attributes whose names end in the parameter's digit, converted to and from the
// records of the optimizer file and dialog.
#include <cstring>
#include <string>
#include <strings.h>

#include "editor/model/attribute.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/parts_internal.h"
#include "editor/model/symitems.h"

namespace {

constexpr int maxParameters = 8;

std::string keyOf(const char* stem, int n) { return std::string(stem) + static_cast<char>('0' + n); }

const char* valueNamed(const part& p, const char* stem, int n) {
    const attribute* a = p.attributes ? p.attributes->findByName(keyOf(stem, n).c_str()) : nullptr;
    return a ? a->value : "";
}

}  // namespace

int part::getOptimizerParameters(std::vector<optParam>* list) {
    if (!isOptimizerPart()) return 1;
    if (!list) return 0;
    list->clear();
    for (int n = 1; n <= maxParameters; ++n) {
        const char* name = valueNamed(*this, "name", n);
        if (!*name) break;
        optParam r;
        r.name = name;
        r.enable = *valueNamed(*this, "enable", n) != 0;
        r.initval = valueNamed(*this, "initval", n);
        r.curval = valueNamed(*this, "curval", n);
        r.loval = valueNamed(*this, "loval", n);
        r.hival = valueNamed(*this, "hival", n);
        r.tol = valueNamed(*this, "tol", n);
        list->push_back(r);
    }
    return 0;
}

int part::setOptimizerParameters(const std::vector<optParam>& list) {
    if (!isOptimizerPart()) return 1;
    page* pg = onPage;
    bool changed = false;
    auto set = [&](const char* stem, int n, const std::string& value, bool fromRecord) {
        const std::string key = keyOf(stem, n);
        attribute* a = attributes ? attributes->findByName(key.c_str()) : nullptr;
        if (!a) {
            // A parameter the design's optimizer file holds is kept even when the part's symbol
            // has no attribute for it; emptying a slot the part does not have needs nothing.
            if (!fromRecord) return;
            if (!attributes) attributes = new attrList;
            attribute* fresh = attribute::attributeByName(key.c_str(), value.c_str());
            fresh->resetDisplay();
            attributes->append(fresh);
            changed = true;
            return;
        }
        if (strcasecmp(a->value, value.c_str()) == 0) return;
        attribute* fresh = a->cloneAttribute();
        fresh->setValue(value.c_str());
        fresh->flags &= ~ATTR_SYMBOL_OWNED;
        replacePartAttribute(*this, a, fresh, pg);
        changed = true;
    };
    const int count = static_cast<int>(list.size()) < maxParameters ? static_cast<int>(list.size()) : maxParameters;
    for (int k = 1; k <= maxParameters; ++k) {
        const bool have = k <= count;
        const optParam empty;
        const optParam& r = have ? list[static_cast<size_t>(k - 1)] : empty;
        set("name", k, r.name, have);
        set("curval", k, r.curval, have);
        set("initval", k, r.initval, have);
        set("enable", k, r.enable ? "Y" : "", have);
        set("loval", k, r.loval, have);
        set("hival", k, r.hival, have);
        set("tol", k, r.tol, have);
    }
    if (changed && pg) {
        pg->markModified(0);
        if (pg->design) {
            pg->design->setModified(1);
            pg->design->setOptimizerChanged();
        }
    }
    return 0;
}

int part::edit(schematic* design, page* pg) {
    if (!isOptimizerPart()) return epart::edit(design, pg);
    optimizerDialogHook* dialog = currentOptimizerDialog();
    if (!dialog || !attributes) return 0;
    // The dialog works on copies; what it changed replaces the part's attributes one by one.
    std::vector<attribute*> originals;
    attrList working;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        originals.push_back(attributes->at(n));
        working.append(attributes->at(n)->cloneAttribute());
    }
    int changed = 0;
    const int ok = dialog->run(this, &working, &changed) == 1 && changed;
    std::vector<attribute*> copies;
    for (list2pNode* n = working.head; n; n = n->next) copies.push_back(working.at(n));
    working.releaseAll();
    int replaced = 0;
    for (size_t i = 0; i < copies.size(); ++i) {
        attribute* original = i < originals.size() ? originals[i] : nullptr;
        if (ok && original && std::strcmp(original->value, copies[i]->value) != 0) {
            copies[i]->flags &= ~ATTR_SYMBOL_OWNED;
            replacePartAttribute(*this, original, copies[i], pg);
            replaced = 1;
        } else {
            delete copies[i];
        }
    }
    // A dialog may write the parameters into the part itself (a parameter it added has no
    // attribute in the working copy): its report of a change counts as a change too.
    if (!replaced && !ok) return 0;
    draw(pageDamage(pg), 0);
    if (pg) {
        pg->markModified(0);
        if (pg->design) {
            pg->design->setModified(1);
            // The parameters go to the design's optimizer file at the next save.
            pg->design->setOptimizerChanged();
        }
    }
    return 1;
}
