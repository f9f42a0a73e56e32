// The package definition editor (see pkgdefdlg.h).
#include "editor/dialogs/pkgdefdlg.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/dialogs/pkgdlgs.h"
#include "editor/draw/devices/printer.h"
#include "editor/foundation/gui/commondlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/pkgedit.h"
#include "platform/base/nocase.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <unistd.h>

using namespace dlglayout;
using plat::equalNoCase;

namespace {

// Ids that go out with the warning lines. The check functions below pair such an id with its
// `pkgdlg` text in a `packageFinding`, and `saveCheck` hands both to `report`.
constexpr int msgSpecifyName = 1059, msgAkoSameName = 1058, msgWarningsIn = 1099, msgNotInAllTypes = 1101,
              msgNotAllGates = 1102, msgSharedUnassigned = 1103, msgDuplicateAssignment = 1104,
              msgPackageMissingPin = 1106, msgSymbolMissingPin = 1107, msgPackageMissingShared = 1108,
              msgSymbolMissingHidden = 1109, msgHiddenNotShared = 1110, msgSharedNotHidden = 1111,
              msgNoSymbolForGate = 1112, msgPinInTwoSwaps = 1075;

// The comparison behind every check below. It ignores case, so pins "A1" and "a1" count as the
// same name.
bool holds(const std::vector<std::string>& names, const std::string& n) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& x) { return equalNoCase(x, n); });
}

// A null group gives an empty list, so a package type without shared pins compares like one whose
// shared group has no pins.
std::vector<std::string> namesOf(const pinNoGroup* group) {
    std::vector<std::string> out;
    if (group)
        for (const auto& p : group->pins) out.push_back(p->name);
    return out;
}

// The link by pointer is tried first, so a group is still found after its gate type was renamed.
// The search by name is the fallback for groups not linked to this gate object. The result may be
// null, and the type keeps ownership of it.
pinNoGroup* groupFor(const pinOut& type, const gateDesc* gate) {
    for (const auto& g : type.groups)
        if (g->gate.get() == gate) return g.get();
    return gate ? type.groupOf(gate->name) : nullptr;
}

// Splits at commas and strips spaces, but not tabs, from both ends of each field. Empty fields are
// kept: "A, B,,C" gives "A", "B", "", "C", and an empty text gives one empty field. `repeated`
// skips the empty ones later.
std::vector<std::string> commaFields(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        std::string f = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!f.empty() && f.front() == ' ') f.erase(f.begin());
        while (!f.empty() && f.back() == ' ') f.pop_back();
        out.push_back(f);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Puts a comma between items and none at the ends: {"1", "4"} becomes "1,4", and an empty vector
// an empty string.
std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + v[i];
    return out;
}

// Each name that occurs more than once, listed once, in order of its second occurrence.
std::vector<std::string> repeated(const std::vector<std::string>& names) {
    // For {"A", "B", "a", "A"}, `seen` becomes {"A", "B"} and the result is {"a"}: the spelling
    // reported is that of the second occurrence, and the third adds nothing.
    std::vector<std::string> seen, twice;
    for (const std::string& n : names) {
        // An empty string stands for a pin number not assigned yet. Several of those are no
        // duplicates; `checkCompleteness` reports them instead.
        if (n.empty()) continue;
        if (holds(seen, n)) {
            if (!holds(twice, n)) twice.push_back(n);
        } else {
            seen.push_back(n);
        }
    }
    return twice;
}

// Collects the warning lines in the order they will be shown. It keeps only a reference to the
// package, which must outlive it.
class findings {
public:
    explicit findings(const pkgdef& p) : package_(p) {}
    void add(int level, int id, const std::string& text, const std::string& item, const std::string& gate,
             const std::string& type) {
        // The heading naming the package is written together with the first finding. An empty
        // `lines` therefore means that nothing was found, which `saveCheck` relies on.
        if (lines.empty()) {
            const std::string name = package_.entry ? package_.entry->name : std::string();
            lines.push_back({msgWarningsIn, pkgdlg::warningsIn + name});
        }
        lines.push_back({id, packageWarningLine(level, text, item, gate, type)});
    }
    std::vector<packageFinding> lines;

private:
    const pkgdef& package_;
};

// Compares the first package type with the others, first gate type by gate type, then for the
// shared pins. With fewer than two package types there is nothing to compare, and the early return
// also keeps `front()` from being called on an empty vector.
void checkNamesAcrossTypes(const pkgdef& p, findings& out) {
    if (p.packageTypes.size() < 2) return;
    const pinOut& first = *p.packageTypes.front();
    for (const auto& g : p.gateTypes) {
        const auto base = namesOf(groupFor(first, g.get()));
        for (std::size_t i = 1; i < p.packageTypes.size(); ++i) {
            const auto other = namesOf(groupFor(*p.packageTypes[i], g.get()));
            // Names found on one side only, each once. Base {"A", "B"} against other {"a", "C"}
            // gives {"B", "C"}, as "A" and "a" match.
            std::vector<std::string> lone;
            for (const auto& n : base)
                if (!holds(other, n) && !holds(lone, n)) lone.push_back(n);
            for (const auto& n : other)
                if (!holds(base, n) && !holds(lone, n)) lone.push_back(n);
            if (lone.empty()) continue;
            out.add(1, msgPkgPinsInconsistent, pkgdlg::pinsInconsistent, "", g->name, "");
            for (const auto& n : lone) out.add(2, msgNotInAllTypes, pkgdlg::notInAllTypes, n, g->name, "");
            // Only the first package type that differs is reported for a gate type; later ones
            // would mostly repeat the same names.
            break;
        }
    }
    // The same comparison for the shared pins. These belong to the package type and not to a gate
    // type, so the lines carry no gate type name.
    const auto base = namesOf(first.shared.get());
    for (std::size_t i = 1; i < p.packageTypes.size(); ++i) {
        const auto other = namesOf(p.packageTypes[i]->shared.get());
        std::vector<std::string> lone;
        for (const auto& n : base)
            if (!holds(other, n) && !holds(lone, n)) lone.push_back(n);
        for (const auto& n : other)
            if (!holds(base, n) && !holds(lone, n)) lone.push_back(n);
        if (lone.empty()) continue;
        out.add(1, msgPkgSharedInconsistent, pkgdlg::sharedInconsistent, "", "", "");
        for (const auto& n : lone) out.add(2, msgNotInAllTypes, pkgdlg::notInAllTypes, n, "", "");
        break;
    }
}

