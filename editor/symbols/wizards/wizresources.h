// The wizards' resources: the page templates (layouts resolved with the dialog font of the moment)
// and the texts of their messages. A program registers them after it started its screen, with the
// dialogs' own (registerDialogResources).
#pragma once

#include "platform/base/types.h"

#include <string>

void registerSymbolWizardResources(HINSTANCE instance = 0);

// A message's text from the string tables (empty when there is none).
std::string wizText(unsigned message);
// The path names an existing plain file.
bool wizIsFile(const std::string& path);
