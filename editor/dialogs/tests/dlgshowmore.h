// The library entry and symbol editor dialogs for the sample's show program: each is made over a
// small library and run modally, so that the program can photograph and close it.
#pragma once

#include <functional>
#include <string>

// Runs a dialog manager modally without owner and deletes it.
template <class D>
void runAndDelete(D* d) {
    d->runModalHwnd(0);
    delete d;
}

// Runs the dialog named `which` ("get-part", "copy-part", "remove", "merge", "export", "import",
// "browser", "definition", "add-text", "print", "symbols-export", "attributes", "pin-list") through
// show(name, run); false for another name.
bool showMoreDialogs(const std::string& which,
                     const std::function<void(const std::string&, const std::function<void()>&)>& show);
// The same for the attribute and Change dialogs ("item-attributes", "edit-views", "show-views",
// "select-view", "set-value", "pin-erc", "reconcile", "global-edit", "change-attribute",
// "change-text", "change-pin"); defined in dlgshowattr.cpp.
bool showAttributeDialogs(const std::string& which,
                          const std::function<void(const std::string&, const std::function<void()>&)>& show);
