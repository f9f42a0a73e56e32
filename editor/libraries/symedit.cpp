// Editing services of a library symbol for the symbol editor and the wizards (the members listed
// under "Editing services" in symlib.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "editor/draw/zrect.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "editor/foundation/nameutil.h"
#include "runtime/pathname.h"
#include "runtime/textutil.h"

namespace {

// Message numbers that checkPins hands to reportLibraryProblem; its own return value uses the
// separate result bits. msgPinInvalidName is different: nextPinName returns it directly when the
// caller gives no place for the name.
constexpr int msgPinDuplicateName = 3275;    // "Duplicate pin name:"
constexpr int msgPinDuplicateNumber = 3276;  // "Duplicate pin number: "
constexpr int msgPinCoincident = 3277;       // "Coincident pin connection points: "
constexpr int msgPinOffGrid = 3278;          // "Pins not integral grids from origin or not in bbox: "
constexpr int msgPinNameFar = 3279;          // "Pin Name not within two grid space units of its pin : "
constexpr int msgPinInvalidName = 3257;      // "Invalid pin name "

// Copies the pointers, not the pins, so the array may be emptied and refilled while the result is
// walked, as sortPins does. A null array gives an empty list, which lets callers pass pinArray()
// untested.
std::vector<pindef*> pinsOf(const pindefArray* pins) {
    std::vector<pindef*> out;
    if (pins)
        for (int i = 0; i < pins->count(); ++i) out.push_back(pins->pinAt(i));
    return out;
}

// Turns a missing number into an empty string, so callers can test its first character or pass it
// to strcmp without a null check.
const char* numberOf(const pindef* p) {
    const char* n = p->getPinNumber();
    return n ? n : "";
}

}  // namespace

// Maps a direction letter to a body side: 1 left, 2 bottom, 3 right, 4 top, as fitOutline places
// the pins. Other letters count as left, so the result stays within 1 to 4 and can index the
// five-element arrays of fitOutline, whose element 0 is unused.
int libsymdef::pinSide(int direction) {
    switch (direction) {
    case 'v': return 2;
    case 'u': return 3;
    case 'd': return 4;
    default: return 1;
    }
}

// Proposes a name and number for a new pin by incrementing those of the pin with the greatest
// number. The name comes from that same pin, not from a search over the names. Returns 0 or the
// code of the increment that failed.
int libsymdef::nextPinName(std::string* name, std::string* number) const {
    if (!name) return msgPinInvalidName;
    const pindef* greatest = nullptr;
    // Starting from "0" means that a pin numbered "0", like one without a number, does not become
    // the greatest.
    std::string best = "0";
    for (const pindef* p : pinsOf(pinArray())) {
        const char* n = numberOf(p);
        if (*n && naturalCompare(n, best.c_str()) > 0) {
            best = n;
            greatest = p;
        }
    }
    // Room for the longest token a record reads back.
    char nameBuffer[recordTokenMax + 1];
    char numberBuffer[recordTokenMax + 1];
    // With no numbered pin the seeds are "pin0" and "0", which are then incremented like any
    // others. snprintf cuts a longer name to the buffer and keeps it terminated.
    std::snprintf(nameBuffer, sizeof nameBuffer, "%s", greatest ? greatest->getName() : "pin0");
    std::snprintf(numberBuffer, sizeof numberBuffer, "%s", greatest ? best.c_str() : "0");
    int rc = incrementNumberSuffix(nameBuffer, static_cast<int>(sizeof nameBuffer));
    // The number is incremented after the name has succeeded. On failure both strings are still
    // handed out below, so the caller must look at the return code before using them.
    if (rc == 0) rc = incrementNumberSuffix(numberBuffer, static_cast<int>(sizeof numberBuffer));
    *name = nameBuffer;
    if (number) *number = numberBuffer;
    return rc;
}

