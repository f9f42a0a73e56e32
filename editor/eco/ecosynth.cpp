/*
 * Turns a design's ".cnl" file into new schematic pages of parts and labelled ports. translate
 * drives the run: it takes the signatures from the whole file first, then the header, and lets
 * each section reader consume its own lines. partsSection notes in entries which reference
 * designator and page a file name ended up with, and connectNet looks pins up there, so parts must
 * be read before the connections that use them. newPage and placePart share the current page and
 * its placement cursor. Failures travel up as nonzero codes to translate, which undoes the run.
 */
#include "editor/eco/ecosynth.h"

#include <cstring>
#include <set>

#include "editor/document/schematic.h"
#include "editor/eco/ecomessages.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/partpackages.h"
#include "editor/model/editcommand.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/eco/ecowords_internal.h"
#include "platform/base/nocase.h"

namespace {

using ecowords::beginsNoCase;
using ecowords::firstNonBlank;
using ecowords::lineSize;
using ecowords::split;

constexpr int pageFull = 2900;  // the page's automatic placement found no room

// Without a current reporter the text is dropped; callers return their own failure code, so the
// outcome does not depend on anyone listening.
void error(const std::string& text) {
    if (ecoReporter* r = currentEcoReporter()) r->report(ecomsg::backAnnotationError, text);
}

void say(unsigned number, const std::string& text) {
    if (ecoReporter* r = currentEcoReporter()) r->report(number, text);
}

void inform(unsigned number, const std::vector<std::string>& args) {
    if (ecoReporter* r = currentEcoReporter()) r->inform(number, ecoFormat(ecoMessageText(number), args));
}

// The item's attribute of that name takes the value; one it does not have is added.
void setItemAttribute(schitem* item, const char* name, const char* value) {
    attribute* found = item->findAttribute(name);
    // The value is written in place only when the attribute sits in the item's own list and
    // carries none of the three flags. Any other hit is copied and the copy takes the value.
    if (found && !(found->flags & (ATTR_DERIVED | ATTR_ELSEWHERE | ATTR_SYMBOL_OWNED)) && item->attributes &&
        item->attributes->contains(found)) {
        found->setValue(value);
        return;
    }
    attribute* mine = found ? new attribute(*found) : attribute::attributeByName(name, value);
    // A copy brings the flags of its source along. Left set, they would make the next call for the
    // same name fail the test above and copy once more.
    mine->flags &= ~(ATTR_DERIVED | ATTR_ELSEWHERE | ATTR_SYMBOL_OWNED | ATTR_BORROWED);
    mine->setValue(value);
    // Zero means the copy has taken the place of the found attribute; going on would add it a
    // second time.
    if (found && item->replaceAttribute(found, mine) == 0) return;
    if (!item->attributes) item->attributes = new attrList;
    item->attributes->append(mine);
}

}  // namespace

