// The analysis setup dialogs (see setupdlg.h).
#include "editor/dialogs/setupdlg.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/document/designchange.h"
#include "editor/document/schematic.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/tools/analysisset.h"
#include "platform/base/nocase.h"
#include "platform/ui/dialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace dlglayout;

namespace {

// One row of the setup list: its check box (0: none), button, label and record.
struct setupRow {
    int check;
    // In a row with a box this is the box's id plus 300; mgrSetup::apply relies on that to find
    // the box from the button.
    int button;
    const char* text;
    // Two rows may share a record: Options and Digital Setup both name indexOPTIONS, so apply
    // tells them apart by button id.
    int record;
};
// The order is also the screen order: setupLayout puts the first seven rows in the left column and
// the other six in the right.
const setupRow setupRows[] = {
    {201, 501, "&AC Sweep...", analysisSetupSet::indexAC},
    {202, 502, "&Load Bias Point...", analysisSetupSet::indexLBIAS},
    {203, 503, "&Save Bias Point...", analysisSetupSet::indexSBIAS},
    {204, 504, "&DC Sweep...", analysisSetupSet::indexDC},
    {205, 505, "&Monte Carlo/Worst Case...", analysisSetupSet::indexMC},
    {206, 506, "&Bias Point Detail", analysisSetupSet::indexOP},
    {0, 507, "&Options...", analysisSetupSet::indexOPTIONS},
    {208, 508, "&Parametric...", analysisSetupSet::indexPARAM},
    {209, 509, "Se&nsitivity...", analysisSetupSet::indexSENS},
    {210, 510, "T&emperature...", analysisSetupSet::indexTEMP},
    {211, 511, "Transfer &Function...", analysisSetupSet::indexTF},
    {212, 512, "&Transient...", analysisSetupSet::indexTRAN},
    {0, 513, "Di&gital Setup...", analysisSetupSet::indexOPTIONS},
};

// The option names' message numbers of the two digital options.
constexpr int optionDigitalTiming = 31821;  // DIGMNTYMX
// Both options are read and written as text, by digitalSetupFrom and storeDigitalSetup.
constexpr int optionDigitalInit = 31817;    // DIGINITSTATE

void nestedDialogNotice() { errorBoxId(msgNestedDialogOpen, 0); }

}  // namespace

// ---- Setup list -------------------------------------------------------------------------------

int mgrSetup::recordOfCheck(int id) {
    // Rows without a box are skipped, so an id of 0 cannot match them. No match gives -1; apply
    // tests the sign, which leaves 0 usable as a record index.
    for (const setupRow& r : setupRows)
        if (r.check && r.check == id) return r.record;
    return -1;
}

int mgrSetup::recordOfButton(int id) {
    for (const setupRow& r : setupRows)
        if (r.button == id) return r.record;
    return -1;
}

mgrSetup::mgrSetup(analysisSetupSet& set, schematic* design, analysisRecordDialogs dialogs)
    : dlgMgr(0), set_(set), design_(design), dialogs_(std::move(dialogs)) {
    setTemplate("DLGSETUP");
}

int mgrSetup::initDialog() {
    for (const setupRow& r : setupRows)
        if (r.check && set_.isEnabled(r.record)) checkItem(r.check);
    focusItem(idClose);
    // 0 goes with a focus set by hand, as in the WM_INITDIALOG convention.
    return 0;
}

