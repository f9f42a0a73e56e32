/*
 * Runs the modal dialogs for a block's file and programmable-logic target, the FPGA settings and
 * the translator list, and two small pickers for a Xilinx design and net. Each constructor names a
 * template that must match a layout registered by registerBlockDialogs, initDialog fills the
 * controls from the dialog's data, and apply checks the controls and moves them back. Most of the
 * dialogs gather the result in their own members, which the caller takes after OK; the translators
 * dialog writes straight into the caller's list. Enabled and disabled controls follow the check
 * boxes, radio buttons and combos, so a change to a control id has to be made in the layout and in
 * the enabling code together.
 */
#include "editor/dialogs/blockdlg.h"

#include "editor/dialogs/pagesizedlg.h"
#include "editor/dialogs/questions.h"
#include "editor/foundation/gui/appshell.h"
#include "editor/foundation/gui/commondlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "runtime/filequeries.h"
#include "platform/ui/dialog.h"

#include <cctype>
#include <initializer_list>

using namespace dlglayout;

namespace {

std::string lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The extension of the last component (without its dot), and where its dot is (npos: none).
std::size_t extensionDot(const std::string& name) {
    // A dot before the last slash belongs to a directory: "lib.v2/adder" has no extension and
    // gives npos, while "lib.v2/adder.sch" gives the dot before "sch".
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
    return dot;
}

std::string withoutExtension(const std::string& name) {
    const std::size_t dot = extensionDot(name);
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Three parallel tables in the order of the type combo's rows: schematic, DSL, XNF. Row 2 picks
// the XNF filter, for example. The extensions are indexed by the blockType value instead, so that
// enum has to keep the same order. The empty extension of XNF means that the name is taken as
// typed.
const char* const kTypeNames[] = {"Schematic", "DSL", "XNF Netlist"};
const char* const kTypeExtensions[] = {"sch", "dsl", ""};
const unsigned kTypeFilters[] = {29301, 29322, 29323};
constexpr const char* kXilinx = "XILINX";

// `size` counts characters without the terminator; the extra byte makes room for it, so callers
// pass 1023 or 99 rather than a buffer size.
std::string itemText(dialog& d, int id, int size) {
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    d.getItemText(id, buffer.data(), size + 1);
    return buffer.data();
}

// A negative result from the combo means there is no selected text, and the buffer is then not
// read; callers get an empty string.
std::string comboText(dialog& d, int id) {
    char buffer[100];
    return d.comboGetSelectedText(id, buffer, sizeof buffer) < 0 ? std::string() : std::string(buffer);
}

// Runs the file chooser over the dialog; 1 with the chosen path.
int browseInto(dialog& d, const std::string& title, const char* extension, unsigned filterId, int field) {
    mgrOpen chooser(extension, nullptr, title.c_str(), static_cast<int>(filterId), 0);
    // The field is written only after a confirmed choice whose path fits the buffer; otherwise
    // whatever the user had typed there stays.
    if (chooser.runCommonDialog(d.window) != 1) return 0;
    char path[1024];
    if (!chooser.getPathText(path, sizeof path)) return 0;
    d.setItemText(field, path);
    return 1;
}

}  // namespace

// Completes the typed name into `fileName` and returns 0 or the id of the message to show.
// `fileName` is changed even when a message comes back, so callers must look at the result before
// they use it.
int checkBlockFileName(const std::string& typed, blockType type, const std::string& blockPath, std::string& fileName) {
    fileName = typed;
    if (typed.empty()) return blockmsg::noFileName;
    unsigned message = 0;
    const std::string ext = kTypeExtensions[static_cast<int>(type)];
    if (!ext.empty()) {
        // A schematic typed as "adder" becomes "adder.sch". "adder.v1" already has a dot, but "v1"
        // is not "sch", so it becomes "adder.v1.sch"; "adder." gets only the letters, not a second
        // dot. "ADDER.SCH" stays as it is, since the comparison ignores case.
        std::size_t dot = extensionDot(fileName);
        if (dot == std::string::npos) {
            fileName += "." + ext;
            dot = extensionDot(fileName);
        }
        const std::string has = lower(fileName.substr(dot + 1));
        // Another extension is an error for a DSL file, while a schematic's is just extended. The
        // name is still completed below, so "a.txt" gives both the message and "a.txt.dsl".
        if (type == blockType::dsl && has != "dsl") message = blockmsg::dslExtension;
        if (has != ext) fileName += (fileName.back() == '.' ? "" : ".") + ext;
    }
    // The name check runs on the completed name, and its message replaces the extension message,
    // so the user sees one problem at a time.
    int nameMessage = 0;
    if (fileSpec(fileName.c_str()).isValidName(&nameMessage) == 0 && nameMessage != 0)
        message = static_cast<unsigned>(nameMessage);
    // A DSL file beside the schematic it is used in must not share that schematic's name.
    const std::size_t typedDot = extensionDot(typed);
    if (message == 0 && typedDot != std::string::npos && lower(typed.substr(typedDot + 1)) == "dsl" &&
        !blockPath.empty()) {
        // A relative name is taken as lying in the directory of blockPath, so that both sides
        // compare as full paths. With blockPath "/work/top.sch", typing "TOP.dsl" gives
        // "/work/TOP.dsl"; without extension and case both are "/work/top", and the name is
        // refused. If blockPath has no slash, the name is compared as it stands.
        std::string full = fileName;
        if (full[0] != '/') {
            const std::size_t slash = blockPath.rfind('/');
            full = (slash == std::string::npos ? std::string() : blockPath.substr(0, slash + 1)) + full;
        }
        if (lower(withoutExtension(full)) == lower(withoutExtension(blockPath))) message = blockmsg::dslSameName;
    }
    return static_cast<int>(message);
}

// ---- Set Up Block ------------------------------------------------------------------------------
int editorBlockSetupDialog::run(blockSetupRec* record) {
    if (!record) return cancel;
    // Without a family list the dialog uses the plain template, which has no implementation
    // controls. It works on its own copy of the record, so the caller's is replaced only on OK,
    // and the copy must be read before the dialog is deleted.
    auto* d = new mgrBlkSetUp(record, nullptr, nullptr);
    const int r = d->runModalHwnd(0);
    if (r == IDOK) *record = d->record();
    delete d;
    return r == IDOK ? ok : cancel;
}

// The record is copied, but `families` is kept as a pointer: the vector must outlive the dialog.
// Whether it is null also decides the template, and the other methods test it before they touch
// the implementation controls.
mgrBlkSetUp::mgrBlkSetUp(const blockSetupRec* record, const char* caption, const std::vector<std::string>* families)
    : dlgMgr(0), caption_(caption ? caption : ""), families_(families) {
    if (record) record_ = *record;
    setTemplate(families ? "DLGBLKSTFPGA" : "DLGBLKST");
    helpContext = families ? 53511 : 53509;
}

// 604 and 605 are the labels of the target and family combos in the FPGA layout; they are switched
// with their combos.
void mgrBlkSetUp::enableImplementation(bool on) {
    for (int id : std::initializer_list<int>{604, 605, familyCombo, targetCombo}) on ? enableItem(id) : disableItem(id);
}

int mgrBlkSetUp::initDialog() {
    for (const char* t : kTypeNames) comboAddString(typeCombo, t);
    comboSetCurSel(typeCombo, 0);
    if (families_) {
        for (const std::string& f : *families_) comboAddString(familyCombo, f.c_str());
        comboSetCurSel(familyCombo, 0);
        comboAddString(targetCombo, kXilinx);
        comboSetCurSel(targetCombo, 0);
        // An empty implementation means that the block is not programmable logic, so the box
        // starts unchecked and its controls disabled. Otherwise the choice is already fixed: the
        // target and the check box are shown but locked. A Xilinx family is locked too, but only
        // if the record names one; with an empty family the user can still pick it.
        if (record_.implementation.empty()) {
            uncheckItem(implementedCheck);
            enableImplementation(false);
        } else {
            comboSelectString(targetCombo, record_.implementation.c_str());
            disableItem(targetCombo);
            disableItem(implementedCheck);
            checkItem(implementedCheck);
            if (lower(record_.implementation) == "xilinx") {
                if (record_.family.empty()) comboSetCurSel(familyCombo, 0);
                else comboSelectString(familyCombo, record_.family.c_str());
                if (!record_.family.empty()) disableItem(familyCombo);
            }
        }
    }
    setItemText(fileField, record_.fileName.c_str());
    if (!caption_.empty()) setTitle(caption_.c_str());
    // The dialogs here that set the focus themselves return 0 from initDialog, and those that do
    // not return 1, as in the Windows convention for WM_INITDIALOG.
    focusItem(fileField);
    return 0;
}

// Reads the form into record_ and returns checkBlockFileName's message id, 0 when the name is
// good. record_ is updated even for a refused name, which does no harm because the next OK reads
// everything again. With the box unchecked, or without a family list, the implementation and
// family are cleared, so an empty implementation stands for "not implemented" here as it does in
// initDialog.
int mgrBlkSetUp::checkFileName() {
    const int type = comboCurSel(typeCombo);
    const blockType t = type == 1 ? blockType::dsl : type == 2 ? blockType::xnf : blockType::schematic;
    const int message = checkBlockFileName(itemText(*this, fileField, 1023), t, record_.path, record_.fileName);
    if (families_ && isItemChecked(implementedCheck)) {
        record_.implementation = comboText(*this, targetCombo);
        if (lower(record_.implementation) == "xilinx") record_.family = comboText(*this, familyCombo);
    } else {
        record_.implementation.clear();
        record_.family.clear();
    }
    return message;
}

int mgrBlkSetUp::onCommand(int id, WPARAM code, LPARAM lParam) {
    // While the file chooser is open, commands go straight to the base class, so the type and
    // target handling below does not run under it.
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    if (families_ && id == typeCombo && code == CBN_SELCHANGE) {
        const int row = comboCurSel(typeCombo);
        // An XNF netlist implies a Xilinx target, so the target and the check mark are set for the
        // user before the loop locks the controls. checkFileName goes by the check mark, so the
        // locked choice is still recorded. Only a schematic, row 0, leaves these controls open.
        if (row == 2) {
            comboSelectString(targetCombo, kXilinx);
            checkItem(implementedCheck);
        }
        for (int c : std::initializer_list<int>{603, 604, targetCombo, familyCombo, 605, implementedCheck})
            row == 0 ? enableItem(c) : disableItem(c);
        return 0;
    }
    if (families_ && id == targetCombo && code == CBN_SELCHANGE) {
        // The family list belongs to the Xilinx target, so choosing that target opens the list and
        // starts it at its first entry.
        if (comboText(*this, targetCombo) == kXilinx) {
            enableItem(605);
            enableItem(familyCombo);
            comboSetCurSel(familyCombo, 0);
        }
        return 0;
    }
    return dlgMgr::onCommand(id, code, lParam);
}

// Returns 0 when the command was dealt with here or OK was refused, and 1 when the dialog may go
// on. A refused name leaves the focus on the file field.
int mgrBlkSetUp::apply(int id) {
    if (id == applyBusy) {
        errorBoxIdAppend(blockmsg::nestedOpen, nullptr);
        return 0;
    }
    if (id == implementedCheck) {
        const bool on = isItemChecked(implementedCheck) != 0;
        for (int c : std::initializer_list<int>{604, targetCombo, 605, familyCombo})
            on ? enableItem(c) : disableItem(c);
        return 0;
    }
    if (id == browseButton) {
        // A combo without a selection gives a negative row; treating that as the schematic row
        // keeps the index into kTypeFilters in range.
        const int type = comboCurSel(typeCombo) < 0 ? 0 : comboCurSel(typeCombo);
        // The flag must be raised before the chooser starts and dropped on its return, whether or
        // not a file was chosen, because onCommand skips its own handling as long as it is set.
        busy = 1;
        // The pointer from c_str() belongs to a temporary string that lives until the end of this
        // whole call. It must not be stored in a variable first, as it would then dangle.
        browseInto(*this, resourceText(23901), resourceText(29300).empty() ? ".sch" : resourceText(29300).c_str(),
                   kTypeFilters[type], fileField);
        busy = 0;
        return 0;
    }
    if (id != IDOK) return 1;
    if (const int message = checkFileName()) {
        errorBoxIdAppend(static_cast<unsigned>(message), nullptr);
        focusItem(fileField);
        return 0;
    }
    // Long names are the file system's own on this platform: no short-name question is asked.
    return 1;
}

// ---- FPGA Settings -----------------------------------------------------------------------------
mgrFPGASettings::mgrFPGASettings(const fpgaSettings& settings, const std::vector<std::string>& families)
    : dlgMgr(0), settings_(settings), families_(families) {
    setTemplate("DLGFPGASETTINGS");
    helpContext = 53521;
}

// Enables or disables the whole group first and then takes back the file field and Browse unless
// the user-specified file is chosen. In the other order the loop would open them again for every
// netlist kind.
void mgrFPGASettings::enableByImplemented() {
    const bool on = isItemChecked(implementedCheck) != 0;
    for (int id : std::initializer_list<int>{602, targetCombo, 603, familyCombo, functionalRadio, xbloxRadio, 606,
                                             timingRadio, userXnfRadio, browseButton, fileField, 605, 604})
        on ? enableItem(id) : disableItem(id);
    if (on && !isItemChecked(userXnfRadio)) {
        disableItem(fileField);
        disableItem(browseButton);
    }
}

int mgrFPGASettings::initDialog() {
    comboAddString(targetCombo, kXilinx);
    comboSetCurSel(targetCombo, 0);
    if (*settings_.netlistPath.cstr()) {
        std::string shown;
        int length = 0;
        settings_.netlistPath.abbreviate(shown, 25, &length);
        setItemText(pathText, shown.c_str());
    }
    for (const std::string& f : families_) comboAddString(familyCombo, f.c_str());
    comboSetCurSel(familyCombo, 0);
    // Indexed by the mode, 1 to 4, with slot 0 as a filler: mode 2 checks the timing button. The
    // buttons stand in a different order on the form, so the table must not be rearranged to match
    // the screen. A mode outside the range checks none.
    static const int radios[] = {0, functionalRadio, timingRadio, userXnfRadio, xbloxRadio};
    if (settings_.mode >= 1 && settings_.mode <= 4) checkItem(radios[settings_.mode]);
    setItemText(fileField, settings_.xnfFile.c_str());
    if (!settings_.target.empty()) {
        comboSelectString(targetCombo, settings_.target.c_str());
        checkItem(implementedCheck);
    } else {
        uncheckItem(implementedCheck);
    }
    // Has to come after the radio buttons and the check box are set, because it reads both to
    // decide what is enabled.
    enableByImplemented();
    if (settings_.target == kXilinx && !settings_.family.empty()) {
        // A stored family that the given list lacks is added to the combo, so that opening the
        // dialog and pressing OK does not silently change it to the first entry.
        if (comboSelectString(familyCombo, settings_.family.c_str()) < 0) {
            comboAddString(familyCombo, settings_.family.c_str());
            comboSelectString(familyCombo, settings_.family.c_str());
        }
    }
    return 1;
}

int mgrFPGASettings::onCommand(int id, WPARAM code, LPARAM lParam) { return dlgMgr::onCommand(id, code, lParam); }

int mgrFPGASettings::apply(int id) {
    if (id == functionalRadio || id == timingRadio || id == xbloxRadio || id == userXnfRadio) {
        // The file name matters only for a user-specified netlist, so the field and Browse follow
        // that one button whichever of the four was pressed.
        isItemChecked(userXnfRadio) ? enableItem(fileField) : disableItem(fileField);
        isItemChecked(userXnfRadio) ? enableItem(browseButton) : disableItem(browseButton);
        return 0;
    }
    if (id == implementedCheck) {
        enableByImplemented();
        return 0;
    }
    if (id == browseButton) {
        browseInto(*this, "FPGA Settings", resourceText(29319).empty() ? ".xtf" : resourceText(29319).c_str(), 29320,
                   fileField);
        return 0;
    }
    if (id != IDOK) return 1;
    // The one check that can refuse OK comes before settings_ is touched, so a refusal leaves the
    // settings exactly as they were.
    std::string xnf;
    if (isItemChecked(userXnfRadio)) {
        xnf = itemText(*this, fileField, 259);
        if (xnf.empty()) {
            errorBoxIdAppend(blockmsg::noFileName, nullptr);
            focusItem(fileField);
            return 0;
        }
    }
    // An empty target is how the settings say "not implemented"; initDialog reads it back as an
    // unchecked box.
    if (isItemChecked(implementedCheck)) {
        settings_.target = comboText(*this, targetCombo);
        settings_.family = comboText(*this, familyCombo);
    } else {
        settings_.target.clear();
        settings_.family.clear();
    }
    // With no button checked the mode keeps its old value. In the last branch the comma joins two
    // assignments under one condition, so the XNF file is replaced only in user mode and an
    // earlier name survives a switch to another mode.
    if (isItemChecked(functionalRadio)) settings_.mode = fpgaSettings::functional;
    else if (isItemChecked(timingRadio)) settings_.mode = fpgaSettings::timing;
    else if (isItemChecked(xbloxRadio)) settings_.mode = fpgaSettings::functionalXblox;
    else if (isItemChecked(userXnfRadio)) settings_.mode = fpgaSettings::userXnf, settings_.xnfFile = xnf;
    return 1;
}

// ---- Translators -------------------------------------------------------------------------------
mgrTranslators::mgrTranslators(std::vector<translatorEntry>* list) : dlgMgr(0), list_(list) { setTemplate("DLGTLATE"); }

// current_ is an index into the caller's list, or -1 when that list is empty; the value field is
// then blank.
void mgrTranslators::showCurrent() {
    setItemText(valueField, current_ >= 0 ? (*list_)[static_cast<std::size_t>(current_)].value.c_str() : "");
}

int mgrTranslators::initDialog() {
    for (const translatorEntry& t : *list_) comboAddString(nameCombo, t.name.c_str());
    current_ = list_->empty() ? -1 : 0;
    focusItem(valueField);
    if (current_ >= 0) {
        showCurrent();
        comboSetCurSel(nameCombo, 0);
    }
    return 0;
}

int mgrTranslators::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (id == nameCombo) {
        if (code != CBN_SELCHANGE) return 0;
        // Text typed for the translator shown before and not applied is dropped.
        const std::string chosen = lower(comboText(*this, nameCombo));
        // The entry is found by name without regard to case, not by combo row. If two entries
        // share a name, the last one is shown, as the loop does not stop at the first match; with
        // no match current_ stays where it was.
        for (std::size_t i = 0; i < list_->size(); ++i)
            if (lower((*list_)[i].name) == chosen) current_ = static_cast<int>(i);
        showCurrent();
        return 0;
    }
    // Unapplied text is noticed only here. The comparison ignores case, so "View.exe" and
    // "view.exe" count as the same and raise no question. With an empty list there is nothing to
    // save, and OK goes to the base class.
    if (id == IDOK && current_ >= 0) {
        const std::string typed = itemText(*this, valueField, 99);
        if (lower(typed) != lower((*list_)[static_cast<std::size_t>(current_)].value)) {
            const std::string message = resourceText(blockmsg::saveQuestion);
            const std::string caption = resourceText(blockmsg::saveCaption);
            const int answer = mgrYNC(message.c_str(), caption.c_str()).ask(window);
            // Cancel in the question returns to the dialog with the typed text intact. 701 stores
            // the text first; any other answer closes the dialog without storing it.
            if (answer == IDCANCEL) {
                bringToFront();
                return 0;
            }
            if (answer == 701) apply(applyButton);
        }
        result = IDOK;
        EndDialog(window, IDOK);
        return 0;
    }
    return dlgMgr::onCommand(id, code, lParam);
}

