// Definition, Add Text, Print and Symbols Export (see symdefdlg.h).
#include "editor/dialogs/symdefdlg.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/dialogs/libentrynames.h"
#include "editor/foundation/gui/commondlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/printersettings.h"
#include "editor/foundation/nameutil.h"
#include "platform/base/nocase.h"
#include "platform/ui/cursor.h"
#include "runtime/textutil.h"

#include <cctype>
#include <cstdio>
#include <cstring>

using namespace dlglayout;
using namespace libentry;

// The row order here is the order of the Type combo: mgrDesc fills the combo from the top and
// later uses the chosen row as an index into this table, so row 1 stores 'a'. The entry with
// letter 0 ends the table and must stay last.
const choiceCode symbolTypeCodes[] = {{23836, 'p'}, {23837, 'a'}, {23838, 'h'}, {23839, 'g'}, {23840, 'o'},
                                      {23841, 'k'}, {23842, 'b'}, {23843, 'e'}, {23844, 'v'}, {23845, 'j'},
                                      {23846, 'r'}, {23906, 's'}, {23907, 'd'}, {23932, 'c'}, {0, 0}};

namespace {

void setCheck(dialog& d, int id, int on) {
    if (on) d.checkItem(id);
    else d.uncheckItem(id);
}

// The field's text as it is typed (at most 99 characters).
std::string fieldText(dialog& d, int id) {
    char buffer[100];
    d.getItemText(id, buffer, sizeof buffer);
    return buffer;
}

}  // namespace

// ---- Definition -------------------------------------------------------------------------------------

mgrDesc::mgrDesc(symbolDefinitionRecord* record) : dlgMgr(0), record_(record) { setTemplate("DLGDESC"); }

// Both arrays belong to the dialog, and their entries are marked owned because each text is a
// strDup copy.
mgrDesc::~mgrDesc() {
    freeChoices(aliases_, aliasCount_);
    freeChoices(types_, typeCount_);
}

// Rebuilds the combo from the record's alias list, so it has to run after every change to that
// list. A select outside the rows means no selection: with three aliases 2 selects the last one,
// while 3 or -1 leaves aliasRow_ at -1.
void mgrDesc::fillAliases(int select) {
    // The pointer and count are reset straight after freeing, because a record without aliases
    // allocates nothing below and the destructor frees these members again.
    freeChoices(aliases_, aliasCount_);
    aliases_ = nullptr;
    aliasCount_ = 0;
    if (record_->aliases && !record_->aliases->empty()) {
        aliases_ = new choiceEntry[record_->aliases->size()];
        for (const std::string& a : *record_->aliases) {
            // The count grows with each filled entry, so it matches the number of texts held. The
            // texts are copies, so the record's vector may reallocate or shrink without touching
            // the rows.
            aliases_[aliasCount_].text = strDup(a.c_str());
            aliases_[aliasCount_++].owned = 1;
        }
    }
    comboFill(defAliases, aliases_, aliasCount_);
    aliasRow_ = select >= 0 && select < aliasCount_ ? select : -1;
    if (aliasRow_ >= 0) comboSetCurSel(defAliases, aliasRow_);
}

int mgrDesc::initDialog() {
    setItemText(defDescription, record_->description.c_str());
    setItemText(defName, record_->name.c_str());
    setItemText(defAko, record_->ako.c_str());
    int n = 0;
    while (symbolTypeCodes[n].letter) ++n;
    // The terminator is not counted, which gives 14 rows for the present table.
    types_ = new choiceEntry[static_cast<std::size_t>(n)];
    for (typeCount_ = 0; typeCount_ < n; ++typeCount_) {
        types_[typeCount_].text = strDup(codeText(symbolTypeCodes[typeCount_].textId).c_str());
        types_[typeCount_].owned = 1;
    }
    comboFill(defType, types_, typeCount_);
    const int row = codeRow(symbolTypeCodes, record_->type);
    // A type letter that yields no row falls back to row 0, "component". OK then stores 'p' unless
    // another type is picked.
    typeRow_ = row >= 0 ? row : 0;
    comboSetCurSel(defType, typeRow_);
    fillAliases(-1);
    if (!aliasCount_) disableItem(defDeleteAlias);
    setCheck(*this, defHidden, record_->hideInBrowser);
    focusItem(defName);
    return 0;
}

