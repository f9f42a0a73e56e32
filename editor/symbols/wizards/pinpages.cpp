// The symbol wizard's Add Pins and Review Pins pages.
#include "editor/symbols/wizards/pinpages.h"
#include "editor/symbols/wizards/wizresources.h"

#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/nameutil.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/wizards/chgpins.h"
#include "editor/symbols/wizards/pkgwizpage.h"
#include "runtime/textutil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace {

// The distance between neighbouring pins on one side of the symbol.
constexpr int pitch = 10;
// Indexed by the result of sideOfDirection, so the order has to follow the side numbers.
const char* const sideNames[] = {"Left", "Top", "Right", "Bottom"};

bool beginsWith(const char* text, const char* prefix) { return strncasecmp(text, prefix, std::strlen(prefix)) == 0; }

// Null when a link on the way to the pins is missing, so test the result before using it.
pindefArray* pinsOf(symWizData* d) { return d && d->symbol && d->symbol->body ? &d->symbol->body->pins : nullptr; }

}  // namespace

// The left side takes 'h' as well as letters not listed here, so each pin has a side.
int sideOfDirection(int letter) {
    switch (letter) {
    case 'd': return sideTop;
    case 'u': return sideRight;
    case 'v': return sideBottom;
    default: return sideLeft;
    }
}

int directionOfSide(int side) {
    static const int letters[] = {'h', 'd', 'u', 'v'};
    return side >= 0 && side < 4 ? letters[side] : 'h';
}

int quarterTurnsBetween(int from, int to) {
    // One quarter turn goes h -> v -> u -> d -> h.
    static const char order[] = "hvud";
    // strchr given 0 would find the terminator and yield position 4, so a zero letter is ruled out
    // first.
    const char* f = from ? std::strchr(order, from) : nullptr;
    const char* t = to ? std::strchr(order, to) : nullptr;
    if (!f || !t) return 0;
    // Adding 4 keeps the remainder from going negative. From 'd' (3) to 'h' (0) is (0 - 3 + 4) % 4
    // = 1 turn; from 'h' to 'd' it is 3.
    return static_cast<int>(((t - order) - (f - order) + 4) % 4);
}

// The order of the tests decides: "IO3" must meet the "IO" prefix before the test for a leading I,
// or it would become an input. "GND1" gives 'p' and "OUT" gives 'o', while "CLK" gives 'i' on the
// left, 'o' on the right and 'x' on the top or bottom.
int guessErcType(const char* name, int side) {
    for (const char* power : {"GND", "VCC", "VDD", "PWR"})
        if (beginsWith(name, power)) return 'p';
    for (const char* both : {"I/O", "I-O", "IO"})
        if (beginsWith(name, both)) return 'b';
    if (*name == 'I' || *name == 'i') return 'i';
    if (*name == 'O' || *name == 'o') return 'o';
    return side == sideLeft ? 'i' : side == sideRight ? 'o' : 'x';
}

// With 11 and 9, a text of ten characters stays whole and one of eleven becomes nine characters
// and "*". Null counts as an empty text.
std::string cutText(const char* text, std::size_t longAt, std::size_t keep) {
    std::string s = text ? text : "";
    if (s.size() >= longAt) s = s.substr(0, keep) + "*";
    return s;
}

// ---- mgrWizAddPins --------------------------------------------------------------------------------

mgrWizAddPins::mgrWizAddPins(symWizData* d, int adv)
    : mgrWiz(adv ? "DLGWIZADVADDPINS" : "DLGWIZBASADDPINS", addPinsIds::help), data(d), advanced(adv) {
    // If the string can't be loaded, the spacer is empty; the row still has its tabs and can be
    // traced to its pin.
    if (!loadResString(pinPageMessages::spacerLabel, spacer, sizeof spacer)) spacer[0] = 0;
}

// The first column may be cut, so the full name is repeated after the last tab. pinOfRow finds the
// pin by that part, and a change to this format has to be made there too.
std::string mgrWizAddPins::rowText(const pindef* pin) const {
    if (data->isSpacePin(pin)) return std::string(spacer) + "\t \t" + pin->getName();
    const char* number = pin->getPinNumber();
    return cutText(pin->getName(), 11, 9) + "\t" + (number ? number : "") + "\t" + pin->getName();
}

// The buffer starts zeroed, so a row that can't be read comes back as an empty text, which
// pinOfRow answers with null.
std::string mgrWizAddPins::rowAt(int s, int row) {
    char buffer[512] = {};
    listGetText(listOf(s), row, buffer, sizeof buffer);
    return buffer;
}

// Room is made for all rows of the list, then cut to the number reported. A negative result counts
// as no selection.
std::vector<int> mgrWizAddPins::selectedRows(int s) {
    std::vector<int> rows(static_cast<std::size_t>(listCount(listOf(s)) > 0 ? listCount(listOf(s)) : 0));
    const int n = rows.empty() ? 0 : listGetSelIndices(listOf(s), static_cast<int>(rows.size()), rows.data());
    rows.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return rows;
}

