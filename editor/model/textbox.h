// Text boxes: framed multi-line text inside a rectangle, with lines wrapped to its width. Layout,
// in-place editing and the 't' record grow with the text-box support; the fields are here.
#pragma once

#include <string>

#include "editor/draw/zrect.h"

class CMultiEdit;  // the in-place editor of the window layer

class textbox : public zrect {
public:
    int layer = 6;
    int hJust = 'l';           // l or r, from the orientation
    int vJust = 't';           // t or b, from the orientation
    std::string body;          // the text; lines separated by line ends (the record's `text`)
    CMultiEdit* editor = nullptr;  // owned while editing
    int lineCount = 0;
    int* lineStarts = nullptr;     // owned, lineCount entries
    int selectionDrawn = 0;
    int layoutStale = 1;
    int needsSizing = 0;
    int layerStamp = 0;

    explicit textbox(int layerIndex = 6) : zrect(layerIndex), layer(layerIndex) {}
    textbox(const textbox& other);
    textbox& operator=(const textbox&) = delete;
    ~textbox() override;

    // Justification by orientation: 0 l t, 900 r t, 1800 r b, 2700 l b.
    void justifyForOrientation();
    gprim* clone() const override { return new textbox(*this); }
    char* textOf() override { return const_cast<char*>(body.c_str()); }
    char recordLetter() const override { return 't'; }
};
