// The dialogs of the analysis setup records (see analysisdlg.h).
#include "editor/dialogs/analysisdlg.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/document/schematic.h"
#include "editor/foundation/gui/msgboxes.h"
#include "platform/base/nocase.h"
#include "platform/ui/dialog.h"
#include "runtime/textutil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace dlglayout;

namespace {

// These captions are swapped into the label of the points field as the sweep type changes;
// registerAnalysisDialogs supplies their texts.
constexpr unsigned msgPointsTotal = 23800;   // "Total Pts.:"
constexpr unsigned msgPointsOctave = 23801;  // "Pts/Octave:"
constexpr unsigned msgPointsDecade = 23802;  // "Pts/Decade:"
constexpr unsigned msgIncrement = 23888;     // "Increment:"
constexpr int helpDigitalSetup = 53513;
constexpr unsigned msgSaveTitle = 23849;  // "Save"

// The options of the Digital Setup by their index in the options record.
constexpr int optionInitState = 8;    // DIGINITSTATE
// These positions index both values and valueSet of the options record, so they must follow the
// order of that record's option table.
constexpr int optionIoLevel = 9;      // DIGIOLVL
constexpr int optionTimingMode = 10;  // DIGMNTYMX

std::string resText(unsigned id) {
    char buffer[512];
    return loadResString(id, buffer, sizeof buffer);
}

// Record values pass through here before they are turned into a radio button's id, so an
// out-of-range number still selects a button of the right group.
int clampTo(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// The length test comes first because a text shorter than the prefix can never match.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return text.size() >= n && plat::equalNoCase(text.substr(0, n), prefix);
}

}  // namespace

// ---- Shared checks ----------------------------------------------------------------------------

std::string analysisDlg::text(int id) {
    // A control that does not exist in the template reads as an empty text, so callers need no
    // test of their own.
    HWND control = GetDlgItem(window, id);
    const int n = control ? GetWindowTextLength(control) : 0;
    std::string t(static_cast<std::size_t>(n) + 1, '\0');
    if (n > 0) GetWindowText(control, t.data(), n + 1);
    // Windows may report a length greater than the text really has; cutting at the first null
    // drops the surplus and the terminator.
    t.resize(std::strlen(t.c_str()));
    return t;
}

// Checks that a field holds something, and otherwise names it in a message, puts the focus on it
// and returns false. A text of blanks only counts as given. The name comes from the field's label,
// which has the field's id plus 300 unless the caller passes another one.
bool analysisDlg::required(int field, int label) {
    if (!text(field).empty()) return true;
    std::string name;
    // The label is cleaned for the message: "&Final Time:" loses its accelerator mark here and its
    // colon below, giving "Final Time".
    for (char c : text(label ? label : field + 300))
        if (c != '&') name += c;
    if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) name.resize(colon);
    infoBoxText((resText(msgDataRequired) + " '" + name + "'.").c_str(), 0, window);
    focusItem(field);
    return false;
}

namespace {
// The question of a field the user may still take as it stands: Yes takes it.
bool continueAnyway(HWND window, unsigned message, const std::string& shown) {
    std::string lead = resText(message);
    while (!lead.empty() && lead.back() == ' ') lead.pop_back();
    // For the text "abc" in a number field the question reads: Incorrect number format 'abc'.
    // Continue exiting dialog?
    const std::string q = lead + " '" + shown + "'. " + resText(msgContinueExiting);
    // Anything but Yes, including Cancel, counts as a refusal, and the caller then returns to the
    // field.
    return askYesNoCancelText(q.c_str(), 0, window, 1) == answerYes;
}
}  // namespace

// A malformed number is not rejected outright: the user may keep it by answering Yes. Callers
// therefore must not assume that a field which passed this check can be parsed.
bool analysisDlg::number(int field) {
    const std::string t = text(field);
    double v = 0;
    // The parser's fault code doubles as the id of the message to show; 0 means the text was read
    // as a number.
    const unsigned fault = parseEngValue(t.c_str(), &v);
    if (fault == 0 || continueAnyway(window, fault, t)) return true;
    focusItem(field);
    return false;
}

// Like number, this only warns: an empty value list is accepted when the user chooses to go on, so
// a record can be stored with sweep type 3 and no values.
bool analysisDlg::valueListGiven(int field) {
    if (!text(field).empty() || continueAnyway(window, msgEmptyValueList, "")) return true;
    focusItem(field);
    return false;
}

// Depends on the numbering of the templates, where the label of field 305 is 605. A label given
// another id would keep its old state.
void analysisDlg::enableWithLabel(int field, bool on) {
    for (int id : {field, field + 300}) on ? enableItem(id) : disableItem(id);
}

// Finds the checked button of a group whose ids run without gaps from first to last. The last
// button is not tested but returned as the fallback, so a group with nothing checked reads as its
// last choice.
int analysisDlg::checkedOf(int first, int last) {
    for (int id = first; id < last; ++id)
        if (isItemChecked(id)) return id;
    return last;
}

// ---- AC sweep and noise -----------------------------------------------------------------------

mgrACNoi::mgrACNoi(const analysisSetupAC* record) : record_(*record) { setTemplate("DLGACNOI"); }

// Puts the caption that fits the sweep type on label 601, the one beside the points field 301.
// Types run from 1 to 3 here, so type 2 takes the second entry, "Pts/Octave:".
void mgrACNoi::showSweep(int type) {
    static const unsigned labels[] = {msgPointsTotal, msgPointsOctave, msgPointsDecade};
    setText(601, resText(labels[clampTo(type, 1, 3) - 1]));
}

int mgrACNoi::initDialog() {
    // The clamped type serves the button, the caption and the focus alike, so the three agree even
    // when the record holds a value out of range.
    const int type = clampTo(record_.sweepType, 1, 3);
    checkItem(100 + type);
    showSweep(type);
    // Fields 301 to 306 map straight onto texts 0 to 5; apply reads them back by the same rule.
    for (int i = 0; i < 6; ++i) setText(301 + i, record_.texts[i]);
    setChecked(201, record_.noiseEnabled);
    focusItem(100 + type);
    return 0;
}

// Called with the id of the control used. A sweep radio only changes the caption, and OK checks
// the entries before anything is stored. Returning 0 leaves the dialog open, and 1 accepts it.
int mgrACNoi::apply(int id) {
    if (id >= 101 && id <= 103) {
        showSweep(id - 100);
        return 0;
    }
    if (id != IDOK) return 0;
    // The points and both frequencies are needed whatever the sweep type. The two tests run field
    // by field, so the first failing field gets the message and the focus.
    for (int f : {301, 302, 303})
        if (!required(f) || !number(f)) return 0;
    const bool noise = isItemChecked(201);
    // Output voltage and source are demanded only with noise switched on; the interval in 306 may
    // stay empty.
    if (noise && (!required(304) || !required(305))) return 0;
    record_.sweepType = checkedOf(101, 103) - 100;
    record_.noiseEnabled = noise ? 1 : 0;
    // The noise texts are stored even when noise is off, so they are there again when it is
    // switched back on.
    for (int i = 0; i < 6; ++i) record_.texts[i] = text(301 + i);
    return 1;
}

// ---- Transient --------------------------------------------------------------------------------

namespace {
// The record's text of each field 301-307: the harmonics (306) and the output variables (307) are
// the record's seventh and sixth texts.
constexpr int tranText[7] = {0, 1, 2, 3, 4, 6, 5};
}  // namespace

// Works on a copy of the record, as the other record dialogs here do; the caller copies it back
// after OK, which is why Cancel needs no undo.
mgrTran::mgrTran(const analysisSetupTRAN* record) : record_(*record) { setTemplate("DLGTRAN"); }

