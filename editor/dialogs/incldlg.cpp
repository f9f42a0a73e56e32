/*
 * Edits three lists of library, include and stimulus files, in which a row ending in an asterisk
 * applies to all designs and any other row to the current one. initDialog fills the list boxes
 * from the record and from the numbered lines of a settings section. Until OK the list boxes are
 * the working copy, and the Add, Change and Delete buttons touch nothing else that is stored. OK
 * sorts the rows back by their marker, and a refused global name stops it before anything is
 * written.
 */
#include "editor/dialogs/incldlg.h"

#include "editor/dialogs/modeltext.h"
#include "editor/dialogs/pagesizedlg.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/gui/commondlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/tools/analysissettings.h"
#include "platform/base/profile.h"
#include "platform/ui/dialog.h"
#include "runtime/settingsfile.h"

using namespace dlglayout;

namespace {

constexpr const char* kSection = "KELBOR NETLIST";
// A global name is written into a simulator line in double quotes; a quote of its own would end it.
constexpr const char* kCannotQuote = "A file name with a double quote cannot be used in all designs: ";

// Keys count from 1: index 0 is "LINE1".
std::string keyOf(std::size_t index) { return "LINE" + std::to_string(index + 1); }

// The global and the plain Add button of a kind share one list. The two library buttons take the
// default.
int listOf(int button) {
    switch (button) {
    case mgrIncl::addIncludeGlobal:
    case mgrIncl::addInclude: return mgrIncl::includeList;
    case mgrIncl::addStimulusGlobal:
    case mgrIncl::addStimulus: return mgrIncl::stimulusList;
    default: return mgrIncl::libraryList;
    }
}

// The marker is part of the row's text, so a typed name ending in an asterisk counts as global
// too. back() needs the test for an empty row before it.
bool isGlobal(const std::string& row) { return !row.empty() && row.back() == '*'; }

}  // namespace

// The section holds simulator lines, not path lists: it is read and written as it stands, so that
// the settings layer's path handling (items split at ';', a quote at either end dropped, macros
// expanded) cannot change a quoted file name.
std::string netlistSettingsFile() {
    const std::string& active = cfgStore::activeSettingsPath();
    return active.empty() ? kelborIniPath() : active;
}

// Reads LINE1, LINE2 and so on up to the first key that is missing or empty. If LINE3 is absent,
// LINE4 is not reached. The buffer limits a line to 1023 characters.
std::vector<std::string> readNetlistSection() {
    std::vector<std::string> values;
    const std::string file = netlistSettingsFile();
    char value[1024];
    for (std::size_t i = 0;; ++i) {
        if (GetPrivateProfileString(kSection, keyOf(i).c_str(), "", value, sizeof value, file.c_str()) == 0) break;
        values.push_back(value);
    }
    return values;
}

// Writes just the lines that differ: from {a, b} to {a, c, d}, LINE1 is left alone and LINE2 and
// LINE3 are written. Keys beyond the end of `after` are not touched, so a line to be dropped has
// to be passed as an empty string. A failed write makes the result 0, but the remaining lines are
// still tried.
int writeNetlistSection(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    int ok = 1;
    const std::string file = netlistSettingsFile();
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::string old = i < before.size() ? before[i] : std::string();
        if (old == after[i]) continue;
        // A null value makes the call delete the key, where an empty string would leave "LINEn="
        // in the file.
        const char* value = after[i].empty() ? nullptr : after[i].c_str();
        if (!WritePrivateProfileString(kSection, keyOf(i).c_str(), value, file.c_str())) ok = 0;
    }
    return ok;
}

mgrIncl::mgrIncl(const includeFilesRecord& record) : dlgMgr(0), record_(record) {
    setTemplate("DLGINCL");
    helpContext = 53251;
}

std::vector<std::string> mgrIncl::rows(int list) {
    std::vector<std::string> out;
    char text[1024];
    for (int i = 0, n = listCount(list); i < n; ++i)
        if (listGetText(list, i, text, sizeof text) >= 0) out.push_back(text);
    return out;
}

