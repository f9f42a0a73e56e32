#include "editor/netlist/docsource.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "editor/document/schematic.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/schematicaccess.h"
#include "platform/base/nocase.h"

namespace {

constexpr int blankSchematicName = 2529;  // "Blank schematic name"
constexpr int pageReadWithWarnings = 2809;

// Whether a part of the page swaps two of its pins' numbers (see enterInstance).
bool holdsPinSwap(page& pg) {
    typedItemIter<part> it(&pg.parts);
    for (part* p = it.first(); p; p = it.next())
        if (p->attributes && p->attributes->findById(ATTR_SWAP)) return true;
    return false;
}

bool isSchematicName(const char* v) {
    if (!v || !*v || v[0] == '*') return false;
    return plat::equalNoCase(std::filesystem::path(v).extension().string(), ".sch");
}

}  // namespace

namespace {

// besideDesign, telling as well whether what is there is a regular file.
std::string besideDesignFile(const std::string& designFile, const std::string& name, bool& regular) {
    regular = false;
    if (std::filesystem::path(name).is_absolute() || designFile.empty()) return std::string();
    std::string candidate = normalFilePath(folderOfFile(designFile), name);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(candidate, ec);
    if (!std::filesystem::exists(status)) return std::string();
    regular = std::filesystem::is_regular_file(status);
    return candidate;
}

}  // namespace

std::string besideDesign(const std::string& designFile, const std::string& name) {
    bool regular = false;
    return besideDesignFile(designFile, name, regular);
}

struct documentDesignSource::opened {
    // A page read for its parts and ports only, apart from the document's own pages, with what
    // its read returned.
    struct head {
        int number = 0;
        int read = 0;
        std::unique_ptr<page> pg;
    };
    std::unique_ptr<schematic> doc;
    schematic* design = nullptr;
    netlistDesign* view = nullptr;
    int references = 0;  // openDesign's, not yet released
    // The pages' parts and ports were read instead of the pages: the blocks and the parts and
    // ports pages come from `heads`.
    bool headsOnly = false;
    std::vector<head> heads;
    // Whether the page reads for parts and ports stand for reads of the whole pages: a page
    // whose symbols are missing is left out either way; any other problem (an index that must
    // be rebuilt, a damaged page) has the design's pages read whole, as they would be.
    bool headsStandForPages() const {
        for (const head& h : heads)
            if (!h.pg || (h.read && h.read != msgSymbolsNotFound)) return false;
        return true;
    }
    // The pages the last instance entered left bare (no targets laid over them, none pending), by
    // their place in the document's page list (null: not left bare); see enterInstance.
    std::vector<const page*> barePages;
    ~opened() {
        heads.clear();  // before the document whose records they name
        if (view) releaseNetlistDesign(view);
    }
};

documentDesignSource::documentDesignSource(schematic& top, netlistDesign& topDesign, factory make)
    : top_(top), topDesign_(topDesign), make_(std::move(make)) {}

documentDesignSource::~documentDesignSource() {
    // The documents first: their pages show the top's targets until they go.
    opened_.clear();
    for (auto& [t, offset] : targetCursors_) t->cursor = t->target + offset;
}

bool documentDesignSource::enterInstance(netlistDesign& design, const std::string& instancePath) {
    auto v = fileOfView_.find(&design);
    if (v == fileOfView_.end()) return false;
    auto it = opened_.find(v->second);
    if (it == opened_.end() || !it->second->doc || it->second->headsOnly) return false;
    schematic& d = *it->second->doc;
    if (!cursorsTaken_ && top_.targets) {
        cursorsTaken_ = true;
        for (list2pNode* n = top_.targets->head; n; n = n->next)
            if (auto* t = dynamic_cast<targetAttr*>(top_.targets->at(n)); t && t->target)
                targetCursors_.emplace_back(t, static_cast<std::size_t>(t->cursor - t->target));
    }
    // As the editor shows a block's schematic opened for one instance: the instance's targets laid
    // over the pages read so far, and over each page read from now on.
    d.setInstance(nullptr, instancePath.c_str());
    std::unique_ptr<attrList> found(top_.findTargets(instancePath.c_str()));
    d.retarget(found.get());
    d.instanceEdit = 1;
    // A page the instance entered before left bare is already as an instance with no targets leaves
    // it (a flattened hierarchy enters one block for each of its copies): taking the targets off
    // finds none, and each part's reference and pin numbers derived again from its own attributes
    // come out as they are. A pin swap is the exception (without a package type it swaps the two
    // numbers again), so a page holding one is laid bare at every entry. The pages stay read from
    // one entry to the next: an instance's walk lets none of its block's pages go.
    const bool bare = (!d.targets || !d.targets->head) && !d.pendingTargets.head;
    std::vector<const page*> wasBare;
    wasBare.swap(it->second->barePages);
    if (bare) it->second->barePages.assign(d.pageLocations.size(), nullptr);
    for (std::size_t i = 0; i < d.pageLocations.size(); ++i) {
        page* pg = d.pageLocations[i]->pg;
        if (!pg) continue;
        if (bare && i < wasBare.size() && wasBare[i] == pg) {
            it->second->barePages[i] = pg;
            continue;
        }
        pg->removeTargetAttributes();
        d.applyTargetsToPage(pg);
        if (bare && !holdsPinSwap(*pg)) it->second->barePages[i] = pg;
    }
    return found && found->head;
}

