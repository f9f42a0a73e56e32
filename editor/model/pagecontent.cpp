// Page content made for other parts of the editor: a port attached to a part's pin, attribute
// texts laid out again, the page title, and items made for a symbol.
#include <cstring>
#include <strings.h>

#include "editor/model/attribute.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symdef.h"
#include "editor/model/symitems.h"

namespace {
constexpr int msgPartNotFoundForPort = 2901;  // "Part not found "
}  // namespace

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
    if (symdef* s = target->symbol; s && index < s->pinCount()) {
        const int angle = s->pinAt(index)->directionAngle();
        for (int turn = 0; turn < angle / 900; ++turn) p->rotate(nullptr);
        if (angle == 900) p->mirror(nullptr);
    }
    p->moveBy(at);
    attribute* label = nullptr;
    if (attribute* found = p->findAttribute("LABEL")) {
        label = new attribute(*found);
        label->flags &= ~(ATTR_DERIVED | ATTR_ELSEWHERE);
        label->setValue(net ? net : "");
    } else {
        label = attribute::attributeById(ATTR_LABEL, net ? net : "", 13);
    }
    p->replaceAttributes(nullptr, label, this, nullptr);
    addPort(p, nullptr, 0);
    stampItem(p);
    return 0;
}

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
    setAttributeValue(ATTR_PAGETITLE, location->title.c_str());
}

schitem* page::makeItemForSymbol(std::uint32_t id, symdef* symbol, const char* symbolName) {
    if (!symbol) return nullptr;
    const int letter = symbol->typeLetter();
    if (!letter || !std::strchr("pmindscroghakbvje", letter)) return nullptr;
    basepart* item = newItemForSymbol(symbolName, symbol);
    if (item) item->itemId = id;
    return item;
}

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
    if (count) *count = total;
    return 0;
}