// Checks the pins pairwise for clashes and singly for placement. Each problem found is reported
// and, if wanted, added to findings, but the return value is a single bit: the first in the order
// of `bits` that was met. 0 means no finding, -1 an unusable grid.
int libsymdef::checkPins(int grid, std::string* name, std::vector<pinFinding>* findings) const {
    // The grid comes from the settings: a zero there must not become a division.
    if (grid <= 0) return -1;
    const auto pins = pinsOf(pinArray());
    // Order of precedence for the return value, not numeric order: if both coincident pins (8) and
    // a distant name (16) were found, 16 is returned.
    const int bits[] = {1, 2, 16, 8, 4};
    // Indexed by the bit value itself, hence room for indexes up to 16. Each slot keeps the name
    // of the first pin found with that problem.
    std::string firstName[32];
    int found = 0;
    auto finding = [&](int bit, int id, const pindef* p, const std::string& detail) {
        // Must run before the bit is set in `found`: the clear bit is what marks this as the first
        // pin of its kind.
        if (!(found & bit)) firstName[bit] = p->getName();
        found |= bit;
        reportLibraryProblem({id, p->getName(), std::string()});
        if (findings) findings->push_back({bit, p->getName(), detail});
    };
    auto at = [](const pindef* p) { return formatText("%s at (%d, %d)", p->getName(), p->x, p->y); };
    for (std::size_t i = 0; i < pins.size(); ++i) {
        const pindef* a = pins[i];
        // Starting at i + 1 compares each pair once, so a clash is reported for the earlier pin of
        // the two and not repeated for the later one.
        for (std::size_t j = i + 1; j < pins.size(); ++j) {
            const pindef* b = pins[j];
            if (strcasecmp(a->getName(), b->getName()) == 0)
                finding(2, msgPinDuplicateName, a,
                        formatText("%s and %s have the same name", at(a).c_str(), at(b).c_str()));
            // Numbers must match exactly, while names are compared without regard to case. Pins
            // without a number are left out, otherwise any two of them would count as duplicates.
            if (*numberOf(a) && *numberOf(b) && std::strcmp(numberOf(a), numberOf(b)) == 0)
                finding(4, msgPinDuplicateNumber, a,
                        formatText("%s and %s have the same pin number %s", a->getName(), b->getName(), numberOf(a)));
            if (a->x == b->x && a->y == b->y)
                finding(8, msgPinCoincident, a,
                        formatText("%s and %s connect at the same point", at(a).c_str(), b->getName()));
        }
        // Hidden pins take part in the pair checks above but are exempt from the box, grid and
        // name distance checks below.
        if (a->hidden) continue;
        // The edges belong to the box: a pin at x = width is inside. A pin outside is reported for
        // that alone, since the grid test is its else branch.
        const bool outside = a->x < 0 || a->x > width || a->y < 0 || a->y > height;
        if (outside)
            finding(1, msgPinOffGrid, a,
                    formatText("%s lies outside the bounding box (0, 0)-(%d, %d)", at(a).c_str(), width, height));
        else if ((a->x - originX) % grid != 0 || (a->y - originY) % grid != 0)
            finding(1, msgPinOffGrid, a,
                    formatText("%s is not a whole number of grid units (%d) from the origin (%d, %d)", at(a).c_str(),
                               grid, originX, originY));
        const double dx = a->name.anchor.x - a->x, dy = a->name.anchor.y - a->y;
        // With a grid of 10 the limit is 15: a name offset by (12, 9) is exactly 15 away and
        // passes, while (12, 10) is about 15.6 away and is reported.
        if (std::sqrt(dx * dx + dy * dy) > 1.5 * grid)
            finding(16, msgPinNameFar, a,
                    formatText("the name of %s stands at (%d, %d), more than 1.5 grid units from it", at(a).c_str(),
                               a->name.anchor.x, a->name.anchor.y));
    }
    // All problems have been reported by now; this picks the one bit to return, together with the
    // first pin that had it.
    for (int bit : bits)
        if (found & bit) {
            if (name) *name = firstName[bit];
            return bit;
        }
    return 0;
}

// Finds the rectangle that serves as the body outline. With anyCount 0 it must be the sole graphic
// of the body; otherwise the search runs from the end, so a rectangle added later is preferred.
// The body keeps ownership of the result.
gprim* libsymdef::outlineRect(int anyCount) const {
    if (!body) return nullptr;
    const auto& graphics = body->graphics;
    auto isRect = [](gprim* g) { return g && g->recordLetter() == 'r' && dynamic_cast<zrect*>(g); };
    if (anyCount == 0) return graphics.size() == 1 && isRect(graphics[0].get()) ? graphics[0].get() : nullptr;
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        if (!isRect(it->get())) continue;
        auto* r = static_cast<zrect*>(it->get());
        // Widened before multiplying, because the product of two large sides may not fit an int.
        // It is negative when the corners are swapped on one axis but not on the other.
        const long long area = static_cast<long long>(r->corner2.x - r->corner1.x) * (r->corner2.y - r->corner1.y);
        if (area >= 0) return r;
    }
    return nullptr;
}

