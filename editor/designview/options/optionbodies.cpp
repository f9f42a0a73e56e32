/*
 * Carries out the design window's option, result-display and picture commands. An optbody function
 * turns the window into its editing state, does nothing without one, and hands over to an optcmd
 * function or to the netlist or picture code. Where a record is edited, the optcmd function fills
 * it from configuration items or the design, lets the host run the dialog on it, and stores what
 * differs after OK. In the program the host is a short-lived programOptions tied to the window to
 * redraw. Two hook objects, installed separately, edit a part's reference designator and optimizer
 * parameters.
 */
#include "editor/designview/options/optionbodies.h"

#include "editor/designview/analysis/biasdisplay.h"
#include "editor/designview/options/biasoptions.h"
#include "editor/commandframe/commandids.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "editor/designview/edit/editcommands.h"
#include "editor/commandframe/commandcontext.h"
#include "editor/designview/draw/drawcommands.h"
#include "editor/designview/designpageview.h"
#include "editor/designview/options/netlistsettingdlg.h"
#include "editor/designview/analysis/ostlecommand.h"
#include "editor/designview/options/pagesetupbodies.h"
#include "editor/dialogs/filedialogs.h"
#include "editor/dialogs/partrefdlg.h"
#include "editor/model/attribute.h"
#include "editor/model/modelhooks.h"
#include "editor/model/symitems.h"
#include "editor/document/biasview.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/displaydlg.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/page.h"
#include "editor/window/autopan.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "editor/window/showanew.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/resources.h"

// The record is replaced only when the dialog ends with 1, the value of IDOK, so the caller's
// record is untouched after Cancel.
bool optionBodiesHost::runAutoRepeat(autoRepeatRecord& record, char unit) {
    mgrRep d(record, unit);
    if (d.runModalHwnd(0) != 1) return false;
    record = d.record();
    return true;
}

bool optionBodiesHost::runBiasOptions(biasOptionsRecord& record) {
    // The template is registered on first use, before the dialog that names it is run.
    if (!ui::findDialog(0, "DLGSIMDATOPT")) registerBiasOptionsDialog();
    CSimDatOpt d;
    d.digits = record.digits;
    d.saveAsDefault = record.saveAsDefault;
    d.warnWhenUpdating = record.warnWhenUpdating;
    if (d.runModalHwnd(0) != 1) return false;
    record = {d.digits, d.saveAsDefault, d.warnWhenUpdating};
    return true;
}

bool optionBodiesHost::runAutoNaming(autoNamingRecord& record) {
    mgrLabel d(record);
    if (d.runModalHwnd(0) != 1) return false;
    record = d.record();
    return true;
}

// The dialog works on the caller's list through the pointer, so a caller that needs the old
// entries has to pass a copy.
bool optionBodiesHost::runTranslators(std::vector<translatorEntry>& list) {
    mgrTranslators d(&list);
    return d.runModalHwnd(0) == 1;
}

void optionBodiesHost::runDisplayProperties() {
    mgrDefaultDisplayProperties d;
    d.runModalHwnd(0);
}

namespace {

// Stores a value that differs from the item (the item's rule marks it for writing at exit).
template <class Item>
bool storeIfDifferent(Item& item, std::int64_t value) {
    // Compared in 64 bits, before the value is narrowed to int for the item.
    if (value == item.value) return false;
    item.setValue(static_cast<int>(value));
    return true;
}

// A layer's display switch set to `on` by a changed copy stored back into the table.
void showLayer(int index, bool on) {
    layerTable& layers = theLayers();
    // A nonzero switch counts as on, so a layer already in the wanted state is not stored again.
    if ((layers.layer(index).display != 0) == on) return;
    layerProps changed = layers.layer(index);
    changed.display = on ? 1 : 0;
    layers.setLayer(index, changed);
}

}  // namespace

