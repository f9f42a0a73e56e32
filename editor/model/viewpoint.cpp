// View points: markers that show a bias-point value on the page (a node voltage for symbol type
// 'v', the current into a pin for 'j') instead of asking the waveform viewer for it.
#include <strings.h>

#include "editor/model/attribute.h"
#include "editor/model/itemsupport.h"
#include "editor/model/netwalk_internal.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"

setviewpt::setviewpt(std::uint32_t id, symdef* definition) : marker(id, MARKER_VIEWPOINT, definition) {}

// Returns 1 when a value was stored and 0 when nothing changed. A null value is stored as an empty
// text and skips the comparison, so it reports 1 even if the attribute was already empty.
int setviewpt::setBiasValue(const char* value) {
    const char* shown = value ? value : "";
    if (!attributes) attributes = new attrList;
    attribute* a = attributes->findById(ATTR_BIASVALUE);
    if (!a) {
        attributes->append(attribute::attributeById(ATTR_BIASVALUE, shown, 13));
        return 1;
    }
    // The comparison ignores case, so "1V" over "1v" keeps the old spelling. It comes before
    // changeableAttribute, so an equal value never asks for an attribute to change.
    if (value && strcasecmp(a->value, value) == 0) return 0;
    attribute* own = changeableAttribute(this, a);
    if (!own) return 0;
    // The attribute now holds a value set on this marker, so it must no longer be marked as
    // borrowed.
    own->flags &= ~ATTR_BORROWED;
    own->setValue(shown);
    return 1;
}

// Unlike setBiasValue this makes no comparison and returns 1 even for the same name.
int setviewpt::setNodeName(const char* name) {
    if (!attributes) attributes = new attrList;
    attribute* own = changeableAttribute(this, attributes->findById(ATTR_NODE));
    if (own) {
        own->setValue(name ? name : "");
    } else {
        attributes->append(attribute::attributeById(ATTR_NODE, name ? name : "", 13));
    }
    return 1;
}

// Never returns null: a missing list or attribute reads as an empty text, so callers cannot tell
// it from an empty name.
const char* setviewpt::getNodeName() const {
    const char* v = attributes ? attributes->getValueById(ATTR_NODE) : nullptr;
    return v ? v : "";
}

const char* setviewpt::biasValue() const {
    const char* v = attributes ? attributes->getValueById(ATTR_BIASVALUE) : nullptr;
    return v ? v : "";
}

// Clears the caller's strings, so nothing from an earlier marker is left in them along with the 0.
unsigned setviewpt::markerViewerRecord(page*, const char*, std::uint32_t*, int*, std::string* label,
                                       std::string* expression) {
    if (label) label->clear();
    if (expression) expression->clear();
    return 0;
}

// The base class adds the junctions first, then the page updates this view point; the answer is
// the base class's alone.
int setviewpt::addJunctionsToPage(page* pg) {
    const int result = epart::addJunctionsToPage(pg);
    if (pg) pg->updateViewPoint(this, nullptr);
    return result;
}

int setviewpt::revertVersion(page* pg) { return pg ? revertFromList(this, pg->viewPoints) : 0; }