int documentDesignSource::open(const std::string& file, opened*& out) {
    out = nullptr;
    auto it = opened_.find(file);
    if (it != opened_.end()) {
        out = it->second.get();
        return 0;
    }
    auto o = std::make_unique<opened>();
    if (plat::equalNoCase(file, top_.filePath())) {
        o->design = &top_;
    } else {
        if (file.empty()) return blankSchematicName;
        // A file this run's block list found a regular file is not looked at once more before the
        // document's read, which looks at it itself.
        if (!takeListedRegular(file)) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) return msgNoSubschematic;
        }
        o->doc.reset(make_ ? make_() : nullptr);
        if (!o->doc) return msgNoSubschematic;
        o->doc->parent = &top_;
        if (int rc = o->doc->read(file.c_str())) return rc;
        o->design = o->doc.get();
        o->view = makeNetlistDesign(*o->doc);
        if (partsAndPortsOnly_) {
            // Wires, junctions and graphics are a block page's bulk, and a pass over the hierarchy
            // for its blocks, parameters and ports reads none of them.
            for (int n = 1; n <= o->doc->pageCount(); ++n) {
                page* pg = nullptr;
                const int rc = o->doc->readPageHead(n, &pg);
                o->heads.push_back({n, rc, std::unique_ptr<page>(pg)});
            }
            o->headsOnly = o->headsStandForPages();
            if (!o->headsOnly) o->heads.clear();
        }
    }
    out = o.get();
    if (o->view) fileOfView_[o->view] = file;
    opened_.emplace(file, std::move(o));
    return 0;
}

bool documentDesignSource::takeListedRegular(const std::string& file) {
    if (!listedRegular_.contains(file)) return false;
    bool added = false;
    bool& listed = listedRegular_.insert(file, added);
    const bool was = listed;
    listed = false;
    return was;
}

int documentDesignSource::blocksOf(const std::string& file, std::vector<hierBlockRef>& out) {
    return blocksUnder(file, defaultTranslator, out);
}

std::string documentDesignSource::translatorValue(const std::string& toolName) {
    return sdTranslatorValue(top_, toolName);
}

int documentDesignSource::blocksUnder(const std::string& file, const std::string& translatorText,
                                      std::vector<hierBlockRef>& out) {
    const char* view = translatorText.empty() ? defaultTranslator : translatorText.c_str();
    opened* o = nullptr;
    if (int rc = open(file, o)) return rc;
    schematic& d = *o->design;
    for (int n = 1; n <= d.pageCount(); ++n) {
        page* pg = nullptr;
        int rc = 0;
        if (o->headsOnly) {
            const opened::head& h = o->heads[static_cast<std::size_t>(n - 1)];
            rc = h.read;
            pg = h.pg.get();
        } else {
            rc = d.loadPage(n, &pg);
        }
        if ((rc && rc != pageReadWithWarnings) || !pg) continue;
        typedItemIter<part> it(&pg->parts);
        for (part* p = it.first(); p; p = it.next()) {
            const char* v = p->viewFileName(view);
            // A view may name its schematic without the extension ("blk" for blk.sch), as the
            // flat run's expansion finds it: the name is taken as it resolves.
            if (!v || !*v || v[0] == '*') continue;
            bool regular = false;
            std::string path = besideDesignFile(d.filePath(), v, regular);
            bool found = !path.empty();  // besideDesign names only a file that is there
            std::error_code ec;
            if (!found) {
                p->resolveSchematicPath(v, &path);
                found = std::filesystem::exists(path, ec);
            }
            // Found nowhere: named beside the design, where the message says it was looked for.
            if (!found && std::filesystem::path(v).is_relative())
                path = (std::filesystem::path(d.filePath()).parent_path() / v).lexically_normal().string();
            if (!isSchematicName(path.c_str())) continue;
            // Within a run that closes what it let go of (a schematic-by-schematic run, which opens
            // each block it lists at once), the block's open takes this look for its own.
            if (closeReleased_ || listedRegular_.contains(path)) {
                bool added = false;
                listedRegular_.insert(path, added) = regular && closeReleased_;
            }
            char instance[1100] = "";
            p->pathText(instance, sizeof instance, 0);
            out.push_back({path, instance});
        }
    }
    closeIfUnused(file);
    return 0;
}