int mgrTranslators::apply(int id) {
    if (id == applyButton) {
        // Writes at once into the caller's list, so a later Cancel does not take an applied value
        // back. The 0 reports the button as handled, while other ids get 1.
        if (current_ >= 0) (*list_)[static_cast<std::size_t>(current_)].value = itemText(*this, valueField, 99);
        return 0;
    }
    return 1;
}

// ---- Select Xilinx Sub Design, Find Xilinx Net -------------------------------------------------
mgrXilinxSelectSubDesign::mgrXilinxSelectSubDesign(const std::vector<std::string>& paths) : dlgMgr(0), paths_(paths) {
    setTemplate("DLGSELXILINX");
}

int mgrXilinxSelectSubDesign::initDialog() {
    for (const std::string& p : paths_) comboAddString(pathCombo, p.c_str());
    comboSetCurSel(pathCombo, 0);
    centerOver(appMainWindow());
    return 1;
}

// The combo row serves as the index into paths_, so the combo must list the paths in their
// original order. With no selection, as when there are no paths, the range check leaves chosen_
// empty instead of reading outside the vector.
int mgrXilinxSelectSubDesign::apply(int id) {
    if (id == IDOK) {
        const int row = comboCurSel(pathCombo);
        chosen_ =
            row >= 0 && row < static_cast<int>(paths_.size()) ? paths_[static_cast<std::size_t>(row)] : std::string();
    }
    return 1;
}