// Looks for four kinds of repeats: gate type names, pin names within a package type, pins in the
// swaps of a gate type, and pin numbers within a package type.
void checkDuplicates(const pkgdef& p, findings& out) {
    std::vector<std::string> gateNames;
    for (const auto& g : p.gateTypes) gateNames.push_back(g->name);
    for (const auto& n : repeated(gateNames)) out.add(1, msgPkgDuplicateGate, pkgdlg::duplicateGateType, n, "", "");
    for (const auto& t : p.packageTypes)
        for (const auto& g : p.gateTypes) {
            // Gate pins and shared pins are checked as one list, because a name used in both is a
            // clash too. A name repeated within the shared pins alone is therefore reported once
            // for each gate type.
            auto names = namesOf(groupFor(*t, g.get()));
            const auto shared = namesOf(t->shared.get());
            names.insert(names.end(), shared.begin(), shared.end());
            for (const auto& n : repeated(names))
                out.add(1, msgPkgDuplicatePin, pkgdlg::duplicatePin, n, g->name, t->names);
        }
    for (const auto& g : p.gateTypes) {
        // Each swap entry is itself a comma list, so the entries are taken apart and pooled. Swaps
        // "A,B" and "B,C" give "B"; a pin named twice in the same entry is reported as well.
        std::vector<std::string> all;
        for (const auto& s : g->swaps)
            for (const auto& f : commaFields(s)) all.push_back(f);
        for (const auto& n : repeated(all)) out.add(1, msgPinInTwoSwaps, pkgdlg::pinInTwoSwaps, n, g->name, "");
    }
    for (const auto& t : p.packageTypes) {
        // Numbers are pooled over all groups and the shared pins of one package type, since they
        // name pins of the same physical package. The same number in two different package types
        // is no conflict.
        std::vector<std::string> numbers;
        for (const auto& group : t->groups)
            for (const auto& pin : group->pins) numbers.insert(numbers.end(), pin->numbers.begin(), pin->numbers.end());
        if (t->shared)
            for (const auto& pin : t->shared->pins)
                numbers.insert(numbers.end(), pin->numbers.begin(), pin->numbers.end());
        for (const auto& n : repeated(numbers))
            out.add(1, msgDuplicateAssignment, pkgdlg::duplicateAssignment, n, "", t->names);
    }
}

// For each package type, reports pins that lack a number. The level 1 heading is written once per
// type, and `reported` carries that fact from the shared pins over to the gate pins.
void checkCompleteness(const pkgdef& p, findings& out) {
    for (const auto& t : p.packageTypes) {
        bool reported = false;
        if (t->shared)
            for (const auto& pin : t->shared->pins)
                if (pin->numbers.empty() || pin->numbers.front().empty()) {
                    out.add(1, msgPkgIncompletePins, pkgdlg::incomplete, t->names, "", "");
                    out.add(2, msgSharedUnassigned, pkgdlg::sharedUnassigned, pin->name, "", t->names);
                    reported = true;
                    // One unassigned shared pin is enough for the report, so the search stops
                    // here. Incomplete gate pins are listed one by one below.
                    break;
                }
        for (const auto& g : p.gateTypes) {
            const pinNoGroup* group = groupFor(*t, g.get());
            if (!group) continue;
            // `numbers[i]` is the pin's number in gate i, so a gate pin needs one filled entry per
            // gate. With 4 gates, {"1", "4", "9"} is incomplete, and so is {"1", "4", "", "12"}. A
            // gate type with no gates listed is treated as having one.
            const std::size_t gates = std::max<std::size_t>(1, g->gates.size());
            for (const auto& pin : group->pins) {
                bool complete = pin->numbers.size() >= gates;
                for (std::size_t i = 0; complete && i < gates; ++i) complete = !pin->numbers[i].empty();
                if (complete) continue;
                if (!reported) out.add(1, msgPkgIncompletePins, pkgdlg::incomplete, t->names, "", "");
                reported = true;
                out.add(2, msgNotAllGates, pkgdlg::notAllGates, pin->name, g->name, t->names);
            }
        }
    }
}

