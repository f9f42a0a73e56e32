// The Edit menu's commands that join the symbol being drawn with what stands behind it: its
// simulation model (found in the model files, edited as text), its digital stimulus, and the
// schematics of a hierarchical symbol (the view list, the check of the symbol's pins against the
// schematic's ports, Push).
//
// What belongs to the program (the Edit Model chooser and the model text dialog, the view list
// dialog, the model files of the simulator's library setup, reading a schematic's ports, the
// check result dialog, the block setup dialog, opening a schematic window and the requests to the
// suite's model and stimulus editors over the tool link) is reached through `symModelHost`, which
// the program installs with `setSymModelHost`; the default answers Cancel and finds nothing. The
// model editor and the stimulus editor are other programs of the suite, reached only when one of
// them is linked: without one, choosing them says so ("modelEditorMissingText",
// "stimulusEditorMissingText") and changes nothing.
//
// Results: 0.
#pragma once

#include <string>
#include <vector>

class libsymdef;
class symState;

namespace symmodelcmd {
inline constexpr const char* noModelNameText = "Model attribute name must be specified first";         // 3026
inline constexpr const char* createModelQuestion = "Model doesn't exist! Do you want to create one?";  // 28453
inline constexpr const char* createModelCaption = "Draftworks";                                        // 29055
inline constexpr const char* searchingText = "Searching libraries, please wait...";                    // 29083
inline constexpr const char* stimulusTitle = "Edit Stimulus";
inline constexpr const char* setSchematicTitle = "Set Schematic";
inline constexpr const char* pushTitle = "Push Into Schematic";                                             // 28426
inline constexpr const char* cannotFindSchematicText = "Cannot find schematic: ";                           // 3009
inline constexpr const char* schematicOkText = "Schematic OK - Schematic ports correspond to symbol pins";  // 28427
inline constexpr const char* modelEditorMissingText =
    "The model editor is not part of this system: edit the model as text.";
inline constexpr const char* stimulusEditorMissingText =
    "The stimulus editor is not part of this system: the stimulus name was kept on the symbol.";
inline constexpr const char* userStimulusFile = "user.stl";  // where a stimulus found nowhere is made
inline constexpr const char* analogStimulus = "ANALOG";      // the stimulus type without STIMTYPE
constexpr int chooseText = 501;                              // Edit Model: edit the model text
constexpr int chooseEditor = 502;                            // Edit Model: the model editor
constexpr int msgCannotFindSchematic = 3009;
// What the host answers for a request to the model or stimulus editor.
constexpr int toolTook = 1;      // the editor was linked and the requests went out
constexpr int toolFailed = 0;    // the link tried and said why itself
constexpr int toolMissing = -1;  // no such editor can be reached here
}  // namespace symmodelcmd

// Where a model is defined: the file and the line of its ".model" or ".subckt" statement.
struct symModelPlace {
    std::string file;
    int line = 0;  // 1-based; 0 when not found
};
// Looks for the definition of `name` (no case) in the files in order: the first ".model" or
// ".subckt" line (any case) whose name it is. Unreadable files are passed over.
symModelPlace symFindModel(const std::vector<std::string>& files, const std::string& name);

// A schematic of a view: the name with ".sch" (unless it has an extension) in the working folder,
// then in the folders of the search path (separated by ";"); "" when none exists.
std::string symFindSchematic(const std::string& name, const std::string& workingFolder, const std::string& searchPath);

// The outcome of comparing a symbol's pins with a schematic's ports.
struct symSchematicCheck {
    std::vector<std::string> visiblePins, hiddenPins;      // pins without a port
    std::vector<std::string> interfacePorts, globalPorts;  // ports without a pin
    bool ok() const {
        return visiblePins.empty() && hiddenPins.empty() && interfacePorts.empty() && globalPorts.empty();
    }
};
// Hidden pins are matched against the global (hidden-pin) nets, the others against the interface
// ports, by name without regard to case; each port matches one pin.
symSchematicCheck symCompareWithSchematic(const libsymdef& symbol, std::vector<std::string> ports,
                                          std::vector<std::string> globals);

class symModelHost {
public:
    virtual ~symModelHost() = default;
    // The simulator's model and include files along the library search path.
    virtual std::vector<std::string> modelFiles(symState* st);
    // The Edit Model chooser: chooseText, chooseEditor or 2 (Cancel).
    virtual int chooseModelEdit(symState* st, const std::string& name, bool found);
    // Edit Model Text on the definition at `place` (line 0: a new model) with the default
    // library to save to: 1 for OK with the name the saved text defines.
    virtual int editModelText(symState* st, const std::string& name, const symModelPlace& place, bool baseModel,
                              const std::string& saveTo, std::string* savedName);
    // The view list of the symbol, edited with the title: 1 when accepted.
    virtual int editViews(symState* st, libsymdef* symbol, const char* title);
    // The choice among several views: 1 with the view's value.
    virtual int chooseView(symState* st, libsymdef* symbol, std::string* value);
    // Reads a schematic's interface ports and global (hidden-pin) nets: 0, or the failure's message
    // number (shown by the command).
    virtual int schematicPorts(symState* st, const std::string& path, std::vector<std::string>* ports,
                               std::vector<std::string>* globals);
    // The check result dialog ("DLGCHKSCH") for one schematic.
    virtual void showCheck(symState* st, const std::string& schematic, const symSchematicCheck& result);
    // Set Up Block with the title: 1 for OK with the file name.
    virtual int setUpBlock(symState* st, const char* title, std::string* fileName);
    // Opens a schematic window on the file for the symbol (a copy of it), the hierarchy path
    // holding the reference; `isNew`: the file does not exist yet and the page receives a port per
    // pin of the symbol. 1 when the window opened.
    virtual int openSchematic(symState* st, const std::string& path, const libsymdef& symbol,
                              const std::string& reference, bool isNew);
    // The model editor (started or linked) is told to open `library` and to fetch the model, or
    // with `create` to make it there: toolTook, toolFailed or toolMissing (the default).
    virtual int askModelEditor(symState* st, const std::string& library, const std::string& name, bool create);
    // The stimulus editor (started or linked) is told to edit, or with `create` to make, the
    // stimulus of that name and type in `file`: toolTook, toolFailed or toolMissing (the default).
    virtual int askStimulusEditor(symState* st, const std::string& name, const std::string& type,
                                  const std::string& file, bool create);
};
symModelHost& theSymModelHost();
// Installs the host (null: the default again); the previous one.
symModelHost* setSymModelHost(symModelHost* host);

int symEditModel(symState* st);
int symEditStimulus(symState* st);
int symSetSchematic(symState* st);
int symCheckSchematic(symState* st);
int symPushIntoSchematic(symState* st);