// Tries the id as the busy notice, Close, a check box and then a button. Only Close returns 1.
// Changes go into the set as they are made, so Close has nothing left to store.
int mgrSetup::apply(int id) {
    if (id == applyBusy) {
        nestedDialogNotice();
        return 0;
    }
    if (id == idClose) return 1;
    const int checkRecord = recordOfCheck(id);
    if (checkRecord >= 0) {
        // The box switches its analysis at once.
        set_.setEnabled(checkRecord, isItemChecked(id) ? 1 : 0);
        set_.setChanged();
        if (design_) design_->touch();
        return 0;
    }
    const int record = recordOfButton(id);
    if (record < 0) return 0;
    // A record's dialog runs its own message loop, so another button command can arrive before the
    // first one has returned. The flag keeps a second dialog from opening on top of it.
    if (busy) {
        nestedDialogNotice();
        return 0;
    }
    busy = 1;
    int changed = 0;
    HWND owner = window;
    // Bias Point Detail opens no dialog: its button just turns the analysis on and ticks the box,
    // 506 - 300 = 206. `changed` stays 0, so the design is told through designChanged here and not
    // by the touch at the end.
    if (id == idBiasPointDetail) {
        set_.setEnabled(record, 1);
        set_.setChanged();
        checkItem(id - 300);
        if (design_) designChanged(*design_);
    } else if (id == idDigitalSetup) {
        // Digital setup edits the options record together with the implementation record, hence
        // its own call. A callback that was not supplied answers 0.
        changed = set_.editSetupDigital(record, [&](analysisSetup& options, analysisSetupIMPL& impl) {
            return dialogs_.digital ? dialogs_.digital(options, impl, owner) : 0;
        });
    } else {
        changed = set_.editSetup(
            record, [&](analysisSetup& r) { return dialogs_.record ? dialogs_.record(record, r, owner) : 0; });
        // A changed record also switches its analysis on, in the box and in the set. Options is
        // left out because it has no box: 507 - 300 = 207 belongs to no row.
        if (changed && id != idOptions) {
            checkItem(id - 300);
            set_.setEnabled(record, 1);
        }
    }
    busy = 0;
    if (changed && design_) design_->touch();
    return 0;
}

// ---- Digital setup ----------------------------------------------------------------------------

digitalSetupRecord digitalSetupFrom(const analysisSetupSet& set) {
    digitalSetupRecord r;
    // The transient analysis's final time serves as the duration, but only while that analysis is
    // enabled; otherwise the field starts empty.
    const std::string duration = set.isEnabled(analysisSetupSet::indexTRAN) ? set.tranFinalTime() : std::string();
    copyOut(duration.c_str(), r.duration, sizeof r.duration);
    copyOut(set.optionValue(optionDigitalTiming).c_str(), r.timingMode, sizeof r.timingMode);
    copyOut(set.optionValue(optionDigitalInit).c_str(), r.flipFlopInit, sizeof r.flipFlopInit);
    std::string text;
    // When this answers false, the test vector flag and the sample window keep the record's
    // initial values.
    if (set.implEnabledAndText(text, nullptr)) {
        r.testVectors = 1;
        copyOut(text.c_str(), r.sampleWindow, sizeof r.sampleWindow);
    }
    return r;
}

void storeDigitalSetup(analysisSetupSet& set, const digitalSetupRecord& r) {
    const std::string duration = r.duration;
    // The duration is kept as the transient analysis's final time, and digitalSetupFrom reads it
    // only if that analysis is enabled, so storing has to enable it.
    set.setEnabled(analysisSetupSet::indexTRAN, 1);
    set.setTranTimes(duration, &duration);
    set.setOptionValue(optionDigitalTiming, r.timingMode);
    set.setOptionValue(optionDigitalInit, r.flipFlopInit);
    // The sample window text is passed on even when test vectors are off; only the flag differs.
    set.setImpl(r.sampleWindow, r.testVectors ? 1 : 0);
    set.setChanged();
}

// The comparison ignores case, and a null name gives 0.
int usesDigitalSetup(const char* simulator) { return simulator && plat::equalNoCase(simulator, "GAVRIN") ? 1 : 0; }

mgrSetD::mgrSetD(schematic* design, const digitalSetupRecord* record, std::function<void(schematic*, HWND)> advanced)
    : dlgMgr(0), design_(design), advanced_(std::move(advanced)) {
    setTemplate("DLGSETD");
    // The dialog edits its own copy, so the caller's record is untouched. Without a record,
    // record_ keeps its initial values.
    if (record) {
        record_ = *record;
        // Forces an end on each text, since atoi and setItemText read up to the terminator. One
        // index serves all four, so the arrays must keep the same size.
        for (char* text : {record_.duration, record_.timingMode, record_.flipFlopInit, record_.sampleWindow})
            text[sizeof record_.duration - 1] = 0;
    }
}

