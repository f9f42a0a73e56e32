// The dialogs behind the signal-integrity panel's buttons (see tessarydlg.h).
#include "editor/dialogs/tessarydlg.h"

#include "editor/dialogs/pagesizedlg.h"
#include "editor/foundation/gui/commondlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/tools/signal/layoutsignals.h"
#include "editor/tools/signal/signaltable.h"
#include "editor/tools/tooldesc.h"
#include "platform/base/nocase.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "runtime/filequeries.h"
#include "runtime/pathname.h"
#include "runtime/textutil.h"

#include <cmath>
#include <filesystem>
#include <unistd.h>

using namespace dlglayout;

namespace {

// Runs the modal dialogs that edit one setup record for signal extraction: its files and minimum
// length, its crosstalk limits, and the signals or pins to extract. The dialogs put values into
// controls in initDialog and handle button ids in apply, where a refused OK answers 0 and an
// accepted one answers 1. The setup dialog gives its crosstalk, name and pin dialogs a copy to
// edit, and takes the copy back after IDOK. Helpers at the top turn control texts and list rows
// into strings. The layouts at the end are tied to the dialogs by the template names given to
// setTemplate, and registerTessaryDialogs registers them together with the message texts.
constexpr int textSize = 4096;

// Reads a control's text of whatever length by trying again with a buffer four times larger until
// the text clearly fits.
std::string itemText(dialog& d, int id) {
    std::vector<char> text(textSize);
    for (;;) {
        const int n = d.getItemTextRaw(id, text.data(), static_cast<int>(text.size()));
        // A text that fills the buffer may have been cut, so it counts as fitting only with room
        // to spare: with 4096 bytes a count of 4094 is taken, while 4095 leads to another round
        // with 16384. A negative count gives an empty string.
        if (n + 1 < static_cast<int>(text.size()))
            return std::string(text.data(), static_cast<std::size_t>(n > 0 ? n : 0));
        text.resize(text.size() * 4);
    }
}

// A row the list cannot deliver, such as an index of -1, gives an empty string, so a caller that
// must tell "no row" from "empty row" has to test the index first.
std::string listText(dialog& d, int list, int row) {
    char text[textSize];
    if (d.listGetText(list, row, text, sizeof text) < 0) return {};
    return text;
}

// Rows come back in list order, so the index in the result is the row number. The OK handlers of
// the signal and pin lists use this to turn the list box back into the stored names.
std::vector<std::string> listRows(dialog& d, int list) {
    std::vector<std::string> rows;
    for (int i = 0, n = d.listCount(list); i < n; ++i) rows.push_back(listText(d, list, i));
    return rows;
}

// Drops leading spaces and tabs only; trailing ones stay, so "  5n " becomes "5n ". A text of
// nothing but blanks becomes empty.
std::string skipBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
}

// parseEngValue answers 0 for a text it accepts. The finite test then refuses infinities and NaN,
// which would be useless as a length or radius.
bool isNumberWithUnits(const std::string& text) {
    double v = 0;
    return parseEngValue(text.c_str(), &v) == 0 && std::isfinite(v);
}

// Splits on runs of spaces and tabs: " U1:1  U1:2" gives "U1:1" and "U1:2". Leading blanks and
// double gaps produce no empty words, which lets the pin field be built up by plain appending.
// Repeated words are kept.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        i = text.find_first_not_of(" \t", i);
        if (i == std::string::npos) break;
        const std::size_t end = text.find_first_of(" \t", i);
        out.push_back(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? text.size() : end;
    }
    return out;
}

// An existing, non-empty, writable file.
bool usableFile(const std::string& path) { return tessaryUsableFile(path); }

// The first folder of a ";" list, without the double quotes around it.
std::string firstFolder(const std::string& list) {
    // Without a ";" find gives npos and substr takes the whole list, so a single folder needs no
    // case of its own. Blanks go before the quotes are looked at, since a blank outside a quote
    // would hide it.
    std::string first = skipBlanks(list.substr(0, list.find(';')));
    while (!first.empty() && (first.back() == ' ' || first.back() == '\t')) first.pop_back();
    // The size test matters for a text that is one lone quote: it is front and back at once, but
    // not a pair.
    if (first.size() >= 2 && first.front() == '"' && first.back() == '"') first = first.substr(1, first.size() - 2);
    return first;
}

