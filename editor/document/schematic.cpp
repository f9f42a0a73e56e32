/*
 * Creates and tears down a design document, keeps its change, simulation and attribute state, and
 * answers questions from its change records. Designs are linked both ways: `parent` leads up to
 * the root, `openChildren` down to designs opened below. The change-state methods climb through
 * root() and set different combinations of its `flags`, `modified`, `changeTime` and
 * `autosaveDirty`, while attributes are written on the design they are called on. An edit arriving
 * through setModified turns simulation results stale and has the pages showing them drawn again.
 * The launch and finish calls move `simState` together with the 's' change record.
 */
#include "editor/document/schematic.h"

#include <strings.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/document/biasview.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/nameutil.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/blockrecords.h"
#include "editor/libraries/symlib.h"
#include "editor/model/modelhooks.h"
#include "editor/model/symitems.h"
#include "editor/model/symbolmessages.h"
#include "editor/model/sheets.h"

void documentReport(int message, const std::string& text) {
    reportMessage(static_cast<unsigned>(message), text.c_str());
}

// ---- construction ----------------------------------------------------------------------------

schematic::schematic(attrList* targetList, schematic* parentDesign) : parent(parentDesign) {
    // A design's pages hold records that only the libraries can read (a block's private symbol):
    // every document installs their readers itself, so that no program, netlister or tool that
    // opens a design can forget them and read its blocks as damaged. Readers a program installed
    // itself are kept.
    if (!currentBlockSymbolRecords()) installBlockSymbolRecords();
    // A root starts out modified, so isNetlistCurrent without a tool answers false until something
    // clears this.
    modified = 1;
    changeTime = now();
    lineBuffer_[0] = 0;
    if (targetList) {
        // A list passed in must come from new: the destructor deletes the list object, and at a
        // root its entries too.
        targets = targetList;
    } else {
        ownTargets_ = std::make_unique<attrList>();
        targets = ownTargets_.get();
    }
    // The design above must know what this one's pages hold before it frees a target entry.
    if (parentDesign && parentDesign != this) {
        parentDesign->openChildren.push_back(this);
        // Kept apart from the public `parent`, so the destructor leaves exactly the list it
        // joined, and a design above that goes first can clear it.
        enteredIn_ = parentDesign;
    }
    // The setup flags start from the editor's settings.
    setupFlags = (cfg_UnconnectedPinWarnings.value ? setupUnconnectedPins : 0u) |
                 (cfg_ConnectLabels.value ? setupConnectViaLabel : 0u) |
                 (cfg_Locallabels.value ? setupConnectViaLocalLabels : 0u) |
                 (cfg_NoStim4ExtIFPortsWarnings.value ? setupNoStimWarnings : 0u) |
                 (cfg_AutoGenStim4ExtIFPorts.value ? setupAutoGenStim : 0u);
}

// The order matters: first the links to other designs, then the pages, then the target entries
// that page versions may still name. An entry can stand in more than one list, so each loop
// deletes only what no later loop will delete.
schematic::~schematic() {
    if (enteredIn_) std::erase(enteredIn_->openChildren, this);
    // A child that outlives this design must not erase itself from a vector that no longer exists,
    // so its back link is cleared here.
    for (schematic* child : openChildren) child->enteredIn_ = nullptr;
    openChildren.clear();
    for (auto& r : pageLocations) {
        delete r->pg;
        r->pg = nullptr;
    }
    // Kept only while a page version named them; the pages are gone now.
    for (list2pNode* n = keptTargets.head; n; n = n->next) delete keptTargets.at(n);
    keptTargets.releaseAll();
    for (list2pNode* n = droppedTargets.head; n; n = n->next) delete droppedTargets.at(n);
    droppedTargets.releaseAll();
    // Pending entries that never reached the targets list are this design's own.
    for (list2pNode* n = pendingTargets.head; n; n = n->next) {
        attribute* a = pendingTargets.at(n);
        // An entry that is also in `targets` is left to the loop below, or to the root when this
        // is a child; deleting it here would free it twice.
        if (!targets || !targets->contains(a)) delete a;
    }
    pendingTargets.releaseAll();
    removedTargets.releaseAll();
    if (targets) {
        // A child's list names entries of its root, so only a root frees them; a child just lets
        // go of them.
        if (isRoot()) {
            for (list2pNode* n = targets->head; n; n = n->next) delete targets->at(n);
        }
        targets->releaseAll();
    }
    if (targets && targets != ownTargets_.get()) delete targets;  // a list handed to a child
    for (list2pNode* n = childTargets.head; n; n = n->next) delete childTargets.at(n);
    childTargets.releaseAll();
    for (list2pNode* n = translators.head; n; n = n->next) delete translators.at(n);
    translators.releaseAll();
    attributes.clear();
    // Closing a design removes its autosave copies from disk, so they remain only when the
    // destructor did not run.
    if (!autosavePath.isEmpty()) std::remove(autosavePath.cstr());
    if (!autosaveXrefPath.isEmpty()) std::remove(autosaveXrefPath.cstr());
    pageLocations.clear();
}

