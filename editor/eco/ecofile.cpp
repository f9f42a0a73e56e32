/*
 * Holds change-order records in memory and moves them between files, the preparing steps and a
 * readable report. The container owns its records in one list and its discarded records in
 * another; the manual, automatic, invalid and notApplied lists merely point at records. A reader
 * is opened, read and prepared before its records are applied and reported, while a writer
 * collects records through its add methods and then writes them in one go. Reading failures go to
 * one reporter shared by the whole program.
 */
#include "editor/eco/ecofile.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "editor/eco/ecomessages.h"
#include "editor/foundation/zfile.h"
#include "platform/base/nocase.h"

namespace {

// Not owned. Whoever installs a reporter must put the previous one back before its own is
// destroyed.
ecoReporter* installedReporter = nullptr;

bool beginsWithNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && plat::equalNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// Two missing names count as equal, so a caller that looks for a match must first make sure that
// its own name is there.
bool same(const char* a, const char* b) {
    if (!a || !b) return !a && !b;
    return plat::equalNoCase(a, b);
}

}  // namespace

ecoReporter* setEcoReporter(ecoReporter* reporter) {
    ecoReporter* previous = installedReporter;
    installedReporter = reporter;
    return previous;
}

ecoReporter* currentEcoReporter() { return installedReporter; }

// ---- Container -----------------------------------------------------------------------------

trowECO::trowECO(zfile* borrowedFile) : file(borrowedFile), borrowed(borrowedFile ? 1 : 0) {
    // The path is kept for the messages about reading, which name the file and the line.
    if (borrowedFile) path = borrowedFile->path().toString();
}

trowECO::~trowECO() {
    manual.clear();
    automatic.clear();
    invalid.clear();
    notApplied.clear();
    if (!borrowed) ownedFile.reset();
}

// The file held before is closed first, even if the new one then fails to open; after a failure
// the container has no file. The new file is taken over only once both the error code and the
// state are good.
int trowECO::open(const char* filePath, const char* mode) {
    close();
    int error = 0;
    auto made = std::make_unique<zfile>(pathName(filePath ? filePath : ""), mode ? mode : "r", &error);
    if (error || made->state() == zfile::stateFailed) return ecomsg::cannotOpen;
    ownedFile = std::move(made);
    file = ownedFile.get();
    borrowed = 0;
    path = filePath;
    return 0;
}

int trowECO::close() {
    if (!file) return 0;
    int rc = 0;
    // A borrowed file belongs to someone else, so it is parked and the pointer dropped, whereas an
    // owned one is closed and destroyed. A second close finds no file and returns 0.
    if (borrowed) {
        rc = file->park();
    } else {
        rc = ownedFile->close();
        ownedFile.reset();
    }
    file = nullptr;
    return rc;
}

// Group headers and synchronization marks are left out: a header followed by two changes counts as
// 2.
int trowECO::count() const {
    return static_cast<int>(std::count_if(all.begin(), all.end(), [](const std::unique_ptr<ecoObj>& r) {
        return r->code != ecoGroupHeader && r->code != ecoSynchronized;
    }));
}

long trowECO::indexOf(const ecoObj* record) const {
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].get() == record) return static_cast<long>(i);
    }
    return -1;
}

// The pointers are taken out of the lists before the record is freed, so that no list is left with
// a dangling one. A record not in the main list is not freed.
void trowECO::destroy(ecoObj* record) {
    for (std::vector<ecoObj*>* list : {&manual, &automatic, &invalid, &notApplied}) {
        list->erase(std::remove(list->begin(), list->end(), record), list->end());
    }
    const long at = indexOf(record);
    if (at >= 0) all.erase(all.begin() + at);
}

// With stamps 100, 200 and 300 and a limit of 200, the first two move to the discarded list and
// the third stays. Synchronization marks up to the limit are dropped altogether. The pointer lists
// are not touched here, so this belongs to reading, before they are filled.
void trowECO::discardThrough(std::int64_t stamp) {
    std::vector<std::unique_ptr<ecoObj>> kept;
    for (auto& r : all) {
        if (r->stamp > stamp) {
            kept.push_back(std::move(r));
        } else if (r->code != ecoSynchronized) {
            discarded.push_back(std::move(r));
        }
    }
    all = std::move(kept);
}

// The records stay alive in the discarded list, so the caller's pointers remain good. One that is
// given twice, or is not in the main list, is passed over.
void trowECO::discardRecords(const std::vector<ecoObj*>& records) {
    for (ecoObj* r : records) {
        const long at = indexOf(r);
        if (at < 0) continue;
        for (std::vector<ecoObj*>* list : {&manual, &automatic, &invalid, &notApplied}) {
            list->erase(std::remove(list->begin(), list->end(), r), list->end());
        }
        discarded.push_back(std::move(all[static_cast<std::size_t>(at)]));
        all.erase(all.begin() + at);
    }
}

