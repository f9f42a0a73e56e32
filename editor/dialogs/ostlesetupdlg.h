// The waveform viewer's setup sheet on screen: "Ostle Setup Options" with the pages "Ostle Startup"
// (`COslStrt`), "Data Collection" (`COslDColl`) and "Checkpoint" (`COslChkPt`) in a
// `CHelpPropSheet`, all working on one `ostleSetup::sheet` (the values and the rules between the
// pages). A page is made when first shown; a page never shown keeps the values it was given.
#pragma once

#include <string>

#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/ostlesetup.h"
#include "platform/ui/propsheet.h"

namespace ostlemsg {
constexpr const char* sheetCaption = "Ostle Setup Options";
constexpr int helpContext = 7427;
}  // namespace ostlemsg

// The controls of the three pages.
namespace ostleIds {
constexpr int autoRun = 105, monitor = 106, noAutoRun = 107;  // start-up: auto-run radios
constexpr int restore = 108, allMarkers = 109, selectedMarkers = 110, noMarkers = 111;
constexpr int textFormat = 201;                                   // data collection
constexpr int collectCombos[5] = {1081, 1090, 1091, 1092, 1093};  // Voltages ... Noise
constexpr int autoLoad = 1077;                                    // checkpoint
constexpr int sameWindow = 1078, perWorking = 1079, perSchematic = 1080;
}  // namespace ostleIds

// What the sheet gives back after OK: the pages' values and the data-collection mask (the one
// given when the data page was never shown).
struct ostleSheetResult {
    ostleSetup::startPage start;
    int textFormat = 0;
    unsigned mask = 0;
    int autoLoad = 0;
    int windowMode = 2;
};

// A property sheet with a help context (the Help button shows its topic).
class CHelpPropSheet {
public:
    CHelpPropSheet() = default;
    explicit CHelpPropSheet(int context) : helpContext(context) {}
    CHelpPropSheet(std::string caption, HWND parent, int firstPage)
        : caption_(std::move(caption)), parent_(parent), firstPage_(firstPage) {}
    int helpContext = ostlemsg::helpContext;

    // The waveform viewer's three pages on `values` as the record gives them, opened here with the
    // data-collection mask: 1 after OK
    // with *out filled, 0 after Cancel (*out untouched), -1 when the sheet cannot be made.
    int runOstleSetup(ostleSetup::sheet& values, unsigned mask, ostleSheetResult* out);

private:
    std::string caption_;
    HWND parent_ = 0;
    int firstPage_ = 0;
};

const dlglayout::dialogLayout& ostleStartupLayout();
const dlglayout::dialogLayout& ostleDataLayout();
const dlglayout::dialogLayout& ostleCheckpointLayout();
// The three page templates (after the ui layer started).
void registerOstleSetupPages(HINSTANCE instance = 0);