// Rows hold no pointer, so the pin is found again by name and side. If the left list has two rows
// "NC", the second has one such row above it and leads to the second "NC" pin on the left in array
// order.
pindef* mgrWizAddPins::pinOfRow(int s, int row) {
    pindefArray* pins = pinsOf(data);
    if (!pins) return nullptr;
    const std::string text = rowAt(s, row);
    const std::size_t tab = text.rfind('\t');
    if (tab == std::string::npos) return nullptr;
    const std::string name = text.substr(tab + 1);
    // Rows of the same name lead to the pins of that name on the side in array order.
    int before = 0;
    for (int r = 0; r < row; ++r) {
        const std::string other = rowAt(s, r);
        const std::size_t t = other.rfind('\t');
        before += t != std::string::npos && other.substr(t + 1) == name ? 1 : 0;
    }
    pindef* first = nullptr;
    int seen = 0, sameName = 0;
    for (int i = 0; i < pins->count(); ++i) {
        pindef* p = pins->pinAt(i);
        if (std::strcmp(p->getName(), name.c_str()) != 0) continue;
        ++sameName;
        if (!first) first = p;
        if (sideOfDirection(p->direction) != s) continue;
        if (seen++ == before) return p;
    }
    // A name borne by just one pin of the symbol identifies it even while its direction still
    // points to another side. With several such pins the answer would be ambiguous, so it is null.
    return sameName == 1 ? first : nullptr;
}

// `k` counts from 1, and position 1 is the side's starting point. The pin is moved first and then
// turned about its new place, so the turning doesn't shift that point.
void mgrWizAddPins::placePinOnSide(pindef* pin, int s, int k) {
    libsymdef* symbol = data->symbol;
    point start[] = {{0, 10}, {10, 0}, {symbol->width, 10}, {10, symbol->height}};
    point at = start[s];
    pindefArray* pins = pinsOf(data);
    // Unless the shape kind is 2, the side starts from the first other pin already on it, in array
    // order, and the corner above serves only while there is none.
    if (data->shapeKind != 2 && pins)
        for (int i = 0; i < pins->count(); ++i)
            if (pins->pinAt(i) != pin && sideOfDirection(pins->pinAt(i)->direction) == s) {
                at = point{pins->pinAt(i)->x, pins->pinAt(i)->y};
                break;
            }
    // On the left, starting from (0, 10), position 3 is (0, 30). Top and bottom pins advance along
    // x instead.
    if (s == sideLeft || s == sideRight) at.y += pitch * (k - 1);
    else at.x += pitch * (k - 1);
    pin->moveTo(at);
    for (int n = quarterTurnsBetween(pin->direction, directionOfSide(s)); n > 0; --n)
        pin->rotateDefaultLayout(point{pin->x, pin->y});
}

// Gives the pins of a side their places in row order. Hidden pins all go to position 1 and use up
// no place: rows A, hidden B, C get positions 1, 1 and 2.
void mgrWizAddPins::placeSide(int s) {
    int k = 0;
    for (int row = 0; row < listCount(listOf(s)); ++row) {
        pindef* pin = pinOfRow(s, row);
        if (!pin) continue;
        placePinOnSide(pin, s, pin->hidden ? 1 : ++k);
    }
}

// Called after pins are added, moved, changed or deleted. Shape kind 2 keeps its outline and
// origin; the symbol is still marked as modified and the selection is mirrored.
void mgrWizAddPins::relayout() {
    libsymdef* symbol = data->symbol;
    pindefArray* pins = pinsOf(data);
    if (data->shapeKind != 2 && pins && pins->count() > 0) {
        symbol->fitOutline(data->shapeKind == 1, 0, true);
        // The origin: the first visible left pin, else top, else right, else the last bottom one.
        pindef* chosen = nullptr;
        for (int s : {sideLeft, sideTop, sideRight}) {
            for (int i = 0; !chosen && i < pins->count(); ++i) {
                pindef* p = pins->pinAt(i);
                if (!p->hidden && !data->isSpacePin(p) && sideOfDirection(p->direction) == s) chosen = p;
            }
            if (chosen) break;
        }
        // Runs only when the three other sides gave no visible pin; space pins don't count here
        // either.
        for (int i = 0; !chosen && i < pins->count(); ++i) {
            pindef* p = pins->pinAt(pins->count() - 1 - i);
            if (!p->hidden && !data->isSpacePin(p) && sideOfDirection(p->direction) == sideBottom) chosen = p;
        }
        // With no visible pin, the origin falls back to (0, 10), the point where the left side
        // starts.
        symbol->originX = chosen ? chosen->x : 0;
        symbol->originY = chosen ? chosen->y : 10;
    }
    symbol->markModified();
    // The view is fitted only while the editor shows this symbol, so another one on display is
    // left alone.
    if (data->state && data->state->currentSymbol() == symbol) data->state->fitView();
    syncSelection();
}