int MincEcoTranslator::translate(int*) {
    inform(ecomsg::startingBackAnnotation, {});
    if (!design) return ecomsg::backAnnotationError;
    const std::string path = design->pathWithExtension(".cnl");
    int openError = 0;
    std::unique_ptr<zfile> cnl;
    if (!path.empty()) cnl = std::make_unique<zfile>(pathName(path.c_str()), "rt", &openError);
    // A design without a path leaves cnl null, so that test must come before the one that reads
    // its state. Nothing has been changed yet, so this return needs no undoing.
    if (!cnl || openError || cnl->state() == zfile::stateFailed) {
        say(ecomsg::noCnlFile, "");
        return ecomsg::backAnnotationError;
    }
    // A failed run leaves the design as it was: its counters and change marks are put back.
    const refdesCounters counters = design->counters;
    const std::uint32_t nextId = design->nextId;
    std::int64_t modified[4];
    design->saveModifiedState(modified);

    // A translator may be run again: entries left from a previous run could match a pin to a part
    // of that run.
    entries.clear();
    header.clear();
    earlierPages_.clear();
    signatures_.clear();
    current_ = nullptr;
    // With 4 pages in the design this is 5. Pages from here up belong to this run and go if it
    // fails; those below are searched for an earlier run's pages.
    firstNewPage_ = design->pageCount() + 1;

    // The nets are needed while connections are read, but their list may stand at the end of the
    // file, so this pass goes first and rewinds.
    int rc = readSignatures(*cnl);
    if (!rc) rc = readHeader(*cnl);
    char line[lineSize];
    // Reading goes on behind the header. Lines outside the two sections are passed over, and the
    // first nonzero code ends the loop.
    while (!rc && cnl->readLine(line, sizeof line)) {
        if (beginsNoCase(line, "*PARTS*")) rc = partsSection(*cnl);
        else if (beginsNoCase(line, "*CONNECTIONS*")) rc = connectionsSection(*cnl);
    }
    // The new pages are written to their page files and dropped from memory.
    bool writerFailed = false;
    // A page that cannot be loaded or written fails the whole run, so the earlier pages are not
    // deleted before their replacements have been written.
    for (int n = firstNewPage_; !rc && n <= design->pageCount(); ++n) {
        page* pg = nullptr;
        int written = design->loadPage(n, &pg);
        long length = 0;
        if (!written && pg) written = pg->write(nullptr, &length);
        if (written) {
            say(static_cast<unsigned>(written), ecoFormat("page %d", {std::to_string(n)}));
            rc = written;
            writerFailed = true;
            break;
        }
        design->unloadPage(n);
    }
    if (rc) {
        // The pages go before the counters and marks are put back, so that anything their deletion
        // changes in those is overwritten too.
        removeNewPages();
        design->counters = counters;
        design->nextId = nextId;
        design->restoreModifiedState(modified);
        say(ecomsg::notDone, "");
        return writerFailed ? rc : static_cast<int>(ecomsg::notDone);
    }
    // Only now are the pages of the earlier run taken out, the last first so that the numbers
    // said are the ones they had when the run began.
    for (auto n = earlierPages_.rbegin(); n != earlierPages_.rend(); ++n) {
        // With earlier pages 2 and 5, page 5 goes first and page 2 is still page 2 when its turn
        // comes.
        inform(ecomsg::deletingPage, {std::to_string(*n)});
        design->deletePage(*n);
    }
    inform(ecomsg::backAnnotationEnded, {});
    design->markNeedsSave();
    design->touch();
    return 0;
}

// Fills signatures_ from the lines after "@signatures" and rewinds the file for readHeader. Blank
// lines do not end the list.
int MincEcoTranslator::readSignatures(zfile& cnl) {
    char line[lineSize];
    bool inList = false;
    while (cnl.readLine(line, sizeof line)) {
        const std::vector<std::string> w = split(line);
        if (w.empty()) continue;
        if (plat::equalNoCase(w[0], "@signatures")) {
            inList = true;
            continue;
        }
        if (!inList) continue;
        const std::string& name = w[0];
        // "RESET**" maps RESET to itself. This form is tested before the single star, since it
        // ends in '*' as well, and the length test leaves at least one character for the name.
        if (name.size() >= 3 && name.compare(name.size() - 2, 2, "**") == 0) {
            const std::string net = name.substr(0, name.size() - 2);
            signatures_[net] = net;
        } else if (name.size() >= 2 && name.back() == '*' && w.size() >= 2) {
            // The signal runs up to the first comma: "CLK* SYSCLK,X" maps CLK to SYSCLK. A word
            // that starts with a comma gives no entry.
            std::string signal = w[1].substr(0, w[1].find(','));
            if (!signal.empty()) signatures_[name.substr(0, name.size() - 1)] = signal;
        } else {
            // Any other line closes the list, and later lines are ignored unless another
            // "@signatures" opens it again.
            inList = false;
        }
    }
    // A failed rewind comes back as a nonzero code and so fails the run before the header is read.
    return cnl.seek(0, SEEK_SET);
}

