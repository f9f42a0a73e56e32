// Package definitions: how the logical gates of a part lie on the physical pins of each of its
// footprints, and the text record a package library keeps for one package.
//
// A gate type (`gateDesc`) names one kind of gate, its gates (A, B, C, D) and its pin swap entries.
// A package type (`pinOut`) is one or more footprint names with one pin numbering: one group
// (`pinNoGroup`) per gate type listing that type's pins (`pinNoList`, one number per gate in gate
// order) and one group of shared pins (power, ground) with one number each.
//
// The record (every line ends with a line feed):
//     *package 7400            name (" b" hidden, " ako BASE" a kind of BASE: nothing follows)
//     @types 4                 total gate count
//     g NAND2 A,B,C,D          gate type and its gates
//     w I1,I2                  swap entry of the gate type above
//     @pinout
//     t DIP14,SO14             package type
//     g NAND2                  group of a gate type
//     p I1 1,4,9,12            pin and its numbers, one per gate
//     s VCC 14                 shared pin
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/libraries/genericlib.h"
#include "editor/libraries/libdef.h"
#include "editor/model/partdata.h"

// Message numbers of the packages (the editor's string table; packageMessageText gives the text).
constexpr int msgPkgBaseUnreadable = 1001;   // "Unable to read base part from current library: "
constexpr int msgPkgInvalidPinName = 1004;   // "Invalid pin name "
constexpr int msgPkgAkoReadError = 1006;     // "Package AKO definition readin error: "
constexpr int msgPkgReading = 1014;          // "reading package %s"
constexpr int msgPkgReadingAt = 1015;        // "reading package %s (%s); line: %s"
constexpr int msgPkgFileInit = 1018;         // "File initialization error reading package"
constexpr int msgPkgBadGateIndex = 1019;     // "Invalid gate "
constexpr int msgPkgBadFormat = 1021;        // "Invalid format: "
constexpr int msgPkgBadGate = 1022;          // "Invalid gate "
constexpr int msgPkgBadGateType = 1023;      // "Invalid gate type "
constexpr int msgPkgBadPackageType = 1024;   // "Invalid package type "
constexpr int msgPkgNoDefaultType = 1035;    // "No default package type "
constexpr int msgPkgNoGates = 1037;          // "No gates defined for this package type"
constexpr int msgPkgNoAkoBase = 1041;        // "No package AKO definition found: "
constexpr int msgPkgPartNotFound = 1043;     // "Part not found"
constexpr int msgPkgNoSuchPin = 1044;        // "No such pin "
constexpr int msgPkgReadFailed = 1047;       // "Error during package readin."
constexpr int msgPkgMissingGateType = 1048;  // "Missing gate type in pin out section"
constexpr int msgPkgGateTypesUnread = 1049;  // "Error reading gate types"
constexpr int msgPkgTypesUnread = 1053;      // "Error reading @type subsection"
constexpr int msgPkgSwapTwice = 1075;        // "Pin listed in more than one swap entry: "
constexpr int msgPkgBadSwap = 1076;          // "Invalid swap entry:"

// The text of a package message, or the libraries' text (libraryMessageText) for another number.
const char* packageMessageText(int id);

class pkgdef;

class gateDesc {
public:
    gateDesc(std::string_view name, int count);

    // Replaces the gate names by the comma fields of text (at most 99 characters each, leading
    // blanks dropped); no field gives one empty gate. Returns the new gate count.
    int setGateNames(std::string_view text);
    int gateIndex(std::string_view gate, int* index) const;  // 0 or 1022
    bool hasGate(std::string_view gate) const;
    std::string gateText() const;  // the gate names joined by commas
    // The first swap entry that lists the pin among its comma fields, or null.
    const std::string* findSwap(std::string_view pin) const;