// Does nothing unless the editor shows the wizard's symbol. Null entries are skipped, so callers
// can pass on what pinOfRow gives without testing it.
void mirrorPinSelection(symWizData* data, const std::vector<pindef*>& pins) {
    if (!data || !data->state || !data->symbol || data->state->currentSymbol() != data->symbol) return;
    data->state->clearSelection();
    for (auto p = pins.rbegin(); p != pins.rend(); ++p)
        if (*p) data->state->selectPin(*p);
}

void mgrWizAddPins::syncSelection() {
    std::vector<pindef*> pins;
    for (int r : selectedRows(side)) pins.push_back(pinOfRow(side, r));
    mirrorPinSelection(data, pins);
}

void mgrWizReviewPins::syncSelection() {
    std::vector<pindef*> pins;
    const int count = mgrWiz::listCount(addPinsIds::reviewList);
    // Only a positive answer counts as selected, so an error result isn't taken for a selection.
    for (int r = 0; r < count; ++r)
        if (mgrWiz::listIsSelected(addPinsIds::reviewList, r) > 0) pins.push_back(pinOfRow(r));
    mirrorPinSelection(data, pins);
}

void mgrWizAddPins::say(unsigned message, const std::string& append) {
    errorBox((wizText(message) + append).c_str(), window);
}

void mgrWizAddPins::focusSelected(int id) {
    focusItem(id);
    selectAllText(id);
}

int mgrWizAddPins::initDialog() {
    placePage();
    checkItem(addPinsIds::leftRadio);
    std::string name, number;
    // Without a symbol, or when it can't propose a free name and number, the page starts with
    // "pin1" and "1".
    if (!data->symbol || data->symbol->nextPinName(&name, &number) != 0) {
        name = "pin1";
        number = "1";
    }
    setItemText(addPinsIds::name, name.c_str());
    setItemText(addPinsIds::number, number.c_str());
    // These controls exist only in the advanced layout.
    if (advanced) {
        checkItem(addPinsIds::nameIncrement);
        checkItem(addPinsIds::numberIncrement);
        setItemText(addPinsIds::count, "1");
    }
    for (int s : {sideLeft, sideTop, sideRight, sideBottom}) listSetTabStops(listOf(s), 3, addPinsIds::tabStops);
    if (pindefArray* pins = pinsOf(data)) {
        // Sorting has to come before the lists are filled: pinOfRow tells pins of one name apart
        // by array order, so rows and array must agree.
        data->symbol->sortPins(0);
        for (int i = 0; i < pins->count(); ++i)
            listAddString(listOf(sideOfDirection(pins->pinAt(i)->direction)), rowText(pins->pinAt(i)).c_str());
    }
    focusSelected(addPinsIds::name);
    relayout();
    // The focus was set above; by the Windows dialog convention, 0 keeps the system from moving it
    // to the first control.
    return 0;
}

