// The dialogs of the analysis setup records: one per record kind, each editing a copy of its
// record. The record's edit (analysisSetupSet::editSetup) makes the dialog with the record, runs
// it, and copies record() back only when the result is 1 (OK), so Cancel never changes a record.
// analysisDialogs() gives these edits to the Analysis Setup dialog (setupdlg.h).
//
// Checks on OK run in the order of the controls and stop at the first failure, which leaves the
// focus on the field and the dialog open:
// - a required field that is empty: 13063 and the field's label ("&Start Freq.:" as 'Start Freq.');
// - a field that must be a number (engineering suffixes, parseEngValue) and is not: 1404 with the
//   text and 23895 "Continue exiting dialog?"; Yes takes the text as it stands;
// - a Value List sweep without values: 13012 with the same question.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/setupdlg.h"
#include "editor/foundation/gui/dlgmgr.h"
#include "editor/tools/analysisset.h"

#include <string>
#include <vector>

class schematic;

constexpr unsigned msgEmptyValueList = 13012;   // "You must specify at least one value to sweep"
constexpr unsigned msgMonteCarloRuns = 13025;   // "Monte Carlo runs must be between 2 and 1000"
constexpr unsigned msgNeedOutputVars = 13036;   // "Please enter one or more output variables"
constexpr unsigned msgNeedFileName = 204;       // "Please specify a valid file name"
constexpr unsigned msgContinueExiting = 23895;  // "Continue exiting dialog?"
constexpr unsigned msgSaveBeforeQuit = 23809;   // "Save changes before quitting?"
constexpr unsigned msgLoadBiasCaption = 23852;  // "Load Bias Point"
constexpr unsigned msgLoadBiasPrompt = 23853;   // "Enter Load Bias File Name:"

// What the analysis dialogs share: whole texts of the controls and the three checks.
class analysisDlg : public dlgMgr {
protected:
    analysisDlg() : dlgMgr(0) {}
    std::string text(int id);
    void setText(int id, const std::string& t) { setItemText(id, t.c_str()); }
    void setChecked(int id, int on) { on ? checkItem(id) : uncheckItem(id); }
    // Each answers true when the field passed (or the user accepted it); false after the message,
    // with the focus on the field. The label of field 300 + k is control 600 + k.
    bool required(int field, int label = 0);
    bool number(int field);
    bool valueListGiven(int field);
    void enableWithLabel(int field, bool on);
    // The radio of first..last that is checked (the last when none of the others is).
    int checkedOf(int first, int last);
};

// AC Sweep and Noise Analysis ("DLGACNOI").
class mgrACNoi : public analysisDlg {
public:
    explicit mgrACNoi(const analysisSetupAC* record);
    int initDialog() override;
    int apply(int id) override;
    const analysisSetupAC& record() const { return record_; }

private:
    void showSweep(int type);
    analysisSetupAC record_;
};

// Transient ("DLGTRAN").
class mgrTran : public analysisDlg {
public:
    explicit mgrTran(const analysisSetupTRAN* record);
    int initDialog() override;
    int apply(int id) override;
    const analysisSetupTRAN& record() const { return record_; }

private:
    analysisSetupTRAN record_;
};

// One sweep block: the DC main sweep ('d', "DLGDC"), the DC nested sweep ('n', "DLGNEST") or the
// parametric sweep ('p', "DLGPARAM"). The page button 501 checks like OK and ends with result 0.
class mgrDC : public analysisDlg {
public:
    enum : int { idPage = 501, idNestedEnabled = 201 };
    mgrDC(const analysisSweep* block, char kind);
    int initDialog() override;
    int apply(int id) override;
    const analysisSweep& block() const { return block_; }

private:
    void showVariable(int variable);
    void showSweepType(int type);
    bool readAndCheck();
    analysisSweep block_;
    char kind_;
};

// The DC edit: the main page, and the nested page while the user switches to it; OK on either
// page takes both blocks, Cancel on the main page neither. Result 1 when the record changed.
int editDCSweep(analysisSetupDC& record, HWND owner);

// Monte Carlo or Worst Case ("DLGMONTE").
class mgrMonte : public analysisDlg {
public:
    explicit mgrMonte(const analysisSetupMC* record);
    int initDialog() override;
    int apply(int id) override;
    const analysisSetupMC& record() const { return record_; }

private:
    void showKind(bool worstCase);
    analysisSetupMC record_;
};

// Save Bias Point ("DLGBIAS").
class mgrSBias : public analysisDlg {
public:
    explicit mgrSBias(const analysisSetupSBIAS* record);
    int initDialog() override;
    int apply(int id) override;
    const analysisSetupSBIAS& record() const { return record_; }

private:
    analysisSetupSBIAS record_;
};

// Load Bias Point (the one-line text template "DLGEDIT1").
class mgrLBias : public analysisDlg {
public:
    explicit mgrLBias(const analysisSetupLBIAS* record);
    int initDialog() override;
    int apply(int id) override;
    const analysisSetupLBIAS& record() const { return record_; }

private:
    analysisSetupLBIAS record_;
    std::string caption_, prompt_;
};