int mgrTran::initDialog() {
    setChecked(201, record_.detailedBias);
    setChecked(202, record_.skipBias);
    setChecked(203, record_.fourierEnabled);
    // Goes through tranText because the last two fields are crossed: 306 shows text 6 and 307
    // shows text 5. apply must use the same table.
    for (int i = 0; i < 7; ++i) setText(301 + i, record_.texts[tranText[i]]);
    focusItem(301);
    return 0;
}

int mgrTran::apply(int id) {
    if (id != IDOK) return 0;
    // Print step and final time are the only fields needed in every case.
    if (!required(301) || !required(302)) return 0;
    const bool fourier = isItemChecked(203);
    // Fourier analysis needs its center frequency and output variables; the number of harmonics is
    // optional.
    if (fourier && (!required(305) || !required(307))) return 0;
    // Stops at 306 because 307 holds variable names, not a number. Fields 305 and 306 are checked
    // whenever they are filled, even with Fourier switched off.
    for (int f = 301; f <= 306; ++f) {
        const std::string t = text(f);
        // A schedule expression is the simulator's to read.
        if (t.empty() || startsWithNoCase(t, "{schedule(")) continue;
        // The record is still untouched at this point, so a refused number leaves it as it was.
        if (!number(f)) return 0;
    }
    record_.detailedBias = isItemChecked(201) ? 1 : 0;
    record_.skipBias = isItemChecked(202) ? 1 : 0;
    record_.fourierEnabled = fourier ? 1 : 0;
    for (int i = 0; i < 7; ++i) record_.texts[tranText[i]] = text(301 + i);
    return 1;
}

// ---- DC sweep, nested sweep, parametric -------------------------------------------------------

mgrDC::mgrDC(const analysisSweep* block, char kind) : block_(*block), kind_(kind) {
    setTemplate(kind == 'n' ? "DLGNEST" : kind == 'p' ? "DLGPARAM" : "DLGDC");
}

// Enables the fields that fit the swept variable. Sources and global parameters (0, 2 and 4) need
// a name, a model parameter (3) needs type, model and parameter name, and temperature (1) needs
// none of them.
void mgrDC::showVariable(int variable) {
    const bool named = variable == 0 || variable == 2 || variable == 4;
    enableWithLabel(301, named);
    for (int f : {302, 303, 304}) enableWithLabel(f, variable == 3);
}

// A value list (3) uses field 308 alone, while the other types use start, end and step in 305 to
// 307. Types count from 0 here, unlike the AC sweep, where they count from 1.
void mgrDC::showSweepType(int type) {
    for (int f : {305, 306, 307}) enableWithLabel(f, type != 3);
    enableWithLabel(308, type == 3);
    static const unsigned labels[] = {msgIncrement, msgPointsOctave, msgPointsDecade};
    // With a value list the caption keeps its last text, since its field is disabled anyway.
    if (type >= 0 && type <= 2) setText(607, resText(labels[type]));
}

int mgrDC::initDialog() {
    // A value out of range checks no button here, and readAndCheck then leaves the block's own
    // value in place.
    if (block_.variable >= 0 && block_.variable <= 4) checkItem(101 + block_.variable);
    showVariable(block_.variable);
    if (block_.sweepType >= 0 && block_.sweepType <= 3) checkItem(106 + block_.sweepType);
    showSweepType(block_.sweepType);
    for (int i = 0; i < 8; ++i) setText(301 + i, block_.texts[i]);
    // The enable box exists only in the nested template, so both reading and writing it depend on
    // the kind.
    if (kind_ == 'n') setChecked(idNestedEnabled, block_.enabled);
    focusItem(101 + clampTo(block_.variable, 0, 4));
    return 0;
}

// Takes the controls into the block first and checks afterwards. A failed check thus leaves the
// block changed, which does no harm because it is the dialog's own copy and the dialog stays open.
bool mgrDC::readAndCheck() {
    for (int v = 0; v <= 4; ++v)
        if (isItemChecked(101 + v)) block_.variable = v;
    for (int t = 0; t <= 3; ++t)
        if (isItemChecked(106 + t)) block_.sweepType = t;
    // All eight texts are taken, those of disabled fields included, so switching the variable or
    // sweep type back brings the earlier entries up again.
    for (int i = 0; i < 8; ++i) block_.texts[i] = text(301 + i);
    if (kind_ == 'n') block_.enabled = isItemChecked(idNestedEnabled) ? 1 : 0;
    // Checks only what the chosen types use: the value list for type 3, the names that go with the
    // variable, and the three range fields for the remaining sweep types.
    if (block_.sweepType == 3 && !valueListGiven(308)) return false;
    const int v = block_.variable;
    if ((v == 0 || v == 2 || v == 4) && !required(301)) return false;
    if (v == 3)
        for (int f : {302, 303, 304})
            if (!required(f)) return false;
    if (block_.sweepType != 3)
        for (int f : {305, 306, 307})
            if (!required(f) || !number(f)) return false;
    return true;
}

int mgrDC::apply(int id) {
    // The radio ids carry the value: 101 to 105 are variables 0 to 4, and 106 to 109 below are
    // sweep types 0 to 3.
    if (id >= 101 && id <= 105) {
        showVariable(id - 101);
        return 0;
    }
    if (id >= 106 && id <= 109) {
        showSweepType(id - 106);
        return 0;
    }
    if (id == IDOK) return readAndCheck() ? 1 : 0;
    // The page button leaves the dialog with a result of its own, so that editDCSweep can tell it
    // from OK. It passes the same checks as OK, and the parametric kind has no other page.
    if (id == idPage && kind_ != 'p') return readAndCheck() ? -1 : 0;
    return 0;
}

// Runs the main and the nested sweep as two pages of one edit, opening a new dialog at each change
// of page. OK on either page stores both blocks and returns 1; Cancel on the main page returns 0
// and leaves the record alone.
int editDCSweep(analysisSetupDC& record, HWND owner) {
    // Local copies carry the entries from page to page, so nothing reaches the record before OK.
    analysisSweep blocks[2] = {record.blocks[0], record.blocks[1]};
    int page = 0;
    for (;;) {
        auto* d = new mgrDC(&blocks[page], page == 0 ? 'd' : 'n');
        const int r = d->runModalHwnd(owner);
        // A page button closes only after the checks passed: that page's entries are kept.
        if (r == 1 || r == 0) blocks[page] = d->block();
        // The block has to be copied out before this, since the dialog owns it.
        delete d;
        if (r == 1) {
            record.blocks[0] = blocks[0];
            record.blocks[1] = blocks[1];
            return 1;
        }
        // Here a result other than 0 means Cancel, because OK has already returned. On the nested
        // page Cancel does not end the edit: it falls through to the main page, and that visit's
        // nested entries are dropped.
        if (page == 0 && r != 0) return 0;
        page = page == 0 ? 1 : 0;
    }
}

// ---- Monte Carlo and worst case ---------------------------------------------------------------

mgrMonte::mgrMonte(const analysisSetupMC* record) : record_(*record) { setTemplate("DLGMONTE"); }

// Switches the two halves of the dialog against each other: run count, seed, value and the MC
// options for Monte Carlo, and the worst-case options with the devices field for the other. Fields
// common to both, such as the output variable and the range, are not touched.
void mgrMonte::showKind(bool worstCase) {
    for (int f : {301, 306, 307}) enableWithLabel(f, !worstCase);
    for (int id = 111; id <= 115; ++id) worstCase ? disableItem(id) : enableItem(id);
    worstCase ? disableItem(201) : enableItem(201);
    for (int id = 116; id <= 120; ++id) worstCase ? enableItem(id) : disableItem(id);
    worstCase ? enableItem(202) : disableItem(202);
    worstCase ? enableItem(203) : disableItem(203);
    enableWithLabel(309, worstCase);
    // The loop above enabled 307 for Monte Carlo, but the outputs None (111) and All (112) take no
    // value, so it is disabled again. The order matters.
    if (!worstCase && (isItemChecked(111) || isItemChecked(112))) enableWithLabel(307, false);
}