// Runs a file-open dialog in `folder` (when given): the chosen path, or empty.
std::string chooseFile(HWND owner, const std::string& extension, unsigned title, unsigned filter,
                       const std::string& folder) {
    // Declared outside the if because start points into it, and it must still exist while the
    // chooser is built and run.
    openFileRecord record;
    const openFileRecord* start = nullptr;
    if (!folder.empty()) {
        // The folder gets a "/" after it, so firstFolder's result is used without one. snprintf
        // cuts a value that is too long for the record instead of writing past its end.
        std::snprintf(record.directory, sizeof record.directory, "%s/", folder.c_str());
        std::snprintf(record.fileName, sizeof record.fileName, "*");
        std::snprintf(record.extension, sizeof record.extension, "%s", extension.c_str());
        start = &record;
    }
    const std::string caption = resourceText(title);
    mgrOpen chooser(extension.c_str(), start, caption.c_str(), static_cast<int>(filter), 0);
    // Any answer but 1 is treated as no choice. Callers see just an empty string, the same as when
    // the path cannot be fetched below, and leave their field alone.
    if (chooser.runCommonDialog(owner) != 1) return {};
    char path[textSize];
    return chooser.getPathText(path, sizeof path) ? std::string(path) : std::string();
}

}  // namespace

// ---- Tool setup -----------------------------------------------------------------------------------

mgrTesySetup::mgrTesySetup(tessarySetupRecord& record, const tessaryServices& services)
    : dlgMgr(0), record_(record), services_(services) {
    setTemplate("DLGTESYSETUP");
    helpContext = 53506;
}

// The button is off for one combination: opMode 0, where it would list the marked signals,
// together with xtalkMode 2, the "All nets" choice. With any other pair it is on, so this has to
// run again whenever xtalkMode may have changed.
void mgrTesySetup::enableExtract() {
    record_.opMode == 0 && record_.xtalkMode == 2 ? disableItem(extractButton) : enableItem(extractButton);
}

// The button state is set here as well as after the crosstalk dialog, because the record may
// already hold the combination that turns it off.
int mgrTesySetup::initDialog() {
    setItemText(minLengthField, record_.minLength.c_str());
    setItemText(pcbField, record_.pcbFile.c_str());
    setItemText(stackField, record_.boardStack.c_str());
    enableExtract();
    return 0;
}

// Reads one file field and decides whether OK may go on. An invalid name is refused outright,
// while an unusable file can be accepted by answering Yes. The path goes to out only on success,
// so the caller's string stays as it was after a refusal.
bool mgrTesySetup::checkFile(int field, unsigned missing, std::string& out) {
    const std::string typed = skipBlanks(itemText(*this, field));
    const std::string path = typed.empty() ? std::string() : pathName(typed).path;
    int message = 0;
    // An empty field skips the name check and is left to the file test below, so the user gets the
    // "no file found" message for it. The validity check may fail without a message number, and
    // then no box is shown but the focus still moves.
    if (!path.empty() && fileSpec(path).isValidName(&message) == 0) {
        if (message) errorBoxIdAppend(static_cast<unsigned>(message), typed.c_str());
        focusItem(field);
        return false;
    }
    // File names here are the system's own: no short-name form is asked for.
    if (!usableFile(path)) {
        errorBoxIdAppend(missing, nullptr);
        // Yes keeps a path whose file is not usable at the moment, for example one that is still
        // to be written. Any other answer puts the user back in the field.
        if (askYesNoId(tessarymsg::continueExiting, 0, window) != answerYes) {
            focusItem(field);
            return false;
        }
    }
    out = path;
    return true;
}

