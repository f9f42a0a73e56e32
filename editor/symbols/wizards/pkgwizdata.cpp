// The package wizard's record and its checked package operations.
#include "editor/symbols/wizards/pkgwizdata.h"

#include "editor/libraries/pkgedit.h"
#include "runtime/textutil.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Pin names and pin numbers both go through this in the duplicate checks below, so "a1" and "A1"
// clash.
bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The names are copies, so a caller can remove pins from the package while it walks the list. A
// null group gives an empty list.
std::vector<std::string> namesOf(const pinNoGroup* g) {
    std::vector<std::string> names;
    if (g)
        for (const auto& p : g->pins) names.push_back(p->name);
    return names;
}

}  // namespace

// Reads the wizard's starting choices off the package as it stands. Each early return leaves the
// choices at 0 and footprints null, so usable has to be tested before the record is worked with.
// An ako package is marked unusable only after the choices are filled in.
pkgWizData::pkgWizData(pkgdef* p, int isNew, pkglib* library, const char* gateTypeName)
    : newPackage(isNew), package(p), packageLibrary(library) {
    if (!package) {
        usable = 0;
        return;
    }
    // The group lookups further down go through a package type, so one has to exist before pins
    // can be counted or added.
    if (package->packageTypes.empty()) package->addPackageType("DIP14");
    if (gateTypeName) {
        gateType = gateTypeName;
        if (!package->findGateType(gateType)) {
            usable = 0;
            return;
        }
    } else {
        if (package->gateTypes.empty()) {
            usable = 0;
            return;
        }
        gateType = package->gateTypes.front()->name;
    }
    gateDesc* g = gate();
    multiGate = g && g->gates.size() > 1 ? 1 : 0;
    swaps = g && !g->swaps.empty() ? 1 : 0;
    const pinNoGroup* pins = group();
    // A gate type without pins starts at 1 pin per gate, not 0.
    pinsPerGate = pins && !pins->pins.empty() ? static_cast<int>(pins->pins.size()) : 1;
    sharedPins = sharedGroup() && !sharedGroup()->pins.empty() ? 1 : 0;
    if (package->isAko()) usable = 0;
    footprints = std::make_unique<pfpliblist>();
}

pkgWizData::~pkgWizData() = default;

// Looked up by name at each call, so the record holds no gate pointer across operations that add
// or remove gates.
gateDesc* pkgWizData::gate() const { return package ? package->findGateType(gateType) : nullptr; }

// Pins are read from a single package type; other types of the package are not looked at here.
// Null when the package, the type or the group is missing, which callers have to allow for.
pinNoGroup* pkgWizData::group() const {
    const pinOut* first = package ? package->findPackageType({}) : nullptr;
    return first ? first->groupOf(gateType) : nullptr;
}

pinNoGroup* pkgWizData::sharedGroup() const {
    const pinOut* first = package ? package->findPackageType({}) : nullptr;
    return first ? first->shared.get() : nullptr;
}

int pkgWizData::gateCount() const {
    const gateDesc* g = gate();
    return g ? static_cast<int>(g->gates.size()) : 0;
}

std::vector<std::string> pkgWizData::pinNames() const { return namesOf(group()); }
std::vector<std::string> pkgWizData::sharedPinNames() const { return namesOf(sharedGroup()); }

// Unset positions keep their comma so that the rest stay lined up with their gates: numbers "1",
// "", "9" give "1,,9". When all are empty the answer is an empty text, not ",,", so a page can
// tell that nothing is assigned.
std::string pkgWizData::pinNumbersText(const std::string& name) const {
    const pinNoGroup* g = group();
    const pinNoList* pin = g ? g->findPin(name) : nullptr;
    std::string text;
    bool any = false;
    if (pin)
        for (std::size_t i = 0; i < pin->numbers.size(); ++i) {
            text += (i ? "," : "") + pin->numbers[i];
            any = any || !pin->numbers[i].empty();
        }
    return any ? text : std::string();
}

std::string pkgWizData::sharedPinNumber(const std::string& name) const {
    const pinNoGroup* g = sharedGroup();
    const pinNoList* pin = g ? g->findPin(name) : nullptr;
    return pin && !pin->numbers.empty() ? pin->numbers.front() : std::string();
}

