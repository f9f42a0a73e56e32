// The terminal matching page.
#include "editor/symbols/wizards/matchpins.h"
#include "editor/symbols/wizards/wizresources.h"
#include "editor/dialogs/modeltext.h"

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "platform/base/atomicfile.h"

#include <strings.h>

namespace {

namespace ids = matchPageIds;

// The same leading '>' marks an optional terminal row and a hidden pin entry, so one test serves
// both lists. An empty string counts as plain.
bool optional(const std::string& s) { return !s.empty() && s[0] == '>'; }

bool beginsNoCase(const std::string& text, const std::string& start) {
    return text.size() >= start.size() && strncasecmp(text.c_str(), start.c_str(), start.size()) == 0;
}

// Words separated by blanks and tabs.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(" \t", at)) != std::string::npos) {
        const std::size_t end = text.find_first_of(" \t", at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        // When the last word reaches the end of the text, `at` becomes npos. The next search then
        // finds nothing and the loop ends.
        at = end;
    }
    return out;
}

const char* const instructions = "For each subcircuit terminal, click the symbol pin name that corresponds to it.";

}  // namespace

// ---- The matching ---------------------------------------------------------------------------------

std::vector<std::string> terminalMatching::pinEntries(const libsymdef& symbol) {
    // The order matters to setDefaults, whose fallback pairs by position. With pins A, B and C and
    // a TEMPLATE that names %B and then %A, the entries are B, A, C.
    std::vector<std::string> out;
    auto add = [&out](const pindef* p) {
        if (!p || p->getFloatMode() == 'u') return;
        const std::string entry = (p->hidden ? ">" : "") + std::string(p->getName());
        // Compares the whole entry, mark included, so a pin named in the TEMPLATE isn't added
        // again by the loop over all pins.
        for (const std::string& e : out)
            if (e == entry) return;
        out.push_back(entry);
    };
    // A lone "%" has no name after it and is passed over, as is a "%" name that no pin of the
    // symbol bears.
    if (const attribute* t = symbol.attributes.findByName("TEMPLATE"))
        for (const std::string& w : words(t->value))
            if (w.size() > 1 && w[0] == '%')
                if (const pindef* p = symbol.findPinByName(w.c_str() + 1)) add(p);
    for (int i = 0; i < symbol.pinCount(); ++i) add(symbol.pinAt(i));
    return out;
}

std::vector<std::string> terminalMatching::terminalRows(const subcktCursor& header) {
    // words() splits at tabs too, so a fresh row can't contain one. The first tab in a row is
    // therefore the one match() put there.
    return words(header.terminalText(true));
}

// The index isn't checked here. match() tests its range first, and the loops in this file stay
// within the rows.
std::string terminalMatching::terminalOf(int row) const {
    const std::string& r = rows[static_cast<std::size_t>(row)];
    // Without a tab, find gives npos and substr returns the whole row, which is the terminal
    // itself.
    return r.substr(0, r.find('\t'));
}

std::string terminalMatching::pinOf(int row) const {
    const std::string& r = rows[static_cast<std::size_t>(row)];
    const std::size_t tab = r.find('\t');
    return tab == std::string::npos ? std::string() : r.substr(tab + 1);
}

// With rows "1<tab>A" and "2", matching pin A to row 1 leaves "1" and "2<tab>A". A list without a
// selection gives a negative index, which is refused here and changes nothing.
bool terminalMatching::match(int row, int pin) {
    if (row < 0 || pin < 0 || row >= static_cast<int>(rows.size()) || pin >= static_cast<int>(pins.size()))
        return false;
    const std::string& p = pins[static_cast<std::size_t>(pin)];
    if (optional(terminalOf(row)) != optional(p)) return false;
    // The pin is released wherever it stands before it is assigned, so two rows can't hold the
    // same pin.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        if (pinOf(r) == p) rows[static_cast<std::size_t>(r)] = terminalOf(r);
    // Rebuilding from terminalOf drops the pin the row held before. That pin is then unmatched
    // until it is chosen for another row.
    rows[static_cast<std::size_t>(row)] = terminalOf(row) + "\t" + p;
    return true;
}

