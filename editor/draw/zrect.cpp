#include "editor/draw/zrect.h"

void zrect::setOrigin(point* p) {
    if (!p) return;
    corner2.x += p->x - corner1.x;
    corner2.y += p->y - corner1.y;
    corner1 = *p;
}

int zrect::translate(point* delta) {
    if (!delta) return 0;
    corner1.x += delta->x;
    corner1.y += delta->y;
    corner2.x += delta->x;
    corner2.y += delta->y;
    return 0;
}

int zrect::getBounds(int* x1, int* y1, int* x2, int* y2) {
    box b{corner1.x, corner1.y, corner2.x, corner2.y};
    b.normalize();
    if (x1) *x1 = b.x1;
    if (y1) *y1 = b.y1;
    if (x2) *x2 = b.x2;
    if (y2) *y2 = b.y2;
    return 0;
}

box* zrect::boundsBox(box* out) {
    if (out) getBounds(&out->x1, &out->y1, &out->x2, &out->y2);
    return out;
}

zrect* zrect::zrectBox(int x1, int y1, int x2, int y2, int layer) {
    auto* r = new zrect(layer);
    r->corner1 = point{x1, y1};
    r->corner2 = point{x2, y2};
    return r;
}