void pkgWizData::setMultiGate(int flag) {
    flag = flag ? 1 : 0;
    // Answering the same as before must change nothing; otherwise passing the page again would
    // clear the pin numbers.
    if (flag == multiGate) return;
    if (flag) {
        // With several gates a pin needs one number per gate, so the numbers given for a single
        // gate are dropped and have to be entered again.
        for (const std::string& pin : pinNames()) package->clearPinNumbers(pin.c_str(), gateType, {});
    } else {
        // Counts down so that the indexes still to be removed do not shift; three gates lose index
        // 2, then 1, and index 0 stays. Shared pins go as well, since their page is reached only
        // with two gates or more.
        for (int i = gateCount() - 1; i >= 1; --i) package->removeGate(gateType, i);
        setSharedPins(0);
    }
    multiGate = flag;
}

// Switching off drops the swap entries at once. Switching on only records the choice, and
// isComplete then asks for at least one entry.
void pkgWizData::setSwaps(int flag) {
    flag = flag ? 1 : 0;
    if (flag == swaps) return;
    if (!flag) package->setSwapEntries(gateType, nullptr);
    swaps = flag;
}

void pkgWizData::setSharedPins(int flag) {
    flag = flag ? 1 : 0;
    if (flag == sharedPins) return;
    if (!flag) {
        for (const std::string& pin : sharedPinNames()) {
            package->removeSharedPin(pin.c_str());
            // An existing package must not lose pins, so each one returns as an ordinary pin of
            // the gate type. It is removed first so that the name is never both shared and
            // ordinary. In a new package the pins simply go.
            if (!newPackage) package->addPin(pin.c_str(), gateType);
        }
    }
    sharedPins = flag;
}

void pkgWizData::setPinsPerGate(int n) {
    const std::vector<std::string> pins = pinNames();
    // Drops surplus pins from the end: with 6 pins and n = 4, pins[5] and pins[4] go. Missing pins
    // are not created here; isComplete reports too few when there are several gates. A negative n
    // removes none.
    for (std::size_t i = pins.size(); n >= 0 && i > static_cast<std::size_t>(n); --i)
        package->removePin(pins[i - 1].c_str(), gateType);
    pinsPerGate = n;
}

std::string pkgWizData::nextGateName(const std::string& name) const {
    if (name.empty()) return numericGateNames ? "1" : "A";
    // The counters change the text in place, so they work on a copy, which cuts a name after 127
    // characters.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s", name.c_str());
    if (numericGateNames) incrementNumberSuffix(buffer, sizeof buffer);
    else incrementName(buffer, sizeof buffer);
    return buffer;
}

void pkgWizData::setGateCount(int n) {
    gateDesc* g = gate();
    if (!g || n < 0) return;
    // Renaming in place keeps every pin's numbers with its gate (they are held by position).
    std::string name;
    // Taken before any change, so that just one of the two later loops runs. Going from 2 gates to
    // 4 renames both and adds two; going from 4 to 2 renames the first two and removes index 3,
    // then 2. The name carries on from the renaming into the adding, which keeps the sequence
    // unbroken.
    const int present = static_cast<int>(g->gates.size());
    for (int i = 0; i < present && i < n; ++i) {
        name = nextGateName(name);
        g->gates[static_cast<std::size_t>(i)] = name;
    }
    for (int i = present - 1; i >= n; --i) package->removeGate(gateType, i);
    for (int i = present; i < n; ++i) {
        name = nextGateName(name);
        package->addGate(gateType, name.c_str());
    }
}

std::string pkgWizData::gateNames() const {
    const gateDesc* g = gate();
    std::string text;
    if (g)
        for (std::size_t i = 0; i < g->gates.size(); ++i) {
            const std::string next = (i ? "," : "") + g->gates[i];
            if (text.size() + next.size() > 1023) break;  // the line shows the names that fit whole
            text += next;
        }
    return text;
}

std::string pkgWizData::packageTypeName() const {
    const pinOut* first = package ? package->findPackageType({}) : nullptr;
    return first ? first->names : std::string();
}