int mgrTesySetup::apply(int id) {
    switch (id) {
    case IDOK: {
        // The length is checked before the files, so a bad number is reported without the file
        // questions coming up first.
        const std::string length = skipBlanks(itemText(*this, minLengthField));
        if (!isNumberWithUnits(length)) {
            errorBoxIdAppend(tessarymsg::incorrectNumber, length.c_str());
            focusItem(minLengthField);
            return 0;
        }
        // Both paths are gathered in locals and written to the record after the two checks have
        // passed. If the board stack is refused, a PCB path that was just accepted is not stored
        // either.
        std::string pcb, stack;
        if (!checkFile(pcbField, tessarymsg::noRoutedFile, pcb)) return 0;
        if (!checkFile(stackField, tessarymsg::noBoardStack, stack)) return 0;
        // A length that differs only in letter case leaves the stored spelling: typing "10N" over
        // "10n" changes nothing, while "12n" replaces it.
        if (!plat::equalNoCase(length, record_.minLength)) record_.minLength = length;
        record_.pcbFile = pcb;
        record_.boardStack = stack;
        return 1;
    }
    case browsePcb: {
        const toolDesc* tool = services_.layoutTool;
        // The layout tool may be absent, and its extension may be null or empty; each of these
        // falls back to ".asc". The pointer is tested before the member, and the member before its
        // first character.
        const std::string ext = tool && tool->RDBEXT && *tool->RDBEXT ? tool->RDBEXT : ".asc";
        const std::string path = chooseFile(window, ext, tessarymsg::selectRouted, tessarymsg::routedFilter, "");
        if (!path.empty()) {
            // The record and the field are updated together. OK reads the field again, so text
            // typed after browsing wins over the path chosen here.
            record_.pcbFile = path;
            setItemText(pcbField, path.c_str());
        }
        return 0;
    }
    case browseStack: {
        // The chooser starts in the first folder of the configured library path. When that list is
        // empty, chooseFile passes no start record at all.
        const std::string path = chooseFile(window, ".bst", tessarymsg::selectStack, tessarymsg::stackFilter,
                                            firstFolder(services_.config.libraryPath));
        if (!path.empty()) {
            record_.boardStack = path;
            setItemText(stackField, path.c_str());
        }
        return 0;
    }
    case createStack:
        // The editor gets the text in the field as it stands, not the record's path, so a name
        // just typed can be opened before OK.
        services_.host->launchTextEditor(services_.config.textEditorCommand, itemText(*this, stackField));
        return 0;
    case crosstalkButton: {
        // The sub-dialog works on this copy, so that leaving it without OK keeps the four
        // crosstalk values. The second argument locks the net choice when opMode is 1.
        tessaryCrosstalk copy{record_.maxCond, record_.maxRadius, record_.minParLength, record_.xtalkMode};
        auto* d = new mgrTesyXTalk(copy, record_.opMode == 1);
        const int r = d->runModalHwnd(window);
        delete d;
        if (r == IDOK) {
            record_.maxCond = copy.maxCond;
            record_.maxRadius = copy.maxRadius;
            record_.minParLength = copy.minParLength;
            record_.xtalkMode = copy.xtalkMode;
        }
        // xtalkMode may be different now, and with it whether the extract button applies.
        enableExtract();
        return 0;
    }
    case extractButton: record_.opMode == 0 ? viewMarkedSignals() : chooseSignals(); return 0;
    case 5: bringToFront(); return 0;
    default: return 0;
    }
}

void mgrTesySetup::viewMarkedSignals() {
    services_.host->busy(true);
    // Replaces the earlier marker list with a fresh one, so the view shows the markers as they are
    // now. The busy state surrounds the collection alone and is over before the list dialog opens.
    record_.markedItems = services_.host->collectMarkers();
    services_.host->busy(false);
    std::vector<std::string> entries;
    for (const tessaryMarked& m : record_.markedItems) entries.push_back(m.path + " " + m.expression);
    auto* d = new mgrViewList(entries, resourceText(tessarymsg::signalNames), resourceText(tessarymsg::viewSignals));
    d->runModalHwnd(window);
    delete d;
}

void mgrTesySetup::chooseSignals() {
    // Taken from the field instead of the record, so the signals come from the file the user sees,
    // even before OK has stored it.
    const std::string board = skipBlanks(itemText(*this, pcbField));
    if (record_.selMode == 0) {
        std::vector<std::string> names;
        // Any nonzero result is an error number. It is shown as plain digits, and the selection
        // dialog does not open, so the stored names stay as they were.
        if (const int r = layoutSignalNames(board, services_.layoutTool, names)) {
            errorBox(std::to_string(r).c_str(), window);
            return;
        }
        // The dialog edits a copy of the stored names, which replaces them after IDOK. The pin
        // branch below does the same with extractPins.
        std::vector<std::string> copy = record_.extractNames;
        auto* d = new mgrSelSigs(names, copy);
        if (d->runModalHwnd(window) == IDOK) record_.extractNames = copy;
        delete d;
        return;
    }
    std::vector<layoutPartPins> parts;
    if (const int r = readLayoutParts(board, services_.layoutTool, parts)) {
        errorBox(std::to_string(r).c_str(), window);
        return;
    }
    std::vector<std::string> copy = record_.extractPins;
    auto* d = new mgrSelSigPin(parts, copy);
    if (d->runModalHwnd(window) == IDOK) record_.extractPins = copy;
    delete d;
}

