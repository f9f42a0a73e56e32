// Editing and checking a package definition (the members declared under "Editing" in pkgdef.h).
// Every operation that changes the gates or pins walks all package types, so that no package type
// is left with a pin or a number slot the others lack.
#include "editor/libraries/pkgedit.h"

#include <algorithm>

#include "editor/libraries/pkgdef.h"
#include "platform/base/nocase.h"

using plat::equalNoCase;

namespace {

// Edits a package's gate types, pins, shared pins, package types and swap entries, and checks that
// they agree with each other. The data hangs together by position: a pin keeps one number slot per
// gate of its gate type, in the order of gateDesc::gates, and a shared pin uses a single slot.
// Edits therefore look up the gate type first, then change the matching group in the package
// types. The int results are 0 or a message number, which packageEditMessageText turns into text.
// The checks change nothing in the package and add the offending names to an optional list. Names
// are compared without regard to case.
struct messageText {
    int id;
    const char* text;
};

constexpr messageText kEditMessages[] = {
    {msgPkgDuplicateGate, "Duplicate gate name: "},
    {msgPkgDuplicateNumber, "Warning:  duplicate pinumber "},
    {msgPkgTypeInList, "Package type is already in the list"},
    {msgPkgDuplicatePin, "Duplicate pin name:"},
    {msgPkgPinsInconsistent, "Pin names are not consistent between package types."},
    {msgPkgAkoReadOnly, "AKO packages can not be modified."},
    {msgPkgBadPinNumber, "Invalid pin number:"},
    {msgPkgNoSuchType, "No such package type for this package:"},
    {msgPkgIncompletePins, "Incomplete pin definition(s) for package type: "},
    {msgPkgSharedInconsistent, "Shared pin names are not consistent between package types."},
    {msgPkgPinsDiffer, "Pins on the package do not match pins on corresponding symbol: "},
};

// The comma fields of a swap entry or a names text, blanks around each dropped.
std::vector<std::string> fieldsOf(std::string_view text) {
    std::vector<std::string> out;
    for (;;) {
        std::size_t comma = text.find(',');
        std::string_view f = text.substr(0, comma);
        while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.remove_prefix(1);
        while (!f.empty() && (f.back() == ' ' || f.back() == '\t')) f.remove_suffix(1);
        out.emplace_back(f);
        // The last field has no comma after it. Leaving here also keeps npos + 1, which wraps to
        // 0, out of remove_prefix.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

// Puts fields back together with bare commas, so an entry that went through fieldsOf loses the
// blanks around its commas: "A , B" comes back as "A,B".
std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + v[i];
    return out;
}

bool holds(const std::vector<std::string>& names, std::string_view n) {
    return std::any_of(names.begin(), names.end(), [n](const std::string& x) { return equalNoCase(x, n); });
}

// A null list means the caller wants just the result code. The check with holds lets several
// comparisons write into one list without repeating a name, even in another letter case.
void addOnce(std::vector<std::string>* list, const std::string& name) {
    if (list && !holds(*list, name)) list->push_back(name);
}

// A missing group gives an empty list, so a package type without shared pins compares equal to one
// whose shared group is empty.
std::vector<std::string> pinNames(const pinNoGroup* group) {
    std::vector<std::string> out;
    if (group)
        for (const auto& p : group->pins) out.push_back(p->name);
    return out;
}

// Names of one side missing on the other, each side into its list; true when any differs.
bool compareNames(const std::vector<std::string>& here, const std::vector<std::string>& there,
                  std::vector<std::string>* onlyHere, std::vector<std::string>* onlyThere) {
    // Two passes are needed because each finds names missing on one side alone. With here = A,B
    // and there = A,C, the first pass reports B and the second C. Both list arguments may be the
    // same vector, which then receives B and C.
    bool differ = false;
    for (const auto& n : here)
        if (!holds(there, n)) {
            differ = true;
            addOnce(onlyHere, n);
        }
    for (const auto& n : there)
        if (!holds(here, n)) {
            differ = true;
            addOnce(onlyThere, n);
        }
    return differ;
}

// The names that occur twice, each listed once; true when there is one.
bool findTwice(const std::vector<std::string>& names, std::vector<std::string>* list) {
    bool found = false;
    std::vector<std::string> seen;
    for (const auto& n : names) {
        // Blank entries are not names: number slots not yet filled in would otherwise count as
        // duplicates of each other.
        if (n.empty()) continue;
        // For 1,2,1,1 the first 1 and the 2 go into seen, and the two later 1s both land here, but
        // addOnce lists the number once.
        if (holds(seen, n)) {
            found = true;
            addOnce(list, n);
        } else {
            seen.push_back(n);
        }
    }
    return found;
}

}  // namespace

const char* packageEditMessageText(int id) {
    for (const auto& m : kEditMessages)
        if (m.id == id) return m.text;
    return packageMessageText(id);
}

// Gates ------------------------------------------------------------------------------------------

gateDesc* pkgdef::addGateType(const char* name) {
    // A null name becomes an empty one. The descriptor is held by shared_ptr because the groups
    // made below for the package types refer to the same object.
    auto made = std::make_shared<gateDesc>(name ? name : "", 1);
    gateTypes.push_back(made);
    // Every package type gets the new gate type's (empty) group, so that pins can be added to it.
    for (auto& t : packageTypes) t->groups.push_back(std::make_unique<pinNoGroup>(made, made->name));
    // gateCount is kept by hand: it goes up here and in addGate, and down in removeGate. An edit
    // that adds or removes gates elsewhere has to adjust it too.
    ++gateCount;
    // The pointer is borrowed; gateTypes keeps the descriptor alive.
    return made.get();
}

int pkgdef::addGate(std::string_view g, const char* name) {
    if (isAko()) return msgPkgAkoReadOnly;
    if (!name) return msgPkgBadGate;
    // Gate names have to be unique over the whole package, so the gates of all gate types are
    // searched, not just those of the type that receives the new gate.
    for (const auto& t : gateTypes)
        if (t->hasGate(name)) return msgPkgDuplicateGate;
    gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    // Taken before the gate is appended, so it is the position of the new gate and also of its
    // number slot in the pins.
    const std::size_t index = d->gates.size();
    d->gates.emplace_back(name);
    for (auto& t : packageTypes)
        if (pinNoGroup* group = t->groupOf(d->name))
            for (auto& pin : group->pins) {
                // A pin may hold fewer numbers than there are gates. Padding first keeps begin() +
                // index inside the vector, as inserting past the end is undefined. With two gates
                // before the call and numbers {"1"}, the list becomes {"1", ""} and then {"1", "",
                // ""}.
                if (pin->numbers.size() < index) pin->numbers.resize(index);
                pin->numbers.insert(pin->numbers.begin() + static_cast<std::ptrdiff_t>(index), std::string());
            }
    ++gateCount;
    return 0;
}

int pkgdef::removeGate(std::string_view g, int index) {
    if (isAko()) return msgPkgAkoReadOnly;
    gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    // The descriptor judges the index. A refusal leaves here before any number slot is touched, so
    // gates and slots stay aligned.
    if (d->removeGate(index) != 0) return msgPkgBadGateIndex;
    for (auto& t : packageTypes)
        if (pinNoGroup* group = t->groupOf(d->name))
            for (auto& pin : group->pins) pin->removeNumber(index);
    --gateCount;
    return 0;
}

int pkgdef::renameGate(std::string_view g, const char* name, int index) {
    if (isAko()) return msgPkgAkoReadOnly;
    gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    if (!name) return msgPkgBadGate;
    // Pin numbers are tied to the gate's position and not to its name, so a rename leaves the
    // package types alone.
    return d->setGateName(name, index);
}

// Pins of a gate type ----------------------------------------------------------------------------

int pkgdef::addPin(const char* pin, std::string_view g) {
    if (isAko()) return msgPkgAkoReadOnly;
    if (!pin) return msgPkgInvalidPinName;
    gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    const pinOut* first = findPackageType({});
    const pinNoGroup* firstGroup = first ? first->groupOf(d->name) : nullptr;
    // The first package type stands for the others in this test, and its shared pins count as well
    // because gate pins and shared pins may not have the same name. The same message is returned
    // when there is no package type or it has no group for the gate type.
    if (!firstGroup || firstGroup->findPin(pin) || (first->shared && first->shared->findPin(pin)))
        return msgPkgDuplicatePin;
    bool taken = false;
    for (auto& t : packageTypes) {
        pinNoGroup* group = t->groupOf(d->name);
        // A package type that already has the pin keeps it with its numbers; the pin is added
        // where it is missing.
        if (!group || group->findPin(pin)) continue;
        auto made = std::make_unique<pinNoList>(pin);
        // The pin starts with one slot per gate of the type, so that setPinNumberOfGate can
        // address it by gate index.
        made->resize(static_cast<int>(d->gates.size()));
        group->pins.push_back(std::move(made));
        taken = true;
    }
    return taken ? 0 : msgPkgInvalidPinName;
}

int pkgdef::removePin(const char* pin, std::string_view g) {
    if (isAko()) return msgPkgAkoReadOnly;
    if (!pin) return msgPkgNoSuchPin;
    gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    // An entry that loses the pin stays when at least two pins remain in it.
    std::vector<std::string> rebuilt;
    for (auto it = d->swaps.begin(); it != d->swaps.end();) {
        auto fields = fieldsOf(*it);
        if (!holds(fields, pin)) {
            ++it;
            continue;
        }
        // For pin B, the entry "A,B,C" becomes "A,C", while "A,B" keeps a single field and
        // disappears, since a swap needs two pins.
        fields.erase(
            std::remove_if(fields.begin(), fields.end(), [pin](const std::string& f) { return equalNoCase(f, pin); }),
            fields.end());
        if (fields.size() >= 2) rebuilt.push_back(joined(fields));
        // erase returns the iterator to the following entry, so the loop must not advance on this
        // path.
        it = d->swaps.erase(it);
    }
    // Added after the loop because growing the vector inside it could invalidate the iterator.
    for (const auto& e : rebuilt) d->addSwap(e.c_str(), true);
    bool had = false;
    for (auto& t : packageTypes) {
        pinNoGroup* group = t->groupOf(d->name);
        if (!group) continue;
        auto& pins = group->pins;
        auto at = std::find_if(pins.begin(), pins.end(), [pin](const auto& p) { return equalNoCase(p->name, pin); });
        if (at == pins.end()) continue;
        pins.erase(at);
        had = true;
    }
    return had ? 0 : msgPkgNoSuchPin;
}

int pkgdef::renamePin(const char* oldPin, const char* newPin, std::string_view g) {
    if (isAko()) return msgPkgAkoReadOnly;
    if (!newPin) return msgPkgInvalidPinName;
    if (!oldPin) return msgPkgNoSuchPin;
    gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    const pinOut* first = findPackageType({});
    if (first) {
        const pinNoGroup* group = first->groupOf(d->name);
        if ((group && group->findPin(newPin)) || (first->shared && first->shared->findPin(newPin)))
            return equalNoCase(oldPin, newPin) ? 0 : msgPkgDuplicatePin;
    }
    // Refused before anything changes when another package type has the new name already.
    for (const auto& t : packageTypes) {
        const pinNoGroup* group = t->groupOf(d->name);
        if (group && group->findPin(oldPin) && group->findPin(newPin)) return msgPkgDuplicatePin;
    }
    if (!equalNoCase(oldPin, newPin)) {
        // Changed entries are collected here and put back after the loop, as in removePin.
        // Renaming A to C turns "A,B" into "C,B".
        std::vector<std::string> rebuilt;
        for (auto it = d->swaps.begin(); it != d->swaps.end();) {
            auto fields = fieldsOf(*it);
            if (!holds(fields, oldPin)) {
                ++it;
                continue;
            }
            for (auto& f : fields)
                if (equalNoCase(f, oldPin)) f = newPin;
            rebuilt.push_back(joined(fields));
            it = d->swaps.erase(it);
        }
        for (const auto& e : rebuilt) d->addSwap(e.c_str(), false);  // an entry failing the check is dropped
    }
    bool had = false;
    for (auto& t : packageTypes) {
        pinNoGroup* group = t->groupOf(d->name);
        // The pin object stays in place and just its name changes, so its numbers and its position
        // in the group are kept.
        if (pinNoList* p = group ? group->findPin(oldPin) : nullptr) {
            p->name = newPin;
            had = true;
        }
    }
    return had ? 0 : msgPkgNoSuchPin;
}

int pkgdef::setPinNumberOfGate(const char* pin, const char* gate, const char* number, std::string_view g,
                               std::string_view p) {
    if (isAko()) return msgPkgAkoReadOnly;
    if (!pin) return msgPkgNoSuchPin;
    if (!gate) return msgPkgBadGate;
    gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    if (!number) return msgPkgBadPinNumber;
    pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    int index = 0;
    // Translates the gate's name into its position, which is the slot that setPin writes below.
    // Just the package type found for p is changed; numbers differ between package types while pin
    // names should not.
    if (d->gateIndex(gate, &index) != 0) return msgPkgBadGate;
    pinNoGroup* group = t->groupOf(d->name);
    pinNoList* target = group ? group->findPin(pin) : nullptr;
    if (!target) return msgPkgNoSuchPin;
    return target->setPin(number, index) == 0 ? 0 : msgPkgBadGate;
}

int pkgdef::setPinNumbers(const char* pin, const std::vector<std::string>& numbers, std::string_view g,
                          std::string_view p) {
    if (isAko()) return msgPkgAkoReadOnly;
    if (!pin) return msgPkgNoSuchPin;
    gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    // The count must match exactly, as the list replaces the old one whole. A type with three
    // gates needs three strings, in gate order; an empty string is accepted and is later reported
    // by checkGatePinNumbers.
    if (numbers.size() != d->gates.size()) return msgPkgBadPinNumber;
    pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    pinNoGroup* group = t->groupOf(d->name);
    pinNoList* target = group ? group->findPin(pin) : nullptr;
    if (!target) return msgPkgNoSuchPin;
    target->numbers = numbers;
    return 0;
}

int pkgdef::clearPinNumbers(const char* pin, std::string_view g, std::string_view p) {
    if (!pin) return msgPkgNoSuchPin;
    gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    pinNoGroup* group = t->groupOf(d->name);
    pinNoList* target = group ? group->findPin(pin) : nullptr;
    if (!target) return msgPkgNoSuchPin;
    // The pin itself stays in its group, so the package types still agree on their pin names.
    target->clearNumbers();
    return 0;
}

// Shared pins ------------------------------------------------------------------------------------

namespace {

// The pin is used in the package type: in one of its groups or among its shared pins.
bool usesPin(const pinOut& t, std::string_view pin) {
    if (t.shared && t.shared->findPin(pin)) return true;
    return std::any_of(t.groups.begin(), t.groups.end(), [pin](const auto& g) { return g->findPin(pin) != nullptr; });
}

}  // namespace

int pkgdef::addSharedPin(const char* pin) {
    if (isAko()) return msgPkgAkoReadOnly;
    if (!pin) return msgPkgInvalidPinName;
    // As in addPin, the first package type decides whether the name is taken. Without any package
    // type there is nowhere to put the pin, and the same message is returned.
    if (packageTypes.empty() || usesPin(*packageTypes.front(), pin)) return msgPkgDuplicatePin;
    bool taken = false;
    for (auto& t : packageTypes) {
        // The shared group is made on first use and belongs to no gate type. Other code must
        // therefore expect shared to be null.
        if (!t->shared) t->shared = std::make_unique<pinNoGroup>(nullptr, "");
        if (t->shared->findPin(pin)) continue;
        auto made = std::make_unique<pinNoList>(pin);
        // A shared pin has one number whatever the number of gates; setSharedPinNumber writes slot
        // 0 and checkSharedPinNumbers reads it.
        made->resize(1);
        t->shared->pins.push_back(std::move(made));
        taken = true;
    }
    return taken ? 0 : msgPkgInvalidPinName;
}

int pkgdef::removeSharedPin(const char* pin) {
    if (isAko()) return msgPkgAkoReadOnly;
    if (!pin) return msgPkgNoSuchPin;
    bool had = false;
    for (auto& t : packageTypes) {
        if (!t->shared) continue;
        auto& pins = t->shared->pins;
        auto at = std::find_if(pins.begin(), pins.end(), [pin](const auto& p) { return equalNoCase(p->name, pin); });
        if (at == pins.end()) continue;
        // The shared group stays even when its last pin goes, which the comparisons treat the same
        // as having no group.
        pins.erase(at);
        had = true;
    }
    return had ? 0 : msgPkgNoSuchPin;
}

int pkgdef::renameSharedPin(const char* oldPin, const char* newPin) {
    if (isAko()) return msgPkgAkoReadOnly;
    if (!newPin) return msgPkgInvalidPinName;
    if (!oldPin) return msgPkgNoSuchPin;
    if (!packageTypes.empty() && usesPin(*packageTypes.front(), newPin))
        return equalNoCase(oldPin, newPin) ? 0 : msgPkgDuplicatePin;
    bool had = false;
    for (auto& t : packageTypes)
        if (pinNoList* p = t->shared ? t->shared->findPin(oldPin) : nullptr) {
            p->name = newPin;
            had = true;
        }
    return had ? 0 : msgPkgNoSuchPin;
}

int pkgdef::setSharedPinNumber(const char* pin, const char* number, std::string_view p) {
    if (isAko()) return msgPkgAkoReadOnly;
    if (!pin) return msgPkgNoSuchPin;
    if (!number) return msgPkgBadPinNumber;
    pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    pinNoList* target = t->shared ? t->shared->findPin(pin) : nullptr;
    if (!target) return msgPkgNoSuchPin;
    target->setPin(number, 0);
    return 0;
}

// Package types and swap entries -----------------------------------------------------------------

int pkgdef::addPackageType(const char* names) {
    if (isAko()) return msgPkgAkoReadOnly;
    // The text may hold several comma-separated names for one package type. A null pointer gives
    // DIP14.
    const std::string text = names ? names : "DIP14";
    if (packageTypes.empty()) {
        // With no package type to copy from, the groups are built from the gate types, one empty
        // group each, in the same order.
        auto made = std::make_unique<pinOut>(text);
        for (const auto& g : gateTypes) made->groups.push_back(std::make_unique<pinNoGroup>(g, g->name));
        packageTypes.push_back(std::move(made));
        return 0;
    }
    // Each name in the list is tested before anything is built, so "DIP14, SO14" is refused if
    // either one is found. Empty fields are skipped because an empty name is used elsewhere to
    // fetch the default package type.
    for (const auto& f : fieldsOf(text))
        if (!f.empty() && findPackageType(f)) return msgPkgTypeInList;
    // Later package types start from the first one, which gives them its groups and pins to agree
    // with. Names and flags are then set for the new type itself.
    auto made = std::make_unique<pinOut>(*packageTypes.front(), false);
    made->names = text;
    made->flags = 0;
    // Ties the groups of the new package type to this package's own gate types.
    for (auto& group : made->groups) group->bind(gateTypes, nullptr);
    packageTypes.push_back(std::move(made));
    return 0;
}

int pkgdef::renamePackageType(const char* oldName, const char* newName) {
    if (isAko()) return msgPkgAkoReadOnly;
    // A null or empty old name is refused here, since passing it on would pick the default package
    // type instead of reporting an unknown one.
    pinOut* t = oldName && *oldName ? findPackageType(oldName) : nullptr;
    if (!t) return msgPkgNoSuchType;
    if (!newName) return msgPkgBadPackageType;
    if (t->names == newName) return 0;
    for (const auto& f : fieldsOf(newName)) {
        if (f.empty()) continue;
        const pinOut* other = findPackageType(f);
        // Finding the type that is being renamed is no conflict, so the new text may repeat one of
        // its present names.
        if (other && other != t) return msgPkgTypeInList;
    }
    t->names = newName;
    return 0;
}

int pkgdef::addSwapFromPins(const std::vector<std::string>& pins, std::string_view g) {
    if (isAko()) return msgPkgAkoReadOnly;
    gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    // A swap needs at least two pins. The names are then joined into one comma entry, and addSwap
    // decides whether it is accepted.
    if (pins.size() < 2) return msgPkgBadSwap;
    return d->addSwap(joined(pins).c_str(), false);
}

int pkgdef::removeSwapEntry(std::string_view entry, std::string_view g) {
    if (isAko()) return msgPkgAkoReadOnly;
    gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    return d->removeSwap(entry);
}

int pkgdef::setSwapEntries(std::string_view g, const std::vector<std::string>* entries) {
    gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    // Replaces the whole list as given, without going through addSwap; checkSwapEntries can
    // examine the result afterwards. A null pointer empties the list.
    d->swaps = entries ? *entries : std::vector<std::string>();
    return 0;
}

// Checks -----------------------------------------------------------------------------------------

int pkgdef::checkGateNames(std::vector<std::string>* list) const {
    std::vector<std::string> all;
    // Gates of all types go into one list, because a name used in two gate types is as much a
    // duplicate as one used twice in the same type.
    for (const auto& t : gateTypes) all.insert(all.end(), t->gates.begin(), t->gates.end());
    return findTwice(all, list) ? msgPkgDuplicateGate : 0;
}

int pkgdef::checkDuplicatePinNames(std::string_view g, std::string_view p, std::vector<std::string>* list) const {
    // The checks that take a gate type need it named: an empty g is refused here and not handed to
    // findGateType.
    const gateDesc* d = g.empty() ? nullptr : findGateType(g);
    if (!d) return msgPkgBadGateType;
    const pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    auto names = pinNames(t->groupOf(d->name));
    auto shared = pinNames(t->shared.get());
    // Shared pins are added to the gate type's own, so a name present in both is reported as well.
    names.insert(names.end(), shared.begin(), shared.end());
    return findTwice(names, list) ? msgPkgDuplicatePin : 0;
}

int pkgdef::checkDuplicatePinNumbers(std::string_view p, std::vector<std::string>* list) const {
    const pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    std::vector<std::string> numbers;
    // Collects the numbers of all gates, pins and groups of the package type, shared pins
    // included, since a number may occur once in the package. If one gate's pin and a shared pin
    // both have 7, the list receives 7.
    auto take = [&numbers](const pinNoGroup* group) {
        if (group)
            for (const auto& pin : group->pins) numbers.insert(numbers.end(), pin->numbers.begin(), pin->numbers.end());
    };
    for (const auto& group : t->groups) take(group.get());
    take(t->shared.get());
    return findTwice(numbers, list) ? msgPkgDuplicateNumber : 0;
}

int pkgdef::checkPinNames(std::string_view g, std::vector<std::string>* list) const {
    const gateDesc* d = g.empty() ? nullptr : findGateType(g);
    const pinOut* first = findPackageType({});
    if (!d || !first || !first->groupOf(d->name)) return msgPkgBadGateType;
    const auto names = pinNames(first->groupOf(d->name));
    // Compares each further package type with the first and stops at the first one that differs.
    // Names missing on either side go into the same list, so the result does not tell which
    // package type lacks them.
    for (std::size_t i = 1; i < packageTypes.size(); ++i)
        if (compareNames(names, pinNames(packageTypes[i]->groupOf(d->name)), list, list)) return msgPkgPinsInconsistent;
    return 0;
}

int pkgdef::checkSharedPinNames(std::vector<std::string>* list) const {
    // With fewer than two package types there is nothing to compare; this also keeps front() off
    // an empty vector.
    if (packageTypes.size() < 2) return 0;
    const auto names = pinNames(packageTypes.front()->shared.get());
    for (std::size_t i = 1; i < packageTypes.size(); ++i)
        if (compareNames(names, pinNames(packageTypes[i]->shared.get()), list, list)) return msgPkgSharedInconsistent;
    return 0;
}

int pkgdef::checkSwapEntries(std::string_view g, std::vector<std::string>* list) const {
    const gateDesc* d = g.empty() ? nullptr : findGateType(g);
    if (!d) return msgPkgBadGateType;
    // checkSwaps needs a vector to fill even when the caller passes no list, so the names are
    // gathered here and copied over afterwards.
    std::vector<std::string> twice;
    int rc = d->checkSwaps(twice);
    if (list)
        for (const auto& n : twice) addOnce(list, n);
    return rc;
}

int pkgdef::checkGatePinNumbers(std::string_view g, std::string_view p, std::vector<std::string>* list) const {
    const gateDesc* d = g.empty() ? nullptr : findGateType(g);
    if (!d) return msgPkgBadGateType;
    const pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    // Remembers the failure and goes on, so that the list receives all incomplete pins and not
    // just the first.
    int rc = 0;
    if (const pinNoGroup* group = t->groupOf(d->name))
        for (const auto& pin : group->pins)
            for (std::size_t i = 0; i < d->gates.size(); ++i)
                if (i >= pin->numbers.size() || pin->numbers[i].empty()) {
                    rc = msgPkgIncompletePins;
                    addOnce(list, pin->name);
                    // One missing number is enough to report the pin, so its remaining gates need
                    // not be looked at.
                    break;
                }
    return rc;
}

int pkgdef::checkSharedPinNumbers(std::string_view p, std::vector<std::string>* list) const {
    const pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    if (t->shared)
        for (const auto& pin : t->shared->pins)
            if (pin->numbers.empty() || pin->numbers.front().empty()) {
                addOnce(list, pin->name);
                // Unlike checkGatePinNumbers, this stops at the first incomplete pin, so the list
                // gains at most one name per call.
                return msgPkgIncompletePins;
            }
    return 0;
}

int pkgdef::comparePins(const pkgdef& other, std::vector<std::string>* onlyHere, std::vector<std::string>* onlyOther,
                        std::vector<std::string>* sharedOnlyHere, std::vector<std::string>* sharedOnlyOther) const {
    // The other package must have exactly one gate type; its name selects the gate type to compare
    // in this package.
    if (other.gateTypes.size() != 1) return msgPkgPinsDiffer;
    const std::string& g = other.gateTypes.front()->name;
    const gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    const pinOut* mine = findPackageType({});
    const pinOut* theirs = other.findPackageType({});
    if (!mine || !theirs) return msgPkgBadPackageType;
    auto here = pinNames(mine->groupOf(g));
    auto there = pinNames(theirs->groupOf(g));
    const auto sharedHere = pinNames(mine->shared.get());
    const auto sharedThere = pinNames(theirs->shared.get());
    // With fewer than two gates, it makes no difference whether a pin is shared or belongs to the
    // gate. Own and shared pins are merged on both sides, so a pin that is shared here and a gate
    // pin there still matches. The two shared lists are left untouched in this case.
    if (d->gates.size() < 2) {
        here.insert(here.end(), sharedHere.begin(), sharedHere.end());
        there.insert(there.end(), sharedThere.begin(), sharedThere.end());
        return compareNames(here, there, onlyHere, onlyOther) ? msgPkgPinsDiffer : 0;
    }
    bool differ = compareNames(sharedHere, sharedThere, sharedOnlyHere, sharedOnlyOther);
    // compareNames stands before || differ on purpose: the other way round, a difference in the
    // shared pins would skip the call and leave the gate pin lists unfilled.
    differ = compareNames(here, there, onlyHere, onlyOther) || differ;
    return differ ? msgPkgPinsDiffer : 0;
}

// Returns the first match in list order, skipping null entries. The pointer still belongs to
// whoever owns the list's packages.
pkgdef* pkgdef::findPackageWithGateType(const std::vector<pkgdef*>& list, std::string_view g) {
    for (pkgdef* p : list)
        if (p && p->hasGateType(g)) return p;
    return nullptr;
}

// The packages must have been made with new, and each may be in the list once, as a second delete
// of the same pointer is undefined. Null entries do no harm. Clearing the list leaves no dangling
// pointers in it.
void pkgdef::deleteAll(std::vector<pkgdef*>& list) {
    for (pkgdef* p : list) delete p;
    list.clear();
}