// Reorders the pin list by side and then by place along the side. Mode 0 runs left to right and
// top to bottom; mode 1 reverses the right and top sides, which gives a counterclockwise walk from
// the upper left corner. Other modes keep the order.
void libsymdef::sortPins(int mode) {
    if (!body) return;
    auto pins = pinsOf(&body->pins);
    if (mode == 0 || mode == 1) {
        // The stable sort lets pins on the same side and at the same place keep their previous
        // order.
        std::stable_sort(pins.begin(), pins.end(), [mode](const pindef* a, const pindef* b) {
            const int sa = pinSide(a->direction), sb = pinSide(b->direction);
            if (sa != sb) return sa < sb;
            const bool alongY = sa == 1 || sa == 3;
            const int ka = alongY ? a->y : a->x, kb = alongY ? b->y : b->x;
            const bool descending = mode == 1 && (sa == 3 || sa == 4);
            return descending ? ka > kb : ka < kb;
        });
    }
    // The pins themselves must survive this step: the pointers taken above are added back in the
    // new order.
    body->pins.release();
    for (pindef* p : pins) body->pins.add(p);
}

// Computes a body size from the pins, replaces the outline rectangle, lines the pins up along its
// sides and sets bounding box and origin. The measurements must be complete before anything moves,
// as they use the pins' present extents. With skipHidden, hidden pins do not influence the
// name-based sizes but still get a place.
int libsymdef::fitOutline(bool squareBody, int mode, bool skipHidden) {
    if (!body) return 0;
    struct sideInfo {
        int count = 0;
        int length = 0;                                // the longest pin
        int reach = 0;                                 // the longest pin, hidden ones too
        int all = 0;                                   // the pins, hidden ones too
        // Starts inverted so that the first pin's extent replaces all four values. width() and
        // height() therefore test count first; a side without counted pins would otherwise give
        // -200000.
        box extent{100000, 100000, -100000, -100000};  // union of the pins' extents
        int width() const { return count ? extent.x2 - extent.x1 : 0; }
        int height() const { return count ? extent.y2 - extent.y1 : 0; }
    } sides[5];
    int across = 0;  // the last pin's extent across its side
    const point zero{0, 0};
    for (pindef* p : pinsOf(&body->pins)) {
        const int s = pinSide(p->direction);
        sides[s].reach = std::max(sides[s].reach, p->getLength());
        ++sides[s].all;
        if (skipHidden && p->hidden) continue;
        box e;
        p->getExtent(&e, zero, zero, 0, 0);
        e.normalize();
        sideInfo& side = sides[s];
        ++side.count;
        side.length = std::max(side.length, p->getLength());
        side.extent.x1 = std::min(side.extent.x1, e.x1);
        side.extent.y1 = std::min(side.extent.y1, e.y1);
        side.extent.x2 = std::max(side.extent.x2, e.x2);
        side.extent.y2 = std::max(side.extent.y2, e.y2);
        across = (s == 1 || s == 3) ? e.y2 - e.y1 : e.x2 - e.x1;
    }
    const sideInfo &left = sides[1], &bottom = sides[2], &right = sides[3], &top = sides[4];
    // Without a counted pin there is nothing to fit, and the symbol is left as it was.
    if (!left.count && !bottom.count && !right.count && !top.count) return 0;
    int bodyH, bodyW;
    if (mode == 0) {
        bodyH = across + 10 * std::max(bottom.count, top.count);
        bodyW = std::max(0, left.width() + right.width() - left.length - right.length + across);
    } else {
        bodyH = std::max(across / 2 + 10 * std::max(left.count, right.count),
                         across / 2 - top.length - bottom.length + top.height() + bottom.height());
        // A side's extent covers pin and name, so subtracting the pin length leaves the part
        // inside the body. With no top or bottom pins, extents of 45 and 40, lengths of 20 each
        // and across 8, this gives 85 - 40 + 8 = 53, rounded to 50 below.
        bodyW =
            10 * std::max(top.count, bottom.count) - right.length - left.length + left.width() + right.width() + across;
    }
    // The names of the top and the bottom pins run into the body towards each other: the body is at
    // least as high as both reach, and a pitch between them, so that they never meet.
    const auto reachInside = [](const sideInfo& s) { return s.count ? s.height() - s.length : 0; };
    if (top.count || bottom.count) bodyH = std::max(bodyH, reachInside(top) + reachInside(bottom) + 10);
    // Rounds to the nearest multiple of 10: 34 becomes 30, 35 becomes 40. This keeps the body
    // corners on the pitch used for the pins.
    bodyH = (bodyH + 5) / 10 * 10;
    bodyW = (bodyW + 5) / 10 * 10;
    // The pins stand 10 apart from a body corner: the body runs one pitch past the last of them,
    // so that every pin meets its side (the sizes above count names, not places).
    bodyH = std::max(bodyH, 10 * (std::max(left.all, right.all) + 1));
    // Three pins on a side stand at 10, 20 and 30 and so need at least 40. Squaring comes after
    // these minimums, so it can enlarge a side but not undercut one.
    bodyW = std::max(bodyW, 10 * (std::max(top.all, bottom.all) + 1));
    if (squareBody) bodyH = bodyW = std::max(bodyH, bodyW);
    // The bounding box and the body's place leave room for every pin, the hidden ones too: a
    // hidden pin stands on its side like the others and must lie inside the box as well.
    const int lengthLeft = std::max(left.length, left.reach), lengthTop = std::max(top.length, top.reach);
    const int lengthRight = std::max(right.length, right.reach), lengthBottom = std::max(bottom.length, bottom.reach);
    height = bodyH + lengthTop + lengthBottom;
    width = bodyW + lengthLeft + lengthRight;

    // The new outline between the pin lengths.
    if (gprim* old = outlineRect(1)) {
        auto& graphics = body->graphics;
        graphics.erase(std::find_if(graphics.begin(), graphics.end(), [old](const auto& g) { return g.get() == old; }));
    }
    // Example: left and right pins of length 20, none above or below, and a body of 60 by 40 give
    // a box from (20, 0) to (80, 40) in a symbol 100 wide and 40 high.
    const int x1 = lengthLeft, y1 = lengthTop, x2 = lengthLeft + bodyW, y2 = lengthTop + bodyH;
    body->graphics.emplace_back(zrect::zrectBox(x1, y1, x2, y2, 10));

    // Each side's pins 10 apart from its body corner; the hidden ones follow the visible ones of
    // their side, each on a place of its own (on one place they would meet: a coincidence the pin
    // check refuses).
    sortPins(0);
    // Places used so far on each side: index 0 counts the pins of the normal run, index 1 the
    // hidden ones set apart. Sorting first makes the pins keep their former sequence along the
    // side.
    int placed[5][2] = {};
    for (pindef* p : pinsOf(&body->pins)) {
        const int s = pinSide(p->direction);
        const bool apart = skipHidden && p->hidden;
        // With three visible pins and one hidden pin on a side, the hidden one gets place 3 + 1 =
        // 4. The body minimum counted all four, so that place still lies along the side.
        const int k = apart ? sides[s].count + ++placed[s][1] : ++placed[s][0];
        const int len = p->getLength();
        point to{};
        switch (s) {
        // Each pin is set back by its own length, not the longest one, so a shorter pin also
        // touches the body: with x1 = 20, a pin of length 10 goes to x = 10.
        case 1: to = {x1 - len, y1 + 10 * k}; break;
        case 2: to = {x1 + 10 * k, y2 + len}; break;
        case 3: to = {x2 + len, y1 + 10 * k}; break;
        default: to = {x1 + 10 * k, y1 - len}; break;
        }
        p->moveTo(to);
    }
    // Used when no visible pin exists. Otherwise the origin moves to the first visible pin of the
    // first side that has one, tried in the order left, top, right, bottom; this relies on the
    // sorted list.
    originX = 0;
    originY = 10;
    for (int s : {1, 4, 3, 2}) {
        bool found = false;
        for (const pindef* p : pinsOf(&body->pins))
            if (!p->hidden && pinSide(p->direction) == s) {
                originX = p->x;
                originY = p->y;
                found = true;
                break;
            }
        if (found) break;
    }
    return 0;
}

