// The analysis record dialogs run once each with sample records, for the program that shows
// dialogs on the screen.
#pragma once

#include <string>
#include <vector>

// The names the program knows them by ("ac-noise", "transient", ...).
const std::vector<std::string>& analysisDialogNames();
// Runs the named dialog modally over no owner (it is closed from outside); false for another name.
bool runAnalysisDialog(const std::string& name);
