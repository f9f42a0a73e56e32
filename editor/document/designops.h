// Design-wide page operations: searching every page of a design for items, with the pages that
// were not in memory read for the walk and dropped again unless they hold a hit, so that a walk
// over a large design never keeps more than the pages loaded before plus the pages with hits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class attrList;
class childDesigns;
class list2p;
class namedCountList;
class port;
class page;
class schematic;
class schitem;

// One hit of a search: {kind (0 for item hits), item, page, design}. A hit holds one reference on
// its design, which it drops (never below 0) when it goes.
class searchHit {
public:
    int kind = 0;
    schitem* item = nullptr;
    page* pg = nullptr;
    schematic* design = nullptr;

    searchHit(schitem* hitItem, page* hitPage, schematic* hitDesign, int hitKind = 0);
    ~searchHit();
    searchHit(const searchHit&) = delete;
    searchHit& operator=(const searchHit&) = delete;
    int equals(const searchHit& other) const;
};

class searchHitList {
public:
    std::vector<std::unique_ptr<searchHit>> hits;
    // Appends the hit unless an equal one is there: 1 appended, 0 not (the hit is then freed).
    int addUnique(std::unique_ptr<searchHit> hit);
    int size() const { return static_cast<int>(hits.size()); }
    const searchHit& at(int i) const { return *hits[static_cast<std::size_t>(i)]; }
    void clear() { hits.clear(); }
};

// Every page of the design in page-number order lists its items matching the criteria (an item's
// attribute conditions, `page::findMatching`); each becomes a hit. *count the number of matches.
// A page read for the search that had no match is dropped again. The first error met, else 0.
int searchItems(schematic& design, attrList* criteria, searchHitList* hits, int* count);
// The first item with that id over the pages in order (pages read for the walk and holding no
// match are dropped again); the hit joins the list. The last page error, else 0.
int findItemOnPages(schematic& design, std::uint32_t id, searchHitList* hits);
// Copies of the ports of every page in page-number order (only those whose net name equals
// `name` without regard to case, when given). A page not in memory is read head-only into a page
// of its own for it and dropped again, so the walk keeps no page it did not find loaded. The first
// error (getting or reading a page) ends the walk and is answered; 0 otherwise.
int collectPorts(schematic& design, const char* name, std::vector<std::unique_ptr<port>>* ports);
// The names of the design's interface ports and of its global nets (global port labels and the
// nets of parts' hidden pins) over every page in page-number order, each name once per list, in
// the order met. A page not in memory is read head-only for it and dropped again. The first error
// (getting or reading a page, a hidden pin assigned to no net) is answered; the walk goes on.
int collectInterfaceNames(schematic& design, std::vector<std::string>* interfaceNames,
                          std::vector<std::string>* globals);
// The reference designators (REFDES and PKGREF values) of every part and block over every page,
// in the order met; a page not in memory is read head-only for it and dropped again, a page that
// cannot be read adds nothing.
std::vector<std::string> referencesInUse(schematic& design);
// The programmable-logic implementations of the design as `hierSchRef` entries appended to
// `refs` (a list owning them): the design itself when it has an implementation, else every part
// carrying IMPL, which names the part's view (the view's file resolved against the part, the
// instance text and hierarchy path of the part). With `check`, each implementation's interface
// is checked (the design's pages, or the part's view when its file is a schematic): the first
// error, else 0.
int collectImplementations(schematic& design, list2p* refs, int check);
// One record per port of the design (every page, pages not in memory read head-only): the
// port's label and its electrical type letter. Null when the design has no ports.
std::unique_ptr<namedCountList> interfacePortList(schematic& design);
// The schematic files of the parts' views over every page (`page::collectViewFiles` with the same
// arguments); a page not in memory is read for it and dropped again. The last page error, else 0.
int searchPages(schematic& design, const char* view, std::vector<std::string>* files, int report, int tryDefault,
                std::vector<std::string>* instancePaths, std::vector<std::string>* hierarchyPaths, int includeAll);
// Every part of every page checks the interface of its view of that name. Pages in memory are used
// as they are; the others are read head-only and dropped again with `headsOnly`, else loaded (and
// left loaded). The last non-zero status.
int checkViewInterfaces(schematic& design, const char* viewName, int headsOnly);
// The implementation list of the root, when the root's change log says `tool` netlisted it:
// `refs` filled (`collectImplementations` without the check) and answered; null otherwise.
list2p* implementationsIfNetlisted(schematic& design, const char* tool, list2p* refs);
// As `searchItems`, and with `descend` and a view name the same search goes on in the child
// design behind every part's view of that name (opened through `children` and released again),
// down the whole hierarchy; *count takes the children's matches too. The first error met.
int searchItemsInHierarchy(schematic& design, attrList* criteria, searchHitList* hits, int* count, const char* viewName,
                           int descend, childDesigns& children);

// Messages of the attribute conversion of designs written by versions before 5.4.
constexpr int msgConvertQuestion = 28809;  // "%s was created by an earlier version of Draftworks.  Conversion may be
                                           // required for attributes to display at correct positions.  Convert?"
constexpr int msgConvertChecking = 28810;  // "Checking..."
constexpr int msgConvertCheckingPage = 28812;   // "Checking page %d of %d"
constexpr int msgConvertCheckWarnings = 28813;  // "Check the warnings before saving conversion changes."
constexpr int msgConvertRelocated = 28814;      // "%d attributes relocated."
constexpr int msgConvertAborted = 28815;        // "Conversion aborted.  No changes were made."
constexpr int msgConvertComplete =
    28816;  // "Conversion complete.  Changes will be made permanent the next time the schematic is saved."
constexpr int msgConvertFailed = 2896;  // "Errors occurred during conversion.  Conversion not done."

// What the attribute conversion shows: the busy cursor, its question, the progress box and the
// boxes that end it. The editor shows them with its boxes and progress box; tests record them.
// Each carries the message number and its whole text.
class conversionDialogs {
public:
    virtual ~conversionDialogs() = default;
    virtual void busyCursor(bool on) { (void)on; }
    // The yes/no question box; true for Yes.
    virtual bool askYesNo(const char* caption, int message, const std::string& text) = 0;
    // The progress box: opened with its first text; a later text shown (true when the user
    // pressed Cancel); closed.
    virtual void progressOpen(int message, const std::string& text) { (void)message, (void)text; }
    virtual bool progressText(int message, const std::string& text) {
        (void)message, (void)text;
        return false;
    }
    virtual void progressClose() {}
    // An error box and an information box.
    virtual void errorBox(int message, const std::string& text) = 0;
    virtual void infoBox(const char* caption, int message, const std::string& text) = 0;
};

// The attribute positions of a design written before version 5.4, after the user agreed: every
// page's parts lay their attribute texts out again (`page::convertAttributePositions`) and a page
// that changed is written to its temporary page file, so that the next save keeps it. Nothing is
// changed when the user cancels or a page cannot be read: the pages read for the pass are dropped
// unwritten and the pages that were in memory before are converted only once nothing can stop the
// pass. 0 (also when nothing was to be done or the user said No); after a cancel 2896; after an
// error the first error.
int convertAttributePositions(schematic& design, conversionDialogs& dialogs);