// Adds the combo's typed text to the record at once, so Cancel does not take it back. checkName
// answers 0 for an acceptable name and otherwise the id of the message to show. The result is 0 on
// both paths.
int mgrDesc::addAlias() {
    char typed[100];
    getItemText(defAliases, typed, sizeof typed);
    if (int message = checkName(typed)) {
        errorBoxId(static_cast<unsigned>(message), window);
        focusItem(defAliases);
        return 0;
    }
    // A null list stands for "no aliases", so the list is made only once a name has passed the
    // check. Delete is enabled on this same step, the counterpart of deleteAlias dropping the list
    // and disabling the button.
    if (!record_->aliases) {
        record_->aliases = std::make_unique<std::vector<std::string>>();
        enableItem(defDeleteAlias);
    }
    record_->aliases->push_back(typed);
    // The new alias was appended, so its row is the last one and it becomes the selection.
    fillAliases(static_cast<int>(record_->aliases->size()) - 1);
    return 0;
}

// Removes the alias at the remembered row, not the one whose name is typed in the field. Without a
// selected row it does nothing.
void mgrDesc::deleteAlias() {
    if (aliasRow_ < 0 || !record_->aliases || record_->aliases->empty()) return;
    auto& list = *record_->aliases;
    if (aliasRow_ >= static_cast<int>(list.size())) return;
    list.erase(list.begin() + aliasRow_);
    if (list.empty()) {
        // No alias left: the record has no list any more.
        record_->aliases.reset();
        fillAliases(-1);
        // Refilling with no rows concerns the list part, so the text left in the edit part is
        // cleared separately.
        setItemText(defAliases, "");
        disableItem(defDeleteAlias);
        return;
    }
    // The selection stays on the same row, which now holds the following alias, or moves up when
    // the last one went. From A, B, C, deleting row 1 selects C at row 1; deleting row 2 selects B
    // at row 1.
    const int row = aliasRow_ < static_cast<int>(list.size()) ? aliasRow_ : static_cast<int>(list.size()) - 1;
    fillAliases(row);
}

// On OK all checks come before the first write, so a rejected name or AKO name leaves these fields
// of the record as they were. Only a stored record answers 1, which is what lets onCommand close
// the dialog.
int mgrDesc::apply(int id) {
    if (id == defAddAlias) return addAlias();
    if (id == defDeleteAlias) {
        deleteAlias();
        return 0;
    }
    if (id != IDOK) return 0;
    const std::string name = fieldText(*this, defName);
    if (int message = checkName(name.c_str())) {
        errorBoxId(static_cast<unsigned>(message), window);
        focusItem(defName);
        return 0;
    }
    const std::string description = fieldText(*this, defDescription);
    const std::string ako = fieldText(*this, defAko);
    // An empty AKO field is valid and skips both checks. The comparison with the part name ignores
    // case, so "r1" is refused as the AKO name of "R1".
    if (!ako.empty()) {
        if (plat::equalNoCase(ako, name)) {
            errorBoxId(msgAkoSameAsName, window);
            focusItem(defAko);
            return 0;
        }
        if (int message = checkName(ako.c_str())) {
            errorBoxId(static_cast<unsigned>(message), window);
            focusItem(defAko);
            return 0;
        }
    }
    // Every check passed.
    if (name != record_->name) record_->name = name;
    if (description != record_->description) record_->description = description;
    // Unlike the part name, an AKO name that differs only in case counts as unchanged: with
    // "opamp" stored, typing "OPAMP" keeps "opamp".
    if (!plat::equalNoCase(ako, record_->ako)) record_->ako = ako;  // an empty field ends the AKO reference
    // A negative row means nothing is selected in the combo, and the record keeps its type.
    if (typeRow_ >= 0) record_->type = symbolTypeCodes[typeRow_].letter;
    record_->hideInBrowser = isItemChecked(defHidden) ? 1 : 0;
    return 1;
}

