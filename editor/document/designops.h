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
// The programmable-logic implementations of the design as `hierSchRef` entries appended to
// `refs` (a list owning them): the design itself when it has an implementation, else every part
// carrying IMPL, which names the part's view (the view's file resolved against the part, the
// instance text and hierarchy path of the part). With `check`, each implementation's interface
// is checked (the design's pages, or the part's view when its file is a schematic): the first
// error, else 0.
int collectImplementations(schematic& design, list2p* refs, int check);
// As `searchItems`, and with `descend` and a view name the same search goes on in the child
// design behind every part's view of that name (opened through `children` and released again),
// down the whole hierarchy; *count takes the children's matches too. The first error met.
int searchItemsInHierarchy(schematic& design, attrList* criteria, searchHitList* hits, int* count,
                           const char* viewName, int descend, childDesigns& children);
