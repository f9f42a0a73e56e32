#include "editor/netlist/blockexpand.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <system_error>
#include <utility>
#include <vector>

#include "editor/model/pageshed.h"
#include "editor/netlist/earlylines.h"
#include "editor/netlist/hiernetlist.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "platform/base/nocase.h"

namespace {

// A block's schematic seen as one instance: the design itself, with the instance's path, so that
// the same file walked for two blocks gives two sets of names.
class instanceDesign : public netlistDesign {
public:
    instanceDesign(netlistDesign& d, std::string path, std::string instance, std::string parentFile, std::string name)
        : d_(d),
          path_(std::move(path)),
          instance_(std::move(instance)),
          parentFile_(std::move(parentFile)),
          name_(std::move(name)) {}
    int pageCount() const override { return d_.pageCount(); }
    page* pageAt(int number) override { return d_.pageAt(number); }
    const std::string& fileName() const override { return d_.fileName(); }
    const std::string& baseName() const override { return d_.baseName(); }
    unsigned setupFlags() const override { return d_.setupFlags(); }
    std::string instanceText() const override { return instance_; }
    std::string pathText() const override { return path_; }
    const netlistPackage* packageOf(const part* p) const override { return d_.packageOf(p); }
    std::string viewSchematic(const part* p, const std::string& viewName, std::string& fullPath) const override {
        return d_.viewSchematic(p, viewName, fullPath);
    }
    std::string crossReferencePath() const override { return d_.crossReferencePath(); }
    const std::string& designName() const override { return d_.designName(); }
    std::string parentFileName() const override { return parentFile_; }
    std::string instanceName() const override { return name_; }
    bool isTop() const override { return false; }
    std::string designAttribute(const std::string& name) const override { return d_.designAttribute(name); }

private:
    netlistDesign& d_;
    std::string path_, instance_, parentFile_, name_;
};

bool expandable(const nlPartRec& r) { return r.isSchematicBlock(); }

struct expander {
    connCtx& ctx;
    hierDesignSource* source;  // null: the run has no way to open a block's schematic
    std::string topFile;
    std::vector<std::string> ancestors;  // the files of the designs above, the top first
    int status = 0;

    // The designs of the blocks are held (one reference of the source each) while more instances
    // of them may come, and let go as soon as none can: a flat run of a large hierarchy holds the
    // designs of the blocks it is inside and of those still to be expanded, not every design to
    // the end. `pending` counts the block records of each file not yet expanded in the lists being
    // expanded (the known instances still to come); a file none of them names is let go after
    // its instance, unless the design that uses it has instances still to come, which will use it
    // again: then it goes with that design.
    struct heldDesign {
        netlistDesign* design = nullptr;
        bool toEnd = false;                  // its records name its packages: held to the run's end
        std::vector<std::string> followers;  // the files let go with it
    };
    std::unordered_map<std::string, heldDesign> held;
    std::unordered_map<std::string, int> pending;
    bool closing = false;  // the source closes a design let go

    void letGo(const std::string& file) {
        auto it = held.find(file);
        if (it == held.end() || it->second.toEnd) return;
        heldDesign h = std::move(it->second);
        held.erase(it);
        // The records kept of its pages point into them.
        ctx.recordPrototypes.erase(h.design->fileName());
        source->releaseDesign(h.design);
        for (const std::string& f : h.followers) letGo(f);
    }

    // After an instance of `file` inside the design of `user` (empty: the top design).
    void doneWith(const std::string& file, const std::string& user) {
        if (pending[file] > 0) return;
        auto up = held.find(user);
        if (!user.empty() && up != held.end() && pending[user] > 0) {
            up->second.followers.push_back(file);
            return;
        }
        letGo(file);
    }

    void letGoAll() {
        // A design whose packages the records name stays open until the source goes (after the
        // run's writer): closed here, the writer would read its packages freed.
        for (auto& [file, h] : held)
            if (!(closing && h.toEnd)) source->releaseDesign(h.design);
        held.clear();
        ctx.recordPrototypes.clear();
    }

    // The parameters the block's design declares (its SUBPARAM parts, as the hierarchical run
    // reads them), read from the records of its first instance; null when it declares none.
    const std::vector<std::pair<std::string, std::string>>* designParametersOf(const std::string& file,
                                                                               const netlistDesign& child,
                                                                               const nlPartRecList& records) {
        auto [at, first] = ctx.blockParameters.try_emplace(file);
        if (first) {
            std::vector<recordSubParams> views;
            views.reserve(records.records.size());
            std::vector<const subParamRecord*> list;
            for (const auto& r : records.records) {
                views.emplace_back(*r);
                list.push_back(&views.back());
            }
            subParamTable table;
            table.build(child.baseName().c_str(), &list);
            if (const subParamTable::params* p = table.find(child.baseName().c_str())) at->second = *p;
        }
        return at->second.empty() ? nullptr : &at->second;
    }

