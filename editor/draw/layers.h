// The 37 display layers: fixed indexes, each with its display properties and its display and print
// switches. The table's names, captions and settings-file form come with the layer support that
// grows here; today every layer has the defaults of its row.
#pragma once

#include "editor/draw/dispinfo.h"

enum displayLayerIndex : int {
    LAYER_OFFSET = 0, LAYER_PINNO = 1, LAYER_PINNAME = 2, LAYER_WIRELABEL = 3, LAYER_JUNCTION = 4,
    LAYER_TEXT1 = 5, LAYER_TEXT2 = 6, LAYER_TEXT3 = 7, LAYER_TEXT4 = 8, LAYER_REFDES = 9,
    LAYER_SYMBOLS = 10, LAYER_SYMNAMES = 11, LAYER_PORT = 12, LAYER_ATTRIBUTES = 13,
    LAYER_PORTLABEL = 14, LAYER_TITLEBLOCK = 15, LAYER_HIDDENPINS = 16, LAYER_SELECTION = 17,
    LAYER_RUBBERBAND = 18, LAYER_BACKGROUND = 19, LAYER_GRID = 20, LAYER_BUS = 21, LAYER_WIRE = 22,
    LAYER_PIN = 23, LAYER_PAGEBOUNDARY = 24, LAYER_FOREGROUND = 25, LAYER_SYMTEXT = 26,
    LAYER_VALUEDEF = 27, LAYER_MARKER = 28, LAYER_UNCONNPINS = 29, LAYER_MORIK = 30,
    LAYER_STIMULUS = 31, LAYER_SIM_CURRENTS = 32, LAYER_SIM_VOLTAGES = 33, LAYER_ANN_GRAPHICS = 34,
    LAYER_OBSOLETE_SIM_VOLT = 35, LAYER_OBSOLETE_SIM_CURRENT = 36,
    LAYER_COUNT = 37
};

struct layerRecord {
    displayInfo info;
    int display = 1;  // drawn on screen
    int print = 1;    // printed
    int overbarsAllowed = 1;  // texts of the layer may show overbars
};

class layerTable {
public:
    layerTable();
    // The record of a layer; an index outside 0..36 gives layer 0.
    layerRecord& layer(int index);
    const layerRecord& layer(int index) const;
    int isVisible(int index) const { return layer(index).display; }

private:
    layerRecord layers_[LAYER_COUNT];
};

// The process-wide layer table.
layerTable& theLayers();
