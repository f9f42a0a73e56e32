/*
 * Walks a design's pages to search them, collect names, ports and implementations, check views and
 * convert attribute positions. A page in memory is used in place; any other is either loaded into
 * the design or read as a head that the walk owns and frees. Hits point into their pages and raise
 * the design's refCount, so a page loaded for a search stays when it gave a hit and is dropped
 * when it gave none. The hierarchy search repeats the page search in child designs opened through
 * childDesigns. The conversion holds back the changes it could not undo until no cancel or read
 * error can stop it.
 */
#include "editor/document/designops.h"

#include "editor/document/schematic.h"
#include "runtime/list2p.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "editor/document/hierrefs.h"
#include "editor/document/navigate.h"
#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/pageservices.h"
#include "editor/model/symitems.h"

searchHit::searchHit(schitem* hitItem, page* hitPage, schematic* hitDesign, int hitKind)
    : kind(hitKind), item(hitItem), pg(hitPage), design(hitDesign) {
    // One count is held for the hit's whole life and given back in the destructor.
    if (design) ++design->refCount;
}

searchHit::~searchHit() {
    if (design && design->refCount > 0) --design->refCount;
}

int searchHit::equals(const searchHit& other) const {
    return kind == other.kind && item == other.item && pg == other.pg && design == other.design ? 1 : 0;
}

// Answers 1 when the hit was added, 0 for null or for one equal in all four fields; a refused hit
// is destroyed on return and gives its count back.
int searchHitList::addUnique(std::unique_ptr<searchHit> hit) {
    if (!hit) return 0;
    for (const auto& h : hits)
        if (h->equals(*hit)) return 0;
    hits.push_back(std::move(hit));
    return 1;
}

namespace {

// Runs `visit` on every page in number order; a page that was not loaded is loaded for it and
// dropped again when `visit` answers 0 (nothing kept from it). The first error met; the walk goes
// on after a page that cannot be read (the last error into *lastError when given). `visit`
// answers -1 to end the walk.
template <class Fn>
int eachPage(schematic& design, Fn visit, bool stopAtFirstError, int* lastError = nullptr) {
    int firstError = 0;
    for (int n = 1; n <= design.pageCount(); ++n) {
        page* pg = nullptr;
        // Success with a null page is taken to mean that the page is not in memory; the other
        // walks read getPage the same way.
        int rc = design.getPage(n, &pg);
        bool loadedHere = false;
        if (!rc && !pg) {
            rc = design.loadPage(n, &pg);
            loadedHere = pg != nullptr;
        }
        if (rc && !firstError) firstError = rc;
        if (rc && lastError) *lastError = rc;
        if (!pg) {
            if (rc && stopAtFirstError) return firstError;
            continue;
        }
        const int kept = visit(pg);
        // Just 0 unloads: after 1 or -1 the page stays, and so does one that was in memory before
        // the walk.
        if (loadedHere && kept == 0) design.unloadPage(n);
        if (kept < 0) break;
    }
    return firstError;
}

// The page's items matching the criteria become hits; *count grows by their number, answered.
int addPageHits(schematic& design, page* pg, attrList* criteria, searchHitList* hits, int* count) {
    list2p found;
    const int n = pg->findMatching(criteria, &found, nullptr, true);
    if (n <= 0) return 0;
    // Counts every match, also those addUnique refuses: three matches, one of them already in
    // hits, add 3 to *count but only two hits.
    if (count) *count += n;
    if (hits)
        for (list2pNode* f = found.head; f; f = f->next)
            hits->addUnique(std::make_unique<searchHit>(static_cast<schitem*>(f->data), pg, &design));
    return n;
}

}  // namespace

int searchItems(schematic& design, attrList* criteria, searchHitList* hits, int* count) {
    if (count) *count = 0;
    return eachPage(
        design, [&](page* pg) { return addPageHits(design, pg, criteria, hits, count) > 0 ? 1 : 0; }, false);
}