// ---- Preparation ---------------------------------------------------------------------------

// A deletion makes the records that depend on it manual: a pin deleted from a net that is later
// added again, and every later record of a deleted component.
void trowECO::markDependencies() {
    for (std::size_t i = 0; i < all.size(); ++i) {
        ecoObj* r = all[i].get();
        if (!r->isDeletion()) continue;
        // Deleting a pin from net N, adding N again and then adding a pin to N makes all three
        // manual. Only later records are looked at, so this must run while the records are still
        // in file order.
        if (r->net() && r->automatic) {
            std::vector<ecoObj*> sameNet;
            bool readded = false;
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                ecoObj* later = all[j].get();
                if (!same(later->net(), r->net())) continue;
                sameNet.push_back(later);
                if (later->code == ecoAddNet) readded = true;
            }
            if (readded) {
                r->automatic = 0;
                for (ecoObj* later : sameNet) later->automatic = 0;
            }
        } else {
            // Deletions without a net come here, and so do net deletions that an earlier pass of
            // the loop already made manual.
            r->automatic = 0;
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                ecoObj* later = all[j].get();
                // Without this test a deletion with no reference would match every later record
                // that has none either, because two nulls compare equal.
                if (!r->ref()) continue;
                if (same(later->ref(), r->ref()) || same(later->ref2(), r->ref())) later->automatic = 0;
            }
        }
    }
}

void trowECO::reduceAll() {
    auto sync = std::find_if(all.begin(), all.end(),
                             [](const std::unique_ptr<ecoObj>& r) { return r->code == ecoSynchronized; });
    if (sync != all.end()) {
        const std::int64_t agreed = (*sync)->stamp;
        // The obsolete records are collected first, since destroying one erases it from the list
        // being walked. Those stamped exactly at the agreed time stay.
        std::vector<ecoObj*> obsolete;
        for (const auto& r : all) {
            if (r->code > ecoSynchronized && r->stamp < agreed) obsolete.push_back(r.get());
        }
        for (ecoObj* r : obsolete) destroy(r);
    }
    reducedCount = 0;
    // A record removes only records before it, so it is found again at or before its position.
    for (std::size_t i = 0; i < all.size();) {
        ecoObj* r = all[i].get();
        // Any nonzero result counts as a reduction, and 3 also asks for the record itself to be
        // removed. If the record at 5 removes two before it, it is found again at 3: the walk goes
        // on at 4, or at 3 when the record is destroyed too and its successor slides into its
        // place.
        const int result = r->reduce(this);
        if (result) ++reducedCount;
        const std::size_t at = static_cast<std::size_t>(indexOf(r));
        if (result == 3) {
            destroy(r);
            i = at;
        } else {
            i = at + 1;
        }
    }
    // Pin lists are finished last, once it is settled which records remain.
    for (const auto& r : all) r->finishPinList();
}

// Deletions first, renames and changes next, additions last.
void trowECO::order() {
    using list = std::vector<std::unique_ptr<ecoObj>>;
    // The leading records up to the first of code above 2, those picked, then the rest.
    auto toFront = [this](auto pick) {
        // The leading records keep their place at the head, so a group header is not pushed behind
        // a deletion.
        list lead, picked, rest;
        bool leading = true;
        for (auto& r : all) {
            if (leading && r->code <= ecoGroupHeader) {
                lead.push_back(std::move(r));
                continue;
            }
            leading = false;
            (pick(*r) ? picked : rest).push_back(std::move(r));
        }
        all.clear();
        for (list* l : {&lead, &picked, &rest}) {
            for (auto& r : *l) all.push_back(std::move(r));
        }
    };
    auto toEnd = [this](auto pick) {
        std::stable_partition(all.begin(), all.end(), [&pick](const std::unique_ptr<ecoObj>& r) { return !pick(*r); });
    };
    // Each pass keeps the order inside its two parts, so the sequence of the passes matters. An
    // addition, a rename, a deletion and a footprint change (A R D F) become A D F R, then D A F
    // R, then D A R F, and finally D R F A.
    toFront([](const ecoObj& r) { return r.code == ecoDelAttrFromComp || r.code == ecoDelAttrFromNet; });
    toEnd([](const ecoObj& r) { return r.isRename(); });
    toFront([](const ecoObj& r) { return r.isDeletion(); });
    toEnd([](const ecoObj& r) {
        return r.code == ecoChangeCompAttrVal || r.code == ecoChangeNetAttrVal || r.code == ecoFootprintChange;
    });
    // The empty test guards the call to back. If the last record is already an addition, no rename
    // or change was moved behind it, and the additions stay where they are.
    if (all.empty() || !all.back()->isAddition()) toEnd([](const ecoObj& r) { return r.isAddition(); });
}

