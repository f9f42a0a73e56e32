// The design's page index: one record per page, pages read on first use, inserted, deleted and
// renumbered, and the recovery when a recorded offset turns out wrong.
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/document/designcopy.h"
#include "editor/document/schematic.h"
#include "editor/foundation/zfile.h"
#include "editor/model/conductors.h"
#include "editor/model/editcommand.h"
#include "editor/model/schitem.h"

pageRecord::pageRecord(int pageNumber, long at, long bytes, const char* text) {
    number = pageNumber;
    fileNumber = bytes > 0 ? pageNumber : 0;
    offset = at;
    length = bytes;
    title = text ? text : "";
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

bool schematic::releaseUnchangedPage(int n) {
    pageRecord* r = findRecord(n);
    if (!r || !r->pg) return false;
    const page* pg = r->pg;
    if (pg->state & (PAGE_NEW | PAGE_MODIFIED | PAGE_PROBLEMS | PAGE_PARTIAL)) return false;
    if (r->readPartial || r->fileEndsInside || r->readTookIds || pg->holdsHistory()) return false;
    // The bytes it is read from again: the program's own copy of the design file as read or last
    // saved, or the page's own temporary page file. Without a copy (none could be made) the page
    // would be read from the design file itself, which another program may have written over:
    // the page stays.
    const bool ownCopy = readCopy && readCopy->file();
    if (!r->hasTempFile() && (!ownCopy || r->length <= 0)) return false;
    unloadPage(n);
    return true;
}

int schematic::readPage(int n, page** out) {
    *out = nullptr;
    pageRecord* r = findRecord(n);
    if (!r) return msgPageDoesNotExist;
    int rc = 0;
    if (!r->pg) {
        auto* pg = new page(0, this, r);
        r->pg = pg;
        // A temporary page file holds what was written of a page; when that page was short, the
        // file is short too, however well it reads.
        const int fromTempFile = r->hasTempFile();
        const std::uint32_t idsBefore = nextId;
        rc = pg->read();
        r->readTookIds = nextId != idsBefore ? 1 : 0;
        const int partial = (pg->state & PAGE_PARTIAL) ? 1 : 0;
        r->readPartial = fromTempFile ? (r->readPartial | partial) : partial;
        r->readPartial |= r->fileEndsInside;
        // A child opened on its own shows its own values; one opened for an instance the
        // instance's.
        if (isRoot() || instanceEdit) applyTargetsToPage(pg);
        // The count and number are shown values, not edits: the page's modified mark (which a
        // read that re-placed items sets) stays as the read left it.
        const int wasModified = pg->state & PAGE_MODIFIED;
        pg->setAttributeValue(ATTR_PAGECOUNT, std::to_string(pageCount()).c_str());
        pg->setAttributeValue(ATTR_PAGENO, std::to_string(n).c_str());
        pg->state = (pg->state & ~PAGE_MODIFIED) | wasModified;
        // Values are shown, not edits: the modified mark stays as the read left it here too.
        showBiasOnReadPage(*pg);
        pg->state = (pg->state & ~PAGE_MODIFIED) | wasModified;
    }
    *out = r->pg;
    return rc;
}

namespace {

// A page read only in part says so, with why and what it means for the user's work.
void reportPartialPage(schematic& design, int n) {
    const std::string why = design.partialPageReason(n);
    if (why.empty()) return;
    char detail[1400];
    std::snprintf(detail, sizeof detail,
                  "page %d of %s was read only in part (%s): what could not be read is missing from the "
                  "page, and the design cannot be saved",
                  n, design.filePath().c_str(), why.c_str());
    documentReport(msgInvalidFormat, detail);
}

// Whether the record's bytes hold a line longer than a page's reader takes whole.
bool holdsOverlongLine(pageRecord& r) {
    if (!r.file || r.length <= 0 || r.offset < 0) return false;
    long remembered = 0;
    if (r.file->tell(&remembered)) return false;
    bool overlong = false;
    if (r.file->seek(r.offset, SEEK_SET) == 0) {
        char line[1024];
        int err = 0;
        long at = r.offset;
        while (!overlong && at < r.offset + r.length) {
            if (!r.file->readLine(line, sizeof line, &err, 1)) break;
            overlong = std::strlen(line) == sizeof line - 1 && line[sizeof line - 2] != '\n';
            if (r.file->tell(&at)) break;
        }
    }
    r.file->seek(remembered, SEEK_SET);
    return overlong;
}

}  // namespace

std::string schematic::partialPageReason(int n) {
    pageRecord* r = findRecord(n);
    if (!r) return std::string();
    if (r->fileEndsInside) return "the file ends inside it";
    if (!r->readPartial && !(r->pg && (r->pg->state & PAGE_PARTIAL))) return std::string();
    if (!r->hasTempFile() && holdsOverlongLine(*r)) return "a line in it is longer than 1,022 characters";
    // Parts whose symbols no library of the design holds, with no "UNKNOWN" symbol to stand in:
    // their records are sound, and the missing library is what to look for.
    if (r->pg && r->pg->firstDamage == msgUnknownStandInMissing)
        return "the symbols of parts on it were not found, and no UNKNOWN symbol stands in for them";
    return "a record in it is damaged";
}

std::string schematic::notSavedText() {
    for (auto& r : pageLocations) {
        if (!r->readPartial && !r->fileEndsInside && !(r->pg && (r->pg->state & PAGE_PARTIAL))) continue;
        std::string why = partialPageReason(r->number);
        if (why.empty()) why = "a record in it is damaged";
        return "page " + std::to_string(r->number) + " of " + filePath() + " was read only in part (" + why +
               "): the design is not saved, and the file is kept as it was";
    }
    return std::string();
}

int schematic::loadPage(int n, page** out) {
    int rc = readPage(n, out);
    if (rc != msgInvalidPageOffset) {
        if (rc) reportPartialPage(*this, n);
        return rc;
    }
    // The index is wrong: it is rebuilt from the page headers, and the pages still in the file are
    // read now, while their new offsets are known to be right.
    // The page read from the wrong place is read again from its rebuilt offset: what it holds
    // then is the page's own, and nothing of it is lost by a later save of a half-read page.
    unloadPage(n);
    rescanPageOffsets();
    documentReport(msgInvalidPageOffset, filePath());
    page* kept = nullptr;
    readPage(n, &kept);
    for (int other = 1; other <= pageCount(); ++other) {
        if (other == n) continue;
        pageRecord* r = findRecord(other);
        if (!r) {
            rc = msgPageDoesNotExist;
            continue;
        }
        if (r->pg) continue;
        page* pg = nullptr;
        if (int status = readPage(other, &pg)) {
            rc = status;
            reportPartialPage(*this, other);
        }
    }
    reportPartialPage(*this, n);
    *out = kept;
    return rc;
}

int schematic::rescanPageOffsets() {
    // The page headers are looked for in the bytes the records point into: what the file held when
    // it was read, not what may have been written over it since.
    zfile* bytes = pageBytes();
    if (!bytes) return msgCannotOpenSchematic;
    long remembered = 0;
    bytes->tell(&remembered);
    long fileEnd = 0;
    if (bytes->seek(0, SEEK_END) || bytes->tell(&fileEnd)) fileEnd = -1;
    bytes->seek(dataOffset, SEEK_SET);
    // Every block of the file is looked at: a page deleted since the read still has its block there.
    for (;;) {
        int number = 0;
        long offset = 0, length = 0;
        if (page::scanHeader(this, bytes, &number, &offset, &length) || length <= 0) break;
        // A block goes to the record that named it in the file, whatever number inserted or
        // deleted pages have given that record since.
        pageRecord* r = nullptr;
        for (const auto& each : pageLocations) {
            if (number <= 0 || each->fileNumber != number) continue;
            r = each.get();
            break;
        }
        if (r && !r->ownsFile) {
            // The entry found its page where it said, but the page's block runs on past the end of
            // the file: the file was cut short inside the page (a length longer than the whole
            // file is a damaged entry instead).
            if (r->offset == offset && offset + length == fileEnd && r->length > length && r->length <= fileEnd)
                r->fileEndsInside = 1;
            r->offset = offset;
            r->length = length;
        }
    }
    markNeedsSave();
    return bytes->seek(remembered, SEEK_SET);
}

int schematic::attachPageFile(pageLocation* location, zfile* f, long bytes) {
    if (!location) return msgTempPageFile;
    if (auto* r = dynamic_cast<pageRecord*>(location); r && r->pg && (r->pg->state & PAGE_PARTIAL)) r->readPartial = 1;
    location->attachTempFile(f, bytes);
    markNeedsSave();
    return 0;
}

int schematic::writePageToTempFile(pageRecord* record) {
    if (!record->pg) return msgTempPageFile;
    long length = 0;
    int rc = record->pg->write(nullptr, &length);
    // A page that was not written is never taken as saved.
    if (rc == pageNotWritten) return msgTempPageFile;
    return rc;
}

int schematic::writeChangedPages() {
    for (auto& r : pageLocations) {
        if (!r->pg || !(r->pg->state & (PAGE_NEW | PAGE_MODIFIED))) continue;
        if (int rc = writePageToTempFile(r.get())) return rc;
    }
    return 0;
}

int schematic::writePageInto(page* pg, zfile& out, long* length) {
    int rc = pg->write(&out, length);
    return rc == pageNotWritten ? msgTempPageFile : rc;
}

// Every loaded page shows the design's page count; it is a shown value, not an edit of the page.
void schematic::showPageCount() {
    const std::string text = std::to_string(pageCount());
    for (auto& r : pageLocations) {
        if (!r->pg) continue;
        const int wasModified = r->pg->state & PAGE_MODIFIED;
        r->pg->setAttributeValue(ATTR_PAGECOUNT, text.c_str());
        r->pg->state = (r->pg->state & ~PAGE_MODIFIED) | wasModified;
    }
}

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
    showPageCount();
    pg->state &= ~PAGE_MODIFIED;
    // The new page is not yet worth an autosave, but edits made before it still are: the autosave
    // mark stays as it was.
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
    // The page's items take ids of this design, and the values their instances showed become
    // their own.
    auto renumber = [this](schitem* item) {
        item->setId(nextItemId(), false);
        item->keepTargetAttributes();
    };
    auto each = [&](pageItemList& list, bool withSegments) {
        pageItemListIter it(list);
        for (schitem* item = it.first(); item; item = it.next()) {
            renumber(item);
            if (!withSegments) continue;
            auto* c = static_cast<copper*>(item);
            for (list2pNode* n = c->segments.head; n; n = n->next) renumber(static_cast<schitem*>(n->data));
        }
    };
    each(pg->parts, false);
    each(pg->ports, false);
    each(pg->wires, true);
    each(pg->graphics, false);
    each(pg->buses, true);
    each(pg->annotations, false);
    each(pg->viewPoints, false);
    each(pg->markers, false);
    pageLocations.push_back(std::move(record));
    showPageCount();
    return 0;
}

int schematic::readPageHead(int n, page** out) {
    *out = nullptr;
    pageRecord* r = findRecord(n);
    if (!r) return msgPageDoesNotExist;
    // A page of its own: the record keeps the page it may have loaded.
    auto* pg = new page(0, this, r);
    const int rc = pg->readPartsAndPorts();
    *out = pg;
    return rc;
}

int schematic::copyPageFrom(schematic& source, int n, int newNumber) {
    page* pg = nullptr;
    if (int rc = source.loadPage(n, &pg)) return rc;
    if (!pg) return msgPageDoesNotExist;
    if (int rc = insertExistingPage(newNumber, pg, source.findRecord(n) ? source.findRecord(n)->title.c_str() : "")) {
        delete pg;
        return rc;
    }
    editCommand::recordsChanged(pg, false);
    return writePageToTempFile(findRecord(newNumber));
}

std::vector<std::string> schematic::pageTitles() const {
    std::vector<std::string> titles(pageLocations.size());
    for (const auto& r : pageLocations)
        if (r->number >= 1 && r->number <= static_cast<int>(titles.size())) titles[r->number - 1] = r->title;
    return titles;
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
    showPageCount();
    touch();
    return 0;
}
