// The rest of the symbol editor's Part menu: Remove, Save to Library, Attributes, Definition, Pin
// List, Get Symbol Graphics, Export and Symbol Wizard. Their dialogs are reached through
// `symPartDialogs` (sympartcmds.h), which the program installs.
//
// Results: 0 unless said otherwise.
#pragma once

class symState;

namespace sympartcmd {
inline constexpr const char* sameSymbolText =
    "The symbol you are copying from is the same as the symbol you are trying to copy to";  // 3021
inline constexpr const char* akoNotFoundText = "AKO definition not found: ";                // 3225
inline constexpr const char* partNotFoundText = "Part not found: ";
}  // namespace sympartcmd

// Remove: the dialog removes symbols of the library; when the symbol being edited went, a fresh
// symbol takes its place.
int symRemoveSymbols(symState* st);
// Save to Library: a copy of the current symbol stored into another library chosen with the file
// chooser and that library written; the library being edited itself is saved as File > Save.
int symSaveToLibrary(symState* st);
// Attributes: 1 when the symbol's attributes were replaced by the dialog's list.
int symEditAttributes(symState* st);
// Definition: name, aliases, description, AKO base, type and the browser flag.
int symEditDefinition(symState* st);
// Pin List: the symbol's pins replaced by the dialog's edited copies (never on a kind of another
// symbol).
int symEditPinList(symState* st);
// Get Symbol Graphics: the graphics of another symbol (of this or another library) copied into
// the current one and selected.
int symMergeGraphics(symState* st);
// Export: the Export Parts dialog on the library.
int symExportSymbols(symState* st);
// Symbol Wizard: the library's save question, a new symbol and package, then the wizard.
int symStartWizard(symState* st);
