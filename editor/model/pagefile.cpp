// The page's own section of the schematic file: the page record ("*page" header, the six sections
// in their fixed order, the end), its readers (whole page, parts and ports alone, the header scan
// that rebuilds a design's page index), the binding of junctions to their items after a read, the
// page-location record's file operations and the parking of a page in a temporary page file.
//
// Recovery on reading: a record that cannot be read is reported with its line and skipped up to
// the next record of its section; what was read stays on the page, which is marked modified and
// partial: the user sees and can copy what was read, but the design refuses to save the page over
// the bytes it did not read whole. Only a file that does not hold a page record at all (no "*page"
// line, a damaged header) leaves the page empty.
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/draw/colornames.h"
#include "editor/draw/layers.h"
#include "editor/foundation/nameutil.h"
#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/heldjunction.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/schgraph.h"
#include "editor/model/sheets.h"
#include "editor/model/symitems.h"
#include "editor/model/text.h"
#include "editor/model/textbox.h"
#include "runtime/filequeries.h"

namespace {

constexpr int pageLineSize = 1024;

// An ASCII letter in lower case, any other byte as it is.
constexpr unsigned char foldedByte(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Whether two texts may be equal without regard to case by their first bytes: two ASCII bytes
// that differ folded answer no without the library's comparison.
bool mayMatchNoCase(const char* a, const char* b) {
    const auto x = static_cast<unsigned char>(a[0]), y = static_cast<unsigned char>(b[0]);
    return x >= 0x80 || y >= 0x80 || foldedByte(x) == foldedByte(y);
}

// Whether the line begins with the keyword without regard to case. ASCII bytes compare folded
// here, as the library compares them (every symbol record's line is asked); a line or keyword with
// another byte goes to the library. The ASCII bytes the line has as the keyword has them (a
// record's keyword as written) are passed over first, without folding.
bool startsNoCase(const char* line, const char* keyword) {
    if (!line) return false;
    std::size_t same = 0;
    while (keyword[same] && line[same] == keyword[same] && static_cast<unsigned char>(keyword[same]) < 0x80) ++same;
    for (std::size_t i = same; keyword[i]; ++i) {
        const auto x = static_cast<unsigned char>(line[i]), y = static_cast<unsigned char>(keyword[i]);
        if ((x | y) >= 0x80) return strncasecmp(line, keyword, std::strlen(keyword)) == 0;
        if (foldedByte(x) != foldedByte(y)) return false;
    }
    return true;
}

// The symbols the design gave for the names met last in a section: a page places a few symbols
// over and over, and the design's look-up climbs its library lists for each. A name the design had
// no symbol for is asked again, so that each of its items is reported.
class recentSymbols {
public:
    // Every symbol record asks here: the name's length is taken once, and a held name of another
    // length or first letter is passed over without the library's comparison.
    symdef* find(const char* name) const {
        const std::string_view wanted(name);
        for (const entry& e : entries_)
            if (e.def && e.name.size() == wanted.size() && (wanted.empty() || e.name[0] == wanted[0]) &&
                e.name == wanted)
                return e.def;
        return nullptr;
    }
    void add(const char* name, symdef* def) { entries_[next_++ % std::size(entries_)] = entry{name, def}; }

private:
    struct entry {
        std::string name;
        symdef* def = nullptr;
    };
    entry entries_[4];
    unsigned next_ = 0;
};

// The first line of a page record.
bool isPageHeader(const char* line) { return startsNoCase(line, "*page"); }

// The disk path of a zfile, for deleting a temporary page file.
std::string diskPathOf(const zfile* f) { return f ? fileSpec(f->path().path).onDisk() : std::string(); }

// Deletes a temporary page file object and its file on the disk.
void destroyTempFile(zfile* f) {
    if (!f) return;
    const std::string disk = diskPathOf(f);
    delete f;
    if (!disk.empty()) ::unlink(disk.c_str());
}

// A copy of a record's first line, kept for the message should the record prove damaged (the
// reader reuses the line buffer); long lines are cut, which only shortens the message. Every
// record of a section is copied so, and the copy is a plain one: formatting it cost more than the
// record's reading.
struct recordHead {
    char text[200];
    explicit recordHead(const char* line) {
        const std::size_t n = line ? ::strnlen(line, sizeof text - 1) : 0;
        if (n) std::memcpy(text, line, n);
        text[n] = 0;
    }
};

// The text of a line for a message: without its line end.
std::string lineText(const char* line) {
    if (!line) return std::string();
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

const char* attributeValue(schitem* item, int id) {
    if (!item || !item->attributes) return nullptr;
    return item->attributes->getValueById(id);
}

// The symbol name of an item drawn from a symbol; "" for other items.
const char* symbolNameOf(schitem* item) {
    auto* b = dynamic_cast<basepart*>(item);
    return b ? b->getSymbolName() : "";
}

}  // namespace

// --- designLink defaults -----------------------------------------------------------------------

symdef* designLink::findSymbol(const char*) { return nullptr; }
symdef* designLink::findMarkerSymbol(const char*) { return nullptr; }

void designLink::reportAt(unsigned message, const char* extra, int, const point*) { reportMessage(message, extra); }

int designLink::attachPageFile(pageLocation* location, zfile* file, long length) {
    if (!location) return msgNoTempPageFile;
    location->attachTempFile(file, length);
    setModified(0);
    return 0;
}

// --- pageLocation ------------------------------------------------------------------------------

pageLocation::~pageLocation() { dropTempFile(); }

void pageLocation::dropTempFile() {
    if (ownsFile && file) destroyTempFile(file);
    if (ownsFile) file = nullptr;
    ownsFile = 0;
}

void pageLocation::setFile(zfile* designFile, long atOffset, long byteLength) {
    // Pointing again at the file the record already holds keeps its ownership as it is.
    if (designFile != file) {
        dropTempFile();
        ownsFile = 0;
    }
    file = designFile;
    offset = atOffset;
    length = byteLength;
}

void pageLocation::attachTempFile(zfile* tempFile, long byteLength) {
    if (tempFile != file) dropTempFile();
    file = tempFile;
    ownsFile = tempFile ? 1 : 0;
    offset = 0;
    length = byteLength;
}

int pageLocation::openForRead() {
    if (!file || length <= 0 || offset < 0) return msgNoTempPageFile;
    return file->seek(offset, SEEK_SET);
}

int pageLocation::checkRecordEnd(zfile* f, const char* line) const {
    if (!f) return msgInvalidPageOffset;
    long position = 0;
    if (f->tell(&position)) return msgInvalidPageOffset;
    // An index entry whose end lies past any file (a damaged length or offset) fits nothing.
    long expected = 0;
    if (offset < 0 || length < 0 || __builtin_add_overflow(offset, length, &expected)) return msgInvalidPageOffset;
    if (!line) return position == expected ? 0 : msgInvalidPageOffset;
    // The line that ended the record was read with its line end stripped: "\n" or "\r\n".
    const long n = static_cast<long>(std::strlen(line));
    if (position - n - 1 == expected || position - n - 2 == expected) return 0;
    return msgInvalidPageOffset;
}

int pageLocation::checkBlock() {
    if (!file || length <= 0 || offset < 0) return msgInvalidPageOffset;
    long end = 0;
    if (__builtin_add_overflow(offset, length, &end)) return msgInvalidPageOffset;
    long remembered = 0;
    if (file->tell(&remembered)) return msgInvalidPageOffset;
    char line[pageLineSize];
    int err = 0;
    bool whole = file->seek(offset, SEEK_SET) == 0;
    const char* first = whole ? file->readLine(line, pageLineSize, &err, 1) : nullptr;
    whole = whole && first && isPageHeader(first);
    whole = whole && file->seek(end - 1, SEEK_SET) == 0 && file->getChar() == '\n';
    if (whole) {
        const char* next = file->readLine(line, pageLineSize, &err, 1);
        whole = !err && (!next || isPageHeader(next));
    }
    file->seek(remembered, SEEK_SET);
    return whole ? 0 : msgInvalidPageOffset;
}

int isPageEnd(designLink* design, const char* line) {
    const int pages = design ? design->pageCount() : 1;
    if (!line) return 1;
    return pages > 1 && isPageHeader(line) ? 1 : 0;
}

// --- writing -----------------------------------------------------------------------------------

namespace {

// 1 when a shown item of the list is drawn with the "UNKNOWN" symbol (the stand-in a read put in
// place of a missing symbol; the item keeps the name of the symbol it misses).
int showsUnknownSymbol(const pageItemList& list, const symdef* unknown) {
    pageItemListIter it(list);
    for (schitem* item = it.first(); item; item = it.next()) {
        symdef* def = item->symbolDef();
        if (!def) continue;
        if ((unknown && def == unknown) || strcasecmp(symbolNameOf(item), "UNKNOWN") == 0) return 1;
    }
    return 0;
}

int writeList(zfile* f, const pageItemList& list) {
    pageItemListIter it(list);
    for (schitem* item = it.first(); item; item = it.next()) {
        if (int rc = item->write(f, 0)) return rc;
    }
    return 0;
}

// The held records of every page that has some, by page (see heldjunction.h).
std::unordered_map<const page*, std::vector<heldJunction>>& heldStore() {
    static auto* store = new std::unordered_map<const page*, std::vector<heldJunction>>;  // outlives every page
    return *store;
}

// The item of a held record's side on the page: a wire or bus that runs through the junction
// point, or the part, port or other symbol item of that id. A record whose item was deleted, or
// whose wire was moved off the point, is no longer written.
bool heldSidePresent(const page& pg, char kind, std::uint32_t id, point at) {
    const auto anyOf = [&](const pageItemList& list, auto test) {
        pageItemListIter it(list);
        for (schitem* item = it.first(); item; item = it.next())
            if (item->itemId == id && test(item)) return true;
        return false;
    };
    const auto always = [](schitem*) { return true; };
    switch (kind) {
    case 'w':
    case 'b':
        return anyOf(kind == 'w' ? pg.wires : pg.buses, [&](schitem* item) {
            for (list2pNode* n = static_cast<copper*>(item)->segments.head; n; n = n->next)
                if (static_cast<segment*>(n->data)->containsPoint(at)) return true;
            return false;
        });
    case 'P':
    case 'p':
    case 'i': return anyOf(pg.parts, always) || anyOf(pg.viewPoints, always) || anyOf(pg.markers, always);
    case 'S':
    case 's': return anyOf(pg.ports, always);
    default: return false;
    }
}

// A held record the page joins again by a junction of its own (an undo brought the connection
// back) is not written twice.
bool heldRecordJoined(const page& pg, const heldJunction& h) {
    pageItemListIter it(pg.junctions);
    for (schitem* item = it.first(); item; item = it.next()) {
        auto* j = static_cast<junction*>(item);
        if (!j->anchor.equals(h.anchor) || !j->side[0].item || !j->side[1].item) continue;
        const std::uint32_t a = j->side[0].item->itemId, b = j->side[1].item->itemId;
        if ((a == h.ids[0] && b == h.ids[1]) || (a == h.ids[1] && b == h.ids[0])) return true;
    }
    return false;
}

int writeHeldJunctions(zfile* f, const page& pg) {
    for (const heldJunction& h : heldJunctionsOf(pg)) {
        if (!heldSidePresent(pg, h.kinds[0], h.ids[0], h.anchor) ||
            !heldSidePresent(pg, h.kinds[1], h.ids[1], h.anchor))
            continue;
        if (heldRecordJoined(pg, h)) continue;
        if (int rc = f->write(h.record.data(), 1, h.record.size())) return rc;
    }
    return 0;
}

// The record of a junction as it was read: its point and its sides' texts, before they were
// bound to items (the form the junction reader takes back).
heldJunction heldFromRead(const junction& j) {
    heldJunction h;
    h.anchor = j.anchor;
    h.record = "j " + std::to_string(j.anchor.x) + " " + std::to_string(j.anchor.y) + "\n";
    for (int s = 0; s < 2; ++s) {
        const junctionSide& sd = j.side[s];
        h.kinds[s] = sd.kind;
        h.ids[s] = sd.itemId;
        h.record += std::string("+ ") + sd.kind + " " + std::to_string(sd.itemId);
        const int count = sd.textCount();
        if ((sd.kind == 'P' || sd.kind == 'p' || sd.kind == 'i') && count > 0 && sd.firstText(0))
            h.record += std::string(" ") + sd.firstText(0);
        h.record += "\n";
        if (sd.kind == 'P' || sd.kind == 'S' || sd.kind == 'b') {
            for (int i = 0; i < count; ++i)
                if (const char* member = sd.secondText(i); member && *member)
                    h.record += std::string(" ") + member + "\n";
        }
    }
    return h;
}

}  // namespace

const std::vector<heldJunction>& heldJunctionsOf(const page& pg) {
    static const std::vector<heldJunction> none;
    auto found = heldStore().find(&pg);
    return found == heldStore().end() ? none : found->second;
}

void forgetHeldJunctions(const page* pg) { heldStore().erase(pg); }

int holdJunction(page& pg, junction* j) {
    if (!j) return 0;
    // The items' own side writers know the pin and member names: the record is written as a save
    // would write it, into a scratch file, and kept as text.
    zfile* f = nullptr;
    if (int rc = openTempZfile("w+b", &f, nullptr, nullptr, "held", ".tmp")) return rc;
    int rc = j->write(f, 0);
    if (!rc) rc = f->flush();
    if (!rc) rc = f->seek(0, SEEK_SET);
    heldJunction h;
    h.anchor = j->anchor;
    if (!rc) {
        char line[pageLineSize];
        int err = 0;
        while (const char* l = f->readLine(line, pageLineSize, &err, 1)) h.record += l;
        if (!h.record.empty() && h.record.back() != '\n') h.record += '\n';
    }
    destroyTempFile(f);
    if (rc) return rc;
    for (int s = 0; s < 2; ++s) {
        const schitem* item = j->side[s].item;
        h.ids[s] = item ? item->itemId : 0;
        // The side's letter as written: the second field of its line.
        std::size_t line = 0;
        for (int skip = 0; skip <= s && line != std::string::npos; ++skip) {
            line = h.record.find("\n+ ", line);
            if (line != std::string::npos) line += 3;
        }
        h.kinds[s] = line != std::string::npos && line < h.record.size() ? h.record[line] : 0;
    }
    heldStore()[&pg].push_back(std::move(h));
    return 0;
}

int page::write(zfile* file, long* length) {
    if (length) *length = 0;
    // While the design shows instance values the items hold values that are not their own: the
    // page is not written, and the caller is told so (it must not take the page as saved).
    if (design && design->targetsApplied()) return pageNotWritten;
    if (state & PAGE_PROBLEMS) {
        const symdef* unknown = design ? design->findSymbol("UNKNOWN") : nullptr;
        if (showsUnknownSymbol(parts, unknown) || showsUnknownSymbol(ports, unknown) ||
            showsUnknownSymbol(viewPoints, unknown) || showsUnknownSymbol(markers, unknown))
            return msgUnknownSymbolsOnPage;
    }

    zfile* f = file;
    long start = 0;
    if (f) {
        if (int rc = f->tell(&start)) return rc;
    } else {
        if (!location) return msgNoTempPageFile;
        // The page's instance values belong in the design's list, which the design writes.
        handOverInstanceAttributes();
        // A new private file for every parked page: unique by exclusive creation, mode 0600.
        if (int rc = openTempZfile("w+b", &f, nullptr, nullptr, "page", ".tmp")) return rc;
    }

    const auto fail = [&](int rc) {
        if (!file) destroyTempFile(f);
        return rc;
    };

    if (int rc = f->printf("*page %d %d %d %d %c%c\n", getNumber(), reserved, ownWidth, ownHeight,
                           static_cast<char>(unitLetter), static_cast<char>(sheetLetter)))
        return fail(rc);
    if (int rc = f->printf("@ports\n")) return fail(rc);
    if (int rc = writeList(f, ports)) return fail(rc);
    if (int rc = f->printf("@parts\n")) return fail(rc);
    if (int rc = writeList(f, parts)) return fail(rc);
    if (int rc = writeList(f, annotations)) return fail(rc);
    if (int rc = writeList(f, viewPoints)) return fail(rc);
    if (int rc = writeList(f, markers)) return fail(rc);
    if (int rc = f->printf("@conn\n")) return fail(rc);
    for (culist* list : {&wires, &buses}) {
        cuiter it(list);
        for (copper* c = it.first(); c; c = it.next()) {
            const int rc = c->write(f, 0);
            if (rc == msgNoSegments) {
                // Nothing of it is written: the wire or bus is left out and the rest goes on.
                if (design) design->reportAt(msgNoSegments, "", getNumber(), nullptr);
                else reportMessage(msgNoSegments, "");
                continue;
            }
            if (rc) return fail(rc);
        }
    }
    if (int rc = f->printf("@junction\n")) return fail(rc);
    if (int rc = writeList(f, junctions)) return fail(rc);
    if (int rc = writeHeldJunctions(f, *this)) return fail(rc);
    if (int rc = f->printf("@attributes\n")) return fail(rc);
    if (pageAttributes) {
        if (int rc = pageAttributes->write(f, 0)) return fail(rc);
    }
    if (int rc = f->printf("@graphics\n")) return fail(rc);
    {
        // A text read from the legacy "@text" section gets its id now (see readLegacyText).
        pageItemListIter it(graphics);
        for (schitem* g = it.first(); g; g = it.next())
            if (g->itemId == 0) g->itemId = nextItemId();
    }
    if (int rc = writeList(f, graphics)) return fail(rc);
    if (int rc = f->flush()) return fail(rc);

    long end = 0;
    if (int rc = f->tell(&end)) return fail(rc);
    if (file) {
        if (length) *length = end - start;
        return 0;
    }
    const long written = end < 0 ? 0 : end;
    // The rewrite is put in place before the record points at the file: until then a reader
    // would see the empty file it replaces.
    if (int rc = f->setMode("rb")) return fail(rc == 0 ? msgCannotReopen : rc);
    const int rc = design ? design->attachPageFile(location, f, written) : (location->attachTempFile(f, written), 0);
    if (rc) return fail(rc);
    state = PAGE_TEMPFILE;
    if (length) *length = written;
    f->park();
    return 0;
}

// --- reading -----------------------------------------------------------------------------------

namespace {

// An item as a section read it, with its id.
struct readItem {
    std::uint32_t id;
    schitem* item;
};

// Entries in the order the sections read them, kept beside the page while it is read: relinking
// takes a page's wires, parts and junctions from here instead of walking its lists, a walk that
// reached every item a second time long after it was made. The first entries stand in the log
// itself and the next in one small block, so that a small page asks little of the heap; a large
// page's go into mapped blocks, which leave no holes among the items when they go (freed heap
// blocks of a large page's entries stayed, unused, beside the records the netlist walk made next).
template <class T>
class readLog {
public:
    // Provided, so that a log made as {} leaves its room as it is rather than clearing it.
    readLog() {}
    readLog(const readLog&) = delete;
    readLog& operator=(const readLog&) = delete;
    ~readLog() { clear(); }

    // Inline: every wire, part and junction read comes here.
    void add(const T& entry) {
        if (next_ == end_) newBlock();
        *next_++ = entry;
    }
    std::size_t size() const {
        return blocks_.empty() ? static_cast<std::size_t>(next_ - inPlace_)
                               : before_ + static_cast<std::size_t>(next_ - blocks_.back().entries);
    }
    template <class F>
    void each(F&& take) const {
        const auto walk = [&](const T* from, const T* to) {
            for (const T* entry = from; entry != to; ++entry) take(*entry);
        };
        walk(inPlace_, blocks_.empty() ? next_ : inPlace_ + inPlaceRoom);
        for (const block& b : blocks_)
            walk(b.entries, b.entries == blocks_.back().entries ? next_ : b.entries + b.room);
    }
    // Lets the blocks go: the log is empty again.
    void clear() {
        for (const block& b : blocks_) {
            if (b.mapped) ::munmap(b.entries, b.room * sizeof(T));
            else delete[] b.entries;
        }
        blocks_.clear();
        blocks_.shrink_to_fit();
        next_ = inPlace_;
        end_ = inPlace_ + inPlaceRoom;
        before_ = 0;
    }

private:
    static constexpr std::size_t inPlaceRoom = 64, smallRoom = 4096 / sizeof(T), mappedRoom = 256 * 1024 / sizeof(T);
    struct block {
        T* entries;
        std::size_t room;
        bool mapped;
    };
    void newBlock() {
        before_ += blocks_.empty() ? inPlaceRoom : blocks_.back().room;
        block b{nullptr, blocks_.empty() ? smallRoom : mappedRoom, false};
        if (!blocks_.empty()) {
            void* p = ::mmap(nullptr, b.room * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED) {
                b.entries = static_cast<T*>(p);
                b.mapped = true;
            }
        }
        if (!b.entries) b.entries = new T[b.room];
        blocks_.push_back(b);
        next_ = b.entries;
        end_ = next_ + b.room;
    }
    T inPlace_[inPlaceRoom];
    std::vector<block> blocks_;
    T* next_ = inPlace_;
    T* end_ = inPlace_ + inPlaceRoom;
    std::size_t before_ = 0;  // the entries before the last block
};

// What the sections of a page read, in their order, for relinking.
struct pageReadLogs {
    readLog<readItem> wires;
    readLog<readItem> parts;
    readLog<junction*> junctions;
};

// What one read of a page keeps beside the page: the fix-up list, the reporting place and the logs
// of what the sections read.
struct pageReadContext {
    page* pg;
    int number;
    list2p fixups;
    int damaged = 0;               // first damaged record's message (the record was skipped)
    pageReadLogs* logs = nullptr;  // none for a read that does not relink

    void report(unsigned message, const std::string& extra, const point* at) const {
        if (pg->design) pg->design->reportAt(message, extra.c_str(), number, at);
        else reportMessage(message, extra.c_str());
    }
};

}  // namespace

// The place of the reader's context for the section readers, which the page declares without it.
namespace {
thread_local pageReadContext* activeRead = nullptr;

void reportRead(page* pg, unsigned message, const std::string& extra, const point* at) {
    if (activeRead && activeRead->pg == pg) {
        activeRead->report(message, extra, at);
        return;
    }
    const int number = pg->location ? pg->location->number : -1;
    if (pg->design) pg->design->reportAt(message, extra.c_str(), number, at);
    else reportMessage(message, extra.c_str());
}

// A damaged record was reported: remember the first one.
void noteDamaged(page* pg, int message) {
    if (activeRead && activeRead->pg == pg && !activeRead->damaged) activeRead->damaged = message;
    pg->markModified(0);
}

// Reads on from a damaged record to the first line that may begin the next record of the section
// (`isRecord`), a section keyword or the next page. Null at the end of the file. Other lines
// beginning with '*' belong to the damaged record (a block carries its symbol record in lines of
// that kind) and are passed over with it.
template <class Pred>
char* skipDamaged(zfile* f, char* line, int size, char* current, Pred isRecord) {
    int err = 0;
    const auto resumes = [&](const char* l) { return isRecord(l) || l[0] == '@' || isPageHeader(l); };
    // A reader that stopped on a line of the next record hands it back: that line is kept.
    if (current && resumes(current)) return current;
    while (char* next = f->readLine(line, size, &err)) {
        if (resumes(next)) return next;
    }
    return nullptr;
}

// The loop every section reader shares. It reads the section's first line, then record after
// record while `isRecord` holds: `readOne(current, message)` reads the record `current` begins,
// keeps it on the page when it is sound and returns the line after it; on a damaged record it sets
// `message` instead. A damaged record is reported with its first line as `quote` gives it (null
// where the record's own reader reported it), noted, and the reading goes on at `resume(next)`.
// `quoteDamaged::yes` keeps the quote as `recordHead` cuts it and makes it a message text only for
// a damaged record; `whole` quotes the whole line.
enum class quoteDamaged { no, yes, whole };
template <class Pred, class ReadOne, class Resume>
char* readSection(page* pg, zfile* f, char* line, int size, int* status, Pred isRecord, quoteDamaged quote,
                  ReadOne readOne, Resume resume) {
    if (status) *status = 0;
    if (!f || !line) return nullptr;
    int err = 0;
    char* current = f->readLine(line, size, &err);
    while (current && isRecord(current)) {
        const recordHead head(quote == quoteDamaged::yes ? current : nullptr);
        const std::string whole = quote == quoteDamaged::whole ? lineText(current) : std::string();
        int message = 0;
        char* next = readOne(current, message);
        if (message) {
            if (quote != quoteDamaged::no)
                reportRead(pg, static_cast<unsigned>(message), quote == quoteDamaged::yes ? lineText(head.text) : whole,
                           nullptr);
            noteDamaged(pg, message);
            next = resume(next);
        }
        current = next;
    }
    return current;
}

}  // namespace

char* page::readSymbolRecords(zfile* f, char* line, int size, const char* keyword1, int* status, const char* keyword2,
                              list2p* fixups) {
    int local = 0;
    int& st = status ? *status : local;
    int substituted = 0;
    int typesChanged = 0;
    bool paramSeen = false;
    bool settled = false;
    recentSymbols known;
    const bool portSection = strcasecmp(keyword1, "port") == 0;
    pageReadLogs* logs = activeRead && activeRead->pg == this ? activeRead->logs : nullptr;
    readLog<readItem>* partsLog = logs ? &logs->parts : nullptr;
    const auto isRecord = [&](const char* l) {
        return startsNoCase(l, keyword1) || (keyword2 && startsNoCase(l, keyword2));
    };
    // A damaged record is reported here, with its place where it is known; the section loop notes
    // it and skips it.
    const auto damaged = [&](int message, const char* text, const point* at, int& outMessage) {
        reportRead(this, static_cast<unsigned>(message), lineText(text), at);
        outMessage = message;
    };
    const auto lineAfter = [&] {
        int err = 0;
        return f->readLine(line, size, &err);
    };

    const auto readOne = [&](char* current, int& message) -> char* {
        const bool isBlockRecord = keyword2 && startsNoCase(current, keyword2) && !startsNoCase(current, keyword1);
        symbolHeadLine head;
        if (parseSymbolHeadLine(current, &head)) {
            damaged(msgInvalidPartFormat, current, nullptr, message);
            return lineAfter();
        }
        const point at{head.x, head.y};
        basepart* item = nullptr;
        std::unique_ptr<basepart> made;
        // The class made is known here; the steps below ask it of this, not of the item's type.
        enum class madeKind { block, part, viewPoint, annotation, marker, port } kind = madeKind::block;
        if (isBlockRecord) {
            // A block carries its own symbol, which its record reader fills.
            part placement;
            placement.setOrientationLetter(head.orientation[0]);
            made.reset(block::forReading(head.symbolName, at, placement.rotation, placement.mirrored,
                                         static_cast<std::uint32_t>(head.id)));
        } else {
            symdef* def = known.find(head.symbolName);
            if (!def && design && (def = design->findSymbol(head.symbolName))) known.add(head.symbolName, def);
            if (!def && design) {
                symdef* markerDef = design->findMarkerSymbol(head.symbolName);
                // Markers and view points (voltage 'v', current 'j') come from the marker library.
                const int type = markerDef ? markerDef->typeLetter() : 0;
                if (type == 'e' || type == 'v' || type == 'j') def = markerDef;
            }
            if (!def) {
                char extra[160];
                std::snprintf(extra, sizeof extra, " %s ", head.symbolName);
                reportRead(this, msgSymbolMissing, extra, &at);
                substituted = 1;
                def = design ? design->findSymbol("UNKNOWN") : nullptr;
                if (!def) {
                    damaged(msgUnknownStandInMissing, "unable to find symbol representing unknown symbols", &at,
                            message);
                    return lineAfter();
                }
            }
            switch (def->typeLetter()) {
            case 'p':
            case 'm':
            case 'i':
            case 'n':
            case 'd':
            case 's':
            case 'c':
            case 'r':
                made = std::make_unique<part>();
                kind = madeKind::part;
                break;
            case 'v':
            case 'j':
                made = std::make_unique<setviewpt>();
                kind = madeKind::viewPoint;
                break;
            case 'a':
            case 'k':
            case 'b':
                made = std::make_unique<annotation>();
                kind = madeKind::annotation;
                break;
            case 'e':
                made = std::make_unique<marker>();
                kind = madeKind::marker;
                break;
            case 'o':
            case 'g':
            case 'h':
                made = std::make_unique<port>();
                kind = madeKind::port;
                break;
            default: damaged(msgInvalidPartFormat, current, &at, message); return lineAfter();
            }
            made->setSymbolName(head.symbolName);
            // A part's box is made once it is placed and read, below; nothing of its reading
            // looks at the box.
            if (kind == madeKind::part) made->bindSymbol(def);
            else made->setSymbol(def, 0);
        }
        item = made.get();
        if (isBlockRecord) item->setSymbolName(head.symbolName);
        item->itemId = static_cast<std::uint32_t>(head.id);
        item->anchor = at;
        item->setOrientationLetter(head.orientation[0]);
        item->setPage(this, 0);
        int itemMessage = 0;
        // A part is bound to its package as it is read: its pin numbers come from the package.
        // Its references stay as stored, so that a page read and written again is the same bytes.
        char* next = kind == madeKind::part
                         ? static_cast<part*>(item)->readPart(design ? design->packageLibs() : nullptr, f, line, size,
                                                              &itemMessage, 1)
                         : item->read(f, line, size, &itemMessage);
        if (itemMessage) {
            damaged(itemMessage, next ? next : "", &at, message);
            return next;
        }
        item->recomputeBox();
        if (kind == madeKind::annotation && item->itemId == 0) item->setId(nextItemId(), false);
        made.release();
        item->linkIntoList(this);
        // Stamped as stampItem does it, without asking the item: a symbol's item is no copper's,
        // and the redo future is settled by the first.
        if (!settled) {
            settleRedo();
            settled = true;
        }
        item->stamp = currentStamp;
        // Parts and blocks are the parts list's.
        if (partsLog && (kind == madeKind::part || isBlockRecord)) partsLog->add({item->itemId, item});

        if (kind == madeKind::part && design && !paramSeen) {
            design->hasPartsMark = 1;
            if (mayMatchNoCase(item->getSymbolName(), "subparam") &&
                strcasecmp(item->getSymbolName(), "subparam") == 0) {
                design->hasParamPartMark = 1;
                paramSeen = true;
            }
        }
        // A symbol that became a port (or stopped being one) since the page was saved: the item is
        // kept, reported and re-placed after the read.
        const bool isPortItem = kind == madeKind::port;
        if (!isBlockRecord && isPortItem != portSection) {
            char extra[400];
            if (!portSection) {
                const char* refdes = attributeValue(item, ATTR_REFDES);
                std::snprintf(extra, sizeof extra, "Symbol '%s' referenced by part '%s' changed from a part to port.",
                              head.symbolName, refdes ? refdes : "");
            } else {
                const char* label = attributeValue(item, ATTR_LABEL);
                std::snprintf(extra, sizeof extra, "Symbol '%s' referenced by port '%s' changed from a port to part.",
                              head.symbolName, label ? label : "");
            }
            reportRead(this, msgSymbolTypesChanged, extra, &at);
            markModified(0);
            typesChanged = 1;
            if (fixups) {
                list2pPos pos = nullptr;
                fixups->addUnique(item, pos);
            }
        }
        return next;
    };

    char* current = readSection(this, f, line, size, &st, isRecord, quoteDamaged::no, readOne,
                                [&](char* next) { return skipDamaged(f, line, size, next, isRecord); });
    if (substituted) {
        st = msgSymbolMissing;
    } else if (typesChanged) {
        st = msgSymbolTypesChanged;
    }
    return current;
}

char* page::readConnections(zfile* f, char* line, int size, int* status) {
    const auto isRecord = [](const char* l) { return l[0] == 'w' || l[0] == 'b'; };
    bool settled = false;
    pageReadLogs* logs = activeRead && activeRead->pg == this ? activeRead->logs : nullptr;
    readLog<readItem>* wiresLog = logs ? &logs->wires : nullptr;
    return readSection(
        this, f, line, size, status, isRecord, quoteDamaged::yes,
        [&](char* current, int& message) {
            const bool isWire = current[0] == 'w';
            std::unique_ptr<copper> c;
            if (isWire) c = std::make_unique<wire>();
            else c = std::make_unique<bus>();
            char* next = c->read(f, line, size, &message);
            if (message) return next;
            copper* made = c.release();
            // Listed and stamped as linkIntoList and stampItem do it, without asking the copper:
            // the redo future is settled by the first, and a copper is its own owner.
            if (!settled) {
                settleRedo();
                settled = true;
            }
            (isWire ? wires : buses).append(made);
            made->onPage = this;
            made->stamp = currentStamp;
            if (isWire && wiresLog) wiresLog->add({made->itemId, made});
            return next;
        },
        [&](char* next) { return skipDamaged(f, line, size, next, isRecord); });
}

char* page::readJunctions(zfile* f, char* line, int size, int* status) {
    const auto isRecord = [](const char* l) { return l[0] == 'j'; };
    // The junction reader reports a damaged line itself.
    bool settled = false;
    pageReadLogs* logs = activeRead && activeRead->pg == this ? activeRead->logs : nullptr;
    readLog<junction*>* junctionsLog = logs ? &logs->junctions : nullptr;
    return readSection(
        this, f, line, size, status, isRecord, quoteDamaged::no,
        [&](char*, int& message) {
            auto j = std::make_unique<junction>();
            char* next = j->read(f, line, size, &message);
            if (message) return next;
            junction* made = j.release();
            // Listed and stamped as linkIntoList and stampItem do it, without asking the junction:
            // it is no copper's, and the redo future is settled by the first.
            if (!settled) {
                settleRedo();
                settled = true;
            }
            junctions.append(made);
            made->stamp = currentStamp;
            if (junctionsLog) junctionsLog->add(made);
            return next;
        },
        [&](char* next) { return skipDamaged(f, line, size, next, isRecord); });
}

char* page::readGraphics(zfile* f, char* line, int size, int* status) {
    return readSection(
        this, f, line, size, status, [](const char* l) { return l[0] != '@' && l[0] != '*'; }, quoteDamaged::yes,
        [&](char* current, int& message) {
            auto g = std::make_unique<schGraph>();
            const recordHead record(current);
            char* next = g->read(f, line, size, &message);
            if (message) return next;
            if (!g->prim) {
                // A line whose letter names no primitive is passed over by the item itself.
                if (!next) {
                    // A damaged head ("<letter> <id>" missing): the item gave up on the line.
                    if (record.text[0] && std::strchr("acrvti", record.text[0])) {
                        reportRead(this, msgInvalidFormat, lineText(record.text), nullptr);
                        noteDamaged(this, msgInvalidFormat);
                    }
                    int err = 0;
                    next = f->readLine(line, size, &err);
                }
                return next;
            }
            schGraph* made = g.release();
            made->linkIntoList(this);
            stampItem(made);
            return next;
        },
        [](char* next) { return next; });
}

char* page::readLegacyText(zfile* f, char* line, int size, int* status) {
    textbox scratch(LAYER_TEXT1);
    return readSection(
        this, f, line, size, status, [](const char* l) { return l[0] == 's'; }, quoteDamaged::whole,
        [&](char*, int& message) {
            const int more = scratch.readLegacyRecord(f, line, size, &message);
            if (!message) {
                // The legacy record carries no id: the item takes one when the page is first
                // written in the current form, so that reading never changes the design.
                auto* g = new schGraph(&scratch);
                g->itemId = 0;
                g->linkIntoList(this);
                stampItem(g);
            }
            return more ? line : nullptr;
        },
        [](char* next) { return next; });
}

namespace {

// The item lists by id, built once per relinking so that a page of many junctions stays linear.
// A page's ids lie in a narrow range: the index is then an array over the range, a slot for each
// id holding the first item of the lists' order with that id (parts before view points before
// markers). A range much wider than the items (ids given by hand, or a file that spreads them)
// keeps the items sorted by id instead, the lists' order kept among equal ids.
class idIndex {
public:
    void add(const pageItemList& list) {
        // The list's length bounds what it adds: a page's wires or parts are counted by the ten
        // thousand, and the doublings cost more than the adding.
        items_.reserve(items_.size() + static_cast<std::size_t>(list.last + 1));
        pageItemListIter it(list);
        for (schitem* item = it.first(); item; item = it.next()) items_.emplace_back(item->itemId, item);
    }
    // The items a read logged, taken before any other, when they are the list's: the list then
    // holds exactly them, every one visible (each was listed and stamped as it was read). The log
    // stays until `finish`.
    bool addRead(const pageItemList& list, const readLog<readItem>& log) {
        if (!items_.empty() || log.size() != static_cast<std::size_t>(list.last + 1)) return false;
        read_ = &log;
        return true;
    }

    void finish() {
        const std::size_t count = items_.size() + (read_ ? read_->size() : 0);
        if (count == 0) return;
        std::uint32_t low = UINT32_MAX, high = 0;
        const auto widen = [&](std::uint32_t id) {
            low = std::min(low, id);
            high = std::max(high, id);
        };
        if (read_) read_->each([&](const readItem& r) { widen(r.id); });
        for (const auto& entry : items_) widen(entry.first);
        const std::uint64_t span = std::uint64_t{high} - low + 1;
        if (span <= 4 * count + 1024) {
            base_ = low;
            slots_.assign(static_cast<std::size_t>(span), nullptr);
            const auto place = [&](std::uint32_t id, schitem* item) {
                schitem*& slot = slots_[id - low];
                if (!slot) slot = item;
            };
            if (read_) read_->each([&](const readItem& r) { place(r.id, r.item); });
            for (const auto& [id, item] : items_) place(id, item);
            items_.clear();
            items_.shrink_to_fit();
            read_ = nullptr;
            return;
        }
        if (read_) {
            std::vector<std::pair<std::uint32_t, schitem*>> all;
            all.reserve(count);
            read_->each([&](const readItem& r) { all.emplace_back(r.id, r.item); });
            all.insert(all.end(), items_.begin(), items_.end());
            items_.swap(all);
            read_ = nullptr;
        }
        std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    schitem* find(std::uint32_t id) const {
        if (!slots_.empty()) return id >= base_ && id - base_ < slots_.size() ? slots_[id - base_] : nullptr;
        auto found = std::lower_bound(items_.begin(), items_.end(), id,
                                      [](const auto& entry, std::uint32_t key) { return entry.first < key; });
        return found != items_.end() && found->first == id ? found->second : nullptr;
    }

private:
    std::vector<std::pair<std::uint32_t, schitem*>> items_;
    std::vector<schitem*> slots_;
    std::uint32_t base_ = 0;
    const readLog<readItem>* read_ = nullptr;
};

// The signal names of an item (a bus's or port's LABEL); null when it has none.
const char* labelOf(schitem* item) { return attributeValue(item, ATTR_LABEL); }

// The index of the first visible pin of the part at the point, as findPinAtPoint finds it; -1 when
// none is there. The pin a junction names is nearly always the one at its point: it is looked at
// first, and then only the pins before it can be the first there.
int pinIndexAt(epart& ep, int named, point at) {
    const auto shownAt = [&](int i) { return ep.pins[i].pin && !ep.pins[i].pin->hidden && ep.pins[i].at.equals(at); };
    if (ep.symbol && named >= 0 && named < ep.pinCount && shownAt(named)) {
        for (int i = 0; i < named; ++i)
            if (shownAt(i)) return i;
        return named;
    }
    int index = -1;
    return ep.findPinAtPoint(at, &index) ? index : -1;
}

}  // namespace

int page::resolveJunctions(list2p* fixups) {
    pageReadLogs* read = activeRead && activeRead->pg == this ? activeRead->logs : nullptr;
    idIndex wiresById, busesById, portsById, symbolsById;
    if (!read || !wiresById.addRead(wires, read->wires)) wiresById.add(wires);
    busesById.add(buses);
    portsById.add(ports);
    if (!read || !symbolsById.addRead(parts, read->parts)) symbolsById.add(parts);
    symbolsById.add(viewPoints);
    symbolsById.add(markers);
    // Each log goes as soon as its index is made: the page is at its largest while it relinks.
    wiresById.finish();
    if (read) read->wires.clear();
    busesById.finish();
    portsById.finish();
    symbolsById.finish();
    if (read) read->parts.clear();

    int result = 0;
    int anyFailed = 0;
    list2p touchedCoppers;
    // Made at its size: a page's junctions are counted by the ten thousand, and the array lives
    // while the page's items are being made (its doublings left holes those items fell into). The
    // list's length bounds it: every junction of a page being read is visible.
    std::vector<junction*> all;
    const auto listed = static_cast<std::size_t>(junctions.last + 1);
    all.reserve(listed);
    // The junctions a read logged, when they are the list's (each visible, as it was stamped).
    if (read && read->junctions.size() == listed) {
        read->junctions.each([&](junction* j) { all.push_back(j); });
    } else {
        jctsIter it(junctions);
        for (junction* j = it.first(); j; j = it.next()) all.push_back(j);
    }
    if (read) read->junctions.clear();
    for (junction* j : all) {
        schitem* found[2] = {nullptr, nullptr};
        // The connections are made in the side's own array: a junction that fails is deleted.
        jconnArray* made[2] = {j->side[0].conns, j->side[1].conns};
        bool failed = false;
        bool pinReported = false;
        bool held = false;
        for (int s = 0; s < 2 && !failed; ++s) {
            junctionSide& sd = j->side[s];
            made[s]->clear();
            // A wire's or port's side carries no texts and may have none. A wire's side, the far
            // side of nearly every junction, is found by its id alone: its texts are not counted.
            const int count = sd.kind == 'w' ? 0 : sd.textCount();
            schitem* item = nullptr;
            // clang-format off
            switch (sd.kind) {
                case 'w':
                    item = wiresById.find(sd.itemId);
                    if (!item) { failed = true; break; }
                    made[s]->add(-1, -1);
                    if (!(s == 1 && found[0] == item)) item->addJunction(j);
                    break;
                case 'b': {
                    item = busesById.find(sd.itemId);
                    if (!item) { failed = true; break; }
                    const char* label = labelOf(item);
                    for (int i = 0; i < count; ++i) {
                        const char* member = sd.secondText(i);
                        if (!member || !*member) {
                            made[s]->add(-1, -1);
                            continue;
                        }
                        const int at = label ? busMemberIndex(label, member) : -1;
                        if (at < 0) { failed = true; break; }
                        made[s]->add(-1, at);
                    }
                    if (count == 0) made[s]->add(-1, -1);
                    if (!failed && !(s == 1 && found[0] == item)) item->addJunction(j);
                    break;
                }
                case 'S': case 's': {
                    item = portsById.find(sd.itemId);
                    if (!item) { failed = true; break; }
                    if (sd.kind == 's') {
                        made[s]->add(0, -1);
                    } else {
                        const char* label = labelOf(item);
                        for (int i = 0; i < count; ++i) {
                            const char* member = sd.secondText(i);
                            const int at = label && member ? busMemberIndex(label, member) : -1;
                            made[s]->add(0, at >= 0 ? at : i);
                        }
                    }
                    item->addJunction(j);
                    break;
                }
                case 'P': case 'p': case 'i': {
                    item = symbolsById.find(sd.itemId);
                    if (!item) { failed = true; break; }
                    const char* pinName = count > 0 ? sd.firstText(0) : nullptr;
                    const int pin = pinName ? item->pinIndexOfName(pinName) : -1;
                    if (pin >= 0) item->addJunction(j);
                    unsigned pinMessage = 0;
                    int atIndex = -1;
                    // Nearly every symbol side is a part's: its exact type is asked first, which
                    // costs far less than the cast's search of the class tree.
                    epart* ep = typeid(*item) == typeid(part) ? static_cast<part*>(item) : dynamic_cast<epart*>(item);
                    if (pin < 0) pinMessage = msgPinNotFound;
                    else if (!ep || (atIndex = pinIndexAt(*ep, pin, j->anchor)) < 0) pinMessage = msgPinMoved;
                    else if (atIndex != pin) pinMessage = msgPinRenamed;
                    if (pinMessage) {
                        // Only this connection waits: it is kept in the file as read, for a symbol
                        // that has the pin at this point again, and the part's other pins stay
                        // joined.
                        heldStore()[this].push_back(heldFromRead(*j));
                        const char* owner = attributeValue(item, ATTR_REFDES);
                        if (!owner) owner = attributeValue(item, ATTR_LABEL);
                        char extra[400];
                        std::snprintf(extra, sizeof extra,
                                      "pin %s of %s (symbol %s); the connection is kept in the file",
                                      pinName ? pinName : "", owner ? owner : "", symbolNameOf(item));
                        reportRead(this, pinMessage, extra, &j->anchor);
                        pinReported = true;
                        held = true;
                        failed = true;
                        break;
                    }
                    if (sd.kind == 'P') {
                        for (int i = 0; i < count; ++i) {
                            const char* member = sd.secondText(i);
                            if (pinName[0] == '*') {
                                made[s]->add(pin, i);
                            } else {
                                const int at = member ? busMemberIndex(pinName, member) : -1;
                                made[s]->add(pin, at);
                            }
                        }
                    } else {
                        made[s]->add(pin, -1);
                    }
                    break;
                }
                default:
                    // A side of no item kind (a name alone) binds to nothing: such a junction
                    // could never be written again, and would keep the whole page from saving.
                    failed = true;
                    break;
            }
            // clang-format on
            found[s] = item;
        }
        if (failed) {
            if (!pinReported) reportRead(this, msgInvalidConnections, "", &j->anchor);
            result = msgInvalidConnections;
            anyFailed = 1;
            jctsIter it(junctions);
            if (it.find(j)) it.removeCurrent();
            // Its items let it go as the junction of no connections it was while it was read.
            made[0]->clear();
            made[1]->clear();
            for (int s = 0; s < 2; ++s) {
                if (found[s] && (j->side[s].kind == 'w' || j->side[s].kind == 'b')) {
                    list2pPos pos = nullptr;
                    touchedCoppers.addUnique(found[s], pos);
                }
                if (found[s]) found[s]->connectedItem(j, false, this);
                j->side[s].dropTexts();
                j->side[s].item = nullptr;
            }
            delete j;
            // A held connection stays in the file: the page is as it was read.
            if (!held) markModified(0);
            continue;
        }
        for (int s = 0; s < 2; ++s) {
            junctionSide& sd = j->side[s];
            sd.dropTexts();
            sd.item = found[s];
        }
    }
    if (anyFailed && fixups) {
        list2p scratch;
        for (list2pNode* n = fixups->head; n; n = n->next) {
            auto* item = static_cast<schitem*>(n->data);
            item->removeFromPage(this, 0);
            item->addToPage(this, 0);
            const char* name = attributeValue(item, ATTR_REFDES);
            if (!name) name = attributeValue(item, ATTR_LABEL);
            reportRead(this, msgReconnecting, name ? name : "", &item->anchor);
        }
    }
    // A junction let go above may have healed a joint of its copper: the segment that joined its
    // neighbour is retired for a step to delete, and outside any step (a page being read) none
    // will, so it goes now.
    if (anyFailed && !scopeOpen && !stepBegun) {
        std::vector<segment*> retired;
        for (list2pNode* n = touched.head; n; n = n->next) {
            auto* seg = dynamic_cast<segment*>(static_cast<schitem*>(n->data));
            if (seg && (seg->flags & ITEM_TRANSIENT) && !seg->owner) retired.push_back(seg);
        }
        for (segment* seg : retired) {
            removeTouched(seg);
            forgetIndexed(seg);
            delete seg;
        }
    }
    // Every junction kept its place when none failed: the array is the list, and the dots are set
    // through it. A failure may have put items back, and their junctions with them.
    if (!anyFailed) {
        for (junction* j : all) j->updateDot();
        return result;
    }
    jctsIter it(junctions);
    for (junction* j = it.first(); j; j = it.next()) j->updateDot();
    return result;
}

// Markers with a COLOR attribute take its colour. A value that names no colour (or comes after the
// table filled up) takes the colour of the first marker whose value named one, else 0.
void page::applyMarkerColors() {
    colorTable table(50);
    COLORREF firstColour = 0;
    bool haveFirst = false;
    markeriter it(&markers);
    for (marker* m = it.first(); m; m = it.next()) {
        const char* value = attributeValue(m, ATTR_COLOR);
        if (!value) continue;
        const int index = table.addColor(value);
        COLORREF colour = 0;
        if (index > 0) {
            colour = table.colorAt(index);
            if (!haveFirst) {
                firstColour = colour;
                haveFirst = true;
            }
        } else {
            colour = haveFirst ? firstColour : 0;
        }
        m->colour = colour;
    }
}

int page::read() {
    if (!location) return msgNoTempPageFile;
    if (int rc = location->openForRead()) return rc;
    zfile* f = location->file;
    pageReadLogs logs;
    pageReadContext context{this, location->number, {}, 0, &logs};
    activeRead = &context;
    struct guard {
        ~guard() { activeRead = nullptr; }
    } resetActive;

    state = PAGE_READ;
    forgetHeldJunctions(this);
    char buffer[pageLineSize];
    char* line = buffer;
    int err = 0;
    char* current = f->readLine(line, pageLineSize, &err);
    if (!current || !isPageHeader(current)) {
        // The record is not where the index says: the design's index is wrong, not the page.
        if (!location->hasTempFile()) {
            state = PAGE_PROBLEMS | PAGE_PARTIAL;
            return msgInvalidPageOffset;
        }
        char extra[pageLineSize + 64];
        std::snprintf(extra, sizeof extra, "looking for \"*page\", str = %s\n", current ? current : "");
        context.report(msgInvalidFormat, extra, nullptr);
        state = PAGE_PROBLEMS | PAGE_PARTIAL;
        return msgInvalidFormat;
    }
    int number = 0;
    int fields[3] = {0, 0, 0};
    char letters[101] = "";
    if (std::sscanf(current, "%*s %d %d %d %d %100s", &number, &fields[0], &fields[1], &fields[2], letters) < 5) {
        char extra[pageLineSize + 64];
        std::snprintf(extra, sizeof extra, " reading page %d, line: %s\n", number, current);
        context.report(msgInvalidFormat, extra, nullptr);
        state = PAGE_PROBLEMS | PAGE_PARTIAL;
        return msgInvalidFormat;
    }
    reserved = fields[0];
    ownWidth = fields[1];
    ownHeight = fields[2];
    unitLetter = letters[0] == 'm' ? 'm' : 'i';
    unsigned sheetFlags = 0;
    sheetLetter = validSheetLetter(letters[0] ? letters[1] : 0, &sheetFlags);

    int result = 0;
    current = f->readLine(line, pageLineSize, &err, 1);
    while (current && current[0] != '*') {
        int status = 0;
        if (startsNoCase(current, "@parts")) {
            current = readSymbolRecords(f, line, pageLineSize, "part", &status, "block", &context.fixups);
        } else if (startsNoCase(current, "@ports")) {
            current = readSymbolRecords(f, line, pageLineSize, "port", &status, nullptr, &context.fixups);
        } else if (startsNoCase(current, "@attributes")) {
            if (!pageAttributes) pageAttributes = new attrList;
            const auto isAttributeLine = [](const char* l) { return skipRecordLetter(l, 'a') != nullptr; };
            current = f->readLine(line, pageLineSize, &err);
            // The attribute list reads every 'a' line; a damaged one is reported and passed over,
            // and the lines after it are read on.
            while (current && isAttributeLine(current)) {
                int attrStatus = 0;
                current = pageAttributes->read(f, line, pageLineSize, &attrStatus, 0);
                if (!attrStatus) continue;
                context.report(static_cast<unsigned>(attrStatus), lineText(line), nullptr);
                noteDamaged(this, attrStatus);
                current = skipDamaged(f, line, pageLineSize, nullptr, isAttributeLine);
            }
        } else if (startsNoCase(current, "@conn")) {
            current = readConnections(f, line, pageLineSize, &status);
        } else if (startsNoCase(current, "@junction")) {
            current = readJunctions(f, line, pageLineSize, &status);
        } else if (startsNoCase(current, "@graphics")) {
            current = readGraphics(f, line, pageLineSize, &status);
        } else if (startsNoCase(current, "@text")) {
            current = readLegacyText(f, line, pageLineSize, &status);
        } else {
            char extra[pageLineSize + 80];
            std::snprintf(extra, sizeof extra, "reading page %d, unknown subsection keyword,  line : %s\n", number,
                          lineText(current).c_str());
            context.report(msgInvalidFormat, extra, nullptr);
            noteDamaged(this, msgInvalidFormat);
            // The unknown section is passed over up to the next section or the end of the page.
            current = skipDamaged(f, line, pageLineSize, nullptr, [](const char*) { return false; });
            continue;
        }
        if (status == msgSymbolMissing || status == msgSymbolTypesChanged) {
            result = msgSymbolsNotFound;
            state = PAGE_PROBLEMS;
        }
    }

    const int relink = resolveJunctions(&context.fixups);
    if (relink == msgInvalidConnections && result != msgSymbolsNotFound) {
        result = msgInvalidConnections;
        state |= PAGE_PROBLEMS;
    }
    if (result == msgSymbolsNotFound) state &= ~PAGE_MODIFIED;
    firstDamage = context.damaged;
    if (context.damaged) {
        state |= PAGE_PROBLEMS | PAGE_MODIFIED | PAGE_PARTIAL;
        if (!result) result = context.damaged;
    }
    if (!isPageEnd(design, current)) {
        state |= PAGE_PROBLEMS | PAGE_PARTIAL;
        context.report(msgInvalidPageEnd, "", nullptr);
        return msgInvalidPageEnd;
    }
    if (location->checkRecordEnd(f, current)) result = msgInvalidPageOffset;
    applyMarkerColors();
    return result;
}

int page::readPartsAndPorts() {
    if (!location) return msgNoTempPageFile;
    if (int rc = location->openForRead()) return rc;
    zfile* f = location->file;
    pageReadContext context{this, 0, {}};
    activeRead = &context;
    struct guard {
        ~guard() { activeRead = nullptr; }
    } resetActive;
    state = PAGE_PROBLEMS;
    char line[pageLineSize];
    int err = 0;
    char* current = f->readLine(line, pageLineSize, &err);
    if (!current || !isPageHeader(current)) {
        if (!location->hasTempFile()) return msgInvalidPageOffset;
        char extra[pageLineSize + 64];
        std::snprintf(extra, sizeof extra, "looking for \"*page\", str = %s\n", current ? current : "");
        context.report(msgInvalidFormat, extra, nullptr);
        return msgInvalidFormat;
    }
    int missing = 0;
    bool partsRead = false, portsRead = false;
    current = f->readLine(line, pageLineSize, &err, 1);
    while (current && current[0] != '*' && !(partsRead && portsRead)) {
        int status = 0;
        if (startsNoCase(current, "@parts")) {
            current = readSymbolRecords(f, line, pageLineSize, "part", &status, "block", &context.fixups);
            partsRead = true;
        } else if (startsNoCase(current, "@ports")) {
            current = readSymbolRecords(f, line, pageLineSize, "port", &status, nullptr, &context.fixups);
            portsRead = true;
        } else {
            current = f->readLine(line, pageLineSize, &err, 1);
            continue;
        }
        if (status == msgSymbolMissing) missing = 1;
    }
    return missing ? msgSymbolsNotFound : 0;
}

int page::scanHeader(designLink* design, zfile* file, int* number, long* offset, long* length) {
    if (number) *number = 0;
    if (offset) *offset = 0;
    if (length) *length = 0;
    if (!file) return msgNoTempPageFile;
    char line[pageLineSize];
    int err = 0;
    long before = 0;
    if (int rc = file->tell(&before)) return rc;
    char* current = nullptr;
    while (true) {
        if (file->tell(&before)) return msgTellFailed;
        current = file->readLine(line, pageLineSize, &err);
        if (!current) return 0;
        if (isPageHeader(current)) break;
    }
    int n = 0;
    if (std::sscanf(current, "%*s %d", &n) == 1 && number) *number = n;
    if (offset) *offset = before;
    long last = before;
    while (true) {
        if (file->tell(&last)) return msgTellFailed;
        current = file->readLine(line, pageLineSize, &err);
        if (err) return 0;
        if (isPageEnd(design, current) || (current && isPageHeader(current))) break;
    }
    if (length) *length = last - before;
    return file->seek(last, SEEK_SET);
}