// Compares the pins of each gate type with those of the symbol that has the same gate type. Only
// the first package type on either side is looked at; differences between package types are the
// business of `checkNamesAcrossTypes`.
void checkSymbols(const pkgdef& p, const std::vector<pkgdef*>& symbols, findings& out) {
    const pinOut* mine = p.packageTypes.empty() ? nullptr : p.packageTypes.front().get();
    for (const auto& g : p.gateTypes) {
        pkgdef* sym = pkgdef::findPackageWithGateType(symbols, g->name);
        // Without a symbol there are no pins to compare, so this one line replaces the pin rules
        // for the gate type.
        if (!sym) {
            out.add(1, msgNoSymbolForGate, pkgdlg::noSymbolForGate, g->name, "", "");
            continue;
        }
        const pinOut* theirs = sym->packageTypes.empty() ? nullptr : sym->packageTypes.front().get();
        // The four name lists the rules work on. A side without a package type gives empty lists,
        // so every pin of the other side then shows up as missing.
        const auto gatePins = mine ? namesOf(groupFor(*mine, g.get())) : std::vector<std::string>();
        const auto sharedPins = mine ? namesOf(mine->shared.get()) : std::vector<std::string>();
        const auto visible = theirs ? namesOf(theirs->groupOf(g->name)) : std::vector<std::string>();
        const auto hidden = theirs ? namesOf(theirs->shared.get()) : std::vector<std::string>();
        std::vector<std::pair<int, std::string>> items;
        // One rule per kind of mismatch: `from` is the list whose names are tried, and `keep`
        // returns true for a name to report. `keep` receives gate pins, shared pins, visible and
        // hidden symbol pins, in this order. `from` is a reference, so the four lists must live as
        // long as the table.
        const struct {
            int id;
            const char* text;
            const std::vector<std::string>& from;
            bool (*keep)(const std::string&, const std::vector<std::string>&, const std::vector<std::string>&,
                         const std::vector<std::string>&, const std::vector<std::string>&);
        } rules[] = {
            {msgSharedNotHidden, pkgdlg::sharedNotHidden, sharedPins,
             [](const std::string& n, const auto&, const auto&, const auto& vis, const auto&) {
                 // A shared pin that the symbol shows as a visible pin. With shared "VCC" and
                 // visible {"A", "VCC"}, this rule reports "VCC", while the last rule stays quiet
                 // because the symbol does have the pin.
                 return holds(vis, n);
             }},
            {msgHiddenNotShared, pkgdlg::hiddenNotShared, hidden,
             [](const std::string& n, const auto& gp, const auto&, const auto&, const auto&) { return holds(gp, n); }},
            {msgPackageMissingPin, pkgdlg::packageMissingPin, visible,
             [](const std::string& n, const auto& gp, const auto& sp, const auto&, const auto&) {
                 // The pin counts as missing only if it is neither a gate pin nor a shared pin.
                 return !holds(gp, n) && !holds(sp, n);
             }},
            {msgSymbolMissingPin, pkgdlg::symbolMissingPin, gatePins,
             [](const std::string& n, const auto&, const auto&, const auto& vis, const auto& hid) {
                 return !holds(vis, n) && !holds(hid, n);
             }},
            {msgPackageMissingShared, pkgdlg::packageMissingShared, hidden,
             [](const std::string& n, const auto& gp, const auto& sp, const auto&, const auto&) {
                 return !holds(gp, n) && !holds(sp, n);
             }},
            {msgSymbolMissingHidden, pkgdlg::symbolMissingHidden, sharedPins,
             [](const std::string& n, const auto&, const auto&, const auto& vis, const auto& hid) {
                 return !holds(vis, n) && !holds(hid, n);
             }},
        };
        // The lines are gathered apart first, because the heading above them may be written only
        // once it is known that at least one rule matched.
        std::vector<packageFinding> lines;
        for (const auto& r : rules)
            for (const auto& n : r.from)
                if (r.keep(n, gatePins, sharedPins, visible, hidden))
                    lines.push_back({r.id, packageWarningLine(2, r.text, n, g->name, "")});
        if (lines.empty()) continue;
        out.add(1, msgPkgPinsDiffer, pkgdlg::pinsDiffer, g->name, "", "");
        // These lines are already formatted, so they bypass `add`. The `add` just before has made
        // sure that the package heading is in place.
        out.lines.insert(out.lines.end(), lines.begin(), lines.end());
    }
}

}  // namespace

// Builds one warning line: six spaces per level, the text, then the item and the types that are
// not empty. Level 2 with item "A", gate type "1" and package type "DIP14" gives twelve spaces,
// the text and " A (gate type = 1, pkg type = DIP14)".
std::string packageWarningLine(int level, const std::string& text, const std::string& item, const std::string& gateType,
                               const std::string& packageType) {
    std::string line(static_cast<std::size_t>(6 * level), ' ');
    line += text;
    if (!item.empty()) line += " " + item;
    if (!gateType.empty() && !packageType.empty())
        line += " (gate type = " + gateType + ", pkg type = " + packageType + ")";
    else if (!gateType.empty()) line += " (gate type = " + gateType + ")";
    else if (!packageType.empty()) line += " (pkg type = " + packageType + ")";
    return line;
}

// Runs the checks in a fixed order, which is also the order of the lines. A null `symbols` leaves
// out the comparison with symbols. The result is empty when no check found anything, and the
// package is not changed.
std::vector<packageFinding> packageFindings(const pkgdef& package, const std::vector<pkgdef*>* symbols) {
    findings out(package);
    checkNamesAcrossTypes(package, out);
    checkDuplicates(package, out);
    checkCompleteness(package, out);
    if (symbols) checkSymbols(package, *symbols, out);
    return out.lines;
}