int mgrIncl::initDialog() {
    for (const std::string& n : analysisSetupINCL::names(record_.libraries)) listAddString(libraryList, n.c_str());
    for (const std::string& n : analysisSetupINCL::names(record_.includes)) listAddString(includeList, n.c_str());
    for (const std::string& n : analysisSetupINCL::names(record_.stimuli)) listAddString(stimulusList, n.c_str());
    // Global files follow the design's own rows and get the marker back, "std.lib" showing as
    // "std.lib*".
    for (const modeltext::globalEntry& e : modeltext::readGlobalLines(readNetlistSection())) {
        const int list = e.kind == modeltext::globalKind::include    ? includeList
                         : e.kind == modeltext::globalKind::stimulus ? stimulusList
                                                                     : libraryList;
        listAddString(list, (e.file + "*").c_str());
    }
    disableItem(changeButton);
    // Searching the design's own libraries first is the opposite of unique instance model names.
    if (!cfg_SearchLocalLibs.value) checkItem(uniqueNamesBox);
    focusItem(nameField);
    return 0;
}

// Keeps the selection in one list at a time, so that Change and Delete have a single row to act
// on. selected_ is indexed by the distance from libraryList, so the list ids must run on from it;
// -1 stands for no row.
void mgrIncl::listSelected(int list) {
    for (int other : {libraryList, includeList, stimulusList})
        if (other != list) listSetCurSel(other, -1), selected_[other - libraryList] = -1;
    const int row = listCurSel(list);
    selected_[list - libraryList] = row;
    if (row < 0) {
        disableItem(changeButton);
        setItemText(nameField, "");
        return;
    }
    char text[1024];
    listGetText(list, row, text, sizeof text);
    std::string name = text;
    // The field shows the bare name. The marker is remembered in selectedGlobal_, and Change puts
    // it back.
    selectedGlobal_ = isGlobal(name);
    if (selectedGlobal_) name.pop_back();
    setItemText(nameField, name.c_str());
    focusItem(nameField);
    selectAllText(nameField);
    enableItem(changeButton);
}

// Handles the three lists itself while no nested dialog is open; with busy set, their messages go
// to the base class like the rest.
int mgrIncl::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (!busy && (id == libraryList || id == includeList || id == stimulusList)) {
        if (code == LBN_SELCHANGE) listSelected(id);
        return 0;
    }
    return dlgMgr::onCommand(id, code, lParam);
}