int mgrDesc::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    switch (id) {
    case defAliases:
        // The row is remembered on each selection change because deleteAlias works from aliasRow_
        // and does not ask the combo again.
        if (code == CBN_SELCHANGE) aliasRow_ = comboCurSel(defAliases);
        return 0;
    case defType:
        if (code == CBN_SELCHANGE) typeRow_ = comboCurSel(defType);
        return 0;
    case defAddAlias:
    case defDeleteAlias: apply(id); return 0;
    case IDOK: return apply(IDOK) ? closeWith(*this, IDOK) : 0;
    case IDCANCEL: return closeWith(*this, IDCANCEL);
    default: return 0;
    }
}

// ---- Add Text --------------------------------------------------------------------------------------

mgrAddTx::mgrAddTx(const char* initial) : dlgMgr(0) {
    setTemplate("DLGADDTX");
    // A null initial text becomes an empty one, and a longer text is cut to 1023 characters.
    std::snprintf(text_, sizeof text_, "%s", initial ? initial : "");
}

int mgrAddTx::initDialog() {
    // One character less than the buffer leaves room for the terminating zero, so what the field
    // accepts fits text_ whole.
    limitText(301, textSize - 1);
    // The field opens empty; the initial text is not shown but stays in text_, and getText returns
    // it until OK overwrites it.
    setItemText(301, "");
    focusItem(301);
    return 0;
}

int mgrAddTx::apply(int id) {
    if (id == IDOK) getItemText(301, text_, sizeof text_);
    return 1;
}

int mgrAddTx::getText(char* buffer, int size) const {
    // An empty text and a cut one both give 1, so the result alone does not tell them apart.
    const copyOutcome c = copyOut(text_, buffer, size);
    return c == copiedEmpty ? 1 : c == copiedCut ? 1 : 0;
}

// ---- Print -----------------------------------------------------------------------------------------

mgrPrSym::mgrPrSym(genericLib* library, symbolPrintRecord* record) : dlgMgr(0), library_(library), record_(record) {
    setTemplate("DLGPRSYM");
    portrait_ = LoadIcon(0, "PortIcon");
    landscape_ = LoadIcon(0, "LandIcon");
}

mgrPrSym::~mgrPrSym() {
    freeChoices(names_, count_);
    if (portrait_) DestroyIcon(portrait_);
    if (landscape_) DestroyIcon(landscape_);
}

// Reads the radio buttons rather than the record, so it serves both the opening and later clicks.
// When the dialog opens, the orientation button must therefore be checked first.
void mgrPrSym::showIcon() {
    iconShown_ = isItemChecked(printLandscape) ? 1 : 2;
    setIcon(printIcon, iconShown_ == 1 ? landscape_ : portrait_);
}

// Reloads the default printer and writes it into the record as "device on port", without waiting
// for OK. When there are no printer settings, the text already in the record is shown.
void mgrPrSym::showPrinter() {
    if (printerSettings* p = appPrinterSettings()) {
        p->loadDefault();
        std::snprintf(record_->printer, sizeof record_->printer, "%s on %s", p->deviceName.c_str(),
                      p->portName.c_str());
    }
    setItemText(printPrinterText, record_->printer);
}

int mgrPrSym::initDialog() {
    showPrinter();
    setCheck(*this, printImage, record_->image);
    setCheck(*this, printData, record_->data);
    setCheck(*this, printAttributes, record_->attributes);
    setCheck(*this, printPins, record_->pins);
    // Any scaling other than 1 selects the zoom factor, and any orientation other than 1 selects
    // portrait.
    checkItem(record_->scaling == 1 ? printAutoFit : printZoomFactor);
    checkItem(record_->orientation == 1 ? printLandscape : printPortrait);
    showIcon();
    setItemText(printZoom, record_->zoom);
    // This sets count_, from which the size of the selection bits is worked out next.
    fillPartNames(this, printParts, library_, &names_, &count_, 0, 1);
    // A bit for every row of the list (names and aliases alike).
    selectionBytes_ = (static_cast<std::size_t>(count_) + 7) / 8;
    setCheck(*this, printCurrentOnly, record_->currentOnly);
    // The runner is tested only here for the button state, so the caller has to assign pageSetup
    // before the dialog opens.
    if (!pageSetup) disableItem(printPageSetup);
    return 1;
}

