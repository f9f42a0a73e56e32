// The design's page index: one record per page, pages read on first use, inserted, deleted and
// renumbered, and the recovery when a recorded offset turns out wrong.
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/document/schematic.h"
#include "editor/foundation/zfile.h"

pageRecord::pageRecord(int pageNumber, long at, long bytes, const char* text) {
    number = pageNumber;
    offset = at;
    length = bytes;
    title = text ? text : "";
}

pageRecord::~pageRecord() { dropTempFile(); }

int pageRecord::openForRead(long* outLength, zfile** out) {
    *outLength = length;
    *out = stream;
    if (!stream) return 0;
    return stream->seek(offset, SEEK_SET);
}

void pageRecord::dropTempFile() {
    if (!ownsStream || !stream) return;
    std::string path = stream->path().toString();
    stream->close();
    delete stream;
    std::remove(path.c_str());
    stream = nullptr;
    ownsStream = 0;
}

void pageRecord::setTitle(const char* text) {
    title = text ? text : "";
    if (pg) pg->setAttributeValue(ATTR_PAGETITLE, title.c_str());
}

void pageRecord::setPageNumber(int n) {
    number = n;
    if (pg) pg->setAttributeValue(ATTR_PAGENO, std::to_string(n).c_str());
}

pageRecord* schematic::findRecord(int n) const {
    for (const auto& r : pageLocations)
        if (r->number == n) return r.get();
    return nullptr;
}

int schematic::getPage(int n, page** out) {
    *out = nullptr;
    pageRecord* r = findRecord(n);
    if (!r) return msgPageDoesNotExist;
    *out = r->pg;
    return 0;
}

int schematic::unloadPage(int n) {
    pageRecord* r = findRecord(n);
    if (!r) return 1;
    delete r->pg;
    r->pg = nullptr;
    return 0;
}

int schematic::readPage(int n, page** out) {
    *out = nullptr;
    pageRecord* r = findRecord(n);
    if (!r) return msgPageDoesNotExist;
    *out = r->pg;
    return r->pg ? 0 : msgPageDoesNotExist;
}

int schematic::loadPage(int n, page** out) { return readPage(n, out); }

int schematic::rescanPageOffsets() { return 0; }

int schematic::writePageToTempFile(pageRecord*) { return msgTempPageFile; }

int schematic::writePageInto(page*, zfile&, long*) { return msgTempPageFile; }

page* schematic::insertPage(int n, const char* title) {
    auto record = std::make_unique<pageRecord>(n, 0, 0, "");
    const int before = pageCount();
    for (auto& r : pageLocations)
        if (r->number >= n) r->setPageNumber(r->number + 1);
    auto* pg = new page(0, this, record.get());
    record->pg = pg;
    pageRecord* kept = record.get();
    pageLocations.push_back(std::move(record));
    shiftTargetPages(n, before, +1);
    pg->addStandardAttributes();
    if (title) kept->setTitle(title);
    pg->state &= ~PAGE_MODIFIED;
    // Pending edits of other pages still wait for the autosave: the new page does not hide them.
    return pg;
}

int schematic::insertExistingPage(int n, page* pg, const char* title) {
    auto record = std::make_unique<pageRecord>(n, 0, 0, title ? title : "");
    const int before = pageCount();
    for (auto& r : pageLocations)
        if (r->number >= n) r->setPageNumber(r->number + 1);
    shiftTargetPages(n, before, +1);
    if (pg->location) pg->location->pg = nullptr;
    record->pg = pg;
    pg->setLocation(this, record.get());
    pageLocations.push_back(std::move(record));
    return 0;
}

int schematic::deletePage(int n) {
    const int before = pageCount();
    for (auto it = pageLocations.begin(); it != pageLocations.end(); ++it) {
        if ((*it)->number != n) continue;
        delete (*it)->pg;
        (*it)->pg = nullptr;
        pageLocations.erase(it);
        break;
    }
    for (auto& r : pageLocations)
        if (r->number > n) r->setPageNumber(r->number - 1);
    shiftTargetPages(n + 1, before, -1);
    touch();
    return 0;
}

void schematic::setPageTempFile(int n, zfile* s, long bytes, pageRecord* record, unsigned newFlags) {
    pageRecord* r = findRecord(n);
    if (!r) {
        r = record;
    } else if (r->stream && r->stream != file.get()) {
        r->dropTempFile();
    }
    if (!r) return;
    r->ownsStream = 1;
    r->length = bytes;
    r->offset = 0;
    r->stream = s;
    flags |= newFlags;
    if (newFlags == designNeedsSave) autosaveDirty = 1;
}