// Adds one pin, or on the advanced page up to 100. The local texts are stepped after each pin and
// written back, so afterwards the fields propose the next one. A problem halfway ends the loop,
// keeps the pins already added and puts the focus on the field concerned.
void mgrWizAddPins::addPins() {
    char nameText[101] = {}, numberText[101] = {};
    getItemText(addPinsIds::name, nameText, sizeof nameText);
    getItemText(addPinsIds::number, numberText, sizeof numberText);
    // One reason is reported at a time: an empty name first, then blanks or tabs, then a comma. A
    // comma or blank is refused only in the name; the number is merely required.
    const unsigned nameRefusal = !*nameText                      ? pinPageMessages::nameRequired
                                 : std::strpbrk(nameText, " \t") ? msgBlanksNotAllowed
                                 : std::strchr(nameText, ',')    ? 3030u
                                                                 : 0u;
    if (nameRefusal) {
        say(nameRefusal, "");
        focusSelected(addPinsIds::name);
        return;
    }
    if (!*numberText) {
        say(pinPageMessages::numberRequired, "");
        focusSelected(addPinsIds::number);
        return;
    }
    int count = 1;
    if (advanced) {
        char countText[32] = {};
        getItemText(addPinsIds::count, countText, sizeof countText);
        // A text that isn't a number reads as 0, and like a negative count it adds one pin. 101 is
        // refused and the field is set to 100 for another try.
        const long n = std::strtol(countText, nullptr, 10);
        if (n > 100) {
            say(pinPageMessages::tooMany, "");
            setItemText(addPinsIds::count, "100");
            focusSelected(addPinsIds::count);
            return;
        }
        if (n > 1) count = static_cast<int>(n);
    }
    data->symbol->sortPins(0);
    pindefArray& pins = data->symbol->body->pins;
    int focus = addPinsIds::name;
    // The basic page has no such radio buttons; testing `advanced` first keeps it from asking for
    // them, and it counts upwards.
    const bool nameDown = advanced && isItemChecked(addPinsIds::nameDecrement) == BST_CHECKED;
    const bool numberDown = advanced && isItemChecked(addPinsIds::numberDecrement) == BST_CHECKED;
    for (int i = 0; i < count; ++i) {
        // Tested anew for each pin because the stepped name can meet an existing one. Adding five
        // pins from D1 when D3 exists adds D1 and D2, then stops with D3 in the name field.
        if (data->symbol->findPinByName(nameText)) {
            say(pinPageMessages::duplicateName, nameText);
            focus = addPinsIds::name;
            break;
        }
        if (data->symbol->findPinByNumber(numberText)) {
            say(pinPageMessages::duplicateNumber, numberText);
            focus = addPinsIds::number;
            break;
        }
        // The symbol's array holds the pin from here on; deletePins takes it out of the array
        // before deleting it.
        auto* pin = new pindef(nameText, 'n', numberText);
        pins.add(pin);
        const int erc = guessErcType(nameText, side);
        pin->setErcType(erc);
        // Pins guessed to be power pins start hidden, so placeSide gives them no place of their
        // own.
        if (erc == 'p') pin->hidden = 1;
        pin->setFloatMode('n');
        // The pin's row isn't in the list yet, hence the + 1.
        placePinOnSide(pin, side, listCount(listOf(side)) + 1);
        const int row = listAddString(listOf(side), rowText(pin).c_str());
        listSelectItem(listOf(side), row);
        // Only a name that stands for fewer than two signals has a suffix to step. A name for
        // several ends the run after its first pin if more were asked for; for a single pin, the
        // field keeps just the part before the last '['.
        if (bitRangeCount(nameText) < 2) {
            const int failed = nameDown ? decrementNumberSuffix(nameText, sizeof nameText)
                                        : incrementNumberSuffix(nameText, sizeof nameText);
            if (failed) {
                say(pinPageMessages::cannotStepName, nameText);
                focus = addPinsIds::name;
                break;
            }
        } else if (count > 1) {
            say(pinPageMessages::multipleSignals, nameText);
            focus = addPinsIds::name;
            break;
        } else if (char* bracket = std::strrchr(nameText, '[')) {
            *bracket = 0;
        }
        // Written before the number is stepped, so if that fails the name field already shows the
        // next name.
        setItemText(addPinsIds::name, nameText);
        const int failed =
            numberDown ? decrementName(numberText, sizeof numberText) : incrementName(numberText, sizeof numberText);
        if (failed) {
            say(pinPageMessages::cannotStepNumber, numberText);
            focus = addPinsIds::number;
            break;
        }
        setItemText(addPinsIds::number, numberText);
    }
    focusSelected(focus);
    relayout();
}

// The space goes before the first selected row, or at the end when none is selected: with B
// selected in A, B, C, the rows become A, space, B, C.
void mgrWizAddPins::insertSpace() {
    wizSpacePin* pin = data->newSpacePin();
    data->symbol->body->pins.add(pin);
    const std::vector<int> rows = selectedRows(side);
    const int at = rows.empty() ? listCount(listOf(side)) : rows.front();
    listSelectAll(listOf(side), 0);
    listInsertString(listOf(side), rowText(pin).c_str(), at);
    listSelectItem(listOf(side), at);
    int k = 0;
    for (int row = 0; row <= at; ++row) {
        // The new pin is used directly, because it hasn't been turned to this side yet and
        // pinOfRow might not find it by its row.
        pindef* p = row == at ? pin : pinOfRow(side, row);
        if (p && (!p->hidden || row == at)) ++k;
    }
    placePinOnSide(pin, side, k);
    // Moves the pins after the space along to make room for it.
    placeSide(side);
    relayout();
}

void mgrWizAddPins::deletePins() {
    const std::vector<int> rows = selectedRows(side);
    if (rows.empty()) return;
    // The editor's selection may refer to pins that are deleted below, so it is dropped first.
    if (data->state) data->state->clearSelection();
    pindefArray& pins = data->symbol->body->pins;
    // Goes from the bottom up, so that the selected rows still to come keep their numbers. Each
    // pin is looked up before its row goes, since the lookup reads the row's text.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
        pindef* pin = pinOfRow(side, *r);
        listDeleteString(listOf(side), *r);
        if (!pin) continue;
        for (int i = 0; i < pins.count(); ++i)
            if (pins.pinAt(i) == pin) {
                pins.removeAt(i);
                delete pin;
                break;
            }
    }
    placeSide(side);
    relayout();
}