// OK needs something to print. Selected rows and "Current Symbol Only" exclude each other, so
// choosing a row clears the box, and losing the last row disables OK.
void mgrPrSym::selectionChanged() {
    if (listSelCount(printParts) <= 0) {
        disableItem(IDOK);
    } else {
        enableItem(IDOK);
        uncheckItem(printCurrentOnly);
    }
}

void mgrPrSym::runNested(int id) {
    busy = 1;  // the Print dialog ignores its commands while the other one runs
    if (id == printPageSetup && pageSetup) {
        // Page Setup works on a copy, so the record's margins change only when it answers 1. The
        // unit is handed over but not taken back.
        pageMarginsRecord m;
        m.unit = record_->marginUnit;
        std::memcpy(m.margins, record_->margins, sizeof m.margins);
        if (pageSetup(m, this) == 1) std::memcpy(record_->margins, m.margins, sizeof m.margins);
    } else if (id == printPrinter) {
        auto* select = new mgrPrinterSelect();
        select->runModal(this);
        delete select;
        // The selection dialog's result is not looked at; the printer line is simply read afresh.
        showPrinter();
    }
    busy = 0;
    bringToFront();
}

// Checks the zoom text first, whichever scaling is chosen, and writes the options to the record
// only after it passes.
int mgrPrSym::apply(int id) {
    if (id != IDOK) return 0;
    char zoom[symbolPrintRecord::textSize];
    getItemText(printZoom, zoom, sizeof zoom);
    const char* p = zoom;
    while (*p == ' ') ++p;
    char* end = nullptr;
    // Demanding a digit first keeps out signs and empty text, which strtol would accept or turn
    // into 0. Spaces around the number are allowed: " 150 " gives 150, while "150%" fails because
    // text remains at end. A number too large for a long comes back as the largest long and fails
    // the upper limit.
    const long factor = std::isdigit(static_cast<unsigned char>(*p)) ? std::strtol(p, &end, 10) : -1;
    while (end && *end == ' ') ++end;
    if (factor < 10 || factor > 1000 || !end || *end) {
        errorBoxId(msgZoomRange, window);
        focusItem(printZoom);
        return 0;
    }
    // Starting from zeros drops the bits of an earlier print. With 10 rows there are (10 + 7) / 8
    // = 2 bytes, and row 9 sets bit 1 of byte 1, the value 2.
    record_->selection.assign(selectionBytes_, 0);
    for (int row = 0; row < count_; ++row)
        if (listIsSelected(printParts, row))
            record_->selection[static_cast<std::size_t>(row / 8)] |= static_cast<unsigned char>(1u << (row % 8));
    record_->currentOnly = isItemChecked(printCurrentOnly) ? 1 : 0;
    record_->image = isItemChecked(printImage) ? 1 : 0;
    record_->data = isItemChecked(printData) ? 1 : 0;
    record_->attributes = isItemChecked(printAttributes) ? 1 : 0;
    record_->pins = isItemChecked(printPins) ? 1 : 0;
    record_->scaling = isItemChecked(printAutoFit) ? 1 : 2;
    record_->orientation = isItemChecked(printLandscape) ? 1 : 2;
    std::snprintf(record_->zoom, sizeof record_->zoom, "%s", zoom);
    return 1;
}