int pkgWizData::setPackageTypeName(const char* text) {
    pinOut* first = package ? package->findPackageType({}) : nullptr;
    // A package without a type gets one under this name instead of a rename.
    if (!first) return package ? package->addPackageType(text) : msgPkgNoSuchType;
    return package->renamePackageType(first->names.c_str(), text);
}

int pkgWizData::checkPinName(const char* name, const char* except) const {
    if (!name || !*name) return pkgWizMessages::pinNameRequired;
    if (std::strchr(name, ',')) return pkgWizMessages::commaInPinName;
    if (std::strpbrk(name, " \t")) return pkgWizMessages::blankInPinName;
    std::vector<std::string> all = pinNames();
    for (const std::string& s : sharedPinNames()) all.push_back(s);
    // Ordinary and shared pins share one set of names. The pin being renamed is passed as except,
    // so changing "clk" to "CLK" is not refused as a duplicate of itself.
    for (const std::string& s : all)
        if (sameText(s, name) && !(except && sameText(s, except))) return pkgWizMessages::duplicatePinName;
    return 0;
}

int pkgWizData::addPin(const char* name) {
    if (int m = checkPinName(name, nullptr)) return m;
    return package->addPin(name, gateType);
}

int pkgWizData::renamePin(const char* oldName, const char* newName) {
    if (int m = checkPinName(newName, oldName)) return m;
    return package->renamePin(oldName, newName, gateType);
}

int pkgWizData::addSharedPin(const char* name) {
    if (int m = checkPinName(name, nullptr)) return m;
    return package->addSharedPin(name);
}

int pkgWizData::renameSharedPin(const char* oldName, const char* newName) {
    if (int m = checkPinName(newName, oldName)) return m;
    return package->renameSharedPin(oldName, newName);
}

int pkgWizData::removePin(const char* name) { return package->removePin(name, gateType); }
int pkgWizData::removeSharedPin(const char* name) { return package->removeSharedPin(name); }

// Everything is checked before the package is touched, so a refused text leaves the old numbers in
// place. With three gates "1,4,9" is accepted and "1,4" is refused for its comma count.
int pkgWizData::setPinNumbers(const char* name, const char* numbers) {
    const int g = gateCount();
    if (!numbers || !*numbers) return pkgWizMessages::pinNumberRequired;
    if (std::strpbrk(numbers, " \t")) return pkgWizMessages::blankInAssignment;
    int commas = 0;
    for (const char* c = numbers; *c; ++c) commas += *c == ',' ? 1 : 0;
    if (g <= 1 && commas) return pkgWizMessages::commaSingleGate;
    if (g > 1 && commas != g - 1) return pkgWizMessages::assignmentPerGate;
    std::vector<std::string> list;
    const std::string text = numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string entry = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The comma count alone would let "1,,9" or "1,4," through for three gates; the empty
        // entry is caught here.
        if (entry.empty()) return pkgWizMessages::assignmentPerGate;
        bool seen = false;
        for (const std::string& s : list) seen = seen || sameText(s, entry);
        if (!seen) list.push_back(entry);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Repeats were left out of the list, so a short list means a duplicate: "1,4,1" for three
    // gates leaves two entries. A gate count of 0 is treated as one gate.
    if (static_cast<int>(list.size()) < (g < 1 ? 1 : g)) return pkgWizMessages::duplicateInAssignment;
    package->setPinNumbers(name, list, gateType, {});
    return 0;
}

int pkgWizData::setSharedPinNumber(const char* name, const char* number) {
    if (!number || !*number) return pkgWizMessages::pinNumberRequired;
    if (std::strpbrk(number, " \t")) return pkgWizMessages::blankInAssignment;
    // A shared pin has one number that serves all gates, so a comma list is refused whatever the
    // gate count.
    if (std::strchr(number, ',')) return pkgWizMessages::sharedOneNumber;
    package->setSharedPinNumber(name, number, {});
    return 0;
}

int pkgWizData::addSwapGroup(const std::vector<std::string>& names) {
    return package->addSwapFromPins(names, gateType);
}
int pkgWizData::removeSwapGroup(const char* text) { return package->removeSwapEntry(text ? text : "", gateType); }