// ---- The dialog ----------------------------------------------------------------------------------------

mgrPkg::mgrPkg(pkgdef* package, std::string* nameText, const char* caption, bool viewer, pkgliblist* libraries,
               const std::vector<pkgdef*>* symbols)
    : dlgMgr(0),
      package_(package),
      nameText_(nameText),
      caption_(caption ? caption : ""),
      viewer_(viewer),
      libraries_(libraries),
      symbols_(symbols) {
    setTemplate(viewer ? "DLGPKGVW" : "DLGPKG");
    helpContext = helpTopic;
    // The default route for warnings: each line goes to `reportLibraryProblem`. `saveCheck` calls
    // it once per line.
    report = [](int id, const std::string& line) { reportLibraryProblem({id, line, std::string()}); };
    // Runs before the dialog opens and for the viewer too, so an empty package is given its first
    // gate type and package type right here.
    addDefaults();
}

// Gives a package without package types something to show and edit. A derived (AKO) package is
// left alone, as its content comes from its base. The gate type is added first, so that one exists
// by the time the package type is made.
void mgrPkg::addDefaults() {
    if (!package_ || package_->isAko() || !package_->packageTypes.empty()) return;
    if (package_->gateTypes.empty()) package_->addGateType("1");
    package_->addPackageType(nullptr);
}

bool mgrPkg::editable() const { return !viewer_ && package_ && !package_->isAko(); }

// Switches between two sets of buttons: a package with its own content gets the edit buttons, a
// derived one gets Edit AKO and Create Instance. The viewer's template has none of these, hence
// the early return.
void mgrPkg::showButtons() {
    if (viewer_) return;
    const bool ako = package_->isAko();
    for (int id : {idEditPackageTypes, idEditGateTypes, idEditPins, idEditSharedPins, idEditSwaps})
        if (ako) hideItem(id);
        else showItem(id);
    for (int id : {idEditAko, idCreateInstance})
        if (ako) showItem(id);
        else hideItem(id);
    setItemText(idAko, ako && package_->akoBaseName() ? package_->akoBaseName() : "");
}

void mgrPkg::fillTypes() {
    SendDlgItemMessage(window, idPackageTypes, CB_RESETCONTENT, 0, 0);
    for (const auto& t : package_->packageTypes) comboAddString(idPackageTypes, ("  " + t->names).c_str());
    // Keeps the selected row within the list after types were deleted. With no types at all the
    // row becomes 0, which is no valid index, so users of `typeRow_` must still check it against
    // the size.
    typeRow_ = std::clamp(typeRow_, 0, std::max(0, static_cast<int>(package_->packageTypes.size()) - 1));
    comboSetCurSel(idPackageTypes, typeRow_);
    if (!viewer_) {
        if (package_->packageTypes.empty()) disableItem(idEditPins);
        else enableItem(idEditPins);
    }
}

void mgrPkg::fillGateTypes() {
    SendDlgItemMessage(window, idGateType, CB_RESETCONTENT, 0, 0);
    for (const auto& g : package_->gateTypes) comboAddString(idGateType, g->name.c_str());
    gateRow_ = std::clamp(gateRow_, 0, std::max(0, static_cast<int>(package_->gateTypes.size()) - 1));
    comboSetCurSel(idGateType, gateRow_);
    setItemText(idGateTypeCount, std::to_string(package_->gateTypes.size()).c_str());
    setItemText(idGateCount, std::to_string(package_->gateCount).c_str());
}

// Fills the gate text and the three lists for the selected package type and gate type. Both rows
// are checked against the vectors, since row 0 is also the value for an empty one; the lists
// concerned then stay empty.
void mgrPkg::fillLists() {
    for (int id : {idPins, idSharedPins, idSwaps}) SendDlgItemMessage(window, id, LB_RESETCONTENT, 0, 0);
    const gateDesc* g = gateRow_ < static_cast<int>(package_->gateTypes.size())
                            ? package_->gateTypes[static_cast<std::size_t>(gateRow_)].get()
                            : nullptr;
    const pinOut* t = typeRow_ < static_cast<int>(package_->packageTypes.size())
                          ? package_->packageTypes[static_cast<std::size_t>(typeRow_)].get()
                          : nullptr;
    setItemText(idGates, g ? g->gateText().c_str() : "");
    if (t && g)
        if (const pinNoGroup* group = groupFor(*t, g))
            for (const auto& pin : group->pins)
                listAddString(idPins, (pin->name + " = " + joined(pin->numbers)).c_str());
    if (t && t->shared)
        for (const auto& pin : t->shared->pins)
            listAddString(idSharedPins, (pin->name + " = " + joined(pin->numbers)).c_str());
    if (g)
        for (const auto& s : g->swaps) listAddString(idSwaps, s.c_str());
}

// The order matters: `fillTypes` and `fillGateTypes` bring the two rows into range before
// `fillLists` uses them.
void mgrPkg::fill() {
    if (!caption_.empty()) setTitle(caption_.c_str());
    setItemText(idName, package_->entry ? package_->entry->name.c_str() : "");
    showButtons();
    fillTypes();
    fillGateTypes();
    fillLists();
}

