// The three pages of the default display properties dialog (editor/draw/devices/displaydlg.h):
// Text, Lines and General. A page keeps no copy of its own: every change is written at once into
// the frame's working copy of the layers, in every selected layer (stamped through
// layerProps::setDisplayInfo), and the page is then shown again from that copy. A control shows a
// value only when every selected layer has it; otherwise it shows nothing (empty text, no
// selection, an indeterminate check box).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "editor/dialogs/colorcbo.h"
#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/linecombos.h"
#include "editor/dialogs/propdlg.h"
#include "editor/draw/devices/displaydlg.h"

// Control ids of the pages.
enum : int {
    idPageBrowse = 1000,
    idPageFontName = 1030,
    idPageInches = 1031,
    idPageMillimetres = 1032,
    idPageTextColour = 1014,
    idPageColour = 1010,
    idPageWidth = 1011,
    idPageStyle = 1012,
    idPageFill = 1013,
    idPageRounded = 1066,
    idPageDisplay = 1066,
    idPagePrint = 1067
};

// The value every selected layer has, read by `get`; false when they differ or none is selected.
template <class T, class Get>
bool commonLayerValue(mgrDefaultDisplayProperties* frame, Get get, T* out) {
    const std::vector<int>& sel = frame->selectedLayers();
    if (sel.empty()) return false;
    const T first = get(frame->working(sel.front()));
    for (int i : sel)
        if (!(get(frame->working(i)) == first)) return false;
    if (out) *out = first;
    return true;
}

// A colour with its on/off flag over the selected layers: all off gives the none entry (1), one
// colour with the flag on that colour (2), anything else nothing (0).
colourChoice commonSwitchedColour(mgrDefaultDisplayProperties* frame, int displayInfo::*flag,
                                  COLORREF displayInfo::*colour);
// Check state of a switch over the selected layers: unticked when none is on, ticked when all are,
// else indeterminate.
UINT commonCheckState(mgrDefaultDisplayProperties* frame, int layerProps::*field);
// A font size clamped to 1..2275 hundredths of an inch; *clamped tells whether it was outside.
int clampFontSize(int size, bool* clamped);

// What the pages share: the owner-drawn combos and writing into the selected layers.
class displayPageBase : public displayPropertiesPage {
public:
    displayPageBase(mgrDefaultDisplayProperties* frame, const char* templateName);
    int initDialog() override;
    int onDrawItem(int id, DRAWITEMSTRUCT* item) override;
    int onMeasureItem(int id, MEASUREITEMSTRUCT* item) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // Changes one property of every selected layer's display record, then shows the page again.
    void writeLayers(const std::function<void(displayInfo&)>& change);

protected:
    // The colour combos of the page: id, the record's colour and its flag (null: no flag, no "None").
    struct colourSlot {
        int id;
        COLORREF displayInfo::*colour;
        int displayInfo::*flag;
        COwnColorCbo combo;
    };
    void addColour(int id, COLORREF displayInfo::*colour, int displayInfo::*flag);
    colourSlot* slot(int id);
    void showColourSlot(colourSlot& s, bool enabled);
    // The colour a choice gives; the General page and the background layer take the screen's nearest.
    virtual bool nearestScreenColour() const { return false; }
    void colourChosen(colourSlot& s);
    void showWidthStyle(int displayInfo::*width, int displayInfo::*style, bool enabled);

    std::vector<std::unique_ptr<colourSlot>> colours_;
    CWidthCombo width_;
    CLineStyleCombo style_;
    bool lines_ = false;  // the page has the width and style combos
};

class mgrDefaultDisplayPropertiesText : public displayPageBase {
public:
    explicit mgrDefaultDisplayPropertiesText(mgrDefaultDisplayProperties* frame);
    void loadValues() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

protected:
    bool nearestScreenColour() const override { return frame_->anyBackground() != 0; }

private:
    void sizeTyped(int id, bool leaving);
    void browse();
    bool rewriting_ = false;
};

class mgrDefaultDisplayPropertiesLines : public displayPageBase {
public:
    explicit mgrDefaultDisplayPropertiesLines(mgrDefaultDisplayProperties* frame);
    void loadValues() override;
};

class mgrDefaultDisplayPropertiesGeneral : public displayPageBase {
public:
    explicit mgrDefaultDisplayPropertiesGeneral(mgrDefaultDisplayProperties* frame);
    void loadValues() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

protected:
    bool nearestScreenColour() const override { return true; }
};

// The pages' layouts (149 Text, 148 Lines, 147 General; the caption is the tab's) and the child
// template each is registered as, where the frame's template puts its pages.
std::vector<dlglayout::dialogLayout> displayPageLayouts();
ui::DialogTemplate displayPageTemplate(const dlglayout::dialogLayout& page);
// The pages' templates, registered over the frame's plain ones, and the page maker installed in
// the frame.
void registerDisplayPages(HINSTANCE instance = 0);