int mgrMonte::initDialog() {
    // The stored numbers start at 1, so each group adds the id just before its first button:
    // function 4 becomes 109, which is RISE.
    checkItem(100 + clampTo(record_.analysis, 1, 2));
    checkItem(102 + clampTo(record_.analysisType, 1, 3));
    checkItem(105 + clampTo(record_.function, 1, 5));
    checkItem(110 + clampTo(record_.mcOutput, 1, 5));
    checkItem(115 + clampTo(record_.wcVary, 1, 3));
    checkItem(record_.wcDirection == 1 ? 119 : 120);
    setChecked(201, record_.mcList);
    setChecked(202, record_.wcOutputAll);
    setChecked(203, record_.wcList);
    for (int i = 0; i < 9; ++i)
        if (i != 7) setText(301 + i, record_.texts[i]);
    // Must follow the checks of the output radios, because showKind reads 111 and 112 to decide
    // about field 307.
    showKind(record_.analysis == 1);
    // Field 305 is the Rise/Fall value, which is of use only with the functions RISE (109) and
    // FALL (110).
    enableWithLabel(305, isItemChecked(109) || isItemChecked(110));
    focusItem(100 + clampTo(record_.analysis, 1, 2));
    return 0;
}

int mgrMonte::apply(int id) {
    const bool worstCase = isItemChecked(101) != 0;
    if (id == 101 || id == 102) {
        showKind(id == 101);
        return 0;
    }
    if (id >= 106 && id <= 110) {
        if (worstCase) {
            // In worst case the choice of function also presets the direction: YMAX and MAX select
            // HI, the other three select LO. The user can still change it afterwards.
            setChecked(119, id <= 107);
            setChecked(120, id > 107);
        }
        enableWithLabel(305, id >= 109);
        return 0;
    }
    if (id >= 111 && id <= 115) {
        // First, Every and Runs (113 to 115) are the outputs marked with an asterisk, and they go
        // with the "*Value:" field.
        enableWithLabel(307, id >= 113);
        return 0;
    }
    if (id != IDOK) return 0;
    // From here on the controls are read into the dialog's own record before any check. A check
    // that fails returns 0, so the caller does not see these values until a later OK succeeds.
    record_.analysis = checkedOf(101, 102) - 100;
    record_.analysisType = checkedOf(103, 105) - 102;
    record_.function = checkedOf(106, 110) - 105;
    record_.mcOutput = checkedOf(111, 115) - 110;
    record_.wcVary = checkedOf(116, 118) - 115;
    // HI (119) becomes 1 and LO (120) becomes 2, matching the test in initDialog.
    record_.wcDirection = checkedOf(119, 120) - 118;
    record_.mcList = isItemChecked(201) ? 1 : 0;
    record_.wcOutputAll = isItemChecked(202) ? 1 : 0;
    record_.wcList = isItemChecked(203) ? 1 : 0;
    for (int i = 0; i < 9; ++i)
        if (i != 7) record_.texts[i] = text(301 + i);
    const bool monteCarlo = record_.analysis == 2;
    bool good = true;
    if (monteCarlo) {
        // strtol gives 0 for an empty or non-numeric text, which fails the range test, while a
        // text such as "50x" is read as 50. The limits 2 and 1000 are themselves allowed.
        const long runs = std::strtol(record_.texts[0].c_str(), nullptr, 10);
        if (runs < 2 || runs > 1000) {
            errorBoxId(msgMonteCarloRuns, window);
            focusItem(301);
            good = false;
        }
    }
    if (!required(302)) return 0;
    // A function of 4 or 5 is RISE or FALL, and an output of 3 or more below is First, Every or
    // Runs; these are the choices for which 305 and 307 are enabled.
    if (monteCarlo && record_.function >= 4 && !required(305)) return 0;
    if (monteCarlo && record_.mcOutput >= 3 && !required(307)) return 0;
    return good ? 1 : 0;
}

// ---- Save and load bias point -----------------------------------------------------------------

namespace {
// The record's text of each field 301-315; its first and eighth texts have no field.
constexpr int biasText[15] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16};
}  // namespace

// The three groups of the dialog, DC, OP and TRAN, share one record and one run of fields from 301
// to 315.
mgrSBias::mgrSBias(const analysisSetupSBIAS* record) : record_(*record) { setTemplate("DLGBIAS"); }

int mgrSBias::initDialog() {
    setChecked(201, record_.noSubcktDC);
    setChecked(202, record_.noSubcktOP);
    setChecked(203, record_.noSubcktTran);
    setChecked(204, record_.repeat);
    // The table jumps over text 7, so field 306 shows text 6 but field 307 shows text 8. Fields
    // and texts are not at a fixed distance.
    for (int i = 0; i < 15; ++i) setText(301 + i, record_.texts[biasText[i]]);
    focusItem(301);
    return 0;
}

int mgrSBias::apply(int id) {
    if (id != IDOK) return 0;
    // The three file names of DC, OP and TRAN are in 301, 307 and 311. One of them is enough, and
    // the message appears only when all are empty.
    if (text(301).empty() && text(307).empty() && text(311).empty()) {
        errorBoxId(msgNeedFileName, window);
        focusItem(301);
        return 0;
    }
    record_.noSubcktDC = isItemChecked(201) ? 1 : 0;
    record_.noSubcktOP = isItemChecked(202) ? 1 : 0;
    record_.noSubcktTran = isItemChecked(203) ? 1 : 0;
    record_.repeat = isItemChecked(204) ? 1 : 0;
    for (int i = 0; i < 15; ++i) record_.texts[biasText[i]] = text(301 + i);
    return 1;
}

// Uses a general one-field template, so the caption and the prompt are loaded here and put in
// place by initDialog.
mgrLBias::mgrLBias(const analysisSetupLBIAS* record)
    : record_(*record), caption_(resText(msgLoadBiasCaption)), prompt_(resText(msgLoadBiasPrompt)) {
    setTemplate("DLGEDIT1");
}

int mgrLBias::initDialog() {
    setTitle(caption_.c_str());
    setText(601, prompt_);
    setText(301, record_.fileName);
    focusItem(301);
    return 0;
}

int mgrLBias::apply(int id) {
    if (id != IDOK) return 0;
    const std::string name = text(301);
    // Only an empty name is refused; whether the file exists is not looked at.
    if (name.empty()) {
        errorBoxId(msgNeedFileName, window);
        focusItem(301);
        return 0;
    }
    record_.fileName = name;
    return 1;
}

// ---- Options ----------------------------------------------------------------------------------

mgrOpt::mgrOpt(const analysisSetupOPTIONS* record) : record_(*record) { setTemplate("DLGOPT"); }

// The list lines are also the way back to the option: the name stands first and is followed by a
// blank or tab, so firstWord can recover it for valueIndexOf. A change of format has to keep that.
std::string mgrOpt::valueLine(const analysisSetupOPTIONS& r, int i) {
    return formatText("%-15s\t%s", analysisSetupOPTIONS::valueName(i), r.values[i].c_str());
}

std::string mgrOpt::switchLine(const analysisSetupOPTIONS& r, int i) {
    return formatText("%-15s\t%c", analysisSetupOPTIONS::switchName(i), r.switches[i] ? 'Y' : 'N');
}

