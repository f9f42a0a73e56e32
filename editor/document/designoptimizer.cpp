/*
 * Ties a design's optimizer part to the installed parameter file. When a part has been read,
 * `optimizerPartRead` notes whether the root holds another one, wraps design and part in adapters
 * and hands them to `readOptimizerParams`. When a part is written, `optimizerPartWritten` sends
 * its parameters to the file if the root's pending flag is set. That flag lives on the root, so
 * child designs see and change the same bit. Until a file is installed, both hooks return without
 * doing anything.
 */
#include "editor/document/designoptimizer.h"

#include "editor/document/schematic.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/partdata.h"
#include "editor/model/symitems.h"
#include "platform/base/nocase.h"

namespace {

optimizerParamFile* g_optimizerParamFile = nullptr;

// A part's attributes as a netlist record shows them: a value, or none when missing or empty.
class partRecordView : public optimizerPartRecord {
public:
    // Copies names and values into strings of its own, because `optimizerPartRecords` may unload
    // the part's page right after building the record. Attributes with a null or empty value are
    // left out, so a lookup finds them missing.
    explicit partRecordView(const part& p) {
        for (list2pNode* n = p.attributes ? p.attributes->head : nullptr; n; n = n->next) {
            const attribute* a = p.attributes->at(n);
            if (a && a->value && *a->value) values_.emplace_back(a->name(), a->value);
        }
    }
    // The pointer stays good as long as this record lives, as `values_` is filled in the
    // constructor and not changed later. With equal names the first attribute wins.
    const std::string* findAttribute(const std::string& name) const override {
        for (const auto& [n, v] : values_)
            if (plat::equalNoCase(n, name)) return &v;
        return nullptr;
    }

private:
    std::vector<std::pair<std::string, std::string>> values_;
};

// The optimizer parts of a page, in its order.
std::vector<part*> optimizerPartsOf(page* pg) {
    // A null page gives an empty list, which lets callers pass what `getPage` left without testing
    // it.
    std::vector<part*> found;
    pageItemListIter it(pg ? &pg->parts : nullptr);
    for (schitem* item = it.first(); item; item = it.next()) {
        auto* p = dynamic_cast<part*>(item);
        if (p && p->isOptimizerPart()) found.push_back(p);
    }
    return found;
}

}  // namespace

void setOptimizerParamFile(optimizerParamFile* file) { g_optimizerParamFile = file; }
optimizerParamFile* installedOptimizerParamFile() { return g_optimizerParamFile; }

designOptimizer::designOptimizer(schematic& design) : design_(design) {}
designOptimizer::~designOptimizer() = default;

bool designOptimizer::isChild() const { return !design_.isRoot(); }
std::string designOptimizer::rootPath() const { return design_.root()->filePath(); }
bool designOptimizer::optFileUnread() const { return (design_.root()->flags & designOptimizerPending) != 0; }

// The same root bit is raised by `setOptimizerChanged`, so "unread" here also covers parameters
// changed since the last write.
void designOptimizer::setOptFileUnread(bool unread) {
    unsigned& flags = design_.root()->flags;
    flags = unread ? (flags | designOptimizerPending) : (flags & ~static_cast<unsigned>(designOptimizerPending));
}

// The records belong to this object: the returned pointers end with the next call, which clears
// `records_`, or with the optimizer itself.
std::vector<const optimizerPartRecord*> designOptimizer::optimizerPartRecords() {
    records_.clear();
    schematic& root = *design_.root();
    for (int n = 1; n <= root.pageCount(); ++n) {
        page* pg = nullptr;
        root.getPage(n, &pg);
        const bool loadedHere = !pg;
        // A page is skipped only when loading failed and gave no page; one that came with an error
        // status is still searched.
        if (loadedHere && root.loadPage(n, &pg) != 0 && !pg) continue;
        for (part* p : optimizerPartsOf(pg)) records_.push_back(std::make_unique<partRecordView>(*p));
        if (loadedHere) root.unloadPage(n);
    }
    std::vector<const optimizerPartRecord*> out;
    for (const auto& r : records_) out.push_back(r.get());
    return out;
}