namespace optcmd {

// A null state, a state without a page and a page whose letter is zero all give 'i'.
char unitOf(const schState* st) {
    return st && st->pg && st->pg->unitLetter ? static_cast<char>(st->pg->unitLetter) : 'i';
}

void autoRepeat(optionBodiesHost& host, char unit) {
    autoRepeatRecord r;
    r.enabled = cfg_autoRpt.value;
    r.hOffset = cfg_autoRptX.value;
    r.vOffset = cfg_autoRptY.value;
    // A zero unit falls back to 'i' both in the record and in the argument to the dialog, so the
    // two agree.
    r.unit = static_cast<std::uint32_t>(unit ? unit : 'i');
    if (!host.runAutoRepeat(r, unit ? unit : 'i')) return;
    storeIfDifferent(cfg_autoRpt, r.enabled);
    storeIfDifferent(cfg_autoRptX, r.hOffset);
    storeIfDifferent(cfg_autoRptY, r.vOffset);
}

void autoNaming(optionBodiesHost& host, schState* st) {
    if (!st) return;
    autoNamingRecord r;
    r.autoNaming = cfg_autorefdes.value;
    r.autoIncrement = cfg_autolabel.value;
    // The label is copied by snprintf here and on the way back, so text too long for the receiving
    // array is cut but still terminated.
    std::snprintf(r.labelTemplate, sizeof r.labelTemplate, "%s", st->labelName);
    r.startNumber = st->design ? st->design->counters.defaultStart() : 1;
    // Kept to tell whether the user changed the number. Left at 1, the counters go on from where
    // they are; changed from 1 to 100, they are all reset to 100. Resetting on each OK would
    // restart the numbering for no reason.
    const std::int32_t start = r.startNumber;
    if (!host.runAutoNaming(r)) return;
    storeIfDifferent(cfg_autorefdes, r.autoNaming);
    storeIfDifferent(cfg_autolabel, r.autoIncrement);
    if (r.startNumber != start && st->design) st->design->counters.resetAll(r.startNumber);
    std::snprintf(st->labelName, sizeof st->labelName, "%s", r.labelTemplate);
}

void translators(optionBodiesHost& host, schematic* shown) {
    schematic* root = shown ? shown->root() : nullptr;
    if (!root) return;
    std::vector<translatorEntry> given;
    for (list2pNode* n = root->translators.head; n; n = n->next) {
        const attribute* a = root->translators.at(n);
        // Copies the strings, with a null value taken as "", so the entries outlive the attributes
        // deleted below.
        given.push_back({a->name(), a->value ? a->value : ""});
    }
    std::vector<translatorEntry> edited = given;
    if (!host.runTranslators(edited)) return;
    // The sizes are compared first, which keeps the index into the given list within range. The
    // comparison goes by position, so two entries that only swap places count as a change.
    bool changed = edited.size() != given.size();
    for (std::size_t i = 0; !changed && i < edited.size(); ++i)
        changed = edited[i].name != given[i].name || edited[i].value != given[i].value;
    if (!changed) return;
    // The whole list is rebuilt rather than patched, which keeps the order the user left. Names
    // and values come from the edited copy, not from the attributes that go here.
    root->translators.deleteAll(0);
    for (const translatorEntry& e : edited)
        root->translators.append(attribute::attributeByName(e.name.c_str(), e.value.c_str()));
    root->touch();
}

void displayPreferences(optionBodiesHost& host) {
    host.runDisplayProperties();
    // Read after the dialog has ended, so the two items receive the switches as the dialog left
    // them.
    const layerProps& hidden = theLayers().layer(LAYER_HIDDENPINS);
    storeIfDifferent(cfg_SchHiddenPinDisplay, hidden.display);
    storeIfDifferent(cfg_SchHiddenPinPrint, hidden.print);
}

// Only the last extension is replaced: "amp.v2.sch" gives "amp.v2.1op", and a name without an
// extension gets ".1op" added.
std::string biasFileOf(const std::string& designPath) {
    if (designPath.empty()) return "";
    return std::filesystem::path(designPath).replace_extension(".1op").string();
}

void biasDisplayOptions(optionBodiesHost& host, schState* st) {
    schematic* design = st ? st->design : nullptr;
    biasOptionsRecord r;
    // The design's count may be negative; its size alone is shown, so -6 appears as 6. Without a
    // design the editor's default is shown instead.
    const int shown = design ? std::abs(design->simDataSigDigits()) : cfg_SimulationDataSigDigits.value;
    r.digits = shown;
    r.warnWhenUpdating = cfg_WarnSimulationDataBackAnnotate.value ? 1 : 0;
    if (!host.runBiasOptions(r)) return;
    storeIfDifferent(cfg_WarnSimulationDataBackAnnotate, r.warnWhenUpdating);
    // Stands before the test for a changed count, so the count can become the default even when
    // the design already uses it.
    if (r.saveAsDefault) storeIfDifferent(cfg_SimulationDataSigDigits, r.digits);
    // Compared with the number shown, not the stored one: a design holding -6 keeps it when the
    // user leaves 6.
    if (!design || r.digits == shown) return;
    design->setSimDataSigDigits(r.digits);
    schematic* root = design->root();
    const std::string file = biasFileOf(root ? root->filePath() : std::string());
    std::error_code error;
    // The overload with an error code reports a failed lookup as false instead of throwing.
    if (file.empty() || !std::filesystem::exists(file, error)) return;
    // Values already on the pages were written with the old count, so they are made again from the
    // file with the new one.
    showBiasOnPages({design}, file, r.digits);
    host.invalidateCurrentWindow();
}

void toggleBiasDisplay(optionBodiesHost& host, schState* st) {
    // The item is turned over first; the test below and the rest of the function go by the new
    // value.
    cfg_BiasBackAnnotate.setValue(cfg_BiasBackAnnotate.value ? 0 : 1);
    if (!cfg_BiasBackAnnotate.value) {
        // Switching off hides both layers, but switching on shows only the voltages. The currents
        // stay hidden until their own command shows them.
        showLayer(LAYER_SIM_VOLTAGES, false);
        showLayer(LAYER_SIM_CURRENTS, false);
        host.invalidateCurrentWindow();
        return;
    }
    showLayer(LAYER_SIM_VOLTAGES, true);
    if (!st || !st->design) return;
    schematic* root = st->design->root();
    const std::string file = biasFileOf(root ? root->filePath() : std::string());
    std::error_code error;
    // No results file is no error: the layer is on and nothing more is shown.
    if (file.empty() || !std::filesystem::exists(file, error)) return;
    showBiasOnPages({st->design}, file, st->design->simDataSigDigits());
    host.invalidateCurrentWindow();
}

void toggleBiasLayer(int index) {
    // Display and print go together, in the global layer settings.
    layerTable& layers = theLayers();
    layerProps changed = layers.layer(index);
    // The display switch alone decides the direction and printing follows it: a layer displayed
    // but not printed ends up with both off.
    const bool on = changed.display == 0;
    changed.display = on ? 1 : 0;
    changed.print = on ? 1 : 0;
    layers.setLayer(index, changed);
    repaintProgramViews();
}

int showHideSelectedResults(schState* st, int layer) {
    if (!st || !st->pg) return 0;
    // Filled in by countOnLayer. A state of 1 hides the values; any other state shows them, so a
    // partly shown selection is first shown in full.
    int state = -1;
    if (st->first.countOnLayer(layer, &state) < 1) return 0;
    schematic* root = st->design ? st->design->root() : nullptr;
    // Raised around the change and lowered by the same amount after it, so both lines have to run
    // together. A return added between them would leave the root's count raised.
    if (root) ++root->resultsDisplayEdits;
    const int changed = st->first.setLayerVisible(st->pg, layer, state == 1 ? 0 : 1);
    if (root) --root->resultsDisplayEdits;
    return changed;
}

}  // namespace optcmd

