/*
 * Merges the boxes of a symbol's graphics, pins, shown pin names and shown attributes into one
 * box. The body is walked first, when there is one, then the attributes, and each box goes into an
 * extentBuilder that yields the final answer.
 */
#include "editor/symbols/symextent.h"

#include <algorithm>
#include <climits>

#include "editor/draw/gprim.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"

namespace {

struct extentBuilder {
    // Starts inside out, so the first box added sets all four sides. Corners may come in either
    // order: adding (10, 5, 0, 20) gives (0, 5, 10, 20).
    box b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    void add(int x1, int y1, int x2, int y2) {
        b.x1 = std::min({b.x1, x1, x2});
        b.y1 = std::min({b.y1, y1, y2});
        b.x2 = std::max({b.x2, x1, x2});
        b.y2 = std::max({b.y2, y1, y2});
    }
    // x1 stays above x2 only while nothing has been added.
    box result() const { return b.x1 > b.x2 ? box{0, 0, 0, 0} : b; }
};

}  // namespace

box symDrawnExtent(const libsymdef& symbol) {
    extentBuilder e;
    if (symbol.body) {
        for (const auto& g : symbol.body->graphics) {
            box r{};
            if (g->getBounds(&r.x1, &r.y1, &r.x2, &r.y2) == 0) e.add(r.x1, r.y1, r.x2, r.y2);
        }
        for (int i = 0; i < symbol.body->pins.count(); ++i) {
            pindef* p = symbol.body->pins.pinAt(i);
            box r{};
            p->lineBox(&r, point{}, point{}, 0, 0, 0, 0);
            e.add(r.x1, r.y1, r.x2, r.y2);
            if (p->name.str && *p->name.str && p->name.isShown() && p->name.getBounds(&r.x1, &r.y1, &r.x2, &r.y2) == 0)
                e.add(r.x1, r.y1, r.x2, r.y2);
        }
    }
    // An attribute's own bounds are relative to its anchor: its box is the laid-out one.
    for (list2pNode* n = symbol.attributes.head; n; n = n->next) {
        attribute* a = symbol.attributes.at(n);
        if (!a || !a->isShown()) continue;
        box r{};
        point zero{};
        a->layout(&zero, &zero, 0, 0, &r);
        e.add(r.x1, r.y1, r.x2, r.y2);
    }
    return e.result();
}
