// The Find, Replace Part, analysis setup, Configure Tools, Package and Class Priorities dialogs
// run once each with sample contents, for the program that shows dialogs on the screen.
#pragma once

#include <string>
#include <vector>

// The names the program knows them by ("find", "replace", ...).
const std::vector<std::string>& designDialogNames();
// Runs the named dialog modally over no owner (it is closed from outside); false for a name that
// is not one of them.
bool runDesignDialog(const std::string& name);