// ---- Crosstalk ------------------------------------------------------------------------------------

mgrTesyXTalk::mgrTesyXTalk(tessaryCrosstalk& record, bool fixedMode)
    : dlgMgr(0), record_(record), fixedMode_(fixedMode) {
    setTemplate("DLGTESYXTALK");
    helpContext = 53507;
}

int mgrTesyXTalk::initDialog() {
    setItemText(neighboursField, std::to_string(record_.maxCond).c_str());
    setItemText(radiusField, record_.maxRadius.c_str());
    setItemText(runLengthField, record_.minParLength.c_str());
    // Values 0 and 1 pick the first two radios and anything else picks the third, so an unexpected
    // mode is shown, and on OK stored, as 2.
    checkItem(record_.xtalkMode == 0 ? victimRadio : record_.xtalkMode == 1 ? listRadio : allRadio);
    // The locked radios still show the mode. apply reads it back from them, so OK stores the mode
    // that was on display.
    if (fixedMode_)
        for (int id : {int(victimRadio), int(listRadio), int(allRadio)}) disableItem(id);
    return 0;
}

int mgrTesyXTalk::apply(int id) {
    if (id == 5) {
        bringToFront();
        return 0;
    }
    if (id != IDOK) return 0;
    // The reverse of the choice in initDialog. With neither of the first two radios checked the
    // mode is 2.
    const int mode = isItemChecked(victimRadio) ? 0 : isItemChecked(listRadio) ? 1 : 2;
    const std::string neighbours = skipBlanks(itemText(*this, neighboursField));
    // Digits alone are let through, so a sign or a trailing blank is refused. The limit of nine
    // digits keeps stoi below from overflowing: 999999999 is the largest value and fits a 32-bit
    // int. An empty text passes and is stored as 0.
    if (neighbours.find_first_not_of("0123456789") != std::string::npos || neighbours.size() > 9) {
        errorBoxIdAppend(tessarymsg::improperNumber, neighbours.c_str());
        focusItem(neighboursField);
        return 0;
    }
    const std::string radius = skipBlanks(itemText(*this, radiusField));
    const std::string runLength = skipBlanks(itemText(*this, runLengthField));
    // Pairs each text with its field so that the focus lands on the one refused. The radius comes
    // first; if both are bad, the run length is reported on a later OK.
    for (const auto& [text, field] : {std::pair{radius, int(radiusField)}, std::pair{runLength, int(runLengthField)}}) {
        if (!isNumberWithUnits(text)) {
            errorBoxIdAppend(tessarymsg::incorrectNumber, text.c_str());
            focusItem(field);
            return 0;
        }
    }
    // Nothing is written until all fields have passed, so a refused OK leaves the record as it
    // was.
    record_.xtalkMode = mode;
    record_.maxCond = neighbours.empty() ? 0 : std::stoi(neighbours);
    record_.maxRadius = radius;
    record_.minParLength = runLength;
    return 1;
}

// ---- Lists of signals -----------------------------------------------------------------------------

mgrViewList::mgrViewList(const std::vector<std::string>& entries, const std::string& label, const std::string& title)
    : dlgMgr(0), entries_(entries), label_(label), title_(title) {
    setTemplate("DLGVIEWLIST");
}

int mgrViewList::initDialog() {
    setTitle(title_.c_str());
    setItemText(labelText, label_.c_str());
    for (const std::string& e : entries_) listAddString(entryList, e.c_str());
    return 0;
}

// Starts the base with no entries and then copies in the text of each choice, so row i of the list
// belongs to choices_[i]. The other methods rely on that pairing. The template name set here
// replaces the one set by the base constructor.
mgrViewSigs::mgrViewSigs(std::vector<tlnSelectEntry>& entries, const std::string& label, const std::string& title,
                         const signalLineTable* table, int coupled)
    : mgrViewList({}, label, title), choices_(entries), table_(table), coupled_(coupled ? 1 : 0) {
    setTemplate("DLGVIEWSIGS");
    for (const tlnSelectEntry& e : choices_) entries_.push_back(e.text);
}