void mgrWizAddPins::changePins() {
    const std::vector<int> rows = selectedRows(side);
    std::vector<pindef*> chosen;
    std::vector<int> chosenRows;
    // The pins are looked up before the dialog opens: after a rename, the old row text would no
    // longer lead to them. Space pins have nothing to change and are left out.
    for (int r : rows) {
        pindef* pin = pinOfRow(side, r);
        if (!pin || data->isSpacePin(pin)) continue;
        chosen.push_back(pin);
        chosenRows.push_back(r);
    }
    {
        mgrWizChgPins dialog(chosen, data->symbol);
        dialog.runModalHwnd(window);
    }
    // Each row is replaced in its place and selected again, because the new row doesn't inherit
    // the old one's selection.
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        listDeleteString(listOf(side), chosenRows[i]);
        listInsertString(listOf(side), rowText(chosen[i]).c_str(), chosenRows[i]);
        listSelectItem(listOf(side), chosenRows[i]);
    }
    relayout();
}

void mgrWizAddPins::moveToSide(int target) {
    const std::vector<int> rows = selectedRows(side);
    if (rows.empty()) return;
    std::vector<pindef*> moved;
    // Looked up while the rows are still in their old list; the loop below takes them out.
    for (int r : rows) moved.push_back(pinOfRow(side, r));
    // Taking the last first and inserting at the top keeps the order: if B and D move, D goes in
    // first and B then lands above it. The moved pins come before those already on the target
    // side.
    for (std::size_t i = rows.size(); i-- > 0;) {
        const std::string text = rowAt(side, rows[i]);
        listDeleteString(listOf(side), rows[i]);
        listInsertString(listOf(target), text.c_str(), 0);
        listSelectItem(listOf(target), 0);
        // The pin turns to its new side now, so the rows of the target lead to it.
        if (moved[i]) placePinOnSide(moved[i], target, 1);
    }
    // Position 1 above was provisional. Both sides are numbered afresh: one has gaps and the other
    // has newcomers.
    placeSide(side);
    placeSide(target);
    relayout();
    makeCurrent(target);
}

// Moves the selected rows one place and wraps around at the ends. Rows are followed by their text,
// because their indexes shift with each move.
void mgrWizAddPins::moveWithinSide(bool upwards) {
    const int list = listOf(side);
    const std::vector<int> rows = selectedRows(side);
    if (rows.empty()) return;
    std::vector<std::string> texts;
    for (int r : rows) texts.push_back(rowAt(side, r));
    const int n = listCount(list);
    auto move = [&](const std::string& text) {
        const int at = [&] {
            for (int r = 0; r < listCount(list); ++r)
                if (rowAt(side, r) == text) return r;
            return -1;
        }();
        if (at < 0) return;
        listDeleteString(list, at);
        // `n` was counted before the row was taken out, so moving up from row 0 inserts at n - 1,
        // which is then the end of the shortened list.
        const int to = upwards ? (at == 0 ? n - 1 : at - 1) : (at == n - 1 ? 0 : at + 1);
        listInsertString(list, text.c_str(), to);
        listSelectItem(list, to);
    };
    // The row nearest the goal moves first, so a selected block doesn't overtake itself. With B
    // and C selected in A, B, C, D, moving up gives B, A, C, D and then B, C, A, D.
    if (upwards)
        for (const std::string& t : texts) move(t);
    else
        for (auto t = texts.rbegin(); t != texts.rend(); ++t) move(*t);
    placeSide(side);
    relayout();
}

// Clears the selection in the three other lists, so selected rows exist on the current side alone.
// The add, change, move and delete steps work on `side` and rely on this.
void mgrWizAddPins::makeCurrent(int s) {
    for (int other = 0; other < 4; ++other) {
        if (other == s) checkItem(addPinsIds::leftRadio + other);
        else uncheckItem(addPinsIds::leftRadio + other);
        if (other != s) listSelectAll(listOf(other), 0);
    }
    // Must come before syncSelection, which reads the rows of `side`.
    side = s;
    syncSelection();
}

int mgrWizAddPins::onCommand(int id, WPARAM code, LPARAM) {
    switch (id) {
    case wizButtons::next:
    case wizButtons::back:
    case wizButtons::cancel:
    case wizButtons::finish:
    case addPinsIds::addMultiple: {
        // The advanced page is already the one for several pins, so the command is ignored there.
        if (id == addPinsIds::addMultiple && advanced) return 0;
        const int outcome = apply(id);
        // apply only reports the outcome and the page is closed here; 0 keeps it open.
        if (outcome) closePage(outcome);
        return outcome ? 1 : 0;
    }
    default:
        if (id >= addPinsIds::leftList && id < addPinsIds::leftList + 4) {
            // A double click first makes its list current, since changePins works on the current
            // side.
            if (code == LBN_SELCHANGE || code == LBN_DBLCLK) makeCurrent(id - addPinsIds::leftList);
            if (code == LBN_DBLCLK) changePins();
            return 0;
        }
        apply(id);
        return 0;
    }
}

