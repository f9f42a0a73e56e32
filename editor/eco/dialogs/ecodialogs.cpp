/*
 * Runs the change-order preview lists and the Back Annotate file dialog. A preview turns each
 * record into an item with its text, spreads the selectable items over the deletion, addition and
 * change lists, and on OK reads the selected rows back as item indices. Callers then ask for the
 * outcome and the records left unselected, which depend on that reading having been done while the
 * window existed. The same items can be written to a file or sent through a replaceable printer
 * hook, and forward records go to a viewer hook. Back Annotate picks a tool format and a file, and
 * keeps the file open for its caller.
 */
#include "editor/eco/dialogs/ecodialogs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "editor/draw/devices/printer.h"
#include "editor/eco/ecomessages.h"
#include "editor/foundation/gui/commondlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/zfile.h"
#include "editor/tools/tooldesc.h"
#include "platform/base/nocase.h"

using namespace dlglayout;

namespace {

ecoTextFileAction defaultPrinter() {
    return [](const std::string& path) {
        gdiPrinterSettings printer(0);
        return printer.printTextFile(path.c_str(), "** ECO Preview List **", ecomsg::previewReport, 0, 0);
    };
}

// Stays callable, since setEcoListPrinter puts the default back when given an empty function.
// g_viewer may be empty and is tested before use.
ecoTextFileAction g_printer = defaultPrinter();
ecoTextFileAction g_viewer;  // the program installs the text editor's launcher

// A new empty file in the temporary folder, named prefix + six characters + suffix and made with
// an exclusive open, so that nobody else's file is taken over; empty when none could be made.
std::string makeTempFile(const char* prefix, const char* suffix) {
    std::error_code ec;
    std::string folder = std::filesystem::temp_directory_path(ec).string();
    // Without a usable temporary folder the file goes into the current directory.
    if (ec || folder.empty()) folder = ".";
    std::string name = folder + "/" + prefix + "XXXXXX" + suffix;
    // mkstemps writes the chosen characters over the six X's, so it needs a writable,
    // zero-terminated copy. The suffix length tells it where the X's end: "bcologXXXXXX.txt" has a
    // suffix of 4.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back(0);
    const int fd = mkstemps(buffer.data(), static_cast<int>(std::strlen(suffix)));
    if (fd < 0) return "";
    ::close(fd);
    // The file now exists, empty and closed, and whoever receives the name has to remove it.
    return buffer.data();
}

// The size limits how much text a record may give: the lists use 132, the written report 2048. A
// record that describes itself with null yields an empty string, which callers treat as nothing to
// show.
std::string description(const ecoObj& record, int size) {
    std::vector<char> buffer(static_cast<std::size_t>(size));
    const char* text = record.describe(buffer.data(), size);
    return text ? text : "";
}

cell listLabel(const char* text) { return label(text); }

std::vector<row> listRows(bool withSelection) {
    // Extended selection allows several rows to be chosen with Shift and Ctrl. The plain form
    // leaves it out, as its rows are not chosen one by one.
    const DWORD style = (withSelection ? LBS_EXTENDEDSEL : 0) | WS_HSCROLL;
    return {{message(ecoListWarning, 70, 2, "Warning message, if appropriate")},
            {listLabel("Delete (Components, Nets, Pins from Nets)")},
            {list(ecoListDeletions, 70, 5).with(style)},
            {listLabel("Add (Components, Nets, Pins to Nets)")},
            {list(ecoListAdditions, 70, 5).with(style)},
            {listLabel("Change (Attributes, Refdes, Footprint)")},
            {list(ecoListChanges, 70, 5).with(style)},
            {group("Output", {{radio("Printer", ecoListPrinter, true), radio("File", ecoListFile),
                               button("Print", ecoListPrint)}})}};
}

}  // namespace

// Returns the hook it replaces, so a caller can install its own for a while and put the old one
// back.
ecoTextFileAction setEcoListPrinter(ecoTextFileAction printer) {
    ecoTextFileAction before = std::move(g_printer);
    g_printer = printer ? std::move(printer) : defaultPrinter();
    return before;
}

// An empty viewer is accepted; View PCB Changes then writes its file and opens nothing.
ecoTextFileAction setEcoTextViewer(ecoTextFileAction viewer) {
    ecoTextFileAction before = std::move(g_viewer);
    g_viewer = std::move(viewer);
    return before;
}