int mgrPkg::initDialog() {
    typeRow_ = gateRow_ = 0;
    fill();
    focusItem(idName);
    return 0;
}

// A combo without a selection reports a negative row. The last known row is kept then, so
// `typeRow_` and `gateRow_` never become negative.
void mgrPkg::readRows() {
    if (comboCurSel(idPackageTypes) >= 0) typeRow_ = comboCurSel(idPackageTypes);
    if (comboCurSel(idGateType) >= 0) gateRow_ = comboCurSel(idGateType);
}

// Handles list and combo notices before the commands reach `apply`. It returns 0 for what it dealt
// with or refused, and -1 for everything else.
int mgrPkg::preCommand(int id, WPARAM wParam) {
    const int code = HIWORD(wParam);
    // Only the user's commands are refused while a nested dialog runs, not the focus notices its
    // opening sends to the fields and lists.
    if (busy && id >= 1 && id <= idEditSwaps) {
        if (code == BN_CLICKED && (id <= IDCANCEL || id >= idChangeAko)) errorBox(pkgdlg::nestedOpen, window);
        return 0;
    }
    if (id == idPackageTypes || id == idGateType) {
        if (code == CBN_SELCHANGE) {
            readRows();
            fillLists();
        }
        return 0;
    }
    if (id == idPins || id == idSharedPins || id == idSwaps) {
        // A double click acts like the matching edit button. Going through `apply` keeps its test
        // of `editable`, so in the viewer or on a derived package nothing happens.
        if (code == LBN_DBLCLK) apply(id == idPins ? idEditPins : id == idSharedPins ? idEditSharedPins : idEditSwaps);
        return 0;
    }
    return -1;
}

// OK and Edit AKO both go through `saveCheck`, and a refusal returns 0. Edit AKO then returns -1
// with `result` set, which tells it apart from a plain OK. Printing works in every mode, while the
// edit commands need an editable package.
int mgrPkg::apply(int id) {
    if (id == IDOK || id == idEditAko) {
        if (viewer_) return id == IDOK ? 1 : 0;
        if (!saveCheck()) return 0;
        if (id == IDOK) return 1;
        result = idEditAko;
        return -1;
    }
    if (id == idPrint) {
        print();
        return 0;
    }
    if (id == idCreateInstance && !viewer_ && package_->isAko()) {
        createInstance();
        return 0;
    }
    if (id == idChangeAko && !viewer_) {
        changeAko();
        return 0;
    }
    if (!editable()) return 0;
    switch (id) {
    case idEditPackageTypes: editPackageTypes(); break;
    case idEditGateTypes: editGateTypes(); break;
    case idEditPins: editPins(false); break;
    case idEditSharedPins: editPins(true); break;
    case idEditSwaps: editSwaps(); break;
    default: break;
    }
    return 0;
}

// Lets the user edit the list of package types through a record, then rebuilds `packageTypes` from
// it. `objects` and `names` run in parallel; an entry without an object is a new package type.
void mgrPkg::editPackageTypes() {
    packageTypesRecord r;
    r.gateTypeCount = static_cast<int>(package_->gateTypes.size());
    for (const auto& t : package_->packageTypes) {
        r.objects.push_back(t.get());
        r.names.push_back(t->names);
    }
    for (const auto& a : thePackageClassIndex().assignments())
        if (!a.typeName.empty()) r.configured.push_back(a.typeName);
    // `busy` is set around the nested dialog so that `preCommand` refuses this dialog's own
    // commands meanwhile. It must be cleared on every path out.
    busy = 1;
    auto* d = new mgrPack1(r);
    const int answer = d->runModal(this);
    delete d;
    busy = 0;
    if (answer != IDOK) return;
    // Taken before any type is moved, as the model for new ones. The object stays alive while the
    // loop runs, either in `rebuilt` or in the old vector.
    const pinOut* firstBefore = package_->packageTypes.empty() ? nullptr : package_->packageTypes.front().get();
    std::vector<std::unique_ptr<pinOut>> rebuilt;
    for (std::size_t i = 0; i < r.names.size(); ++i) {
        std::unique_ptr<pinOut> t;
        if (r.objects[i]) {
            // Ownership moves from the old vector to the new one, leaving a null behind. Types
            // that nobody claims stay in the old vector and are destroyed when it is replaced.
            for (auto& old : package_->packageTypes)
                if (old.get() == r.objects[i]) t = std::move(old);
            if (t && !equalNoCase(t->names, r.names[i])) t->names = r.names[i];
        }
        if (!t) {
            // A new type starts as a copy of the first one, with its flags cleared so that it does
            // not count as borrowed. If there was none to copy, it gets one empty group per gate
            // type.
            if (firstBefore) {
                t = std::make_unique<pinOut>(*firstBefore, true);
                t->flags = 0;
            } else {
                t = std::make_unique<pinOut>(r.names[i]);
                for (const auto& g : package_->gateTypes) t->groups.push_back(std::make_unique<pinNoGroup>(g, g->name));
            }
            t->names = r.names[i];
        }
        // Ties the groups to this package's gate types by position, so both must be in the same
        // order. The stored gate name is cleared because the link now identifies the group.
        for (std::size_t g = 0; g < t->groups.size() && g < package_->gateTypes.size(); ++g) {
            t->groups[g]->gate = package_->gateTypes[g];
            t->groups[g]->gateName.clear();
        }
        rebuilt.push_back(std::move(t));
    }
    // firstBefore may be among the old ones dropped now: the copies were made above.
    package_->packageTypes = std::move(rebuilt);
    typeRow_ = std::min(typeRow_, std::max(0, static_cast<int>(package_->packageTypes.size()) - 1));
    fillTypes();
    fillLists();
}

