/*
 * Edits selected items through dialogs, sends marker traces to the waveform viewer and starts the
 * placing of text, blocks and named markers. Graphics, view, pin and colour edits run inside an
 * editCommand: versionOf gives the object to change, takeVersion is called with the old item and
 * that version, and endStep gets the number changed. The trace commands build a windowTraceContext
 * on the stack and pass it to markerTraces, which asks for names, labels and messages through its
 * overrides.
 */
#include "editor/designview/item/itemcommands.h"
#include "editor/commandframe/commandids.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/designview/edit/editcommands.h"
#include "editor/commandframe/commandcontext.h"
#include "editor/designview/draw/drawcommands.h"
#include "editor/designview/edit/editcommands.h"
#include "editor/designview/designpageview.h"
#include "editor/designview/selectionsteps.h"
#include "editor/designview/part/partcommands.h"
#include "editor/designview/page/subschematics.h"
#include "editor/dialogs/attreditdlg.h"
#include "editor/dialogs/changedlg.h"
#include "editor/dialogs/dlgresources.h"
#include "editor/dialogs/libbrowsedlg.h"
#include "editor/dialogs/propdlg.h"
#include "editor/dialogs/questions.h"
#include "editor/dialogs/symdefdlg.h"
#include "editor/document/schematic.h"
#include "editor/draw/gprim.h"
#include "editor/draw/layers.h"
#include "editor/libraries/symlib.h"
#include "editor/model/editcommand.h"
#include "editor/netlist/aliasclient.h"
#include "editor/model/blocksym.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/schgraph.h"
#include "editor/model/schitem.h"
#include "editor/model/symitems.h"
#include "editor/model/textbox.h"
#include "editor/report/markertraces.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "editor/window/selection.h"
#include "platform/base/window.h"
#include "platform/ui/resources.h"

using namespace selsteps;

namespace {

bool placingState(int s) { return s == 8 || s == 9 || s == 10; }

// The layer whose record a primitive inherits from (-1 for none of the table's).
int layerIndexOf(const gprim* g) {
    // Layers are matched by the address of their info record, not by its contents, so two layers
    // with identical settings still give different indexes. For -1, editGraphicsProperties leaves
    // the primitive out of its layer list.
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (&theLayers().layer(i).info == g->display.getLayerDefault()) return i;
    return -1;
}

}  // namespace

// --- Attributes ------------------------------------------------------------------------------------

int editSelectionAttributes(schState* st) {
    if (!st || !st->pg) return 1;
    selection& sel = st->first;
    if (sel.items.last < 0 && sel.entries.last < 0) return 1;
    page* pg = st->pg;
    int answer = answerNo;
    if (sel.count() >= 2) {
        answer = mgrYNC(itemmsg::globalEditQuestion, itemmsg::globalEditCaption).ask(ownerOf(st));
        if (answer != answerYes && answer != answerNo) return 1;
    }
    if (answer == answerYes) {
        attrList collected;
        sel.commonAttributes(&collected);
        auto* dialog = new mgrGblEdAt(&collected);
        const int r = dialog->runModalHwnd(ownerOf(st));
        // Name and value are copied into strings while the dialog still exists. The collected
        // attributes are freed after the dialog built over them, and the result is tested last so
        // that a cancel frees both too.
        const std::string name = dialog->name(), value = dialog->value();
        delete dialog;
        collected.deleteAll(0);
        if (r != IDOK) return 1;
        attrList wanted;
        wanted.append(attribute::attributeByName(name.c_str(), value.c_str()));
        // One attribute: the number of attributes changed is the number of items updated.
        int updated = 0;
        sel.applyAttributes(pg, st->design, &wanted, &updated);
        wanted.deleteAll(0);
        char text[64];
        std::snprintf(text, sizeof text, itemmsg::itemsUpdated, updated);
        showStatus(st, text);
        return 0;
    }
    // Each item's own attribute editor (and each picked attribute's value editor) in turn.
    sel.itemEditor = [](schitem* version, schematic* design, page* p) { return version->editAttributes(design, p, 0); };
    // The callback set on the selection serves just this call and is cleared afterwards, so no
    // later use of the selection finds it. resync runs whether or not something changed.
    const int changed = sel.editItems(st->design, pg);
    sel.itemEditor = nullptr;
    sel.resync(pg);
    return changed ? 0 : 1;
}

