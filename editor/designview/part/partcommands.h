// The Edit commands of a design's window that reach behind a selected part: its symbol (edited in
// the symbol window), its simulation model (Edit Model: the model reference, or the instance model
// as text), its stimulus, and Convert Block (a block's private symbol stored into a library and
// the block replaced by a part of it). Each body takes the window's editing state and answers 0
// when it ran, 1 when it had nothing to act on or the user cancelled; a cancelled dialog leaves
// the page as it was.
//
// The suite's model editor and stimulus editor are other programs, not part of this system:
// choosing the model editor, and a stimulus to edit, says so ("modelEditorMissing",
// "stimulusEditorMissing") and changes nothing more.
#pragma once

#include <string>

class designPageView;
class schState;

namespace partmsg {
constexpr const char* noSymbolSelected = "No symbol selected for editing";
constexpr const char* mustFirstBeSaved = "New draftworks must first be saved.";
constexpr const char* noModelAttribute = "This part does not have a MODEL attribute:  ";
constexpr const char* noPartName = "(No part name or label)";
constexpr const char* modelNameTitle = "Model Name";
constexpr const char* modelNamePrompt = "Enter New Model Name:";
constexpr const char* searchingLibraries = "Searching libraries, please wait...";
constexpr const char* searchingForModel = "Searching for model: %s.";
constexpr const char* searchingUniqueName = "Searching for a unique instance model name.";
constexpr const char* stimulusCaption = "Edit Stimulus";
constexpr const char* saveAsTitle = "Save As";
constexpr const char* symbolNamePrompt = "Enter name for current symbol:";
constexpr const char* chooseBlockLibrary = "Choose Library to Save Block";
constexpr unsigned libraryFilterId = 29303;  // "Symbol Library Files (*.slb)|*.slb|All Files (*.*)|*.*|"
constexpr const char* modelEditorMissing =
    "The model editor is not part of this system: edit the instance model as text.";
constexpr const char* stimulusEditorMissing =
    "The stimulus editor is not part of this system: the stimulus names were kept on the selected items.";
constexpr unsigned modelNotFound = 2888;  // "Can't find this model/subcircuit name in any lib or include file:  "
}  // namespace partmsg

// Edit > Symbol: after the library question ("WarnUndoRedoSymlib"), the symbol window edits the
// library symbol of the first selected item that has one; the status line says so when none has.
int editPartSymbol(schState* st);
// The toolbar's Edit Symbol: after the same question, the symbol window on the library symbol of
// the first selected item drawn from a symbol (with no symbol when it has none, or with nothing
// selected). 0.
int fileEditSymbol(schState* st);

// Edit > Model: for each selected part with a MODEL attribute the Edit Model chooser: Change
// Model Reference (the one-line input; the symbol's own default given again removes the part's
// value), Edit Instance Model (Text) (the model found in the design's libraries and include files
// edited into the design's ".lib" under the part's own instance name), or the model editor (not
// here). One step for all the parts changed. The design (and its root) must have a file first.
int editPartModel(schState* st);
// The instance model name a part of the symbol's model `model` takes: "<model>-X", its trailing
// number incremented while `exists` answers true for it (at most 100 characters).
std::string uniqueInstanceModelName(const std::string& model, bool (*exists)(const std::string&, void*), void* context);

// Edit > Stimulus: each selected item that takes a stimulus and has no stimulus name yet gets one
// (a part its REFDES, a port without a LABEL its label first), one step for all; the stimulus
// editor that would then edit them is not here, which the user is told.
int editPartStimulus(schState* st);

// Edit > Convert Block: each selected block's symbol is named, stored into a chosen symbol library
// (made when missing, added to the design's libraries) and the block replaced by a part of it in
// its place, with the block's saved attributes and its connections; one step.
int editConvertBlock(schState* st);

// The part commands' strings (the bodies above are named by the design window's table).
void registerPartCommandStrings();
