// The package definition editor, its list dialogs and the package class dialogs for the sample's
// show program: each is run modally over a sample package, so that the program can photograph and
// close it.
#pragma once

#include <functional>
#include <string>

// Runs the dialog named `which` ("package-definition", "package-viewer", "package-types",
// "gate-types", "pin-assignments", "shared-pins", "pin-swaps", "configure-package-types",
// "package-classes") through show(name, run); false for another name.
bool showPackageEditDialogs(const std::string& which,
                            const std::function<void(const std::string&, const std::function<void()>&)>& show);
