// The item-id and junction part of the page check, and the page content made for other parts of
// the editor: the interface ports of a block's schematic and parts placed row by row.
#include <cstring>
#include <strings.h>
#include <vector>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/sheets.h"
#include "editor/model/symdef.h"
#include "editor/model/symitems.h"

namespace {

constexpr unsigned msgNotGlobalPort = 2875;  // "Symbol is not a global port: "
constexpr int msgNoRoomOnSheet = 2900;

// Maps a segment to the wire or bus that owns it and leaves other items as they are, so two
// segments of one wire compare as the same item. Null stays null.
const schitem* sameItem(const schitem* s) {
    if (!s) return nullptr;
    const schitem* owner = s->ownerCopperConst();
    return owner ? owner : s;
}

// The distinct connectable items at a point: pins of parts, ports, markers and view points lying
// exactly there, and wires and buses passing through it (a wire or bus counts once).
int connectablesAt(page& pg, const point& at) {
    std::vector<const schitem*> seen;
    // Counts by item pointer, so a part with two pins on the same point adds one to the result,
    // not two.
    auto note = [&](const schitem* s) {
        for (const schitem* x : seen)
            if (x == s) return;
        seen.push_back(s);
    };
    point p = at;
    for (pageItemList* l : {static_cast<pageItemList*>(&pg.parts), static_cast<pageItemList*>(&pg.ports),
                            static_cast<pageItemList*>(&pg.markers), static_cast<pageItemList*>(&pg.viewPoints)}) {
        pageItemListIter it(l);
        for (schitem* s = it.first(); s; s = it.next()) {
            // Transient items are left out of the count, so they cannot make a junction look
            // required or too crowded.
            if (s->flags & ITEM_TRANSIENT) continue;
            schitem* owner = nullptr;
            int pin = -1;
            // The item is noted here, not the pin that was hit. The continue then skips the slower
            // search through the placed pins below.
            if (s->pinAtPoint(&p, 1, &owner, &pin, 1, nullptr, 0)) {
                note(s);
                continue;
            }
            // The placed pins of the item (which an item without its symbol still has).
            if (auto* e = dynamic_cast<epart*>(s)) {
                for (int i = 0; i < e->pinCount; ++i) {
                    if (e->pins[i].at.equals(p)) {
                        note(s);
                        break;
                    }
                }
            }
        }
    }
    // Wires and buses are tested along their whole run, not just at their ends, so a wire passing
    // straight through the point counts too.
    for (culist* l : {&pg.wires, &pg.buses}) {
        typedItemIter<copper> it(l);
        for (copper* c = it.first(); c; c = it.next())
            if (c->segmentAt(p)) note(c);
    }
    return static_cast<int>(seen.size());
}

}  // namespace

// Traces faults and carries on, so one run reports as many as it finds; the result is 1 when
// nothing was wrong and 0 otherwise. It works in three passes: item ids, then the dot of each
// junction against the number of items there, then the number of junctions at the segment ends of
// wires and buses.
int page::verifyIdsAndJunctions() {
    int sound = 1;
    // Without a design there is no id counter to compare with; the limit is then 0, which switches
    // the id tests off but leaves the junction tests running.
    const std::uint32_t limit = design ? design->peekNextItemId() : 0;
    auto checkIds = [&](pageItemList& l, const char* what, const char* segmentWhat) {
        pageItemListIter it(&l);
        for (schitem* s = it.first(); s; s = it.next()) {
            if (limit && s->itemId > limit) {
                checkTrace(4, "%s, bad schematic ID = %d", what, static_cast<int>(s->itemId));
                sound = 0;
            }
            // A segment label is passed for wires and buses alone. That is what makes the cast to
            // copper below valid, so a call for another list must keep passing null here.
            if (!segmentWhat) continue;
            for (list2pNode* n = static_cast<copper*>(s)->segments.head; n; n = n->next) {
                auto* seg = static_cast<schitem*>(n->data);
                if (limit && seg->itemId > limit) {
                    checkTrace(4, "%s, bad schematic ID = %d", segmentWhat, static_cast<int>(seg->itemId));
                    sound = 0;
                }
            }
        }
    };
    checkIds(parts, "Part", nullptr);
    checkIds(ports, "Port", nullptr);
    checkIds(markers, "Marker", nullptr);
    checkIds(wires, "Wire", "Wire Segment");
    checkIds(buses, "Bus", "Bus Segment");
    checkIds(viewPoints, "ViewPoint", nullptr);
    checkIds(annotations, "Annotation", nullptr);

    typedItemIter<junction> ji(&junctions);
    for (junction* j = ji.first(); j; j = ji.next()) {
        const int n = connectablesAt(*this, j->anchor);
        if (n < 2) {
            checkTrace(4, "Junction, but < 2 objects");
            sound = 0;
        } else if (j->dotHidden != 1 && n == 2) {
            checkTrace(4, "Junction visible, but <= 2 objects");
            sound = 0;
        } else if (j->dotHidden == 1 && n > 2) {
            checkTrace(4, "Junction not visible, but > 2 objects");
            sound = 0;
        }
    }

    auto junctionsAt = [&](const point& p) {
        int count = 0;
        typedItemIter<junction> it(&junctions);
        for (junction* j = it.first(); j; j = it.next()) {
            if (!j->anchor.equals(p)) continue;
            // A junction whose two sides lead back to the same wire or bus joins nothing new, so
            // it is not counted towards the number needed at the point.
            if (sameItem(j->side[0].item) != sameItem(j->side[1].item)) ++count;
        }
        return count;
    };
    for (culist* l : {&wires, &buses}) {
        typedItemIter<copper> it(l);
        for (copper* c = it.first(); c; c = it.next()) {
            for (list2pNode* n = c->segments.head; n; n = n->next) {
                auto* seg = static_cast<segment*>(n->data);
                // A point where several segments end is visited once for each of those ends, so a
                // single bad point can be traced more than once.
                for (const point& end : {seg->anchor, seg->endPoint}) {
                    const int k = connectablesAt(*this, end);
                    if (k < 2) continue;
                    // One junction is needed for each pair of items meeting: 2 items need 1, 3
                    // need 3 and 4 need 6.
                    const int need = k == 2 ? 1 : k * (k - 1) / 2;
                    if (junctionsAt(end) != need) {
                        checkTrace(4, "Junction, bad # of junctions at point");
                        sound = 0;
                    }
                }
            }
        }
    }
    return sound;
}

