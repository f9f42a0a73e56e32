#include "editor/model/attribute.h"

#include <cstring>
#include <strings.h>

#include "runtime/textutil.h"

namespace {

const predefinedAttribute rows[ATTR_PREDEFINED_COUNT] = {
    {"BIASVALUE", 13, 0, 0, 0x003},  {"COLOR", 13, 0, 0, 0x002},     {"COMPONENT", 13, 0, 1, 0x003},
    {"ERC", 13, 0, 1, 0x003},        {"FAMILY", 13, 0, 1, 0x003},    {"FLOAT", 13, 0, 1, 0x003},
    {"GATE", 13, 0, 1, 0x003},       {"GATETYPE", 13, 0, 1, 0x003},  {"IMPL", 13, 0, 1, 0x003},
    {"LABEL", 3, 1, 1, 0x103},       {"MARKERTYPE", 13, 0, 0, 0x003}, {"MODEL", 13, 1, 0, 0x003},
    {"NODE", 13, 0, 0, 0x003},       {"PAGECOUNT", 13, 0, 0, 0x003}, {"PAGENO", 13, 0, 0, 0x003},
    {"PAGESIZE", 13, 0, 0, 0x003},   {"PAGETITLE", 13, 0, 0, 0x003}, {"PART", 11, 1, 0, 0x003},
    {"PIN", 1, 1, 1, 0x003},         {"PKGREF", 13, 0, 0, 0x003},    {"PKGTYPE", 13, 0, 1, 0x003},
    {"PLMODEL", 13, 0, 1, 0x003},    {"OSTLEVAR", 13, 0, 0, 0x003},  {"REFDES", 9, 1, 0, 0x002},
    {"SIMULATIONONLY", 13, 0, 1, 0x003}, {"SOURCE", 13, 0, 1, 0x003}, {"STIMTYPE", 13, 0, 1, 0x003},
    {"STIMULUS", 13, 0, 1, 0x003},   {"SWAP", 13, 0, 1, 0x003},      {"TAG", 14, 1, 1, 0x003},
    {"TEMPLATE", 13, 0, 0, 0x003},
};

void applyRow(attribute* a, const predefinedAttribute& row) {
    a->flags = row.flags | (row.deletable ? ATTR_DELETABLE : 0u);
    a->savedLayer = row.layer;
    a->valueLayer = row.shown ? row.layer : 0;
    a->useStaticString(row.name);
}

}  // namespace

const predefinedAttribute& predefinedRow(int id) {
    return rows[(id >= 0 && id < ATTR_PREDEFINED_COUNT) ? id : ATTR_TAG];
}

int predefinedIdOf(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < ATTR_PREDEFINED_COUNT; ++i) {
        if (strcasecmp(rows[i].name, name) == 0) return i;
    }
    return -1;
}

attribute::attribute() : text(0) { value = strDup(""); }

attribute::attribute(const attribute& other)
    : text(other),
      flags(other.flags & ~ATTR_BORROWED),
      id(other.id),
      mask(other.mask),
      valueLayer(other.valueLayer),
      savedLayer(other.savedLayer),
      value(strDup(other.value ? other.value : "")) {}

attribute::~attribute() { delete[] value; }

attribute* attribute::attributeById(int id, const char* value, int layer) {
    auto* a = new attribute;
    applyRow(a, predefinedRow(id));
    a->id = (id >= 0 && id < ATTR_PREDEFINED_COUNT) ? id : -1;
    if (a->id < 0) a->flags &= ~ATTR_PREDEFINED;
    if (layer != 13) a->valueLayer = a->savedLayer = layer;
    a->setValue(value);
    return a;
}

attribute* attribute::attributeByName(const char* name, const char* value) {
    int id = predefinedIdOf(name);
    if (id >= 0) return attributeById(id, value);
    auto* a = new attribute;
    a->setString(name);
    a->setValue(value);
    return a;
}

void attribute::setValue(const char* v) {
    if (v == value) return;
    char* copy = strDup(v ? v : "");
    delete[] value;
    value = copy;
}

int attribute::sameAs(const attribute* other) const {
    if (!other) return 0;
    if (id != -1 && id == other->id) return 1;
    return strcasecmp(name(), other->name()) == 0 ? 1 : 0;
}

int attribute::valueEquals(const attribute* other) const {
    return other && std::strcmp(value, other->value) == 0 ? 1 : 0;
}