int mgrPrSym::onCommand(int id, WPARAM code, LPARAM lParam) {
    // While a nested dialog runs, every command is swallowed, OK and Cancel included. Only the two
    // buttons that open nested dialogs answer with a message.
    if (busy) {
        if (id == printPageSetup || id == printPrinter) errorBoxId(msgNestedDialogOpen, window);
        return 0;
    }
    switch (id) {
    case printParts:
        if (code == LBN_SELCHANGE) selectionChanged();
        return 0;
    case printSelectAll:
        // The box and the OK button are set here directly instead of through selectionChanged.
        listSelectAll(printParts, 1);
        uncheckItem(printCurrentOnly);
        enableItem(IDOK);
        return 0;
    case printCurrentOnly:
        // With the box on, the rows and the record's selection bits are cleared at once, not on
        // OK. With it off and no row selected there is nothing to print, so OK is disabled.
        if (isItemChecked(printCurrentOnly)) {
            listSelectAll(printParts, 0);
            record_->selection.assign(selectionBytes_, 0);
            enableItem(IDOK);
        } else if (listSelCount(printParts) <= 0) {
            disableItem(IDOK);
        }
        return 0;
    case printLandscape:
    case printPortrait: showIcon(); return 0;
    case printPageSetup:
    case printPrinter: runNested(id); return 0;
    case IDOK: return apply(IDOK) ? closeWith(*this, IDOK) : 0;
    case IDCANCEL: return closeWith(*this, IDCANCEL);
    default: (void)lParam; return 0;
    }
}

// ---- Symbols Export ---------------------------------------------------------------------------------

mgrSymExport::mgrSymExport(genericLib* library, symbolExportOptions* options)
    : dlgMgr(0), library_(library), options_(options) {
    setTemplate("DLGSYMEXPORT");
}

mgrSymExport::~mgrSymExport() { freeChoices(names_, count_); }

int mgrSymExport::initDialog() {
    // Relies on the four content ids being consecutive, 202 to 205. All four open checked,
    // whatever the caller's options hold.
    for (int id = exportImage; id <= exportPins; ++id) checkItem(id);
    fillPartNames(this, exportSymbols, library_, &names_, &count_, 0, 1);
    // One flag per list row mirrors the selection, so getSelection does not need to ask the list
    // box.
    flags_.assign(static_cast<std::size_t>(count_), 0);
    // The first row is preselected so that OK has something to export. The flag is set by hand to
    // agree with the list.
    if (count_) {
        listSelectItem(exportSymbols, 0);
        flags_[0] = 1;
    }
    return 1;
}

// Only ever disables OK, when no row is flagged and "Current Symbol Only" is off. Callers that
// need OK enabled do it themselves.
void mgrSymExport::okFromFlags() {
    bool any = false;
    for (int f : flags_) any = any || f;
    if (!any && !isItemChecked(exportCurrentOnly)) disableItem(IDOK);
}

int mgrSymExport::apply(int id) {
    if (id != IDOK) return 0;
    currentOnly_ = isItemChecked(exportCurrentOnly) ? 1 : 0;
    options_->image = isItemChecked(exportImage) ? 1 : 0;
    options_->data = isItemChecked(exportData) ? 1 : 0;
    options_->attributes = isItemChecked(exportAttributes) ? 1 : 0;
    options_->pins = isItemChecked(exportPins) ? 1 : 0;
    return 1;
}

int mgrSymExport::getSelection(int* out, int n) const {
    int copied = 0;
    // A null buffer copies nothing and answers 0. With three rows and n = 10, three flags are
    // copied and the rest of the buffer is left alone.
    for (; out && copied < n && copied < count_; ++copied) out[copied] = flags_[static_cast<std::size_t>(copied)];
    return copied;
}

int mgrSymExport::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    switch (id) {
    case exportSymbols: {
        if (code != LBN_SELCHANGE) return 0;
        // In a multiple-selection list the caret is on the row just clicked, so only that row's
        // flag needs updating, whether the click selected or cleared it.
        const int row = listCaretIndex(exportSymbols);
        if (row < 0 || row >= count_) return 0;
        flags_[static_cast<std::size_t>(row)] = listIsSelected(exportSymbols, row);
        if (flags_[static_cast<std::size_t>(row)]) {
            uncheckItem(exportCurrentOnly);
            enableItem(IDOK);
        } else {
            okFromFlags();
        }
        return 0;
    }
    case exportSelectAll:
        listSelectAll(exportSymbols, 1);
        flags_.assign(flags_.size(), 1);
        uncheckItem(exportCurrentOnly);
        enableItem(IDOK);
        return 0;
    case exportCurrentOnly:
        if (isItemChecked(exportCurrentOnly)) {
            // Flags and list are cleared together to stay in step, and the list is disabled while
            // the box is on. Unchecking enables it again with nothing selected, so okFromFlags
            // disables OK until a row is chosen.
            flags_.assign(flags_.size(), 0);
            listSelectAll(exportSymbols, 0);
            disableItem(exportSymbols);
            enableItem(IDOK);
        } else {
            enableItem(exportSymbols);
            okFromFlags();
        }
        return 0;
    case IDOK: return apply(IDOK) ? closeWith(*this, IDOK) : 0;
    case IDCANCEL: return closeWith(*this, IDCANCEL);
    default: (void)lParam; return 0;
    }
}

