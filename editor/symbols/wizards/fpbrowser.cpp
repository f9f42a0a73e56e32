// The footprint browser.
#include "editor/symbols/wizards/fpbrowser.h"
#include "editor/symbols/wizards/wizresources.h"

#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/vlist.h"
#include "editor/libraries/footprints.h"
#include "runtime/textutil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Keeps what follows the last slash or backslash: "libs/dip.plb" gives "dip.plb", and a path
// without either comes back whole.
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

mgrFPBrowser::mgrFPBrowser() : mgrFPBrowser(nullptr) {}

// With a null list the browser makes its own and sets ownsList, which tells the destructor to
// delete it; a list passed in stays the caller's and must outlive the dialog.
mgrFPBrowser::mgrFPBrowser(pfpliblist* list) : dlgMgr(0), footprintList(list) {
    setTemplate("DLGFPBROWSER");
    helpContext = fpBrowserIds::help;
    if (!footprintList) {
        footprintList = new pfpliblist();
        ownsList = 1;
    }
}

mgrFPBrowser::~mgrFPBrowser() {
    if (ownsList) delete footprintList;
}

// Fills the library list and the entries once, then runs filter() and showCurrent() to bring the
// list and the fields in step. The filters only mark and index the entries from here on, so the
// indices in shownEntries_ stay valid.
int mgrFPBrowser::initDialog() {
    setItemText(fpBrowserIds::name, namePattern);
    footprintList->ensureBuilt();
    libraryNames_.clear();
    // libraryNames_ and the list box are filled side by side, because filter() uses a selected row
    // number as an index into libraryNames_. The box shows only the file name while the full path
    // is kept, so two libraries with the same file name in different directories stay distinct.
    for (genericLib* l : footprintList->libraries) {
        libraryNames_.push_back(l->fileName());
        listAddString(fpBrowserIds::libraries, fileNameOf(l->fileName()).c_str());
    }
    entries.clear();
    for (const footprintName& f : footprintList->getFootprintNames(true)) entries.push_back({f.name, f.library, 1});
    entryCount = static_cast<int>(entries.size());
    setItemText(fpBrowserIds::filterMessage, "");
    // Must come before filter(), which lets through only entries of selected libraries; with
    // nothing selected the first list would be empty.
    listSelectAll(fpBrowserIds::libraries, 1);
    SendDlgItemMessage(window, fpBrowserIds::footprints, vlmStart, 0, 0);
    filter();
    // The technology box is filled after the first filter() call, which takes an empty technology
    // or pin text to mean no restriction.
    for (unsigned m : {fpBrowserIds::all, fpBrowserIds::smt, fpBrowserIds::thru})
        comboAddString(fpBrowserIds::technologyFilter, wizText(m).c_str());
    comboSetCurSel(fpBrowserIds::technologyFilter, 0);
    setItemText(fpBrowserIds::pinFilter, "ALL");
    // Has to match the text just put in the pin field: OK compares the two, and a difference would
    // make the first OK filter again instead of accepting the name.
    std::snprintf(pinFilterText, sizeof pinFilterText, "ALL");
    showCurrent();
    focusItem(fpBrowserIds::name);
    selectAllText(fpBrowserIds::name);
    return 0;
}

