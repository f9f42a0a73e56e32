// Symbol-drawn items whose symbol changes (a library changed, a symbol went missing, the user chose
// another one), numbering with reference counters, and the pin operations that take junctions
// apart or lay wire stubs at pins.
#include <cstdio>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/heldjunction.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/refdes.h"
#include "editor/model/pinrenames.h"
#include "editor/model/symitems.h"

namespace {

bool isPortType(int t) { return t == 'o' || t == 'g' || t == 'h'; }

// Where a placed item stands, for the reports about its symbol.
std::string placeText(const basepart& item, symbolSource* libs, page* pg) {
    const std::string design = libs ? libs->instanceName() : std::string();
    char buf[400];
    std::snprintf(buf, sizeof buf, "%s, design %s, page %d, at (%d, %d)", item.getSymbolName(), design.c_str(),
                  pg ? pg->getNumber() : -1, item.anchor.x, item.anchor.y);
    return buf;
}

// Takes a junction out of the page; one never kept by an edit step (no time stamp) is deleted.
// One made in an earlier step stays parked, its sides pointing at the versions of that step, so
// that an undo finds it joining the items it joined then.
void dropJunction(junction* j, page* pg) {
    if (pg) {
        pg->removeJunction(j);
        if (j->stamp < 1) pg->unparkJunction(j);
        else if (j->stamp < pg->currentStamp) j->undoVersion(pg);
    }
    if (j->stamp < 1) delete j;
}

// The index of the symbol's pin of that name (any case); -1 when it has none.
std::vector<pinRename>& liveRenames() {
    static std::vector<pinRename> renames;
    return renames;
}

int pinIndexIn(const symdef& symbol, const char* name) {
    for (int i = 0; name && i < symbol.pinCount(); ++i)
        if (const pindef* p = symbol.pinAt(i); p && strcasecmp(p->getName(), name) == 0) return i;
    return -1;
}

// Before an item takes a symbol with other pins: a copy of each of its junctions whose pins the
// new symbol has by the same names at the junction's point, its own sides renumbered for the new
// pins (made again once the item is back on the page). Each other junction is held by the page,
// which keeps its record in the file, and reported with the item and the pin.
std::vector<junction*> carryJunctionsOver(epart& item, page* pg, const symdef& newSymbol) {
    std::vector<junction*> copies;
    for (list2pNode* n = item.pinJunctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        auto copy = std::make_unique<junction>();
        if (copy->copyJunction(nullptr, *j)) continue;
        const char* lost = nullptr;
        for (junctionSide& sd : copy->side) {
            if (!sd.item || sd.item->itemId != item.itemId) continue;
            for (int i = 0; !lost && i < sd.conns->count(); ++i) {
                jconn* c = sd.conns->connAt(i);
                const pindef* was = item.symbol ? item.symbol->pinAt(c->pin) : nullptr;
                const char* name = was ? was->getName() : "";
                int now = pinIndexIn(newSymbol, name);
                // A pin the symbol editor renamed keeps its connection under the new name.
                if (const char* renamed = now < 0 ? renamedPin(item.getSymbolName(), name) : nullptr)
                    now = pinIndexIn(newSymbol, renamed);
                point at{};
                if (now < 0 || newSymbol.pinPosition(now, item.anchor, item.mirrored, item.rotation, &at) < 0 ||
                    !at.equals(j->anchor)) {
                    lost = name;
                    break;
                }
                c->pin = now;
            }
        }
        if (!lost) {
            copies.push_back(copy.release());
            continue;
        }
        holdJunction(*pg, j);
        const char* owner = item.attributes ? item.attributes->getValueById(ATTR_REFDES) : nullptr;
        if (!owner && item.attributes) owner = item.attributes->getValueById(ATTR_LABEL);
        char text[400];
        std::snprintf(text, sizeof text,
                      "pin %s of %s (symbol %s), page %d, at (%d, %d); the connection is kept in the file", lost,
                      owner ? owner : "", item.getSymbolName(), pg->getNumber(), j->anchor.x, j->anchor.y);
        reportMessage(msgPinNotFound, text);
    }
    return copies;
}

}  // namespace