// ---- Layouts -------------------------------------------------------------------------------------

const dialogLayout& ecoListLayout(const char* name) {
    static const dialogLayout back{
        "DLGECOLIST_SCH",
        "Back Annotate",
        listRows(true),
        {defButton("Apply", IDOK), button("&Discard All", ecoListDiscardAll), button("Cancel", IDCANCEL),
         button("&Help", 599), button("&Select All", ecoListSelectAll), button("&Unselect All", ecoListUnselectAll)}};
    static const dialogLayout forward{
        "DLGECOLIST_PCB",
        "Forward ECO",
        listRows(true),
        {defButton("Apply", IDOK), button("Cancel", IDCANCEL), button("&Help", 599),
         button("Select All", ecoListSelectAll), button("Unselect All", ecoListUnselectAll),
         button("View PCB Changes...", ecoListViewForward)}};
    static const dialogLayout plain{"DLGECOLIST",
                                    "Back Annotate",
                                    listRows(false),
                                    {defButton("&Save", IDOK), button("Cancel", IDCANCEL), button("&Help", 599)}};
    // A name that matches neither selecting form gets the plain one.
    if (std::strcmp(name, "DLGECOLIST_SCH") == 0) return back;
    if (std::strcmp(name, "DLGECOLIST_PCB") == 0) return forward;
    return plain;
}

const dialogLayout& backAnnotateLayout() {
    static const dialogLayout layout{
        "DLGBKANN",
        "Back Annotate",
        {{label("&ECO File Name:"), field(bkAnnFileName, 40)}, {label("ECO &File Format:"), combo(bkAnnFormat, 24)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Browse...", bkAnnBrowse)}};
    return layout;
}

void registerEcoDialogResources(HINSTANCE instance) {
    for (const char* name : {"DLGECOLIST_SCH", "DLGECOLIST_PCB", "DLGECOLIST"})
        registerLayout(ecoListLayout(name), instance);
    registerLayout(backAnnotateLayout(), instance);
}

// ---- The preview list ----------------------------------------------------------------------------

mgrECOLst::mgrECOLst(trowECO* records, unsigned caption, unsigned warning, int helpId, int backForm, trowECO* forward,
                     const char* listFilePath, int printer)
    : dlgMgr(0),
      container(records),
      forwardContainer(forward),
      captionId(caption),
      warningId(warning),
      outputToPrinter(printer),
      listFile(listFilePath ? listFilePath : "") {
    // A back form takes precedence over forward records, and with neither the plain save form is
    // used.
    setTemplate(backForm ? "DLGECOLIST_SCH" : forward ? "DLGECOLIST_PCB" : "DLGECOLIST");
    helpContext = helpId;
    selecting = backForm || forward;
    // The file is made only when there are forward records to view. An empty path, also the result
    // of a failed creation, later disables the View button.
    if (forward && !forward->all.empty()) forwardReportPath = makeTempFile("bcolog", ".txt");
    if (!container) return;
    for (const auto& r : container->all) {
        item entry;
        // The pointer is borrowed from the container, so the records must outlive the dialog and
        // whatever list unselectedRecords fills.
        entry.data = r.get();
        entry.text = description(*r, 132);
        // Records up to ecoSynchronized, and those without text, stay in items but are not listed,
        // written or reported as unselected.
        entry.selectable = r->code > ecoSynchronized && !entry.text.empty() ? 1 : 0;
        const category c = categoryOf(*r);
        // counts takes in every record of the category, selectableCounts just those that can be
        // listed.
        ++counts[c];
        if (entry.selectable) ++selectableCounts[c];
        items.push_back(std::move(entry));
    }
}

// The forward report lasts as long as the dialog object, so it can be viewed repeatedly and is
// removed here.
mgrECOLst::~mgrECOLst() {
    if (!forwardReportPath.empty()) std::remove(forwardReportPath.c_str());
}

// Codes below 8 are taken as deletions before the addition range is tested. Anything outside both
// falls to change, so a new kind of record lands there unless it gets a test of its own.
mgrECOLst::category mgrECOLst::categoryOf(const ecoObj& record) {
    if (record.code < 8) return deletion;
    if (record.code >= ecoAddComp && record.code <= ecoAddPinToNet) return addition;
    return change;
}

int mgrECOLst::initDialog() {
    // Indexed by category, like longest and rows_, so this order must agree with the numbering of
    // deletion, addition and change.
    const int ids[3] = {ecoListDeletions, ecoListAdditions, ecoListChanges};
    int longest[3] = {};
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].selectable) continue;
        const int c = categoryOf(*items[i].data);
        listAddFitted(ids[c], items[i].text.c_str(), &longest[c]);
        // Remembers which item stands in each list row. If items 0 and 2 are deletions and item 1
        // is not selectable, the deletions get {0, 2}, and row 1 leads back to item 2. The lists
        // must therefore keep the order of adding.
        rows_[c].push_back(static_cast<int>(i));
    }
    // The selecting forms start with everything chosen, so pressing OK at once applies all listed
    // records.
    if (selecting) setAll(1);
    if (!container || items.empty()) disableItem(ecoListPrint);
    checkItem(outputToPrinter ? ecoListPrinter : ecoListFile);
    uncheckItem(outputToPrinter ? ecoListFile : ecoListPrinter);
    if (captionId) setTitle(ecoMessageText(captionId).c_str());
    setItemText(ecoListWarning, warningId ? ecoMessageText(warningId).c_str() : "");
    if (forwardReportPath.empty()) disableItem(ecoListViewForward);
    return 1;
}