// Appends the chosen sections as text items to dataSheet. Nothing is emptied here, so a second
// call without clearDataSheet in between adds the lines again.
void libsymdef::buildDataSheet(bool withDrawing, bool withData, bool withAttributes, bool withPins,
                               bool forwardSlashes) {
    auto add = [this](int x, int y, long size, const std::string& s) {
        auto t = std::make_unique<text>(s.c_str());
        t->setPlacement(10, x, y, 'h', 'l', 'n', size, nullptr);
        dataSheet.push_back(std::move(t));
    };
    std::string file = library ? library->fileName() : std::string();
    std::string title = (file.empty() ? std::string("<new>") : file) + " : " +
                        (entry && !entry->name.empty() ? entry->name : std::string("<new>"));
    if (forwardSlashes) std::replace(title.begin(), title.end(), '\\', '/');
    add(0, -20, 100, title);
    // Texts start below the drawing when it is shown; y is then advanced by one pitch before each
    // line, so the sections follow each other whichever of them are chosen.
    int y = withDrawing ? height + 10 : 0;
    if (!withDrawing) displayLayer = 0;
    const int pitch = 8;
    if (withData) {
        add(0, y += pitch, 75, "Symbol Data:");
        add(0, y += pitch, 60, "Description = " + description);
        add(0, y += pitch, 60, formatText("Type = %c", type));
        add(0, y += pitch, 60, formatText("Bbox = (0 0) (%d %d)", width, height));
        add(0, y += pitch, 60, formatText("Origin = (%d %d)", originX, originY));
        if (isAko() && akoBaseName()) add(0, y += pitch, 60, std::string("AKO symbol name = ") + akoBaseName());
        if (entry)
            for (std::size_t i = 0; i < entry->aliases.size(); ++i)
                add(i ? 10 : 0, y += pitch, 60, (i ? "= " : "Aliases = ") + entry->aliases[i]);
    }
    if (withAttributes) {
        add(0, y += pitch, 75, "Attributes");
        for (list2pNode* n = attributes.head; n; n = n->next)
            if (const attribute* a = attributes.at(n))
                add(0, y += pitch, 60, std::string(a->name()) + " = " + a->value);
    }
    if (withPins) {
        // The table stands right of the texts above; a column full to the page's height goes on
        // in a further column.
        int column = 200;
        const int top = withDrawing ? height + 10 : 0;
        auto heads = [&](int rowY) {
            add(column, rowY, 75, "Pin Data");
            const char* names[] = {"X", "Y", "ERC", "#", "Name"};
            const int offsets[] = {0, 15, 25, 40, 50};
            for (int i = 0; i < 5; ++i) add(column + offsets[i], rowY + pitch, 60, names[i]);
            return rowY + 2 * pitch;
        };
        int rowY = heads(top + pitch);
        for (const pindef* p : pinsOf(pinArray())) {
            // Headings end at top + 24, so the first pin stands at top + 32 and the fortieth at
            // top + 344. The forty-first would pass top + 350 and opens a new column 100 further
            // right, with its own headings.
            if (rowY + pitch > top + 350) {
                column += 100;
                rowY = heads(top + pitch);
            }
            rowY += pitch;
            add(column, rowY, 60, formatText("%d", p->x));
            add(column + 15, rowY, 60, formatText("%d", p->y));
            add(column + 30, rowY, 60, formatText("%c", p->getErcType()));
            add(column + 40, rowY, 60, numberOf(p));
            add(column + 50, rowY, 60, std::string(p->getName()) + (p->hidden ? " (inv)" : ""));
        }
    }
}

