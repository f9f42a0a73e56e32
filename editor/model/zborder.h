// The sheet border and title-block geometry of a page, for its sheet letter. Its settings (one
// configuration section per sheet letter) and its drawing grow with the border support.
#pragma once

#include "editor/foundation/geometry.h"

class zborder {
public:
    int sheetLetter = 'A';
    point position;  // offset of the border on the sheet

    explicit zborder(int letter = 'A') : sheetLetter(letter) {}
    virtual ~zborder() = default;
    // Moves the border; 0.
    int moveBy(point delta) {
        position.x += delta.x;
        position.y += delta.y;
        return 0;
    }
    // Draws border and title block on the current device (nothing until the border support).
    int draw(int) { return 0; }
};
