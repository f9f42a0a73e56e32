#include "editor/model/junction.h"

#include "editor/model/page.h"

jconnArray::~jconnArray() {
    for (int i = 0; i < size(); ++i) delete connAt(i);
}

jconn* jconnArray::connAt(int i) const {
    const scalarSlot* slot = atConst(i);
    return slot ? static_cast<jconn*>(slot->ptr) : nullptr;
}

void jconnArray::add(int pin, int signal) {
    auto* c = new jconn{pin, signal};
    scalarSlot slot{};
    slot.ptr = c;
    append(slot);
}

jconnrArray::~jconnrArray() {
    for (int i = 0; i < size(); ++i) {
        const scalarSlot* slot = atConst(i);
        auto* pair = slot ? static_cast<char**>(slot->ptr) : nullptr;
        if (!pair) continue;
        delete[] pair[0];
        delete[] pair[1];
        delete[] pair;
    }
}

junction::junction() {
    side[0].conns = new jconnArray;
    side[1].conns = new jconnArray;
}

junction::~junction() {
    delete side[0].conns;
    delete side[1].conns;
}

int junction::addToPage(page* pg, int) { return pg ? pg->addJunction(this) : 0; }
int junction::removeFromPage(page* pg, int) { return pg ? pg->removeJunction(this) : 1; }

schitem* junction::clone() {
    auto* j = new junction;
    j->anchor = anchor;
    j->flags = flags;
    j->dotHidden = dotHidden;
    for (int s = 0; s < 2; ++s) {
        j->side[s].item = side[s].item;
        j->side[s].itemId = side[s].itemId;
        j->side[s].kind = side[s].kind;
        for (int i = 0; i < side[s].conns->count(); ++i) {
            const jconn* c = side[s].conns->connAt(i);
            if (c) j->side[s].conns->add(c->pin, c->signal);
        }
    }
    return j;
}

char* junction::read(zfile*, char*, int, int*) { return nullptr; }
int junction::write(zfile*, int) { return 0; }

int junction::linkIntoList(page* pg) {
    if (pg) pg->junctions.append(this);
    return 0;
}

int junction::draw(int) { return 0; }
int junction::erase(int) { return 0; }

void junction::bounds(box* out) {
    if (out) *out = box{anchor.x, anchor.y, anchor.x, anchor.y};
}

int junction::undoVersion(page*) { return 0; }

// The junction's own checks (both sides bound, matching points) grow with the connection support.
int junction::verify(int a) { return schitem::verify(a); }