// Makes the list box match choices_, row by row. A click has already changed the box in its own
// way, and a coupled choice may touch other rows, so the whole list is set again.
void mgrViewSigs::showSelection() {
    for (std::size_t i = 0; i < choices_.size(); ++i)
        choices_[i].selected ? listSelectItem(entryList, static_cast<int>(i))
                             : listDeselectItem(entryList, static_cast<int>(i));
}

int mgrViewSigs::initDialog() {
    // The base must fill the list first, because showSelection addresses rows by index.
    mgrViewList::initDialog();
    showSelection();
    checkItem(coupled_ ? coupledRadio : singlyRadio);
    uncheckItem(coupled_ ? singlyRadio : coupledRadio);
    return 0;
}

void mgrViewSigs::entryClicked(int entry) {
    // The caret index can be -1 when the list has no current row, and the cast below would turn
    // that into a huge index.
    if (entry < 0 || entry >= static_cast<int>(choices_.size())) return;
    tlnSelectEntry& e = choices_[static_cast<std::size_t>(entry)];
    // Coupling works in one direction: selecting an entry brings in its coupled ones, while
    // clicking a selected entry clears that entry alone. Without a table, coupled mode acts like
    // single mode.
    if (coupled_ && !e.selected && table_) {
        table_->selectCoupled(static_cast<std::size_t>(entry), choices_);
        e.selected = 1;
    } else {
        e.selected = !e.selected;
    }
    showSelection();
}

int mgrViewSigs::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (id == entryList) {
        // The caret tells which row was clicked, whether the click selected or cleared it. List
        // commands end here and do not reach the base class.
        if (code == LBN_SELCHANGE && !busy) entryClicked(listCaretIndex(entryList));
        return 0;
    }
    return mgrViewList::onCommand(id, code, lParam);
}

int mgrViewSigs::apply(int id) {
    switch (id) {
    case IDOK: return 1;
    case singlyRadio:
    // Changes how later clicks act; the entries selected so far stay as they are.
    case coupledRadio: coupled_ = id == coupledRadio ? 1 : 0; return 0;
    case clearButton:
    case allButton:
        // Both buttons share the loop and set each entry to the same state, without regard to
        // coupling.
        for (tlnSelectEntry& e : choices_) e.selected = id == allButton ? 1 : 0;
        showSelection();
        return 0;
    case 5: bringToFront(); return 0;
    default: return 0;
    }
}

mgrSelSigs::mgrSelSigs(const std::vector<std::string>& boardNames, std::vector<std::string>& names)
    : dlgMgr(0), boardNames_(boardNames), names_(names) {
    setTemplate("DLGSELSIGS");
}

int mgrSelSigs::initDialog() {
    for (const std::string& n : boardNames_) listAddString(layoutList, n.c_str());
    for (const std::string& n : names_) listAddString(extractList, n.c_str());
    return 0;
}

int mgrSelSigs::onCommand(int id, WPARAM code, LPARAM lParam) {
    // Moving through either list is not a command, so its notifications stop here instead of going
    // on to the base handler.
    if (id == layoutList || id == extractList) return 0;
    return dlgMgr::onCommand(id, code, lParam);
}

int mgrSelSigs::apply(int id) {
    switch (id) {
    // The extract list box holds the working state while the dialog is open. It replaces names_ as
    // a whole, which is how deleted rows disappear from the result.
    case IDOK: names_ = listRows(*this, extractList); return 1;
    case addButton:
        if (listCurSel(layoutList) >= 0)
            listAddString(extractList, listText(*this, layoutList, listCurSel(layoutList)).c_str());
        return 0;
    case allButton:
        for (const std::string& n : listRows(*this, layoutList)) listAddString(extractList, n.c_str());
        return 0;
    case deleteButton:
        // Without a current row the index is negative and the button does nothing.
        if (listCurSel(extractList) >= 0) listDeleteString(extractList, listCurSel(extractList));
        return 0;
    default: return 0;
    }
}

