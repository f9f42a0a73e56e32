#include "editor/netlist/hierrun.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/netlist/aliasclient.h"
#include "editor/netlist/libraryline.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/runfiles.h"
#include "editor/netlist/templatepins.h"
#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"

namespace {

std::string fileNameOnly(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withExtension(std::string p, const std::string& ext) {
    if (p.empty()) p = "<new>";
    const std::size_t slash = p.find_last_of('/');
    const std::size_t dot = p.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
    return p + ext;
}

std::string openFailureText(const std::string& file) { return "Cannot find subschematic " + file; }

using portsByFile = std::unordered_map<std::string, std::vector<std::unique_ptr<nlPortRec>>>;

// What the block-port check needs of a design's run once its nets are gone: its interface ports'
// member names.
void keepInterfacePorts(connCtx& ctx, const std::string& file, portsByFile& ports) {
    auto& mine = ports[upperText(file)];
    mine.clear();
    // The check reads the names of the interface ports' members alone, of all ports together: one
    // record of names is kept, not the ports (a run of a thousand blocks holds them all).
    auto names = std::make_unique<nlPortRec>();
    names->kind = portInterface;
    for (auto& p : ctx.designPorts)
        if (p && p->kind == portInterface)
            for (const pinRec& m : p->members) names->members.push_back(pinRec{m.name});
    if (!names->members.empty()) mine.push_back(std::move(names));
}

// The design's blocks implemented by schematics, in record order.
template <typename F>
void eachBlockRecord(connCtx& ctx, F f) {
    for (auto& r : ctx.parts.records) {
        if (!r || (r->flags & recLeaf) || r->implementation.empty() || r->implementation[0] == '*') continue;
        if (!plat::equalNoCase(std::filesystem::path(r->implementation.str()).extension().string(), ".sch")) continue;
        f(*r);
    }
}

// A block record as the port check reads it once its design's run is over (only names, locations
// and attributes are read): a copy with its pin groups, since the record itself would hold the
// views of every net of its design, and its part belongs to a design that is closed before the
// check.
std::unique_ptr<nlPartRec> blockForPortCheck(nlPartRec& r) {
    auto kept = std::make_unique<nlPartRec>(r);
    kept->takePins(r);
    return kept;
}

// A schematic-by-schematic run keeps by value what it needs of each design, so the source
// closes a design at its last release for the length of the run: one block design at a time is
// in memory, not the whole hierarchy.
class closingScope {
public:
    explicit closingScope(hierDesignSource& source) : source_(source) { source_.closeWhenReleased(true); }
    ~closingScope() { source_.closeWhenReleased(false); }
    closingScope(const closingScope&) = delete;
    closingScope& operator=(const closingScope&) = delete;

private:
    hierDesignSource& source_;
};

// The parameter pass reads of the designs below the top only their parts and ports.
class partsAndPortsScope {
public:
    explicit partsAndPortsScope(hierDesignSource& source) : source_(source) { source_.readPartsAndPortsOnly(true); }
    ~partsAndPortsScope() { source_.readPartsAndPortsOnly(false); }
    partsAndPortsScope(const partsAndPortsScope&) = delete;
    partsAndPortsScope& operator=(const partsAndPortsScope&) = delete;

private:
    hierDesignSource& source_;
};

bool isSchematicFile(const std::string& file) {
    if (file.empty() || file[0] == '*') return false;
    return plat::equalNoCase(std::filesystem::path(file).extension().string(), ".sch");
}

// Whether the part's record would be named SUBPARAM (its PART attribute, else its symbol's name):
// only such records give a design its parameters.
bool isSubParamPart(part* p) {
    const char type = p->symbol ? p->symbol->typeLetter() : 'p';
    const char* name = p->getSymbolName();
    // A record of a part of type c has no attributes: its symbol's name stands.
    if (type != 'c' && p->attributes) {
        for (list2pNode* n = p->attributes->head; n; n = n->next) {
            auto* a = static_cast<attribute*>(n->data);
            if (!a || !plat::equalNoCase(a->name(), "part")) continue;
            const char* v = a->value ? a->value : "";
            bool blank = true;
            for (const char* c = v; *c && blank; ++c) blank = std::isspace(static_cast<unsigned char>(*c)) != 0;
            if (!blank) name = v;
            break;
        }
    }
    return name && plat::equalNoCase(name, "SUBPARAM");
}

// The subcircuit parameters of one open design (the visible attributes of its SUBPARAM parts)
// into the table, and its interface-port names in the order its run meets them into `order`.
// With `subParamPartsOnly` a record is made of the SUBPARAM parts alone (the design's own run
// checks the references of every part and reports what is wrong with them).
void addDesignParameters(netlistDesign& d, hierDesignSource& source, subParamTable& table,
                         std::vector<std::string>* order, bool subParamPartsOnly = false) {
    partRecordRun run;
    run.toolType = toolSimulator;
    run.design = &d;
    run.instanceText = d.instanceText();
    textSet references;
    nlPartRecList records;
    connCtx scratch;
    std::vector<std::pair<int, page*>> pages;
    source.partsAndPortsPages(d, pages);
    for (const auto& [n, pg] : pages) {
        if (!subParamPartsOnly) {
            records.addPage(pg, n, run, references, nullptr);
        } else {
            typedItemIter<part> parts(&pg->parts);
            for (part* p = parts.first(); p; p = parts.next()) {
                if (!isSubParamPart(p)) continue;
                int st = 0;
                if (auto r = createPartRecord(p, n, run, references, nullptr, st)) records.add(std::move(r));
            }
        }
        if (!order) continue;
        typedItemIter<port> ports(&pg->ports);
        for (port* p = ports.first(); p; p = ports.next()) {
            int st = 0;
            std::unique_ptr<nlPortRec> r = makePortRec(p, n, std::string(), scratch, st);
            if (!r || st || r->kind != portInterface) continue;
            for (const pinRec& m : r->members)
                if (m.name != "0" && std::find(order->begin(), order->end(), m.name) == order->end())
                    order->push_back(m.name);
        }
    }
    std::vector<recordSubParams> views;
    views.reserve(records.size());
    std::vector<const subParamRecord*> list;
    for (const auto& r : records.records) {
        views.emplace_back(*r);
        list.push_back(&views.back());
    }
    table.build(d.baseName().c_str(), &list);
}

// One design's run into the output (the node open and checked); `afterRun` takes what the
// block-port check needs of it.
int runDesign(const netlistTool& tool, hierNetTree& tree, hierNode& node, netlistShell& shell,
              hierNetlistOutput& output, const hierRunOptions& options, const std::function<void(connCtx&)>& afterRun) {
    netlistRunOptions o;
    o.subcircuit = true;
    o.expandHierarchy = false;
    o.report = false;
    o.hierOutput = &output;
    o.writerFactory = options.writerFactory;
    o.paramsGlobal = options.paramsGlobal;
    if (output.parameters) output.parameters->paramsText(node.design->baseName().c_str(), o.designParameters);
    connCtx ctx;
    // The block lines name the files the tree found: the same view of each block.
    ctx.viewName = tree.translatorText;
    const int rc = runNetlister(tool, *node.design, shell, o, &ctx);
    afterRun(ctx);
    return rc;
}

// The reporter set on the run's design (the viewer the caller linked stays linked: the run's
// messages reach it), and the targeted attributes of the top design reported: each schematic is
// written once, whatever instance uses it, so what an instance alone carries cannot reach the
// netlist.
void startReports(netlistDesign& design, hierDesignSource& source) {
    netlistReporter& reporter = theNetlistReporter();
    const std::string name = design.fileName().empty() ? std::string("???") : design.fileName();
    viewerLink* link = reporter.messageLink();
    reporter.clear();
    reporter.setDesign(name.c_str(), link);
    for (const std::string& a : source.ignoredTargetAttributes())
        reporter.reportText(msgIgnoredTargetAttribute, a.c_str());
}

void prepareTree(hierNetTree& tree, netlistDesign& design, const netlistTool& tool) {
    tree.topDesign = &design;
    tree.netlistExtension = tool.netExt;
    tree.toolName = tool.name;
}

// Each block's pins against the interface ports of its schematic: a pin without a port would
// give the instance line more nodes than the subcircuit has. The status merged with the checks'.
int checkEveryBlocksPorts(const std::vector<std::unique_ptr<nlPartRec>>& blocks, const portsByFile& interfacePorts,
                          int status) {
    for (const auto& b : blocks) {
        auto it = interfacePorts.find(upperText(b->implementation));
        if (it != interfacePorts.end()) status = mergeStatus(status, checkBlockPorts(*b, it->second));
    }
    return status;
}

// The messages of a part of the run, held until the parts before it have given theirs.
class heldMessages : public netlistErrorHandler {
public:
    int report(const netlistMessage& message, const std::string& designFile, viewerLink* link) override {
        held_.push_back({true, message, designFile, link});
        return 0;
    }
    int reportText(unsigned number, const std::string& text, viewerLink* link) override {
        netlistMessage m;
        m.number = number;
        m.text = text;
        held_.push_back({false, std::move(m), std::string(), link});
        return 0;
    }
    bool empty() const { return held_.empty(); }
    void deliver(netlistErrorHandler& to) {
        for (const entry& e : held_) {
            if (e.located) to.report(e.message, e.designFile, e.link);
            else to.reportText(e.message.number, e.message.text, e.link);
        }
        held_.clear();
    }

private:
    struct entry {
        bool located;
        netlistMessage message;
        std::string designFile;
        viewerLink* link;
    };
    std::vector<entry> held_;
};

// Runs its function when the scope ends.
template <typename F>
class atScopeEnd {
public:
    explicit atScopeEnd(F f) : f_(std::move(f)) {}
    ~atScopeEnd() { f_(); }
    atScopeEnd(const atScopeEnd&) = delete;
    atScopeEnd& operator=(const atScopeEnd&) = delete;

private:
    F f_;
};

// The reporter's messages go to `to` until the returned guard goes.
auto messagesHeldBy(netlistReporter& reporter, heldMessages& to) {
    netlistErrorHandler* was = reporter.errorHandler();
    reporter.setErrorHandler(&to);
    return atScopeEnd([&reporter, was] { reporter.setErrorHandler(was); });
}

// What stays of a finished design's part of the run until its turn: its files' texts, alias
// records, subcircuit files, circuit commands, include files and equivalences packed into one
// text (in memory or in the scratch file), and, only when it has any, its messages, statuses,
// block records and markers. A thousand designs hold a few bytes each.
// The port check of one block: made when its design's section was (its schematic's section made
// before), or the block kept to be checked at the end.
struct portCheck {
    heldMessages messages;
    int status = 0;
    std::unique_ptr<nlPartRec> deferred;
};
struct heldRest {
    heldMessages messages;
    std::vector<int> statuses;  // merged in the tree's order
    std::vector<portCheck> checks;
    hierHeldSection lists;  // its calls, texts and lists of texts are packed
    bool empty() const {
        return messages.empty() && statuses.empty() && checks.empty() && lists.markers.head == nullptr &&
               !lists.pldChanged;
    }
};
struct heldPart {
    std::string packed;  // kept in memory
    long long at = -1;   // else its place in the scratch file
    std::size_t size = 0;
    std::unique_ptr<heldRest> rest;
};

// The packed texts wait in memory up to 64 kilobytes in all, the rest in an unnamed temporary
// file, so that a run of a thousand designs holds their netlist and alias text on disk, not in
// memory. A text that cannot be written there stays in memory.
class heldTexts {
public:
    heldTexts() = default;
    ~heldTexts() {
        if (file_) std::fclose(file_);
    }
    heldTexts(const heldTexts&) = delete;
    heldTexts& operator=(const heldTexts&) = delete;

    // The section's calls, texts, alias records and lists of texts into the part (the section
    // keeps its markers).
    void store(hierHeldSection& s, heldPart& to) {
        // The pieces in their order, handed to `f` as bytes: each number in 8 bytes, each text
        // with its size before it.
        auto each = [&s](auto&& f) {
            auto number = [&f](std::uint64_t n) { f(reinterpret_cast<const char*>(&n), sizeof n); };
            auto text = [&](const std::string& t) {
                number(t.size());
                f(t.data(), t.size());
            };
            auto texts = [&](const std::vector<std::string>& list) {
                number(list.size());
                for (const std::string& t : list) text(t);
            };
            number(s.calls.size());
            for (std::size_t i = 0; i < s.calls.size(); ++i) {
                number(s.calls[i].second ? 1 : 0);
                text(s.calls[i].first);
                text(*s.texts[i]);
            }
            text(s.aliasRecords);
            texts(s.subcircuitFiles);
            texts(s.circuitCommands);
            texts(s.includeFiles);
            number(s.joins.size());
            for (const auto& [a, b] : s.joins) text(a), text(b);
        };
        std::size_t total = 0;
        each([&total](const char*, std::size_t n) { total += n; });
        to.size = total;
        // Written from the texts themselves, so a large design's text is never held twice.
        bool written = false;
        if (memory_ + total > inMemoryBytes && !failed_ && open()) {
            // The small pieces (the numbers, short texts) are gathered into one write, and a large
            // text goes by itself: a section is then a few writes, not one per piece.
            long long at = end_;
            written = true;
            staged_.clear();
            auto flush = [&] {
                if (written && !staged_.empty() && !write(staged_.data(), staged_.size(), at)) written = false;
                at += static_cast<long long>(staged_.size());
                staged_.clear();
            };
            each([&](const char* data, std::size_t n) {
                if (n < directWriteBytes) {
                    staged_.append(data, n);
                    if (staged_.size() >= directWriteBytes) flush();
                    return;
                }
                flush();
                if (written && !write(data, n, at)) written = false;
                at += static_cast<long long>(n);
            });
            flush();
        }
        if (written) {
            to.at = end_;
            end_ += static_cast<long long>(total);
        } else {
            memory_ += total;
            to.packed.reserve(total);
            each([&to](const char* data, std::size_t n) { to.packed.append(data, n); });
        }
        std::string().swap(s.aliasRecords);
        std::vector<std::string>().swap(s.subcircuitFiles);
        std::vector<std::string>().swap(s.circuitCommands);
        std::vector<std::string>().swap(s.includeFiles);
        std::vector<std::pair<std::string, std::string>>().swap(s.joins);
        std::vector<std::pair<std::string, bool>>().swap(s.calls);
        std::vector<std::unique_ptr<std::string>>().swap(s.texts);
    }
    // What store packed back into the section; false when the scratch file could not be read.
    bool load(heldPart& from, hierHeldSection& s) {
        std::string packed;
        if (from.at < 0) {
            packed.swap(from.packed);
        } else {
            packed.resize(from.size);
            std::size_t done = 0;
            while (done < from.size) {
                const ssize_t n = ::pread(::fileno(file_), packed.data() + done, from.size - done,
                                          static_cast<off_t>(from.at) + static_cast<off_t>(done));
                if (n <= 0) return false;
                done += static_cast<std::size_t>(n);
            }
        }
        std::size_t at = 0;
        bool good = true;
        auto number = [&]() {
            std::uint64_t n = 0;
            if (at + sizeof n > packed.size()) return good = false, n;
            std::memcpy(&n, packed.data() + at, sizeof n);
            at += sizeof n;
            return n;
        };
        auto text = [&]() {
            const std::uint64_t n = number();
            if (!good || n > packed.size() - at) return good = false, std::string();
            std::string t = packed.substr(at, n);
            at += n;
            return t;
        };
        const std::uint64_t calls = number();
        for (std::uint64_t i = 0; good && i < calls; ++i) {
            const bool append = number() != 0;
            std::string path = text();
            s.calls.emplace_back(std::move(path), append);
            s.texts.push_back(std::make_unique<std::string>(text()));
        }
        s.aliasRecords = text();
        auto texts = [&](std::vector<std::string>& list) {
            const std::uint64_t n = number();
            for (std::uint64_t i = 0; good && i < n; ++i) list.push_back(text());
        };
        texts(s.subcircuitFiles);
        texts(s.circuitCommands);
        texts(s.includeFiles);
        const std::uint64_t joins = number();
        for (std::uint64_t i = 0; good && i < joins; ++i) {
            std::string a = text();
            s.joins.emplace_back(std::move(a), text());
        }
        return good;
    }

private:
    static constexpr std::size_t inMemoryBytes = std::size_t(64) << 10;
    static constexpr std::size_t directWriteBytes = std::size_t(16) << 10;
    bool open() {
        if (!file_ && !(file_ = std::tmpfile())) failed_ = true;
        return file_ != nullptr;
    }
    bool write(const char* data, std::size_t size, long long at) {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n =
                ::pwrite(::fileno(file_), data + done, size - done, static_cast<off_t>(at) + static_cast<off_t>(done));
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    std::FILE* file_ = nullptr;
    std::string staged_;  // store's pieces on their way to the scratch file
    bool failed_ = false;
    long long end_ = 0;
    std::size_t memory_ = 0;
};

// What the one-pass run returns when a design uses one above it: the hierarchy is then netlisted
// in two passes, as the run that refuses such a link reports it.
constexpr int hierarchyHasCycle = -1;

// Each schematic of the tree read once and netlisted: a design is opened, checked, its parameters
// and port order noted and its blocks found; its blocks' designs are made next (it stays open
// meanwhile, so one branch of the hierarchy is open at a time), then its own section, which
// names their parameters and port order. Each design's texts, alias records, markers, messages
// and statuses are held and handed over afterwards in the order of a run that goes through the
// tree level by level: the top design's section first, the same files and messages.
int netlistTreeOnce(const netlistTool& tool, netlistDesign& design, hierDesignSource& source, netlistShell& shell,
                    hierNetlistOutput& output, const hierRunOptions& options, subParamTable& parameters) {
    netlistReporter& reporter = theNetlistReporter();
    heldMessages prelude;
    {
        const auto held = messagesHeldBy(reporter, prelude);
        startReports(design, source);
    }

    closingScope closing(source);
    hierNetTree tree;
    prepareTree(tree, design, tool);
    viewerLinkErrorHandler plain;
    auto handler = [&]() -> netlistErrorHandler& { return reporter.errorHandler() ? *reporter.errorHandler() : plain; };
    if (tree.build(design.fileName(), source, false)) {
        prelude.deliver(handler());
        return 1;
    }
    if (tree.nodes.empty()) tree.nodes.push_back(hierNode{});
    if (int rc = makeNetlistFolder(designFileWithExtension(design, tool.netExt), shell)) {
        prelude.deliver(handler());
        return rc;
    }
    shell.progressText("Netlisting...");
    parameters.clear();

    struct frame {
        std::size_t node;
        std::unique_ptr<heldRest> rest;  // what the design's part gathers while it is open
        std::size_t nextChild = 0;
        bool runIt = false;
        int checked = 0;
        int expanded = 0;
    };
    std::vector<heldPart> parts;  // by node, once made
    std::vector<char> begun;      // by node
    std::unordered_map<const hierNode*, std::size_t> indexOf;
    portsByFile interfacePorts;
    heldTexts texts;
    std::vector<frame> stack;
    bool aborted = false;
    bool cycle = false;
    auto keep = [&](std::size_t i, std::unique_ptr<heldRest> rest) {
        if (parts.size() <= i) parts.resize(tree.nodes.size());
        if (rest && !rest->empty()) parts[i].rest = std::move(rest);
    };

    // Opened, checked, parameters noted, blocks found: the node's frame goes on the stack.
    auto begin = [&](std::size_t i) {
        if (begun.size() <= i) begun.resize(tree.nodes.size(), 0);
        begun[i] = 1;
        hierNode& node = tree.nodes[i];
        frame f{i, std::make_unique<heldRest>()};
        const auto held = messagesHeldBy(reporter, f.rest->messages);
        shell.progressText("Netlisting:\nChecking " + fileNameOnly(node.file));
        if (int rc = tree.openNode(node)) {
            reporter.reportText(static_cast<unsigned>(rc), openFailureText(node.file).c_str());
            f.rest->statuses.push_back(rc);
            keep(i, std::move(f.rest));
            return;
        }
        f.runIt = options.renetlistAll || tool.type != toolFpga || tree.isOutOfDate(node);
        if (f.runIt) f.checked = tree.checkNode(node);
        {
            // What the parameters' records would report, the design's run reports (once).
            heldMessages repeated;
            const auto quiet = messagesHeldBy(reporter, repeated);
            addDesignParameters(*node.design, source, parameters, &output.portOrder[upperText(node.file)], true);
        }
        if (!node.file.empty()) {
            const std::size_t before = tree.nodes.size();
            f.expanded = tree.expandNode(node, source);
            if (f.expanded == msgReferencesParent) cycle = true;
            for (std::size_t k = before; k < tree.nodes.size(); ++k) indexOf[&tree.nodes[k]] = k;
        }
        stack.push_back(std::move(f));
    };
    // Its blocks made: the node's own section, then it is let go.
    auto finish = [&](frame& f) {
        hierNode& node = tree.nodes[f.node];
        heldRest& rest = *f.rest;
        // The top design comes first in every file and list and is made last: its section goes
        // straight to the output, the others are held.
        const bool first = f.node == 0;
        netlistErrorHandler* was = reporter.errorHandler();
        if (first) {
            prelude.deliver(handler());
            rest.messages.deliver(handler());
        } else {
            reporter.setErrorHandler(&rest.messages);
            output.holdSection(&rest.lists);
        }
        {
            const atScopeEnd restore([&] {
                if (first) return;
                output.holdSection(nullptr);
                reporter.setErrorHandler(was);
            });
            if (f.runIt) {
                int rc = f.checked;
                if (!rc)
                    rc = runDesign(tool, tree, node, shell, output, options, [&](connCtx& ctx) {
                        keepInterfacePorts(ctx, node.file, interfacePorts);
                        // The blocks' schematics were made before: each block is checked now,
                        // its messages held for the end of the run, where the checks report.
                        eachBlockRecord(ctx, [&](nlPartRec& r) {
                            portCheck& c = rest.checks.emplace_back();
                            auto it = interfacePorts.find(upperText(r.implementation));
                            if (it == interfacePorts.end()) {
                                c.deferred = blockForPortCheck(r);
                                return;
                            }
                            const auto held = messagesHeldBy(reporter, c.messages);
                            c.status = checkBlockPorts(r, it->second);
                        });
                    });
                if (rc) rest.statuses.push_back(rc);
                if (rc == msgNetlistAborted) aborted = true;
            }
            if (f.expanded && !aborted) rest.statuses.push_back(f.expanded);
        }
        tree.releaseNode(node);
        if (parts.size() <= f.node) parts.resize(tree.nodes.size());
        if (!first) texts.store(rest.lists, parts[f.node]);
        keep(f.node, std::move(f.rest));
        if (shell.cancelled(-1)) aborted = true;
    };

    indexOf[&tree.nodes[0]] = 0;
    begin(0);
    while (!stack.empty() && !aborted && !cycle) {
        frame& f = stack.back();
        hierNode& node = tree.nodes[f.node];
        if (f.nextChild < node.children.size()) {
            const std::size_t child = indexOf[node.children[f.nextChild++]];
            if (child < begun.size() && begun[child]) continue;  // made already
            begin(child);
            continue;
        }
        frame done = std::move(f);
        stack.pop_back();
        finish(done);
    }
    // The designs still open (a cycle or Cancel stopped the walk) go.
    for (frame& f : stack) {
        if (tree.nodes[f.node].design) tree.releaseNode(tree.nodes[f.node]);
        keep(f.node, std::move(f.rest));
    }
    if (cycle) return hierarchyHasCycle;

    // The tree's order: the top, then level by level each design's blocks in the order they were
    // found, every file once.
    std::vector<std::size_t> order{0};
    std::vector<bool> listed(tree.nodes.size(), false);
    listed[0] = true;
    for (std::size_t k = 0; k < order.size(); ++k)
        for (const hierNode* c : tree.nodes[order[k]].children) {
            const std::size_t i = indexOf[c];
            if (!listed[i]) {
                listed[i] = true;
                order.push_back(i);
            }
        }
    netlistErrorHandler& to = handler();
    prelude.deliver(to);
    int status = 0;
    std::vector<portCheck> checks;
    parts.resize(tree.nodes.size());
    for (std::size_t i : order) {
        heldPart& part = parts[i];
        hierHeldSection none;
        hierHeldSection& section = part.rest ? part.rest->lists : none;
        if (part.rest) {
            part.rest->messages.deliver(to);
            for (int st : part.rest->statuses) status = mergeStatus(status, st);
            for (portCheck& c : part.rest->checks) checks.push_back(std::move(c));
        }
        if (part.at >= 0 || !part.packed.empty()) {
            if (!texts.load(part, section)) status = mergeStatus(status, msgCannotOpenFile);
        }
        output.replay(section);
        part = heldPart{};
    }
    if (aborted) status = msgNetlistAborted;
    for (portCheck& c : checks) {
        if (status == msgNetlistAborted) break;
        if (c.deferred) {
            auto it = interfacePorts.find(upperText(c.deferred->implementation));
            if (it != interfacePorts.end()) status = mergeStatus(status, checkBlockPorts(*c.deferred, it->second));
            continue;
        }
        c.messages.deliver(to);
        status = mergeStatus(status, c.status);
    }
    if (status) reportNetlistOutcome(shell, status, reporter.reported());
    return status;
}

}  // namespace

bool netlistsBySchematic(int toolType, bool hierarchicalFormat) {
    if (toolType == toolLvs) return true;
    return hierarchicalFormat &&
           (toolType == toolSimulator || toolType == toolSimulatorParasitics || toolType == toolDigitalSimulator);
}

std::string equalLines(const std::string& group) {
    std::string out = ".equal ";
    if (group.size() < 123) return out + group + "\n";
    std::string line, rest = group;
    while (line.size() + rest.size() > 131) {
        const std::size_t lastSpace = rest.rfind(' ');
        if (lastSpace == std::string::npos) break;  // one name: written whole below
        // The last blank that keeps the line below 126 characters; else the leftmost blank seen.
        std::size_t p = std::string::npos;
        for (std::size_t at = lastSpace;; at = rest.rfind(' ', at - 1)) {
            p = at;
            if (line.size() + at < 126 || at == 0) break;
            if (rest.rfind(' ', at - 1) == std::string::npos) break;
        }
        out += line + rest.substr(0, p) + "\n";
        line = "+";
        rest = rest.substr(p + 1);
    }
    return out + line + rest + "\n";
}

namespace {

// The names of one group as zero-volt sources from its first name to each other one: one node
// for a reader without ".equal".
std::string zeroVoltTies(const std::string& group, int& tie) {
    std::vector<std::string> names;
    std::size_t from = 0;
    while (from < group.size()) {
        const std::size_t blank = group.find(' ', from);
        const std::size_t end = blank == std::string::npos ? group.size() : blank;
        if (end > from) names.push_back(group.substr(from, end - from));
        from = end + 1;
    }
    std::string out;
    for (std::size_t i = 1; i < names.size(); ++i)
        out += "V_EQUAL_" + std::to_string(++tie) + " " + names[0] + " " + names[i] + " 0\n";
    return out;
}

}  // namespace

std::string hierarchicalCircuitText(const hierCircuitInput& in, int& status) {
    status = 0;
    const netlistTool& t = *in.tool;
    std::string out;
    out += "* " + in.topFile + "\n\n";
    out += "* Draftworks Version 16.6.0\n";
    out += "* " + netlistTimeText() + "\n";
    if (t.globalLines && !in.globalNets.empty()) {
        std::string line = ".global";
        for (const std::string& n : in.globalNets) line += " " + n;
        out += "\n";
        appendWrappedText(out, line);
    }
    if (in.root) {
        const std::vector<std::string> groups = in.root->equivalences.groups();
        if (!groups.empty()) {
            out += "\n** Equivalent nodes **\n";
            int tie = 0;
            for (const std::string& g : groups) out += t.globalLines ? zeroVoltTies(g, tie) : equalLines(g);
        }
    }
    out += "\n\n";
    if (in.root)
        for (const std::string& inc : in.root->includeFiles) out += libraryLineText(".INC \"" + inc + "\"\n");
    out += "\n\n\n** Analysis setup **\n";
    if (t.analysisCommands && in.alias) {
        std::string commands;
        status = t.analysisCommands(*in.alias, commands);
        out += commands;
    }
    out += "\n\n";
    out += "* From [KELBOR NETLIST] section of " + t.settingsPath + ":\n";
    for (const std::string& l : t.configLines) {
        if (l.empty()) break;
        out += libraryLineText(l + "\n");
    }
    out += "\n\n";
    // The routed board's netlist, when the design has a board.
    const parasiticSettings& layout = t.parasitics;
    if (!layout.boardFile.empty()) {
        out += (t.type == toolSimulatorParasitics ? "* " + in.topFile + " - with Parasitics\n\n"
                                                  : "* " + in.topFile + "\n\n");
        out += libraryLineText(".INC \"" + withExtension(layout.boardFile, ".net") + "\"\n");
    }
    for (const std::string& f : in.netlistFiles) out += libraryLineText(".INC \"" + fileNameOnly(f) + "\"\n");
    if (in.root)
        for (const std::string& c : in.root->circuitCommands) out += c + "\n";
    out += "\n\n";
    if (t.hasWaveformSetup) {
        const unsigned mask = waveformMask(t.dataCollection, t.collectAll);
        out += waveformLine(mask, t.csdf);
        if (markerStatementsWanted(mask)) {
            if (in.markers) out += markerStatementLines(*in.markers, in.translateMarker, t.csdf, mask);
            if (in.designMarkers) out += markerStatementLines(*in.designMarkers, in.translateMarker, t.csdf, mask);
        }
    }
    out += "\n\n.END\n";
    return out;
}

int collectSubcircuitParameters(netlistDesign& top, hierDesignSource& source, subParamTable& table,
                                std::map<std::string, std::vector<std::string>>* portOrder) {
    table.clear();
    closingScope closing(source);
    partsAndPortsScope partsAndPorts(source);
    hierNetTree tree;
    tree.topDesign = &top;
    tree.build(top.fileName(), source, false);
    // Each file is expanded while its design is open for its parameters, in the order a whole
    // build would expand them (nodes appended meanwhile are reached too), so it is read once here.
    int firstExpandError = 0;
    std::map<std::string, std::vector<std::string>> orders;
    int first = 0;
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        hierNode& node = tree.nodes[i];
        const int opened = tree.openNode(node);
        if (isSchematicFile(node.file)) {
            const int e = tree.expandNode(node, source);
            if (e && !firstExpandError) firstExpandError = e;
        }
        if (opened) {
            // Not reported here: the run that follows reports every file it cannot open, once.
            if (!first) first = opened;
            continue;
        }
        addDesignParameters(*node.design, source, table, portOrder ? &orders[upperText(node.file)] : nullptr);
        tree.releaseNode(node);
    }
    // A file that uses a design above it leaves no parameters: the run that follows refuses it.
    if (firstExpandError == msgReferencesParent) {
        table.clear();
        return firstExpandError;
    }
    if (portOrder)
        for (auto& [file, names] : orders) {
            std::vector<std::string>& to = (*portOrder)[file];
            to.insert(to.end(), names.begin(), names.end());
        }
    return first;
}

int netlistEachSchematic(const netlistTool& tool, netlistDesign& design, hierDesignSource& source, netlistShell& shell,
                         hierNetlistOutput& output, const hierRunOptions& options) {
    netlistReporter& reporter = theNetlistReporter();
    startReports(design, source);

    closingScope closing(source);
    hierNetTree tree;
    prepareTree(tree, design, tool);
    if (tree.build(design.fileName(), source, false)) return 1;
    // A design not saved yet has no file for the tree: it is netlisted alone (its blocks' files
    // could only be named relative to a folder it does not have).
    if (tree.nodes.empty()) tree.nodes.push_back(hierNode{});
    if (int rc = makeNetlistFolder(designFileWithExtension(design, tool.netExt), shell)) return rc;
    shell.progressText("Netlisting...");

    int status = 0;
    portsByFile interfacePorts;
    std::vector<std::unique_ptr<nlPartRec>> blocks;
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        hierNode& node = tree.nodes[i];
        shell.progressText("Netlisting:\nChecking " + fileNameOnly(node.file));
        if (int rc = tree.openNode(node)) {
            // The block's file is named, so the user finds which one is missing or unreadable.
            reporter.reportText(static_cast<unsigned>(rc), openFailureText(node.file).c_str());
            status = mergeStatus(status, rc);
            continue;
        }
        int rc = 0;
        // Every design is written into the one set of files, so every tool type with a writer
        // here netlists every design; only the FPGA netlist keeps its files per design.
        if (options.renetlistAll || tool.type != toolFpga || tree.isOutOfDate(node)) {
            rc = tree.checkNode(node);
            if (!rc)
                rc = runDesign(tool, tree, node, shell, output, options, [&](connCtx& ctx) {
                    keepInterfacePorts(ctx, node.file, interfacePorts);
                    eachBlockRecord(ctx, [&](nlPartRec& r) { blocks.push_back(blockForPortCheck(r)); });
                });
            if (rc) status = mergeStatus(status, rc);
        }
        // Every tool type walks the files below, so a digital simulator gets a subcircuit file of
        // every design it uses.
        if (status != msgNetlistAborted && !node.file.empty()) {
            const int e = tree.expandNode(node, source);
            if (e) status = mergeStatus(status, e);
        }
        tree.releaseNode(node);
        if (status == msgNetlistAborted || shell.cancelled(-1)) {
            status = msgNetlistAborted;
            break;
        }
    }
    if (status != msgNetlistAborted) status = checkEveryBlocksPorts(blocks, interfacePorts, status);
    if (status) reportNetlistOutcome(shell, status, reporter.reported());
    return status;
}