// --- interface ports ------------------------------------------------------------------------------

namespace {

// Puts the pin name into the port's LABEL: its own LABEL takes the value; a shared or derived one
// is replaced by an own copy; a port without LABEL gets a new one.
void labelPort(port* p, const char* name) {
    attribute* found = p->findAttribute("LABEL");
    if (found && !(found->flags & (ATTR_DERIVED | ATTR_ELSEWHERE))) {
        found->setValue(name);
        return;
    }
    // The shared attribute is copied rather than written to, because a new value there would also
    // show wherever else that attribute is used.
    attribute* label = found ? new attribute(*found) : attribute::attributeById(ATTR_LABEL, "", 13);
    // The copy now belongs to this port, so the marks saying that it comes from elsewhere must go;
    // otherwise the next call would treat it as shared and copy it again.
    label->flags &= ~(ATTR_DERIVED | ATTR_ELSEWHERE);
    label->setValue(name);
    if (found) {
        // When the replacement is refused, the code falls through and appends the label, so the
        // port still ends up with one of its own.
        if (p->replaceAttribute(found, label) == 0) return;
    }
    if (!p->attributes) p->attributes = new attrList;
    p->attributes->append(label);
}

}  // namespace

// Makes one port for each pin of the block symbol, planning first and creating afterwards. The
// return value is 0 on failure as well, so a caller who needs to know must pass failed, which is
// set to 1 when a port symbol is absent or of the wrong type.
int page::createInterfacePorts(symdef* blockSymbol, int* failed) {
    if (failed) *failed = 0;
    if (!blockSymbol) return 0;
    box b;
    blockSymbol->placedBox(&b, point{0, 0}, 0, 0);
    const int x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2;
    (void)x1;
    // Hidden pins are counted before planning starts, because the column of right-hand ports
    // depends on their total number.
    int hidden = 0;
    for (int i = 0; i < blockSymbol->pinCount(); ++i) {
        const pindef* pd = blockSymbol->pinAt(i);
        if (pd && pd->hidden) ++hidden;
    }
    int rowTop = 120, rowBottom = 120, leftY = 0, rightY = 0;

    // The ports are made first and placed only when every port symbol was found, so that a
    // missing or wrong port symbol leaves no half-made interface on the page.
    struct planned {
        std::string symbolName;
        symdef* symbol;
        point at;
        bool mirrored;
        std::string pinName;
    };
    std::vector<planned> plan;
    for (int i = 0; i < blockSymbol->pinCount(); ++i) {
        const pindef* pd = blockSymbol->pinAt(i);
        if (!pd) continue;
        planned next{};
        next.pinName = pd->getName();
        if (pd->hidden) {
            next.symbolName = "global";
            next.symbol = design ? design->findSymbol("global") : nullptr;
            if (!next.symbol) {
                reportMessage(msgSymbolMissing, "global");
                if (failed) *failed = 1;
                return 0;
            }
            if (next.symbol->typeLetter() != 'g') {
                reportMessage(msgNotGlobalPort, "global");
                if (failed) *failed = 1;
                return 0;
            }
            if (pd->y >= y2 / 2) {
                // Ports for hidden pins run along a row in steps of 40, the first at x 160 and the
                // second at x 200. The two rows keep separate counters, so each begins at 160.
                next.at = point{rowTop + 40, y2 + 10};
                rowTop += 40;
            } else {
                next.at = point{rowBottom + 40, y1 + 10};
                rowBottom += 40;
            }
        } else {
            const int erc = pd->getErcType();
            next.symbolName = erc == 'i' ? "IF_IN" : erc == 'o' ? "IF_OUT" : "interface";
            next.symbol = design ? design->findSymbol(next.symbolName.c_str()) : nullptr;
            if (!next.symbol) {
                reportMessage(msgSymbolMissing, next.symbolName.c_str());
                if (failed) *failed = 1;
                return 0;
            }
            if (next.symbol->typeLetter() != 'h') {
                reportMessage(msgNotInterfacePort, next.symbolName.c_str());
                if (failed) *failed = 1;
                return 0;
            }
            // Visible pins go to the right or left column according to the half of the symbol they
            // sit in, and each column steps down by 10 in pin order, whatever the spacing of the
            // pins themselves.
            if (pd->x >= x2 / 2) {
                rightY += 10;
                // The column moves right by 50 for every two hidden pins beyond the first pair: 0
                // to 2 hidden pins give x 140, 3 or 4 give 190, 5 or 6 give 240. With none, -1 / 2
                // truncates to 0.
                next.at = point{140 + 50 * ((hidden - 1) / 2), rightY};
                // In the right column IF_OUT keeps its drawn direction and the other port symbols
                // are mirrored. Ports in the left column are not mirrored.
                next.mirrored = strcasecmp(next.symbolName.c_str(), "IF_OUT") != 0;
            } else {
                leftY += 10;
                next.at = point{100, leftY};
            }
        }
        plan.push_back(next);
    }
    for (const planned& each : plan) {
        auto* p = new port;
        p->itemId = nextItemId();
        p->setSymbolName(each.symbolName.c_str());
        p->setSymbol(each.symbol, 1);
        if (each.mirrored) p->mirror(nullptr);
        labelPort(p, each.pinName.c_str());
        p->moveBy(each.at);
        list2p rebuilt;
        addPort(p, &rebuilt, 0);
        stampItem(p);
    }
    return 0;
}

