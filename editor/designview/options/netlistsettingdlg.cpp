/*
 * Edits a root design's netlist format, template list and global .PARAM option in a modal dialog.
 * runNetlistSetting builds the dialog from the root's fields, runs it and writes the fields back
 * only if OK left a difference. Meanwhile the dialog works on its own copies: initDialog fills the
 * controls from them and readControls reads the controls back. The template rows live in the file
 * list box, which depends on the dialog forwarding its command, draw and key messages.
 */
#include "editor/designview/options/netlistsettingdlg.h"

#include <strings.h>

#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/netlistsetting.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgstore.h"
#include "platform/ui/controls.h"

namespace {
constexpr const char* netlistSettingTemplate = "#161";
}

CNetlistSettingDlg::CNetlistSettingDlg(int format_, const std::string& templates, int makeGlobal_)
    : dlgMgr(0), format(format_), makeGlobal(makeGlobal_), names_(netlistSetting::namesFromText(templates)) {
    setTemplate(netlistSettingTemplate);
    helpContext = helpId;
}

int CNetlistSettingDlg::initDialog() {
    files_.attach(GetDlgItem(window, listId));
    for (const std::string& name : names_) files_.AddString(name.c_str());
    if (format == 1) checkItem(hierarchicalId);
    else checkItem(flatId);
    if (makeGlobal) checkItem(globalId);
    // Comes after the radio buttons are set, because it reads the Hierarchical button to decide
    // whether the global box is enabled.
    showGlobalBox();
    return 1;
}

void CNetlistSettingDlg::showGlobalBox() {
    if (netlistSetting::makeGlobalEnabled(isItemChecked(hierarchicalId) ? 1 : 0)) enableItem(globalId);
    else disableItem(globalId);
}

// Gives the rows in list order with empty ones dropped: rows A, empty, B come out as A, B.
std::vector<std::string> CNetlistSettingDlg::rows() const {
    std::vector<std::string> out;
    const int n = files_.rowCount();
    for (int i = 0; i < n; ++i) {
        std::string text = files_.rowText(i);
        if (!text.empty()) out.push_back(text);
    }
    return out;
}

void CNetlistSettingDlg::readControls() {
    format = isItemChecked(hierarchicalId) ? 1 : 0;
    makeGlobal = isItemChecked(globalId) ? 1 : 0;
    names_ = netlistSetting::namesFromRows(rows());
}

int CNetlistSettingDlg::apply(int id) {
    if (id == IDOK) {
        // A name still being typed counts as typed.
        if (files_.editor.shown) files_.editor.commit();
        // Runs after the commit, or the names would miss the text still in the editor.
        readControls();
        return 1;
    }
    return 1;
}

int CNetlistSettingDlg::onCommand(int id, WPARAM code, LPARAM lParam) {
    LRESULT answer = 0;
    switch (id) {
    case listId: files_.reflect(WM_COMMAND, MAKEWPARAM(id, code), lParam, &answer); return 0;
    case newId: files_.newEntry(); return 0;
    case editId: files_.editSelected(); return 0;
    case deleteId: {
        // LB_GETCURSEL answers LB_ERR, which is -1, when no row is selected; the test below then
        // skips the deletion.
        const int row = SendMessage(files_.hwnd(), LB_GETCURSEL, 0, 0);
        if (row >= 0) files_.deleteRow(static_cast<int>(row));
        return 0;
    }
    case upId: files_.moveUp(); return 0;
    case downId: files_.moveDown(); return 0;
    case flatId:
    case hierarchicalId: showGlobalBox(); return 0;
    // Writes the present controls to the configuration store and leaves the design alone. A later
    // Cancel does not take the stored defaults back.
    case saveDefaultId: {
        readControls();
        netlistSetting::saveDefaults(theCfgStore, format, rows(), makeGlobal != 0);
        return 0;
    }
    default: return dlgMgr::onCommand(id, code, lParam);
    }
}

int CNetlistSettingDlg::onDrawItem(int id, DRAWITEMSTRUCT* item) {
    LRESULT answer = 0;
    if (files_.reflect(WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(item), &answer))
        return static_cast<int>(answer);
    return dlgMgr::onDrawItem(id, item);
}

int CNetlistSettingDlg::onVKeyToItem(int vk, HWND list) {
    // For WM_VKEYTOITEM, -1 tells the list box to carry out its default action for the key.
    LRESULT answer = -1;
    if (files_.reflect(WM_VKEYTOITEM, static_cast<WPARAM>(vk), static_cast<LPARAM>(list), &answer))
        return static_cast<int>(answer);
    return dlgMgr::onVKeyToItem(vk, list);
}

void CNetlistSettingDlg::getTemplates(std::string& text) const { netlistSetting::templatesText(names_, text); }

int runNetlistSetting(schematic* design, HWND parent) {
    schematic* root = design ? design->root() : nullptr;
    if (!root) return IDCANCEL;
    // Registered on first use and found by name afterwards.
    if (!ui::findDialog(0, netlistSettingTemplate)) registerNetlistSettingDialog();
    auto* dialog = new CNetlistSettingDlg(root->hierarchicalNetlist, root->useTemplates, root->dotParamGlobal);
    const int answer = dialog->runModalHwnd(parent);
    if (answer == IDOK) {
        // Starts from the root's text, so that a list left without rows compares as unchanged.
        std::string text = root->useTemplates;
        dialog->getTemplates(text);
        // Format and option are compared exactly but the text without case: turning "rc" into "RC"
        // alone stores nothing.
        const bool changed = dialog->format != root->hierarchicalNetlist ||
                             strcasecmp(text.c_str(), root->useTemplates.c_str()) != 0 ||
                             dialog->makeGlobal != root->dotParamGlobal;
        if (changed) {
            root->hierarchicalNetlist = dialog->format;
            root->useTemplates = text;
            root->dotParamGlobal = dialog->makeGlobal;
            root->storeNetlistSettings();
        }
    }
    delete dialog;
    return answer;
}

void registerNetlistSettingDialog() {
    using namespace dlglayout;
    using D = CNetlistSettingDlg;
    // The owner-draw style brings WM_DRAWITEM and LBS_WANTKEYBOARDINPUT brings WM_VKEYTOITEM to
    // the dialog, which offers both to the list box first. LBS_HASSTRINGS keeps the row text in
    // the control although it is owner-drawn.
    const DWORD listStyle = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_WANTKEYBOARDINPUT | WS_VSCROLL;
    registerLayout(dialogLayout{
        netlistSettingTemplate,
        "Netlist Setting",
        {{group("Netlist Format", {{radio("&Flat", D::flatId, true), radio("Hie&rarchical", D::hierarchicalId)}})
              .over(5)},
         {check("&Make .PARAM Commands Global", D::globalId).over(5)},
         {label("Templates").over(5)},
         {button("NEW", D::newId), button("EDIT", D::editId), button("DEL", D::deleteId), button("UP", D::upId),
          button("DOWN", D::downId)},
         {list(D::listId, 40, 6).with(listStyle).over(5)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Save as Default", D::saveDefaultId),
         button("&Help", idHelpButton)}});
}