int trowECO::prepare() {
    // Dependencies come first because they rest on the file's own order, and reducing looks back
    // at earlier records, so the sorting has to wait until both are done.
    markDependencies();
    reduceAll();
    order();
    return 0;
}

// ---- Report --------------------------------------------------------------------------------

std::string wrapEcoText(const std::string& text, int level) {
    // Level 1 gives 8 spaces and a width of 72; the lines after the first are indented by 16 and
    // have 64. Empty text gives no line at all.
    std::string prefix(static_cast<std::size_t>(8 * level), ' ');
    int width = 80 - 8 * level;
    std::string out;
    std::string rest = text;
    bool first = true;
    while (!rest.empty()) {
        if (static_cast<int>(rest.size()) <= width) {
            out += prefix + rest + "\n";
            break;
        }
        // The cut used when no separator is found. At level 1 a run of 100 characters without a
        // break is split after 73, leaving 27 for the next line.
        std::size_t take = static_cast<std::size_t>(width) + 1;
        // The search goes backwards from one place past the width, and the separator stays at the
        // end of the line, so a blank there does not push visible text over the limit.
        for (int i = width; i >= 1; --i) {
            const char c = rest[static_cast<std::size_t>(i)];
            if (c == ',' || c == ' ' || c == '\t' || c == '\n') {
                take = static_cast<std::size_t>(i) + 1;
                break;
            }
        }
        out += prefix + rest.substr(0, take) + "\n";
        rest.erase(0, take);
        if (first) {
            prefix += std::string(8, ' ');
            width -= 8;
            first = false;
        }
    }
    return out;
}

// Appends one dated entry to the report. A null path, or a file that cannot be opened for
// appending, returns 0, so the caller is not told that nothing was written.
int trowECO::writeReport(const char* reportPath, unsigned titleId, unsigned incorporatedId, unsigned noteId,
                         std::int64_t time) {
    if (!reportPath) return 0;
    const std::string title = ecoMessageText(titleId);
    // One line is read from the existing file, so only the first line of the title message can be
    // compared with it.
    const std::string titleLine = title.substr(0, title.find('\n'));
    bool hasTitle = false;
    {
        int error = 0;
        zfile existing(pathName(reportPath), "r", &error);
        char first[4096];
        if (!error && existing.state() != zfile::stateFailed && existing.readLine(first, sizeof first, nullptr, 1)) {
            hasTitle = beginsWithNoCase(first, titleLine);
        }
        // The reading handle is closed before the same file is opened for appending.
        existing.close();
    }
    int error = 0;
    zfile out(pathName(reportPath), "a", &error);
    if (error || out.state() == zfile::stateFailed) return 0;

    std::string text;
    // The title is written once per file; later runs add just their date line and sections.
    if (!hasTitle) text += title;
    std::tm local{};
    const std::time_t t = static_cast<std::time_t>(time);
    char date[64] = "";
    // asctime_r ends its text with a line break. If the time cannot be converted, the date stays
    // empty and the entry is still written.
    if (::localtime_r(&t, &local)) ::asctime_r(&local, date);
    text += ecoFormat(ecoMessageText(incorporatedId), {date});

    // Generic because the discarded list owns its records and the others hold bare pointers. An
    // empty list leaves out its begin and end lines too, and a record without a description is
    // skipped.
    auto section = [&text, noteId](const auto& records, unsigned begin, unsigned end, bool note) {
        if (records.empty()) return;
        text += ecoMessageText(begin);
        if (note) text += ecoMessageText(noteId);
        for (const auto& r : records) {
            char buffer[4096];
            if (const char* d = r->describe(buffer, sizeof buffer)) text += wrapEcoText(d, 1);
        }
        text += ecoMessageText(end);
    };
    section(discarded, ecomsg::discardedBegin, ecomsg::discardedEnd, false);
    section(automatic, ecomsg::automaticBegin, ecomsg::automaticEnd, false);
    section(manual, ecomsg::manualBegin, ecomsg::manualEnd, true);
    section(invalid, ecomsg::invalidBegin, ecomsg::invalidEnd, true);
    section(notApplied, ecomsg::notAppliedBegin, ecomsg::notAppliedEnd, true);

    int rc = out.write(text.data(), 1, text.size());
    // The file is closed even when writing failed. A failure of the write wins; otherwise the
    // result of the close is returned, as buffered text may not reach the file until then.
    if (int closed = out.close(); !rc) rc = closed;
    return rc;
}