// --- Graphics Properties -----------------------------------------------------------------------------

int editGraphicsProperties(schState* st) {
    if (!st || !st->pg) return 1;
    // An instance's page shows its items' graphics as the definition has them.
    if (st->design && st->design->targetsApplied()) return 1;
    selection& sel = st->first;
    std::vector<schitem*> items;
    list2p prims;
    bool arrows = true, fill = true;
    std::vector<int> layers;
    for (list2pNode* n = sel.items.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->data);
        gprim* g = item->graphic();
        // One item without a graphic rejects the whole selection: the list is emptied, kind
        // becomes 2 below and the error box comes up. The items already gathered go unused, since
        // the function returns there.
        if (!g) {
            prims.clear();
            break;
        }
        items.push_back(item);
        prims.append(g);
        // Both flags start true and stay so only while every primitive agrees; a single one
        // without fill support makes the dialog get false for fill.
        arrows = arrows && g->supportsArrowHeads();
        fill = fill && g->supportsFill();
        const int layer = layerIndexOf(g);
        if (layer >= 0 && std::find(layers.begin(), layers.end(), layer) == layers.end()) layers.push_back(layer);
    }
    const int kind = prims.head ? graphicsListKind(prims) : 2;
    if (kind != 0 && kind != 1) {
        prims.clear();
        errorBox(itemmsg::selectGraphics, ownerOf(st));
        return 1;
    }
    displayInfo common;
    displayMask shared = 0;
    graphicsListDisplay(&shared, prims, &common);
    prims.clear();
    mgrPropertyDialog* dialog = nullptr;
    if (kind == 1) dialog = new mgrTextProperties(common, shared, layers);
    else dialog = new mgrGraphicProperties(common, shared, layers, arrows, fill);
    const int r = dialog->runModalHwnd(ownerOf(st));
    displayInfo chosen;
    displayMask changed = 0, reset = 0;
    // The result is read before the dialog is deleted, but acted on only after idPropOk. chosen
    // carries the values, while the two masks go with it to applyDisplay to mark which properties
    // were changed or reset.
    dialog->getResult(&chosen, &changed, &reset);
    delete dialog;
    if (r != idPropOk) return 1;
    page* pg = st->pg;
    editCommand scope("Graphics Properties", pg);
    scope.begin();
    int done = 0;
    for (schitem* item : items) {
        schitem* version = scope.versionOf(pg, item);
        gprim* g = version ? version->graphic() : nullptr;
        if (!g) continue;
        item->invalidate(pageDamage(pg));
        g->applyDisplay(&chosen, changed, reset);
        takeVersion(sel, pg, item, version);
        ++done;
    }
    endStep(st, scope, done);
    const COLORREF white = RGB(255, 255, 255);
    // The masks are tested along with the colours, so the notice appears when white was chosen in
    // this dialog, not when items were white already and another property was changed.
    if (((changed & DM_LINECOLOR) && chosen.LineColor == white) ||
        ((changed & DM_FILLCOLOR) && chosen.FillColor == white))
        infoBoxText(itemmsg::whiteOutline, 0, ownerOf(st));
    return done ? 0 : 1;
}

// --- Views -----------------------------------------------------------------------------------------

namespace {

// The views of a symbol as the views dialog edits them: name = value attributes (the caller's).
void fillViews(attrList& list, const std::vector<std::pair<std::string, std::string>>& views) {
    for (const auto& [name, value] : views) list.append(attribute::attributeByName(name.c_str(), value.c_str()));
}

}  // namespace