pinRenameScope::pinRenameScope(std::vector<pinRename> renames) { liveRenames() = std::move(renames); }

pinRenameScope::~pinRenameScope() { liveRenames().clear(); }

const char* renamedPin(const char* symbolName, const char* pinName) {
    if (!symbolName || !pinName) return nullptr;
    for (const pinRename& r : liveRenames())
        if (strcasecmp(r.symbol.c_str(), symbolName) == 0 && strcasecmp(r.from.c_str(), pinName) == 0)
            return r.to.c_str();
    return nullptr;
}

page* epart::placedOn() {
    if (auto* p = dynamic_cast<part*>(this)) return p->onPage;
    if (auto* p = dynamic_cast<port*>(this)) return p->onPage;
    return nullptr;
}

// --- the item for a symbol ----------------------------------------------------------------------

basepart* newItemForSymbol(const char* symbolName, symdef* symbol) {
    basepart* item = nullptr;
    switch (symbol ? symbol->typeLetter() : 'p') {
    case 'o':
    case 'g':
    case 'h': item = new port; break;
    case 'v':
    case 'j': item = new setviewpt; break;
    case 'e': item = new marker; break;
    case 'a':
    case 'k':
    case 'b': item = new annotation; break;
    default: item = new part; break;
    }
    item->setSymbolName(symbolName);
    item->setSymbol(symbol, 1);
    if (auto* e = dynamic_cast<epart*>(item)) e->recomputePinPositions();
    return item;
}

// --- changing the symbol ------------------------------------------------------------------------

int basepart::changeSymbol(page*, const char* newName, symdef* newSymbol, int keepOwnAttributes, refdesCounters*) {
    if (newName && std::string(newName) != getSymbolName()) setSymbolName(newName);
    symbol = newSymbol;
    if (!attributes) attributes = new attrList;
    // The attributes as they stand: defaults of the old symbol stay out; the rest is kept as own
    // copies (keepOwnAttributes) or given up.
    std::vector<attribute*> before;
    std::vector<bool> wasOwn;
    for (list2pNode* n = attributes->head; n; n = n->next) {
        attribute* a = attributes->at(n);
        before.push_back(a);
        wasOwn.push_back(!attributes->isShared(a) && !a->isSymbolOwned() && !(a->flags & ATTR_BORROWED) &&
                         !a->isInstanceAttribute());
    }
    if (keepOwnAttributes) {
        attributes->releaseAll();
        for (size_t i = 0; i < before.size(); ++i) {
            attribute* a = before[i];
            if (!a->isInstanceAttribute() && a->isSymbolOwned()) continue;
            attribute* fresh = a->cloneAttribute();
            fresh->flags &= ~ATTR_SYMBOL_OWNED;
            fresh->flags |= ATTR_CHANGEABLE | ATTR_DELETABLE;
            attributes->append(fresh);
            if (wasOwn[i]) delete a;
        }
    } else {
        releaseTargetAttributes(nullptr);
        attributes->dropAppended();
    }
    // The new symbol's defaults that the item does not override, as the shared leading run.
    if (const attrList* defaults = newSymbol ? newSymbol->defaultAttributes() : nullptr) {
        for (list2pNode* n = defaults->tail; n; n = n->prev) {
            attribute* d = defaults->at(n);
            if (!attributes->findMatch(d)) attributes->prependMarked(d);
        }
    }
    // Saved attributes: a saved default follows the new symbol (or goes); the others become
    // changeable own attributes.
    if (attrList* saved = savedAttributes()) {
        const attrList* defaults = newSymbol ? newSymbol->defaultAttributes() : nullptr;
        for (list2pNode* n = saved->head; n;) {
            attribute* a = saved->at(n);
            n = n->next;
            if (a->isSymbolOwned()) {
                attribute* replacement = defaults ? defaults->findMatch(a) : nullptr;
                if (replacement) saved->replaceInPlace(a, replacement);
                else saved->remove(a);
            } else {
                a->flags |= ATTR_CHANGEABLE | ATTR_DELETABLE;
            }
        }
    }
    derivePartAttribute();
    recomputeBox();
    return 0;
}