namespace {
// When the line holds neither blank nor tab, the search gives npos and the whole line is the word.
std::string firstWord(const std::string& line) { return line.substr(0, line.find_first_of(" \t")); }
}  // namespace

// Finds the option by its name and not by the line's position, so the result does not depend on
// the order in the list box. The comparison is exact in case, and -1 means no such option.
int mgrOpt::valueIndexOf(const std::string& line) {
    const std::string w = firstWord(line);
    for (int i = 0; i < analysisSetupOPTIONS::valueCount; ++i)
        if (w == analysisSetupOPTIONS::valueName(i)) return i;
    return -1;
}

int mgrOpt::switchIndexOf(const std::string& line) {
    const std::string w = firstWord(line);
    for (int i = 0; i < analysisSetupOPTIONS::switchCount; ++i)
        if (w == analysisSetupOPTIONS::switchName(i)) return i;
    return -1;
}

// Rebuilds both lists from the record and selects the first line of each. Used at the start and
// again after Reset All, when every line may have changed.
void mgrOpt::fillLists() {
    for (int id : {idSwitches, idValues}) SendDlgItemMessage(window, id, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < analysisSetupOPTIONS::valueCount; ++i) listAddString(idValues, valueLine(record_, i).c_str());
    for (int i = 0; i < analysisSetupOPTIONS::switchCount; ++i)
        listAddString(idSwitches, switchLine(record_, i).c_str());
    listSetCurSel(idValues, 0);
    listSetCurSel(idSwitches, 0);
}

int mgrOpt::initDialog() {
    // The stop lines up the second column of both lists; it works only because the template gives
    // them LBS_USETABSTOPS.
    const int stop = 70;
    listSetTabStops(idValues, 1, &stop);
    listSetTabStops(idSwitches, 1, &stop);
    fillLists();
    focusItem(idValues);
    return 0;
}

// Stores the text of the edit field in the option chosen last and redraws its line. It relies on
// current_ and currentLine_, which preCommand sets together when a line of the values list is
// picked.
void mgrOpt::acceptValue() {
    std::string v = text(idValue);
    // A longer entry is cut to 98 characters without a message.
    if (v.size() > 98) v.resize(98);
    record_.values[current_] = v;
    // Marks the value as given by the user; Reset All clears the mark together with putting the
    // default back.
    record_.valueSet[current_] = 1;
    // A list box line cannot be changed in place, so it is deleted and inserted at the same
    // position. Deleting it loses the selection, which is why it is set again.
    listDeleteString(idValues, currentLine_);
    listInsertString(idValues, valueLine(record_, current_).c_str(), currentLine_);
    listSetCurSel(idValues, currentLine_);
    focusItem(idValues);
}

// Handles every command of this dialog, since the list boxes need the notification code in the
// high word of wParam, which apply does not get. Changes go to the dialog's copy of the record and
// reach the caller only after OK.
int mgrOpt::preCommand(int id, WPARAM wParam) {
    const int code = HIWORD(wParam);
    char line[256];
    if (id == idSwitches && code == LBN_DBLCLK) {
        const int at = listCurSel(idSwitches);
        if (at < 0) return 0;
        listGetText(idSwitches, at, line, sizeof line);
        const int i = switchIndexOf(line);
        if (i < 0) return 0;
        // A double click flips the switch at once, without the Accept button that values need.
        record_.switches[i] = record_.switches[i] ? 0 : 1;
        listDeleteString(idSwitches, at);
        listInsertString(idSwitches, switchLine(record_, i).c_str(), at);
        listSetCurSel(idSwitches, at);
    } else if (id == idValues && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        const int at = listCurSel(idValues);
        if (at < 0) return 0;
        listGetText(idValues, at, line, sizeof line);
        const int i = valueIndexOf(line);
        if (i < 0) return 0;
        // Remembers the option and its line for acceptValue. A single click shows the value, and a
        // double click also moves to the edit field with its text selected, ready to be typed
        // over.
        current_ = i;
        currentLine_ = at;
        setText(idValue, record_.values[i]);
        if (code == LBN_DBLCLK) {
            focusItem(idValue);
            selectAllText(idValue);
        }
    } else if (id == idAccept) {
        acceptValue();
    } else if (id == idResetAll) {
        for (int i = 0; i < analysisSetupOPTIONS::valueCount; ++i) {
            record_.values[i] = analysisSetupOPTIONS::valueDefault(i);
            record_.valueSet[i] = 0;
        }
        // Switches have no table of defaults as the values have: reset turns all of them off.
        for (int& s : record_.switches) s = 0;
        fillLists();
        setText(idValue, "");
    } else if (id == IDOK) {
        const std::string v = text(idValue);
        // Catches a text that was typed but not accepted. An empty field is not asked about, and
        // Yes stores the text just as the Accept button does.
        if (!v.empty() && v != record_.values[current_]) {
            if (askYesNoCancel(resText(msgSaveTitle).c_str(), resText(msgSaveBeforeQuit).c_str(), window, 1) ==
                answerYes)
                acceptValue();
        }
        // EndDialog gets 1 on both ways out, so result is what tells OK from Cancel and must be
        // set in each branch.
        result = IDOK;
        EndDialog(window, 1);
    } else if (id == IDCANCEL) {
        result = IDCANCEL;
        EndDialog(window, 1);
    }
    return 0;
}

// Nothing is left to do here because preCommand handles the buttons and the closing itself.
int mgrOpt::apply(int) { return 0; }

// ---- Digital setup and the implementation's advanced setup ------------------------------------

mgrDOpts::mgrDOpts(const analysisSetupOPTIONS* options, const analysisSetupIMPL* impl)
    : options_(*options), impl_(*impl) {
    setTemplate("DLGDOPTS");
    helpContext = helpDigitalSetup;
}

// Shows three options of the options record as radio groups, and the capture setting from the
// implementation record. Both are copies held by the dialog.
int mgrDOpts::initDialog() {
    // Option values are texts. An empty or non-numeric one reads as 0 and is clamped to 1, which
    // selects the first button.
    checkItem(100 + clampTo(std::atoi(options_.values[optionTimingMode].c_str()), 1, 4));
    checkItem(104 + clampTo(std::atoi(options_.values[optionIoLevel].c_str()), 1, 4));
    // This option counts from 0, so its base is the id of its first button; the two groups above
    // count from 1 and use the id before it.
    checkItem(109 + clampTo(std::atoi(options_.values[optionInitState].c_str()), 0, 2));
    setChecked(idCapture, impl_.implemented);
    setText(idSampleWindow, impl_.implemented ? impl_.texts[0] : "0");
    focusItem(IDOK);
    return 0;
}