void mgrECOLst::setAll(int select) {
    for (int id : {ecoListDeletions, ecoListAdditions, ecoListChanges})
        if (listCount(id) > 0) listSelectAll(id, select);
}

// Copies the state of the controls into outputToPrinter and selected. It has to run before the
// window goes, because outcome and unselectedRecords work from the members alone.
void mgrECOLst::gather() {
    outputToPrinter = isItemChecked(ecoListPrinter) ? 1 : 0;
    // Cleared first, so a repeated call does not add the same items twice. The plain form leaves
    // it empty.
    selected.clear();
    if (!selecting) return;
    // Deletions, changes, additions: the order the records are applied in.
    const int order[3] = {deletion, change, addition};
    const int ids[3] = {ecoListDeletions, ecoListAdditions, ecoListChanges};
    for (int c : order) {
        const int n = listCount(ids[c]);
        if (n <= 0) continue;
        std::vector<int> rows(static_cast<std::size_t>(n));
        // A failed query gives a negative count and the loop below does not run. Each row is also
        // checked against rows_ before it is turned into an item index.
        const int got = listGetSelIndices(ids[c], n, rows.data());
        for (int k = 0; k < got; ++k)
            if (rows[k] >= 0 && static_cast<std::size_t>(rows[k]) < rows_[c].size())
                selected.push_back(rows_[c][rows[k]]);
    }
}

int mgrECOLst::apply(int id) {
    switch (id) {
    case ecoListSelectAll: setAll(1); return 0;
    case ecoListUnselectAll: setAll(0); return 0;
    case ecoListDiscardAll:
        // The rows are deselected before gathering, which leaves selected empty; result is set by
        // hand because outcome recognises Discard All by it.
        setAll(0);
        gather();
        result = ecoListDiscardAll;
        return -1;
    case ecoListPrint: printOrSave(); return 0;
    case ecoListViewForward: viewForward(); return 0;
    case IDOK: gather(); return 1;
    default: return 0;
    }
}

// OK on the plain form gives 0 instead of previewApply, since nothing was selected for applying.
// Any result other than OK or Discard All counts as a cancel.
int mgrECOLst::outcome() const {
    if (result == IDOK) return selecting ? previewApply : 0;
    if (result == ecoListDiscardAll) return previewDiscardAll;
    return previewCancel;
}

// Meaningful after gather has run. With items 0, 2 and 3 selectable and {0, 2} selected, it
// appends the record of item 3; item 1 is left out because the user never saw it. The vector is
// added to, not cleared.
void mgrECOLst::unselectedRecords(std::vector<ecoObj*>* out) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].selectable) continue;
        if (std::find(selected.begin(), selected.end(), static_cast<int>(i)) == selected.end())
            out->push_back(items[i].data);
    }
}

