/*
 * Gives the parts of a design their package references and gates and writes them back to the
 * document. packageDesign runs the netlister to collect part records and passes the leaf,
 * non-logic ones to numberPackages, which sorts them into groups by reference pattern. Grouping is
 * finished before any new number is given out, because a group must first know which numbers and
 * gates its records already hold. The functions hand results to each other through the records'
 * extra pairs "pattern", "refnum", "pkgref" and "gate".
 */
#include "editor/netlist/packager.h"

#include <algorithm>
#include <cstdlib>

#include "editor/document/designchange.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/schematicdesign.h"
#include "platform/base/nocase.h"

namespace {

// The value of one of the record's fixed pairs ("" when blank or missing).
std::string fixedValue(const nlPartRec& r, const char* name) {
    const std::string* v = r.findAttr(name);
    return v ? *v : std::string();
}

// The packager's working pairs live among the record's extra pairs.
nlPair* findExtra(nlPartRec& r, const char* name) {
    if (r.extraPairs.empty()) return nullptr;
    for (nlPair& p : r.extraPairs.edit())
        if (plat::equalNoCase(p.name, name)) return &p;
    return nullptr;
}
std::string extraValue(const nlPartRec& r, const char* name) {
    for (const nlPair& p : r.extraPairs)
        if (plat::equalNoCase(p.name, name)) return p.value;
    return std::string();
}
void setExtra(nlPartRec& r, const char* name, const std::string& value) {
    // An existing pair is overwritten in place, since extraValue returns the first match and would
    // never see a second pair of the same name.
    if (nlPair* p = findExtra(r, name)) p->value = value;
    else r.extraPairs.push_back({name, value, 0});
}
void setFixed(nlPartRec& r, const char* name, const std::string& value) {
    if (r.setAttr(name, value) != 0) r.attrs.push_back({name, value, 0});
}

// The gate the record has: its GATE value, else the gate the packager gave it.
std::string gateOf(const nlPartRec& r) {
    std::string g = fixedValue(r, "GATE");
    return g.empty() ? extraValue(r, "gate") : g;
}
// The package reference the record has: the one the packager gave it, else its PKGREF value.
std::string referenceOf(const nlPartRec& r) {
    // The order is the reverse of gateOf: a reference given in this run must win over the PKGREF
    // value the record came with, which mode 2 does not even read.
    std::string ref = extraValue(r, "pkgref");
    return ref.empty() ? fixedValue(r, "PKGREF") : ref;
}

bool multiGate(const nlPartRec& r) { return r.package && r.package->gateCount() > 1; }
// Only the GATE attribute counts here, not a gate given by the packager; a part without a package
// or with a single gate has nothing to choose and is known.
bool gateKnown(const nlPartRec& r) { return !multiGate(r) || !fixedValue(r, "GATE").empty(); }

// A message about the record (the part's place only where `located`; grouping and numbering
// say which part by its reference designator).
void say(const nlPartRec& r, int number, const std::string& text, bool located = false, bool warning = false) {
    netlistReporter& reporter = theNetlistReporter();
    // Every path must reach popContext below, so an early return must not be added in between.
    reporter.pushContext(r.implementation.c_str(), r.partId, r.page);
    const std::string refdes = fixedValue(r, "REFDES");
    if (warning)
        reporter.noteTextAt(static_cast<unsigned>(number), text.c_str(), r.xPos, r.yPos, r.partId, refdes.c_str(),
                            nullptr, 1);
    else if (located)
        reporter.reportTextAt(static_cast<unsigned>(number), text.c_str(), r.xPos, r.yPos, r.partId, refdes.c_str(),
                              nullptr);
    else reporter.reportTextAt(static_cast<unsigned>(number), text.c_str(), 0, 0, 0, refdes.c_str(), nullptr);
    reporter.popContext();
}

void sayWithRefdes(const nlPartRec& r, int number, const char* text) { say(r, number, text + fixedValue(r, "REFDES")); }

// Whether the record may take the free gate (see takeGate, takeReference); the pair it takes is
// written into the record only when everything matches.
bool compatible(const nlPartRec& f, nlPartRec& r, int bits) {
    for (const char* name : {"COMPONENT", "PKGTYPE", "GATETYPE"})
        if (!plat::equalNoCase(r.pairValue(name), f.pairValue(name))) return false;
    // Each attribute of the free gate whose name begins with "shared" must be on the record too,
    // with exactly the same value; only the name is compared without case. Such attributes that
    // the record alone has do not matter.
    for (const nlPair& p : f.attrs) {
        if (p.name.size() < 6 || !plat::equalNoCase(std::string_view(p.name).substr(0, 6), "shared")) continue;
        bool found = false;
        for (const nlPair& q : r.attrs) found = found || (plat::equalNoCase(q.name, p.name) && q.value == p.value);
        if (!found) return false;
    }
    const std::string gate = extraValue(f, "gate");
    const std::string reference = extraValue(f, "pkgref");
    // A value that is not to be taken must already agree. With bits 0, as tryAdd passes, both the
    // record's GATE and its PKGREF must name this very gate.
    if (!(bits & takeGate) && !plat::equalNoCase(fixedValue(r, "GATE"), gate)) return false;
    if (!(bits & takeReference) && !plat::equalNoCase(fixedValue(r, "PKGREF"), reference)) return false;
    if (bits & takeReference) setExtra(r, "pkgref", reference);
    if (bits & takeGate) setExtra(r, "gate", gate);
    // A different package definition does not refuse the gate, it only draws a warning; the result
    // is still true.
    if (r.package != f.package) {
        auto file = [](const nlPartRec& x) {
            const std::string path = x.package ? x.package->libraryFile() : std::string();
            return path.empty() ? std::string("none") : path;
        };
        say(r, msgDifferentPackages,
            "Part '" + fixedValue(r, "REFDES") + "' and '" + fixedValue(f, "REFDES") + "' are both '" +
                fixedValue(f, "COMPONENT") + "'s but use different package definions (" + file(r) + " and " + file(f) +
                ")",
            true, true);
    }
    return true;
}

// The number of hierarchy levels above the record: one instance name per "." of its path.
long pathDepth(const nlPartRec& r) { return static_cast<long>(std::count(r.path.begin(), r.path.end(), '.')); }

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number text as a number (-1: none, or too long to be one).
long numberOf(const std::string& text) {
    // Nine digits give at most 999999999, which fits a 32-bit long, so atol cannot overflow.
    if (!allDigits(text) || text.size() > 9) return -1;
    return std::atol(text.c_str());
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The three values are the terms that nextFreeNumber adds up for the first number it tries.
packagingSettings packagingSettings::fromConfiguration() {
    packagingSettings s;
    s.start = cfg_refStart.value;
    s.schematicStep = cfg_refSchStartInc.value;
    s.pageStep = cfg_refPageStartInc.value;
    return s;
}

// Mode 2 takes the pattern from the symbol and ignores PKGREF; modes 0 and 1 prefer PKGREF. They
// differ when PKGREF is empty and the symbol has no "?": for "R12", mode 1 gives the pattern "R12"
// without a number, mode 0 splits it into "R" and 12. The result is 0 with a number or -1,
// msgFixedReference, or msgBadReference.
int parseReference(int mode, nlPartRec& rec, std::string& pattern, long& number) {
    number = -1;
    // A record is offered to one group after another, so the first parse is stored in it and later
    // calls read that back; the mode no longer matters then and no message is repeated.
    if (nlPair* stored = findExtra(rec, "pattern")) {
        pattern = stored->value;
        const std::string text = extraValue(rec, "refnum");
        if (pattern.empty()) return msgBadReference;
        if (text == "0") return msgFixedReference;
        number = numberOf(text);
        return 0;
    }
    const std::string symref = fixedValue(rec, "SYMREF");
    std::string symPattern = symref;
    // Digits touching the first "?" are dropped, so "U12?3-A" becomes "U?-A" and groups with other
    // symbols of that pattern.
    if (const std::size_t q = symPattern.find('?'); q != std::string::npos) {
        std::size_t from = q, to = q + 1;
        while (from > 0 && isDigit(symPattern[from - 1])) --from;
        while (to < symPattern.size() && isDigit(symPattern[to])) ++to;
        symPattern = symPattern.substr(0, from) + "?" + symPattern.substr(to);
    }
    const std::string refdes = fixedValue(rec, "REFDES");
    const std::string given = fixedValue(rec, "PKGREF");
    std::string numberText;
    int result = 0;
    bool split = false;  // the reference text is split at its trailing digits
    std::string text;
    const bool hasQuery = symPattern.find('?') != std::string::npos;
    if (mode == 2 || (mode == 1 && given.empty()) || (mode == 0 && given.empty() && hasQuery)) {
        if (symref.empty()) {
            say(rec, msgNoSymbolRef, "No REF or REFDES attribute on the symbol definition: " + refdes, true);
            pattern.clear();
            result = msgBadReference;
        } else {
            pattern = symPattern;
        }
    } else if (!given.empty() && hasQuery) {
        // Tries to read PKGREF as the symbol pattern with a number in place of "?": "U7A" against
        // "U?A" gives 7, and plain "U" against "U?" gives the pattern without a number.
        const std::size_t q = symPattern.find('?');
        const std::string before = symPattern.substr(0, q), after = symPattern.substr(q + 1);
        std::size_t digit = 0;
        while (digit < given.size() && !isDigit(given[digit])) ++digit;
        std::size_t runEnd = digit;
        while (runEnd < given.size() && isDigit(given[runEnd])) ++runEnd;
        const bool beforeMatches = digit == before.size() && plat::equalNoCase(given.substr(0, digit), before);
        const bool afterMatches =
            after.empty() || (given.size() - runEnd == after.size() && plat::equalNoCase(given.substr(runEnd), after));
        // The subtraction would wrap for a PKGREF shorter than the text after "?", but
        // afterMatches is false then and middleEnd is not used.
        const std::size_t middleEnd = after.empty() ? given.size() : given.size() - after.size();
        // The "x" is not a number, so a PKGREF that does not fit the pattern falls through to the
        // split at its trailing digits.
        const std::string middle = beforeMatches && afterMatches && middleEnd >= digit
                                       ? given.substr(digit, middleEnd - digit)
                                       : std::string("x");
        if (middle.empty() || allDigits(middle)) {
            pattern = symPattern;
            numberText = middle;
        } else {
            split = true;
            text = given;
        }
    } else if (mode == 0 && given.empty() && symref.empty()) {
        say(rec, msgNoSymbolRef, "No REF or REFDES attribute on the symbol definition: " + refdes, true);
        pattern.clear();
        result = msgBadReference;
    } else {
        split = true;
        text = given.empty() ? symref : given;
    }
    if (split) {
        // "X12" splits into "X" and 12. "12" has nothing before its digits and is refused, and
        // "U7B" has no trailing digits, so the whole text is a fixed reference, stored with the
        // number text "0".
        std::size_t end = text.size();
        while (end > 0 && isDigit(text[end - 1])) --end;
        if (end == 0 && !text.empty()) {
            say(rec, msgNoAlphaBase, "Bad reference designator - no alpha base: " + refdes, true);
            pattern.clear();
            result = msgBadReference;
        } else if (end == text.size()) {
            pattern = text;
            numberText = "0";
            result = msgFixedReference;
        } else {
            pattern = text.substr(0, end);
            numberText = text.substr(end);
        }
    }
    // Stored after a failure as well: the empty pattern makes later calls return msgBadReference
    // at once.
    setExtra(rec, "pattern", pattern);
    setExtra(rec, "refnum", numberText);
    if (result == 0) number = numberOf(numberText);
    return result;
}

// The first record sets the pattern and whether the group numbers at all, and then goes through
// tryAdd as later records do.
refGroup::refGroup(int mode, nlPartRec& first, const packagingSettings& settings, int& status) : settings_(settings) {
    long number = -1;
    if (parseReference(mode, first, pattern_, number) == msgFixedReference) numbered_ = false;
    tryAdd(mode, first, status);
}

// Returns 1 when the record belongs to another group and 0 when this one has dealt with it, which
// includes duplicates that are only reported. A record with number and gate is settled here; the
// others are queued for numberWaiting or numberGateless.
int refGroup::tryAdd(int mode, nlPartRec& rec, int& status) {
    std::string pattern;
    long number = -1;
    int r = parseReference(mode, rec, pattern, number);
    bool inUse = false;
    if (r == msgFixedReference && !pattern_.empty()) {
        if (numbered_) return 1;
        r = 0;
        number = -1;
        // Fixed references have no number to look up in used_, so the reference counts as taken
        // once the group holds a kept or waiting record.
        inUse = !kept_.empty() || !waiting_.empty();
    }
    if (r != 0 && r != msgFixedReference) {
        // Records with a bad reference gather in a group with an empty pattern, which
        // numberPackages leaves unnumbered.
        if (!pattern_.empty()) return 1;
        gateless_.push_back(&rec);
        return 0;
    }
    if (!plat::equalNoCase(pattern, pattern_)) return 1;
    const bool known = gateKnown(rec);
    bool taken = false;
    if (number >= 0) {
        taken = used_.count(number) != 0;
    } else if (!numbered_) {
        taken = inUse;
    } else {
        // No number yet: a record with a known gate waits for a package where that gate is free,
        // while one without can later take whatever gate is left.
        if (known) waiting_.push_back(&rec);
        else gateless_.push_back(&rec);
        return 0;
    }
    if (!known) {
        // Goes to the front because its number is not in used_ yet. numberWaiting must enter it
        // before nextFreeNumber serves the records without a number, or the same number could be
        // given out again.
        waiting_.push_front(&rec);
        return 0;
    }
    if (!taken) {
        if (multiGate(rec)) makeFreeGates(rec);
        kept_.push_back(&rec);
    } else if (!multiGate(rec)) {
        sayWithRefdes(rec, msgDuplicateRefdes, "Duplicate reference designator:  ");
        if (!status) status = msgDuplicateRefdes;
    } else {
        // The number may be shared by gates of one package. If U1 gate A was kept, its free gates
        // include B; a matching record with U1 and B takes it, and a second one with B finds
        // nothing and is reported.
        auto at = std::find_if(freeGates_.begin(), freeGates_.end(),
                               [&](const std::unique_ptr<nlPartRec>& f) { return compatible(*f, rec, 0); });
        if (at != freeGates_.end()) {
            freeGates_.erase(at);
            kept_.push_back(&rec);
        } else {
            sayWithRefdes(rec, msgDuplicateGate, "Duplicate gate: ");
        }
    }
    if (number >= 0) used_.insert(number);
    return 0;
}

// Offers the other gates of the record's package to later records. For gates A to D and own gate A
// it adds three copies of the record, for B, C and D. Without an own gate or a package there is
// nothing to offer.
int refGroup::makeFreeGates(nlPartRec& rec) {
    const std::string own = gateOf(rec);
    if (own.empty() || !rec.package) return 0;
    const std::string pkgType = rec.pairValue("PKGTYPE");
    const std::string ownType = rec.pairValue("GATETYPE");
    std::vector<std::string> types = rec.package->gateTypes(pkgType);
    // With several gate types the record must say which one it uses, otherwise its own gate cannot
    // be checked against its type.
    if (types.size() >= 2 && ownType.empty()) {
        say(rec, msgNoGateType, "No GATETYPE attribute found.");
        return msgNoGateType;
    }
    // A package that lists no types is still asked once, with the record's own type, which may be
    // empty.
    if (types.empty()) types.push_back(ownType);
    for (const std::string& type : types) {
        std::vector<std::string> gates;
        if (rec.package->gatesOf(type, gates) != 0 || gates.empty()) {
            say(rec, msgImproperGateType, "Improper GATETYPE.");
            continue;
        }
        for (const std::string& g : gates) {
            if (plat::equalNoCase(g, own)) {
                if (!ownType.empty() && !type.empty() && !plat::equalNoCase(ownType, type)) {
                    say(rec, msgImproperGateType, "Improper GATETYPE.");
                    return msgImproperGateType;
                }
                continue;
            }
            // The copy is never written to the document. It carries the attributes that compatible
            // compares, and its "gate" and "pkgref" pairs are what a taker receives.
            auto copy = std::make_unique<nlPartRec>(rec);
            setExtra(*copy, "gate", g);
            setFixed(*copy, "GATETYPE", type);
            // Reads the reference as it stands now, so a record due for a new number must go
            // through nextFreeNumber before this method runs.
            setExtra(*copy, "pkgref", referenceOf(rec));
            freeGates_.push_back(std::move(copy));
        }
    }
    return 0;
}

// Picks the first gate of the record's type when it has none, then offers the rest. Single-gate
// parts need nothing and return 0.
int refGroup::assignGate(nlPartRec& rec) {
    if (!multiGate(rec)) return 0;
    if (!gateOf(rec).empty()) return makeFreeGates(rec);
    const std::vector<std::string> types = rec.package->gateTypes(rec.pairValue("PKGTYPE"));
    // A sole gate type is used without looking at GATETYPE; with several, the attribute has to
    // decide.
    std::string type = types.size() == 1 ? types[0] : std::string();
    if (types.size() > 1) {
        type = rec.pairValue("GATETYPE");
        if (type.empty()) {
            say(rec, msgNoGateType, "No GATETYPE attribute found.");
            return msgNoGateType;
        }
    }
    std::vector<std::string> gates;
    if (rec.package->gatesOf(type, gates) != 0) {
        say(rec, msgInvalidGateType, "Invalid gate type " + type);
        return msgInvalidGateType;
    }
    if (gates.empty()) {
        say(rec, msgNoGatesDefined, "No gates defined for this package type");
        return msgNoGatesDefined;
    }
    // Must be set before makeFreeGates, which returns without adding anything for a record that
    // has no gate.
    setExtra(rec, "gate", gates.front());
    return makeFreeGates(rec);
}

// The first match in list order wins and leaves the list, so a gate is handed out once. compatible
// has by then written the pairs asked for into the record.
bool refGroup::takeFreeGate(nlPartRec& rec, int bits) {
    for (auto at = freeGates_.begin(); at != freeGates_.end(); ++at) {
        if (compatible(**at, rec, bits)) {
            freeGates_.erase(at);
            return true;
        }
    }
    return false;
}

int refGroup::nextFreeNumber(nlPartRec& rec, long* number) {
    if (!numbered_) return 0;
    // With start 1, schematicStep 100 and pageStep 10, a record one level down on page 3 starts at
    // 1 + 100 + 20 = 121; if 121 and 122 are used it gets 123.
    long n = settings_.start + settings_.schematicStep * pathDepth(rec) + settings_.pageStep * (rec.page - 1);
    if (n < 0) n = 0;
    while (used_.count(n)) ++n;
    used_.insert(n);
    if (number) *number = n;
    // The number 123 turns "U?-A" into "U123-A"; a pattern without "?" gets it at the end, as "R"
    // becomes "R123".
    std::string reference = pattern_;
    if (const std::size_t q = reference.find('?'); q != std::string::npos) reference.replace(q, 1, std::to_string(n));
    else reference += std::to_string(n);
    setExtra(rec, "pkgref", reference);
    return 0;
}

// Works from the front, where tryAdd put the records that have a reference but no gate, so their
// numbers are entered before any new one is chosen.
int refGroup::numberWaiting() {
    int result = 0;
    for (nlPartRec* rec : waiting_) {
        // Each record starts from its own number text: an empty one is no number, never the
        // number of the record before it.
        const std::string text = extraValue(*rec, "refnum");
        const bool fixed = text == "0";
        const long n = fixed ? -1 : numberOf(text);
        if (fixed) {
            numbered_ = false;
            // A record already kept under this fixed reference makes the waiting one a duplicate,
            // which gets no gate.
            if (!kept_.empty()) {
                sayWithRefdes(*rec, msgDuplicateRefdes, "Duplicate reference designator:  ");
                if (!result) result = msgDuplicateRefdes;
                continue;
            }
        }
        // The number belongs to a package already seen, so only the gate may be taken; the free
        // gate's reference must equal the record's PKGREF.
        if (n >= 0 && used_.count(n)) {
            if (!takeFreeGate(*rec, takeGate)) {
                sayWithRefdes(*rec, msgDuplicateGate, "Duplicate gate: ");
                result = msgDuplicateGate;
            }
        } else if (n >= 0 || fixed) {
            // The number is marked as used only after the gate was assigned; the next record with
            // the same number then looks for a free gate instead.
            if (const int r = assignGate(*rec)) result = r;
            else if (n >= 0) used_.insert(n);
        } else if (!takeFreeGate(*rec, takeReference)) {
            // Opens a new package. The number comes first because the free gates copy the
            // reference.
            nextFreeNumber(*rec, nullptr);
            if (multiGate(*rec)) makeFreeGates(*rec);
        }
    }
    return result;
}

// Runs last so that these records can fill gates left over by all others. Three alike with a
// two-gate package and nothing else in the group get the first number with both its gates, then a
// new number for the third.
int refGroup::numberGateless() {
    int result = 0;
    for (nlPartRec* rec : gateless_) {
        if (takeFreeGate(*rec, takeGate | takeReference)) continue;
        nextFreeNumber(*rec, nullptr);
        if (const int r = assignGate(*rec)) result = r;
    }
    return result;
}

int numberPackages(int mode, const std::vector<nlPartRec*>& records, const packagingSettings& settings) {
    std::deque<std::unique_ptr<refGroup>> groups;
    int status = 0;
    for (nlPartRec* rec : records) {
        bool taken = false;
        for (auto& g : groups) {
            if (g->tryAdd(mode, *rec, status) == 0) {
                taken = true;
                break;
            }
        }
        // A new group goes to the front and is therefore the first one tried for the next record.
        if (!taken) groups.push_front(std::make_unique<refGroup>(mode, *rec, settings, status));
    }
    for (auto& g : groups) {
        if (g->pattern().empty()) continue;
        // A braced list is evaluated from left to right, which guarantees that numberWaiting runs
        // before numberGateless. Both run even if the first fails, and the first error is the one
        // kept.
        for (int r : {g->numberWaiting(), g->numberGateless()})
            if (r && !status) status = r;
    }
    return status;
}

unsigned packageDesign(schematicNetlistDesign& design, int mode, const netlistTool* tool, netlistShell& shell,
                       const packagingSettings& settings) {
    if (!tool) return 0;
    schematic& doc = design.document();
    for (int n = 1; n <= doc.pageCount(); ++n) {
        page* pg = nullptr;
        if (doc.getPage(n, &pg) == 0 && pg) pg->handOverInstanceAttributes();
    }
    // The type is changed on a copy, so the caller's tool keeps its own.
    netlistTool collect = *tool;
    collect.type = toolPackager;
    connCtx ctx;
    ctx.packageMode = mode;
    netlistRunOptions options;
    const int status = runNetlister(collect, design, shell, options, &ctx);
    // Warnings do not stop the run; their status is returned at the end, after the results are
    // written.
    if (status != 0 && status != msgNetlistWarnings) return static_cast<unsigned>(status);

    // The pointers refer to records held by ctx and must not outlive it.
    std::vector<nlPartRec*> records;
    for (auto& r : ctx.parts.records)
        if ((r->flags & recLeaf) && !(r->flags & recLogic)) records.push_back(r.get());
    // An error leaves before the loop below, so no reference or gate from a failed numbering
    // reaches the document.
    if (const int r = numberPackages(mode, records, settings)) return static_cast<unsigned>(r);

    for (nlPartRec* rec : records) {
        std::string target = rec->instanceKeyText();
        if (target.size() > 200) target.resize(200);
        const std::string reference = extraValue(*rec, "pkgref");
        // Only a reference given in this run is in the "pkgref" pair; a part that kept its PKGREF
        // is not written again.
        if (!reference.empty()) doc.setTargetById(target.c_str(), ATTR_PKGREF, reference.c_str());
        const std::string gate = rec->package ? extraValue(*rec, "gate") : std::string();
        if (!gate.empty()) doc.setTargetById(target.c_str(), ATTR_GATE, gate.c_str());
        // Of the remaining pairs only the "pin(" ones and "pkgtype" go back; working pairs such as
        // "pattern" and "refnum" stay out of the document.
        for (const nlPair& p : rec->extraPairs) {
            const bool pin = p.name.size() >= 4 && plat::equalNoCase(std::string_view(p.name).substr(0, 4), "pin(");
            if (pin || plat::equalNoCase(p.name, "pkgtype"))
                doc.setTargetByName(target.c_str(), p.name.c_str(), p.value.c_str());
        }
    }
    designChanged(doc);
    return static_cast<unsigned>(status);
}
