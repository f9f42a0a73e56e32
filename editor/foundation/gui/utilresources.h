// The resources of the name utilities, the diagnostic trace, the three-button question and the file
// list box: the "DLG3BUT" template and the string-table texts they show. registerFoundationResources
// registers them with the rest of the foundation's resources.
#pragma once

#include "platform/base/types.h"

// Registers the template and the strings with the instance (0: the program).
void registerUtilityResources(HINSTANCE instance = 0);
