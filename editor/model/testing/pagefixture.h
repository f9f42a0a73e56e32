// Pages with items made in code, for the model's tests and the tests of every subsystem above it.
// `testDesign` stands in for the design document (ids from a counter, the modified calls counted);
// `pageBuilder` adds items of every kind to a page through the page's own add operations.
#pragma once

#include <cstdint>
#include <string>

#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/schgraph.h"
#include "editor/model/symitems.h"

namespace modeltest {

class testDesign : public designLink {
public:
    std::uint32_t nextId = 1;
    int setModifiedCalls = 0;
    int pages = 1;
    int allData = 0;

    void setModified(int) override {
        modified = 1;
        ++setModifiedCalls;
    }
    std::uint32_t nextItemId() override { return nextId++; }
    std::uint32_t peekNextItemId() override { return nextId; }
    int pageCount() override { return pages; }
    std::string rootName() override { return "TESTDESIGN"; }
    int collectsAllData() override { return allData; }
};

class pageBuilder {
public:
    explicit pageBuilder(page& pg) : pg_(pg) {}

    // Each maker gives the item the design's next id (junctions get none) and adds it to the
    // page; the item belongs to the page.
    part* addPart(const char* symbolName, point at, const char* refdes = nullptr);
    block* addBlock(const char* symbolName, point at);
    port* addPort(const char* symbolName, point at, const char* label = nullptr);
    marker* addMarker(const char* kindName, point at);
    setviewpt* addViewPoint(point at);
    annotation* addAnnotation(const char* symbolName, point at);
    wire* addWire(point from, point to, const char* label = nullptr);
    bus* addBus(point from, point to, const char* label = nullptr);
    schGraph* addRectangle(point corner1, point corner2);
    // A junction whose sides name the item's pin lying at the point, or the whole item.
    junction* addJunction(point at, schitem* first, schitem* second);

    // One item of every kind on the page: a part, a block, a port, a marker, a view point, an
    // annotation, a labelled wire and bus, a rectangle and a junction between part and wire.
    void addOneOfEach();

private:
    std::uint32_t nextId();
    page& pg_;
};

}  // namespace modeltest
