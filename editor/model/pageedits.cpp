// Page-wide edits: selection by area and of the whole page, and replacing the symbol of the items
// that use a given symbol (by name, by wildcard pattern or by selection).
#include <cstring>
#include <strings.h>

#include <unordered_set>
#include <vector>

#include "editor/model/conductors.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/schgraph.h"
#include "editor/model/symitems.h"
#include "runtime/list2p.h"
#include "runtime/textutil.h"

namespace {

constexpr int msgPartNotFound = 3220;  // "Part not found"

void markSelected(schitem* item) { item->flags = (item->flags & ~ITEM_SELECTION) | 1u; }

// A selection list that takes each item once, its members known without a search of the list
// (Select All on a page of many thousand items).
class onceList {
public:
    explicit onceList(list2p* l) : list_(l) {
        for (list2pNode* n = l->head; n; n = n->next) seen_.insert(n->data);
    }
    void add(schitem* item) {
        if (seen_.insert(item).second) list_->append(item);
    }
    // The segments of the wire or bus that the area holds (every one without an area), marked.
    void addSegments(copper* c, const box* area) {
        list2p found;
        c->selectInBox(area, &found);
        for (list2pNode* n = found.head; n; n = n->next) add(static_cast<schitem*>(n->data));
    }

private:
    list2p* list_;
    std::unordered_set<const void*> seen_;
};

int symbolType(const basepart* item) { return item && item->symbol ? item->symbol->typeLetter() : 0; }

int isFrameAnnotation(const annotation* a) {
    int t = symbolType(a);
    return t == 'k' || t == 'b';
}

// The list that holds items of a symbol's type letter; null for a letter outside the table.
pageItemList* listForType(page& pg, int letter) {
    if (letter && std::strchr("pmindscr", letter)) return &pg.parts;
    if (letter && std::strchr("ogh", letter)) return &pg.ports;
    if (letter && std::strchr("akb", letter)) return &pg.annotations;
    if (letter && std::strchr("vj", letter)) return &pg.viewPoints;
    return nullptr;
}

// Walks the items that were visible when the walk began, so that the new versions the changes
// append are not visited. The items are taken first: a change may take its item out of the list
// and put it back at the end (a part whose symbol changes is joined again), which would leave a
// walk over the list itself on a freed node.
template <class Fn>
void walkToOldEnd(pageItemList& list, Fn fn) {
    std::vector<schitem*> items;
    pageItemListIter walk(&list);
    for (schitem* item = walk.first(); item; item = walk.next()) items.push_back(item);
    for (schitem* item : items) fn(static_cast<basepart*>(item));
}

int changeOne(page& pg, basepart* item, const char* newName, symdef* symbol, bool keepOwn, refdesCounters* counters,
              pageItemList* list) {
    return item->changeSymbol(&pg, newName, symbol, keepOwn ? 1 : 0, list == &pg.parts ? counters : nullptr);
}

void markChanged(page& pg, int changed) {
    if (changed <= 0) return;
    if (pg.design) pg.design->setModified(1);
    pg.state |= PAGE_MODIFIED;
}

}  // namespace

int page::selectInBox(box* area, list2p* selection) {
    if (!area || !selection) return 0;
    pageItemList* lists[] = {&graphics, &wires, &buses, &parts, &ports, &annotations, &viewPoints, &markers};
    onceList picked(selection);
    for (pageItemList* l : lists) {
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next()) {
            if (l == &wires || l == &buses) {
                picked.addSegments(static_cast<copper*>(item), area);
                continue;
            }
            if (!item->enclosedBy(area, 0)) continue;
            markSelected(item);
            picked.add(item);
        }
    }
    return selection->last >= 0 ? 1 : 0;
}

int page::selectAll(list2p* selection) {
    if (!selection) return 0;
    pageItemList* lists[] = {&graphics, &parts, &ports, &viewPoints, &markers};
    onceList picked(selection);
    for (pageItemList* l : lists) {
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next()) {
            markSelected(item);
            picked.add(item);
        }
    }
    for (pageItemList* l : {static_cast<pageItemList*>(&wires), static_cast<pageItemList*>(&buses)}) {
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next())
            picked.addSegments(static_cast<copper*>(item), nullptr);
    }
    typedItemIter<annotation> ai(&annotations);
    for (annotation* a = ai.first(); a; a = ai.next()) {
        if (isFrameAnnotation(a)) continue;
        markSelected(a);
        picked.add(a);
    }
    return selection->last + 1;
}