int createHierarchicalNetlist(const netlistTool& tool, netlistDesign& design, hierDesignSource& source,
                              netlistShell& shell, const hierRunOptions& options) {
    netlistRootLists ownRoot;
    netlistRootLists& root = options.root ? *options.root : ownRoot;
    root.clear();
    subParamTable parameters;
    const std::string aliasPath = designFileWithExtension(design, tool.aliasExt);
    const std::string aliasTemp = aliasPath + ".tmp~" + std::to_string(::getpid());
    aliasClient alias;
    auto openAlias = [&]() {
        if (alias.open(aliasTemp, "w")) return true;
        theNetlistReporter().reportText(msgCannotOpenFile, aliasPath.c_str());
        shell.box(msgCannotOpenFile, "", "Cannot open file " + aliasPath);
        return false;
    };
    if (!openAlias()) return msgCannotOpenFile;
    auto freshOutput = [&]() {
        auto o = std::make_unique<hierNetlistOutput>();
        o->alias = &alias;
        o->root = &root;
        o->parameters = &parameters;
        o->topFile = design.fileName();
        return o;
    };
    // A tool that declares its global nets has them keep their names; the run notes them.
    std::optional<globalNamesKept> globals;
    if (tool.globalLines) globals.emplace();
    auto made = freshOutput();
    // Each file read once, the sections put in the tree's order afterwards.
    int status = netlistTreeOnce(tool, design, source, shell, *made, options, parameters);
    if (status == hierarchyHasCycle) {
        // A design that uses one above it fails the run; it is netlisted as the two passes did
        // (the parameters first, then each design), so that it reports what they reported. What
        // the one pass made goes unwritten and unreported.
        root.clear();
        if (!openAlias()) return msgCannotOpenFile;
        made = freshOutput();
        collectSubcircuitParameters(design, source, parameters, &made->portOrder);
        status = netlistEachSchematic(tool, design, source, shell, *made, options);
    }
    hierNetlistOutput& output = *made;
    const bool aliasWritten = alias.close();
    const bool good = status == 0 || status == msgNetlistWarnings;
    if (good && tool.type != toolLvs) {
        // Only the analysis commands read the alias file back, at their first look-up; reading the
        // whole file of a large hierarchy costs about what writing it did, so a tool without them,
        // or commands that translate no name, leave it unread.
        const bool aliasRead = aliasWritten && tool.analysisCommands;
        if (aliasRead) alias.openForLookups(aliasTemp);
        hierCircuitInput in;
        in.tool = &tool;
        in.topFile = design.fileName();
        in.root = &root;
        in.alias = aliasRead ? &alias : nullptr;
        in.markers = options.markers;
        in.designMarkers = &output.markers;
        in.translateMarker = options.translateMarker;
        if (globals) in.globalNets = globals->names();
        if (tool.type == toolDigitalSimulator) in.netlistFiles = output.subcircuitFiles;
        else in.netlistFiles.push_back(withExtension(design.fileName(), tool.netExt));
        int st = 0;
        output.file(designFileWithExtension(design, tool.ext), false) = hierarchicalCircuitText(in, st);
        if (st && (status == 0 || status == msgNetlistWarnings)) status = st;
        alias.close();
    }
    if (tool.type == toolLvs) {
        // A layout-versus-schematic netlist has no alias records: the design's alias file stays
        // the one its simulator run wrote, which the results shown on its pages are read through.
        std::string failed;
        int error = 0;
        if ((status == 0 || status == msgNetlistWarnings) && output.commit(failed, error))
            status = reportNotWritten(failed, error, msgCannotOpenFile);
    } else if ((status == 0 || status == msgNetlistWarnings) && aliasWritten) {
        // The alias file joins the others, so it is replaced together with them.
        // The file the alias client wrote is moved in whole, not read again.
        std::string failed;
        auto aliasFile = std::make_unique<plat::ReplaceFile>();
        int aliasError = aliasFile->open(aliasPath);
        if (!aliasError) aliasError = adoptFile(aliasTemp, *aliasFile);
        if (aliasError) aliasFile.reset();
        output.stage(aliasPath, std::move(aliasFile));  // an empty one fails the commit, in its turn
        int error = 0;
        if (output.commit(failed, error))
            status = reportNotWritten(failed, failed == aliasPath ? aliasError : error, msgCannotOpenFile);
    } else if (status == 0 || status == msgNetlistWarnings) {
        theNetlistReporter().reportText(msgCannotOpenFile, aliasPath.c_str());
        status = msgCannotOpenFile;
    }
    std::remove(aliasTemp.c_str());
    if (options.pldChanged && (status == 0 || status == msgNetlistWarnings)) *options.pldChanged = output.pldChanged;
    if (source.packagedPerInstance())
        theNetlistReporter().reportText(
            msgPackagedHierarchy, "Design is packaged. Cross probing may not work properly for hierarchical netlist.");
    return status;
}
