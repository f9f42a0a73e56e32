// The dialogs around hierarchical blocks and programmable-logic implementations: Set Up Block
// (`mgrBlkSetUp`: the file behind a block, its type, target and family), FPGA Settings
// (`mgrFPGASettings`: the design's FPGA netlist record) and Translators (`mgrTranslators`: the
// design's translator list).
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"
#include "editor/model/blocksym.h"
#include "editor/tools/analysissettings.h"

#include <string>
#include <vector>

namespace blockmsg {
constexpr unsigned noFileName = 204;      // "Please specify a valid file name"
constexpr unsigned dslExtension = 13075;  // "File name must have .DSL extension."
constexpr unsigned dslSameName =
    13067;  // "DSL files cannot have the same name as the schematic in which they are used."
constexpr unsigned nestedOpen = 13051;    // "Nested dialog must be closed before you can do this."
constexpr unsigned saveQuestion = 23850;  // "Save changes to current attribute?"
constexpr unsigned saveCaption = 23849;   // "Save"
constexpr unsigned noNetName = 13088;     // "You must enter a Xilinx net name"
}  // namespace blockmsg

// The block types in the order of the type combo.
enum class blockType { schematic = 0, dsl = 1, xnf = 2 };

// The file name a block gets from what was typed, by the type's rules: the type's extension
// appended when missing or different (a DSL block refuses another extension), the name valid for
// the file system, and a DSL file not named as the schematic (`blockPath`) it is used in (a
// relative name is taken in that schematic's folder). `fileName` is set whatever the result.
// 0, or the message number that refuses it. XNF netlists have no extension of their own: their
// names are kept as typed.
int checkBlockFileName(const std::string& typed, blockType type, const std::string& blockPath, std::string& fileName);

class mgrBlkSetUp : public dlgMgr {
public:
    enum : int {
        fileField = 301,
        typeCombo = 401,
        targetCombo = 402,
        familyCombo = 403,
        implementedCheck = 201,
        browseButton = 501,
        helpButton = 599
    };
    // With `families` the dialog offers the implementation (target and family).
    mgrBlkSetUp(const blockSetupRec* record, const char* caption, const std::vector<std::string>* families);
    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int apply(int id) override;
    const blockSetupRec& record() const { return record_; }
    // Reads the controls into the record by the rules of checkBlockFileName; its result.
    int checkFileName();

private:
    void enableImplementation(bool on);
    blockSetupRec record_;
    std::string caption_;
    const std::vector<std::string>* families_;
    bool busy_ = false;
};

// The receiver of the model's Set Up Block hook: the dialog over the active window; on OK the
// record takes what was entered.
class editorBlockSetupDialog : public blockSetupDialogHook {
public:
    int run(blockSetupRec* record) override;
};

class mgrFPGASettings : public dlgMgr {
public:
    enum : int {
        implementedCheck = 201,
        targetCombo = 401,
        familyCombo = 402,
        functionalRadio = 102,
        timingRadio = 103,
        userXnfRadio = 104,
        xbloxRadio = 105,
        fileField = 301,
        pathText = 302,
        browseButton = 501
    };
    mgrFPGASettings(const fpgaSettings& settings, const std::vector<std::string>& families);
    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int apply(int id) override;
    const fpgaSettings& settings() const { return settings_; }

private:
    void enableByImplemented();
    fpgaSettings settings_;
    std::vector<std::string> families_;
};

// One translator of the design's list: its name and value.
struct translatorEntry {
    std::string name;
    std::string value;
};

class mgrTranslators : public dlgMgr {
public:
    enum : int { nameCombo = 401, valueField = 301, applyButton = 501 };
    explicit mgrTranslators(std::vector<translatorEntry>* list);
    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int apply(int id) override;

private:
    void showCurrent();
    std::vector<translatorEntry>* list_;
    int current_ = -1;
};

// Select Xilinx Sub Design: one of the candidate schematics. After any result but 2 the caller opens
// chosenPath().
class mgrXilinxSelectSubDesign : public dlgMgr {
public:
    enum : int { pathCombo = 401 };
    explicit mgrXilinxSelectSubDesign(const std::vector<std::string>& paths);
    int initDialog() override;
    int apply(int id) override;
    const std::string& chosenPath() const { return chosen_; }

private:
    std::vector<std::string> paths_;
    std::string chosen_;
};

struct netNameQuery {
    std::string netName;
    std::string designPath;  // out
};

// A net name as it is searched: leading and trailing white space removed, each inner run one blank.
std::string collapsedNetName(const std::string& typed);

// Find Xilinx Net: a net name and the top-level design to look in.
class mgrXilinxFindNetName : public dlgMgr {
public:
    enum : int { nameField = 301, designCombo = 401 };
    explicit mgrXilinxFindNetName(const std::vector<std::string>& designs);
    int initDialog() override;
    int apply(int id) override;
    const netNameQuery& query() const { return query_; }

private:
    std::vector<std::string> designs_;
    netNameQuery query_;
};

const dlglayout::dialogLayout& blockSetupLayout();
const dlglayout::dialogLayout& blockSetupFpgaLayout();
const dlglayout::dialogLayout& fpgaSettingsLayout();
const dlglayout::dialogLayout& translatorsLayout();
std::vector<dlglayout::dialogLayout> blockDialogLayouts();
// The dialogs' strings and templates (after the ui layer started).
void registerBlockDialogs(HINSTANCE instance);