int epart::changeSymbol(page* pg, const char* newName, symdef* newSymbol, int keepOwnAttributes,
                        refdesCounters* counters) {
    const bool samePins = !symbol || (newSymbol && symbol->pinArray() && symbol->pinArray() == newSymbol->pinArray());
    std::vector<junction*> rejoin;
    if (samePins) {
        symbol = newSymbol;
    } else {
        // Other pins: the connections are taken apart and made again for the new ones, by pin name.
        if (pg && newSymbol) rejoin = carryJunctionsOver(*this, pg, *newSymbol);
        if (pg) {
            detachPinJunctions(pg);
            removeFromPage(pg, 0);
        }
        allocatePins(0);
        symbol = newSymbol;
        moveBy(point{0, 0});
    }
    basepart::changeSymbol(pg, newName, newSymbol, keepOwnAttributes, counters);
    recomputePinPositions();
    if (!samePins && pg) {
        addToPage(pg, 0);
        connectPinsOnPage(pg);
        for (junction* j : rejoin) {
            schitem* other = nullptr;
            for (junctionSide& sd : j->side) {
                if (sd.item && sd.item->itemId == itemId) {
                    sd.item = this;
                    continue;
                }
                // The other item's version for this step (taking the old junction apart made it).
                if (sd.item && sd.item->stamp > 0 && sd.item->stamp < pg->currentStamp) {
                    if (schitem* current = sd.item->makeNewVersion(pg)) sd.item = current;
                }
                other = sd.item;
            }
            bool made = false;
            for (list2pNode* n = pinJunctions.head; n && !made; n = n->next)
                made = static_cast<junction*>(n->data)->sameAs(*j) != 0;
            if (made) {
                delete j;
                continue;
            }
            addJunction(j);
            if (other) other->addJunction(j);
            j->addToPage(pg, 0);
        }
    } else {
        for (junction* j : rejoin) delete j;
    }
    if (!keepOwnAttributes && counters) {
        const std::uint32_t newId = pg ? pg->nextItemId() : itemId;
        numberWith(newId, counters);
    }
    // Junctions whose names now meet two buses of one name have their items joined again.
    list2p joined;
    if (collectJoinedItems(&joined) & 2) {
        auto* first = joined.head ? dynamic_cast<epart*>(static_cast<schitem*>(joined.head->data)) : nullptr;
        for (list2pNode* n = joined.head ? joined.head->next : nullptr; first && n; n = n->next) {
            if (auto* other = dynamic_cast<epart*>(static_cast<schitem*>(n->data))) first->connectPinsTo(other, pg);
        }
    }
    return 0;
}

int epart::connectPinsOnPage(page* pg) {
    if (!pg || !symbol) return 0;
    int made = 0;
    for (pageItemList* list : {static_cast<pageItemList*>(&pg->parts), static_cast<pageItemList*>(&pg->ports)}) {
        pageItemListIter it(list);
        for (schitem* item = it.first(); item; item = it.next()) {
            auto* other = static_cast<epart*>(item);
            if (other == this || other->itemId == itemId) continue;
            made |= connectPinsTo(other, pg);
        }
    }
    return made;
}

void epart::numberWith(std::uint32_t id, refdesCounters* counters) {
    itemId = id;
    attribute* refdes = attributes ? attributes->findById(ATTR_REFDES) : nullptr;
    if (!counters || !refdes || (refdes->flags & ATTR_FIXED)) return;
    const char* templ = refdes->isSymbolOwned() ? refdes->value : symbolRefdesTemplate();
    const std::string number = counters->expand(templ ? templ : "");
    setRefdes(number.c_str());
}