// Each selected item gets its own dialog in turn. For a block the dialog edits a list of copies,
// so no version is made until OK and a cancel leaves the page untouched. An item with neither a
// private symbol nor a library definition is passed over.
int editViews(schState* st) {
    if (!st || !st->pg) return 1;
    page* pg = st->pg;
    selection& sel = st->first;
    editCommand scope("Views", pg);
    int changed = 0;
    for (schitem* item : selectedItems(sel)) {
        char description[100] = "";
        item->describe(description, sizeof description);
        attrList views;
        auto* b = dynamic_cast<block*>(item);
        if (b && b->privateSymbol()) {
            // A block's own views are edited.
            fillViews(views, b->privateSymbol()->views);
            auto* dialog = new mgrEdVw(&views, nullptr, 0);
            const int r = dialog->runModalHwnd(ownerOf(st));
            delete dialog;
            if (r == IDOK) {
                // The modified state is saved before the version is requested, so that the failing
                // branch below can put it back and the page is not left marked for a change that
                // did not happen.
                pageModifiedState saved;
                pg->saveModifiedState(&saved);
                scope.begin();
                auto* version = dynamic_cast<block*>(scope.versionOf(pg, item));
                if (version && version->privateSymbol()) {
                    // The views are rebuilt from the dialog's list rather than merged into the old
                    // ones, so a view missing from that list is gone from the new version.
                    version->privateSymbol()->views.clear();
                    for (list2pNode* n = views.head; n; n = n->next)
                        version->privateSymbol()->setView(views.at(n)->name(), views.at(n)->value);
                    takeVersion(sel, pg, item, version);
                    ++changed;
                } else {
                    // versionOf may return the item itself, and then there is no separate version
                    // to revert.
                    if (version && version != item) version->revertVersion(pg);
                    pg->restoreModifiedState(&saved);
                }
            }
        } else if (auto* def = dynamic_cast<libsymdef*>(item->symbolDef())) {
            // A part shows its symbol's views; they belong to the library.
            for (list2pNode* n = def->views.head; n; n = n->next)
                views.append(attribute::attributeByName(def->views.at(n)->name(), def->views.at(n)->value));
            // The dialog's result is ignored and it works on copies, so the definition's own list
            // stays as it was whatever is done in the dialog.
            auto* dialog = new mgrEdVw(&views, description, 1);
            dialog->runModalHwnd(ownerOf(st));
            delete dialog;
        }
        views.deleteAll(0);
    }
    endStep(st, scope, changed);
    return changed ? 0 : 1;
}

int editPinErc(schState* st) {
    if (!st || !st->pg) return 1;
    page* pg = st->pg;
    selection& sel = st->first;
    editCommand scope("Pin ERC", pg);
    int changed = 0;
    for (schitem* item : selectedItems(sel)) {
        char description[100] = "";
        item->describe(description, sizeof description);
        if (item->isBlock()) {
            // The dialog works on a new version's own pins; a Cancel or no change gives it back.
            pageModifiedState saved;
            // Unlike in editViews, the version must exist before the dialog opens, because the
            // dialog gets a pointer to that version's pin array. The state is therefore saved
            // before it is known whether a change will come.
            pg->saveModifiedState(&saved);
            scope.begin();
            auto* version = dynamic_cast<block*>(scope.versionOf(pg, item));
            blockSymbol* own = version ? version->privateSymbol() : nullptr;
            auto* dialog = own ? new mgrEdERC(&own->pins, description, 0) : nullptr;
            const int r = dialog ? dialog->runModalHwnd(ownerOf(st)) : IDCANCEL;
            // commit runs only after OK, and the version is kept only if it answers true. A block
            // without a private symbol has no dialog and counts as IDCANCEL, so it takes the same
            // way back as a cancel.
            if (r == IDOK && dialog->commit()) {
                takeVersion(sel, pg, item, version);
                ++changed;
            } else {
                if (version && version != item) version->revertVersion(pg);
                pg->restoreModifiedState(&saved);
            }
            delete dialog;
        } else if (symdef* def = item->symbolDef(); def && def->pinArray()) {
            // A part's pins belong to its library symbol: shown, not changed here.
            auto* dialog = new mgrEdERC(const_cast<pindefArray*>(def->pinArray()), description, 1);
            dialog->runModalHwnd(ownerOf(st));
            delete dialog;
        }
    }
    endStep(st, scope, changed);
    return changed ? 0 : 1;
}

