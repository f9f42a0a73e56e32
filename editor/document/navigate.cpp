/*
 * Finds parts, nets and places in a design, shows them in windows, and passes selected parts on to
 * the layout tool. The find and locate requests share one path: a name or criterion is taken
 * apart, child designs are opened where the name leads below the root, a search fills a hit list,
 * and windowForHit supplies a window for each hit. The windows used are remembered for the length
 * of one call, so that an old selection is cleared once and later hits add to the new one. Opened
 * child designs hold references that must be released, and only after the hits pointing into them
 * have been used. Searches read pages quietly only while a quietSearches object has set the shared
 * quietLayer.
 */
#include "editor/document/navigate.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "editor/document/designops.h"
#include "editor/document/hierrefs.h"
#include "editor/foundation/nameutil.h"
#include "editor/document/schematic.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"

// The margin is a tenth of the longer side, at least 2. For x 1000..1100 and y 100..150 it is 10,
// giving 990..1110 and 90..160. Both sides are under 400, so x is widened about 1050 to 850..1250,
// while y, centred on 125, would begin at -75 and becomes 0..400.
box zoomBoxForSelection(const box& selection) {
    box b = selection;
    b.normalize();
    int m = std::max(std::abs(b.x2 - b.x1) / 10, std::abs(b.y2 - b.y1) / 10);
    if (m < 2) m = 2;
    b.x1 -= m;
    b.y1 -= m;
    b.x2 += m;
    b.y2 += m;
    // A short side is widened to 400 about its centre; a view that would begin before the origin
    // starts at 0.
    auto widen = [](std::int32_t& low, std::int32_t& high) {
        if (high - low >= 400) return;
        const std::int32_t centre = low + (high - low) / 2;
        low = centre - 200;
        high = centre + 200;
        if (low < 0) {
            low = 0;
            high = 400;
        }
    };
    widen(b.x1, b.x2);
    widen(b.y1, b.y2);
    // A side of 400 or more is not moved by widen and can still begin below 0. Only its low end is
    // cut here: -30..500 becomes 0..500.
    if (b.x1 < 0) b.x1 = 0;
    if (b.y1 < 0) b.y1 = 0;
    return b;
}

