// Where the symbol window draws its symbol: the anchor that puts the symbol's point (0, 0) at a
// window point.
#pragma once

#include "editor/libraries/symlib.h"
#include "editor/symbols/symstate.h"

// The symbol's own origin is where a placed part's anchor goes on a page; the window's hit tests,
// its selection and the shapes drawn all count from the drawing origin (symbol point (0, 0)). The
// symbol is therefore drawn at the drawing origin moved by its own origin.
inline point symbolAnchor(const symState& st, point windowOrigin) {
    const point o = st.symbol ? st.symbol->origin() : point{};
    return point{windowOrigin.x + o.x, windowOrigin.y + o.y};
}