// Returns how the page is to be left, or 0 to stay. Controls not named here, such as the text
// fields, fall through to the default and do nothing.
int mgrWizAddPins::apply(int id) {
    switch (id) {
    case wizButtons::next:
    case wizButtons::finish:
        if (data->state && data->state->currentSymbol() == data->symbol) data->state->clearSelection();
        return id == wizButtons::next ? wizNext : wizFinish;
    case wizButtons::back: return wizBack;
    case wizButtons::cancel: return wizCancel;
    // Leaves the page like Next; nextPage reads the flag to choose the advanced page over the
    // review.
    case addPinsIds::addMultiple: addMultiple = 1; return wizNext;
    case addPinsIds::add: addPins(); return 0;
    case addPinsIds::insertSpace: insertSpace(); return 0;
    case addPinsIds::remove: deletePins(); return 0;
    case addPinsIds::change:
        if (!selectedRows(side).empty()) changePins();
        return 0;
    // Adding 3 modulo 4 steps one side back without a negative value: from left (0) it leads to
    // bottom (3).
    case addPinsIds::previousSide: moveToSide((side + 3) % 4); return 0;
    case addPinsIds::nextSide: moveToSide((side + 1) % 4); return 0;
    case addPinsIds::up: moveWithinSide(true); return 0;
    case addPinsIds::down: moveWithinSide(false); return 0;
    default:
        if (id >= addPinsIds::leftRadio && id < addPinsIds::leftRadio + 4) makeCurrent(id - addPinsIds::leftRadio);
        return 0;
    }
}

mgrWizIf* mgrWizAddPins::nextPage() {
    if (addMultiple) return new mgrWizAddPins(data, 1);
    return new mgrWizReviewPins(data);
}

// ---- mgrWizReviewPins -----------------------------------------------------------------------------

mgrWizIf* (*mgrWizReviewPins::packagePage)(symWizData*) = embeddedPackagePage;

mgrWizReviewPins::mgrWizReviewPins(symWizData* d) : mgrWiz("DLGWIZREVPINS", addPinsIds::reviewHelp), data(d) {}

// The last column is the pin's index in the symbol's array, by which pinOfRow finds it again.
// Unlike the Add Pins rows, this needs no search by name, so cut or equal names do no harm.
std::string mgrWizReviewPins::rowText(const pindef* pin, int index) {
    char tail[32];
    std::snprintf(tail, sizeof tail, "\t%d", index);
    const char* number = pin->getPinNumber();
    // The text functions below take a pointer to a non-const pin.
    auto* p = const_cast<pindef*>(pin);
    // Names of up to eleven characters and numbers of up to five are shown whole: "123456" becomes
    // "1234*". The "N" stands in the Visible column, so it marks a hidden pin.
    return std::string(sideNames[sideOfDirection(pin->direction)]) + "\t" + cutText(pin->getName(), 12, 10) + "\t" +
           (number ? cutText(number, 6, 4) : std::string()) + "\t" + pinTypeText(p) + "\t" + ercTypeText(p) + "\t" +
           (pin->hidden ? "N" : "Y") + "\t" + floatModeText(p) + tail;
}

pindef* mgrWizReviewPins::pinOfRow(int row) {
    char buffer[512] = {};
    listGetText(addPinsIds::reviewList, row, buffer, sizeof buffer);
    const char* tab = std::strrchr(buffer, '\t');
    pindefArray* pins = pinsOf(data);
    // A row without a tab gives -1, and an index past the array is refused below, so both yield
    // null.
    const int index = tab ? std::atoi(tab + 1) : -1;
    return pins && index >= 0 && index < pins->count() ? pins->pinAt(index) : nullptr;
}

// The rows hold array indexes, so the list has to be filled again after the pins are sorted, added
// or removed.
void mgrWizReviewPins::fill() {
    listSelectAll(addPinsIds::reviewList, 0);
    while (dialog::listCount(addPinsIds::reviewList) > 0) listDeleteString(addPinsIds::reviewList, 0);
    pindefArray* pins = pinsOf(data);
    if (!pins) return;
    // Space pins get no row but still count in the index: for A, space, B the rows carry 0 and 2.
    for (int i = 0; i < pins->count(); ++i)
        if (!data->isSpacePin(pins->pinAt(i)))
            listAddString(addPinsIds::reviewList, rowText(pins->pinAt(i), i).c_str());
}

int mgrWizReviewPins::initDialog() {
    placePage();
    listSetTabStops(addPinsIds::reviewList, static_cast<int>(std::size(addPinsIds::reviewStops)),
                    addPinsIds::reviewStops);
    // Sorting changes the array indexes, so it has to happen before the rows are written.
    if (data->symbol) data->symbol->sortPins(0);
    fill();
    return 1;
}