// Returns 0 when at least one record was written, -1 when the file was made but no record had
// text, and cannotOpen when opening, writing or closing failed. Callers show a message for
// positive codes.
int mgrECOLst::writeList(const std::string& path, bool forward) const {
    int error = 0;
    zfile out(pathName(path.c_str()), "wt", &error);
    if (error || out.state() == zfile::stateFailed) return ecomsg::cannotOpen;
    int written = 0;
    auto put = [&](const ecoObj& record) {
        const std::string text = description(record, 2048);
        if (text.empty()) return;
        const std::string wrapped = wrapEcoText(text, 0);
        // After the first failed write the remaining records are no longer written, and the error
        // is kept for the end.
        if (!error) error = out.write(wrapped.data(), 1, wrapped.size());
        ++written;
    };
    // The forward report takes every forward record that has text, whereas the preview's own list
    // takes the selectable items, whether or not they are selected at the moment.
    if (forward) {
        if (forwardContainer)
            for (const auto& r : forwardContainer->all) put(*r);
    } else {
        for (const item& i : items)
            if (i.selectable) put(*i.data);
    }
    // Closing comes before the verdict, because buffered data may fail to reach the disk only
    // then.
    const int closed = out.close();
    if (error || closed) return ecomsg::cannotOpen;
    return written ? 0 : -1;
}

int mgrECOLst::printOrSave() {
    outputToPrinter = isItemChecked(ecoListPrinter) ? 1 : 0;
    std::string path;
    if (outputToPrinter) {
        path = makeTempFile("err", ".err");
    } else {
        // The question keeps the texts by pointer while it runs.
        const std::string prompt = ecoMessageText(ecomsg::previewFileName);
        const std::string title = captionId ? ecoMessageText(captionId) : std::string("Back Annotate");
        auto* ask = new mgrEdit1(prompt.c_str(), title.c_str(), listFile.c_str(), 1024, 1);
        const int answer = ask->runModal(this);
        // The answer is copied out before the dialog that holds it is deleted.
        if (answer == IDOK) path = ask->text();
        delete ask;
        if (answer != IDOK || path.empty()) return 0;
        // Kept as the name offered the next time the list is saved from this dialog.
        listFile = path;
    }
    // An empty path here means that the temporary file could not be made, which is reported like a
    // failed open.
    const int rc = path.empty() ? static_cast<int>(ecomsg::cannotOpen) : writeList(path, false);
    if (rc > 0) {
        errorBox((ecoMessageText(ecomsg::cannotOpen) + path).c_str(), window);
        if (outputToPrinter && !path.empty()) std::remove(path.c_str());
        return rc;
    }
    if (outputToPrinter) {
        g_printer(path);
        // The file goes as soon as the hook returns, so a replacement printer must have finished
        // reading it by then.
        std::remove(path.c_str());
    }
    return 0;
}

int mgrECOLst::viewForward() {
    if (forwardReportPath.empty()) return 0;
    // Each view rewrites the same temporary file. With -1 there is no text to show and the viewer
    // is not started.
    const int rc = writeList(forwardReportPath, true);
    if (rc > 0) {
        errorBox((ecoMessageText(ecomsg::cannotOpen) + forwardReportPath).c_str(), window);
        return rc;
    }
    if (rc == 0 && g_viewer) g_viewer(forwardReportPath);
    return 0;
}

// Uses the back form with no forward records and File as the initial output. The unselected
// records are handed over only when the user applied; after a cancel or Discard All the vector is
// left as it was.
int ecoListPreview::show(trowECOReader& records, unsigned captionId, unsigned warningId, int helpId,
                         std::vector<ecoObj*>* unselected) {
    auto* d = new mgrECOLst(&records, captionId, warningId, helpId, 1, nullptr, nullptr, 0);
    d->runModalHwnd(0);
    const int outcome = d->outcome();
    if (outcome == previewApply && unselected) d->unselectedRecords(unselected);
    delete d;
    return outcome;
}

// ---- The Back Annotate dialog --------------------------------------------------------------------

mgrBkAnn::mgrBkAnn(const backAnnotateRecord& record) : dlgMgr(0), record_(record) { setTemplate("DLGBKANN"); }

mgrBkAnn::~mgrBkAnn() = default;