schematic* schematic::root() {
    // isRoot also holds for a design that is its own parent, so the climb ends there as well as at
    // a null parent.
    schematic* s = this;
    while (!s->isRoot()) s = s->parent;
    return s;
}

std::string schematic::rootName() {
    schematic* r = root();
    std::string name;
    if (r->file) r->file->path().baseName(name);
    return name;
}

// A null argument leaves its half of the instance unchanged. Passing the design's own `hier` is
// allowed and skips the assignment.
void schematic::setInstance(const hierPath* path, const char* text) {
    if (path && path != &hier) hier.assign(path);
    if (text) instancePathValue = text;
}

std::string schematic::instancePathText() const { return instancePathValue; }

std::string schematic::instanceName() {
    if (isRoot() && instancePathValue.empty()) return std::string();
    return "\"" + filePath() + "\" " + instancePathText();
}

// ---- change state ----------------------------------------------------------------------------

void schematic::touch() {
    schematic* r = root();
    r->flags |= designNeedsSave;
    r->modified = 1;
    r->changeTime = now();
    r->autosaveDirty = 1;
}

// With stamp 0 at the root, only the autosave mark is set and results may turn stale. A non-zero
// stamp, or a call on a child, also makes the root modified with a new change time, which leaves
// earlier netlist records out of date.
void schematic::setModified(int stamp) {
    bool child = !isRoot();
    schematic* r = root();
    // Launched, failed and finished runs all go stale. A design with no run has nothing to
    // outdate, and one already stale is skipped, so the redraw happens at the first edit and not
    // at each one after it.
    if (r->resultsDisplayEdits == 0 && r->simState != simNone && r->simState != simStale) {
        r->simState = simStale;
        // The values of the last run stay on the changed circuit, drawn as out of date from now
        // on: the pages of every open design of the hierarchy that show them are shown anew
        // (each design keeps its own mark).
        std::vector<schematic*> designs{r};
        // The vector grows while it is walked, so the loop goes by index; iterators would be
        // invalidated by push_back. With A open below the root and B below A, it grows from {root}
        // to {root, A} to {root, A, B}.
        for (std::size_t i = 0; i < designs.size(); ++i) {
            if (designs[i]->biasValuesShown) designs[i]->showBiasValuesAnew();
            for (schematic* child : designs[i]->openChildren)
                if (child && std::find(designs.begin(), designs.end(), child) == designs.end())
                    designs.push_back(child);
        }
        // Designs on the way up from this one may not be listed in any `openChildren`; this walk
        // reaches them and skips those already handled.
        for (schematic* s = this; s; s = s->isRoot() ? nullptr : s->parent)
            if (s->biasValuesShown && std::find(designs.begin(), designs.end(), s) == designs.end())
                s->showBiasValuesAnew();
    }
    if (stamp || child) {
        r->modified = 1;
        r->changeTime = now();
    }
    r->autosaveDirty = 1;
}

void schematic::showBiasValuesAnew() {
    // Every value of a page changes its look at once: a page-wide change.
    for (const auto& record : pageLocations)
        if (record && record->pg) record->pg->notifyWholePage();
}

int schematic::hasBiasResults() { return root()->biasResultsFile.empty() ? 0 : 1; }