// Collects the header lines, builds the page title from them and finds the pages an earlier run
// made. It leaves the file just behind the header, where translate looks for the sections.
int MincEcoTranslator::readHeader(zfile& cnl) {
    char line[lineSize];
    bool found = false;
    while (cnl.readLine(line, sizeof line)) {
        if (plat::equalNoCase(split(line).empty() ? "" : split(line)[0], "*HEADER*")) {
            found = true;
            break;
        }
    }
    if (!found) {
        error("Missing *HEADER* section");
        return ecomsg::backAnnotationError;
    }
    while (cnl.readLine(line, sizeof line)) {
        if (beginsNoCase(firstNonBlank(line), "*END HEADER*")) break;
        const char* p = firstNonBlank(line);
        const char* end = p;
        while (*end && *end != ' ' && *end != '\t') ++end;
        if (end == p) continue;
        // The key ends at the first blank and the rest of the line stays whole: "CreatedBy morik
        // 2.1" gives the key "CreatedBy" and a value that keeps its inner blank.
        header.emplace_back(std::string(p, end), firstNonBlank(end));
    }
    std::string createdBy, database;
    bool hasCreatedBy = false, hasDatabase = false;
    // The first line of a repeated key counts. Keys are compared with case, unlike the section
    // names.
    for (const auto& [key, value] : header) {
        if (!hasCreatedBy && key == "CreatedBy") hasCreatedBy = true, createdBy = value;
        if (!hasDatabase && key == "Database") hasDatabase = true, database = value;
    }
    if (!hasCreatedBy) {
        error("Missing CreatedBy line");
        return ecomsg::backAnnotationError;
    }
    if (!hasDatabase) {
        error("Missing Database line");
        return ecomsg::backAnnotationError;
    }
    pageTitle = ecoFormat("Back annotated from %s : %s", {createdBy, database});
    // The pages an earlier run made from the same source; they go once this run has succeeded.
    for (int n = 1; n < firstNewPage_; ++n) {
        pageRecord* record = design->findRecord(n);
        // Noted before loading, so that a page brought in only for this check is dropped again
        // while one already in memory stays.
        const bool wasLoaded = record && record->pg;
        page* pg = nullptr;
        // A page that cannot be examined might belong to the earlier run, so the run stops here
        // instead of leaving it undecided.
        if (!record || design->loadPage(n, &pg) || !pg) {
            say(ecomsg::cannotDeletePage, std::to_string(n));
            return ecomsg::cannotDeletePage;
        }
        const char* by = pg->pageAttributes ? pg->pageAttributes->getValueByName("CreatedBy") : nullptr;
        const char* db = pg->pageAttributes ? pg->pageAttributes->getValueByName("Database") : nullptr;
        // Both values must match exactly; a page with only one of the two attributes is kept.
        if (by && db && createdBy == by && database == db) earlierPages_.push_back(n);
        if (!wasLoaded && !(pg->state & PAGE_MODIFIED)) design->unloadPage(n);
    }
    return 0;
}

int MincEcoTranslator::newPage() {
    const int n = design->pageCount() + 1;
    page* pg = design->insertPage(n, pageTitle.c_str());
    if (!pg) {
        say(ecomsg::cannotCreatePage, "");
        return ecomsg::cannotCreatePage;
    }
    pg->setTitle(pageTitle.c_str());
    if (!pg->pageAttributes) pg->pageAttributes = new attrList;
    // Every header entry becomes a page attribute. CreatedBy and Database among them are what
    // readHeader of a later run recognises the page by.
    for (const auto& [key, value] : header) {
        if (attribute* a = pg->pageAttributes->findByName(key.c_str())) a->setValue(value.c_str());
        else pg->pageAttributes->append(attribute::attributeByName(key.c_str(), value.c_str()));
    }
    editCommand::recordsChanged(pg, true);
    // Page, number and cursor change together: partsSection stores currentNumber_ as the place of
    // the part it has just put on current_.
    current_ = pg;
    currentNumber_ = n;
    cursorX_ = settings.placeX;
    cursorY_ = settings.placeY;
    return 0;
}

// Puts the part at the cursor and moves the cursor on success. After a nonzero result the caller
// still owns the part and must delete it.
int MincEcoTranslator::placePart(part* p) {
    if (!current_) {
        if (const int rc = newPage()) return rc;
    }
    point at{cursorX_, cursorY_};
    int rc = current_->placeInRow(p, at, settings.placeX, settings.placeY);
    if (rc == pageFull) {
        // The page is full: the part starts the next one.
        if (const int made = newPage()) return made;
        // Tried once more only: a part that does not fit an empty page either returns its code, so
        // the search for room cannot go on for ever.
        at = point{cursorX_, cursorY_};
        rc = current_->placeInRow(p, at, settings.placeX, settings.placeY);
    }
    if (!rc) {
        cursorX_ = at.x;
        cursorY_ = at.y;
    }
    return rc;
}