// Options ("DLGOPT"): the valued options in list 402 (edited through 301 and Accept), the yes/no
// options in list 401 (a double click toggles). It handles every command itself.
class mgrOpt : public analysisDlg {
public:
    enum : int { idSwitches = 401, idValues = 402, idValue = 301, idAccept = 101, idResetAll = 502 };
    explicit mgrOpt(const analysisSetupOPTIONS* record);
    int initDialog() override;
    int preCommand(int id, WPARAM wParam) override;
    int apply(int id) override;
    const analysisSetupOPTIONS& record() const { return record_; }
    // A list line and the option index its first word names (-1 for none).
    static std::string valueLine(const analysisSetupOPTIONS& r, int i);
    static std::string switchLine(const analysisSetupOPTIONS& r, int i);
    static int valueIndexOf(const std::string& line);
    static int switchIndexOf(const std::string& line);

private:
    void fillLists();
    void acceptValue();
    analysisSetupOPTIONS record_;
    int current_ = 0;  // the valued option shown in 301
    int currentLine_ = 0;
};

// Digital Setup ("DLGDOPTS"): three options of the options record and the implementation record.
class mgrDOpts : public analysisDlg {
public:
    enum : int { idCapture = 201, idSampleWindow = 301, idAdvanced = 501 };
    mgrDOpts(const analysisSetupOPTIONS* options, const analysisSetupIMPL* impl);
    int initDialog() override;
    int apply(int id) override;
    const analysisSetupOPTIONS& options() const { return options_; }
    const analysisSetupIMPL& impl() const { return impl_; }

private:
    analysisSetupOPTIONS options_;
    analysisSetupIMPL impl_;
};

// Parametric over a global parameter ("DLGDPARA"); apply answers -1 when the checks pass.
class mgrDPara : public analysisDlg {
public:
    explicit mgrDPara(const analysisSetupPARAM* record);
    int initDialog() override;
    int apply(int id) override;
    const analysisSetupPARAM& record() const { return record_; }

private:
    void showList(bool valueList);
    analysisSetupPARAM record_;
};

// The one- and two-field dialogs: Temperature ("DLGTEMP"), Transfer Function ("DLGTF"),
// Sensitivity ("DLGSENS"), Bias Point Detail ("DLGOP").
class mgrTemp : public analysisDlg {
public:
    explicit mgrTemp(const analysisSetupTEMP* record);
    int initDialog() override;
    int apply(int id) override;
    const analysisSetupTEMP& record() const { return record_; }

private:
    analysisSetupTEMP record_;
};

class mgrTF : public analysisDlg {
public:
    explicit mgrTF(const analysisSetupTF* record);
    int initDialog() override;
    int apply(int id) override;
    const analysisSetupTF& record() const { return record_; }

private:
    analysisSetupTF record_;
};

class mgrSENS : public analysisDlg {
public:
    explicit mgrSENS(const analysisSetupSENS* record);
    int initDialog() override;
    int apply(int id) override;
    const analysisSetupSENS& record() const { return record_; }

private:
    analysisSetupSENS record_;
};

// The box shows and sets the record's enabled flag.
class mgrOP : public analysisDlg {
public:
    explicit mgrOP(const analysisSetupOP* record);
    int initDialog() override;
    int apply(int id) override;
    const analysisSetupOP& record() const { return record_; }

private:
    analysisSetupOP record_;
};

// Ostle Setup ("DLGOSTLE"): the text format and monitoring exclude each other.
class mgrOstle : public analysisDlg {
public:
    enum : int { idAutoRun = 105, idMonitor = 106, idNoAutoRun = 107, idCsdf = 201 };
    explicit mgrOstle(const analysisSetupOstle* record);
    int initDialog() override;
    int apply(int id) override;
    const analysisSetupOstle& record() const { return record_; }

private:
    analysisSetupOstle record_;
};

// Advanced Setup of the digital implementation ("DLGLEVER").
class mgrIMPL : public analysisDlg {
public:
    explicit mgrIMPL(const analysisSetupIMPL* record);
    int initDialog() override;
    int apply(int id) override;
    const analysisSetupIMPL& record() const { return record_; }

private:
    analysisSetupIMPL record_;
};

// Advanced Setup of the digital Analysis Setup ("DLGDADV"): edits the set at once, no copy. The
// set is the design's (its parent's for a design opened below another); the design is marked
// changed. While a nested dialog runs every command says 13051 and is ignored.
class mgrDAdv : public analysisDlg {
public:
    enum : int { idParamEnabled = 201, idTempEnabled = 202, idOptions = 501, idParametric = 502, idTemperature = 503 };
    mgrDAdv(schematic* design, analysisSetupSet& set, analysisRecordDialogs dialogs);
    int initDialog() override;
    int apply(int id) override;

private:
    schematic* design_;
    analysisSetupSet& set_;
    analysisRecordDialogs dialogs_;
};

// The records' edits for the Analysis Setup dialog: `record` runs the record's dialog (Parametric
// through the DC sweep dialog), `digital` the Digital Setup; each answers 1 when the record was
// changed by OK.
analysisRecordDialogs analysisDialogs();
// The second edit of the parametric record: the global-parameter Parametric dialog.
int editGlobalParametric(analysisSetupPARAM& record, HWND owner);
// Runs the Advanced Setup of the digital Analysis Setup over `owner` (for mgrSetD's "Advanced...").
void runAdvancedSetup(schematic* design, analysisSetupSet& set, HWND owner);

std::vector<dlglayout::dialogLayout> analysisDialogLayouts();
// The strings and templates of the analysis dialogs.
void registerAnalysisDialogs(HINSTANCE instance = 0);