// Edits the gate types through a record and carries the result into every package type: pin
// numbers follow the gate count, groups of deleted gate types go, and new gate types get empty
// groups.
void mgrPkg::editGateTypes() {
    gateTypesRecord r;
    for (const auto& g : package_->gateTypes) {
        r.objects.push_back(g.get());
        r.names.push_back(g->name);
        r.gates.push_back(g->gateText());
    }
    busy = 1;
    auto* d = new mgrGType(r);
    const int answer = d->runModal(this);
    delete d;
    busy = 0;
    if (answer != IDOK) return;
    std::vector<std::shared_ptr<gateDesc>> kept;
    bool added = false;
    for (std::size_t i = 0; i < r.names.size(); ++i) {
        std::shared_ptr<gateDesc> g;
        // Matching by object and not by name is what lets a renamed gate type keep its pins and
        // swaps.
        for (const auto& old : package_->gateTypes)
            if (old.get() == r.objects[i]) g = old;
        if (!g) {
            g = std::make_shared<gateDesc>(r.names[i], 1);
            added = true;
        } else if (!equalNoCase(g->name, r.names[i])) {
            g->rename(r.names[i]);
        }
        // Each pin holds one number per gate, so a change from 2 to 3 gates means that every pin
        // of this gate type has to be resized to 3 in all package types.
        const std::size_t before = g->gates.size();
        g->setGateNames(r.gates[i]);
        if (g->gates.size() != before)
            for (auto& t : package_->packageTypes)
                if (pinNoGroup* group = groupFor(*t, g.get()))
                    for (auto& pin : group->pins) pin->resize(static_cast<int>(g->gates.size()));
        kept.push_back(g);
    }
    bool deleted = false;
    for (const auto& old : package_->gateTypes) {
        // Whatever was not kept has been deleted, and its group is removed from each package type.
        // This needs the old `gateTypes`, so the member is replaced only after the loop.
        if (std::find(kept.begin(), kept.end(), old) != kept.end()) continue;
        deleted = true;
        for (auto& t : package_->packageTypes)
            t->groups.erase(std::remove_if(t->groups.begin(), t->groups.end(),
                                           [&](const auto& group) { return group->gate == old; }),
                            t->groups.end());
    }
    package_->gateTypes = kept;
    if (added || deleted)
        for (auto& t : package_->packageTypes) {
            // Rebuilds the groups in the order of the gate types, which the matching by position
            // in `editPackageTypes` and `editPins` depends on.
            std::vector<std::unique_ptr<pinNoGroup>> groups;
            for (const auto& g : kept) {
                std::unique_ptr<pinNoGroup> found;
                // The null test is needed because groups already moved out leave null pointers in
                // the old vector.
                for (auto& group : t->groups)
                    if (group && group->gate == g) found = std::move(group);
                groups.push_back(found ? std::move(found) : std::make_unique<pinNoGroup>(g, g->name));
            }
            t->groups = std::move(groups);
        }
    int count = 0;
    // The package's gate count is the sum over its gate types: one with 4 gates and one with 1
    // give 5.
    for (const auto& g : kept) count += static_cast<int>(g->gates.size());
    package_->gateCount = count;
    fillGateTypes();
    fillLists();
}

