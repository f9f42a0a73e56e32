// Graphic items: a graphic primitive (rectangle, picture, polyline, arc, circle, text, text box)
// standing on a page as a versioned item. The item's position is always the primitive's reference
// point. The 'g' records, drawing and in-place text editing grow with the graphic-item support.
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
    int moveBy(point delta) override;
    int canRotate() override;
    int canMirror() override;
    void bounds(box* out) override;
    int draw(int mode) override;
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
