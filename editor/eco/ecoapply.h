// Applying a backward change-order file to the open design. Only what the schematic can do on its
// own without redrawing is applied: a part's package reference renamed, its footprint changed, a
// part attribute set, pins swapped inside one part, gates swapped between parts; each becomes an
// instance attribute through the design's cross-reference. Everything else is listed for the user.
#pragma once

#include "editor/eco/ecofile.h"

class schematic;

// What applying needs of the design.
class ecoDesign {
public:
    virtual ~ecoDesign() = default;
    // Sets the instance attribute on every instance of the reference: 0, 2883, 2884.
    virtual int setInstanceAttribute(const char* name, const char* value, const char* reference) = 0;
    // Swaps two pins of one gate of the reference's package: 0, 2883, 2884, 2891, 2814.
    virtual int swapPins(const char* pin, const char* pin2, const char* reference) = 0;
    // Exchanges the gates holding the two pins of two parts: 0, 2883, 2884, 2891.
    virtual int swapGates(const char* ref, const char* pin, const char* ref2, const char* pin2) = 0;
    // Exchanges two gates named by their letters: 0, 2883, 2884.
    virtual int swapGatesByName(const char* ref, const char* gate, const char* ref2, const char* gate2) = 0;
    // Exchanges the two gates of one part holding the two pins: 0, 2883, 2884.
    virtual int swapGatesInPart(const char* pin, const char* pin2, const char* reference) = 0;
    // Commits the cross-reference: written to its work file and read back.
    virtual int writeXref() = 0;
    virtual int readXref() = 0;
    // 0 when the design has a cross-reference, else 2883.
    virtual int checkXref() = 0;
};

// The schematic document as applying sees it.
class schematicEcoDesign : public ecoDesign {
public:
    explicit schematicEcoDesign(schematic& design) : design_(design) {}
    int setInstanceAttribute(const char* name, const char* value, const char* reference) override;
    int swapPins(const char* pin, const char* pin2, const char* reference) override;
    int swapGates(const char* ref, const char* pin, const char* ref2, const char* pin2) override;
    int swapGatesByName(const char* ref, const char* gate, const char* ref2, const char* gate2) override;
    int swapGatesInPart(const char* pin, const char* pin2, const char* reference) override;
    int writeXref() override;
    int readXref() override;
    int checkXref() override;

private:
    schematic& design_;
};

// Applies the prepared records of the reader in order, filling its manual, automatic and
// notApplied lists; the cross-reference is committed between groups of one stamp (the last group
// is the caller's to commit). 0; 2003 when a commit fails (reported with "(end)", the rest not
// applied); otherwise the first nonzero result of a record. Failures of single records never stop
// the loop; each above 2 is reported as 2005 with its text.
int applyEcoRecords(trowECO& records, ecoDesign& design);

// One record by its kind's handler: 0 and the record in automatic, or the design's failure and
// the record in manual (status set); 1 when a field it needs is missing (the record goes to
// notApplied); records that only the user can make go to manual.
int applyEcoRecord(trowECO& records, ecoObj& record, ecoDesign& design);
