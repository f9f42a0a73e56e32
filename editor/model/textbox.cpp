#include "editor/model/textbox.h"

#include <algorithm>

textbox::textbox(const textbox& other)
    : zrect(other),
      layer(other.layer),
      hJust(other.hJust),
      vJust(other.vJust),
      body(other.body),
      lineCount(other.lineCount),
      selectionDrawn(0),
      layoutStale(1),
      needsSizing(other.needsSizing),
      layerStamp(other.layerStamp) {
    if (other.lineStarts && other.lineCount > 0) {
        lineStarts = new int[other.lineCount];
        std::copy(other.lineStarts, other.lineStarts + other.lineCount, lineStarts);
    } else {
        lineCount = 0;
    }
}

textbox::~textbox() { delete[] lineStarts; }

void textbox::justifyForOrientation() {
    switch (orientation) {
    case 900: hJust = 'r'; vJust = 't'; break;
    case 1800: hJust = 'r'; vJust = 'b'; break;
    case 2700: hJust = 'l'; vJust = 'b'; break;
    default: hJust = 'l'; vJust = 't'; break;
    }
}
