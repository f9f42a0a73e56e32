// The page, print, page setup and export dialogs for the sample's show program: each is run
// modally over sample pages, so that the program can photograph and close it.
#pragma once

#include <functional>
#include <string>

// Runs the dialog named `which` ("page-info", "where", "create-page", "select-page", "copy-page",
// "print-pages", "page-setup", "export-pages") through show(name, run); false for another name.
bool showPageDialogs(const std::string& which,
                     const std::function<void(const std::string&, const std::function<void()>&)>& show);