void libsymdef::clearDataSheet(int layer) {
    displayLayer = layer;
    dataSheet.clear();
}

// Looks for the attribute text under a point, first among the symbol's own and then among those of
// the pins. `pin` is set when a pin's attribute is returned and is null otherwise; `hit` is left
// unchanged if nothing is hit.
attribute* libsymdef::findTextAt(point p, pindef** pin, pickRecord* hit) const {
    if (pin) *pin = nullptr;
    point zero{0, 0};
    long best = 2147483647L;
    attribute* found = nullptr;
    for (list2pNode* n = attributes.head; n; n = n->next) {
        attribute* a = attributes.at(n);
        pickRecord r;
        // Only a strictly smaller distance replaces the current choice, so of two equally near
        // texts the earlier one in the list stays.
        if (!a || !a->hitTest(&p, &zero, &zero, 0, 0, &r) || r.distanceFromCentre >= best) continue;
        best = r.distanceFromCentre;
        found = a;
        if (hit) *hit = r;
    }
    for (pindef* candidate : pinsOf(pinArray())) {
        if (!candidate->attributes) continue;
        for (list2pNode* n = candidate->attributes->head; n; n = n->next) {
            attribute* a = candidate->attributes->at(n);
            pickRecord r;
            // A pin's text has to be nearer than the best symbol text. The first one that is ends
            // the search, without a comparison with the texts of later pins.
            if (!a || !a->hitTest(&p, &zero, &zero, 0, 0, &r) || r.distanceFromCentre >= best) continue;
            if (pin) *pin = candidate;
            if (hit) *hit = r;
            return a;
        }
    }
    return found;
}