int mgrDOpts::apply(int id) {
    if (id == idAdvanced) {
        auto* d = new mgrIMPL(&impl_);
        // busy is set for as long as the inner dialog runs, and it must be cleared on every way
        // out or this dialog would go on counting as occupied.
        busy = 1;
        // The result goes into the dialog's own copy only, so cancelling the digital setup
        // afterwards also discards what was accepted in the advanced one.
        if (d->runModalHwnd(window) == IDOK) impl_ = d->record();
        busy = 0;
        delete d;
        return 0;
    }
    // A command that arrives while the inner dialog is open is answered with a message and keeps
    // this one open.
    if (id == applyBusy) {
        errorBoxId(msgNestedDialogOpen, window);
        return 0;
    }
    if (id != IDOK) return 0;
    const bool capture = isItemChecked(idCapture) != 0;
    // The sample window is needed only when vectors are captured. Its label is named explicitly,
    // as the template gives it the id 603.
    if (capture && !required(idSampleWindow, 603)) return 0;
    // Each row gives the option's index, the first and last button, and the number to subtract.
    // Button 103 in the timing row gives 103 - 100, stored as "3"; button 109 in the last row
    // gives "0".
    const struct {
        int option, first, last, base;
    } choices[] = {{optionTimingMode, 101, 104, 100}, {optionIoLevel, 105, 108, 104}, {optionInitState, 109, 111, 109}};
    for (const auto& c : choices) {
        const std::string chosen = std::to_string(checkedOf(c.first, c.last) - c.base);
        // An option whose value stays the same is skipped, so that pressing OK does not mark it as
        // set by the user.
        if (plat::equalNoCase(chosen, options_.values[c.option])) continue;
        options_.values[c.option] = chosen;
        options_.valueSet[c.option] = 1;
    }
    impl_.implemented = capture ? 1 : 0;
    // Switched off, the field shows "0": the implementation text is kept for the next time.
    if (capture) impl_.texts[0] = text(idSampleWindow);
    return 1;
}

mgrIMPL::mgrIMPL(const analysisSetupIMPL* record) : record_(*record) { setTemplate("DLGLEVER"); }

int mgrIMPL::initDialog() {
    // Unlike the digital setup, both groups have a first button for the system default, stored as
    // 0; the real choices therefore run from 1 to 4.
    checkItem(101 + clampTo(record_.timingMode, 0, 4));
    checkItem(106 + clampTo(record_.adLevel, 0, 4));
    setText(301, record_.texts[1]);
    setText(302, record_.texts[2]);
    focusItem(301);
    return 0;
}

int mgrIMPL::apply(int id) {
    if (id != IDOK) return 0;
    record_.timingMode = checkedOf(101, 105) - 101;
    record_.adLevel = checkedOf(106, 110) - 106;
    // Text 0 is left alone here: it is the sample window, which belongs to the digital setup
    // dialog. It returns unchanged with the record.
    record_.texts[1] = text(301);
    record_.texts[2] = text(302);
    return 1;
}

// ---- Global-parameter parametric --------------------------------------------------------------

mgrDPara::mgrDPara(const analysisSetupPARAM* record) : record_(*record) { setTemplate("DLGDPARA"); }

// Field 308 holds the list of values and 305 to 307 the range, with the same ids as in mgrDC;
// exactly one of the two sets is enabled.
void mgrDPara::showList(bool valueList) {
    for (int f : {305, 306, 307}) enableWithLabel(f, !valueList);
    enableWithLabel(308, valueList);
}

int mgrDPara::initDialog() {
    const bool valueList = record_.block.sweepType != 0;
    checkItem(valueList ? 109 : 106);
    showList(valueList);
    setText(301, record_.block.texts[0]);
    // The texts sit where mgrDC puts them, field minus 301, so 305 shows text 4 and 308 shows text
    // 7. Both dialogs can thus edit the same block.
    for (int f = 305; f <= 308; ++f) setText(f, record_.block.texts[f - 301]);
    focusItem(301);
    return 0;
}

int mgrDPara::apply(int id) {
    if (id == 106 || id == 109) {
        showList(id == 109);
        return 0;
    }
    if (id != IDOK) return 0;
    const bool valueList = isItemChecked(109) != 0;
    if (valueList && !valueListGiven(308)) return 0;
    if (!required(301)) return 0;
    // The range fields are checked only for a linear sweep; with a value list they may hold
    // anything.
    if (!valueList)
        for (int f : {305, 306, 307})
            if (!required(f) || !number(f)) return 0;
    analysisSweep& b = record_.block;
    b.variable = 4;  // a global parameter is all this dialog sweeps
    b.sweepType = valueList ? 3 : 0;
    b.texts[0] = text(301);
    // Texts 1 to 3 are not written, since they belong to the model parameter fields, which this
    // dialog does not have.
    for (int f = 305; f <= 308; ++f) b.texts[f - 301] = text(f);
    return -1;
}

// ---- Temperature, transfer function, sensitivity, bias point detail ---------------------------

mgrTemp::mgrTemp(const analysisSetupTEMP* record) : record_(*record) { setTemplate("DLGTEMP"); }

int mgrTemp::initDialog() {
    setText(301, record_.temperatures);
    focusItem(301);
    return 0;
}

int mgrTemp::apply(int id) {
    // The temperatures are kept as one text, as typed; neither an empty entry nor a wrong number
    // is refused here.
    if (id == IDOK) record_.temperatures = text(301);
    return id == IDOK ? 1 : 0;
}

mgrTF::mgrTF(const analysisSetupTF* record) : record_(*record) { setTemplate("DLGTF"); }

int mgrTF::initDialog() {
    setText(301, record_.outputVariable);
    setText(302, record_.inputSource);
    focusItem(301);
    return 0;
}

int mgrTF::apply(int id) {
    if (id != IDOK) return 0;
    // Both texts are stored unchecked, so they may be empty.
    record_.outputVariable = text(301);
    record_.inputSource = text(302);
    return 1;
}

mgrSENS::mgrSENS(const analysisSetupSENS* record) : record_(*record) { setTemplate("DLGSENS"); }

int mgrSENS::initDialog() {
    setText(301, record_.outputVariables);
    focusItem(301);
    return 0;
}

int mgrSENS::apply(int id) {
    if (id != IDOK) return 0;
    const std::string vars = text(301);
    // An empty list is refused only while the analysis is enabled. With the analysis off the user
    // can clear the field and close.
    if (record_.isEnabled() && vars.empty()) {
        errorBoxId(msgNeedOutputVars, window);
        focusItem(301);
        return 0;
    }
    record_.outputVariables = vars;
    return 1;
}

mgrOP::mgrOP(const analysisSetupOP* record) : record_(*record) { setTemplate("DLGOP"); }

int mgrOP::initDialog() {
    setChecked(201, record_.isEnabled());
    focusItem(201);
    return 0;
}

int mgrOP::apply(int id) {
    if (id != IDOK) return 0;
    // The analysis has no settings but its enabled state, which is read and written through the
    // record's own methods.
    record_.setEnabled(isItemChecked(201) ? 1 : 0);
    return 1;
}

// ---- Waveform viewer --------------------------------------------------------------------------

mgrOstle::mgrOstle(const analysisSetupOstle* record) : record_(*record) { setTemplate("DLGOSTLE"); }

int mgrOstle::initDialog() {
    // Four buttons stand for two members: dataCollection 1 is 101 and 2 is 104, and for other
    // values collectAll decides between 102 and 103.
    checkItem(record_.dataCollection == 1 ? 101 : record_.dataCollection == 2 ? 104 : record_.collectAll ? 102 : 103);
    // Monitoring and the CSDF format exclude each other. When the record has both set, CSDF wins
    // and the run button falls back on autoRun.
    const bool monitoring = record_.monitor && !record_.csdf;
    checkItem(monitoring ? idMonitor : record_.autoRun ? idAutoRun : idNoAutoRun);
    // The startup value counts backwards: 0 is "None" at 111 and 3 is the last session at 108.
    // apply uses the same subtraction.
    checkItem(111 - clampTo(record_.startup, 0, 3));
    setChecked(idCsdf, record_.csdf);
    // Shows the exclusion from the start by disabling whichever of the two controls is ruled out
    // by the other; apply keeps this up as the user clicks.
    if (monitoring) disableItem(idCsdf);
    if (record_.csdf) disableItem(idMonitor);
    focusItem(104);
    return 0;
}