biasResultLookup* schematic::loadBiasResults() {
    const std::string& path = root()->biasResultsFile;
    // The caller owns the lookup. A child opens its root's file, and the result is null while no
    // run is shown.
    return path.empty() ? nullptr : openBiasResults(path, simDataSigDigits()).release();
}

void schematic::showBiasOnReadPage(page& pg) {
    // Values are found by netlist names, so without an alias lookup there is nothing to show even
    // when a results file is set.
    if (!cfg_BiasBackAnnotate.value || !hasBiasResults() || !aliasLookup()) return;
    std::unique_ptr<biasResultLookup> results(loadBiasResults());
    if (!results) return;
    pg.updateSimViewPoints(results.get());
    pg.showBiasVoltages(results.get());
    // Set only after values went onto a page; setModified uses it to pick the designs to draw
    // again.
    biasValuesShown = true;
}

// Unlike touch, this leaves `changeTime` alone: a tool's netlist record stays current, while the
// question without a tool now answers false.
void schematic::pageChanged() {
    schematic* r = root();
    r->modified = 1;
    r->autosaveDirty = 1;
}

void schematic::setModifiedFlag(int v) {
    schematic* r = root();
    r->modified = v;
    // Clearing the flag keeps the old time, since netlist records are compared with the last real
    // change.
    if (v) r->changeTime = now();
}

void schematic::markNeedsSave() {
    schematic* r = root();
    r->flags |= designNeedsSave;
    r->autosaveDirty = 1;
}

void schematic::simulationLaunched() {
    schematic* r = root();
    r->simState = simLaunched;
    changeRecord* s = r->changes.find('s');
    // An existing 's' record is reused for the next run; one is appended only when the log has
    // none.
    if (!s) s = r->changes.append(std::make_unique<changeRecord>(0, nullptr, 's', 0, "", 0));
    s->setTime(0);
    s->status = statusSimulationLaunched;
    r->flags |= designNeedsSave;
    r->autosaveDirty = 1;
}

void schematic::simulationFinished(int failed) {
    schematic* r = root();
    changeRecord* s = r->changes.find('s');
    if (!s) s = r->changes.append(std::make_unique<changeRecord>(0, nullptr, 's', 0, "", 0));
    s->setTime(0);
    r->simState = failed ? simFailed : simResults;
    s->status = failed ? statusSimulationFailed : 0;
}

// ---- attributes ------------------------------------------------------------------------------

const char* schematic::attributeValue(const char* name) const {
    attrPair* p = name ? attributes.find(name) : nullptr;
    // The text belongs to the stored pair, so do not hold the pointer across setAttribute or
    // removeAttribute.
    return p ? p->value : nullptr;
}

// A null value is stored as an empty string, not removed. The save marks go on this design, not on
// the root.
void schematic::setAttribute(const char* name, const char* value) {
    if (!name || !*name) return;
    if (attrPair* p = attributes.find(name)) {
        p->setValue(value ? value : "");
    } else {
        attributes.append(new attrPair(name, value ? value : ""));
    }
    flags |= designNeedsSave;
    autosaveDirty = 1;
}

void schematic::removeAttribute(const char* name) {
    if (attrPair* p = name ? attributes.find(name) : nullptr) {
        attributes.remove(p);
        delete p;
    }
    flags |= designNeedsSave;
    autosaveDirty = 1;
}

const char* schematic::implementationName() const {
    const char* v = attributeValue("IMPL");
    return v && *v ? v : nullptr;
}

// Null removes IMPL, while an empty string stays as an empty attribute; implementationName gives
// null for both. The separator is derived from IMPL, so it is refreshed after either.
void schematic::setImplementation(const char* value) {
    if (value) setAttribute("IMPL", value);
    else removeAttribute("IMPL");
    updatePathSeparator();
}

void schematic::updatePathSeparator() {
    const char* impl = implementationName();
    hier.setTopSeparator(impl && isXilinxLibName(impl) ? '/' : '.');
}