// 0 does not mean found: a search that meets neither the item nor an error answers 0 too, so the
// caller has to look at hits.
int findItemOnPages(schematic& design, std::uint32_t id, searchHitList* hits) {
    int lastError = 0;
    // Loaded pages first, as they come; then the others, each read and dropped unless it holds it.
    for (int n = 1; n <= design.pageCount(); ++n) {
        page* pg = nullptr;
        // An error is passed over here because the second loop asks for the same page again and
        // notes it.
        if (design.getPage(n, &pg) || !pg) continue;
        if (schitem* item = pg->findItem(id)) {
            if (hits) hits->addUnique(std::make_unique<searchHit>(item, pg, &design));
            return 0;
        }
    }
    for (int n = 1; n <= design.pageCount(); ++n) {
        page* pg = nullptr;
        if (int rc = design.getPage(n, &pg)) {
            lastError = rc;
            continue;
        }
        if (pg) continue;
        if (int rc = design.loadPage(n, &pg)) lastError = rc;
        if (!pg) continue;
        if (schitem* item = pg->findItem(id)) {
            if (hits) hits->addUnique(std::make_unique<searchHit>(item, pg, &design));
            // The page stays loaded for the hit. The error of an earlier page is answered even
            // though the item was found.
            return lastError;
        }
        design.unloadPage(n);
    }
    return lastError;
}

namespace {

void copyPorts(page& pg, const char* name, std::vector<std::unique_ptr<port>>* ports) {
    pageItemListIter it(pg.ports);
    for (schitem* item = it.first(); item; item = it.next()) {
        if (name) {
            int isPin = 0;
            const char* net = item->signalName(0, &isPin);
            if (!net || strcasecmp(net, name) != 0) continue;
        }
        if (!ports) continue;
        // The copy outlives a page read only for the walk: it owns copies of what it borrowed.
        auto* copy = static_cast<port*>(item->clone());
        if (!copy) continue;
        if (copy->attributes) copy->attributes->ownAll();
        ports->emplace_back(copy);
    }
}

}  // namespace

// Stops at the first error, and the ports gathered up to then stay in *ports.
int collectPorts(schematic& design, const char* name, std::vector<std::unique_ptr<port>>* ports) {
    for (int n = 1; n <= design.pageCount(); ++n) {
        page* pg = nullptr;
        if (int rc = design.getPage(n, &pg)) return rc;
        if (pg) {
            copyPorts(*pg, name, ports);
            continue;
        }
        page* head = nullptr;
        const int rc = design.readPageHead(n, &head);
        // Takes ownership before the error test, so a head that came with an error is freed too.
        std::unique_ptr<page> owned(head);
        if (rc) return rc;
        if (owned) copyPorts(*owned, name, ports);
    }
    return 0;
}

int collectInterfaceNames(schematic& design, std::vector<std::string>* interfaceNames,
                          std::vector<std::string>* globals) {
    attrList names, nets;
    int firstError = 0;
    for (int n = 1; n <= design.pageCount(); ++n) {
        page* pg = nullptr;
        int rc = design.getPage(n, &pg);
        std::unique_ptr<page> owned;
        if (!rc && !pg) {
            rc = design.readPageHead(n, &pg);
            // Only a head read here is owned; a page from getPage belongs to the design and must
            // not be freed.
            owned.reset(pg);
        }
        if (rc && !firstError) firstError = rc;
        if (!pg) continue;
        // One list each across the pages: a name met on two pages is kept once.
        rc = pg->collectGlobalNets(&nets, nullptr, &names, false);
        if (rc && !firstError) firstError = rc;
    }
    for (list2pNode* node = names.head; node; node = node->next)
        if (interfaceNames) interfaceNames->push_back(names.at(node)->name());
    for (list2pNode* node = nets.head; node; node = node->next)
        if (globals) globals->push_back(nets.at(node)->name());
    names.deleteAll(0);
    nets.deleteAll(0);
    return firstError;
}