int mgrSetD::initDialog() {
    setItemText(idDuration, record_.duration);
    const int timing = std::atoi(record_.timingMode);
    // Stored modes count from 1, and 2 selects the button just after Minimum. Text that is not a
    // number reads as 0 and selects Minimum; 4 and above select Worst-case.
    checkItem(timing <= 0 ? idMinimum : timing >= 4 ? idWorstCase : idMinimum - 1 + timing);
    if (record_.testVectors == 0) {
        uncheckItem(idTestVectors);
        // With test vectors off the field shows 0 instead of the record's text, and OK reads that
        // 0 back into the record.
        setItemText(idSampleWindow, "0");
    } else {
        checkItem(idTestVectors);
        setItemText(idSampleWindow, record_.sampleWindow);
    }
    int init = std::atoi(record_.flipFlopInit);
    // Limited to 0 to 2, because the value is added to the id of the first of three buttons.
    init = init < 0 ? 0 : init > 2 ? 2 : init;
    checkItem(idAllZero + init);
    selectAllText(idDuration);
    focusItem(idDuration);
    return 0;
}

// Names the empty field by its label on screen, puts the focus in it and returns 0, so that apply
// can return the result directly and the dialog stays open.
int mgrSetD::requireField(int field, int labelId) {
    char label[128];
    getItemText(labelId, label, sizeof label);
    std::string name;
    for (const char* p = label; *p; ++p)
        if (*p != '&') name += *p;
    // The mnemonic sign is already gone and the colon goes here: "Simulation &Duration:" is
    // reported as 'Simulation Duration'.
    if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) name.resize(colon);
    char warning[256];
    loadResString(msgDataRequired, warning, sizeof warning);
    infoBoxText((std::string(warning) + " '" + name + "'.").c_str(), 0, window);
    focusItem(field);
    return 0;
}

int mgrSetD::apply(int id) {
    if (id == applyBusy) {
        nestedDialogNotice();
        return 0;
    }
    if (id == idAdvanced) {
        if (advanced_) {
            // While the advanced callback runs this dialog counts as busy.
            busy = 1;
            advanced_(design_, window);
            busy = 0;
        }
        return 0;
    }
    if (id != IDOK) return 0;
    // record_ is filled while the checks run, so it is complete only once apply has returned 1. A
    // refused OK may leave some fields already updated; the next OK reads them again.
    getItemText(idDuration, record_.duration, sizeof record_.duration);
    if (!record_.duration[0]) return requireField(idDuration, idDurationLabel);
    // Gives the offset of the first checked button in a run of consecutive ids, or 0 when none is
    // checked.
    auto firstChecked = [this](int first, int n) {
        for (int i = 0; i < n; ++i)
            if (isItemChecked(first + i)) return i;
        return 0;
    };
    // The offset plus 1 undoes the mapping in initDialog: Typical has offset 1 and is stored as
    // "2".
    const std::string timing = std::to_string(firstChecked(idMinimum, 4) + 1);
    if (!plat::equalNoCase(timing, record_.timingMode))
        copyOut(timing.c_str(), record_.timingMode, sizeof record_.timingMode);
    record_.testVectors = isItemChecked(idTestVectors) ? 1 : 0;
    getItemText(idSampleWindow, record_.sampleWindow, sizeof record_.sampleWindow);
    // An empty sample window is refused only when test vectors are wanted.
    if (record_.testVectors && !record_.sampleWindow[0]) return requireField(idSampleWindow, idSampleWindowLabel);
    // Unlike the timing mode this counts from 0, so the offset is stored as it is: All X gives
    // "2".
    const std::string init = std::to_string(firstChecked(idAllZero, 3));
    if (!plat::equalNoCase(init, record_.flipFlopInit))
        copyOut(init.c_str(), record_.flipFlopInit, sizeof record_.flipFlopInit);
    return 1;
}