// Finds the nearest graphic or pin within the tolerance. A pin is delivered through `pin` with a
// null return value, so a null result alone does not mean that nothing was hit.
gprim* libsymdef::findItemAt(int x, int y, pindef** pin, pickRecord* hit, int tolerance) const {
    if (pin) *pin = nullptr;
    if (!body) return nullptr;
    point p{x, y};
    long best = 2147483647L;
    gprim* found = nullptr;
    for (const auto& g : body->graphics) {
        pickRecord r;
        if (!g->hitTest(&p, tolerance, &r)) continue;
        // A negative rank counts as distance 0, which puts graphics on the same scale as the pin
        // distances compared below.
        const long d = r.rank < 0 ? 0 : r.rank;
        if (d >= best) continue;
        best = d;
        found = g.get();
        if (hit) *hit = r;
    }
    for (pindef* candidate : pinsOf(&body->pins)) {
        pickRecord r;
        int d = 0;
        // The pin must be strictly nearer: against a graphic at distance 3, a pin at 3 loses and a
        // pin at 2 wins.
        if (!candidate->hitDistance(p, tolerance, 0, &d, &r) || d >= best) continue;
        best = d;
        // Drops the graphic chosen so far, so that the caller never receives both a graphic and a
        // pin.
        found = nullptr;
        if (pin) *pin = candidate;
        if (hit) *hit = r;
    }
    return found;
}

// Adds the files named by the view attributes to the list and returns how many were added. Empty
// values, star names and values whose extension matches the setting are passed over.
int libsymdef::collectViewFiles(std::vector<std::string>& list) const {
    int appended = 0;
    for (list2pNode* n = views.head; n; n = n->next) {
        const attribute* view = views.at(n);
        const char* value = view ? view->value : nullptr;
        if (!value || !*value || isStarNamePtr(value) || extensionMatchesSetting(value)) continue;
        const std::string full = pathName(value).path;
        // Compares resolved paths, so two spellings that resolve alike count as one file. Entries
        // added by this call are in the list too, which also removes duplicates among the views
        // themselves. The value is stored as written, not resolved.
        const bool held =
            std::any_of(list.begin(), list.end(), [&full](const std::string& f) { return pathName(f).path == full; });
        if (held) continue;
        list.emplace_back(value);
        ++appended;
    }
    return appended;
}

// Builds a package definition with one gate type from the symbol's pins. `out` is emptied first
// and filled on success, so it holds null after an error return; with a null `out` the result code
// is all the caller gets.
int libsymdef::makePackage(std::unique_ptr<pkgdef>* out, const char* packageName, bool continueOnError,
                           bool hiddenAsShared, const char* defaultGate) const {
    if (out) out->reset();
    const std::string name = packageName && *packageName ? packageName : (entry ? entry->name : std::string());
    const char* gateType = attributes.getValueByName("GATETYPE");
    // The symbol's GATETYPE attribute takes precedence over defaultGate. The name is cut to 100
    // characters before first use, so the gate type and the pins refer to it in the same form.
    std::string gate = gateType ? gateType : (defaultGate ? defaultGate : "");
    if (gate.size() > 100) gate.resize(100);
    auto made = std::make_unique<pkgdef>(name.c_str(), nullptr, nullptr);
    made->addGateType(gate.c_str());
    int rc = made->addPackageType(nullptr);
    for (const pindef* p : pinsOf(pinArray())) {
        // Tests the code left by the previous step: the package type on the first pass, the
        // preceding pin afterwards. The check after the loop covers the last pin. With
        // continueOnError a failure is passed over and the function returns 0.
        if (rc != 0 && !continueOnError) return rc;
        const char* pinName = p->getName();
        if (!*pinName) continue;
        const char* number = numberOf(p);
        // Hidden pins become shared pins when hiddenAsShared is set; all others belong to the
        // gate. In both cases the number is set after the pin was added successfully, and a pin
        // without a number is added by name alone.
        if (!p->hidden || !hiddenAsShared) {
            rc = made->addPin(pinName, gate);
            if (rc == 0 && *number) rc = made->setPinNumberOfGate(pinName, "", number, gate, {});
        } else {
            rc = made->addSharedPin(pinName);
            if (rc == 0 && *number) rc = made->setSharedPinNumber(pinName, number, {});
        }
    }
    if (rc != 0 && !continueOnError) return rc;
    if (out) *out = std::move(made);
    return 0;
}