// Rebuilds shownEntries_ from the pattern, pin count, technology and selected libraries, all of
// which an entry must pass. The pin count, technology and library selection are read from the
// controls, but the pattern comes from namePattern, so a pattern typed into the name field has no
// effect until OK stores it.
int mgrFPBrowser::filter() {
    char pinsText[100] = {};
    getItemText(fpBrowserIds::pinFilter, pinsText, sizeof pinsText);
    const bool anyPins = !*pinsText || strcasecmp(pinsText, "ALL") == 0;
    // strtol gives 0 for text that does not start with a number, and a negative number is raised
    // to 0, so "abc" and "-3" both match only footprints with a pin count of 0, while "14" matches
    // those with 14.
    long pins = anyPins ? 0 : std::strtol(pinsText, nullptr, 10);
    if (pins < 0) pins = 0;
    char technology[100] = {};
    comboGetSelectedText(fpBrowserIds::technologyFilter, technology, sizeof technology);
    const bool anyTechnology = !*technology || strcasecmp(technology, "ALL") == 0;
    std::vector<int> selected(libraryNames_.size());
    const int n = selected.empty()
                      ? 0
                      : listGetSelIndices(fpBrowserIds::libraries, static_cast<int>(selected.size()), selected.data());
    // A negative count from the list is taken as no selection, which then hides every entry.
    selected.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    // Compares stored library names, not the shortened ones on screen, so an entry's library must
    // equal a fileName() taken in initDialog().
    auto librarySelected = [&](const std::string& library) {
        for (int i : selected)
            if (libraryNames_[static_cast<std::size_t>(i)] == library) return true;
        return false;
    };
    shownEntries_.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entry& e = entries[i];
        const indexpfp* found = footprintList->findFootprint(e.name);
        // An entry whose name findFootprint() does not know is hidden even with all filters open,
        // and the null test has to stay ahead of the uses of found.
        e.shown = wildcardMatch(namePattern, e.name.c_str()) && found && (anyPins || found->pinCount == pins) &&
                          (anyTechnology || strcasecmp(found->technology.c_str(), technology) == 0) &&
                          librarySelected(e.library)
                      ? 1
                      : 0;
        // Indices are added in entry order, so position 0 in the list is the first shown entry. If
        // entries 0, 3 and 7 pass, position 1 leads to entry 3.
        if (e.shown) shownEntries_.push_back(static_cast<int>(i));
    }
    // The list asks for the rows it puts on screen; the entries are never copied into it.
    SendDlgItemMessage(window, fpBrowserIds::footprints, vlmReload, 0, 0);
    return shownCount();
}

// Supplies row texts on demand by turning a list position into an entry through shownEntries_. The
// text handed out points into the entry's own string, so entries must not be changed while the
// list may still use it.
LRESULT mgrFPBrowser::onListNotify(UINT msg, WPARAM wParam, LPARAM lParam) {
    const bool rowsGone = msg == vlnRowGone || msg == vlnAllRowsGone;
    // The two "gone" messages carry the control id in wParam, the others in the request that
    // lParam points to. A null lParam gives id 0, which is not the footprint list and so is
    // answered with -2.
    const int id = rowsGone ? static_cast<int>(wParam)
                   : lParam ? reinterpret_cast<const vlistReq*>(lParam)->controlId
                            : 0;
    if (id != fpBrowserIds::footprints) return -2;
    return vlistAnswerByPosition(msg, lParam, shownCount(), [this](int position) {
        const int at = shownEntries_[static_cast<std::size_t>(position)];
        return at >= 0 && at < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(at)].name.c_str()
                                                                : "";
    });
}

// Asks the control itself, so the result can be smaller than shownCount(); before there is a
// window it is 0.
int mgrFPBrowser::listRows() const {
    return window ? static_cast<int>(SendDlgItemMessage(window, fpBrowserIds::footprints, LB_GETCOUNT, 0, 0)) : 0;
}

// Takes the name field as the source: a plain name becomes the chosen footprint, while an empty
// field or a pattern clears the choice and puts namePattern back. Callers therefore set the field
// first, and run filter() first when a filter has changed, since the message depends on
// shownCount().
void mgrFPBrowser::showCurrent() {
    char text[100] = {};
    getItemText(fpBrowserIds::name, text, sizeof text);
    // A pattern in the field names no footprint.
    std::snprintf(chosen, sizeof chosen, "%s", hasWildcard(text) ? "" : text);
    setItemText(fpBrowserIds::name, *chosen ? chosen : namePattern);
    if (*chosen) vlistSelectString(fpBrowserIds::footprints, chosen);
    const indexpfp* found = *chosen ? footprintList->findFootprint(chosen) : nullptr;
    char pins[16] = {};
    // The pin field stays blank for an unknown footprint and for one without a positive pin count.
    if (found && found->pinCount > 0) std::snprintf(pins, sizeof pins, "%d", found->pinCount);
    setItemText(fpBrowserIds::pins, pins);
    setItemText(fpBrowserIds::technology, found ? found->technology.c_str() : "");
    if (shownCount() < entryCount) {
        // The pattern goes in where the message's "%s" stands (the text is never used as a format).
        std::string message = wizText(fpBrowserIds::partialList);
        // With the pattern "DIP*" the text "Partial List - %s" becomes "Partial List - DIP*"; a
        // text without the placeholder is shown as it is.
        const std::size_t at = message.find("%s");
        if (at != std::string::npos) message.replace(at, 2, namePattern);
        setItemText(fpBrowserIds::filterMessage, message.c_str());
    } else {
        setItemText(fpBrowserIds::filterMessage, wizText(fpBrowserIds::fullList).c_str());
    }
}