int mgrBkAnn::initDialog() {
    // The default holds when no tool has the record's name. A matching tool replaces it with its
    // own extension, which may be empty.
    std::string extension = ".eco";
    offered_.clear();
    for (const toolDesc* t : record_.tools) {
        if (!t || !t->name) continue;
        if (plat::equalNoCase(t->name, record_.toolName)) extension = t->ECOEXT ? t->ECOEXT : "";
        if (t->ECOEXT && *t->ECOEXT) {
            comboAddString(bkAnnFormat, t->name);
            // offered_ runs parallel to the rows of the combo box, as tools without an extension
            // appear in neither; selectedTool relies on that.
            offered_.push_back(t);
        }
    }
    if (!designPath.empty()) {
        std::filesystem::path p(designPath);
        std::string ext = extension;
        // The tool may give its extension with or without the dot: for design "amp.sch" both "eco"
        // and ".eco" offer "amp.eco".
        if (!ext.empty() && ext[0] != '.') ext = "." + ext;
        p.replace_extension(ext);
        std::snprintf(record_.fileName, sizeof record_.fileName, "%s", p.string().c_str());
    }
    for (std::size_t i = 0; i < offered_.size(); ++i)
        if (plat::equalNoCase(offered_[i]->name, record_.toolName)) comboSetCurSel(bkAnnFormat, static_cast<int>(i));
    setItemText(bkAnnFileName, record_.fileName);
    selectAllText(bkAnnFileName);
    focusItem(bkAnnFileName);
    enableForTool();
    if (extension.empty()) {
        disableItem(IDOK);
        disableItem(bkAnnBrowse);
    }
    return 0;
}

const toolDesc* mgrBkAnn::selectedTool() const {
    const int i = const_cast<mgrBkAnn*>(this)->comboCurSel(bkAnnFormat);
    // With no row chosen the combo box reports a negative index, and the answer is null.
    return i >= 0 && static_cast<std::size_t>(i) < offered_.size() ? offered_[static_cast<std::size_t>(i)] : nullptr;
}

// Called at the start and after each change of format, so OK and Browse are available while an
// offered tool is selected. The file name stays as it is when the format changes.
void mgrBkAnn::enableForTool() {
    if (selectedTool()) {
        enableItem(IDOK);
        enableItem(bkAnnBrowse);
    } else {
        disableItem(IDOK);
        disableItem(bkAnnBrowse);
    }
}

int mgrBkAnn::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (id == bkAnnFormat && code == CBN_SELCHANGE) {
        enableForTool();
        return 0;
    }
    return dlgMgr::onCommand(id, code, lParam);
}

int mgrBkAnn::apply(int id) {
    if (id == bkAnnBrowse) {
        const toolDesc* tool = selectedTool();
        const char* extension = tool && tool->ECOEXT ? tool->ECOEXT : ".eco";
        auto* open = new mgrOpen(extension, nullptr, "Browse", 29316, 1);
        if (open->runCommonDialog(window) == 1) {
            char path[1024] = {};
            if (open->getPathText(path, sizeof path)) setItemText(bkAnnFileName, path);
        }
        delete open;
        return 0;
    }
    if (id != IDOK) return 0;
    const toolDesc* tool = selectedTool();
    char fileName[sizeof record_.fileName] = {};
    getItemText(bkAnnFileName, fileName, sizeof fileName);
    int error = 0;
    // Opening the file is the test that it can be read. The open file is then passed on in
    // openedFile, so the caller need not open it again.
    auto file = std::make_unique<zfile>(pathName(fileName), "r", &error);
    if (!*fileName || error || file->state() == zfile::stateFailed) {
        errorBox(ecoMessageText(ecomsg::cannotOpenEcoFile).c_str(), window);
        focusItem(bkAnnFileName);
        // The dialog stays up with the name in focus, and record_ still holds its earlier values,
        // because they are replaced only after a successful open.
        return 0;
    }
    if (tool) std::snprintf(record_.toolName, sizeof record_.toolName, "%s", tool->name);
    // Both buffers have the same size by declaration, so the whole array can be copied.
    std::memcpy(record_.fileName, fileName, sizeof fileName);
    openedFile = std::move(file);
    return 1;
}
