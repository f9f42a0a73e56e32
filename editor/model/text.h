// The text primitive: a string laid out at an anchor with an orientation letter, justification
// letters, a display layer and a size in percent. Attributes are texts whose string is their name.
// Layout, drawing, hit tests and the 'z'/'s' records grow with the text support; the fields and
// their ownership are fixed here.
#pragma once

#include "editor/draw/gprim.h"

class text : public gprim {
public:
    int orient = 'h';  // orientation letter: h 0, v 900, u 1800, d 2700
    int hJust = 'c';   // l, c, r
    int vJust = 'n';   // b, n (baseline), t
    int layer = 5;     // display layer 0-36
    long size = 100;   // percent of the layer font height; never below 1
    char* str = nullptr;  // owned unless textFlags bit 1
    point anchor;
    box extent;        // cached box; x1 == x2 and y1 == y2: not computed
    unsigned char textFlags = 0;  // bit 0 fixed position; bit 1 str not owned

    explicit text(int layerIndex = 5);
    text(const text& other);
    text& operator=(const text&) = delete;
    ~text() override;

    // Replaces the string by a copy (owned); null gives an empty string.
    void setString(const char* s);
    // Uses a static string without copying it (predefined attribute names).
    void useStaticString(const char* s);

    gprim* clone() const override;
    point* originRef() override { return &anchor; }
    void setOrigin(point* p) override {
        if (p) anchor = *p;
    }
    int translate(point* delta) override;
    char* textOf() override { return str; }
    char recordLetter() const override { return 's'; }
};