// Edits either the shared pins or the pins of the selected gate type, for the selected package
// type. The dialog works on a copy in `r`, so Cancel leaves the package as it was.
void mgrPkg::editPins(bool shared) {
    if (package_->packageTypes.empty()) return;
    readRows();
    pinOut* t = package_->packageTypes[static_cast<std::size_t>(typeRow_)].get();
    const std::shared_ptr<gateDesc> g = gateRow_ < static_cast<int>(package_->gateTypes.size())
                                            ? package_->gateTypes[static_cast<std::size_t>(gateRow_)]
                                            : nullptr;
    if (!shared && !g) return;
    pinAssignRecord r;
    r.packageTypeName = t->names.substr(0, 100);
    const pinNoGroup* group = shared ? t->shared.get() : groupFor(*t, g.get());
    if (group)
        for (const auto& pin : group->pins) r.pins.push_back({pin->name, pin->numbers});
    // Names of the matching symbol's pins, for the dialog to use. The record only points to this
    // vector, which therefore has to outlive the dialog. Without a matching symbol the pointer is
    // not set.
    std::vector<std::string> symbolPins;
    if (symbols_ && g)
        if (pkgdef* sym = pkgdef::findPackageWithGateType(*symbols_, g->name)) {
            sym->pinsOfGate(symbolPins, g->name, {});
            sym->sharedPinNames(symbolPins, {});
            r.symbolPins = &symbolPins;
        }
    const std::string name = package_->entry ? package_->entry->name : std::string();
    std::string title = name;
    if (shared) title += pkgdlg::sharedPinsTitle;
    else if (package_->gateTypes.size() >= 2) title += pkgdlg::pinsOfGateTitle + g->name;
    else title += pkgdlg::pinsTitle;
    busy = 1;
    auto* d = new mgrPinAssign(shared ? nullptr : g.get(), r, title);
    const int answer = d->runModal(this);
    // The result has to be fetched from the dialog before it is deleted, and only after OK.
    if (answer == IDOK) d->getResult();
    delete d;
    busy = 0;
    if (answer != IDOK) return;
    if (t->flags & pinOut::flagAkoCopy) {
        // A borrowed package type becomes this package's own before it changes.
        auto own = std::make_unique<pinOut>(*t, true);
        own->flags &= ~static_cast<int>(pinOut::flagAkoCopy);
        for (std::size_t i = 0; i < own->groups.size() && i < package_->gateTypes.size(); ++i)
            own->groups[i]->gate = package_->gateTypes[i];
        package_->packageTypes[static_cast<std::size_t>(typeRow_)] = std::move(own);
        // The assignment above destroyed the old package type, so `t` must be read again before it
        // is used below.
        t = package_->packageTypes[static_cast<std::size_t>(typeRow_)].get();
    }
    if (!shared && !equalNoCase(t->names, r.packageTypeName)) t->names = r.packageTypeName;
    // A fresh group replaces the old one as a whole, so pins removed in the dialog need no
    // separate deletion. A shared group has neither gate nor gate name.
    auto made = std::make_unique<pinNoGroup>(shared ? nullptr : g, shared ? std::string() : g->name);
    for (const pinAssignEntry& e : r.pins) {
        auto pin = std::make_unique<pinNoList>(e.name);
        pin->numbers = e.numbers;
        made->pins.push_back(std::move(pin));
    }
    if (shared) {
        t->shared = std::move(made);
    } else {
        bool placed = false;
        for (auto& old : t->groups)
            if (old->gate == g) {
                old = std::move(made);
                placed = true;
                break;
            }
        // The package type had no group linked to this gate type yet, so the new one is appended.
        if (!placed) t->groups.push_back(std::move(made));
    }
    // The package type may have been renamed in the dialog, so its combo is filled again too.
    fillTypes();
    fillLists();
}

// The nested dialog is given the package itself, so nothing has to be copied back here; after OK
// only the lists are refreshed.
void mgrPkg::editSwaps() {
    readRows();
    if (gateRow_ >= static_cast<int>(package_->gateTypes.size())) return;
    busy = 1;
    auto* d = new mgrPinSwap(package_->gateTypes[static_cast<std::size_t>(gateRow_)]->name, package_);
    const int answer = d->runModal(this);
    delete d;
    busy = 0;
    if (answer == IDOK) fillLists();
}

// Asks for the name of a base package and links to it; an empty name cuts the link. `busy` stays
// set while the question is repeated, and both ways out of the loop clear it.
void mgrPkg::changeAko() {
    const std::string own = package_->entry ? package_->entry->name : std::string();
    std::string base = package_->akoBaseName() ? package_->akoBaseName() : "";
    busy = 1;
    for (;;) {
        mgrEdit1 ask(pkgdlg::akoPrompt, pkgdlg::changeAkoTitle, base.c_str(), 81, 1);
        if (ask.runModal(this) != IDOK) {
            busy = 0;
            return;
        }
        base = ask.text() ? ask.text() : "";
        char typed[1025];
        getItemText(idName, typed, sizeof typed);
        // A package can not be its own base. The name typed in the dialog is checked as well as
        // the stored one, because it is taken over only in `saveCheck`.
        if (!base.empty() && (equalNoCase(base, own) || equalNoCase(base, typed))) {
            errorBox(pkgdlg::akoSameName, window);
            continue;
        }
        break;
    }
    busy = 0;
    setItemText(idAko, base.c_str());
    if (!base.empty()) {
        int error = 0;
        pkgdef* found = libraries_ ? libraries_->findPackage(base, &error, false, nullptr) : nullptr;
        // Three cases: a base that was found is linked with its own library; a failed search gives
        // its error, or `msgPkgPartNotFound` if it set none; without a library list the link is
        // tried by name in the package's own library.
        const int rc = found        ? package_->linkAkoBase(base.c_str(), found->library, found)
                       : libraries_ ? (error ? error : msgPkgPartNotFound)
                                    : package_->linkAkoBase(base.c_str(), package_->library, nullptr);
        // A zero code is not enough: the package must also really be derived afterwards. If it is
        // not, `msgPkgNoAkoBase` is the message.
        if (rc != 0 || !package_->isAko()) {
            errorBox((std::string(packageEditMessageText(rc ? rc : msgPkgNoAkoBase)) + base).c_str(), window);
            // The typed base name is already on display; this puts back the name of the actual
            // base, or an empty text.
            showButtons();
            return;
        }
    } else {
        package_->detachAko(true);
    }
    // After a detach the package may have no package types left, so the defaults are added before
    // the display is filled again.
    addDefaults();
    typeRow_ = gateRow_ = 0;
    fill();
}

// Turns a derived package into one with its own content: the link is dropped, then the base's
// content is copied in. The base pointer is taken before the detach, while the link still exists,
// and the gate count is copied separately.
void mgrPkg::createInstance() {
    auto* base = dynamic_cast<pkgdef*>(package_->akoBase);
    package_->detachAko(true);
    if (base) {
        std::string unknown;
        package_->copyContent(*base, &unknown);
        package_->gateCount = base->gateCount;
    }
    addDefaults();
    typeRow_ = gateRow_ = 0;
    fill();
}

