// The sheet border of a page: the frame drawn around the sheet's drawing area, in strips whose
// widths are configured per sheet letter, with zone labels, tick marks and centre arrows. Its
// settings are the configuration items "SIZE <size> BORDER SETTINGS" (cfg_borderSettings), read
// at every draw, so a change shows on the next repaint of every page of that sheet letter.
#pragma once

#include "editor/foundation/geometry.h"

class drawenv;

class zborder {
public:
    int sheetLetter = 'A';
    point position;  // offset of the border on the sheet
    // The sheet's drawing area in device units, from (0, 0) to the converted sheet size.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    explicit zborder(int letter = 'A') : sheetLetter(letter) {}
    zborder(int letter, int width, int height) { set(letter, width, height); }
    virtual ~zborder() = default;
    // Moves the border; 0.
    int moveBy(point delta) {
        position.x += delta.x;
        position.y += delta.y;
        return 0;
    }
    // The letter and the drawing area (0, 0)-(width, height) converted by the measuring device.
    void set(int letter, int width, int height);
    // Draws the border on the device given when the update rectangle (null: all) needs it; 1
    // when drawn, 0 when nothing was drawn.
    int draw(drawenv* dev, const box* update);
    // The page's draw: the whole border.
    int draw(drawenv* dev, int) { return draw(dev, static_cast<const box*>(nullptr)); }
};

// The ten settings of a sheet letter (a letter outside the table reads 'A'); any place may be
// null. 1.
int getBorderMetrics(int letter, int* style, int* rounded, int* hzones, int* vzones, int* hmargin, int* vmargin,
                     int* hlabel, int* vlabel, int* horder, int* vorder);
// Stores the settings of the page-setup dialog: style and rounded always, the other eight only
// with the zoned style (a plain frame keeps its zone settings). 1.
int setBorderMetrics(int letter, int style, int rounded, int hzones, int vzones, int hmargin, int vmargin, int hlabel,
                     int vlabel, int horder, int vorder);
