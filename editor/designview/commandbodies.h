// The Edit, View, Markers and Draw command bodies installed on a design's window, and the
// windows Find looks up and opens in the program.
#pragma once

#include <functional>

#include "editor/designview/editcommands.h"
#include "platform/base/types.h"

class editDesignView;

// Installs the handlers of the bodies on the view (the view's command table routes to them).
void installCommandBodies(editDesignView& view);
// One handler: the body runs with the view's editing state and repeat flag (not without a state).
void installBody(editDesignView& view, UINT id, std::function<int(schState*, int)> body);
// The command-body texts of the string table.
void registerCommandBodyStrings();

// Find's windows in the program: the views of the design's document.
class viewFindWindows : public findWindows {
public:
    schState* windowOn(schematic* design, int pageNumber) override;
    schState* openOn(schState* from, int pageNumber) override;
    void bringToFront(schState* st) override;
};