// Field by field the inverse of `setParameters`. The enable switch is a bool in the part and 1 or
// 0 in the record; on the way back any non-zero number counts as enabled.
optimizerParamList partOptimizerParams::parameters() const {
    std::vector<optParam> own;
    part_.getOptimizerParameters(&own);
    optimizerParamList list;
    for (const optParam& p : own)
        list.push_back({p.name, p.enable ? 1 : 0, p.initval, p.curval, p.loval, p.hival, p.tol});
    return list;
}

void partOptimizerParams::setParameters(const optimizerParamList& list) {
    std::vector<optParam> own;
    for (const optimizerParam& p : list) {
        optParam o;
        o.name = p.name;
        o.enable = p.enable != 0;
        o.initval = p.initial;
        o.curval = p.current;
        o.loval = p.low;
        o.hival = p.high;
        o.tol = p.tolerance;
        own.push_back(std::move(o));
    }
    part_.setOptimizerParameters(own);
}

// The page being read is searched first and then skipped in the walk, so it is looked at once
// whether or not the root lists it already. Nothing is loaded: pages not in memory give no parts.
bool holdsOtherOptimizerPart(schematic& root, const part* except, page* reading) {
    for (part* p : optimizerPartsOf(reading))
        if (p != except) return true;
    for (int n = 1; n <= root.pageCount(); ++n) {
        page* pg = nullptr;
        root.getPage(n, &pg);
        if (pg == reading) continue;
        for (part* p : optimizerPartsOf(pg))
            if (p != except) return true;
    }
    return false;
}

part* findOptimizerPart(schematic& root, int* pageNumber, bool* loadedHere) {
    *loadedHere = false;
    for (int n = 1; n <= root.pageCount(); ++n) {
        page* pg = nullptr;
        root.getPage(n, &pg);
        const bool loaded = !pg;
        if (loaded && root.loadPage(n, &pg) != 0 && !pg) continue;
        const std::vector<part*> found = optimizerPartsOf(pg);
        if (!found.empty()) {
            *pageNumber = n;
            *loadedHere = loaded;
            // The page stays loaded because the part returned lives on it; pages loaded on the way
            // without a find were dropped.
            return found.front();
        }
        if (loaded) root.unloadPage(n);
    }
    return nullptr;
}

void schematic::optimizerPartRead(part* p) {
    optimizerParamFile* file = installedOptimizerParamFile();
    if (!p || !file) return;
    // The design's one part is the first of its pages; the flag follows what the pages hold, so
    // a page read again (its part the same one) is not taken for a second part.
    clearOptimizerParamSeen();
    if (holdsOtherOptimizerPart(*root(), p, p->onPage)) markOptimizerParamSeen();
    designOptimizer design(*this);
    partOptimizerParams params(*p);
    // A failure is reported at the part's anchor, with page number -1 when the part is on no page.
    if (const int rc = readOptimizerParams(design, *file, params))
        reportAt(static_cast<unsigned>(rc), nullptr, p->onPage ? p->onPage->getNumber() : -1, &p->anchor);
}

void schematic::setOptimizerChanged() { root()->flags |= designOptimizerPending; }

void schematic::optimizerPartWritten(part* p) {
    optimizerParamFile* file = installedOptimizerParamFile();
    designOptimizer design(*this);
    // A child design does not write the file, and a clear flag means there is nothing new to
    // write. An unnamed root (empty path) also keeps its flag, so a save under a name still
    // writes.
    if (!p || !file || design.isChild() || !design.optFileUnread()) return;
    const std::string path = design.rootPath();
    // The flag stays set when the file could not be written: the next save tries again.
    if (!path.empty() && file->write(optimizerFilePath(path), partOptimizerParams(*p).parameters()) == 0)
        design.setOptFileUnread(false);
}