int mgrOstle::apply(int id) {
    if (id == idMonitor) {
        uncheckItem(idCsdf);
        disableItem(idCsdf);
        return 0;
    }
    if (id == idAutoRun || id == idNoAutoRun) {
        // Leaving the monitor button makes the CSDF box available again but does not check it.
        enableItem(idCsdf);
        return 0;
    }
    if (id == idCsdf) {
        if (isItemChecked(idCsdf)) {
            // Checking CSDF while monitoring is chosen moves the run choice to automatic run,
            // since the group would otherwise be left with a disabled button checked.
            if (isItemChecked(idMonitor)) {
                uncheckItem(idMonitor);
                checkItem(idAutoRun);
            }
            disableItem(idMonitor);
        } else {
            enableItem(idMonitor);
        }
        return 0;
    }
    if (id != IDOK) return 0;
    const int collection = checkedOf(101, 104);
    record_.dataCollection = collection == 101 ? 1 : collection == 104 ? 2 : 0;
    // collectAll is changed only when the choice depends on it, so going to markers only or none
    // keeps the earlier preference.
    if (collection == 102 || collection == 103) record_.collectAll = collection == 102 ? 1 : 0;
    // Relies on the three run buttons having consecutive ids with the monitor button in the
    // middle; the template gives them 105, 106 and 107.
    const int run = checkedOf(idAutoRun, idNoAutoRun);
    record_.autoRun = run == idAutoRun ? 1 : 0;
    record_.monitor = run == idMonitor ? 1 : 0;
    record_.startup = 111 - checkedOf(108, 111);
    record_.csdf = isItemChecked(idCsdf) ? 1 : 0;
    return 1;
}

// ---- Advanced setup of the digital analysis setup ---------------------------------------------

mgrDAdv::mgrDAdv(schematic* design, analysisSetupSet& set, analysisRecordDialogs dialogs)
    : design_(design), set_(set), dialogs_(std::move(dialogs)) {
    setTemplate("DLGDADV");
}

int mgrDAdv::initDialog() {
    setChecked(idParamEnabled, set_.isEnabled(analysisSetupSet::indexPARAM));
    setChecked(idTempEnabled, set_.isEnabled(analysisSetupSet::indexTEMP));
    focusItem(IDOK);
    return 0;
}

int mgrDAdv::apply(int id) {
    if (id == applyBusy) {
        errorBoxId(msgNestedDialogOpen, window);
        return 0;
    }
    // A check box writes its state straight into the set and marks set and design as changed.
    // There is no Cancel button in the template, and closing does not undo anything.
    if (id == idParamEnabled || id == idTempEnabled) {
        set_.setEnabled(id == idParamEnabled ? analysisSetupSet::indexPARAM : analysisSetupSet::indexTEMP,
                        isItemChecked(id) ? 1 : 0);
        set_.setChanged();
        if (design_) design_->touch();
        return 0;
    }
    // Relies on the ids of the three edit buttons forming one range from idOptions to
    // idTemperature. Outside it only OK closes the dialog.
    if (id < idOptions || id > idTemperature) return id == IDOK ? 1 : 0;
    if (busy) {
        errorBoxId(msgNestedDialogOpen, window);
        return 0;
    }
    // Marks the dialog as occupied during the edit below; a second edit button pressed meanwhile
    // gets the message above.
    busy = 1;
    HWND owner = window;
    int changed = 0;
    if (id == idParametric) {
        // Parametric goes to the global parameter dialog instead of the general one. The
        // implementation record that comes along is not used.
        changed = set_.editSetupDigital(analysisSetupSet::indexPARAM, [&](analysisSetup& r, analysisSetupIMPL&) {
            return editGlobalParametric(static_cast<analysisSetupPARAM&>(r), owner);
        });
    } else {
        const int index = id == idOptions ? analysisSetupSet::indexOPTIONS : analysisSetupSet::indexTEMP;
        // Without a record callback the edit counts as unchanged, so the design is not touched.
        changed = set_.editSetup(
            index, [&](analysisSetup& r) { return dialogs_.record ? dialogs_.record(index, r, owner) : 0; });
    }
    busy = 0;
    if (changed && design_) design_->touch();
    return 0;
}

// ---- The records' edits -----------------------------------------------------------------------

namespace {

// Runs a dialog over a copy of the record and copies it back on OK.
template <typename Dialog, typename Record>
int editWith(Record& record, HWND owner) {
    // The dialog copies the record in its constructor. It is read back before the delete, and only
    // for IDOK, so any other result leaves the caller's record as it was.
    auto* d = new Dialog(&record);
    const int r = d->runModalHwnd(owner);
    if (r == IDOK) record = d->record();
    delete d;
    return r == IDOK ? 1 : 0;
}

// Picks the dialog for a record by its index. The casts are unchecked, so index and the record's
// real type must agree. Returns 1 when the record was changed by OK, and 0 otherwise or for an
// unknown index.
int editRecord(int index, analysisSetup& r, HWND owner) {
    switch (index) {
    case analysisSetupSet::indexAC: return editWith<mgrACNoi>(static_cast<analysisSetupAC&>(r), owner);
    // The DC record has two blocks on two pages, so it runs its own loop instead of editWith.
    case analysisSetupSet::indexDC: return editDCSweep(static_cast<analysisSetupDC&>(r), owner);
    case analysisSetupSet::indexTRAN: return editWith<mgrTran>(static_cast<analysisSetupTRAN&>(r), owner);
    case analysisSetupSet::indexMC: return editWith<mgrMonte>(static_cast<analysisSetupMC&>(r), owner);
    case analysisSetupSet::indexSBIAS: return editWith<mgrSBias>(static_cast<analysisSetupSBIAS&>(r), owner);
    case analysisSetupSet::indexLBIAS: return editWith<mgrLBias>(static_cast<analysisSetupLBIAS&>(r), owner);
    case analysisSetupSet::indexOPTIONS: return editWith<mgrOpt>(static_cast<analysisSetupOPTIONS&>(r), owner);
    case analysisSetupSet::indexTEMP: return editWith<mgrTemp>(static_cast<analysisSetupTEMP&>(r), owner);
    case analysisSetupSet::indexTF: return editWith<mgrTF>(static_cast<analysisSetupTF&>(r), owner);
    case analysisSetupSet::indexOP: return editWith<mgrOP>(static_cast<analysisSetupOP&>(r), owner);
    case analysisSetupSet::indexOstle: return editWith<mgrOstle>(static_cast<analysisSetupOstle&>(r), owner);
    case analysisSetupSet::indexSENS: return editWith<mgrSENS>(static_cast<analysisSetupSENS&>(r), owner);
    case analysisSetupSet::indexIMPL: return editWith<mgrIMPL>(static_cast<analysisSetupIMPL&>(r), owner);
    case analysisSetupSet::indexPARAM: {
        auto& param = static_cast<analysisSetupPARAM&>(r);
        // Only the sweep block is handed to the dialog, in its parametric form, so the rest of the
        // record is not affected. editWith does not fit because mgrDC takes a block and a kind.
        auto* d = new mgrDC(&param.block, 'p');
        const int result = d->runModalHwnd(owner);
        if (result == IDOK) param.block = d->block();
        delete d;
        return result == IDOK ? 1 : 0;
    }
    default: return 0;
    }
}

// Edits two records in one dialog; both are taken over together or not at all.
int editDigital(analysisSetup& options, analysisSetupIMPL& impl, HWND owner) {
    auto& o = static_cast<analysisSetupOPTIONS&>(options);
    auto* d = new mgrDOpts(&o, &impl);
    const int r = d->runModalHwnd(owner);
    if (r == IDOK) {
        o = d->options();
        impl = d->impl();
    }
    delete d;
    return r == IDOK ? 1 : 0;
}

}  // namespace