std::vector<std::string> pkgWizData::swapGroups() const {
    const gateDesc* g = gate();
    return g ? g->swaps : std::vector<std::string>();
}

int pkgWizData::pinInSwapGroup(const char* name) const {
    return name && package->isPinInSwapEntry(name, gateType) ? 1 : 0;
}

int pkgWizData::checkPinNumbers(std::vector<std::string>* duplicated) const {
    std::vector<std::string> seen;
    std::vector<std::string> twice;
    // Both lists live outside the lambda, so numbers are compared across groups and not just
    // within one. A number met three times is still listed once in twice.
    auto take = [&](const pinNoGroup* g) {
        if (!g) return;
        for (const auto& pin : g->pins)
            for (const std::string& n : pin->numbers) {
                if (n.empty()) continue;
                bool before = false;
                for (const std::string& s : seen) before = before || sameText(s, n);
                if (!before) {
                    seen.push_back(n);
                    continue;
                }
                bool listed = false;
                for (const std::string& s : twice) listed = listed || sameText(s, n);
                if (!listed) twice.push_back(n);
            }
    };
    const pinOut* first = package ? package->findPackageType({}) : nullptr;
    if (first) {
        // Takes in the groups of other gate types too, because they draw on the same numbers of
        // the package.
        for (const auto& g : first->groups) take(g.get());
        take(first->shared.get());
    }
    if (duplicated) *duplicated = twice;
    return twice.empty() ? 0 : pkgWizMessages::duplicateAssignment;
}

int pkgWizData::isComplete() const {
    if (!package || package->packageTypes.empty()) return 0;
    const gateDesc* g = gate();
    if (!g) return 0;
    const pinNoGroup* pins = group();
    const int pinCount = pins ? static_cast<int>(pins->pins.size()) : 0;
    // Only a multi-gate package is held to the pins-per-gate figure. More pins than that do not
    // make it incomplete.
    if (multiGate && pinCount < pinsPerGate) return 0;
    const pinNoGroup* shared = sharedGroup();
    if (sharedPins && (!shared || shared->pins.empty())) return 0;
    if (swaps && g->swaps.empty()) return 0;
    // The result is used without a null test, so the check for an empty type list at the top has
    // to stay ahead of it.
    const pinOut* first = package->findPackageType({});
    for (const auto& group : first->groups) {
        // Each pin needs a non-empty number for every gate of its own group's gate type; a group
        // without a gate type counts as one gate.
        const std::size_t gates = group->gate ? group->gate->gates.size() : 1;
        for (const auto& pin : group->pins) {
            if (pin->numbers.size() < gates) return 0;
            for (const std::string& n : pin->numbers)
                if (n.empty()) return 0;
        }
    }
    if (shared)
        for (const auto& pin : shared->pins)
            if (pin->numbers.empty() || pin->numbers.front().empty()) return 0;
    return checkPinNumbers() ? 0 : 1;
}

// With every choice on, the path is setup, gates, footprint, sharedPins, multiGatePins, swaps,
// finished. It is worked out from the record at each step, so a changed answer redirects the pages
// that follow.
pkgWizStage pkgWizNextStage(pkgWizStage from, const pkgWizData& data, unsigned flag) {
    const pkgWizStage last = flag ? pkgWizStage::none : pkgWizStage::finished;
    switch (from) {
    case pkgWizStage::setup: return data.multiGate ? pkgWizStage::gates : pkgWizStage::footprint;
    case pkgWizStage::gates: return pkgWizStage::footprint;
    case pkgWizStage::footprint:
        // Goes by the gates actually present, not by multiGate, so a multi-gate choice with one
        // gate still gets the single-gate pin page.
        if (data.gateCount() < 2) return pkgWizStage::singleGatePins;
        return data.sharedPins ? pkgWizStage::sharedPins : pkgWizStage::multiGatePins;
    case pkgWizStage::sharedPins: return pkgWizStage::multiGatePins;
    case pkgWizStage::singleGatePins:
    case pkgWizStage::multiGatePins: return data.swaps ? pkgWizStage::swaps : last;
    case pkgWizStage::swaps: return last;
    default: return pkgWizStage::none;
    }
}
