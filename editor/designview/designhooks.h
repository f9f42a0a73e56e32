// The design window's receivers behind the hooks of the libraries below it: the model's attribute,
// block pin, reference designator and optimizer dialogs, its subschematic hook and Set Up Block
// dialog, the change-order preview of the board tool's translator, and the document's reader and
// writer of the optimizer's ".opt" file.
//
// The program installs them once where it starts (before its first window) and takes them away at
// exit; a test without the program leaves the model's silent defaults or scripts a receiver.
#pragma once

void installDesignWindowHooks();
void uninstallDesignWindowHooks();