    void note(int number, const std::string& text, const nlPartRec& at) {
        theNetlistReporter().noteTextAt(static_cast<unsigned>(number), text.c_str(), at.xPos, at.yPos, at.partId,
                                        at.pairValue("REFDES").c_str(), nullptr, 0);
    }

    // The records of `list` with each expandable block followed by its schematic's records.
    // `user` is the file of the design whose records these are (empty for the top design).
    void expand(nlPartRecList& list, const netlistDesign& design, const std::string& user, nlPartRecList& out) {
        std::vector<std::unique_ptr<nlPartRec>> records = std::move(list.records);
        list.deleteAll();
        for (const auto& r : records)
            if (expandable(*r)) ++pending[r->implementation.str()];
        // The top design's pages, let go of after their walks, left their items' pools with blocks
        // wholly free: given back, the blocks' nets and records take that room. (Asked once: a
        // run without blocks makes nothing more of a size to use it, and the pages of the blocks
        // take each other's free slots.)
        if (user.empty() && !pending.empty() && ctx.releaseWalkedPages) releaseUnusedPageBlocks();
        earlyPartLines* early = ctx.early.get();
        for (auto& owned : records) {
            nlPartRec* block = owned.get();
            const bool expanding = expandable(*block);
            // A block's part whose line can be made now gives its line and goes: a flattened
            // hierarchy does not hold a record of every part of every instance until the writer.
            // Its walk has checked its pins and run the label passes of its instance already.
            if (early && !expanding && !user.empty() && early->take(*block, ctx.nets, true)) {
                // A copy of a kept record is made again as the next instance's copy.
                nlPartRec::giveBackCopy(owned);
                continue;
            }
            if (early) early->placeExpandedBefore(block);
            // Its prototype goes with its block's design.
            block->prototype = nullptr;
            out.add(std::move(owned));
            if (!expanding) continue;
            const std::string file = block->implementation.str();
            --pending[file];
            if (status == msgNetlistAborted) continue;
            bool loop = false;
            for (const std::string& a : ancestors) loop = loop || plat::equalNoCase(a, block->implementation);
            if (loop) {
                note(msgReferencesParent,
                     "Hierarchical view cannot reference parent schematic: " + block->implementation, *block);
                status = mergeStatus(status, msgReferencesParent);
                continue;
            }
            netlistDesign* child = nullptr;
            // Without a source the block cannot be expanded: dropping it silently would cut its
            // nets off, so it is named like a schematic that is not there. A design this run holds
            // was found a file when it was opened: its next instances take it as held, without a
            // look at the file each.
            const bool heldAlready = held.count(file) != 0;
            if (int rc =
                    source ? openBlockSchematic(*block, topFile, *source, child, heldAlready) : msgNoSubschematic) {
                note(rc, (rc == msgNoSubschematic ? "Cannot find subschematic " : "") + block->implementation, *block);
                // A schematic that is not there cuts the block's nets off: the run fails.
                status = mergeStatus(status, rc == msgNetlistWarnings ? msgErc : rc);
                continue;
            }
            const std::string ref = block->pairValue("REFDES");
            const std::string instancePath =
                design.instanceText() + std::to_string(block->page) + ";" + std::to_string(block->partId) + ":";
            instanceDesign view(*child, design.pathText() + ref + ".", instancePath, design.fileName(), ref);
            const bool ownValuesAbove = ctx.instanceOwnValues;
            ctx.instanceOwnValues = source->enterInstance(*child, instancePath);
            // Its records and joins are kept for copies only while its design is held for another
            // instance (as doneWith decides after this one): a block used once keeps none.
            const bool copiesAbove = ctx.instanceCopiesFollow;
            const auto userHeld = held.find(user);
            ctx.instanceCopiesFollow =
                pending[file] > 0 || (!user.empty() && userHeld != held.end() && pending[user] > 0);
            std::unordered_map<std::string, net*> pinNets;
            for (pinGroup& g : block->pins)
                for (pinRec& m : g.members)
                    if (net* n = ctx.nets.netOf(m.conn)) pinNets.emplace(upperText(m.name), n);

            // The child is walked into lists of its own: its references are its own, and its
            // records follow the block's.
            nlPartRecList childParts;
            std::swap(ctx.parts, childParts);
            textSet references;
            std::swap(ctx.references, references);
            const std::size_t firstPort = ctx.designPorts.size();
            // The child's bare port names would land on the block's pin nets and name them
            // there; those nets keep only the local names they had.
            std::vector<std::pair<net*, std::vector<std::string>>> pinNames;
            for (auto& [name, n] : pinNets) pinNames.emplace_back(n, ctx.nets.find(n)->localNames());
            const std::size_t scope = ctx.nets.nameScope;
            ctx.nets.nameScope = ctx.nets.size();
            // The records of the nets the instance's walk merged away are given back for the next
            // instance: a flattened hierarchy's nets follow its live nets, not every pin it walked.
            ctx.nets.watchMade();
            int st = buildConnectivity(ctx, view, &pinNets);
            // Its label pass's room is kept for the next instance's (much the same) while another
            // of the same block may follow, a small one only.
            if (ctx.instanceCopiesFollow) ctx.labelSeen->clearWhenOver(connCtx::labelSeenKeptSlots);
            else ctx.labelSeen->clear();
            ctx.instanceOwnValues = ownValuesAbove;
            ctx.instanceCopiesFollow = copiesAbove;
            ctx.nets.reclaimDead();
            ctx.nets.nameScope = scope;
            std::unordered_map<net*, std::unordered_set<std::string>> allowed;
            for (auto& [n, names] : pinNames) allowed[ctx.nets.find(n)].insert(names.begin(), names.end());
            for (auto& entry : allowed) {
                const std::unordered_set<std::string>& names = entry.second;
                entry.first->editLocalNames().eraseIf([&names](const std::string& s) { return !names.count(s); });
            }
            std::swap(ctx.references, references);
            std::swap(ctx.parts, childParts);
            if (st == msgSelfReference) note(st, view.fileName(), *block);
            status = mergeStatus(status, st);

            std::vector<std::unique_ptr<nlPortRec>> ports;
            for (std::size_t i = firstPort; i < ctx.designPorts.size(); ++i)
                ports.push_back(std::move(ctx.designPorts[i]));
            ctx.designPorts.resize(firstPort);
            status = mergeStatus(status, checkBlockPorts(*block, ports));
            const auto* parameters = designParametersOf(file, *child, childParts);
            for (auto& r : childParts.records) {
                if (!r->parentRec) r->parentRec = block;
                r->designParameters = parameters;
            }

            // The records of a design whose packages they name point into it (its package views).
            bool packaged = false;
            for (auto& r : childParts.records) {
                packaged = packaged || r->package;
                // Nothing of the run reads a record's part after the walk: the design may go.
                if (closing) r->partItem = nullptr;
            }
            // The first instance's reference becomes the hold; a later one's is dropped after its
            // instance, which its view reads to the end.
            auto [h, first] = held.try_emplace(file);
            if (first) h->second.design = child;
            if (packaged) h->second.toEnd = true;

            ancestors.push_back(block->implementation);
            expand(childParts, view, file, out);
            ancestors.pop_back();
            if (!first) source->releaseDesign(child);
            doneWith(file, user);
        }
    }
};

}  // namespace

