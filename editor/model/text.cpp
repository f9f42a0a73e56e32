#include "editor/model/text.h"

#include <cstring>

#include "runtime/textutil.h"

text::text(int layerIndex) : gprim(layerIndex), layer(layerIndex) { setString(""); }

text::text(const text& other)
    : gprim(other),
      orient(other.orient),
      hJust(other.hJust),
      vJust(other.vJust),
      layer(other.layer),
      size(other.size),
      anchor(other.anchor),
      extent(other.extent),
      textFlags(other.textFlags) {
    if (other.textFlags & 2) str = other.str;
    else str = strDup(other.str ? other.str : "");
}

text::~text() {
    if (!(textFlags & 2)) delete[] str;
}

void text::setString(const char* s) {
    if (s == str) return;
    char* copy = strDup(s ? s : "");
    if (!(textFlags & 2)) delete[] str;
    str = copy;
    textFlags &= static_cast<unsigned char>(~2u);
}

void text::useStaticString(const char* s) {
    if (!(textFlags & 2)) delete[] str;
    str = const_cast<char*>(s);
    textFlags |= 2;
}

gprim* text::clone() const { return new text(*this); }

int text::translate(point* delta) {
    if (delta) {
        anchor.x += delta->x;
        anchor.y += delta->y;
    }
    return 0;
}
