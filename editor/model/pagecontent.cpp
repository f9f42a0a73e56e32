// Page content made for other parts of the editor: a port attached to a part's pin, attribute
// texts laid out again, the page title, items made for a symbol, the blocks' views and the view
// files of the parts.
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "editor/model/attribute.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symdef.h"
#include "editor/model/symitems.h"

namespace {
constexpr int msgPartNotFoundForPort = 2901;    // "Part not found "
constexpr unsigned msgUnableToOpenFile = 2803;  // "Unable to open file"
}  // namespace

// Finds the part by refdes and the pin by name, both ignoring case, then turns, moves, labels and
// joins the port. The lookups come before the first change to the port, so on a nonzero result it
// is untouched and still belongs to the caller. A null port gives the same code as an unknown pin.
int page::attachPortToPin(port* p, const char* net, const char* refdes, const char* pinName) {
    if (!p) return msgInvalidPinOffset;
    part* target = nullptr;
    typedItemIter<part> it(&parts);
    for (part* q = it.first(); q && !target; q = it.next()) {
        const char* r = q->getRefdes();
        if (r && refdes && strcasecmp(r, refdes) == 0) target = q;
    }
    if (!target) return msgPartNotFoundForPort;
    int index = -1;
    for (int i = 0; i < target->pinCount && index < 0; ++i) {
        if (pinName && strcasecmp(target->pins[i].pinName(), pinName) == 0) index = i;
    }
    if (index < 0) return msgInvalidPinOffset;
    const point at = target->pins[index].at;
    // The placed part may lack a symbol or have more pins than it; the port then keeps the
    // direction it came with.
    if (symdef* s = target->symbol; s && index < s->pinCount()) {
        const int angle = s->pinAt(index)->directionAngle();
        // One rotation per full 900 of the angle: 1800 turns the port twice, 2700 three times. An
        // angle of 900 gets one turn and a mirror as well.
        for (int turn = 0; turn < angle / 900; ++turn) p->rotate(nullptr);
        if (angle == 900) p->mirror(nullptr);
    }
    p->moveBy(at);
    attribute* label = nullptr;
    if (attribute* found = p->findAttribute("LABEL")) {
        // An existing LABEL is copied even when it is the port's own, so both branches hand a
        // fresh attribute to replaceAttributes. A null net becomes an empty label.
        label = new attribute(*found);
        label->flags &= ~(ATTR_DERIVED | ATTR_ELSEWHERE);
        label->setValue(net ? net : "");
    } else {
        label = attribute::attributeById(ATTR_LABEL, net ? net : "", 13);
    }
    p->replaceAttributes(nullptr, label, this, nullptr);
    addPort(p, nullptr, 0);
    stampItem(p);
    // The port is joined to the pin it sits on: without the junction it would only lie there,
    // and the pin's net would never reach the port's label.
    p->recomputeBox();
    p->connectPinsTo(target, this);
    return 0;
}

// Adds to changed instead of setting it, so a caller can total several pages but must start it at
// zero. The page is marked modified only when some text was really laid out again.
int page::relayAllAttributeTexts(int* changed) {
    int total = 0;
    pageItemList* lists[] = {&parts, &ports, &annotations, &viewPoints, &markers};
    for (pageItemList* l : lists) {
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next()) {
            int n = 0;
            static_cast<basepart*>(item)->relayAttributeTexts(&n);
            total += n;
        }
    }
    if (changed) *changed += total;
    if (total > 0) state |= PAGE_MODIFIED;
    return 0;
}

std::string page::getTitle() const { return location ? location->title : std::string(); }

void page::setTitle(const char* text) {
    if (!location) return;
    location->title = text ? text : "";
    // The attribute is set from the stored title, so the two agree and a null text reaches both as
    // an empty string.
    setAttributeValue(ATTR_PAGETITLE, location->title.c_str());
}