void attribute::resetDisplay() {
    valueLayer = 0;
    layer = 0;
}

// --- attrList --------------------------------------------------------------------------------

attrList::~attrList() { dropAppended(); }

attribute* attrList::findByName(const char* name, unsigned maskBits) const {
    if (!name) return nullptr;
    for (list2pNode* n = head; n; n = n->next) {
        attribute* a = at(n);
        if (strcasecmp(a->name(), name) == 0 && (!maskBits || (a->mask & maskBits))) return a;
    }
    return nullptr;
}

attribute* attrList::findById(int wanted, unsigned maskBits) const {
    for (list2pNode* n = head; n; n = n->next) {
        attribute* a = at(n);
        if (a->isPredefined() && a->id == wanted && (!maskBits || (a->mask & maskBits))) return a;
    }
    return nullptr;
}

attribute* attrList::findMatch(const attribute* a, unsigned maskBits) const {
    if (!a) return nullptr;
    return a->isPredefined() ? findById(a->id, maskBits) : findByName(a->name(), maskBits);
}

const char* attrList::getValueById(int wanted) const {
    attribute* a = findById(wanted);
    return a ? a->value : nullptr;
}

int attrList::indexOf(const attribute* a) const {
    int i = 0;
    for (list2pNode* n = head; n; n = n->next, ++i) {
        if (n->data == a) return i;
    }
    return -1;
}

void attrList::prependMarked(attribute* a) {
    list2p::prepend(a);
    if (!mark) mark = a;
}

void attrList::add(attribute* a) {
    if (a->flags & ATTR_SYMBOL_OWNED) prependMarked(a);
    else append(a);
}

int attrList::copyAll(const attrList* other) {
    if (!other) return 1;
    for (list2pNode* n = other->head; n; n = n->next) list2p::append(n->data);
    mark = other->mark;
    return 0;
}

int attrList::borrowAll(const attrList* other) {
    if (!other) return 1;
    list2pPos pos = nullptr;
    attribute* lastBorrowed = nullptr;
    for (list2pNode* n = other->head; n; n = n->next) {
        attribute* a = other->at(n);
        a->flags |= ATTR_BORROWED;
        if (!pos) pos = list2p::prepend(a);
        else insertAfter(a, pos);
        lastBorrowed = a;
    }
    if (lastBorrowed) mark = lastBorrowed;
    return 0;
}

int attrList::isShared(const attribute* a) const {
    if (!mark) return 0;
    for (list2pNode* n = head; n; n = n->next) {
        if (n->data == a) return 1;
        if (n->data == mark) return 0;
    }
    return 0;
}

int attrList::remove(attribute* a) {
    list2pPos pos = nullptr;
    if (!find(a, pos)) return 1;
    if (a == mark) mark = pos->prev ? at(pos->prev) : nullptr;
    removeAt(pos);
    return 0;
}

int attrList::replaceInPlace(attribute* old, attribute* replacement) {
    list2pPos pos = nullptr;
    if (!find(old, pos)) return 1;
    pos->data = replacement;
    if (mark == old) mark = replacement;
    return 0;
}

void attrList::dropAppended() {
    while (tail && tail->data != mark) {
        attribute* a = at(tail);
        list2pPos pos = tail;
        removeAt(pos);
        if (!a->isInstanceAttribute() && !(a->flags & ATTR_SYMBOL_OWNED)) delete a;
    }
    clear();
    mark = nullptr;
}

void attrList::deleteAll(unsigned keepFlags) {
    for (list2pNode* n = head; n; n = n->next) {
        attribute* a = at(n);
        if (!keepFlags || !(a->flags & keepFlags)) delete a;
    }
    clear();
    mark = nullptr;
}

void attrList::releaseAll() {
    clear();
    mark = nullptr;
}

// --- targetAttr ------------------------------------------------------------------------------

targetAttr::targetAttr(const char* targetText) {
    flags |= ATTR_CHANGEABLE | ATTR_DELETABLE;
    target = strDup(targetText ? targetText : "");
    cursor = target;
}

targetAttr::targetAttr(const targetAttr& other)
    : attribute(other), superseded(other.superseded), givenUp(other.givenUp) {
    target = strDup(other.target ? other.target : "");
    cursor = target + (other.cursor && other.target ? other.cursor - other.target : 0);
}

targetAttr::~targetAttr() { delete[] target; }