std::string pictureChoice::fileFor(int repeat, HWND owner) {
    // A repeat with nothing remembered yet still asks. After Cancel the remembered file stays, so
    // a later repeat can use it.
    if (repeat && !last_.empty()) return last_;
    const std::string chosen = ask(owner);
    if (!chosen.empty()) last_ = chosen;
    return chosen;
}

std::string pictureChoice::ask(HWND owner) {
    // The filter is a run of label and pattern pairs split by bars and ended by two. The flags
    // hide the read-only box and accept only paths and files that exist.
    XFileOpen dialog("", "bmp", "Bitmaps (*.bmp;*.dib)|*.bmp; *.dib|Metafiles (*.wmf,*.emf)|*.wmf; *.emf||",
                     OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, owner);
    dialog.setTitle("Insert a Picture");
    if (dialog.run() != IDOK) return "";
    return dialog.fileName();
}

namespace {

// The program's side: the real dialogs, every view repainted, the status bar and edge scroller.
class programOptions : public inProgram<optionBodiesHost> {
public:
    // Holds a reference to the view, so a host must not outlive it; the bodies below create one on
    // the stack for a single command.
    explicit programOptions(designPageView& view) : view_(view) {}
    void invalidateCurrentWindow() override { showAnew(view_.hwnd()); }

private:
    designPageView& view_;
};

// One picture remembered for the whole run, whichever window chose it.
pictureChoice& thePictureChoice() {
    // A function static is built on the first call and then shared, which lets a repeat in one
    // window place a picture chosen in another.
    static pictureChoice choice;
    return choice;
}

class editorRefdesDialog : public refdesDialogHook {
public:
    int run(part* item, texts* values) override {
        // The part's own reference (without its gate) is what the user edits.
        const std::string& shown = values->pkgref.empty() ? values->refdes : values->pkgref;
        mgrEdRef dialog(shown.c_str(), values->gate.c_str(), values->pkgtype.c_str(), values->gatetype.c_str(),
                        item ? item->packageData : nullptr, 0);
        if (dialog.runModalHwnd(0) != IDOK) return 0;
        // Room for 100 characters and the terminator. Zeroed, so a text the dialog does not fill
        // in reads as empty.
        char refdes[101] = {}, gate[101] = {}, type[101] = {};
        dialog.getResults(refdes, sizeof refdes, gate, sizeof gate, type, sizeof type);
        // Only the part's own reference, the gate and the package type are taken back. The gate
        // type is shown to the dialog but not changed, and Cancel leaves the values as they were.
        values->pkgref = refdes;
        values->gate = gate;
        values->pkgtype = type;
        return 1;
    }
};

class editorOptimizerDialog : public optimizerDialogHook {
public:
    int run(part* item, attrList*, int* changed) override {
        // Cleared first, so the early returns below report no change.
        if (changed) *changed = 0;
        if (!item) return 0;
        std::vector<optParam> parameters;
        // A nonzero answer ends the edit before a dialog is opened.
        if (item->getOptimizerParameters(&parameters) != 0) return 0;
        mgrEdOP dialog(&parameters, nullptr);
        if (dialog.runModalHwnd(0) != IDOK) return 0;
        // The part takes the list itself: a parameter added here has no attribute in the
        // caller's working copy yet.
        if (dialog.modified) item->setOptimizerParameters(parameters);
        // The change reported, so that the edit keeps the part's new version.
        if (changed) *changed = dialog.modified ? 1 : 0;
        // OK answers 1 even when nothing was modified; the caller learns of a real change through
        // the flag.
        return 1;
    }
};

}  // namespace