namespace {

// Any character of `separators` ends a token, and empty tokens are dropped: "/A//B" split at "/"
// gives "A" and "B". A null name gives no tokens, which the callers test before using the last
// one.
std::vector<std::string> splitName(const char* name, const char* separators) {
    std::vector<std::string> tokens;
    std::string current;
    for (const char* c = name ? name : ""; *c; ++c) {
        if (std::strchr(separators, *c)) {
            if (!current.empty()) tokens.push_back(current);
            current.clear();
        } else {
            current += *c;
        }
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

// The window layer whose quiet flag the searches of the running call set (null: none): pages read
// for a search are not shown or announced.
navigationWindows* quietLayer = nullptr;

// Sets the layer for one request and puts the former one back at the end, so requests can nest. A
// null argument turns quiet reading off for the scope, which locateFromLayoutIn uses for requests
// that are not for a net.
class quietSearches {
public:
    explicit quietSearches(navigationWindows* windows) : before_(quietLayer) { quietLayer = windows; }
    ~quietSearches() { quietLayer = before_; }
    quietSearches(const quietSearches&) = delete;
    quietSearches& operator=(const quietSearches&) = delete;

private:
    navigationWindows* before_;
};

// Around one search: the flag set, and put back as it was afterwards.
class quietSearch {
public:
    // The layer is kept in the object so that the flag is restored on the same one it was set on.
    // Without a layer, both ends do nothing.
    quietSearch() : layer_(quietLayer) {
        if (layer_) previous_ = layer_->setQuietPageLoad(1);
    }
    ~quietSearch() {
        if (layer_) layer_->setQuietPageLoad(previous_);
    }
    quietSearch(const quietSearch&) = delete;
    quietSearch& operator=(const quietSearch&) = delete;

private:
    navigationWindows* layer_;
    int previous_ = 0;
};

// Fills `hits` with the items that answer the criterion, or the pair of criteria when name2 is
// given. Several callers ignore the result and go by the number of hits alone.
int searchByAttribute(schematic& design, const char* name, const char* value, searchHitList* hits,
                      const char* name2 = nullptr, const char* value2 = nullptr) {
    quietSearch quiet;
    attrList criteria;
    criteria.append(attribute::attributeByName(name, value));
    if (name2) criteria.append(attribute::attributeByName(name2, value2));
    int count = 0;
    const int rc = searchItems(design, &criteria, hits, &count);
    // The criteria serve this one search, so they are deleted as soon as it returns; the hits
    // refer to page items, not to them.
    for (list2pNode* n = criteria.head; n; n = n->next) delete criteria.at(n);
    criteria.releaseAll();
    return rc;
}

// The windows one call touched, each once: a window's selection is cleared on its first use only
// and each is zoomed once at the end.
class touchedWindows {
public:
    // Kept in order of first use; findByAttributeIn brings the first one to the front.
    std::vector<void*> list;
    bool contains(void* w) const {
        for (void* x : list)
            if (x == w) return true;
        return false;
    }
    void add(void* w) {
        if (!contains(w)) list.push_back(w);
    }
};

// The window showing the hit's page, opened when there is none; made current and its selection
// cleared on its first use in this call. Null when none can be had.
void* windowForHit(schematic* root, const searchHit& hit, navigationWindows& windows, touchedWindows& touched) {
    const int pageNumber = hit.pg ? hit.pg->getNumber() : 0;
    void* w = windows.findWindow(hit.design, pageNumber);
    if (!w) {
        w = windows.openWindow(root, hit.design, pageNumber);
    } else {
        windows.bringToFront(w);
    }
    if (!w) return nullptr;
    windows.activate(w);
    // The window is not added to `touched` here. The caller must do that after handling the hit,
    // or the next hit in the same window would clear the selection just made.
    if (!touched.contains(w)) windows.clearSelection(w);
    return w;
}

// Meant to run after the last hit, when each window's selection is complete, so that the zoom
// covers all of it. A window that reports no selection bounds is not zoomed but only told to show
// its selection.
void zoomTouched(touchedWindows& touched, navigationWindows& windows) {
    // The loop may change which window is current, so the one current on entry is activated again
    // at the end.
    void* before = windows.currentWindow();
    for (void* w : touched.list) {
        box selection;
        if (windows.selectionBounds(w, &selection)) {
            windows.zoomTo(w, zoomBoxForSelection(selection));
        } else {
            windows.showSelection(w);
        }
    }
    if (before) windows.activate(before);
}

// Selects every segment of the first wire or bus joined to the part's pin at `at`.
void selectWireAtPin(void* w, part* p, const point& at, navigationWindows& windows) {
    jnlist* js = p->junctions();
    if (!js) return;
    for (list2pNode* n = js->head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        if (!j->anchor.equals(at)) continue;
        for (const junctionSide& side : j->side) {
            schitem* other = side.item;
            // The part is itself a side of the junction at its pin, so it is passed over to reach
            // what is joined to it.
            if (!other || other == p) continue;
            // A side can be a single segment, in which case its owning wire or bus is wanted; an
            // item without an owner counts only if it is copper itself.
            auto* c = dynamic_cast<copper*>(other->ownerCopper() ? other->ownerCopper() : other);
            if (!c) continue;
            for (list2pNode* s = c->segments.head; s; s = s->next) {
                auto* seg = static_cast<schitem*>(s->data);
                if (!(seg->flags & ITEM_TRANSIENT)) windows.select(w, seg);
            }
            // One wire is enough: the remaining sides and junctions are not looked at.
            return;
        }
    }
}

}  // namespace

namespace {

// Walks down the hierarchy through every token but the last: each names a part (REFDES) of the
// current design whose child design, opened through the view, becomes the current one. The child
// opened at a level is released when the next one is opened; the last one opened stays in
// *opened for the caller to release. 0, 1 for a failed search, 2704 for a missing level, or the
// error of opening a child.
int descend(schematic* root, const std::vector<std::string>& tokens, const char* viewName, childDesigns& children,
            schematic** current, schematic** opened) {
    *current = root;
    *opened = nullptr;
    // Written as i + 1 < size because size() - 1 would wrap round for an empty list. For the
    // tokens A, B, R1 the loop opens A and then B, and leaves R1 for the caller to look up.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        searchHitList hits;
        // A search error counts only when nothing was found; with hits in hand the first one is
        // used.
        if (searchByAttribute(**current, "REFDES", tokens[i].c_str(), &hits) && hits.size() == 0) return 1;
        part* blockPart = hits.size() ? dynamic_cast<part*>(hits.at(0).item) : nullptr;
        hits.clear();
        if (!blockPart) return msgNoPhysicalNode;
        schematic* child = nullptr;
        if (int rc = children.open(blockPart, viewName, &child)) return rc;
        // The former child is released only now, because blockPart, needed to open the next one,
        // lies on one of its pages.
        if (*opened) children.release(*opened);
        *opened = child;
        *current = child;
    }
    return 0;
}

}  // namespace

// Takes a path such as "BLK1/U3:CLK", with "." or "/" between levels: BLK1 is entered, U3 is
// searched for there, and the wire at its pin CLK is selected. Without the ":CLK" the part itself
// is selected.
int locateDevice(schematic* root, const char* name, const char* viewName, navigationWindows& windows,
                 childDesigns& children) {
    if (!root) return 1;
    quietSearches quiet(&windows);
    std::vector<std::string> tokens = splitName(name, "./");
    if (tokens.empty()) return msgNoPhysicalNode;
    schematic* current = root;
    schematic* openedChild = nullptr;
    // descend can fail with a child still open, so the error path needs this as much as the normal
    // one. Clearing the pointer keeps a second call from releasing the same child twice.
    auto releaseChild = [&]() {
        if (openedChild) children.release(openedChild);
        openedChild = nullptr;
    };
    if (int rc = descend(root, tokens, viewName, children, &current, &openedChild)) {
        releaseChild();
        return rc;
    }
    std::string reference = tokens.back();
    std::string pinName;
    // The first colon divides the token: "U3:CLK" leaves "U3" as the reference and "CLK" as the
    // pin name.
    if (std::size_t colon = reference.find(':'); colon != std::string::npos) {
        pinName = reference.substr(colon + 1);
        reference.resize(colon);
    }
    searchHitList hits;
    searchByAttribute(*current, "REFDES", reference.c_str(), &hits);
    if (hits.size() == 0) {
        releaseChild();
        return msgNoPhysicalNode;
    }
    touchedWindows touched;
    int result = 0;
    for (int i = 0; i < hits.size() && !result; ++i) {
        const searchHit& hit = hits.at(i);
        // windowForHit activates the hit's window, so the window that was current is noted for
        // each hit and activated again after it.
        void* before = windows.currentWindow();
        void* w = windowForHit(root, hit, windows, touched);
        if (!w) {
            result = 1;
            break;
        }
        // Only the first hit is selected or followed to its wire. Further hits have their window
        // brought up and, on its first use, its old selection cleared.
        if (i == 0) {
            auto* p = dynamic_cast<part*>(hit.item);
            if (!pinName.empty()) {
                symdef* symbol = p ? p->symbol : nullptr;
                int index = -1;
                // Stops at the first pin whose name matches, ignoring case. With no part or no
                // symbol the loop does not run and the index stays -1.
                for (int k = 0; symbol && k < symbol->pinCount() && index < 0; ++k) {
                    pindef* pd = symbol->pinAt(k);
                    if (pd && strcasecmp(pd->getName(), pinName.c_str()) == 0) index = k;
                }
                point at;
                // The test of the index must come first: it is what keeps a null symbol or part
                // from being used in the call. A nonzero result from pinPosition is treated like a
                // missing pin.
                if (index < 0 || symbol->pinPosition(index, p->anchor, p->mirrored, p->rotation, &at)) {
                    result = msgNoPhysicalNode;
                } else {
                    selectWireAtPin(w, p, at, windows);
                }
            } else {
                windows.select(w, hit.item);
            }
        }
        if (before) windows.activate(before);
        touched.add(w);
    }
    // After an error the windows are left unzoomed. The child goes last, since the hits point to
    // items on its pages.
    if (!result) zoomTouched(touched, windows);
    releaseChild();
    return result;
}

namespace {

// Find in `target` (the root or an instance below it); windows are opened for the root.
int findByAttributeIn(schematic* root, schematic* target, const char* criterion, navigationWindows& windows) {
    quietSearches quiet(&windows);
    const char* eq = criterion ? std::strchr(criterion, '=') : nullptr;
    if (!eq) return msgInvalidIpcMessage;
    // Split at the first "=", so "VALUE=A=B" searches the attribute VALUE for "A=B".
    const std::string attrName(criterion, static_cast<std::size_t>(eq - criterion));
    searchHitList hits;
    searchByAttribute(*target, attrName.c_str(), eq + 1, &hits);
    if (hits.size() == 0) return msgNoPartsMatching;
    touchedWindows touched;
    // Noted once for the whole loop, unlike in locateDevice, so windows stay activated from hit to
    // hit until the end.
    void* before = windows.currentWindow();
    for (int i = 0; i < hits.size(); ++i) {
        void* w = windowForHit(root, hits.at(i), windows, touched);
        if (!w) return 1;
        windows.select(w, hits.at(i).item);
        touched.add(w);
    }
    if (!touched.list.empty()) windows.bringToFront(touched.list.front());
    for (void* w : touched.list) windows.showSelection(w);
    if (before) windows.activate(before);
    return 0;
}

}  // namespace

int findByAttribute(schematic* root, const char* criterion, navigationWindows& windows) {
    if (!root) return 1;
    return findByAttributeIn(root, root, criterion, windows);
}

// Searches one instance below the root. Without an instance file or text it falls back to
// searching the root, and trouble opening the instance is reported to the user while the caller
// still gets 0.
int findByAttribute(schematic* root, const char* criterion, const char* instanceFile, const char* instanceText,
                    const hierPath* path, navigationWindows& windows, childDesigns& children) {
    if (!root) return 1;
    if (!instanceFile || !instanceText || !*instanceText) return findByAttribute(root, criterion, windows);
    // Checked before anything is opened, so a malformed criterion does not cost the opening of an
    // instance.
    if (!criterion || !std::strchr(criterion, '=')) return msgInvalidIpcMessage;
    std::string text = instanceText;
    // Everything after the last colon is cut and the colon itself kept: "X:Y:Z" becomes "X:Y:".
    // Text without a colon is used whole.
    if (const auto colon = text.rfind(':'); colon != std::string::npos) text.resize(colon + 1);
    schematic* instance = nullptr;
    if (int rc = children.openInstance(root, instanceFile, text, path, &instance); rc || !instance) {
        // The request was understood; the instance's own trouble is the user's to read.
        reportMessage(static_cast<unsigned>(rc ? rc : msgDesignNotShown), instanceFile);
        return 0;
    }
    const int rc = findByAttributeIn(root, instance, criterion, windows);
    // The search has already used its hits, which point into the instance, so its reference can go
    // now.
    children.release(instance);
    return rc;
}

namespace {

// What a search below the root needs. A null pointer to it, or an empty view name in it, limits
// locateFromLayoutIn to the root design.
struct layoutHierarchy {
    const char* viewName;
    childDesigns* children;
};

// Finds parts by PKGREF, narrowed by PINNO when a pin number is given. With netMode set, the wire
// at that pin is selected instead of the part. `count` grows for each hit that got a window, even
// if no wire was found at the pin.
int locateFromLayoutIn(schematic* root, const char* packageRef, const char* pinNumber, int* count,
                       std::vector<void*>* usedWindows, int netMode, navigationWindows& windows,
                       const layoutHierarchy* hierarchy) {
    if (count) *count = 0;
    const bool withPin = pinNumber && *pinNumber;
    // A net is identified by a pin, so a net request without a pin number is refused before any
    // search.
    if (netMode && !withPin) return msgInvalidIpcMessage;
    if (!root || !windows.windowForDesign(root)) return msgDesignNotShown;
    // Only a net request reads pages quietly.
    quietSearches quiet(netMode ? &windows : nullptr);
    searchHitList hits;
    if (hierarchy && hierarchy->viewName && *hierarchy->viewName) {
        attrList criteria;
        criteria.append(attribute::attributeByName("PKGREF", packageRef ? packageRef : ""));
        if (withPin) criteria.append(attribute::attributeByName("PINNO", pinNumber));
        int found = 0;
        {
            // The inner scope ends quiet reading before windows are opened for the hits.
            quietSearch searching;
            searchItemsInHierarchy(*root, &criteria, &hits, &found, hierarchy->viewName, 1, *hierarchy->children);
        }
        criteria.deleteAll(0);
    } else if (withPin) {
        searchByAttribute(*root, "PKGREF", packageRef ? packageRef : "", &hits, "PINNO", pinNumber);
    } else {
        searchByAttribute(*root, "PKGREF", packageRef ? packageRef : "", &hits);
    }
    if (hits.size() == 0) return msgNoPartsMatching;
    touchedWindows touched;
    for (int i = 0; i < hits.size(); ++i) {
        const searchHit& hit = hits.at(i);
        void* w = windowForHit(root, hit, windows, touched);
        // One hit without a window does not end the request as it does in locateDevice; it is
        // skipped and not counted.
        if (!w) continue;
        if (netMode) {
            if (auto* p = dynamic_cast<part*>(hit.item)) {
                quietSearch lookingUp;
                for (int k = 0; k < p->pinCount; ++k) {
                    // Pin numbers are compared as text, ignoring case, and the first match ends
                    // the loop.
                    if (p->pins[k].pinNumber && strcasecmp(p->pins[k].pinNumber, pinNumber) == 0) {
                        selectWireAtPin(w, p, p->pins[k].at, windows);
                        break;
                    }
                }
            }
        } else {
            windows.select(w, hit.item);
        }
        touched.add(w);
        if (usedWindows) {
            // The caller's list may already hold windows when it is passed in, so duplicates are
            // looked for in that list rather than in `touched`.
            bool listed = false;
            for (void* x : *usedWindows) listed = listed || x == w;
            if (!listed) usedWindows->push_back(w);
        }
        if (count) ++*count;
    }
    return 0;
}

}  // namespace

// The null hierarchy keeps the search in the root design.
int locateFromLayout(schematic* root, const char* packageRef, const char* pinNumber, int* count,
                     std::vector<void*>* usedWindows, int netMode, navigationWindows& windows) {
    return locateFromLayoutIn(root, packageRef, pinNumber, count, usedWindows, netMode, windows, nullptr);
}

// Also searches the child designs behind the named view. The structure lives on this stack frame,
// which is enough because it is used only during the call.
int locateFromLayout(schematic* root, const char* packageRef, const char* pinNumber, int* count,
                     std::vector<void*>* usedWindows, int netMode, const char* viewName, navigationWindows& windows,
                     childDesigns& children) {
    const layoutHierarchy hierarchy{viewName, &children};
    return locateFromLayoutIn(root, packageRef, pinNumber, count, usedWindows, netMode, windows, &hierarchy);
}

// Returns 1 when at least one hit was shown, otherwise 0; a failed walk down the hierarchy and an
// unknown name give the same 0. Only "/" separates levels here, so a "." stays part of the name.
int locateFpgaSignal(schematic* root, const char* name, const char* viewName, navigationWindows& windows,
                     childDesigns& children) {
    if (!root) {
        reportMessage(msgNoFpgaSubdesigns, "");
        return 0;
    }
    // The walk goes through the "XILINX" tool's view; without its description there is none.
    if (!viewName) return 0;
    quietSearches quiet(&windows);
    std::vector<std::string> tokens = splitName(name, "/");
    if (tokens.empty()) return 0;
    schematic* current = root;
    schematic* openedChild = nullptr;
    int shown = 0;
    if (descend(root, tokens, viewName, children, &current, &openedChild) == 0) {
        const std::string& last = tokens.back();
        searchHitList hits;
        if (last.rfind("$N_", 0) == 0) {
            // An automatic net name: the number after the prefix (up to '-') is an item id.
            const unsigned long id = std::strtoul(last.c_str() + 3, nullptr, 10);
            quietSearch searching;
            // strtoul stops at the first character that is not a digit, so "$N_00123-4" gives 123.
            // It gives 0 when there are no digits, and 0 is therefore not searched for.
            if (id) findItemOnPages(*current, static_cast<std::uint32_t>(id), &hits);
        } else {
            searchByAttribute(*current, "HASSIGNAL", last.c_str(), &hits);
        }
        touchedWindows touched;
        for (int i = 0; i < hits.size(); ++i) {
            void* before = windows.currentWindow();
            void* w = windowForHit(root, hits.at(i), windows, touched);
            // Hits already shown stay selected and are still zoomed to below; `shown` keeps its
            // value.
            if (!w) break;
            windows.select(w, hits.at(i).item);
            if (before) windows.activate(before);
            touched.add(w);
            shown = 1;
        }
        zoomTouched(touched, windows);
    }
    if (openedChild) children.release(openedChild);
    return shown;
}

// Returns 0 on every path, including a null design and a window that could not be had.
int goToLocation(schematic* design, int x, int y, int pageNumber, navigationWindows& windows) {
    if (!design) return 0;
    page* pg = nullptr;
    design->getPage(pageNumber, &pg);
    // An existing window is looked for only if getPage delivered the page; otherwise openWindow is
    // called straight away.
    void* w = pg ? windows.findWindow(design, pageNumber) : nullptr;
    if (w) {
        windows.bringToFront(w);
    } else {
        w = windows.openWindow(design, design, pageNumber);
    }
    if (!w) return 0;
    windows.activate(w);
    windows.centreOn(w, point{x, y});
    return 0;
}

// Sends the package references of the selected parts and returns how many went out. Items that
// cannot be sent are skipped, and the first reason is left in firstError: 1 for an item that is no
// part or has no PKGREF, or the code set by layoutLinkName.
int sendLayoutSelection(schematic* design, const std::vector<schitem*>& items, int* firstError,
                        navigationWindows& windows) {
    if (!design) return 0;
    schematic* top = design->root();
    int sent = 0;
    for (schitem* item : items) {
        auto* p = dynamic_cast<part*>(item);
        const char* ref = p && p->attributes ? p->attributes->getValueById(ATTR_PKGREF) : nullptr;
        int error = ref && *ref ? 0 : 1;
        if (p && !error) {
            // The layout tool has the parts inside a block or a symbol with views, not the
            // block: only a "*" PCB view says the part stands for itself on the board.
            char name[1024];
            int viewError = 0;
            // Only the error code matters here; the name written to the buffer is not used, and
            // the PKGREF is what gets sent.
            p->layoutLinkName(name, sizeof name, &viewError);
            if (viewError) error = viewError;
        }
        if (error) {
            // A value the caller already holds there is kept, so the first error survives several
            // calls with the same variable.
            if (firstError && !*firstError) *firstError = error;
            continue;
        }
        // Begun only at the first part that can be sent, so a selection without such parts starts
        // nothing and flushes nothing.
        if (sent == 0) windows.beginLayoutSelection(top ? top->filePath() : design->filePath());
        windows.addLayoutReference(ref);
        ++sent;
    }
    if (sent) windows.flushLayoutSelection();
    return sent;
}

// Goes to a place in an instance of the design. The text is cut after its last colon, as in
// findByAttribute, before the instance is looked up.
int goToLocation(schematic* design, int x, int y, int pageNumber, const char* instanceFile, const char* instanceText,
                 const hierPath* path, navigationWindows& windows) {
    if (!design) return 0;
    schematic* target = design;
    if (instanceFile && instanceText && *instanceText) {
        std::string text = instanceText;
        if (const auto colon = text.rfind(':'); colon != std::string::npos) text.resize(colon + 1);
        schematic* inst = windows.findInstance(instanceFile, text);
        if (!inst) {
            windows.openInstanceWindow(design->root(), instanceFile, text, path, pageNumber, point{x, y});
            // Looked up again because the open call's outcome is not taken from it directly. If
            // the instance still cannot be found, the target remains the design passed in.
            inst = windows.findInstance(instanceFile, text);
        }
        if (inst) target = inst;
    }
    return goToLocation(target, x, y, pageNumber, windows);
}

namespace {

// The walk from the root down the design's hierarchy path through the view: the first design on
// the way that has an implementation, with the reference its opening holds; null when a level is
// missing or none has one. Every other child opened is released.
schematic* walkToImplementation(schematic* top, schematic* design, const char* viewName, childDesigns& children) {
    schematic* current = top;
    schematic* opened = nullptr;
    for (int i = 0; i < design->hier.count(); ++i) {
        const char* levelName = design->hier.element(i)->name.c_str();
        searchHitList hits;
        searchByAttribute(*current, "REFDES", levelName, &hits);
        part* blockPart = hits.size() ? dynamic_cast<part*>(hits.at(0).item) : nullptr;
        hits.clear();
        schematic* child = nullptr;
        // Leaves the loop with `opened` still holding the last child reached, which is released
        // below.
        if (!blockPart || children.open(blockPart, viewName, &child) != 0 || !child) break;
        // Released only after the next child is open, since blockPart belongs to a page of this
        // one.
        if (opened) children.release(opened);
        opened = child;
        current = child;
        // Returned without a release: the reference passes to the caller.
        if (current->hasImplementation()) return current;
    }
    if (opened) children.release(opened);
    return nullptr;
}

// Tries the root design first, then the walk along the design's own path, then a choice among the
// files found below the root. A result of 0 does not mean success by itself: *out is null when
// asking is off, when the choice is cancelled, or when there is no way to choose.
int findFpgaSubdesignImpl(schematic** out, schematic* design, int ask, bool walk, const char* viewName,
                          childDesigns& children, const std::function<int(const std::vector<std::string>&)>& choose) {
    *out = nullptr;
    if (!design) return 1;
    schematic* top = design->root();
    if (!top) top = design;
    if (top->hasImplementation()) {
        // The root was not opened here, so a reference is added by hand; the caller then holds one
        // just as it does for an opened child.
        ++top->refCount;
        *out = top;
        return 0;
    }
    if (walk && design->hasImplementation()) {
        if (!viewName) return 1;
        if ((*out = walkToImplementation(top, design, viewName, children))) return 0;
    }
    if (!ask) return 0;
    list2p refs;
    collectImplementations(*top, &refs, 0);
    std::vector<std::string> files;
    for (list2pNode* n = refs.head; n; n = n->next) {
        auto* r = static_cast<hierSchRef*>(n->data);
        if (strcasecmp(r->name.c_str(), "XILINX") == 0 && isSchematicFile(r->file.c_str())) files.push_back(r->file);
        // The collected references are deleted here, after the file name has been copied into
        // `files`.
        delete r;
    }
    refs.clear();
    if (files.empty()) {
        reportMessage(msgNoFpgaSubdesigns, "");
        return 1;
    }
    // A single file is taken without a question. With several and no chooser the pick is -1, which
    // is handled like a cancelled choice.
    int pick = 0;
    if (files.size() > 1) pick = choose ? choose(files) : -1;
    if (pick < 0 || pick >= static_cast<int>(files.size())) return 0;
    if (int rc = children.openFileInstance(top, files[static_cast<std::size_t>(pick)], out)) {
        reportMessage(static_cast<unsigned>(rc), files[static_cast<std::size_t>(pick)].c_str());
        *out = nullptr;
        return 1;
    }
    return 0;
}

}  // namespace

// Without a view name the walk down the hierarchy is left out.
int findFpgaSubdesign(schematic** out, schematic* design, int ask, childDesigns& children,
                      const std::function<int(const std::vector<std::string>&)>& choose) {
    return findFpgaSubdesignImpl(out, design, ask, false, nullptr, children, choose);
}

int findFpgaSubdesign(schematic** out, schematic* design, int ask, const char* viewName, childDesigns& children,
                      const std::function<int(const std::vector<std::string>&)>& choose) {
    return findFpgaSubdesignImpl(out, design, ask, true, viewName, children, choose);
}

namespace {

// Every page of the design lists its items of that netlist name as hits (a page read for it and
// holding none is dropped again); with a view name, the children behind the parts' views of that
// name are searched the same way and kept open in `opened` until the caller is done with the
// hits.
void collectNetlistName(schematic& design, const char* name, const char* viewName, childDesigns& children,
                        searchHitList* hits, std::vector<schematic*>* opened, int depth) {
    // Pages are numbered from 1.
    for (int n = 1; n <= design.pageCount(); ++n) {
        page* pg = nullptr;
        int rc = design.getPage(n, &pg);
        bool loadedHere = false;
        // No error but a null page means it is not loaded. It is read here, and the flag records
        // that this search brought it in.
        if (!rc && !pg) {
            design.loadPage(n, &pg);
            loadedHere = pg != nullptr;
        }
        if (!pg) continue;
        std::vector<foundItem> found;
        pg->findByNetlistName(name, &found, nullptr, true);
        for (const foundItem& f : found) {
            // A part is shown by the part itself; one hit however many of its pins answered.
            hits->addUnique(std::make_unique<searchHit>(f.item, pg, &design));
        }
        // A hierarchy that names itself again below must not walk for ever.
        if (viewName && *viewName && depth < 64) {
            pageItemListIter it(pg->parts);
            for (schitem* item = it.first(); item; item = it.next()) {
                auto* p = dynamic_cast<part*>(item);
                schematic* child = nullptr;
                if (!p || children.open(p, viewName, &child) != 0 || !child) continue;
                // The count is compared after the recursive call, so hits at any depth below the
                // child keep it open. Hits point into its pages; a child that added none is
                // released at once.
                const int before = hits->size();
                collectNetlistName(*child, name, viewName, children, hits, opened, depth + 1);
                if (hits->size() > before) {
                    opened->push_back(child);
                } else {
                    children.release(child);
                }
            }
        }
        // Dropped only after the parts have been walked, because the iterator uses this page.
        // Pages that were loaded beforehand are left alone.
        if (loadedHere && found.empty()) design.unloadPage(n);
    }
}

}  // namespace

// Shows every item with the given netlist name in the root and, with a view name, in the designs
// below it. The first hit without a window ends the loop with result 1, but the windows already
// used are still zoomed.
int findByNetlistName(schematic* root, const char* name, const char* viewName, navigationWindows& windows,
                      childDesigns& children) {
    if (!root || !name || !*name) return msgNoPhysicalNode;
    quietSearches quiet(&windows);
    searchHitList hits;
    std::vector<schematic*> opened;
    {
        // Quiet reading covers the collection only; windows opened for the hits afterwards load
        // their pages in the normal way.
        quietSearch searching;
        collectNetlistName(*root, name, viewName, children, &hits, &opened, 0);
    }
    int result = hits.size() ? 0 : msgNoPhysicalNode;
    touchedWindows touched;
    for (int i = 0; i < hits.size() && !result; ++i) {
        void* before = windows.currentWindow();
        void* w = windowForHit(root, hits.at(i), windows, touched);
        if (!w) {
            result = 1;
            break;
        }
        windows.select(w, hits.at(i).item);
        if (before) windows.activate(before);
        touched.add(w);
    }
    if (!touched.list.empty()) zoomTouched(touched, windows);
    // The hits go first, as they point to designs, pages and items that may disappear once the
    // children are released.
    hits.clear();
    for (schematic* child : opened) children.release(child);
    return result;
}