// ---- Reader --------------------------------------------------------------------------------

int trowECOReader::read(int dir, std::int64_t since) {
    if (dir != backward && dir != forward) return 1;
    if (!file || file->state() == zfile::stateFailed) return 1;
    ecoLines in(file);
    unsigned readStatus = 0;
    more = in.next(&readStatus) ? 1 : 0;
    int result = 0;
    const char* header = dir == backward ? ecoBackwardHeader : ecoForwardHeader;
    // A wrong header makes the result 1, but the records are still read, beginning with this same
    // line.
    if (!more || !beginsWithNoCase(in.line, header)) {
        result = 1;
    } else {
        more = in.next(&readStatus) ? 1 : 0;
    }
    newestStamp = since;
    unsigned failed = 0;
    // Keeps the first failure as the result and tells the reporter the line, the file and the text
    // where it happened.
    auto failure = [&](unsigned status) {
        if (!failed) failed = status;
        if (ecoReporter* reporter = currentEcoReporter()) {
            const std::string where =
                ecoFormat(ecoMessageText(ecomsg::lineInFile), {std::to_string(in.lineNumber), path, in.line});
            reporter->reportAtLine(status, where, path, in.lineNumber);
        }
    };
    if (readStatus) failure(readStatus);
    while (more && !failed) {
        if (in.line.compare(0, 1, "*") != 0) {
            more = in.next(&readStatus) ? 1 : 0;
            if (readStatus) failure(readStatus);
            continue;
        }
        auto keyword = std::make_unique<ecoObj>();
        unsigned status = 0;
        // Parsing takes two steps: a plain record reads the keyword with its stamp, then make
        // builds the record of that kind, which reads its own body.
        const char* next = keyword->parse(in, &status);
        if (status) {
            // An unknown keyword is kept as a record, so that it can be listed as not applied, but
            // the reading still ends here.
            if (keyword->code == ecoUnknown && status == ecomsg::invalidCommand) all.push_back(std::move(keyword));
            failure(status);
            break;
        }
        if (!next) break;
        // With since at 100, a record stamped 100 is skipped and one stamped 101 is taken. Group
        // headers are taken whatever their stamp.
        const bool taken = keyword->stamp > since || keyword->code == ecoGroupHeader;
        if (!taken) continue;  // its body and pin lines do not begin with "*"
        std::unique_ptr<ecoObj> record = ecoObj::make(*keyword);
        // The mark clears out the records read so far up to its stamp. It is added afterwards, so
        // it does not drop itself.
        if (record->code == ecoSynchronized) discardThrough(record->stamp);
        next = record->parse(in, &status);
        newestStamp = std::max(newestStamp, record->stamp);
        if (record->code == ecoGroupHeader) newestNetlistStamp = std::max(newestNetlistStamp, record->netlistStamp());
        // Stored before the status is looked at, so a record whose body failed to parse is still
        // in the list.
        all.push_back(std::move(record));
        if (status) {
            failure(status);
            break;
        }
        if (!next) break;
    }
    more = 0;
    lineNumber = in.lineNumber;
    line = in.line;
    if (result) return result;
    return static_cast<int>(failed);
}

// ---- Writer --------------------------------------------------------------------------------

void trowECOWriter::setStamp(std::int64_t t) {
    // Records already added are stamped anew as well, so the stamp may be set before or after they
    // are collected.
    time.set(t);
    for (auto& r : all) r->stamp = time.time;
}

int trowECOWriter::add(std::unique_ptr<ecoObj> record) {
    if (!record) return 1;
    all.push_back(std::move(record));
    return 0;
}

