// Graphic items: a graphic primitive (rectangle, picture, polyline, arc, circle, text, text box)
// standing on a page as a versioned item. The item's position is always the primitive's reference
// point.
//
// Record: the primitive's letter and the item id, then the primitive's own record on the same line
// ("r 42 r 0 10 20 30 40"). A line whose letter names no primitive is skipped.
#pragma once

#include "editor/model/pagelists.h"

class schGraph : public schitem {
public:
    gprim* prim = nullptr;  // owned; null only in an empty item being read or made as a version

    schGraph() = default;
    // Stores a clone of the primitive and takes its reference point.
    explicit schGraph(const gprim* primitive);
    ~schGraph() override;

    // Added after the item operations: the primitive takes the display properties of a layer.
    virtual int setPrimitiveLayer(int layer);

    void setPosition(point p) override;
    int addToPage(page* pg, int flag) override;
    int removeFromPage(page* pg, int flag) override;
    schitem* clone() override;
    int hasGraphic() override { return prim ? 1 : 0; }
    gprim* graphic() override { return prim; }
    int setGraphic(gprim* primitive, int flag) override;
    int textHit(point p) override;
    int beginTextEdit() override;
    int endTextEdit() override;
    int graphicVertices(scalarArray* vertices, scalarArray* kinds) override;
    gprim* makeGraphic() override { return prim ? prim->clone() : nullptr; }
    int resizeOutline(int, int) override { return 1; }
    int moveBy(point delta) override;
    int canRotate() override;
    int canMirror() override;
    int canRotateAt(point* centre, point* shift) override;
    int canMirrorAt(point* centre, point* shift) override;
    int rotate(point* centre) override;
    int mirror(point* centre) override;
    schitem* enclosedBy(box* area, int flag) override;
    // A hit gives the item; *out the hit's distance. With a pick list, a copy of the hit record
    // (a new pickRecord the list's owner deletes) is appended to it.
    schitem* pickAt(point* p, int tolerance, int* out, list2p* picks) override;
    int edit(schematic* design, page* pg) override;
    int drawSelectedAt(drawenv* dev, int dx, int dy) override;
    int showSelected(drawenv* dev, int selected) override;
    int erase(drawenv* dev, int mode) override;
    int invalidate(drawenv* dev) override;
    void bounds(box* out) override;
    int draw(drawenv* dev, int mode) override;
    char* read(zfile* f, char* line, int size, int* message) override;
    int write(zfile* f, int writeFlags) override;
    int linkIntoList(page* pg) override;
    schitem* newVersionCopy(page* pg) override;
    schitem* makeDeletionRecord(page* pg) override;
    int revertVersion(page* pg) override;
};

class delSchGraph : public schGraph {
public:
    delSchGraph() { flags |= ITEM_DELETION_RECORD; }
    DELETION_RECORD_ENTRIES
};