int openBlockSchematic(const nlPartRec& block, const std::string& topFile, hierDesignSource& source,
                       netlistDesign*& child, bool held) {
    child = nullptr;
    if (block.implementation.empty()) return msgBlankSchematicName;
    std::error_code ec;
    if (!held && !std::filesystem::is_regular_file(block.implementation.str(), ec)) return msgNoSubschematic;
    std::string instance;
    return source.openDesign(block.implementation, topFile, instance, child);
}

int expandBlocks(connCtx& ctx, netlistDesign& design, hierDesignSource* source, bool closeBlocks) {
    expander e{ctx, source, design.fileName(), {design.fileName()}};
    // The instances' label passes share one table (connCtx::labelSeen), given back when the walk ends.
    textTable<net*> labelSeen;
    textTable<net*>* const labelSeenAbove = std::exchange(ctx.labelSeen, &labelSeen);
    e.closing = source && closeBlocks;
    if (e.closing) source->closeWhenReleased(true);
    nlPartRecList out;
    if (ctx.early) ctx.early->startExpansion();
    e.expand(ctx.parts, design, std::string(), out);
    if (source) e.letGoAll();
    if (e.closing) source->closeWhenReleased(false);
    std::swap(ctx.parts, out);
    ctx.labelSeen = labelSeenAbove;
    // Each instance's walk compacted its own nets; the nets its ports joined away above it go now.
    ctx.nets.purgeDead();
    return e.status;
}