// A name can occur more than once: a part whose two attributes both hold U1 gives it twice. Pages
// that cannot be read add nothing, and no error is answered for them.
std::vector<std::string> referencesInUse(schematic& design) {
    std::vector<std::string> names;
    for (int n = 1; n <= design.pageCount(); ++n) {
        page* pg = nullptr;
        std::unique_ptr<page> owned;
        if (design.getPage(n, &pg)) continue;
        if (!pg) {
            design.readPageHead(n, &pg);
            owned.reset(pg);
        }
        if (!pg) continue;
        partiter parts(&pg->parts);
        for (part* p = parts.first(); p; p = parts.next()) {
            if (!p->attributes) continue;
            for (int id : {ATTR_REFDES, ATTR_PKGREF})
                if (const char* v = p->attributes->getValueById(id); v && *v) names.emplace_back(v);
        }
    }
    return names;
}

int collectImplementations(schematic& design, list2p* refs, int check) {
    if (design.hasImplementation()) {
        const std::string file = design.filePath();
        const std::string instance = design.instancePathText();
        if (refs)
            refs->append(new hierSchRef(design.implementationName(), file.c_str(), instance.c_str(), &design.hier));
        if (!check) return 0;
        // Only the heads are needed to check the parts' views: nothing is left loaded.
        return checkViewInterfaces(design, design.implementationName(), 1);
    }
    attrList criteria;
    criteria.append(attribute::attributeByName("IMPL", "*"));
    searchHitList hits;
    int count = 0;
    int firstError = 0;
    searchItems(design, &criteria, &hits, &count);
    for (const auto& h : hits.hits) {
        auto* p = dynamic_cast<part*>(h->item);
        if (!p || !p->hasViews() || !p->attributes) continue;
        const char* view = p->attributes->getValueById(ATTR_IMPL);
        if (!view) continue;
        // IMPL names the view; the file is the view's value (a "*" value names no file).
        std::string file;
        // A value that starts with '*' is passed on as it stands; any other is resolved to a path
        // by the part. With no value at all, file stays empty and the check below is skipped.
        if (const char* viewFile = p->viewFileName(view); viewFile && *viewFile == '*') {
            file = viewFile;
        } else if (viewFile) {
            p->resolveSchematicPath(viewFile, &file);
        }
        std::string instance;
        const std::string ref = p->buildInstancePath(design.instancePathText(), &instance);
        // A copy, so that each part's step is pushed on the design's own path and not on the
        // previous part's.
        hierPath path(design.hier);
        path.push(ref);
        if (refs) refs->append(new hierSchRef(view, file.c_str(), instance.c_str(), &path));
        if (check && !file.empty() && isSchematicFile(file.c_str())) {
            if (int rc = p->checkViewInterface(view); rc && !firstError) firstError = rc;
        }
    }
    // The attribute made above is deleted while the list still leads to it, so releaseAll has to
    // come after.
    for (list2pNode* n = criteria.head; n; n = n->next) delete criteria.at(n);
    criteria.releaseAll();
    return firstError;
}

int searchItemsInHierarchy(schematic& design, attrList* criteria, searchHitList* hits, int* count, const char* viewName,
                           int descend, childDesigns& children) {
    if (count) *count = 0;
    int firstError = 0;
    const int rc = eachPage(
        design,
        [&](page* pg) {
            const int n = addPageHits(design, pg, criteria, hits, count);
            if (descend && viewName && *viewName) {
                pageItemListIter it(pg->parts);
                for (schitem* item = it.first(); item; item = it.next()) {
                    auto* p = dynamic_cast<part*>(item);
                    schematic* child = nullptr;
                    // A part whose view cannot be opened is passed over and sets no error.
                    if (!p || children.open(p, viewName, &child) != 0 || !child) continue;
                    // The call below resets the count it is given, so a child needs one of its own
                    // and the sum is taken here: 2 matches so far and 3 in the child make 5.
                    // Passing count down would wipe the 2.
                    int childCount = 0;
                    const int r =
                        searchItemsInHierarchy(*child, criteria, hits, &childCount, viewName, descend, children);
                    if (count) *count += childCount;
                    if (r && !firstError) firstError = r;
                    // Given back once for each successful open, after the child's hits have raised
                    // its refCount.
                    children.release(child);
                }
            }
            return n > 0 ? 1 : 0;
        },
        false);
    // An error from the design's own pages goes before one from a child.
    return rc ? rc : firstError;
}