// Makes one part for each part line, then reads its attribute lines. Unknown symbols and malformed
// lines end the section at once, while a part without room only marks it as failed.
int MincEcoTranslator::partsSection(zfile& cnl) {
    if (!current_) {
        if (const int rc = newPage()) return rc;
    }
    packageListLookup packages(&design->packageLibraries);
    char line[lineSize];
    bool pending = false;  // the line in the buffer ended a part's attributes and is read again
    int failed = 0;
    for (;;) {
        if (!pending && !cnl.readLine(line, sizeof line)) return failed;
        pending = false;
        const char* start = firstNonBlank(line);
        if (beginsNoCase(start, "*END PARTS*")) return failed;
        if (*start == '*') continue;
        const std::vector<std::string> w = split(line);
        // A part needs at least a name and a symbol, so a blank line within the section counts as
        // an error too.
        if (w.size() < 2) {
            error(line);
            return ecomsg::backAnnotationError;
        }
        const std::string entryLine = line;
        symdef* symbol = design->findSymbol(w[1].c_str());
        if (!symbol) {
            say(ecomsg::partNotFound, w[1]);
            return ecomsg::backAnnotationError;
        }
        schitem* made = page::makeItemForSymbol(design->nextItemId(), symbol, w[1].c_str());
        // The symbol may yield an item of another kind, a port for instance; that item is deleted
        // here and reported as a missing part.
        part* p = dynamic_cast<part*>(made);
        if (!p) {
            delete made;
            say(ecomsg::partNotFound, w[1]);
            return ecomsg::backAnnotationError;
        }
        if (w.size() >= 3) p->updatePackageInfo(&packages, w[2].c_str());
        // The designator comes from the design's counters, not from the file: the file's U1 may
        // become U7. translate puts the counters back if the run fails.
        p->assignId(p->itemId, &design->counters);
        const char* refdes = p->getRefdes();
        if (!refdes || !*refdes) {
            delete p;
            error(ecoFormat("Could not assign refdes %s", {w[0]}));
            return ecomsg::backAnnotationError;
        }
        const std::string reference = refdes;
        inform(ecomsg::addingPartAs, {w[0], reference});
        const int placed = placePart(p);
        // Without a page there is nowhere for later parts either, so this failure ends the section
        // at once.
        if (placed == ecomsg::cannotCreatePage) {
            delete p;
            return placed;
        }
        if (placed) {
            // No room even on a page of its own: said, and the run fails once the section is read.
            delete p;
            error(entryLine);
            failed = ecomsg::backAnnotationError;
        }
        // The attribute lines of the part.
        const bool noAttributes = w.size() >= 4 && w[3].find(';') != std::string::npos;
        // Runs even for a part that was not placed, so that its attribute lines are not taken for
        // part lines.
        while (!noAttributes) {
            if (!cnl.readLine(line, sizeof line)) break;
            const char* a = firstNonBlank(line);
            if (*a == ';') break;
            if (*a == '*') {
                // The outer loop must see this line again: if it is "*END PARTS*" and were lost,
                // reading would run on into the connections.
                pending = true;  // a section line: the part had no attribute end
                break;
            }
            const std::vector<std::string> av = split(line);
            // After a failed placement p is already deleted, so the lines are read but must not be
            // applied.
            if (av.size() >= 2 && !placed) {
                std::string value = av[1];
                if (value == "(POWER)") value = settings.powerNet;
                else if (value == "(GROUND)") value = settings.groundNet;
                setItemAttribute(p, av[0].c_str(), value.c_str());
            }
            // The ';' may close the attribute line itself: "VALUE 10K ;" sets VALUE and ends the
            // part's list.
            if (av.size() >= 3 && av[2][0] == ';') break;
        }
        if (placed) continue;
        // Added only after the attribute lines, so that a MODEL from the file or the symbol is
        // kept.
        if (!p->findAttribute("MODEL")) setItemAttribute(p, "MODEL", "*IGNORE*");
        // The number is read after placement, because placePart may have moved on to a new page.
        entries.push_back({w[0], reference, currentNumber_});
    }
}