// The n-th "%" name in the template belongs to row n. The names are all looked up before a row is
// touched, because one that finds no pin makes the whole template unusable and switches to pairing
// by position.
void terminalMatching::setDefaults(const char* templateText) {
    std::vector<int> found;
    bool all = templateText != nullptr;
    if (templateText) {
        const std::string t = templateText;
        // Stops at as many names as there are rows, so later "%" names in the template have no
        // influence.
        for (std::size_t at = t.find('%'); at != std::string::npos && found.size() < rows.size();
             at = t.find('%', at + 1)) {
            const std::size_t end = t.find(' ', at + 1);
            const std::string name = t.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            int hit = -1;
            // The comparison ignores case and accepts a pin entry that begins with the name. Plain
            // entries are tried first, and hidden ones, with their ">", only when no plain one
            // fits.
            for (int i = 0; i < static_cast<int>(pins.size()) && hit < 0; ++i)
                if (beginsNoCase(pins[static_cast<std::size_t>(i)], name)) hit = i;
            for (int i = 0; i < static_cast<int>(pins.size()) && hit < 0; ++i)
                if (beginsNoCase(pins[static_cast<std::size_t>(i)], ">" + name)) hit = i;
            if (hit < 0) all = false;
            found.push_back(hit);
        }
    }
    if (all) {
        for (int i = 0; i < static_cast<int>(found.size()); ++i) match(i, found[static_cast<std::size_t>(i)]);
        return;
    }
    // match() refuses a position past the last pin and a pair of different kinds, so such rows
    // keep what they had.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) match(i, i);
}

int terminalMatching::matchedCount() const {
    int n = 0;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) n += pinOf(r).empty() ? 0 : 1;
    return n;
}

// ---- The page -----------------------------------------------------------------------------------

int (*mgrWizMatchPins::startEditor)(const std::string&, int, const std::string&) = startTextEditor;

mgrWizMatchPins::mgrWizMatchPins(const std::string& name, subcktLibrary* m, wizSymbolSlot* s, symWizardWindow* h)
    : mgrWizPicture("DLGWIZ_TEMPLATE_GEN", ids::help, ids::picture), subcircuit(name), models(m), slot(s), host(h) {
    // The symbol is named after the subcircuit as soon as the page is made, ahead of initDialog.
    if (slot && *slot) nameSubcircuitSymbol(*(*slot)->symbol(), subcircuit);
}

// The first showing reads the file and works out the lists. A later showing of the same page
// object only refills the controls from the members, so pairs made earlier survive.
int mgrWizMatchPins::initDialog() {
    mgrWiz::initDialog();
    if (host) host->setStatusText(wizText(ids::prompt).c_str());
    setItemText(601, instructions);
    clearPicture();
    libsymdef* symbol = slot && *slot ? (*slot)->symbol() : nullptr;
    if (showings++ == 0) {
        std::string bytes;
        if (models) plat::readWholeFile(models->path(), bytes);
        for (std::string& line : modeltext::splitLines(bytes)) fileLines.push_back(std::move(line));
        shownText = subcktText(fileLines, subcircuit);
        // The layer changes below go to a copy, so the symbol in the slot keeps its own pin
        // layers.
        if (symbol && (display = heldSymbol::copyOf(*symbol, "modSym"))) {
            libsymdef& d = *display->symbol();
            for (int i = 0; i < d.pinCount(); ++i) {
                pindef* p = d.pinAt(i);
                if (!p) continue;
                // Only layer 0 is replaced; a name or number that already has another layer keeps
                // it.
                if (p->name.layer == 0) p->name.setLayer(layerPinName);
                attribute* number = p->attributes ? p->attributes->findById(ATTR_PIN) : nullptr;
                if (number && number->valueLayer == 0) number->valueLayer = layerPinNumber;
            }
        }
        // The entries come from the symbol in the slot, since storeData writes its TEMPLATE there.
        if (symbol) matching.pins = terminalMatching::pinEntries(*symbol);
        if (models) {
            subcktCursor cursor = models->cursor();
            if (cursor.find(subcircuit)) matching.rows = terminalMatching::terminalRows(cursor);
        }
    }
    for (const std::string& line : shownText.lines) listAddString(ids::fileText, line.c_str());
    // If no copy could be made, the symbol itself is shown with its layers as they are.
    if (display) showSymbol(display->symbol());
    else if (symbol) showSymbol(symbol);
    const int stops[] = {ids::pinColumn};
    listSetTabStops(ids::terminals, 1, stops);
    SendDlgItemMessage(window, ids::pins, LB_RESETCONTENT, 0, 0);
    for (const std::string& p : matching.pins) listAddString(ids::pins, p.c_str());
    showRows(0);
    return 1;
}