void installPartEditingDialogs() {
    // Receivers without state of their own: one pair serves every window the program opens.
    static editorRefdesDialog refdes;
    static editorOptimizerDialog optimizer;
    // The hooks keep pointers, which is why the two objects are static and not locals of this
    // call.
    setRefdesDialog(&refdes);
    setOptimizerDialog(&optimizer);
}

namespace optbody {

namespace {

// The window and its editing state a body runs with; null without a state.
designPageView* designView(ui::View& view, schState** st) {
    // The cast gives null for a view of another kind. A design view without a state is also
    // answered with null, so callers need to test only one result.
    auto* v = dynamic_cast<designPageView*>(&view);
    *st = v ? v->editState() : nullptr;
    return *st ? v : nullptr;
}

}  // namespace

void displayOptions(ui::View& view, UINT, int) {
    schState* st = nullptr;
    designPageView* v = designView(view, &st);
    // This body also needs a page, unlike its neighbours, which ask only for a state.
    if (!v || !st->pg) return;
    programOptions host(*v);
    optcmd::displayOptions(host, optcmd::unitOf(st));
}

void autoRepeat(ui::View& view, UINT, int) {
    schState* st = nullptr;
    if (designPageView* v = designView(view, &st)) {
        programOptions host(*v);
        optcmd::autoRepeat(host, optcmd::unitOf(st));
    }
}

void autoNaming(ui::View& view, UINT, int) {
    schState* st = nullptr;
    if (designPageView* v = designView(view, &st)) {
        programOptions host(*v);
        optcmd::autoNaming(host, st);
    }
}

void panZoom(ui::View& view, UINT, int) {
    schState* st = nullptr;
    if (designPageView* v = designView(view, &st)) {
        programOptions host(*v);
        optcmd::panZoom(host);
    }
}

void restrictedOperations(ui::View& view, UINT, int) {
    schState* st = nullptr;
    if (designPageView* v = designView(view, &st)) {
        programOptions host(*v);
        optcmd::restrictedOperations(host, st->design);
    }
}

void translators(ui::View& view, UINT, int) {
    schState* st = nullptr;
    if (designPageView* v = designView(view, &st)) {
        programOptions host(*v);
        optcmd::translators(host, st->design);
    }
}

void displayPreferences(ui::View& view, UINT, int) {
    schState* st = nullptr;
    if (designPageView* v = designView(view, &st)) {
        programOptions host(*v);
        optcmd::displayPreferences(host);
    }
}

void netlistSetting(ui::View& view, UINT, int) {
    schState* st = nullptr;
    // The design may be null here: runNetlistSetting then answers IDCANCEL without opening a
    // dialog.
    if (designPageView* v = designView(view, &st)) runNetlistSetting(st->design, v->hwnd());
}

void voltageDisplay(ui::View& view, UINT, int) {
    schState* st = nullptr;
    // The state serves only as a check that a design window is meant, since the layer switches are
    // shared by the views.
    if (designView(view, &st)) optcmd::toggleBiasLayer(LAYER_SIM_VOLTAGES);
}

void currentDisplay(ui::View& view, UINT, int) {
    schState* st = nullptr;
    if (designView(view, &st)) optcmd::toggleBiasLayer(LAYER_SIM_CURRENTS);
}

void selectedVoltages(ui::View& view, UINT, int) {
    schState* st = nullptr;
    // The number of changed items is not used here.
    if (designView(view, &st)) optcmd::showHideSelectedResults(st, LAYER_SIM_VOLTAGES);
}

void selectedCurrents(ui::View& view, UINT, int) {
    schState* st = nullptr;
    if (designView(view, &st)) optcmd::showHideSelectedResults(st, LAYER_SIM_CURRENTS);
}

void resultsOptions(ui::View& view, UINT, int) {
    schState* st = nullptr;
    if (designPageView* v = designView(view, &st)) {
        programOptions host(*v);
        optcmd::biasDisplayOptions(host, st);
    }
}

void resultsEnable(ui::View& view, UINT, int) {
    schState* st = nullptr;
    if (designPageView* v = designView(view, &st)) {
        programOptions host(*v);
        optcmd::toggleBiasDisplay(host, st);
    }
}

void insertPicture(ui::View& view, UINT, int repeat) {
    schState* st = nullptr;
    designPageView* v = designView(view, &st);
    if (!v) return;
    // An empty name means that the user cancelled, and nothing is drawn. The repeat flag goes on
    // to the drawing command as well.
    const std::string file = thePictureChoice().fileFor(repeat, v->hwnd());
    if (!file.empty()) drawInsertPicture(st, file, repeat);
}

}  // namespace optbody
