// The editors' small option dialogs: Display Options of schematic pages (`mgrDsply`) and of
// symbols (`mgrDisp`), Auto-Repeat (`mgrRep`), Pan & Zoom (`mgrPanZoom`), Auto Naming (`mgrLabel`),
// Restricted Operations (`mgrRestrictedOps`), the symbol editor's pin shape picker (`mgrPinType`)
// and the pin/port mismatch report (`mgrChkSch`). Each works on a copy of a record of plain values
// that its command hands in and copies back after OK. Sizes are shown and read as the sheet
// dialogs do (pagesizedlg.h) in the current page's unit ('i' or 'm').
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace optionmsg {
constexpr unsigned gridSizeZero = 13037;       // "Please enter a grid size greater than 0"
constexpr unsigned valueTooLarge = 13095;      // "You must limit your entries to values no greater than "
constexpr unsigned clampFactor = 23925;        // "%s = %g,\r\n should be %g - %g,\r\n setting to %g."
constexpr unsigned clampNumber = 23926;        // "%s = %d,\r\n should be %d - %d,\r\n setting to %d."
constexpr unsigned firstPanZoomLabel = 23919;  // "Zoom factor" ... 23924 "Fine pan delta"
constexpr unsigned mismatchCaption = 23851;    // "Pin/port mismatch:"
constexpr unsigned appendPageNumberWarning = 23957;
}  // namespace optionmsg

// The zoom step of a factor (1.3 -> 30, rounded to the nearest whole percent) and back.
int zoomDeltaOf(double factor);
double zoomFactorOf(int delta);
// The fit percentage a view uses: within 50..100.
int viewFitPercentOf(int percent);

struct schematicDisplayRecord {
    std::uint32_t gridOn = 1, spare = 0, orthogonal = 1, stayOnGrid = 1, rubberband = 1, cursorXY = 1,
                  textStayOnGrid = 1, gridSize = 10, textGridSize = 5, snapToPin = 1, gravity = 1;
    std::uint32_t unit = 'i';
};

class mgrDsply : public dlgMgr {
public:
    mgrDsply(const schematicDisplayRecord& record, char unit);
    int initDialog() override;
    int apply(int id) override;
    const schematicDisplayRecord& record() const { return record_; }

private:
    schematicDisplayRecord record_;
};

struct symbolDisplayRecord {
    std::uint32_t gridOn = 1, snapToGrid = 1, gravity = 1, stayOnGrid = 1, spare = 0, cursorXY = 1, textStayOnGrid = 1,
                  gridSpacing = 10, textSpacing = 5, spare2 = 0, spare3 = 0;
    std::uint32_t unit = 'i';
};

class mgrDisp : public dlgMgr {
public:
    mgrDisp(const symbolDisplayRecord& record, char unit);
    int initDialog() override;
    int apply(int id) override;
    const symbolDisplayRecord& record() const { return record_; }

private:
    symbolDisplayRecord record_;
};

struct autoRepeatRecord {
    std::uint32_t enabled = 0, spare = 0;
    char horizontal[100] = {};
    char vertical[100] = {};
    std::int32_t hOffset = 0, vOffset = 10;
    std::uint32_t unit = 'i';
};

class mgrRep : public dlgMgr {
public:
    mgrRep(const autoRepeatRecord& record, char unit);
    int initDialog() override;
    int apply(int id) override;
    const autoRepeatRecord& record() const { return record_; }

private:
    autoRepeatRecord record_;
};

struct panZoomRecord {
    std::uint32_t autoPan = 1;
    std::int32_t hotZone = 1;         // per cent of the window
    std::int32_t sensitivity = 1000;  // milliseconds
    std::uint32_t spare = 0;
    double zoomFactor = 1.2;
    std::int32_t zoomFit = 95;  // per cent
    std::int32_t coarseDelta = 75, fineDelta = 10;
    std::uint32_t spare2 = 0;
};

class mgrPanZoom : public dlgMgr {
public:
    explicit mgrPanZoom(const panZoomRecord& record);
    int initDialog() override;
    int apply(int id) override;
    const panZoomRecord& record() const { return record_; }

private:
    panZoomRecord record_;
};

struct autoNamingRecord {
    std::uint32_t autoNaming = 1, autoIncrement = 0;
    char labelTemplate[100] = {};
    std::int32_t startNumber = 1;
};

class mgrLabel : public dlgMgr {
public:
    mgrLabel();
    explicit mgrLabel(const autoNamingRecord& record);
    int initDialog() override;
    int apply(int id) override;
    const autoNamingRecord& record() const { return record_; }

private:
    autoNamingRecord record_;
};

struct restrictedOpsRecord {
    std::uint32_t wireLabelConnectivity = 0, appendPageNumber = 0, unconnectedPinWarnings = 0, autoStimulus = 1,
                  noStimulusWarnings = 1;
};

class mgrRestrictedOps : public dlgMgr {
public:
    explicit mgrRestrictedOps(const restrictedOpsRecord& record);
    int initDialog() override;
    int apply(int id) override;
    const restrictedOpsRecord& record() const { return record_; }

private:
    restrictedOpsRecord record_;
};

class mgrPinType : public dlgMgr {
public:
    explicit mgrPinType(char letter);
    int initDialog() override;
    int apply(int id) override;
    char letter() const { return letter_; }
    // The pin-type letter of radio 101-112 (0 for another id).
    static char letterOfRadio(int id);

private:
    char letter_;
};

class mgrChkSch : public dlgMgr {
public:
    // Pins in the symbol without ports (visible, hidden) and ports without pins (interface,
    // global), each by name in order, and the symbol's name.
    mgrChkSch(std::vector<std::string> visible, std::vector<std::string> hidden, std::vector<std::string> interface,
              std::vector<std::string> global, std::string symbol);
    int initDialog() override;

private:
    std::vector<std::string> lists_[4];
    std::string symbol_;
};

std::vector<dlglayout::dialogLayout> optionLayouts();
void registerOptionDialogs(HINSTANCE instance = 0);