    void rename(std::string_view newName) { name = std::string(newName); }
    int insertGate(int index, const char* gate);  // 0, 1022 for null, 1019 out of range
    int removeGate(int index);                    // 0 or 1019
    int setGateName(std::string_view gate, int index);
    int gateNameAt(int index, std::string* gate) const;
    // Appends a copy: 1076 for null, and (without noCheck) when one of its pins is in an entry.
    int addSwap(const char* entry, bool noCheck);
    int removeSwap(std::string_view entry);  // 0 or 1076
    // The pin's field in every entry renamed: 1044 null or unlisted old pin, 1004 null new pin.
    int renamePinInSwaps(const char* oldPin, const char* newPin);
    // The pin's field taken out of every entry (an entry left empty goes): 0 or 1076 unlisted.
    int removePinFromSwaps(std::string_view pin);
    // 1075 when a pin is listed in two entries; each such pin appended once to the list.
    int checkSwaps(std::vector<std::string>& twice) const;

    std::string name;
    std::vector<std::string> gates;
    std::vector<std::string> swaps;
};

class pinNoList {
public:
    explicit pinNoList(std::string_view name) : name(name) {}
    pinNoList(const pinNoList& other, bool keepNumbers);

    int getPin(int index, std::string* number) const;  // 0 or 1019
    int setPin(std::string_view text, int index);      // 0 or 1019
    // The index of a number equal to the text (without regard to case), or -1.
    int findNumber(std::string_view text) const;
    bool hasNumber(std::string_view text) const;
    int removeNumber(int index);  // 0 or 1019
    void clearNumbers();
    void resize(int count);

    std::string name;
    std::vector<std::string> numbers;  // "" is a number not assigned yet
};

class pinNoGroup {
public:
    pinNoGroup(std::shared_ptr<gateDesc> gate, std::string_view gateName);
    pinNoGroup(const pinNoGroup& other, bool keepNumbers);

    // Binds an unbound group to the gate type of its name: 0, or 1023 with the name in *unknown.
    int bind(const std::vector<std::shared_ptr<gateDesc>>& gateTypes, std::string* unknown);
    pinNoList* findPin(std::string_view name) const;
    const std::string& typeName() const { return gate ? gate->name : gateName; }

    std::vector<std::unique_ptr<pinNoList>> pins;
    std::shared_ptr<gateDesc> gate;  // null for the shared group and while unbound
    std::string gateName;            // kept only while unbound
};

class pinOut {
public:
    enum { flagAkoCopy = 4 };
    explicit pinOut(std::string_view names) : names(names) {}
    pinOut(const pinOut& other, bool keepNumbers);

    // Named N: the whole names text or one of its comma fields equals N, without regard to case.
    bool isNamed(std::string_view n) const;
    std::vector<std::string> nameList() const;  // the comma fields
    int setNames(const char* text);             // 0, 1024 for null
    pinNoGroup* groupOf(std::string_view gateType) const;

    std::string names;
    std::unique_ptr<pinNoGroup> shared;
    std::vector<std::unique_ptr<pinNoGroup>> groups;
    int flags = 0;
};

// Tells the package class of a footprint name ("" when it has none); the class index answers it.
using packageClassOf = std::function<std::string(std::string_view footprint)>;

// A package is also the model's `packageView`: parts reach it through that interface.
class pkgdef : public libdef, public packageView {
public:
    // Without an index entry the package makes its own, for its name, at position 0 with length 0.
    pkgdef(const char* name, genericLib* library, indexlib* entry);
    ~pkgdef() override;
    pkgdef(const pkgdef&) = delete;

    int saveAsFile(const char* path, genericLib* library, zfile* file, const char* extension) override;
    int write(zfile& file, const std::string& nameText) override;
    // The record as write emits it.
    std::string recordText(const std::string& nameText) const;