const char* basepart::symbolRefdesTemplate() const { return symbol ? symbol->defaultValue(ATTR_REFDES) : nullptr; }

const char* basepart::getRefdes() const {
    const char* v = attributes ? attributes->getValueById(ATTR_REFDES) : nullptr;
    return v;
}

// --- resolving the symbol again -----------------------------------------------------------------

namespace {

// The definition an item takes when looked up again: its own name in the libraries, a marker
// symbol, else "UNKNOWN" (2814 into *status). Null when UNKNOWN is missing too (2823 reported).
symdef* lookUpAgain(basepart& item, symbolSource* libs, page* pg, int report, int* status) {
    *status = 0;
    symdef* found = libs->findSymbol(item.getSymbolName());
    if (!found) {
        symdef* markerSymbol = libs->findMarkerSymbol(item.getSymbolName());
        if (markerSymbol && markerSymbol->typeLetter() == 'e') found = markerSymbol;
    }
    if (found) return found;
    *status = msgCannotFindSymbol;
    if (report) reportMessage(msgCannotFindSymbol, placeText(item, libs, pg).c_str());
    found = libs->findSymbol("UNKNOWN");
    if (!found) reportMessage(msgNoUnknownSymbol, "");
    return found;
}

}  // namespace

int basepart::resolveSymbolFrom(symbolSource* libs, page* pg, int report) {
    if (!libs) return 0;
    // A block's own symbol lives in the design with it: no library holds it, and a change of the
    // libraries leaves it as it is.
    if (auto* asBlock = dynamic_cast<block*>(this); asBlock && asBlock->ownSymbol && symbol == asBlock->ownSymbol)
        return 0;
    // A part also looks its package up again.
    if (auto* asPart = dynamic_cast<part*>(this)) return asPart->resolvePartSymbolFrom(libs, pg, report);
    int status = 0;
    symdef* found = lookUpAgain(*this, libs, pg, report, &status);
    if (!found) return msgNoUnknownSymbol;
    if (found == symbol) return status;
    if (symbol && found->typeLetter() != symbol->typeLetter()) {
        if (int r = replaceForSymbolType(found, libs, pg)) return r;
    }
    if (int r = changeSymbol(pg, getSymbolName(), found, 1, nullptr)) return r;
    return msgSymbolChanged;
}

int part::resolvePartSymbolFrom(symbolSource* libs, page* pg, int report) {
    if (!libs) return 0;
    int status = 0;
    symdef* found = lookUpAgain(*this, libs, pg, report, &status);
    if (!found) return msgNoUnknownSymbol;
    packageLibraries* packages = libs->packageLookup();
    // Without package libraries the package is not in question: the bound one stays.
    // The name the package was bound by (with SOURCE), so that a part placed with a source keeps it.
    const std::string component = componentName(true);
    packageView* pkg = !packages           ? packageData
                       : component.empty() ? nullptr
                                           : findPackageFor(packages, component.c_str());
    if (found == symbol && pkg == packageData) return status;
    if (symbol && found->typeLetter() != symbol->typeLetter()) {
        if (int r = replaceForSymbolType(found, libs, pg)) return r;
    }
    if (int r = changeSymbol(pg, getSymbolName(), found, 1, nullptr)) return r;
    if (pkg != packageData) {
        // The pin numbers come from the package: a new one numbers them again.
        bindPackage(pkg);
        assignPinNumbers(0);
    }
    return msgSymbolChanged;
}

int part::changeSymbolAndPackage(packageLibraries* libs, page* pg, const char* symbolName, symdef* newSymbol,
                                 int keepOwnAttributes, refdesCounters* counters) {
    if (int r = changeSymbol(pg, symbolName, newSymbol, keepOwnAttributes, counters)) return r;
    if (!keepOwnAttributes) return updatePackageInfo(libs, nullptr);
    return 0;
}