int documentDesignSource::openDesign(const std::string& file, const std::string&, std::string& instanceText,
                                     netlistDesign*& design) {
    opened* o = nullptr;
    if (int rc = open(file, o)) return rc;
    design = o->view ? o->view : &topDesign_;
    instanceText = sdInstancePathText(*o->design);
    ++o->references;
    return 0;
}

void documentDesignSource::releaseDesign(netlistDesign* design) {
    if (!design) return;
    auto v = fileOfView_.find(design);
    if (v == fileOfView_.end()) return;
    const std::string key = v->second;  // the entry and its key may go
    auto it = opened_.find(key);
    if (it == opened_.end() || it->second->references == 0) return;
    --it->second->references;
    closeIfUnused(key);
}

void documentDesignSource::readPartsAndPortsOnly(bool on) {
    partsAndPortsOnly_ = on;
    if (on) return;
    // A design still open is read whole from now on.
    for (auto& [file, o] : opened_) {
        o->headsOnly = false;
        o->heads.clear();
    }
}

void documentDesignSource::partsAndPortsPages(netlistDesign& design, std::vector<std::pair<int, page*>>& out) {
    for (const auto& [file, o] : opened_) {
        if (o->view != &design || !o->headsOnly) continue;
        for (const opened::head& h : o->heads)
            if (sdPageUsable(h.read, h.pg.get())) out.emplace_back(h.number, h.pg.get());
        return;
    }
    hierDesignSource::partsAndPortsPages(design, out);
}

void documentDesignSource::closeIfUnused(const std::string& file) {
    if (!closeReleased_) return;
    auto it = opened_.find(file);
    // The top design is the caller's: only the entry that names it goes.
    if (it != opened_.end() && it->second->references == 0) {
        if (it->second->view) fileOfView_.erase(it->second->view);
        opened_.erase(it);
    }
}

int documentDesignSource::checkDesign(netlistDesign& design, const std::string&) {
    schematic* doc = &design == &topDesign_ ? &top_ : nullptr;
    for (const auto& [file, o] : opened_)
        if (!doc && o->view == &design) doc = o->design;
    if (!doc) return 0;  // not one of the hierarchy's documents: nothing of it is read here
    for (int n = 1; n <= doc->pageCount(); ++n) {
        page* pg = nullptr;
        const int rc = doc->loadPage(n, &pg);
        // A page read with warnings is walked and named there, as in a flat run; only a page that
        // could not be read stops the design here.
        if (rc && !sdPageUsable(rc, pg)) return rc;
    }
    return 0;
}

namespace {

struct lessNoCase {
    bool operator()(const std::string& a, const std::string& b) const { return plat::lessNoCase(a, b); }
};

template <typename F>
void eachTarget(schematic& top, F f) {
    if (!top.targets) return;
    for (list2pNode* n = top.targets->head; n; n = n->next) {
        auto* t = dynamic_cast<targetAttr*>(top.targets->at(n));
        if (t && !t->superseded && t->target) f(*t);
    }
}

}  // namespace

std::vector<std::string> documentDesignSource::ignoredTargetAttributes() {
    std::vector<std::string> out;
    eachTarget(top_, [&out](targetAttr& t) {
        if (!t.isPredefined()) out.push_back(std::string(t.name()) + "=" + (t.value ? t.value : ""));
    });
    return out;
}

bool documentDesignSource::packagedPerInstance() {
    if (!top_.hasPackagingRecord()) return false;
    // A target is "<page>;<item>:" per level: the first level is the block instance, the rest the
    // part inside it. One part packaged differently in two instances cannot be one section.
    std::map<std::string, std::string, lessNoCase> instanceOfPart;
    bool split = false;
    eachTarget(top_, [&](targetAttr& t) {
        if (split || t.id != ATTR_PKGREF) return;
        const std::string target = t.target;
        const std::size_t colon = target.find(':');
        if (colon == std::string::npos || colon + 1 >= target.size()) return;
        const std::string instance = target.substr(0, colon), inside = target.substr(colon + 1);
        auto [it, added] = instanceOfPart.emplace(inside, instance);
        if (!added && !plat::equalNoCase(it->second, instance)) split = true;
    });
    return split;
}
