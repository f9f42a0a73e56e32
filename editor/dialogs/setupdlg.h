// The analysis setup dialogs: the setup list (`mgrSetup`: which analyses are on, and a button per
// analysis that opens that analysis's own dialog), the digital setup (`mgrSetD`, used instead when
// the configured simulator is the digital-logic one) and the choice of the result file the
// waveform viewer shows (`mgrOslCh`). They keep no analysis data of their own: the values live in
// the design's `analysisSetupSet` and in the records' own dialogs, which the caller provides.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <cstdint>
#include <functional>

class analysisSetup;
class analysisSetupIMPL;
class analysisSetupSet;
class schematic;

constexpr unsigned msgDataRequired = 13063;  // "Warning: data is required for field"

// The records' own dialogs, run with the setup dialog's window as owner; each answers non-zero
// when the user changed the record. Missing ones answer 0.
struct analysisRecordDialogs {
    std::function<int(int index, analysisSetup& record, HWND owner)> record;
    // The digital options (the options record with the implementation record).
    std::function<int(analysisSetup& options, analysisSetupIMPL& impl, HWND owner)> digital;
};

// Analysis Setup ("DLGSETUP"): every change is applied to the set at once; closing undoes nothing.
class mgrSetup : public dlgMgr {
public:
    enum : int { idClose = IDOK, idBiasPointDetail = 506, idOptions = 507, idDigitalSetup = 513 };
    // The set of the design shown (its parent's for a design opened below another) and the design
    // that is marked changed.
    mgrSetup(analysisSetupSet& set, schematic* design, analysisRecordDialogs dialogs);

    int initDialog() override;
    int apply(int id) override;

    // The record of a row's check box (201-212) or button (501-513); -1 for none.
    static int recordOfCheck(int id);
    static int recordOfButton(int id);

private:
    analysisSetupSet& set_;
    schematic* design_;
    analysisRecordDialogs dialogs_;
};

// The digital setup, copied whole into the dialog and back.
struct digitalSetupRecord {
    char duration[100] = {};
    char timingMode[100] = {};    // "1" minimum, "2" typical, "3" maximum, "4" worst case
    char flipFlopInit[100] = {};  // "0" all 0, "1" all 1, "2" all X
    std::uint32_t testVectors = 0;
    char sampleWindow[100] = {};
};

// The record from the design's set: the transient final time when the transient analysis is on,
// the options DIGMNTYMX and DIGINITSTATE, the implementation flag and (when set) its text.
digitalSetupRecord digitalSetupFrom(const analysisSetupSet& set);
// After OK: the transient analysis on with the duration as print step and final time, the two
// options, the implementation flag and text. The caller marks the design changed.
void storeDigitalSetup(analysisSetupSet& set, const digitalSetupRecord& record);
// 1 when the configured simulator (the `simulator` item) is the digital-logic one, so that the
// Analysis Setup command runs the digital setup instead of the setup list.
int usesDigitalSetup(const char* simulator);

// Analysis Setup for the digital-logic simulator ("DLGSETD"). Result 1: read record().
class mgrSetD : public dlgMgr {
public:
    enum : int {
        idMinimum = 101,
        idWorstCase = 104,
        idAllZero = 105,
        idAllX = 107,
        idTestVectors = 201,
        idDuration = 301,
        idSampleWindow = 302,
        idAdvanced = 501,
        idDurationLabel = 601,
        idSampleWindowLabel = 603
    };
    // `advanced` runs the Advanced Setup dialog over the given owner (null: nothing to run).
    mgrSetD(schematic* design, const digitalSetupRecord* record, std::function<void(schematic*, HWND)> advanced = {});

    int initDialog() override;
    int apply(int id) override;

    const digitalSetupRecord& record() const { return record_; }

private:
    int requireField(int field, int labelId);
    schematic* design_;
    digitalSetupRecord record_;
    std::function<void(schematic*, HWND)> advanced_;
};

// Run Ostle ("DLGOSTLECH"): which results the waveform viewer shows. Result 1: read choice().
class mgrOslCh : public dlgMgr {
public:
    enum : int { withParasitics = 0, withoutParasitics = 1, both = 2 };
    mgrOslCh();
    int initDialog() override;
    int apply(int id) override;
    int choice() const { return choice_; }

private:
    int choice_ = both;
};

const dlglayout::dialogLayout& setupLayout();
const dlglayout::dialogLayout& digitalSetupLayout();
const dlglayout::dialogLayout& ostleChoiceLayout();
// The strings and templates of the three dialogs.
void registerSetupDialogs(HINSTANCE instance = 0);