// Trims the name and turns each inner run of white space into one blank. A blank is only
// remembered in `gap` and written before the next visible character, so leading and trailing ones
// never come out: "  clk \t en " gives "clk en", and a name of blanks gives an empty string.
std::string collapsedNetName(const std::string& typed) {
    std::string out;
    bool gap = false;
    for (char c : typed) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

mgrXilinxFindNetName::mgrXilinxFindNetName(const std::vector<std::string>& designs) : dlgMgr(0), designs_(designs) {
    setTemplate("DLGNETXILINX");
}

int mgrXilinxFindNetName::initDialog() {
    for (const std::string& p : designs_) comboAddString(designCombo, p.c_str());
    comboSetCurSel(designCombo, 0);
    setItemText(nameField, "");
    centerOver(appMainWindow());
    focusItem(nameField);
    return 0;
}

int mgrXilinxFindNetName::apply(int id) {
    if (id != IDOK) return 1;
    // The test is made on the collapsed name, so typing only blanks is refused like an empty
    // field. query_ is filled only after that, and its path stays empty when no design is
    // selected.
    const std::string name = collapsedNetName(itemText(*this, nameField, 199));
    if (name.empty()) {
        errorBoxIdAppend(blockmsg::noNetName, nullptr);
        focusItem(nameField);
        return 0;
    }
    query_.netName = name;
    const int row = comboCurSel(designCombo);
    query_.designPath =
        row >= 0 && row < static_cast<int>(designs_.size()) ? designs_[static_cast<std::size_t>(row)] : "";
    return 1;
}

// ---- Layouts -----------------------------------------------------------------------------------
const dialogLayout& blockSetupLayout() {
    // Built once on the first call and kept for the life of the program, so the returned reference
    // stays valid; the other layout functions that return a reference work the same way.
    static const dialogLayout layout{"DLGBLKST",
                                     "Set Up Block",
                                     {{label("&Filename:", 601), field(mgrBlkSetUp::fileField, 36)},
                                      {label("&Type:", 602), combo(mgrBlkSetUp::typeCombo, 20, 4)}},
                                     {defButton("OK", IDOK), button("Cancel", IDCANCEL),
                                      button("&Browse...", mgrBlkSetUp::browseButton), button("&Help", idHelpButton)}};
    return layout;
}

const dialogLayout& blockSetupFpgaLayout() {
    // The template used when a family list is given. The label ids 604 and 605 are written as
    // numbers in mgrBlkSetUp's enabling code, so they must change in both places.
    static const dialogLayout layout{
        "DLGBLKSTFPGA",
        "Set Up Block",
        {{label("&Filename:", 601), field(mgrBlkSetUp::fileField, 36)},
         {label("&Type:", 602), combo(mgrBlkSetUp::typeCombo, 20, 4)},
         {group("Implementation", {{check("Implemented as Programmable Logic", mgrBlkSetUp::implementedCheck).over(2)},
                                   {label("T&arget:", 604), combo(mgrBlkSetUp::targetCombo, 20, 4)},
                                   {label("&Family:", 605), combo(mgrBlkSetUp::familyCombo, 20, 8)}})
              .over(2)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Browse...", mgrBlkSetUp::browseButton),
         button("&Help", idHelpButton)}};
    return layout;
}

const dialogLayout& fpgaSettingsLayout() {
    using m = mgrFPGASettings;
    // Label ids are local to each dialog: 605 is the file name's label here but the family's in
    // the block setup layout. enableByImplemented relies on the numbers used here.
    static const dialogLayout layout{
        "DLGFPGASETTINGS",
        "FPGA Settings",
        {{label("Settings for:", 607), message(m::pathText, 26, 1)},
         {check("Implemented as Programmable Logic", m::implementedCheck).over(2)},
         {group("Implementation", {{label("T&arget:", 602), combo(m::targetCombo, 20, 4)},
                                   {label("&Family:", 603), combo(m::familyCombo, 20, 8)}})
              .over(2)},
         {group("XILINX Simulation Netlist",
                {{radio("F&unctional", m::functionalRadio, true).over(3)},
                 {radio("Functional with &X-BLOX", m::xbloxRadio).over(3)},
                 {radio("&Timing", m::timingRadio).over(3)},
                 {radio("User-&Specified XNF file", m::userXnfRadio).over(3)},
                 {label("File&name:", 605), field(m::fileField, 24), button("&Browse...", m::browseButton)},
                 {label("(Requires optimization)", 606).over(3)}})
              .over(2)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Help", idHelpButton)}};
    return layout;
}

const dialogLayout& translatorsLayout() {
    static const dialogLayout layout{
        "DLGTLATE",
        "Translators",
        {{label("&Translator:"), combo(mgrTranslators::nameCombo, 24, 8)},
         {label("&View:"), field(mgrTranslators::valueField, 40)}},
        {defButton("&OK", IDOK), button("Cancel", IDCANCEL), button("&Apply", mgrTranslators::applyButton)}};
    return layout;
}

// The first string of each layout is the name its dialog passes to setTemplate. A new dialog has
// to be added to this list, since registerBlockDialogs registers only what is in it.
std::vector<dialogLayout> blockDialogLayouts() {
    return {blockSetupLayout(),
            blockSetupFpgaLayout(),
            fpgaSettingsLayout(),
            translatorsLayout(),
            {"DLGSELXILINX",
             "Select Xilinx Sub Design",
             {{label("Please Select a Top Level Xilinx Schematic:", 602)},
              {combo(mgrXilinxSelectSubDesign::pathCombo, 40, 8)}},
             {defButton("OK", IDOK), button("Cancel", IDCANCEL)},
             buttonPlace::below},
            {"DLGNETXILINX",
             "Find Xilinx Net",
             {{label("Xilinx Net Name:", 601), field(mgrXilinxFindNetName::nameField, 30)},
              {label("Top Level Xilinx Design:"), combo(mgrXilinxFindNetName::designCombo, 30, 8)}},
             {defButton("OK", IDOK), button("Cancel", IDCANCEL)}}};
}

void registerBlockDialogs(HINSTANCE instance) {
    // The filter texts are pairs of a description and its patterns, each part ended by "|", with
    // semicolons between patterns. Their ids are the ones in kTypeFilters and in the Browse calls.
    ui::registerStrings(
        {{blockmsg::dslExtension, "File name must have .DSL extension."},
         {blockmsg::dslSameName, "DSL files cannot have the same name as the schematic in which they are used."},
         {blockmsg::saveQuestion, "Save changes to current attribute?"},
         {blockmsg::saveCaption, "Save"},
         {blockmsg::noNetName, "You must enter a Xilinx net name"},
         {23901, "Setup Block"},
         {29300, ".sch"},
         {29301, "Schematic Files (*.sch)|*.sch|All Files (*.*)|*.*|"},
         {29322, "DSL Files (*.dsl)|*.dsl|All Files (*.*)|*.*|"},
         {29323, "XNF Netlist Files (*.xnf,*.xtf,*.xff)|*.xnf;*.xff;*.xtf|"},
         {29319, ".xtf"},
         {29320, "XACT Files (*.xtf)|*.xtf|All Files (*.*)|*.*|"}},
        instance);
    for (const dialogLayout& l : blockDialogLayouts()) registerLayout(l, instance);
}
