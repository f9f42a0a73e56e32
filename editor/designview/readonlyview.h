// The page view of a design's window under the name older code knows it by: the design window draws
// its page itself (editdesignview.h).
#pragma once

#include "editor/designview/editdesignview.h"

using readOnlyPageView = editDesignView;