// The outcome travels in result, 1 for a chosen name and 2 for cancel; EndDialog gets 1 in both
// cases.
void mgrFPBrowser::finish(int code) {
    result = code;
    EndDialog(window, 1);
}

// Changes to the filters end in filter() followed by showCurrent(), in that order, so that the row
// selection and the message refer to the new list.
int mgrFPBrowser::onCommand(int id, WPARAM code, LPARAM) {
    switch (id) {
    case IDOK: {
        char text[100] = {}, pins[100] = {};
        getItemText(fpBrowserIds::name, text, sizeof text);
        getItemText(fpBrowserIds::pinFilter, pins, sizeof pins);
        bool changed = false;
        // OK on a pattern applies it and leaves the dialog open. As the pattern is then shown in
        // the field again, another OK only filters once more until a plain name is picked or
        // typed.
        if (hasWildcard(text)) {
            std::snprintf(namePattern, sizeof namePattern, "%s", text);
            changed = true;
        }
        // A changed pin text is also applied first, and a name in the field is dropped: going from
        // "ALL" to "14" with a name typed in filters the list and does not close the dialog.
        if (strcasecmp(pins, pinFilterText) != 0) {
            std::snprintf(pinFilterText, sizeof pinFilterText, "%s", pins);
            changed = true;
        }
        if (changed) {
            chosen[0] = 0;
            setItemText(fpBrowserIds::name, "");
            filter();
            showCurrent();
            return 0;
        }
        // A name typed into the field (no pattern here) is the choice, as a picked one is.
        std::snprintf(chosen, sizeof chosen, "%s", text);
        finish(1);
        return 1;
    }
    case IDCANCEL: finish(2); return 1;
    // Selecting all libraries can only widen the list, so the name in the field is kept, unlike in
    // the two cases below.
    case fpBrowserIds::selectAll:
        listSelectAll(fpBrowserIds::libraries, 1);
        filter();
        showCurrent();
        return 0;
    case fpBrowserIds::unselectAll:
        chosen[0] = 0;
        // Emptying the field makes showCurrent() find no name and show the pattern again;
        // otherwise it would take the old name back as the choice.
        setItemText(fpBrowserIds::name, "");
        listSelectAll(fpBrowserIds::libraries, 0);
        filter();
        showCurrent();
        return 0;
    case fpBrowserIds::libraries:
        if (code == LBN_SELCHANGE) {
            chosen[0] = 0;
            setItemText(fpBrowserIds::name, "");
            filter();
            showCurrent();
        }
        return 0;
    case fpBrowserIds::footprints:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            char name[100] = {};
            // Without a selected row the name field and the choice stay as they were.
            if (vlistGetSelectedText(fpBrowserIds::footprints, name, sizeof name) < 0) return 0;
            setItemText(fpBrowserIds::name, name);
            showCurrent();
            // showCurrent() has already copied the picked name into chosen, so the dialog can
            // close with it.
            if (code == LBN_DBLCLK) finish(1);
        }
        return 0;
    case fpBrowserIds::technologyFilter:
        // The headless and the real combo box both report the choice; the filter reads it anew.
        if (code == CBN_CLOSEUP || code == CBN_SELCHANGE) {
            filter();
            showCurrent();
        }
        return 0;
    default: return 0;
    }
}

dlglayout::dialogLayout footprintBrowserLayout() {
    using namespace dlglayout;
    namespace f = fpBrowserIds;
    // The library list needs LBS_EXTENDEDSEL for several libraries to be selected at once and
    // LBS_NOTIFY for its selection changes to reach onCommand(). The template name must equal the
    // one the constructor sets.
    dialogLayout l{
        "DLGFPBROWSER",
        "Footprint Browser",
        {{label("&Footprint Name:"), field(f::name, 24), label("No. Pins:"), field(f::pins, 6).with(ES_READONLY),
          label("Technology:"), field(f::technology, 6).with(ES_READONLY)},
         {virtualList(f::footprints, 30, 12).with(LBS_NOTIFY),
          group("", {{label("Footprint &Libraries:")},
                     {list(f::libraries, 24, 6).with(LBS_EXTENDEDSEL | LBS_NOTIFY)},
                     {button("&Select All", f::selectAll), button("&Unselect All", f::unselectAll)}})},
         {group("List Footprints with",
                {{label("&No. Pins:"), field(f::pinFilter, 6), label("&Technology:"), combo(f::technologyFilter, 8)}})},
         {message(f::filterMessage, 40, 1, "Filter Message")}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Help", 599)}};
    l.place = buttonPlace::below;
    return l;
}