// Rebuilds the terminal list from `matching.rows`, so call it after the rows change. A `selectRow`
// past the end leaves no row selected.
void mgrWizMatchPins::showRows(int selectRow) {
    SendDlgItemMessage(window, ids::terminals, LB_RESETCONTENT, 0, 0);
    for (const std::string& r : matching.rows) listAddString(ids::terminals, r.c_str());
    if (selectRow < static_cast<int>(matching.rows.size())) listSetCurSel(ids::terminals, selectRow);
    listSetCurSel(ids::pins, -1);
}

int mgrWizMatchPins::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (id == ids::pins && code == LBN_SELCHANGE) {
        const int row = listCurSel(ids::terminals);
        // Moves on to the next terminal, so the user can click pins one after another. With three
        // rows, matching the last calls showRows(3), which selects nothing. A refused pair leaves
        // both lists untouched.
        if (matching.match(row, listCurSel(ids::pins))) showRows(row + 1);
        return 0;
    }
    if (id == ids::setDefaults) {
        const libsymdef* symbol = slot && *slot ? (*slot)->symbol() : nullptr;
        matching.setDefaults(symbol ? symbolAttribute(*symbol, "TEMPLATE") : nullptr);
        showRows(0);
        return 0;
    }
    if (id == ids::viewFile) {
        if (models) startEditor(cfg_TEXTEDITCMD.value, static_cast<int>(shownText.first) + 1, models->path());
        return 0;
    }
    return mgrWizPicture::onCommand(id, code, lParam);
}

int mgrWizMatchPins::storeData() {
    libsymdef* symbol = slot && *slot ? (*slot)->symbol() : nullptr;
    if (!symbol) return 1;
    const subcktTemplate t = buildSubcktTemplate(matching.rows);
    // Both counts have to agree: three terminals that are all matched still fail against four pin
    // entries.
    if (t.matched != static_cast<int>(matching.pins.size()) || t.matched != static_cast<int>(matching.rows.size())) {
        // Removes a TEMPLATE that may be left from before, so the symbol doesn't keep one that
        // disagrees with the rows on the page.
        removeSymbolAttribute(*symbol, "TEMPLATE");
        errorBox(subcktMessages::notAllMatchedText, window);
        return 1;
    }
    for (const auto& [pin, net] : t.hiddenPins) symbol->setImplicitPin(pin.c_str(), net.c_str(), false);
    setSymbolAttribute(*symbol, "TEMPLATE", t.text.c_str());
    return 0;
}

mgrWizIf* mgrWizMatchPins::nextPage() { return new mgrWizSymbolDesc(slot, true, host); }

dlglayout::dialogLayout matchPinsLayout() {
    using namespace dlglayout;
    // The headings use the same `pinColumn` stop that initDialog gives the terminal list, which
    // keeps "Pin Name" above the pins.
    dialogLayout l{
        "DLGWIZ_TEMPLATE_GEN",
        "Symbol Wizard: Match subcircuit terminals to symbol pins",
        {{message(601, 70, 2).over(3)},
         {headings({"Subcircuit Terminal", "Pin Name"}, {ids::pinColumn}), label("Pin Names"), label("Symbol")},
         {list(ids::terminals, 30, 8).with(LBS_USETABSTOPS | LBS_NOTIFY), list(ids::pins, 16, 8).with(LBS_NOTIFY),
          message(ids::picture, 24, 8).with(SS_OWNERDRAW)},
         {button("Set Default Pin Names", ids::setDefaults).over(3)},
         {group("Model Library File", {{list(ids::fileText, 66, 6).with(WS_HSCROLL).over(2)},
                                       {button("View Library File", ids::viewFile),
                                        label("Click here to view the entire model library file.")}})
              .over(3)}},
        wizPageButtons({wizButtons::finish})};
    l.place = buttonPlace::below;
    return l;
}
