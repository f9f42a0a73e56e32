// The wizards' resources: the page templates (layouts resolved with the dialog font of the moment)
// and the texts of their messages. A program registers them after it started its screen, with the
// dialogs' own (registerDialogResources).
#pragma once

#include "platform/base/types.h"

void registerSymbolWizardResources(HINSTANCE instance = 0);