// chosen_ follows the radios while the dialog is open and mode_ is written on OK, so Cancel keeps
// the old mode. 0 stands for the signal name and 1 for the device pin.
mgrSigSelMode::mgrSigSelMode(int& mode) : dlgMgr(0), mode_(mode), chosen_(mode) { setTemplate("DLGTESYMODSEL"); }

int mgrSigSelMode::initDialog() {
    checkItem(chosen_ ? pinRadio : nameRadio);
    uncheckItem(chosen_ ? nameRadio : pinRadio);
    return 0;
}

int mgrSigSelMode::apply(int id) {
    if (id == nameRadio || id == pinRadio) {
        chosen_ = id == pinRadio ? 1 : 0;
        return 0;
    }
    if (id == IDOK) mode_ = chosen_;
    return id == IDOK ? 1 : 0;
}

// ---- Pins -----------------------------------------------------------------------------------------

mgrSelSigPin::mgrSelSigPin(const std::vector<layoutPartPins>& parts, std::vector<std::string>& names)
    : dlgMgr(0), parts_(parts), names_(names) {
    setTemplate("DLGSELSIGPIN");
}

int mgrSelSigPin::initDialog() {
    for (const layoutPartPins& p : parts_) listAddString(packageList, p.reference.c_str());
    for (const std::string& n : names_) listAddString(pinList, n.c_str());
    return 0;
}

int mgrSelSigPin::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (id == packageList || id == pinList) return 0;
    return dlgMgr::onCommand(id, code, lParam);
}

// Finds the part by the text of the current row instead of by its row number, so list order and
// parts_ order need not agree. The result points into parts_ and is null when no row is current or
// no reference matches.
const layoutPartPins* mgrSelSigPin::selectedPart() {
    const int row = listCurSel(packageList);
    if (row < 0) return nullptr;
    const std::string reference = listText(*this, packageList, row);
    for (const layoutPartPins& p : parts_)
        if (plat::equalNoCase(p.reference, reference)) return &p;
    return nullptr;
}

int mgrSelSigPin::apply(int id) {
    switch (id) {
    case IDOK: names_ = listRows(*this, pinList); return 1;
    case selectButton:
    case allButton: {
        const layoutPartPins* part = selectedPart();
        if (!part) return 0;
        std::vector<std::string> pins;
        // Pin names are made from the count, starting at 1: reference "U3" with three pins gives
        // "U3:1", "U3:2" and "U3:3". A count of 0 gives no names.
        for (int i = 1; i <= part->pinCount; ++i) pins.push_back(part->reference + ":" + std::to_string(i));
        if (id == allButton) {
            for (const std::string& p : pins) listAddString(pinList, p.c_str());
            return 0;
        }
        std::string chosen;
        auto* d = new mgrSelPkgPin(pins, chosen);
        const int r = d->runModalHwnd(window);
        delete d;
        // The pin dialog hands back one string with blanks between the names, so it has to be
        // split before each name can become its own row.
        if (r == IDOK)
            for (const std::string& w : words(chosen)) listAddString(pinList, w.c_str());
        return 0;
    }
    case deleteButton:
        if (listCurSel(pinList) >= 0) listDeleteString(pinList, listCurSel(pinList));
        return 0;
    default: return 0;
    }
}

mgrSelPkgPin::mgrSelPkgPin(const std::vector<std::string>& names, std::string& text)
    : dlgMgr(0), names_(names), text_(text) {
    setTemplate("DLGSELPKGPIN");
}

int mgrSelPkgPin::initDialog() {
    for (const std::string& n : names_) listAddString(pinList, n.c_str());
    setItemText(pinField, text_.c_str());
    return 0;
}

int mgrSelPkgPin::onCommand(int id, WPARAM code, LPARAM lParam) {
    // Notifications from the edit field carry a nonzero code and are dropped; a plain command,
    // whose code equals BN_CLICKED, still goes to the base.
    if (id == pinList || (id == pinField && code != BN_CLICKED)) return 0;
    return dlgMgr::onCommand(id, code, lParam);
}