int page::replaceSymbol(int* count, const char* oldName, const char* newName, int unused, bool keepOwnAttributes,
                        refdesCounters* counters, bool selectedOnly) {
    if (count) *count = 0;
    if (oldName && hasWildcard(oldName))
        return replaceSymbolsMatching(count, oldName, newName, unused, keepOwnAttributes, counters, selectedOnly);
    symdef* symbol = (design && newName) ? design->findSymbol(newName) : nullptr;
    if (!symbol) return msgPartNotFound;
    pageItemList* list = listForType(*this, symbol->typeLetter());
    int changed = 0;
    if (list) {
        walkToOldEnd(*list, [&](basepart* item) {
            if (list == &parts && item->isBlock()) return;
            const bool takes =
                selectedOnly ? item->isSelected() != 0 : (oldName && strcasecmp(item->getSymbolName(), oldName) == 0);
            if (!takes) return;
            if (changeOne(*this, item, newName, symbol, keepOwnAttributes, counters, list) == 0) ++changed;
        });
    }
    if (count) *count = changed;
    markChanged(*this, changed);
    return 0;
}

int page::replaceSymbolsMatching(int* count, const char* pattern, const char* newName, int, bool keepOwnAttributes,
                                 refdesCounters* counters, bool selectedOnly) {
    if (count) *count = 0;
    if (!pattern || !newName) return msgPartNotFound;
    const bool renameEach = hasWildcard(newName) != 0;
    symdef* fixed = nullptr;
    pageItemList* only = nullptr;
    if (!renameEach) {
        fixed = design ? design->findSymbol(newName) : nullptr;
        if (!fixed) return msgPartNotFound;
        only = listForType(*this, fixed->typeLetter());
        if (!only) return 0;
    }
    int changed = 0;
    pageItemList* lists[] = {&parts, &ports, &annotations, &viewPoints};
    for (pageItemList* l : lists) {
        if (only && l != only) continue;
        walkToOldEnd(*l, [&](basepart* item) {
            // "Selected only" narrows the matching items to the selected ones.
            if (!wildcardMatch(pattern, item->getSymbolName())) return;
            if (selectedOnly && !item->isSelected()) return;
            const char* name = newName;
            symdef* symbol = fixed;
            char renamed[100];
            if (renameEach) {
                if (wildcardRename(item->getSymbolName(), pattern, newName, renamed, sizeof renamed)) {
                    reportMessage(msgInvalidReplacementPattern, item->getSymbolName());
                    return;
                }
                name = renamed;
                symbol = design ? design->findSymbol(renamed) : nullptr;
                if (!symbol) {
                    reportMessage(msgPartNotFound, renamed);
                    return;
                }
            }
            if (changeOne(*this, item, name, symbol, keepOwnAttributes, counters, l) == 0) ++changed;
        });
    }
    if (count) *count = changed;
    markChanged(*this, changed);
    return 0;
}

int page::refreshSymbols(list2p* replaced, int mode) {
    clearHistory();
    int status = 0;
    pageItemList* lists[] = {&parts, &ports, &annotations, &viewPoints, &markers};
    for (pageItemList* l : lists) {
        // A replaced item leaves the list while it is walked: take the items first.
        std::vector<schitem*> items;
        pageItemListIter it(l);
        for (schitem* s = it.first(); s; s = it.next()) items.push_back(s);
        for (schitem* s : items) {
            const int result = s->resolveSymbol(mode, 0, 0);
            if (result && !status) status = result;
            if (result != msgSymbolTypesChanged || !(s->flags & ITEM_TRANSIENT)) continue;
            list2pPos pos = nullptr;
            if (l->find(s, pos)) l->removeAt(pos);
            if (replaced) replaced->append(s);
        }
    }
    if (status && replaced && replaced->head) clearHistory();
    return status;
}
