// What a symbol covers when it is drawn, for the view's Fit and the edit door's damage.
#pragma once

#include "editor/foundation/geometry.h"

class libsymdef;

// The extent of everything drawn on the symbol (graphics, pins with their names, shown
// attributes), in symbol coordinates; (0, 0, 0, 0) for an empty symbol.
box symDrawnExtent(const libsymdef& symbol);
