// The Display Preferences dialog: layer by layer, whether a layer is shown and printed and with
// which colours, lines and font it draws. The dialog works on a copy of the layer records; the
// layer table changes only on Apply or OK (which mark the changed layers for the settings file),
// Cancel leaves it untouched. OK answers 1, Cancel 0, so the caller knows whether anything was
// applied at the end.
//
// The frame holds the layer list, the tab control and the buttons; the three pages (General,
// Graphics, Text) are child dialogs of the tab control. The General page offered here carries the
// display and print switches; the editor's dialogs give the pages their full content.
#pragma once

#include <memory>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/foundation/gui/dlgmgr.h"

class mgrDefaultDisplayProperties;

// Control ids of the dialog and its pages.
enum : int {
    idLayerList = 1020,
    idLayerTabs = 1064,
    idPageCaption = 1040,
    idCustomColourText = 1041,
    idNoneText = 1042,
    idDisplayOk = 1065,
    idDisplayCancel = 1001,
    idDisplayApply = 12321,
    idDisplayHelp = 9,
    idRestoreDefaults = 1002,
    idLayerDisplay = 1050,
    idLayerPrint = 1051
};
constexpr int displayHelpTopic = 53787;

// One tab page: a child dialog that shows and edits the values of the selected layers.
class displayPropertiesPage : public dialog {
public:
    displayPropertiesPage(mgrDefaultDisplayProperties* frame, const char* templateName);
    // Shows the values of the selected layers of the working copy.
    virtual void loadValues() {}
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

protected:
    mgrDefaultDisplayProperties* frame_;
};

class generalDisplayPage : public displayPropertiesPage {
public:
    explicit generalDisplayPage(mgrDefaultDisplayProperties* frame) : displayPropertiesPage(frame, "#147") {}
    void loadValues() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
};

// Makes the page of tab `index` (0 General, 1 Graphics, 2 Text) for the frame; null keeps the plain
// page. The editor's dialogs install theirs, which edit every display property.
using displayPageMaker = std::unique_ptr<displayPropertiesPage> (*)(mgrDefaultDisplayProperties* frame, int index);
displayPageMaker setDisplayPageMaker(displayPageMaker maker);

class mgrDefaultDisplayProperties : public dlgMgr {
public:
    mgrDefaultDisplayProperties();
    ~mgrDefaultDisplayProperties() override;

    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    void onDestroy() override;

    // The layers of the list that are selected, in list order, and the working records.
    const std::vector<int>& selectedLayers() const { return selected_; }
    layerProps& working(int layer) { return working_[static_cast<std::size_t>(layer)]; }
    displayPropertiesPage* page(int i) { return i >= 0 && i < 3 ? pages_[static_cast<std::size_t>(i)].get() : nullptr; }

    // Predicates over the selected layers, for the pages.
    int anyUsesFontOrShape() const;
    int anyUsesFont() const;
    int anyUsesFontAgain() const { return anyUsesFont(); }
    int anyUsesLineStyle() const;
    int alwaysNo() const { return 0; }
    int allDisplayFixed() const;
    int allPrintFixed() const;
    int anyBackground() const;

    // Stores every changed profile layer into the layer table, warns once about white outlines
    // that a black-and-white printer loses, and asks the program to repaint the current window.
    void applyLayers();

    std::string customColourText, noneText;
    // The custom colours of the colour dialog the pages run.
    COLORREF customColours[16] = {};

private:
    static INT_PTR frameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void selectionChanged();
    void showPage(int i);
    std::vector<layerProps> working_;
    std::vector<int> selected_;
    std::unique_ptr<displayPropertiesPage> pages_[3];
    int shownPage_ = -1;
};

// Called after Apply or OK changed the layer table, to repaint the program's windows.
using displayRefreshReceiver = void (*)();
displayRefreshReceiver setDisplayRefreshReceiver(displayRefreshReceiver receiver);

// Registers the templates of the dialog and its pages (106, 147, 148, 149) and of the Marker
// Color dialog (153).
void registerDisplayDialogResources(HINSTANCE instance);