int MincEcoTranslator::connectionsSection(zfile& cnl) {
    // Both symbols are checked before any net is read; connectNet relies on this and does not test
    // the symbol it finds.
    for (const std::string* name : {&settings.globalPort, &settings.localPort}) {
        if (design->findSymbol(name->c_str())) continue;
        error(ecoFormat("Missing port symbol %s", {*name}));
        return ecomsg::backAnnotationError;
    }
    int result = 0;
    char line[lineSize];
    std::vector<std::string> words;  // the entry so far: the net, then its pins
    while (cnl.readLine(line, sizeof line)) {
        if (beginsNoCase(firstNonBlank(line), "*END CONNECTIONS*")) break;
        // Words gather across lines until one starts with ';': "CLK U1:1 U2:3 ;" hands over net
        // CLK with the pins U1:1 and U2:3.
        for (const std::string& w : split(line)) {
            if (w[0] == '*') continue;
            if (w[0] == ';') {
                if (!words.empty()) {
                    const std::string net = words.front();
                    words.erase(words.begin());
                    // The first failure is kept as the result, but the remaining nets are still
                    // tried so that their errors are reported in the same run.
                    if (const int rc = connectNet(net, words)) result = result ? result : rc;
                }
                words.clear();
                continue;
            }
            words.push_back(w);
        }
    }
    return result;
}

// Attaches one port labelled with the net to each listed pin. A bad pin is reported and skipped,
// and the others are still connected.
int MincEcoTranslator::connectNet(const std::string& externalName, const std::vector<std::string>& pins) {
    std::string net = externalName;
    bool global = true;
    // The reserved power and ground words win over a signature of the same name. A net found in
    // none of the three keeps its own name and gets the local port.
    if (externalName == "(POWER)") net = settings.powerNet;
    else if (externalName == "(GROUND)") net = settings.groundNet;
    else if (auto s = signatures_.find(externalName); s != signatures_.end()) net = s->second;
    else global = false;
    // Reached, for example, when the settings hold no name for the power or ground net.
    if (net.empty()) {
        error(ecoFormat("Invalid external net name %s", {externalName}));
        return ecomsg::backAnnotationError;
    }
    symdef* portSymbol = design->findSymbol(global ? settings.globalPort.c_str() : settings.localPort.c_str());
    const std::string& portName = global ? settings.globalPort : settings.localPort;
    int result = 0;
    for (const std::string& pinWord : pins) {
        const std::size_t colon = pinWord.find(':');
        std::string problem;
        const entry* found = nullptr;
        if (colon == std::string::npos) problem = ecoFormat("Missing ':' in %s", {pinWord});
        else if (colon + 1 == pinWord.size()) problem = ecoFormat("Missing pinname in %s", {pinWord});
        else {
            // "U1:3" is split at the first colon into part U1 and pin 3. The search does not stop
            // at a hit, so of two entries with the same name the later one is used.
            const std::string name = pinWord.substr(0, colon);
            for (const entry& e : entries)
                if (e.name == name) found = &e;
            if (!found) problem = ecoFormat("Referenced part not found: %s", {pinWord});
        }
        if (!problem.empty()) {
            error(problem);
            result = ecomsg::backAnnotationError;
            continue;
        }
        page* pg = nullptr;
        // An entry keeps a page number and not a pointer, so the page is fetched anew for every
        // pin.
        int rc = design->loadPage(found->pageNumber, &pg);
        if (!rc && !pg) rc = msgPageDoesNotExist;
        if (!rc) {
            schitem* made = page::makeItemForSymbol(design->nextItemId(), portSymbol, portName.c_str());
            port* p = dynamic_cast<port*>(made);
            if (!p) {
                delete made;
                rc = ecomsg::partNotFound;
            } else {
                rc = pg->attachPortToPin(p, net.c_str(), found->refdes.c_str(), pinWord.substr(colon + 1).c_str());
                // A port that could not be attached still belongs to this method.
                if (rc) delete p;
            }
        }
        if (rc) {
            error(ecoFormat(ecoMessageText(static_cast<unsigned>(rc)), {}) + pinWord);
            result = ecomsg::backAnnotationError;
        }
    }
    return result;
}

void MincEcoTranslator::removeNewPages() {
    // Counts down from the last page, so a deletion does not move the pages still to be deleted.
    for (int n = design->pageCount(); n >= firstNewPage_; --n) design->deletePage(n);
    // The page it pointed to may be among those just deleted.
    current_ = nullptr;
}