int mgrSelPkgPin::apply(int id) {
    const int row = listCurSel(pinList);
    switch (id) {
    case IDOK: {
        const std::string text = itemText(*this, pinField);
        // An empty field leaves the caller's text alone instead of clearing it.
        if (!text.empty()) text_ = text;
        return 1;
    }
    case selectButton: {
        if (row < 0) return 0;
        // The blank is added even when the field is empty, so the first pick gives " U1:1". The
        // leading blank does no harm, since words() skips it when the text is split.
        const std::string text = itemText(*this, pinField) + " " + listText(*this, pinList, row);
        // Checked before the field is changed, so a pick that would pass the limit is dropped as a
        // whole and no half name is left. A text of exactly textLimit characters is still
        // accepted.
        if (text.size() > textLimit) {
            MessageBox(window, tessarymsg::tooManyPins, "Error", MB_ICONEXCLAMATION | MB_TASKMODAL | MB_OK);
            return 0;
        }
        setItemText(pinField, text.c_str());
        return 0;
    }
    case deleteButton: {
        if (row < 0) return 0;
        const std::string name = listText(*this, pinList, row);
        std::string kept;
        // Rebuilds the field without the chosen pin. All words equal to it go, whatever their
        // case, and single blanks join the rest: deleting "U1:1" from " U1:1 U1:2 u1:1" leaves
        // "U1:2".
        for (const std::string& w : words(itemText(*this, pinField))) {
            if (plat::equalNoCase(w, name)) continue;
            kept += (kept.empty() ? "" : " ") + w;
        }
        setItemText(pinField, kept.c_str());
        return 0;
    }
    default: return 0;
    }
}

// ---- Layouts --------------------------------------------------------------------------------------

const dialogLayout& tessaryPanelLayout();