int basepart::replaceForSymbolType(symdef* newSymbol, symbolSource* libs, page* pg) {
    if (!newSymbol) return 0;
    if (symbol && isPortType(symbol->typeLetter()) && isPortType(newSymbol->typeLetter())) return 0;
    if (pg) {
        // Without a page the new item would belong to nobody: the item then stays as it is and
        // the caller learns the type changed from the result.
        removeFromPage(pg, 0);
        basepart* fresh = newItemForSymbol(getSymbolName(), newSymbol);
        fresh->itemId = itemId;
        fresh->rotation = rotation;
        fresh->mirrored = mirrored;
        fresh->moveBy(anchor);
        fresh->addToPage(pg, 0);
        pg->addTouched(fresh);
        pg->addTouched(this);
        flags |= ITEM_TRANSIENT;
    }
    reportMessage(msgSymbolTypeChanged, placeText(*this, libs, pg).c_str());
    return msgSymbolTypeChanged;
}

// --- turning, dragging and taking junctions apart ---------------------------------------------

int epart::rotate(point* centre) {
    basepart::rotate(centre);
    recomputePinPositions();
    return 0;
}

int epart::mirror(point* centre) {
    basepart::mirror(centre);
    recomputePinPositions();
    return 0;
}

int epart::dragBy(dragContext*, point delta, int) {
    const int state = selection();
    if (state == 2 || state == 3) return 0;
    if (pinJunctions.head) detachPinJunctions(placedOn());
    moveBy(delta);
    return 0;
}

void epart::detachPinJunctions(page* pg) {
    std::vector<junction*> taken;
    for (list2pNode* n = pinJunctions.head; n; n = n->next) taken.push_back(static_cast<junction*>(n->data));
    for (junction* j : taken) j->erase(pageDamage(pg), 0);
    pinJunctions.clear();
    // The first junction goes last and refreshes the dots that remain, once.
    for (size_t i = 1; i <= taken.size(); ++i) {
        junction* j = taken[i % taken.size()];
        const bool last = i == taken.size();
        if (schitem* other = j->getConnectionsOf(this); other && other != this) other->connectedItem(j, last, pg);
        dropJunction(j, pg);
    }
}

int epart::collectJoinedItems(list2p* items) {
    int result = 0;
    for (list2pNode* n = pinJunctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        const int r = j->matchSignals(this);
        result |= r;
        if (r != 2 || !items) continue;
        schitem* other = j->getConnectionsOf(this);
        if (!other || other->itemId == itemId) continue;
        list2pPos pos = nullptr;
        items->addUnique(other, pos);
    }
    return result;
}

int epart::connectPinStub(point at, int dx, int dy, junction* j, page* pg) {
    int index = -1;
    const pinInstance* pin = findPinAtPoint(at, &index);
    if (!pin) return 0;
    if (j) {
        j->erase(pageDamage(pg), 0);
        if (pg) j->removeFromPage(pg, 0);
        if (j->stamp < 1) {
            if (pg) pg->unparkJunction(j);
            delete j;
        }
    }
    if (dx == 0 && dy == 0) return 0;  // a stub of no length is no segment
    segment* stub = nullptr;
    if (bitRangeCount(pin->pinName()) < 2) stub = new wireseg(&at);
    else stub = new busseg(&at);
    stub->setEnd(point{at.x + dx, at.y + dy});
    stub->connectAfterPlace(pg, nullptr);
    if (!stub->getOwner()) {
        // Nothing took the segment (no page, or no support for it yet): it is not left behind.
        delete stub;
        return 0;
    }
    stub->draw(pageDamage(pg), 0);
    return 0;
}

char* basepart::describe(char* buffer, int size) {
    if (!buffer || size <= 0) return nullptr;
    const char* who = getRefdes();
    if (!who) who = attributes ? attributes->getValueById(ATTR_LABEL) : nullptr;
    std::snprintf(buffer, static_cast<size_t>(size), "%s   PartName: %s", who ? who : "", getSymbolName());
    return buffer;
}