void schematic::takeNetlistSettings() {
    // The design's own setting wins; a design without one takes the default the Netlist Setting
    // dialog saved ("Save as Default").
    char buffer[1024];
    // The returned pointer may point into `buffer`, which the next lookup overwrites, so each
    // value is used up before the next call.
    const auto value = [&](const char* key) -> const char* {
        if (const char* v = attributeValue(key); v && *v) return v;
        return theCfgStore.getString("NETLIST SETTING", key, buffer, sizeof buffer);
    };
    // When neither the design nor the saved default gives a value, the member keeps what it had.
    // Any text other than "Hierarchical", in any case, means flat.
    if (const char* v = value("NetlistFormat"); v && *v) hierarchicalNetlist = strcasecmp(v, "Hierarchical") == 0;
    if (const char* v = value("UseTemplates"); v && *v) useTemplates = v;
    if (const char* v = value("MakeDotParamGlobal"); v && *v) dotParamGlobal = strcasecmp(v, "TRUE") == 0;
}

void schematic::storeNetlistSettings() {
    setAttribute("NetlistFormat", hierarchicalNetlist ? "Hierarchical" : "Flat");
    setAttribute("UseTemplates", useTemplates.c_str());
    setAttribute("MakeDotParamGlobal", dotParamGlobal ? "TRUE" : "FALSE");
    touch();
}

void schematic::translatorValue(const char* name, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    buffer[0] = 0;
    if (!name) return;
    schematic* r = root();
    attribute* a = r->translators.findByName(name);
    if (!a || !a->value) return;
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", a->value);
}

void schematic::setSetupFlag(unsigned bit, bool on) {
    if (on) setupFlags |= bit;
    else setupFlags &= ~bit;
}

std::string schematic::filePath() const { return file ? file->path().toString() : std::string(); }

std::string schematic::pathWithExtension(const char* extension) const {
    std::string p = filePath();
    if (p.empty()) return p;
    std::size_t slash = p.find_last_of("/\\");
    // A dot counts only after the last slash. With ".sub", "/d.v2/amp.sch" and "/d.v2/amp" both
    // become "/d.v2/amp.sub"; the dot in the folder name is left alone.
    std::size_t dot = p.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
    return p + (extension ? extension : "");
}

// ---- change-record questions -----------------------------------------------------------------

bool schematic::isNetlistCurrent(const char* tool) {
    // A child's own netlist record is enough if it is no older than the last change of the design
    // directly above. Otherwise the question passes upward, and without a tool the root's
    // `modified` decides.
    if (!isRoot()) {
        if (tool) {
            changeRecord* i = changes.find('i', tool);
            if (i && (i->status == 0 || i->status == statusErcWarning) && i->time >= parent->changeTime) return true;
        }
        return parent->isNetlistCurrent(tool);
    }
    if (!tool) return modified == 0;
    changeRecord* i = changes.find('i', tool);
    // Equal times count as current: with a change at 100, a record of 100 passes and one of 99
    // does not. An ERC warning does not spoil the netlist.
    return i && (i->status == 0 || i->status == statusErcWarning) && i->time >= changeTime;
}

bool schematic::hasPackagingRecord() {
    changeRecord* p = root()->changes.find('p');
    return p && p->status != statusPackagingInvalid;
}

bool schematic::isAnnotated() const {
    changeRecord* a = changes.find('a');
    return a && a->status != 0;
}

bool schematic::hasErcErrors() const {
    changeRecord* e = changes.find('e');
    return e && e->status != 0;
}

symdef* schematic::findSymbol(const char* name) { return findSymbolDef(name); }

symdef* schematic::findMarkerSymbol(const char* name) {
    return name && *name ? theMarkerLibraries().findSymbol(name, false, nullptr) : nullptr;
}