// --- Markers ---------------------------------------------------------------------------------------

int markerAdvanced(schState* st, int repeat) {
    if (!st || !st->design || !st->pg) return 1;
    if (!repeat || !st->markedSymbolName[0]) {
        partRequest request;
        commandContext* program = programContext();
        request.libraries = program ? program->markerLibraries() : nullptr;
        request.part = st->markedSymbolName;
        auto* browser = new mgrGetp(&request, itemmsg::markAdvancedTitle, 0);
        const int r = browser->runModalHwnd(ownerOf(st));
        delete browser;
        if (r != IDOK || request.part.empty()) return 1;
        // The choice is kept in the window's fixed-size buffer, which the placing call and the
        // next repeat read. snprintf bounds and terminates it, so a name longer than the buffer is
        // cut.
        std::snprintf(st->markedSymbolName, sizeof st->markedSymbolName, "%s", request.part.c_str());
    }
    return markerPlaceNamed(st, st->markedSymbolName, repeat);
}

namespace {

// What the marker traces need of a design window: its page, design, selection and status line.
// The simulation bar's colour is not offered (a shown trace keeps the marker's own colour).
class windowTraceContext : public markerTraceContext {
public:
    // The context keeps plain pointers to the window's state and page, so it must not outlive
    // them; the commands below make one for a single call.
    explicit windowTraceContext(schState* st) : st_(st), pg_(st->pg) {}
    // The page whose markers are asked about next (the window's by default).
    void onPage(page* pg) { pg_ = pg; }
    // Markers without a LABEL have their trace too (named by its expression), as every marker
    // of the design has when all are shown.
    void withUnlabelled() { unlabelled_ = true; }
    // Builds the record for one marker on the current page; an item that is not a marker gives a
    // default query. markerViewerRecord supplies status, id, kind, label and expression, then an
    // unlabelled marker may get a built expression instead. The run's node name is looked up last,
    // so that it applies to whichever trace name was settled on.
    markerTraceQuery query(schitem* item) override {
        markerTraceQuery q;
        auto* m = dynamic_cast<marker*>(item);
        if (!m) return q;
        const std::string path = st_->design ? st_->design->hierarchyPathText() : std::string();
        std::uint32_t id = 0;
        int kind = 0;
        std::string label, expression;
        q.status = m->markerViewerRecord(pg_, path.c_str(), &id, &kind, &label, &expression);
        q.itemId = id;
        q.kind = kind;
        if (!label.empty()) q.label = label;
        q.traceName = expression;
        if (unlabelled_ && label.empty() && q.status == 0 && m->hasTool(nullptr) && pg_ && pg_->design &&
            pg_->design->hasFilePath()) {
            // One whose net cannot be named (not joined yet) has no trace, as one without a label.
            std::string built;
            if (m->viewerExpression(pg_, path.c_str(), built, 1) == 0 && !built.empty()) {
                q.label = std::string();
                q.traceName = built;
            }
        }
        if (q.status == 0 && !q.traceName.empty()) q.traceName = onRunNode(m, path, q.traceName);
        return q;
    }
    bool selectedTraceColour(std::string*, COLORREF*) override { return false; }
    void nextTraceColour() override {}
    char symbolType(schitem* item) override {
        symdef* s = item ? item->symbolDef() : nullptr;
        return s ? static_cast<char>(s->typeLetter()) : 0;
    }
    void setMarkerColour(schitem* item, COLORREF value, const std::string& name) override {
        if (auto* m = dynamic_cast<marker*>(item)) m->setColor(value, name.c_str());
    }
    std::string colourOf(schitem* item) override { return attributeValue(item, "COLOR"); }
    std::optional<std::string> recordedTrace(schitem* item) override {
        auto* b = dynamic_cast<basepart*>(item);
        attribute* a = b && b->attributes ? b->attributes->findByName("OSTLEVAR") : nullptr;
        if (!a) return std::nullopt;
        return std::string(a->value ? a->value : "");
    }
    void removeRecordedTrace(schitem*) override {}
    bool selectedLabelMatches(schitem* item, const std::string& label) override {
        if (!st_->first.contains(item)) return false;
        // The item itself is skipped, as it would otherwise match its own label. Case is ignored,
        // so OUT matches out.
        for (schitem* other : selectedItems(st_->first))
            if (other != item && strcasecmp(attributeValue(other, "LABEL").c_str(), label.c_str()) == 0) return true;
        return false;
    }
    bool resultsStale() override { return false; }
    std::string dataSet() override {
        std::string path = st_->design ? st_->design->filePath() : std::string();
        // The extension is cut only when the last dot lies in the file name. /work/amp.sch has its
        // dot at 9 and its last slash at 5 and becomes /work/amp, while /work/amp.v2/main has them
        // at 9 and 12 and stays whole.
        const std::size_t dot = path.rfind('.'), slash = path.rfind('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
        return path;
    }
    void statusText(unsigned number) override {
        char text[256] = {};
        showStatus(st_, loadResString(number, text, sizeof text));
    }
    void showMessage(unsigned number) override {
        // The count lets markerShowAll learn through said() that a box has come up already, so
        // that it does not add its own.
        ++said_;
        errorBoxIdAppend(number, nullptr);
    }
    void showText(const std::string& text) override {
        ++said_;
        infoBoxText(text.c_str(), 0, ownerOf(st_));
    }
    // How many boxes the traces have shown.
    int said() const { return said_; }
    unsigned buildMarkerExpression(schitem*) override { return 0; }

private:
    // A voltage marker's trace by the node the last run gave its net: the name the marker gives
    // (a part's or block's pin, an unlabelled wire's nearest pin) is the schematic's, the data
    // holds the run's nodes. Any name of the net on the page that the run's alias file knows
    // serves; without a run (or a name it knows) the trace keeps the marker's name.
    std::string onRunNode(marker* m, const std::string& path, const std::string& name) {
        // Only node markers with plain names are translated. A name with a parenthesis, brace or
        // comma, such as V(A,B), is taken for an expression and returned as it is.
        if (m->kind() != MARKER_NODE || name.find_first_of("(){},") != std::string::npos) return name;
        const aliasClient* aliases = runAliases();
        if (!aliases) return name;
        // The marker's own name is tried first, then the net's other names, and the first one the
        // alias file knows wins. With names OUT and N1, where only N1 maps to node 7, the result
        // is V(7). If none maps, the name comes back without V() around it.
        std::vector<std::string> names{name};
        for (std::string& other : m->netNames(path.c_str())) names.push_back(std::move(other));
        std::string node;
        for (const std::string& n : names)
            if (runNodeOf(*aliases, n, node)) return "V(" + node + ")";
        return name;
    }
    // The alias file the root design's last simulator run wrote; null when there is none.
    const aliasClient* runAliases() {
        // The flag is set before the lookup, so a missing or unreadable file is tried once per
        // context, not once per marker. Each command builds its own context, so a file written by
        // a later run is found by the next command.
        if (aliasesTried_) return aliases_.get();
        aliasesTried_ = true;
        schematic* root = st_->design ? (st_->design->root() ? st_->design->root() : st_->design) : nullptr;
        if (!root || root->filePath().empty()) return nullptr;
        const std::string path = std::filesystem::path(root->filePath()).replace_extension(".als").string();
        // The overload with an error_code reports a failed lookup as false instead of throwing out
        // of the command.
        std::error_code error;
        if (!std::filesystem::exists(path, error)) return nullptr;
        auto client = std::make_unique<aliasClient>();
        if (!client->open(path, "r")) return nullptr;
        aliases_ = std::move(client);
        return aliases_.get();
    }
    static std::string attributeValue(schitem* item, const char* name) {
        auto* b = dynamic_cast<basepart*>(item);
        attribute* a = b && b->attributes ? b->attributes->findByName(name) : nullptr;
        // A missing attribute and one with a null value both read as an empty string, so callers
        // compare text without a null test.
        return a && a->value ? a->value : "";
    }
    schState* st_;
    page* pg_;
    int said_ = 0;
    bool unlabelled_ = false;
    bool aliasesTried_ = false;
    std::unique_ptr<aliasClient> aliases_;
};

}  // namespace

int markerShowSelected(schState* st) {
    if (!st || !st->pg) return 1;
    windowTraceContext context(st);
    const std::vector<schitem*> items = selectedItems(st->first);
    // beginAdd comes before the first addMarkerTrace and sendAdds after the last, all with the
    // same context; markerShowAll keeps the same order.
    markerTraces::beginAdd(context);
    int shown = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* m = dynamic_cast<marker*>(items[i]);
        if (!m) continue;
        // The two sides of a differential pair share their LABEL and one trace: sent once.
        auto* b = static_cast<basepart*>(m);
        attribute* node = b->attributes ? b->attributes->findByName("NODE") : nullptr;
        attribute* label = b->attributes ? b->attributes->findByName("LABEL") : nullptr;
        if (node && label && label->value && *label->value) {
            bool later = false;
            // The search looks ahead only, so of several items sharing a label the last one is
            // sent. With A labelled out and B labelled OUT after it, A is skipped and B goes to
            // the viewer. A marker without NODE or with an empty LABEL is not held back.
            for (std::size_t j = i + 1; j < items.size() && !later; ++j) {
                auto* o = dynamic_cast<basepart*>(items[j]);
                attribute* l = o && o->attributes ? o->attributes->findByName("LABEL") : nullptr;
                later = l && l->value && strcasecmp(l->value, label->value) == 0;
            }
            if (later) continue;
        }
        if (markerTraces::addMarkerTrace(context, m, false) == 1) ++shown;
    }
    markerTraces::sendAdds(context);
    showStatus(st, "");
    return shown ? 0 : 1;
}

