#include "editor/draw/layers.h"

layerTable::layerTable() {
    // The rows whose defaults differ from a plain display record.
    layers_[LAYER_OFFSET].display = layers_[LAYER_OFFSET].print = 0;
    layers_[LAYER_OFFSET].overbarsAllowed = 0;
    layers_[LAYER_PINNAME].info.LineColor = 0x008000;
    layers_[LAYER_TEXT2].info.Frame = 1;
    layers_[LAYER_TEXT2].info.FrameColor = 0x008000;
    layers_[LAYER_SYMBOLS].info.LineColor = 0x008000;
    layers_[LAYER_HIDDENPINS].display = layers_[LAYER_HIDDENPINS].print = 0;
    layers_[LAYER_SELECTION].info.LineColor = 0x0000FF;
    layers_[LAYER_RUBBERBAND].info.LineColor = 0x000000;
    layers_[LAYER_BACKGROUND].print = 0;
    layers_[LAYER_BACKGROUND].info.LineColor = 0xFFFFFF;
    layers_[LAYER_GRID].print = 0;
    layers_[LAYER_GRID].info.LineColor = 0x808080;
    layers_[LAYER_WIRE].info.LineColor = 0x008000;
    layers_[LAYER_PAGEBOUNDARY].info.FontHeight = 30;
    layers_[LAYER_SIM_CURRENTS].display = layers_[LAYER_SIM_CURRENTS].print = 0;
    for (int i : {int(LAYER_SIM_CURRENTS), int(LAYER_SIM_VOLTAGES), int(LAYER_OBSOLETE_SIM_VOLT),
                  int(LAYER_OBSOLETE_SIM_CURRENT)}) {
        displayInfo& d = layers_[i].info;
        d.LineColor = 0xFFFFFF;
        d.Fill = 1;
        d.Frame = 1;
        d.FrameRounded = 1;
        d.FillColor = (i == LAYER_SIM_CURRENTS || i == LAYER_OBSOLETE_SIM_CURRENT) ? 0xFF0000 : 0x008000;
        d.FrameColor = d.FillColor;
    }
    layers_[LAYER_OBSOLETE_SIM_VOLT].info.FrameColor = 0xC0C0C0;
    layers_[LAYER_OBSOLETE_SIM_CURRENT].info.FrameColor = 0xC0C0C0;
}

layerRecord& layerTable::layer(int index) {
    return layers_[(index >= 0 && index < LAYER_COUNT) ? index : 0];
}

const layerRecord& layerTable::layer(int index) const {
    return layers_[(index >= 0 && index < LAYER_COUNT) ? index : 0];
}

layerTable& theLayers() {
    static layerTable table;
    return table;
}