int editGlobalParametric(analysisSetupPARAM& record, HWND owner) { return editWith<mgrDPara>(record, owner); }

analysisRecordDialogs analysisDialogs() {
    analysisRecordDialogs d;
    d.record = editRecord;
    d.digital = editDigital;
    return d;
}

void runAdvancedSetup(schematic* design, analysisSetupSet& set, HWND owner) {
    auto* d = new mgrDAdv(design, set, analysisDialogs());
    // The result is not needed: the dialog has already written its changes to the set and touched
    // the design.
    d->runModalHwnd(owner);
    delete d;
}

// ---- Templates --------------------------------------------------------------------------------

namespace {

std::vector<cell> okCancel() { return {defButton("OK", IDOK), button("Cancel", IDCANCEL)}; }
// Gives a label the id of its field plus 300, the rule by which required finds a field's name and
// enableWithLabel its label. Fields the code checks or disables should get their label through
// this.
cell lab(const char* t, int field) { return label(t, field + 300); }

// Label 601 starts as "Pts/Decade:" and is replaced by showSweep as soon as the dialog opens.
dialogLayout acLayout() {
    return {"DLGACNOI",
            "AC Sweep and Noise Analysis",
            {{group("AC Sweep Type", {{radio("&Linear", 101, true)}, {radio("&Octave", 102)}, {radio("&Decade", 103)}}),
              group("Sweep Parameters", {{lab("Pts/Decade:", 301), field(301, 14)},
                                         {lab("&Start Freq.:", 302), field(302, 14)},
                                         {lab("&End Freq.:", 303), field(303, 14)}})},
             {group("Noise Analysis", {{check("&Noise Enabled", 201), lab("&Output Voltage:", 304), field(304, 14)},
                                       {gap(), lab("I/V &Source:", 305), field(305, 14)},
                                       {gap(), lab("&Interval:", 306), field(306, 14)}})
                  .over(2)}},
            okCancel()};
}

// The field ids follow the order on screen, not the order of the record's texts; tranText makes up
// the difference.
dialogLayout tranLayout() {
    return {"DLGTRAN",
            "Transient",
            {{group("Transient Analysis", {{lab("&Print Step:", 301), field(301, 14)},
                                           {lab("&Final Time:", 302), field(302, 14)},
                                           {lab("&No-Print Delay:", 303), field(303, 14)},
                                           {lab("&Step Ceiling:", 304), field(304, 14)},
                                           {check("&Detailed Bias Pt.", 201).over(2)},
                                           {check("S&kip initial transient solution", 202).over(2)}})},
             {group("Fourier Analysis", {{check("&Enable Fourier", 203).over(2)},
                                         {lab("&Center Frequency:", 305), field(305, 14)},
                                         {lab("Number of &harmonics:", 306), field(306, 14)},
                                         {lab("&Output Vars.:", 307), field(307, 14)}})}},
            okCancel()};
}

// Builds the three sweep templates from one description, so they share the ids mgrDC works with.
// They differ in name, caption, the enable box of the nested sweep and the page button.
dialogLayout sweepLayout(char kind) {
    const char* name = kind == 'n' ? "DLGNEST" : kind == 'p' ? "DLGPARAM" : "DLGDC";
    const char* caption = kind == 'n' ? "DC Nested Sweep" : kind == 'p' ? "Parametric" : "DC Sweep";
    std::vector<row> rows = {{group("Swept Var. Type", {{radio("&Voltage Source", 101, true)},
                                                        {radio("&Temperature", 102)},
                                                        {radio("&Current Source", 103)},
                                                        {radio("&Model Parameter", 104)},
                                                        {radio("&Global Parameter", 105)}}),
                              group("", {{lab("&Name:", 301), field(301, 14)},
                                         {lab("Model T&ype:", 302), field(302, 14)},
                                         {lab("Mod&el Name:", 303), field(303, 14)},
                                         {lab("&Param. Name:", 304), field(304, 14)}})},
                             {group("Sweep Type", {{radio("&Linear", 106, true)},
                                                   {radio("&Octave", 107)},
                                                   {radio("&Decade", 108)},
                                                   {radio("Value Li&st", 109)}}),
                              group("", {{lab("Sta&rt Value:", 305), field(305, 14)},
                                         {lab("End V&alue:", 306), field(306, 14)},
                                         {lab("Pts/Decade:", 307), field(307, 14)},
                                         {lab("Val&ues:", 308), field(308, 14)}})}};
    if (kind == 'n') rows.push_back({check("Enable Nested Sweep", mgrDC::idNestedEnabled).over(2)});
    std::vector<cell> buttons = okCancel();
    // Both page buttons use the same id, since there are only two pages and editDCSweep simply
    // changes to the other one.
    if (kind == 'd') buttons.push_back(button("Nested S&weep...", mgrDC::idPage));
    if (kind == 'n') buttons.push_back(button("Main Sweep...", mgrDC::idPage));
    return {name, caption, rows, buttons};
}

// The ids in each radio group must stay consecutive and in this order, because mgrMonte works out
// the stored number from the id. Field 308 is left out and 309 follows 307.
dialogLayout monteLayout() {
    return {"DLGMONTE",
            "Monte Carlo or Worst Case",
            {{group("Analysis", {{radio("&Worst Case", 101, true)}, {radio("&Monte Carlo", 102)}}),
              group("Analysis Type", {{radio("&AC", 103, true)}, {radio("&DC", 104)}, {radio("&Transient", 105)}}),
              group("Function", {{radio("YMAX", 106, true)},
                                 {radio("MAX", 107)},
                                 {radio("MIN", 108)},
                                 {radio("RISE", 109)},
                                 {radio("FALL", 110)}})},
             {group("MC Options", {{radio("None", 111, true), radio("All", 112)},
                                   {radio("First*", 113), radio("Every*", 114)},
                                   {radio("Runs*", 115), check("List", 201)}}),
              group("WCase Options", {{check("Output All", 202), check("List", 203)},
                                      {radio("Dev", 116, true), radio("Lot", 117)},
                                      {radio("Both", 118), gap()},
                                      {radio("HI", 119, true), radio("LO", 120)}})
                  .over(2)},
             {group("", {{lab("M&C Runs:", 301), field(301, 10), lab("&Output Var:", 302), field(302, 14)},
                         {lab("Range Lo:", 303), field(303, 10), lab("Range Hi:", 304), field(304, 14)},
                         {lab("Rise/Fall:", 305), field(305, 10), lab("Seed:", 306), field(306, 14)},
                         {lab("*Value:", 307), field(307, 10), lab("Devices:", 309), field(309, 14)}})
                  .over(3)}},
            okCancel()};
}

dialogLayout biasLayout() {
    // Each condition row takes three ids in a row for step, run and temperature: conditions(302)
    // uses 302, 303 and 304, so the next field starts at 305.
    auto conditions = [](int step) {
        return row{lab("Step:", step), field(step, 6),         lab("MC Run:", step + 1),
                   field(step + 1, 6), lab("Temp:", step + 2), field(step + 2, 6)};
    };
    return {
        "DLGBIAS",
        "Save Bias Point",
        {{group("DC", {{lab("File:", 301), field(301, 24).over(3), check("NOSUBCKT", 201).over(2)},
                       conditions(302),
                       {lab("DC1:", 305), field(305, 6), lab("DC2:", 306), field(306, 6)}})},
         {group("OP", {{lab("File:", 307), field(307, 24).over(3), check("NOSUBCKT", 202).over(2)}, conditions(308)})},
         {group("TRAN", {{lab("File:", 311), field(311, 24).over(3), check("NOSUBCKT", 203).over(2)},
                         conditions(312),
                         {lab("Time:", 315), field(315, 6), check("Time REPEAT", 204).over(2)}})}},
        okCancel()};
}

// Both lists need LBS_USETABSTOPS, or the tab between name and value would not be expanded to the
// column set in initDialog.
dialogLayout optionsLayout() {
    return {
        "DLGOPT",
        "Options",
        {{list(mgrOpt::idValues, 30, 10).with(LBS_USETABSTOPS), list(mgrOpt::idSwitches, 26, 10).with(LBS_USETABSTOPS)},
         {field(mgrOpt::idValue, 30), button("&Accept", mgrOpt::idAccept)}},
        {defButton("&OK", IDOK), button("Cancel", IDCANCEL), button("&Reset All", mgrOpt::idResetAll)}};
}

dialogLayout digitalOptionsLayout() {
    return {
        "DLGDOPTS",
        "Digital Setup",
        {{group("Timing Mode", {{radio("&Minimum", 101, true)},
                                {radio("&Typical", 102)},
                                {radio("Maxim&um", 103)},
                                {radio("&Worst-case (Min/Max)", 104)}}),
          group("Default A/D Interface", {{radio("&Level 1", 105, true)},
                                          {radio("Level &2", 106)},
                                          {radio("Level &3", 107)},
                                          {radio("Level &4", 108)}})},
         {group("Flip-flop Initialization", {{radio("All &0", 109, true), radio("All &1", 110), radio("All &X", 111)}})
              .over(2)},
         {group("Morik", {{check("&Capture Test Vectors", mgrDOpts::idCapture).over(3)},
                          {label("&Sample Window:", 603), field(mgrDOpts::idSampleWindow, 12), label("sec")}})
              .over(2)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Advanced...", mgrDOpts::idAdvanced),
         button("Help", idHelpButton)}};
}

// The groups run from 101 and 106 with the system default first, which is what makes that choice 0
// in the record.
dialogLayout implLayout() {
    return {
        "DLGLEVER",
        "Morik Advanced Setup",
        {{group("Timing Mode", {{radio("&System Default", 101, true)},
                                {radio("&Minimum", 102)},
                                {radio("&Typical", 103)},
                                {radio("Maxim&um", 104)},
                                {radio("&Worst-case (Min/Max)", 105)}}),
          group("A/D Interface", {{radio("System &Default", 106, true)},
                                  {radio("Level &1", 107)},
                                  {radio("Level &2", 108)},
                                  {radio("Level &3", 109)},
                                  {radio("Level &4", 110)}})},
         {group("Supply Nodes", {{lab("&Power:", 301), field(301, 14), lab("&Ground:", 302), field(302, 14)}}).over(2)},
         {message(-1, 52, 1, "These settings only apply to the PLD device(s) being simulated.").over(2)}},
        okCancel()};
}

// The radios keep the ids 106 and 109 of the full sweep dialog, where 107 and 108 are octave and
// decade, which are not offered here.
dialogLayout globalParamLayout() {
    return {"DLGDPARA",
            "Parametric",
            {{lab("Global Parameter Name:", 301), field(301, 14).over(2)},
             {group("Sweep Type", {{radio("Linear", 106, true)}, {radio("Value List", 109)}}),
              group("", {{lab("Start Value:", 305), field(305, 14)},
                         {lab("End Value:", 306), field(306, 14)},
                         {lab("Increment:", 307), field(307, 14)},
                         {lab("Values:", 308), field(308, 14)}})
                  .over(2)}},
            okCancel()};
}

// For dialogs with a single text: the field is 301 and its label 601.
dialogLayout oneField(const char* name, const char* caption, const char* prompt, int chars) {
    return {name, caption, {{lab(prompt, 301), field(301, chars)}}, okCancel()};
}

dialogLayout tfLayout() {
    return {"DLGTF",
            "Transfer Function",
            {{lab("&Output Variable:", 301), field(301, 20)}, {lab("&Input Source:", 302), field(302, 20)}},
            okCancel()};
}

dialogLayout opLayout() { return {"DLGOP", "Bias Point Detail", {{check("Enabled", 201)}}, okCancel()}; }

// The startup buttons go down from 3 at 108 to 0 at 111, so reordering them would change the
// meaning of the stored value.
dialogLayout ostleLayout() {
    return {"DLGOSTLE",
            "Ostle Setup",
            {{group("Data Collection", {{radio("At &Markers Only", 101, true)},
                                        {radio("&All", 102)},
                                        {radio("All Except &Internal Subcircuit Data", 103)},
                                        {radio("Non&e", 104)}}),
              group("Show at Startup", {{radio("&Restore Last Ostle Session", 108, true)},
                                        {radio("S&how All Markers", 109)},
                                        {radio("Show &Selected Markers", 110)},
                                        {radio("N&one", 111)}})},
             {group("Run Ostle", {{radio("Automatically Run &Ostle After Simulation", 105, true)},
                                  {radio("Monitor Waveforms (Auto-&Update)", 106)},
                                  {radio("Do &Not Auto-Run Ostle", 107)}}),
              check("&Text Data File Format (CSDF)", mgrOstle::idCsdf)}},
            okCancel()};
}

dialogLayout advancedLayout() {
    return {"DLGDADV",
            "Advanced Setup",
            {{label("Enabled"), gap()},
             {check("", mgrDAdv::idParamEnabled), button("&Parametric...", mgrDAdv::idParametric)},
             {check("", mgrDAdv::idTempEnabled), button("&Temperature...", mgrDAdv::idTemperature)},
             {gap(), button("&Options...", mgrDAdv::idOptions)}},
            {defButton("&Close", IDOK)}};
}

}  // namespace

// The names in these layouts are those the dialog constructors pass to setTemplate, so a name has
// to be changed in both places.
std::vector<dialogLayout> analysisDialogLayouts() {
    return {acLayout(),
            tranLayout(),
            sweepLayout('d'),
            sweepLayout('n'),
            sweepLayout('p'),
            monteLayout(),
            biasLayout(),
            optionsLayout(),
            digitalOptionsLayout(),
            implLayout(),
            globalParamLayout(),
            oneField("DLGTEMP", "Temperature Analysis", "Temperature(s):", 24),
            tfLayout(),
            opLayout(),
            ostleLayout(),
            oneField("DLGSENS", "Sensitivity Analysis", "Output variable(s):", 24),
            advancedLayout()};
}

// Registers the message texts and the templates for the given instance. This has to happen before
// one of the dialogs is opened, as they refer to both by id or name.
void registerAnalysisDialogs(HINSTANCE instance) {
    ui::registerStrings({{msgDataRequired, "Warning: data is required for field"},
                         {msgIncorrectNumberFormat, "Incorrect number format "},
                         {msgContinueExiting, "Continue exiting dialog?"},
                         {msgEmptyValueList, "You must specify at least one value to sweep"},
                         {msgMonteCarloRuns, "Monte Carlo runs must be between 2 and 1000"},
                         {msgNeedOutputVars, "Please enter one or more output variables"},
                         {msgNeedFileName, "Please specify a valid file name"},
                         {msgSaveBeforeQuit, "Save changes before quitting?"},
                         {msgSaveTitle, "Save"},
                         {msgLoadBiasCaption, "Load Bias Point"},
                         {msgLoadBiasPrompt, "Enter Load Bias File Name:"},
                         {msgPointsTotal, "Total Pts.:"},
                         {msgPointsOctave, "Pts/Octave:"},
                         {msgPointsDecade, "Pts/Decade:"},
                         {msgIncrement, "Increment:"}},
                        instance);
    for (const dialogLayout& l : analysisDialogLayouts()) registerLayout(l, instance);
}