    // Reads the record at the entry's place and binds an ako base from `library`. 0, 1018, 1047
    // after a reported error, 1041 or 1006 (the package still counts as read), or the alias error.
    int read(genericLib* library);
    // Reads a record from its text (the body of the entry); the same results as read.
    int readText(std::string_view body, genericLib* library);
    // Binds every unbound group: 0, or 1023 with the unknown gate type's name in *unknown. An
    // unknown gate type in any group refuses the package, so that no group stays unbound.
    int resolveGateTypes(std::string* unknown);
    // A deep copy of other's content (gate types copied, groups bound to the copies): 0 or the
    // first binding error (1023, the name in *unknown).
    int copyContent(const pkgdef& other, std::string* unknown);
    // Takes other's state: an ako other links this package to other's base, else deep copies.
    int setFrom(const pkgdef& other, genericLib* library);
    int linkAkoBase(const char* baseName, genericLib* library, pkgdef* base);
    void detachAko(bool updateIndex);
    bool isAko() const { return akoLinked_; }

    // Lookups. A null or empty package type P means the first package type.
    bool hasGateType(std::string_view g) const { return findGateType(g) != nullptr; }
    gateDesc* findGateType(std::string_view g) const;
    pinOut* findPackageType(std::string_view p) const;
    bool hasPackageType(std::string_view p) const { return !p.empty() && findPackageType(p); }
    // The first name of the first package type ("" without package types).
    std::string defaultPackageType() const;
    int gateText(std::string_view g, std::string* out) const;  // 0 or 1023 / 1037
    int pinNumberOf(std::string_view p, std::string_view gate, std::string_view pin, std::string* number,
                    std::string_view g = {}) const;
    int gatePinOfNumber(std::string_view p, std::string_view g, std::string_view number, std::string* gate,
                        std::string* pin) const;
    int pinCount(int* count, std::string_view g, std::string_view p) const;
    int gateNameAt(std::string_view g, int index, std::string* name) const;  // 1019, 1023
    bool gateTypeHasGate(std::string_view gate, std::string_view g) const;
    std::vector<std::string> packageTypeNames() const;
    // The names texts of all package types joined by commas and the number of names in it.
    std::string joinedPackageTypeNames(int* count) const;
    int pinsOfGate(std::vector<std::string>& pins, std::string_view g, std::string_view p) const;  // 1023, 1024
    int sharedPinNames(std::vector<std::string>& pins, std::string_view p) const;                  // 1024
    int sharedPinNumbers(std::vector<std::string>& numbers, std::string_view p) const;             // 1024
    // A copy of the pin of G in P with its numbers: 1044, 1023, 1024.
    int copyPinNumbers(std::unique_ptr<pinNoList>* copy, std::string_view pin, std::string_view g,
                       std::string_view p) const;
    int swapEntries(std::string_view g, std::vector<std::string>* entries) const;  // 0 or 1023
    bool isPinInSwapEntry(std::string_view pin, std::string_view g) const;
    int sharedPinCount(int* count, std::string_view p) const;
    // The package type a part gets: see the class order; `out` stays empty without package types.
    int preferredPackageType(std::string* out, std::size_t len, const std::vector<std::string>& classOrder,
                             const packageClassOf& classOf, bool fallback) const;

    // packageView (partpackages.cpp): the lookups of a part's packaging. The type choice uses the
    // program's package class index (thePackageClassIndex) as the list of preferred types.
    pkgdef* libraryPackage() override { return this; }
    int pinNumberFor(const char* packageType, const char* gate, const char* pinName, const char* gateType,
                     std::string* number) const override;
    int choosePackageType(std::string* out) const override;
    int gatesOf(const char* gateType, std::vector<std::string>* gates) const override;
    std::string packageTypeList() const override;
    std::vector<std::string> gateTypesOf(const char* packageType) const override;
    int gateOfPinNumber(const char* packageType, const char* gateType, const char* number,
                        std::string* gate) const override;
    std::vector<std::string> sharedPinsOf(const char* packageType) const override;
    std::vector<std::string> pinNumbersOf(const char* packageType) const override;
    std::string libraryPath() const override;

    // The readable listing of the package (library path or "local copy").
    std::string reportText() const;
    // Writes the listing and lets the file's handle go. 0 or a write error.
    int writeReport(zfile& file) const;