// Opens the change dialog for the selected rows and then rewrites them. checkDuplicatePins also
// calls this, after selecting the rows that clash.
void mgrWizReviewPins::changeSelected() {
    std::vector<int> rows(static_cast<std::size_t>(dialog::listCount(addPinsIds::reviewList)));
    const int n =
        rows.empty() ? 0 : listGetSelIndices(addPinsIds::reviewList, static_cast<int>(rows.size()), rows.data());
    rows.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    std::vector<pindef*> chosen;
    for (int r : rows)
        if (pindef* p = pinOfRow(r)) chosen.push_back(p);
    {
        mgrWizChgPins dialog(chosen, data->symbol);
        dialog.runModalHwnd(window);
    }
    // The pin is found by the old row's index, so a new name or number doesn't matter. That index
    // is carried over into the new row.
    for (int r : rows) {
        pindef* p = pinOfRow(r);
        char buffer[512] = {};
        listGetText(addPinsIds::reviewList, r, buffer, sizeof buffer);
        const char* tab = std::strrchr(buffer, '\t');
        if (!p || !tab) continue;
        listDeleteString(addPinsIds::reviewList, r);
        listInsertString(addPinsIds::reviewList, rowText(p, std::atoi(tab + 1)).c_str(), r);
        listSelectItem(addPinsIds::reviewList, r);
    }
    // Changed pins may need another outline; as on the Add Pins page, shape kind 2 keeps its own.
    if (data->shapeKind != 2 && data->symbol) data->symbol->fitOutline(data->shapeKind == 1, 0, true);
    if (data->state) data->state->fitView();
    syncSelection();
}

// Stops at the first pin that shares its name or number with another, and returns the message's
// number, or 0 when there is no clash. After the dialog it doesn't check again; that happens at
// the next press of Next or Finish.
unsigned mgrWizReviewPins::checkDuplicatePins() {
    pindefArray* pins = pinsOf(data);
    if (!pins) return 0;
    // Ignores case, so "Clk" and "CLK" clash. Missing or empty texts don't, which lets several
    // pins go without a number.
    auto same = [](const char* a, const char* b) { return a && b && *a && strcasecmp(a, b) == 0; };
    for (int i = 0; i < pins->count(); ++i) {
        pindef* p = pins->pinAt(i);
        if (data->isSpacePin(p)) continue;
        bool byName = false, byNumber = false;
        for (int j = 0; j < pins->count(); ++j) {
            if (j == i || data->isSpacePin(pins->pinAt(j))) continue;
            byName = byName || same(p->getName(), pins->pinAt(j)->getName());
            byNumber = byNumber || same(p->getPinNumber(), pins->pinAt(j)->getPinNumber());
        }
        if (!byName && !byNumber) continue;
        // When name and number both clash, the name is reported first.
        const unsigned message = byName ? pinPageMessages::fixName : pinPageMessages::fixNumber;
        errorBox((wizText(message) + (byName ? p->getName() : p->getPinNumber())).c_str(), window);
        listSelectAll(addPinsIds::reviewList, 0);
        for (int r = 0; r < dialog::listCount(addPinsIds::reviewList); ++r) {
            pindef* q = pinOfRow(r);
            // The pin itself meets this test too, so the whole clashing group is selected for the
            // dialog.
            if (q && (same(q->getName(), p->getName()) || same(q->getPinNumber(), p->getPinNumber())))
                listSelectItem(addPinsIds::reviewList, r);
        }
        changeSelected();
        return message;
    }
    return 0;
}

int mgrWizReviewPins::onCommand(int id, WPARAM code, LPARAM) {
    switch (id) {
    case wizButtons::next:
    case wizButtons::back:
    case wizButtons::cancel:
    case wizButtons::finish: {
        const int outcome = apply(id);
        if (outcome) closePage(outcome);
        return outcome ? 1 : 0;
    }
    case addPinsIds::reviewList:
        // Keeps the pins selected in the editor in step with the list.
        if (code == LBN_SELCHANGE) syncSelection();
        if (code == LBN_DBLCLK) changeSelected();
        return 0;
    default: apply(id); return 0;
    }
}

int mgrWizReviewPins::apply(int id) {
    switch (id) {
    case wizButtons::next:
    case wizButtons::finish:
        // Only going forward needs unique names and numbers; Back and Cancel leave without the
        // check. The 0 keeps the page open.
        if (checkDuplicatePins()) return 0;
        if (data->state) {
            if (data->state->currentSymbol() == data->symbol) data->state->clearSelection();
            data->state->fitView();
        }
        return id == wizButtons::next ? wizNext : wizFinish;
    case wizButtons::back: return wizBack;
    case wizButtons::cancel: return wizCancel;
    case addPinsIds::reviewChange: changeSelected(); return 0;
    case addPinsIds::selectAll:
    case addPinsIds::unselectAll:
        listSelectAll(addPinsIds::reviewList, id == addPinsIds::selectAll ? 1 : 0);
        // The selection was changed from code, so the editor's copy of it is brought up to date
        // here.
        syncSelection();
        return 0;
    default: return 0;
    }
}