// --- parts in rows ----------------------------------------------------------------------------------

int page::placeInRow(part* p, point& pos, int gapX, int gapY) {
    if (!p || !p->symbol) return msgNoRoomOnSheet;
    int width = 0, height = 0, unit = 'i';
    getSheetSize(&width, &height, nullptr, &unit);
    if (sheetLetter != 'X' && sheetLetter != 'x') {
        int pinToPin = 0;
        ::getSheetSize(sheetLetter, nullptr, nullptr, &pinToPin, nullptr);
        unscaleByGrid(pinToPin, static_cast<char>(unit), &width, &height);
    }
    box title{};
    bool hasTitle = false;
    if (annotation* t = findTitleBlock()) {
        title = t->placedBox;
        title.normalize();
        hasTitle = true;
    }
    auto boxAt = [&](point at) {
        box b;
        p->symbol->placedBox(&b, at, 0, 0);
        // The comparisons below read x2 and y2 as the far edges, so the corners must be in order
        // first.
        b.normalize();
        return b;
    };
    auto meetsTitle = [&](const box& b) { return hasTitle && b.intersect(title); };
    box b = boxAt(pos);
    // The gap must fit as well as the part: with width 1000 and gapX 20, a box ending at 980 stays
    // in the row and one ending at 990 wraps.
    if (b.x2 + gapX > width || meetsTitle(b)) {
        int lowest = 0;
        typedItemIter<part> it(&parts);
        for (part* q = it.first(); q; q = it.next()) {
            // Parts belong to the current row when their anchor has exactly the row's y. The new
            // row starts below the lowest of their boxes: bottoms at 80 and 110 with gapY 20 give
            // y 130.
            if (q->anchor.y != pos.y) continue;
            box qb = q->placedBox;
            qb.normalize();
            if (qb.y2 > lowest) lowest = qb.y2;
        }
        pos.x = gapX;
        pos.y = lowest + gapY;
        b = boxAt(pos);
        // There is a single retry. If the new row is too low or runs into the title block, the
        // sheet counts as full.
        if (b.y2 + gapY > height || meetsTitle(b)) return msgNoRoomOnSheet;
    }
    p->moveBy(pos);
    addPart(p, nullptr, 0);
    stampItem(p);
    // Only x advances, measured from the box edge rather than the anchor. The y must stay the
    // same, since the wrap above finds the row's parts by it.
    pos.x = b.x2 + gapX;
    return 0;
}

int page::checkViewInterfaces(const char* viewName) {
    int status = 0;
    pageItemListIter it(&parts);
    for (schitem* s = it.first(); s; s = it.next()) {
        auto* p = dynamic_cast<part*>(s);
        if (!p) continue;
        const int result = p->checkViewInterface(viewName);
        // The first failure is kept as the result, yet the remaining parts are still checked.
        if (result && !status) status = result;
    }
    return status;
}