// The symbol is measured at the origin, shifted into the corner and added, with the modified state
// saved before and put back after.
int schematic::placeTitleBlock(page* pg) {
    const char* name = cfg_dfltTitleSym.value;
    if (!pg || !name || !*name || pg->findTitleBlock()) return 0;
    symdef* symbol = findSymbol(name);
    if (!symbol) {
        reportAt(msgCannotFindSymbol, name, pg->getNumber(), nullptr);
        return msgCannotFindSymbol;
    }
    auto* title = dynamic_cast<annotation*>(page::makeItemForSymbol(nextItemId(), symbol, name));
    if (!title) return 1;
    // The sheet's drawing area in drawing units, as the page's other placements measure it.
    int width = 0, height = 0, letter = 'A', unit = 'i';
    pg->getSheetSize(&width, &height, &letter, &unit);
    if (letter != 'X' && letter != 'x') {
        int pinToPin = 0;
        ::getSheetSize(letter, nullptr, nullptr, &pinToPin, nullptr);
        // Sheets with a letter other than X have their size converted by that letter's pin
        // spacing; X sizes are used as the page gives them.
        unscaleByGrid(pinToPin, static_cast<char>(unit), &width, &height);
    }
    box b;
    symbol->placedBox(&b, point{0, 0}, 0, 0);
    b.normalize();
    // On the grid (of 10), its right and bottom edges at or just inside the area's.
    const point at{std::max(0, (width - b.x2) / 10 * 10), std::max(0, (height - b.y2) / 10 * 10)};
    // For width 1700 and a symbol reaching x 423, 1277 rounds down to 1270, putting the right edge
    // at 1693. A symbol larger than the sheet gives a negative difference and is held at 0.
    title->moveBy(at);
    std::int64_t before[4];
    // Must come before addToPage, whose marks the restore below takes back; the page's own state
    // is kept separately.
    saveModifiedState(before);
    const int pageState = pg->state;
    title->addToPage(pg, 0);
    pg->state = pageState;
    restoreModifiedState(before);
    return 0;
}

// ---- smaller services ------------------------------------------------------------------------

void schematic::saveModifiedState(std::int64_t record[4]) const {
    // The slot order must match restoreModifiedState. The values are this design's own fields, not
    // the root's.
    record[0] = modified;
    record[1] = flags;
    record[2] = autosaveDirty;
    record[3] = changeTime;
}

void schematic::restoreModifiedState(const std::int64_t record[4]) {
    modified = static_cast<int>(record[0]);
    flags = static_cast<unsigned>(record[1]);
    autosaveDirty = static_cast<int>(record[2]);
    changeTime = record[3];
}

int schematic::hasSimulationResults() {
    schematic* r = root();
    // A failed run counts as having results; a stale one does not.
    return r->simState == simFailed || r->simState == simResults;
}

bool schematic::isImplementation(const char* name) const {
    const char* v = attributeValue("IMPL");
    return v && name && strcasecmp(v, name) == 0;
}

bool schematic::hasImplementation() const {
    const char* v = implementationName();
    // True only when IMPL names a Xilinx library, not for just any implementation.
    return v && isXilinxLibName(v);
}

int schematic::simDataSigDigits() {
    schematic* r = root();
    // The attribute wins whenever it is present, even empty; text that is not a number reads as 0.
    if (const char* v = r->attributeValue("SimDataSigDigits")) return std::atoi(v);
    return cfg_SimulationDataSigDigits.value;
}

void schematic::setSimDataSigDigits(int n) { root()->setAttribute("SimDataSigDigits", std::to_string(n).c_str()); }

std::string schematic::expandRefdes(const char* templ) { return counters.expand(templ); }

std::string schematic::subcircuitPath() const { return pathWithExtension(".sub"); }

std::string schematic::simulatorOutputPath() { return root()->pathWithExtension(".out"); }

int schematic::dslFileList(std::vector<std::string>* out) const {
    const std::string cnl = pathWithExtension(".cnl");
    if (cnl.empty() || ::access(cnl.c_str(), F_OK) != 0) return 0;
    // Without a list to fill, the existence of the file is the whole answer.
    if (!out) return 1;
    zfile f(pathName(cnl), "rb");
    char line[1024];
    int err = 0;
    bool inList = false;
    // Lines up to "@dslfiles" are skipped and the next line starting with '@' ends the list.
    // Entries are appended, so what `out` already held stays.
    while (f.readLine(line, sizeof line, &err)) {
        if (!inList) {
            inList = strcasecmp(line, "@dslfiles") == 0;
            continue;
        }
        if (line[0] == '@') break;
        out->emplace_back(line);
    }
    return 1;
}