schitem* page::makeItemForSymbol(std::uint32_t id, symdef* symbol, const char* symbolName) {
    if (!symbol) return nullptr;
    const int letter = symbol->typeLetter();
    // The test for zero is needed because strchr also finds the terminating null, which would let
    // a symbol without a type letter through.
    if (!letter || !std::strchr("pmindscroghakbvje", letter)) return nullptr;
    basepart* item = newItemForSymbol(symbolName, symbol);
    if (item) item->itemId = id;
    return item;
}

// A block that fails does not stop the others: the first nonzero code is returned, and changes
// made in the meantime still mark the page and are added to changed. Missing file names give -1
// before a block is touched.
int page::resolveBlockViews(const char* fromFile, const char* toFile, int* changed) {
    if (!fromFile || !toFile) return -1;
    int status = 0;
    int total = 0;
    pageItemListIter it(parts);
    for (schitem* item = it.first(); item; item = it.next()) {
        if (!item->isBlock()) continue;
        const int rc = static_cast<block*>(item)->resolveSubschematic(fromFile, toFile, &total);
        if (rc && !status) status = rc;
    }
    if (total > 0) markModified(1);
    if (changed) *changed += total;
    return status;
}

int page::convertAttributePositions(int* count) {
    int total = 0;
    pageItemListIter it(parts);
    for (schitem* item = it.first(); item; item = it.next()) {
        int n = 0;
        static_cast<basepart*>(item)->relayAttributeTexts(&n);
        total += n;
    }
    if (total > 0) state |= PAGE_MODIFIED;
    // Here the count is overwritten, unlike the running total kept by relayAllAttributeTexts.
    if (count) *count = total;
    return 0;
}

// Appends the view file of each suitable part to files, once per file. The two optional path lists
// grow together with it, so their entries match by index if the three vectors start at equal
// length.
void page::collectViewFiles(const char* view, std::vector<std::string>* files, int report, int tryDefault,
                            std::vector<std::string>* instancePaths, std::vector<std::string>* hierarchyPaths,
                            int includeAll) {
    if (!view || !files) return;
    pageItemListIter it(parts);
    for (schitem* item = it.first(); item; item = it.next()) {
        auto* p = static_cast<part*>(item);
        const char* file = p->symbol ? p->symbol->viewValue(view) : nullptr;
        if (!file && tryDefault && p->symbol) file = p->symbol->viewValue("DEFAULT");
        const bool hasViews = p->hasViews() != 0;
        if (!file) {
            // A part that has no views at all is passed over silently; the report is for parts
            // that have views but not this one.
            if (report && hasViews && design) {
                const char* refdes = p->attributes ? p->attributes->getValueById(ATTR_REFDES) : nullptr;
                char text[512];
                std::snprintf(text, sizeof text, "There is no view %s for part %s", view,
                              refdes && *refdes ? refdes : p->getSymbolName());
                design->reportAt(msgNoViewOfPart, text, getNumber(), &p->anchor);
            }
            continue;
        }
        const bool star = file[0] == '*';
        // A value starting with a star is skipped even with includeAll. Otherwise a part that has
        // views is taken only if it is a block or includeAll is set, while one without views of
        // its own passes.
        if (!(includeAll || !hasViews || star || p->isBlock()) || star) continue;
        std::string full;
        if (p->resolveSchematicPath(file, &full) || full.empty()) {
            if (report && design) design->reportAt(msgUnableToOpenFile, file, getNumber(), &p->anchor);
            continue;
        }
        bool listed = false;
        // Names are compared without case and against entries the caller already had. When several
        // parts share a file, the paths recorded are those of the first.
        for (const std::string& f : *files) listed = listed || strcasecmp(f.c_str(), full.c_str()) == 0;
        if (listed) continue;
        files->push_back(full);
        if (instancePaths) {
            char text[1024] = "";
            p->pathText(text, sizeof text, 1);
            instancePaths->push_back(text);
        }
        if (hierarchyPaths) {
            std::string text;
            p->buildInstancePath(design ? design->instancePath() : std::string(), &text);
            hierarchyPaths->push_back(text);
        }
    }
}