    // Editing (pkgedit.cpp, pkgedit.h has the message numbers). Each keeps every package type in
    // step with the gate types. G and P are given by name; an empty P is the first package type.
    // An ako package is refused with 1077 except by addGateType, clearPinNumbers, setSwapEntries.
    gateDesc* addGateType(const char* name);
    int addGate(std::string_view g, const char* name);
    int removeGate(std::string_view g, int index);
    int renameGate(std::string_view g, const char* name, int index);
    int addPin(const char* pin, std::string_view g);
    int removePin(const char* pin, std::string_view g);
    int renamePin(const char* oldPin, const char* newPin, std::string_view g);
    int setPinNumberOfGate(const char* pin, const char* gate, const char* number, std::string_view g,
                           std::string_view p);
    int setPinNumbers(const char* pin, const std::vector<std::string>& numbers, std::string_view g, std::string_view p);
    int clearPinNumbers(const char* pin, std::string_view g, std::string_view p);
    int addSharedPin(const char* pin);
    int removeSharedPin(const char* pin);
    int renameSharedPin(const char* oldPin, const char* newPin);
    int setSharedPinNumber(const char* pin, const char* number, std::string_view p);
    int addPackageType(const char* names);
    int renamePackageType(const char* oldName, const char* newName);
    int addSwapFromPins(const std::vector<std::string>& pins, std::string_view g);
    int removeSwapEntry(std::string_view entry, std::string_view g);
    int setSwapEntries(std::string_view g, const std::vector<std::string>* entries);
    // Checks: 0 or the finding's number; the offending names go to the list when one is given.
    int checkGateNames(std::vector<std::string>* list) const;
    int checkDuplicatePinNames(std::string_view g, std::string_view p, std::vector<std::string>* list) const;
    int checkDuplicatePinNumbers(std::string_view p, std::vector<std::string>* list) const;
    int checkPinNames(std::string_view g, std::vector<std::string>* list) const;
    int checkSharedPinNames(std::vector<std::string>* list) const;
    int checkSwapEntries(std::string_view g, std::vector<std::string>* list) const;
    int checkGatePinNumbers(std::string_view g, std::string_view p, std::vector<std::string>* list) const;
    int checkSharedPinNumbers(std::string_view p, std::vector<std::string>* list) const;
    // The pins of other's only gate type against this package's (1105 when they differ).
    int comparePins(const pkgdef& other, std::vector<std::string>* onlyHere, std::vector<std::string>* onlyOther,
                    std::vector<std::string>* sharedOnlyHere, std::vector<std::string>* sharedOnlyOther) const;
    static pkgdef* findPackageWithGateType(const std::vector<pkgdef*>& list, std::string_view g);
    static void deleteAll(std::vector<pkgdef*>& list);

    int gateCount = 0;
    std::vector<std::shared_ptr<gateDesc>> gateTypes;  // shared with an ako package's base
    std::vector<std::unique_ptr<pinOut>> packageTypes;

private:
    std::string indexName() const;

    bool akoLinked_ = false;
    std::unique_ptr<indexlib> ownEntry_;
};

// A package library: an indexed library of package records.
class indexpkg : public indexlib {
public:
    indexpkg() = default;
    // The entry's package, read on first use. 0, 1041 or 1006 with the package kept (its ako base
    // missing or unreadable), or another error with the package deleted and *definition null.
    int load(genericLib* library, pkgdef** definition, bool* created = nullptr);
};

class indexpkglist : public indexliblist {
public:
    indexlib* newEntry() const override { return new indexpkg(); }
};

class pkglib : public genericLib {
public:
    pkglib();
    // 0 and the package of that name or alias, 1043 when the index has none, or the load error.
    int loadPackage(std::string_view name, pkgdef** definition);
    // Re-links the loaded packages that are a kind of baseName to newBase, or detaches them.
    int relinkAkoAliases(const char* baseName, pkgdef* newBase);
};
