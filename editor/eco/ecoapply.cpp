/*
 * Carries prepared change records out on a design and sorts each one by what became of it. The
 * loop walks the records in order, commits the cross-reference whenever the stamp changes, and
 * hands automatic records to a per-record step that checks their fields and calls the design
 * interface. The adapter passes those calls on to the schematic. The result lists hold bare
 * pointers into the reader's records, so they are valid only as long as the reader keeps those
 * records.
 */
#include "editor/eco/ecoapply.h"

#include "editor/document/schematic.h"
#include "editor/document/xref.h"
#include "editor/eco/ecomessages.h"
#include "platform/base/nocase.h"

int schematicEcoDesign::setInstanceAttribute(const char* name, const char* value, const char* reference) {
    return design_.setInstanceAttribute(name, value, reference, nullptr);
}

int schematicEcoDesign::swapPins(const char* pin, const char* pin2, const char* reference) {
    return design_.swapPins(pin, pin2, reference);
}

// The names cross over here: swapGates on this interface takes pins and goes to swapGatesByPins,
// while swapGatesByName goes to the schematic's swapGates.
int schematicEcoDesign::swapGates(const char* ref, const char* pin, const char* ref2, const char* pin2) {
    return design_.swapGatesByPins(ref, pin, ref2, pin2);
}

int schematicEcoDesign::swapGatesByName(const char* ref, const char* gate, const char* ref2, const char* gate2) {
    return design_.swapGates(ref, gate, ref2, gate2);
}

int schematicEcoDesign::swapGatesInPart(const char* pin, const char* pin2, const char* reference) {
    return design_.swapGatesOfPins(pin, pin2, reference);
}

int schematicEcoDesign::writeXref() { return design_.writeXref(); }

int schematicEcoDesign::checkXref() { return design_.checkXref(); }

int schematicEcoDesign::readXref() { return design_.readXref(); }

namespace {

// Without an installed reporter the message is dropped, so callers must also pass on the failure
// by their result.
void report(unsigned number, const std::string& text) {
    if (ecoReporter* reporter = currentEcoReporter()) reporter->report(number, text);
}

}  // namespace

// The first switch checks fields and the second acts. Kinds that the second switch leaves to the
// user are checked as well, so an incomplete net addition lands in notApplied and not in manual.
int applyEcoRecord(trowECO& records, ecoObj& r, ecoDesign& design) {
    // The fields each kind needs; a record without them is listed as not applied.
    bool complete = true;
    switch (r.code) {
    case ecoDelComp: complete = r.ref(); break;
    case ecoDelAttrFromComp: complete = r.ref() && r.attrName(); break;
    case ecoAddPinToNet:
    case ecoDelPinFromNet: complete = r.net() && r.ref() && r.pin(); break;
    case ecoDelAttrFromNet: complete = r.net() && r.attrName(); break;
    case ecoRefRename: complete = r.ref() && r.ref2(); break;
    case ecoChangeCompAttrVal:
    case ecoAddAttrToComp: complete = r.ref() && r.attrName() && r.attrValue(); break;
    case ecoNetRename: complete = r.net() && r.net2(); break;
    case ecoChangeNetAttrVal:
    case ecoAddAttrToNet: complete = r.net() && r.attrName() && r.attrValue(); break;
    case ecoPinSwap:
    case ecoGateSwap: complete = r.ref() && r.pin() && r.ref2() && r.pin2(); break;
    case ecoFootprintChange: complete = r.ref() && r.footprint(); break;
    case ecoCompChange:
    case ecoAddComp: complete = r.ref() && r.compType() && r.footprint(); break;
    case ecoAddNet: complete = r.net(); break;
    default: break;
    }
    if (!complete) {
        records.notApplied.push_back(&r);
        return 1;
    }
    int rc = -1;  // -1: the user's to make
    switch (r.code) {
    // The old reference finds the instances and the new one is the value: "R1 R2" sets pkgref to
    // R2 on the instances of R1.
    case ecoRefRename: rc = design.setInstanceAttribute("pkgref", r.ref2(), r.ref()); break;
    case ecoChangeCompAttrVal:
    case ecoAddAttrToComp: rc = design.setInstanceAttribute(r.attrName(), r.attrValue(), r.ref()); break;
    case ecoFootprintChange: rc = design.setInstanceAttribute("pkgtype", r.footprint(), r.ref()); break;
    case ecoPinSwap:
        // A swap between pins of two different parts keeps -1 and is left to the user. The
        // references are compared without case, so U1 and u1 are one part.
        if (plat::equalNoCase(r.ref(), r.ref2())) rc = design.swapPins(r.pin(), r.pin2(), r.ref());
        break;
    case ecoGateSwap: rc = design.swapGates(r.ref(), r.pin(), r.ref2(), r.pin2()); break;
    default: break;
    }
    if (rc < 0) {
        records.manual.push_back(&r);
        return 0;
    }
    if (rc) {
        r.status = static_cast<unsigned>(rc);
        records.manual.push_back(&r);
        return rc;
    }
    records.automatic.push_back(&r);
    return 0;
}

int applyEcoRecords(trowECO& records, ecoDesign& design) {
    int result = 0;
    bool previous = false;
    std::int64_t previousStamp = 0;
    for (const auto& owned : records.all) {
        ecoObj& r = *owned;
        // Stamps 100, 100, 200 give one commit, just before the third record. The check comes
        // before the manual test, so a manual record can also begin a new group.
        if (previous && r.stamp != previousStamp) {
            // The group before is committed, so that its renames are seen by the next one.
            int rc = design.writeXref();
            if (!rc) rc = design.readXref();
            if (rc) {
                report(ecomsg::cannotUpdate, "(end)");
                return ecomsg::cannotUpdate;
            }
        }
        previous = true;
        previousStamp = r.stamp;
        if (!r.automatic) {
            records.manual.push_back(&r);
            continue;
        }
        int rc = 0;
        if (r.code == ecoUnknown) {
            rc = ecomsg::syntaxError;
            records.notApplied.push_back(&r);
        } else if (r.code >= ecoDelComp && r.code <= ecoAddPinToNet) {
            rc = applyEcoRecord(records, r, design);
        } else {
            rc = static_cast<int>(r.status);
        }
        // Only the first nonzero result is returned. If one record gives 1 and a later one 2883,
        // the caller gets 1, while 2883 still reaches the reporter below.
        if (rc && !result) result = rc;
        if (rc > 2) {
            const std::string text = ecoFormat(ecoMessageText(static_cast<unsigned>(rc)), {});
            report(ecomsg::backAnnotationError, text.substr(0, 100));
        }
    }
    return result;
}
