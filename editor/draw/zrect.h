// The rectangle primitive: two corners, drawn as an outline or filled by its display properties.
// Drawing, hit tests and the 'r' record grow with the shape support.
#pragma once

#include "editor/draw/gprim.h"

class zrect : public gprim {
public:
    point corner1;
    point corner2;

    explicit zrect(int layer = 34) : gprim(layer) {}
    // A rectangle with those corners on a layer.
    static zrect* zrectBox(int x1, int y1, int x2, int y2, int layer);
    // Moves the second corner (the first is the reference point).
    void setSecondCorner(point p) { corner2 = p; }
    gprim* clone() const override { return new zrect(*this); }
    point* originRef() override { return &corner1; }
    void setOrigin(point* p) override;
    int translate(point* delta) override;
    char recordLetter() const override { return 'r'; }
    int getBounds(int* x1, int* y1, int* x2, int* y2) override;
    box* boundsBox(box* out) override;
};