int markerShowAll(schState* st) {
    if (!st || !st->design || !st->pg) return 1;
    schematic* design = st->design;
    showStatus(st, editmsg::searchingMarkers);
    windowTraceContext context(st);
    context.withUnlabelled();
    markerTraces::beginAdd(context);
    int shown = 0, markers = 0;
    for (int n = 1; n <= design->pageCount(); ++n) {
        page* pg = nullptr;
        design->getPage(n, &pg);
        // A null page was not in memory before, and only such a page is unloaded after its markers
        // were read; one already loaded stays. A page that fails to load is skipped and does not
        // stop the others.
        const bool loadedHere = pg == nullptr;
        if (!pg && design->loadPage(n, &pg) != 0) pg = nullptr;
        if (!pg) continue;
        // The context has to follow the loop, since query resolves names on its current page and
        // would otherwise keep asking about the window's page.
        context.onPage(pg);
        pageItemListIter it(&pg->markers);
        for (schitem* m = it.first(); m; m = it.next()) {
            // Markers are counted apart from shown traces so that the closing box can tell a
            // design without markers from one whose markers gave no trace.
            ++markers;
            if (markerTraces::addMarkerTrace(context, m, false) == 1) ++shown;
        }
        // A page read only for its markers goes again (the traces were taken from it).
        if (loadedHere) design->unloadPage(n);
    }
    markerTraces::sendAdds(context);
    showStatus(st, "");
    // Nothing to show and nothing said yet: the user is told why no trace comes.
    if (!shown && !context.said()) infoBoxText(markers ? textNoMarkerResults : textNoMarkers, 0, ownerOf(st));
    return shown ? 0 : 1;
}