// ---- Layouts and strings --------------------------------------------------------------------

std::vector<dialogLayout> symbolDialogLayouts() {
    // Builds the four content boxes that Print and Symbols Export share. The ids run from first to
    // first + 3 in the order image, data, attributes, pins, and both control enums must keep that
    // order.
    const auto options = [](int first, const char* caption) {
        return group(caption, {{check("Symbol &Image", first), check("Symbol &Data", first + 1)},
                               {check("Attri&butes", first + 2), check("Pi&n Data", first + 3)}});
    };
    // The template names must match those passed to setTemplate by the dialog constructors. Both
    // part lists need LBS_MULTIPLESEL because their handlers work with several selected rows.
    return {
        {"DLGDESC",
         "Definition",
         {{label("&Part Name:"), field(defName, 24), label("&Type:"), combo(defType, 20, 14)},
          {label("&Description:"), field(defDescription, 24).over(3)},
          {label("A&KO Name:"), field(defAko, 24), label("A&lias list:"), editCombo(defAliases, 20)},
          {gap(), check("D&o not display in Part Browser", defHidden), button("&Add", defAddAlias),
           button("&Delete", defDeleteAlias)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL)}},
        {"DLGADDTX",
         "Add Text",
         {{label("&Text:"), field(301, 48)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL)}},
        {"DLGPRSYM",
         " Print",
         {{label("&Parts:"), check("&Current Symbol Only", printCurrentOnly)},
          {list(printParts, 28, 12).with(LBS_MULTIPLESEL),
           group("Scaling", {{radio("Auto-&fit: one symbol per printer page", printAutoFit, true)},
                             {radio("&User-definable zoom factor (%):", printZoomFactor)},
                             {number(printZoom, 6)}})},
          {button("Select &All Parts", printSelectAll),
           group("Orientation", {{radio("&Landscape", printLandscape, true), icon(printIcon)},
                                 {radio("P&ortrait", printPortrait), gap()}})},
          {options(printImage, "Print").over(2)},
          {message(printPrinterText, 56, 1).over(2)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("Prin&ter Select...", printPrinter),
          button("Pa&ge Setup...", printPageSetup)}},
        {"DLGSYMEXPORT",
         "Symbols Export",
         {{label("&Symbols:"), check("Current Symbol Only", exportCurrentOnly)},
          {list(exportSymbols, 28, 10).with(LBS_MULTIPLESEL), options(exportImage, "Export")},
          {button("Select &All", exportSelectAll), gap()}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL)}},
    };
}

void registerSymbolDialogResources(HINSTANCE instance) {
    // The type names carry the ids used in symbolTypeCodes, so a type added there needs its string
    // here too.
    ui::registerStrings({{23836, "component"},
                         {23837, "annotation"},
                         {23838, "hier port"},
                         {23839, "global port"},
                         {23840, "offpage"},
                         {23841, "titleblock"},
                         {23842, "border"},
                         {23843, "marker"},
                         {23844, "viewpoint"},
                         {23845, "current ostle"},
                         {23846, "optimizer parameters"},
                         {23906, "stimulus"},
                         {23907, "simulation control"},
                         {23932, "No Connect"},
                         {msgAkoSameAsName, "The AKO name cannot be the same as the part name"},
                         {msgZoomRange, "Zoom must be between 10 and 1000%"}},
                        instance);
    // The constructor of mgrPrSym loads the icons by these names, so the two places must agree.
    ui::registerIconName("PortIcon", instance);
    ui::registerIconName("LandIcon", instance);
    for (const dialogLayout& l : symbolDialogLayouts()) registerLayout(l, instance);
}