// ---- Run Ostle --------------------------------------------------------------------------------

mgrOslCh::mgrOslCh() : dlgMgr(0) { setTemplate("DLGOSTLECH"); }

int mgrOslCh::initDialog() {
    // "Both" starts selected, matching the fallback in apply when neither of the other two is
    // checked.
    checkItem(103);
    focusItem(IDOK);
    return 0;
}

int mgrOslCh::apply(int id) {
    if (id != IDOK) return 0;
    choice_ = isItemChecked(101) ? withParasitics : isItemChecked(102) ? withoutParasitics : both;
    return 1;
}

// ---- Templates --------------------------------------------------------------------------------

const dialogLayout& setupLayout() {
    static const dialogLayout layout = [] {
        // Two columns of rows, each a box under "Enabled" and its analysis's button.
        std::vector<row> rows = {{label("Enabled"), gap(), label("Enabled"), gap()}};
        // Rounds up, so an odd row goes to the left column: 13 rows give (13 + 1) / 2 = 7.
        const int half = (static_cast<int>(std::size(setupRows)) + 1) / 2;
        for (int i = 0; i < half; ++i) {
            row r;
            // Pairs each left row with the one `half` further on: row 0, AC Sweep, stands beside
            // row 7, Parametric. For i = 6 the partner would be 13, past the end, so Options
            // stands alone.
            for (int k : {i, i + half}) {
                if (k >= static_cast<int>(std::size(setupRows))) break;
                const setupRow& s = setupRows[k];
                // The empty cell keeps a button without a box in line with the other buttons.
                r.push_back(s.check ? check("", s.check) : gap());
                r.push_back(button(s.text, s.button));
            }
            rows.push_back(r);
        }
        return dialogLayout{"DLGSETUP", "Analysis Setup", rows, {defButton("&Close", IDOK)}, buttonPlace::below};
    }();
    return layout;
}

const dialogLayout& digitalSetupLayout() {
    // The radio ids in each group must stay consecutive and in this order, because initDialog and
    // apply work out the stored values from the distance to the first button.
    static const dialogLayout layout{
        "DLGSETD",
        "Analysis Setup",
        {{label("Simulation &Duration:", mgrSetD::idDurationLabel), field(mgrSetD::idDuration, 14), label("sec")},
         {group("Timing Mode", {{radio("M&inimum", 101, true)},
                                {radio("T&ypical", 102)},
                                {radio("Ma&ximum", 103)},
                                {radio("&Worst-case (Min/Max)", 104)}})
              .over(3)},
         {group("Flip-flop Initialization", {{radio("All &0", 105, true), radio("All &1", 106), radio("All &X", 107)}})
              .over(3)},
         {group("Morik", {{check("Create &Test Vectors", mgrSetD::idTestVectors).over(3)},
                          {label("&Sample Window:", mgrSetD::idSampleWindowLabel), field(mgrSetD::idSampleWindow, 14),
                           label("sec")}})
              .over(3)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Help", 599),
         button("&Advanced...", mgrSetD::idAdvanced)}};
    return layout;
}

const dialogLayout& ostleChoiceLayout() {
    // mgrOslCh uses these three ids as plain numbers, so a change here must be made there too.
    static const dialogLayout layout{"DLGOSTLECH",
                                     "Run Ostle",
                                     {{group("View Results from:", {{radio("simulation with parasitics", 101, true)},
                                                                    {radio("simulation without parasitics", 102)},
                                                                    {radio("both", 103)}})}},
                                     {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
    return layout;
}

void registerSetupDialogs(HINSTANCE instance) {
    // requireField loads this text by its id and adds the quoted field name after it.
    ui::registerStrings({{msgDataRequired, "Warning: data is required for field"}}, instance);
    registerLayout(setupLayout(), instance);
    registerLayout(digitalSetupLayout(), instance);
    registerLayout(ostleChoiceLayout(), instance);
}