int setSelectedMarkerColor(schState* st, const char* name, COLORREF value) {
    if (!st || !st->pg || placingState(st->actionState) || st->first.items.last < 0) return 1;
    const bool none = !name || !*name || strcasecmp(name, "None") == 0;
    page* pg = st->pg;
    selection& sel = st->first;
    windowTraceContext context(st);
    editCommand scope("Marker Color", pg);
    scope.begin();
    int changed = 0;
    for (schitem* item : selectedItems(sel)) {
        // Other items in a mixed selection are passed over and not counted, so a selection without
        // markers ends with 1.
        if (!dynamic_cast<marker*>(item)) continue;
        schitem* version = scope.versionOf(pg, item);
        auto* m = dynamic_cast<marker*>(version);
        if (!m) continue;
        // None removes the colour instead of storing one under that name, and value is then
        // ignored.
        if (none) m->clearColor();
        else m->setColor(value, name);
        takeVersion(sel, pg, item, version);
        // The trace shown in the waveform viewer takes the new colour.
        markerTraces::updateMarkerTrace(context, version);
        ++changed;
    }
    endStep(st, scope, changed);
    return changed ? 0 : 1;
}

// --- Draw > Text and Block -------------------------------------------------------------------------

int drawText(schState* st, int repeat) {
    if (!st || !st->pg) return 1;
    // An earlier placement is dropped before the dialog opens, so it is gone even if the user then
    // cancels.
    st->dropPlacement();
    commandMemory& mem = memoryOf(st);
    if (!repeat || mem.textBuffer.empty()) {
        auto* dialog = new mgrAddTx(mem.textBuffer.c_str());
        const int r = dialog->runModalHwnd(ownerOf(st));
        char text[mgrAddTx::textSize] = {};
        // An answer of 1 from getText stands for empty text. OK without text clears the remembered
        // text and the command ends below with 1, so the next repeat asks again; a cancel leaves
        // the remembered text as it was.
        const int empty = r == IDOK ? dialog->getText(text, sizeof text) : 1;
        delete dialog;
        if (r != IDOK) return 1;
        mem.textBuffer = empty == 1 ? std::string() : std::string(text);
    }
    if (mem.textBuffer.empty()) return 1;
    textbox box(mem.textBuffer.c_str(), nullptr, 6);
    auto* item = new schGraph(&box);
    if (st->design) item->setId(st->design->nextItemId(), false);
    return placeNewObject(st, item, repeat);
}

int drawBlock(schState* st, int repeat) {
    if (!st || !st->pg) return 1;
    st->dropPlacement();
    // newBlock may give null, and the command then returns 1 with the earlier placement already
    // dropped.
    block* item = block::newBlock();
    if (!item) return 1;
    if (st->design) item->setId(st->design->nextItemId(), false);
    return placeNewObject(st, item, repeat);
}

// --- the program's receivers and the view's handlers -------------------------------------------------

void installAttributeDialogs() {
    // Receivers without state of their own: one pair serves every window the program opens.
    static editorAttributeDialogs dialogs;
    // Being static, both receivers outlive this function, so the pointers handed over below stay
    // valid.
    static blockPinChange blockPins;
    setAttributeDialogs(&dialogs);
    setBlockPinDialog(&blockPins);
}

// The dialog lookup is the guard that lets this be called again without registering the templates
// twice; the part strings are passed on at every call.
void registerItemCommandResources() {
    // The editor's dialogs, measured with the screen's font (known once a window is shown); once
    // while the window layer keeps them.
    if (!ui::findDialog(0, "DLGGBLED")) registerDialogResources();
    // The strings of the part commands.
    registerPartCommandStrings();
}
