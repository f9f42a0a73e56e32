// The sheet and option dialogs run once each with sample contents, for the program that shows
// dialogs on the screen.
#pragma once

#include <string>
#include <vector>

// The names the program knows them by ("page-size", "pan-zoom", ...).
const std::vector<std::string>& optionDialogNames();
// Runs the named dialog modally over no owner (it is closed from outside); false for another name.
bool runOptionDialog(const std::string& name);
