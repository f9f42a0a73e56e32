#include "editor/model/schgraph.h"

#include "editor/draw/layers.h"
#include "editor/model/itemsupport.h"

schGraph::schGraph(const gprim* primitive) {
    if (primitive) {
        prim = primitive->clone();
        if (prim) anchor = *prim->originRef();
    }
}

schGraph::~schGraph() { delete prim; }

int schGraph::setPrimitiveLayer(int layer) {
    if (!prim) return 0;
    prim->display.layerDefault = &theLayers().layer(layer).info;
    return 1;
}

void schGraph::setPosition(point p) {
    anchor = p;
    if (prim) prim->moveTo(&p);
}

int schGraph::addToPage(page* pg, int) { return pg ? pg->addGraphic(this) : 0; }
int schGraph::removeFromPage(page* pg, int) { return pg ? pg->removeGraphic(this) : 1; }

schitem* schGraph::clone() {
    auto* g = new schGraph(prim);
    if (g->copyFrom(nullptr, *this)) {
        delete g;
        return nullptr;
    }
    return g;
}

int schGraph::setGraphic(gprim* primitive, int) {
    if (!primitive) return 0;
    gprim* copy = primitive->clone();
    if (!copy) return 0;
    delete prim;
    prim = copy;
    anchor = *prim->originRef();
    return 1;
}

int schGraph::moveBy(point delta) {
    if (prim) {
        prim->translate(&delta);
        anchor = *prim->originRef();
    } else {
        schitem::moveBy(delta);
    }
    return 0;
}

int schGraph::canRotate() { return 1; }
int schGraph::canMirror() { return 1; }

void schGraph::bounds(box* out) {
    if (!out) return;
    if (prim) prim->boundsBox(out);
    else *out = box{anchor.x, anchor.y, anchor.x, anchor.y};
}

int schGraph::draw(int) {
    if (!prim) return 0;
    return prim->draw(nullptr, nullptr, 0, 0, 1, 0, 1, nullptr);
}

char* schGraph::read(zfile*, char*, int, int*) { return nullptr; }
int schGraph::write(zfile*, int) { return 0; }

int schGraph::linkIntoList(page* pg) {
    if (pg) pg->graphics.append(this);
    return 0;
}

schitem* schGraph::newVersionCopy(page* pg) {
    auto* g = new schGraph(prim);
    if ((prim && !g->prim) || g->copyFrom(pg, *this)) {
        delete g;
        return nullptr;
    }
    return g;
}

schitem* schGraph::makeDeletionRecord(page*) { return deletionRecordOf<delSchGraph>(this); }

int schGraph::revertVersion(page* pg) { return pg ? revertFromList(this, pg->graphics) : 0; }

schitem* delSchGraph::newVersionCopy(page* pg) { return finishVersion(new delSchGraph, pg, *this); }