mgrWizIf* mgrWizReviewPins::nextPage() {
    // The page behind this pointer can be replaced; set to null, it leads straight to the finish
    // page.
    if (packagePage) return packagePage(data);
    return new mgrWizFinish(wizFinishPages::symbolTemplate, wizFinishPages::symbolHelp);
}

// ---- Layouts --------------------------------------------------------------------------------------

std::vector<dlglayout::dialogLayout> pinPageLayouts() {
    using namespace dlglayout;
    namespace a = addPinsIds;
    // The ids run on from `leftList` in the order left, top, right, bottom. onCommand subtracts
    // `leftList` to get the side, so the order can't be changed here alone.
    auto sides = [] {
        return row{list(a::leftList, 18, 6).with(LBS_EXTENDEDSEL | LBS_USETABSTOPS),
                   list(a::leftList + 1, 18, 6).with(LBS_EXTENDEDSEL | LBS_USETABSTOPS),
                   list(a::leftList + 2, 18, 6).with(LBS_EXTENDEDSEL | LBS_USETABSTOPS),
                   list(a::leftList + 3, 18, 6).with(LBS_EXTENDEDSEL | LBS_USETABSTOPS)};
    };
    // These ids follow the side order too, as makeCurrent and apply compute them from `leftRadio`.
    auto radios = [] {
        return row{radio("&Left", a::leftRadio, true), radio("&Top", a::leftRadio + 1),
                   radio("&Right", a::leftRadio + 2), radio("B&ottom", a::leftRadio + 3)};
    };
    auto spanned = [](dlglayout::cell c, int columns) {
        c.span = columns;
        return c;
    };
    auto buttonRows = [] {
        return std::vector<row>{
            {button("&Add", a::add), button("&Change Pins...", a::change), button("De&lete Pins", a::remove),
             button("&Insert Space", a::insertSpace)},
            {button("<<", a::previousSide), button(">>", a::nextSide), button("/\\", a::up), button("v", a::down)}};
    };
    dialogLayout basic{"DLGWIZBASADDPINS",
                       "Add Pins",
                       {{spanned(message(-1, 72, 2,
                                         "Enter the pin name and number(s)  to be added to the symbol on each of the "
                                         "specified sides."),
                                 4)},
                        {label("Name"), field(a::name, 16), label("Pin No"), field(a::number, 8)},
                        {spanned(button("Add &Multiple>>", a::addMultiple), 1)},
                        radios(),
                        sides()},
                       wizPageButtons({wizButtons::finish})};
    for (const row& r : buttonRows()) basic.rows.push_back(r);
    basic.place = buttonPlace::below;
    // The name and number fields, side radios and lists have the same ids as on the basic page, so
    // one class serves both layouts.
    dialogLayout advancedPage{
        "DLGWIZADVADDPINS",
        "Add Pins",
        {{label("Name"), field(a::name, 16), label("Pin No"), field(a::number, 8)},
         {label("No. Pins to A&dd:"), field(a::count, 5)},
         {label("Pin Name"), radio("Increment", a::nameIncrement, true), radio("Decrement", a::nameDecrement)},
         {label("Pin No."), radio("Increment", a::numberIncrement, true), radio("Decrement", a::numberDecrement)},
         radios(),
         sides()},
        wizPageButtons({wizButtons::finish})};
    for (const row& r : buttonRows()) advancedPage.rows.push_back(r);
    advancedPage.place = buttonPlace::below;
    // The list allows several rows to be selected, which changeSelected and the two selection
    // buttons build on.
    dialogLayout review{"DLGWIZREVPINS",
                        "Review Pins",
                        // The list and its texts span the three buttons' columns, so the buttons
                        // stand side by side under the list's left end.
                        {{message(-1, 72, 2,
                                  "Select one or more pins from the pin list and press <Change Pins> to modify the "
                                  "displayed pin attributes.")
                              .over(3)},
                         // One heading line: at its stops "Visible" leaves too little room before
                         // "Float" for the two to stand apart at larger text sizes.
                         {label("Side\tName\tNo.\tType\tERC\tVisible\tFloat").over(3)},
                         {list(a::reviewList, 72, 10).with(LBS_EXTENDEDSEL | LBS_USETABSTOPS | LBS_NOTIFY).over(3)},
                         {button("&Change Pins...", a::reviewChange), button("&Select All", a::selectAll),
                          button("&Unselect All", a::unselectAll)}},
                        wizPageButtons({wizButtons::finish})};
    review.place = buttonPlace::below;
    // The names of these layouts are the ones the page constructors pass to mgrWiz, so a rename
    // has to be made in both places.
    return {basic, advancedPage, review};
}