// Like the other add methods, this returns 0 without adding anything when a required name is null,
// so 0 does not prove that a record was made. The pin list is passed on unchecked.
int trowECOWriter::addNetRename(const char* oldNet, const char* newNet, const char* pins) {
    if (!oldNet || !newNet) return 0;
    return add(std::make_unique<netRenameECO>(time.time, oldNet, newNet, pins));
}
int trowECOWriter::addPinSwap(const char* ref, const char* pin, const char* pin2) {
    if (!ref || !pin || !pin2) return 0;
    // The one reference is stored on both sides, which is what applyEcoRecord looks for before it
    // swaps pins by itself.
    return add(std::make_unique<pinSwapECO>(time.time, ref, pin, ref, pin2));
}
int trowECOWriter::addGateSwap(const char* ref, const char* pin, const char* ref2, const char* pin2) {
    if (!ref || !pin || !ref2 || !pin2) return 0;
    return add(std::make_unique<gateSwapECO>(time.time, ref, pin, ref2, pin2));
}
int trowECOWriter::addComponent(const char* type, const char* footprint, const char* ref) {
    if (!type || !footprint || !ref) return 0;
    return add(std::make_unique<addCompECO>(time.time, type, footprint, ref));
}
int trowECOWriter::deleteComponent(const char* ref) {
    if (!ref) return 0;
    return add(std::make_unique<delCompECO>(time.time, ref));
}
int trowECOWriter::addPinToNet(const char* net, const char* ref, const char* pin, const char* pins) {
    if (!net || !ref || !pin) return 0;
    return add(std::make_unique<addPinToNetECO>(time.time, net, ref, pin, pins));
}
int trowECOWriter::deletePinFromNet(const char* net, const char* ref, const char* pin, const char* pins) {
    if (!net || !ref || !pin) return 0;
    return add(std::make_unique<delPinFromNetECO>(time.time, net, ref, pin, pins));
}
int trowECOWriter::addAttributeToNet(const char* net, const char* name, const char* value, const char* pins) {
    if (!net || !name || !value) return 0;
    return add(std::make_unique<addAttrToNetECO>(time.time, net, name, value, pins));
}
int trowECOWriter::changeNetAttributeValue(const char* net, const char* name, const char* value, const char* pins) {
    if (!net || !name || !value) return 0;
    return add(std::make_unique<changeNetAttrValECO>(time.time, net, name, value, pins));
}
int trowECOWriter::deleteAttributeFromNet(const char* net, const char* name, const char* pins) {
    if (!net || !name) return 0;
    return add(std::make_unique<delAttrFromNetECO>(time.time, net, name, pins));
}
int trowECOWriter::changeFootprint(const char* ref, const char* footprint) {
    if (!ref || !footprint) return 0;
    return add(std::make_unique<footprintChangeECO>(time.time, ref, footprint));
}
int trowECOWriter::changeComponent(const char* ref, const char* type, const char* footprint) {
    if (!ref || !type || !footprint) return 0;
    return add(std::make_unique<compChangeECO>(time.time, ref, type, footprint));
}
int trowECOWriter::addAttributeToComponent(const char* ref, const char* name, const char* value) {
    if (!ref || !name || !value) return 0;
    return add(std::make_unique<addAttrToCompECO>(time.time, ref, name, value));
}
int trowECOWriter::changeComponentAttributeValue(const char* ref, const char* name, const char* value) {
    if (!ref || !name || !value) return 0;
    return add(std::make_unique<changeCompAttrValECO>(time.time, ref, name, value));
}
int trowECOWriter::addNet(const char* net) {
    if (!net) return 0;
    return add(std::make_unique<addNetECO>(time.time, net));
}

int trowECOWriter::writeAll(const char* header) {
    if (!file || file->state() == zfile::stateFailed) return 1;
    bool hasHeader = false;
    // A file that cannot be read back is not examined, so the header is written to it regardless.
    // After the look the position goes to the end, so the records are added behind what is there.
    if (header && zfile::modeCanRead(file->getMode())) {
        char first[ecoLineLimit + 2];
        if (file->seek(0, SEEK_SET) == 0 && file->readLine(first, sizeof first, nullptr, 1)) {
            hasHeader = beginsWithNoCase(first, header);
        }
        file->seek(0, SEEK_END);
    }
    int rc = 0;
    if (header && !hasHeader) rc = file->printf("%s\n", header);
    if (rc) return rc;
    // The header record is put into the list itself, so a second call finds it and does not add
    // another. With no records at all, a header alone is written.
    if (all.empty() || all.front()->code != ecoGroupHeader) {
        all.insert(all.begin(), std::make_unique<groupHeaderECO>(time.time, 0));
    }
    int refused = 0;
    for (auto& r : all) {
        const int kind = r->code;
        rc = r->write(*file);
        if (!rc) continue;
        // A refusal (a missing field) left the file as it was; a file error stops the writing.
        const bool refusal = kind >= ecoDelComp && rc >= static_cast<int>(ecomsg::noOldRef) &&
                             rc <= static_cast<int>(ecomsg::noAttrValue);
        if (!refusal) return rc;
        // The first refusal is remembered while the records after it are still written, and its
        // number is returned at the end.
        if (!refused) refused = rc;
    }
    return refused;
}