namespace {

// The template name must equal the one given to setTemplate in the dialog's constructor, and the
// control ids must be those its apply handles. The static object is built on the first call and
// keeps its address, which tessaryLayouts relies on.
const dialogLayout& setupLayout() {
    using m = mgrTesySetup;
    static const dialogLayout layout{
        "DLGTESYSETUP",
        "Tessary Setup",
        {{label("Minimum transmission line &length:"), field(m::minLengthField, 12), gap()},
         {label("&Routed PCB file:"), field(m::pcbField, 40), button("Browse PCB files", m::browsePcb)},
         {label("&Board stack:"), field(m::stackField, 40), button("Browse board stacks", m::browseStack)},
         {gap(), button("Create board stack", m::createStack), gap()},
         {gap(), button("Crosstalk setup", m::crosstalkButton), button("Extract signals", m::extractButton)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Help", idHelpButton)}};
    return layout;
}

const dialogLayout& crosstalkLayout() {
    using m = mgrTesyXTalk;
    static const dialogLayout layout{
        "DLGTESYXTALK",
        "Crosstalk setup",
        {{label("Maximum number of Neighbors:"), field(m::neighboursField, 10)},
         {label("Maximum Search Radius:"), field(m::radiusField, 10)},
         {label("Minimum Parallel Run Length:"), field(m::runLengthField, 10)},
         {group("Nets", {{radio("Marked, coupled nets (VICTIM)", m::victimRadio, true)},
                         {radio("Marked nets only (LIST)", m::listRadio)},
                         {radio("All nets (LIST)", m::allRadio)}})
              .over(2)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Help", idHelpButton)}};
    return layout;
}

const dialogLayout& viewListLayout() {
    // Cancel is the one button here, since this list is for viewing and has nothing to hand back.
    static const dialogLayout layout{"DLGVIEWLIST",
                                     "View list",
                                     {{message(mgrViewList::labelText, 40, 1)}, {list(mgrViewList::entryList, 40, 10)}},
                                     {button("Cancel", IDCANCEL)}};
    return layout;
}

const dialogLayout& viewSignalsLayout() {
    using m = mgrViewSigs;
    // The list needs LBS_MULTIPLESEL because showSelection sets rows on and off independently; a
    // single-selection list could show one chosen signal at most.
    static const dialogLayout layout{
        "DLGVIEWSIGS",
        "Select signals",
        {{message(m::labelText, 90, 1).over(2)},
         {list(m::entryList, 90, 12).with(LBS_MULTIPLESEL).over(2)},
         {radio("Select &singly", m::singlyRadio, true), radio("Select cou&pled", m::coupledRadio)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("Clea&r", m::clearButton),
         button("Select &All", m::allButton)}};
    return layout;
}

const dialogLayout& selectSignalsLayout() {
    using m = mgrSelSigs;
    static const dialogLayout layout{"DLGSELSIGS",
                                     "Select Signals for Extraction",
                                     {{label("Signals In Layout"), label("Signals to Extract")},
                                      {list(m::layoutList, 24, 12), list(m::extractList, 24, 12)},
                                      {button("Select All", m::allButton), gap()},
                                      {button("Add", m::addButton), button("Delete", m::deleteButton)}},
                                     {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
    return layout;
}

const dialogLayout& selectionModeLayout() {
    using m = mgrSigSelMode;
    static const dialogLayout layout{"DLGTESYMODSEL",
                                     "Setup Net Selection Mode",
                                     {{radio("Signal Name", m::nameRadio, true)}, {radio("Device Pin", m::pinRadio)}},
                                     {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
    return layout;
}

const dialogLayout& signalPinsLayout() {
    using m = mgrSelSigPin;
    static const dialogLayout layout{"DLGSELSIGPIN",
                                     "Select Extract Signal Pins",
                                     {{label("Layout Packages"), label("Selected Pins")},
                                      {list(m::packageList, 20, 12), list(m::pinList, 20, 12)},
                                      {button("&Select", m::selectButton), button("&Delete", m::deleteButton)},
                                      {button("&All", m::allButton), gap()}},
                                     {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
    return layout;
}

const dialogLayout& packagePinsLayout() {
    using m = mgrSelPkgPin;
    static const dialogLayout layout{"DLGSELPKGPIN",
                                     "Select Package Pins",
                                     {{label("Package Pins")},
                                      {list(m::pinList, 30, 10)},
                                      {field(m::pinField, 30)},
                                      {button("Select", m::selectButton)},
                                      {button("Delete", m::deleteButton)}},
                                     {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
    return layout;
}

}  // namespace

// Holds pointers to the layouts' static objects, so they stay valid for the rest of the run. A
// dialog added to this group needs an entry here, because registerTessaryDialogs registers what
// this list names.
const std::vector<const dialogLayout*>& tessaryLayouts() {
    static const std::vector<const dialogLayout*> all{
        &tessaryPanelLayout(),  &setupLayout(),         &crosstalkLayout(),  &viewListLayout(),   &viewSignalsLayout(),
        &selectSignalsLayout(), &selectionModeLayout(), &signalPinsLayout(), &packagePinsLayout()};
    return all;
}

void registerTessaryDialogs(HINSTANCE instance) {
    // Some texts end in a blank because errorBoxIdAppend adds the user's text after them, as in
    // "Incorrect number format " followed by "abc". The filter texts are pairs of description and
    // pattern, each ended by "|", with ";" between the patterns of one pair.
    ui::registerStrings(
        {{tessarymsg::improperNumber, "Improper number "},
         {tessarymsg::invalidName, "Invalid name "},
         {tessarymsg::noSignals, "Please specify one or more signals for which to extract parasitics"},
         {tessarymsg::willNotExit, "Tessary will not exit - "},
         {tessarymsg::selectRouted, "Select routed PCB file"},
         {tessarymsg::selectStack, "Select board stack file"},
         {tessarymsg::signalNames, "Signal names:"},
         {tessarymsg::viewSignals, "View signals"},
         {tessarymsg::layoutNetlist, "PCB Layout Netlist: "},
         {tessarymsg::routedFile, "Routed PCB Layout File: "},
         {tessarymsg::noBoardStack, "No boardstack file found"},
         {tessarymsg::noRoutedFile, "No routed PCB file found"},
         {tessarymsg::continueExiting, "Continue exiting dialog?"},
         {tessarymsg::selectSignals, "Select signals"},
         {tessarymsg::unloadQuestion, "Warning:  The current data file will be unloaded from Ostle. Continue?"},
         {tessarymsg::starting, "Starting Tessary..."},
         {tessarymsg::routedFilter,
          "Routed PCB Files (*.pca; *.asc; *.pdf; *.dbx; *.cdi)|*.pca;*.asc;*.pdf;*.dbx;*.cdi|All Files (*.*)|*.*|"},
         {tessarymsg::stackFilter, "Board Stack Files (*.bst)|*.bst|All Files (*.*)|*.*|"},
         {tessarymsg::unableToUnload, "Unable to automatically unload the data file from Ostle."},
         {tessarymsg::incorrectNumber, "Incorrect number format "}},
        instance);
    for (const dialogLayout* layout : tessaryLayouts()) registerLayout(*layout, instance);
}
