// The text and graphic property dialogs and the display property pages for the sample's show
// program: each is run modally over sample values, so that the program can photograph and close it.
#pragma once

#include <functional>
#include <string>

// Runs the dialog named `which` ("text-properties", "graphic-properties", "display-text-page",
// "display-lines-page", "display-general-page", or "line-combos": the four line combos as open
// lists) through show(name, run); false for another name.
bool showPropertyDialogs(const std::string& which,
                         const std::function<void(const std::string&, const std::function<void()>&)>& show);