namespace {

std::string formatted(const char* format, int a, int b = 0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

// Runs in three steps: pages not in memory are read and converted, which unloading can still undo;
// pages already in memory are converted once no cancel or error has come up; then every page with
// moved attributes is written. Nonzero is answered for an error and for a cancel.
int convertAttributePositions(schematic& design, conversionDialogs& dialogs) {
    // True for versions below 5.4: 4.9 and 5.3 may need the conversion, 5.4 and 6.0 do not.
    const bool older = design.fileMajor < 5 || (design.fileMajor == 5 && design.fileMinor < 4);
    // A design that was never read from a file has no positions of an older version.
    if (!older || (design.flags & designNewFile)) return 0;
    const std::string path = design.filePath();
    dialogs.busyCursor(true);
    // Its destructor takes the busy cursor back on each of the returns below.
    struct cursorBack {
        conversionDialogs& d;
        ~cursorBack() { d.busyCursor(false); }
    } restoreCursor{dialogs};

    const std::string question = path +
                                 " was created by an earlier version of Draftworks.  Conversion may be required for "
                                 "attributes to display at correct positions.  Convert?";
    if (!dialogs.askYesNo("Draftworks", msgConvertQuestion, question)) return 0;

    const int pages = design.pageCount();
    const bool progress = pages > 1;
    if (progress) dialogs.progressOpen(msgConvertChecking, "Checking...");
    // A page that was not in memory is read, converted and kept until the pass is through, so
    // that a cancel or an error drops it unwritten; a page that was in memory already cannot be
    // taken back and is converted only once nothing can stop the pass.
    std::vector<int> readHere, wereLoaded;
    // Page 1 stays in memory when the design has no instance targets.
    const bool keepFirst = !design.targets || !design.targets->head;
    // With four pages, 2 already in memory and only 3 of the others having attributes to move,
    // wereLoaded becomes {2} and readHere {3}; page 4 is unloaded, and page 1 too unless keepFirst
    // holds. If page 2 then moves some as well, toWrite is {3, 2}.
    int firstError = 0;
    bool cancelled = false;
    for (int n = 1; n <= pages; ++n) {
        // A nonzero answer from progressText is a cancel. It is heeded only here, before each
        // page; the later calls ignore the answer, as pages converted in place cannot be taken
        // back.
        if (progress && dialogs.progressText(msgConvertCheckingPage, formatted("Checking page %d of %d", n, pages))) {
            cancelled = true;
            break;
        }
        page* pg = nullptr;
        int rc = design.getPage(n, &pg);
        if (!rc && pg) {
            wereLoaded.push_back(n);
            continue;
        }
        if (!rc) rc = design.loadPage(n, &pg);
        // Treated as a warning: after the box the page goes on to be converted. Any other error
        // skips the page and, through firstError, gives up the whole pass, though the remaining
        // pages are still tried so that their errors show too.
        if (rc == msgInvalidConnections) {
            dialogs.errorBox(rc,
                             "Invalid connection(s) occured during readin. Connection deleted. "
                             "Check the warnings before saving conversion changes.");
        } else if (rc) {
            dialogs.errorBox(rc, "Skipping conversion of this page " + path + " page " + std::to_string(n));
            if (pg) design.unloadPage(n);
            if (!firstError) firstError = rc;
            continue;
        }
        if (!pg) continue;
        int moved = 0;
        pg->convertAttributePositions(&moved);
        if (moved > 0) {
            if (progress) dialogs.progressText(msgConvertRelocated, formatted("%d attributes relocated.", moved));
            readHere.push_back(n);
        } else if (!(n == 1 && keepFirst)) {
            design.unloadPage(n);
        }
    }

    if (cancelled || firstError) {
        // The moved attributes exist only in memory so far, so unloading undoes them.
        for (int n : readHere) design.unloadPage(n);
        if (progress) dialogs.progressClose();
        if (firstError) {
            dialogs.errorBox(msgConvertFailed, "Errors occurred during conversion.  Conversion not done.");
            return firstError;
        }
        dialogs.infoBox("Draftworks", msgConvertAborted, "Conversion aborted.  No changes were made.");
        return msgConvertFailed;
    }

    std::vector<int> toWrite = readHere;
    for (int n : wereLoaded) {
        page* pg = nullptr;
        int moved = 0;
        if (design.getPage(n, &pg) || !pg) continue;
        pg->convertAttributePositions(&moved);
        if (moved > 0) {
            if (progress) dialogs.progressText(msgConvertRelocated, formatted("%d attributes relocated.", moved));
            toWrite.push_back(n);
        }
    }
    for (int n : toWrite) {
        page* pg = nullptr;
        if (design.getPage(n, &pg) || !pg) continue;
        long length = 0;
        const int rc = pg->write(nullptr, &length);
        const bool readForPass = std::find(readHere.begin(), readHere.end(), n) != readHere.end();
        // pageNotWritten counts as no error, but as it is not 0 either, the page stays in memory
        // below.
        if (rc && rc != pageNotWritten) {
            dialogs.errorBox(rc, path);
            if (!firstError) firstError = rc;
        }
        // A page whose changes are not in its file stays in memory with them.
        if (readForPass && rc == 0 && !(n == 1 && keepFirst)) {
            if (progress) dialogs.progressText(0, "Unloading page");
            design.unloadPage(n);
        }
    }
    if (progress) dialogs.progressClose();
    if (firstError) {
        dialogs.errorBox(msgConvertFailed, "Errors occurred during conversion.  Conversion not done.");
        return firstError;
    }
    dialogs.infoBox("Draftworks", msgConvertComplete,
                    "Conversion complete.  Changes will be made permanent the next time the schematic is saved.");
    design.flags |= designNeedsSave;
    design.autosaveDirty = 1;
    return 0;
}

// Answers null, not an empty list, for a design without ports. A port without a label enters the
// list under an empty name.
std::unique_ptr<namedCountList> interfacePortList(schematic& design) {
    std::vector<std::unique_ptr<port>> ports;
    collectPorts(design, nullptr, &ports);
    if (ports.empty()) return nullptr;
    auto list = std::make_unique<namedCountList>();
    for (const auto& p : ports) {
        const char* label = p->attributes ? p->attributes->getValueById(ATTR_LABEL) : nullptr;
        list->append(new namedCount(label ? label : "", p->getErcType()));
    }
    return list;
}

int searchPages(schematic& design, const char* view, std::vector<std::string>* files, int report, int tryDefault,
                std::vector<std::string>* instancePaths, std::vector<std::string>* hierarchyPaths, int includeAll) {
    int lastError = 0;
    eachPage(
        design,
        [&](page* pg) {
            pg->collectViewFiles(view, files, report, tryDefault, instancePaths, hierarchyPaths, includeAll);
            // The results are strings, so nothing needs the page afterwards and 0 lets it be
            // dropped.
            return 0;
        },
        false, &lastError);
    return lastError;
}

int checkViewInterfaces(schematic& design, const char* viewName, int headsOnly) {
    int last = 0;
    for (int n = 1; n <= design.pageCount(); ++n) {
        page* pg = nullptr;
        int rc = design.getPage(n, &pg);
        std::unique_ptr<page> head;
        if (!rc && !pg) {
            // A head belongs to this loop and is freed after its check; a full page is loaded into
            // the design and stays there.
            if (headsOnly) {
                rc = design.readPageHead(n, &pg);
                head.reset(pg);
            } else {
                rc = design.loadPage(n, &pg);
            }
        }
        if (rc) last = rc;
        if (!pg) continue;
        // A later nonzero result replaces an earlier one, so the answer tells of the last problem
        // only.
        if (int r = pg->checkViewInterfaces(viewName)) last = r;
    }
    return last;
}

list2p* implementationsIfNetlisted(schematic& design, const char* tool, list2p* refs) {
    schematic* top = design.root();
    // The root's change log decides, whichever design was given: without an 'i' record for the
    // tool nothing is collected and null is answered.
    if (!top || !tool || !top->changes.find('i', tool)) return nullptr;
    collectImplementations(*top, refs, 0);
    return refs;
}