void mgrPkg::print() {
    std::string path = (std::getenv("TMPDIR") && *std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    path += "/pkgXXXXXX.tmp";
    // `mkstemps` replaces the six X in place, so it needs the writable buffer of `path`. The 4 is
    // the length of the suffix ".tmp" that it must leave untouched. It creates and opens the file,
    // or returns -1.
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) {
        errorBox(("Cannot create " + path).c_str(), window);
        return;
    }
    const std::string text = package_->reportText();
    // A short write counts as a failure, so a cut-off report is not printed.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    // The file is deleted in every case right after this, so the printer must be done with it when
    // `printTextFile` returns.
    if (written)
        if (gdiPrinterSettings* printer = thePrinterSettings())
            printer->printTextFile(path.c_str(), pkgdlg::reportHeader, 31275, 4, 4);
    ::unlink(path.c_str());
}

// Returns 1 if the dialog may close with the entered data and 0 if it has to stay open. The name
// is checked and taken over first; the package checks follow and only warn, leaving the decision
// to the user.
int mgrPkg::saveCheck() {
    char typed[1025];
    getItemText(idName, typed, sizeof typed);
    const std::string name = typed;
    if (name.empty() ||
        std::any_of(name.begin(), name.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); })) {
        errorBox(pkgdlg::specifyName, window);
        focusItem(idName);
        return 0;
    }
    if (package_->isAko() && package_->akoBaseName() && equalNoCase(name, package_->akoBaseName())) {
        errorBox(pkgdlg::akoSameName, window);
        focusItem(idName);
        return 0;
    }
    // The rename comes before the checks, since their heading shows the entry's name.
    if (package_->entry && !equalNoCase(name, package_->entry->name)) package_->entry->rename(name, package_->library);
    if (nameText_) *nameText_ = name;
    // The checks are for a package's own content, so a derived one is accepted here without them.
    if (package_->isAko()) return 1;
    const auto lines = packageFindings(*package_, symbols_);
    if (lines.empty()) return 1;
    // Every line is reported before the question is asked, whatever the answer will be. If the
    // user declines, `showMessages`, where one is set, can bring the lines up.
    for (const packageFinding& f : lines) report(f.id, f.text);
    const std::string question = std::string(pkgdlg::warningsIn) + name + ".\n" + pkgdlg::continueSaving;
    if (askYesNo(caption_.empty() ? "Package Definition" : caption_.c_str(), question.c_str(), window) == answerYes)
        return 1;
    if (showMessages) showMessages();
    return 0;
}

// ---- Templates ------------------------------------------------------------------------------------------

namespace {

// Builds the editor's or the viewer's template from the same rows. The grid is four cells wide, so
// `over` makes up the rest: a label plus a field over 3, or two lists over 2 each. The viewer only
// gets Close, Print and Help, which is why the code above tests `viewer_` before touching the edit
// buttons.
dialogLayout definitionLayout(bool viewer) {
    std::vector<row> rows = {
        {label("Pac&kage Name:"), field(mgrPkg::idName, 20), label("AKO:"), message(mgrPkg::idAko, 16, 1)},
        {label("# of Gates:"), message(mgrPkg::idGateCount, 6, 1), label("# of Gate Types:"),
         message(mgrPkg::idGateTypeCount, 6, 1)},
        {label("Packa&ge Types:"), combo(mgrPkg::idPackageTypes, 20), label("&Gate Type:"),
         combo(mgrPkg::idGateType, 16)},
        {label("Gates:"), message(mgrPkg::idGates, 20, 1).over(3)},
        {list(mgrPkg::idPins, 40, 6).over(4)},
        {label("Shared Pins:").over(2), label("Pin Swaps:").over(2)},
        {list(mgrPkg::idSharedPins, 20, 5).over(2), list(mgrPkg::idSwaps, 20, 5).over(2)}};
    std::vector<cell> buttons;
    if (viewer) {
        buttons = {defButton("Close", IDOK), button("P&rint", mgrPkg::idPrint), button("Help", mgrPkg::idHelp)};
    } else {
        buttons = {defButton("OK", IDOK),
                   button("Cancel", IDCANCEL),
                   button("&Change AKO", mgrPkg::idChangeAko),
                   button("Edit &Gate Types", mgrPkg::idEditGateTypes),
                   button("Edit Package &Types", mgrPkg::idEditPackageTypes),
                   button("Edit &Pins", mgrPkg::idEditPins),
                   button("Edit &Shared Pins", mgrPkg::idEditSharedPins),
                   button("Edit Pin S&waps", mgrPkg::idEditSwaps),
                   button("P&rint", mgrPkg::idPrint),
                   button("Edit &AKO", mgrPkg::idEditAko),
                   button("Create &Instance", mgrPkg::idCreateInstance),
                   button("Help", mgrPkg::idHelp)};
    }
    // The two names must match those the constructor passes to `setTemplate`.
    return {viewer ? "DLGPKGVW" : "DLGPKG", "Package Definition", rows, buttons};
}

}  // namespace

std::vector<dialogLayout> packageDefinitionLayouts() { return {definitionLayout(false), definitionLayout(true)}; }

// Must run before an `mgrPkg` is opened. It also registers the dialogs of the nested editors, so
// one call covers both.
void registerPackageDefinitionDialogs(HINSTANCE instance) {
    for (const dialogLayout& l : packageDefinitionLayouts()) registerLayout(l, instance);
    registerPackageEditDialogs(instance);
}