int mgrIncl::apply(int id) {
    char typed[1024];
    // The range tests depend on the order of the button ids: the global Add buttons come first, up
    // to addStimulusGlobal, then the plain ones.
    if (id >= addLibraryGlobal && id <= addStimulus) {
        getItemText(nameField, typed, sizeof typed);
        if (*typed) {
            std::string row = typed;
            if (id <= addStimulusGlobal) row += "*";
            const int list = listOf(id);
            // The new row goes below the selected one: row 2 gives position 3. With none selected,
            // -1 + 1 puts it at the top.
            listInsertString(list, row.c_str(), selected_[list - libraryList] + 1);
        }
        disableItem(changeButton);
        focusItem(nameField);
        selectAllText(nameField);
        return 0;
    }
    if (id == deleteButton || id == changeButton) {
        // listSelected leaves at most one list with a row, so the loop stops at the first it
        // finds. `row` is a reference, so setting it to -1 clears the stored selection.
        for (int list : {libraryList, includeList, stimulusList}) {
            int& row = selected_[list - libraryList];
            if (row < 0) continue;
            if (id == changeButton) {
                getItemText(nameField, typed, sizeof typed);
                // Deleting and inserting at the same index replaces the text and keeps the row's
                // place.
                listDeleteString(list, row);
                listInsertString(list, (std::string(typed) + (selectedGlobal_ ? "*" : "")).c_str(), row);
            } else {
                listDeleteString(list, row);
            }
            listSetCurSel(list, -1);
            row = -1;
            break;
        }
        setItemText(nameField, "");
        disableItem(changeButton);
        return 0;
    }
    if (id == browseButton) {
        mgrOpen chooser(resourceText(29306).empty() ? ".lib" : resourceText(29306).c_str(), nullptr,
                        "Library and Include Files", 29307, 0);
        // Set while the chooser runs, so that onCommand does not treat list messages as
        // selections; it must be cleared again whatever the user chose.
        busy = 1;
        const int chosen = chooser.runCommonDialog(window);
        busy = 0;
        char path[1024];
        if (chosen == 1 && chooser.getPathText(path, sizeof path)) setItemText(nameField, path);
        return 0;
    }
    if (id == applyBusy) {
        errorBoxIdAppend(modelmsg::nestedOpen, nullptr);
        return 0;
    }
    if (id != IDOK) return 1;

    includeFilesRecord out;
    std::vector<modeltext::globalEntry> globals;
    const std::pair<int, modeltext::globalKind> lists[] = {{libraryList, modeltext::globalKind::library},
                                                           {includeList, modeltext::globalKind::include},
                                                           {stimulusList, modeltext::globalKind::stimulus}};
    // Rows a.lib, b.lib* and c.lib in the library list give the text "a.lib" "c.lib" for the
    // record, with a blank after each name, and b.lib as a global entry.
    for (const auto& [list, kind] : lists) {
        std::string& text = list == libraryList ? out.libraries : list == includeList ? out.includes : out.stimuli;
        for (std::string row : rows(list)) {
            if (isGlobal(row)) {
                row.pop_back();
                globals.push_back({kind, row});
            } else {
                text += "\"" + row + "\" ";
            }
        }
    }
    // Read again here instead of being kept from initDialog, so the changes are worked out against
    // the section as it is now.
    const std::vector<std::string> before = readNetlistSection();
    refused_.clear();
    const std::vector<std::string> after = modeltext::rewriteGlobalLines(before, globals, &refused_);
    // Nothing has been stored yet, so the dialog can stay open for a correction. The message names
    // the first refused file.
    if (!refused_.empty()) {
        errorBox((std::string(kCannotQuote) + refused_.front()).c_str(), window);
        focusItem(nameField);
        return 0;
    }
    writeNetlistSection(before, after);
    // The reverse of the test in initDialog: a checked box stores 0.
    cfg_SearchLocalLibs.setValue(isItemChecked(uniqueNamesBox) ? 0 : 1);
    record_ = out;
    return 1;
}

const dialogLayout& includeFilesLayout() {
    using m = mgrIncl;
    // The Add buttons with an asterisk in their text are the ones whose rows get the marker, as
    // the message under the lists explains.
    static const dialogLayout layout{
        "DLGINCL",
        "Library and Include Files",
        {{label("&File Name:"), field(m::nameField, 48).over(2), button("&Browse...", m::browseButton)},
         {label("Li&brary Files"), list(m::libraryList, 36, 4).over(2),
          group("", {{button("Add Li&brary*", m::addLibraryGlobal)}, {button("Add &Library", m::addLibrary)}})},
         {label("Incl&ude Files"), list(m::includeList, 36, 4).over(2),
          group("", {{button("Add I&nclude*", m::addIncludeGlobal)}, {button("Add &Include", m::addInclude)}})},
         {label("Sti&mulus Library Files"), list(m::stimulusList, 36, 4).over(2),
          group("", {{button("Add S&timulus*", m::addStimulusGlobal)}, {button("Add &Stimulus", m::addStimulus)}})},
         {gap(), button("&Delete", m::deleteButton), button("&Change", m::changeButton)},
         {message(250, 60, 1, "* Files marked with an asterisk are used in all designs.").over(4)},
         {check("Create &globally unique instance model names.", m::uniqueNamesBox).over(4)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Help", idHelpButton)}};
    return layout;
}

void registerIncludeFilesDialog(HINSTANCE instance) {
    // The filter holds two pairs of description and pattern, divided by bars. Browse falls back to
    // ".lib" if the first string is empty.
    ui::registerStrings({{29306, ".lib"}, {29307, "Model Library Files (*.lib)|*.lib|All Files (*.*)|*.*|"}}, instance);
    registerLayout(includeFilesLayout(), instance);
}
