// The "Netlist Setting" dialog of a design: the netlist format (Flat or Hierarchical), whether
// .PARAM commands are made global, and the ordered templates, edited in place in a file list box
// (New, Edit, Delete, Up, Down). The template text follows the rules of netlistsetting.h.
#pragma once

#include <deque>
#include <string>

#include "editor/foundation/gui/dlgmgr.h"
#include "editor/foundation/gui/filelistbox.h"

class schematic;

class CNetlistSettingDlg : public dlgMgr {
public:
    static constexpr int flatId = 1083, hierarchicalId = 1084, globalId = 1086, listId = 1087;
    static constexpr int upId = 1006, newId = 1009, editId = 1008, downId = 1001, deleteId = 1007;
    static constexpr int saveDefaultId = 1088;
    static constexpr int helpId = 61462;

    // `templates` empty: the single "template".
    CNetlistSettingDlg(int format, const std::string& templates, int makeGlobal);
    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int onDrawItem(int id, DRAWITEMSTRUCT* item) override;
    int onVKeyToItem(int vk, HWND list) override;

    // After OK: the template text (left as given when no row is left).
    void getTemplates(std::string& text) const;

    int format = 0;      // 0 Flat, 1 Hierarchical
    int makeGlobal = 0;  // 0 or 1

private:
    std::vector<std::string> rows() const;
    void readControls();
    void showGlobalBox();

    std::deque<std::string> names_;
    CFileListBox files_;
};

// Options > Netlist Setting over the root of `design`: OK with a changed format, template text
// (without regard to case) or option stores them in the root design and marks it changed. The
// dialog's answer.
int runNetlistSetting(schematic* design, HWND parent);
void registerNetlistSettingDialog();
