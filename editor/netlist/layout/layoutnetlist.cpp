/*
 * Runs the export shared by the layout formats, from the connected design to the finished text.
 * generate first walks the part records once, collecting packages, net terminals and errors, then
 * calls the section hooks in file order, with the nets renamed and merged between the parts and
 * the net section. A format overrides hooks and can use packageWalk and netWalk inside them. write
 * puts the text on disk only when no error was found. firstRecord_ and runNets_ belong to the
 * current run and are filled by generate before the hooks use them.
 */
#include "editor/netlist/layout/layoutnetlist.h"
#include "editor/netlist/runfiles.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <unordered_set>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/netnaming.h"
#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "runtime/textutil.h"

// Names that naturalCompare ranks as equal are told apart by their text without case. Two names
// that tie in both comparisons are one key in a container with this order.
bool naturalNameLess::operator()(const std::string& a, const std::string& b) const {
    const int c = naturalCompare(a.c_str(), b.c_str());
    if (c != 0) return c < 0;
    return plat::lessNoCase(a, b);
}

// Takes up to four texts; unused places are empty and further arguments are ignored. The format
// may therefore hold only %s conversions, at most four of them, since every argument is passed as
// a character pointer.
std::string layoutFormat(const char* format, const std::vector<std::string>& args) {
    const char* a[4] = {"", "", "", ""};
    for (std::size_t i = 0; i < args.size() && i < 4; ++i) a[i] = args[i].c_str();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // The first call only measures. Its result leaves out the closing zero byte, so the buffer is
    // one larger and that byte is removed after the second call. An error and an empty result both
    // return empty text.
    const int n = std::snprintf(nullptr, 0, format, a[0], a[1], a[2], a[3]);
    if (n <= 0) return std::string();
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, a[0], a[1], a[2], a[3]);
#pragma GCC diagnostic pop
    out.pop_back();
    return out;
}

// Tells whether a name is bad. With letterFirst the name must be a letter followed by letters and
// digits, and forbidden is not looked at; otherwise only the length and the forbidden characters
// count. With a limit of 6 and letterFirst, "U1" passes while "1U", "U_1" and "CONN123" do not.
bool nameBreaksRule(const std::string& name, std::size_t most, bool letterFirst, const char* forbidden) {
    if (name.empty() || name.size() > most) return true;
    auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    if (letterFirst) {
        if (!letter(static_cast<unsigned char>(name[0]))) return true;
        for (char c : name)
            if (!letter(static_cast<unsigned char>(c)) && !digit(static_cast<unsigned char>(c))) return true;
        return false;
    }
    // strchr also finds the closing zero of its text, so a zero byte in the name has to be left
    // out or it would count as forbidden.
    if (forbidden)
        for (char c : name)
            if (c != '\0' && std::strchr(forbidden, c)) return true;
    return false;
}

namespace {

std::string lowerText(std::string s) {
    for (char& c : s) c = plat::foldAsciiCase(c);
    return s;
}

// A path without a slash gives an empty folder.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The value of the part's attribute when it is there and not blank.
std::string nonBlank(const nlPartRec& r, const char* name) {
    // A missing attribute and an empty one look the same to callers, which therefore test only for
    // empty text.
    const std::string* v = r.findAttr(name);
    return v ? *v : std::string();
}

// Raises the status: an error replaces 0 or 2453 only.
void raise(int& status, int r) {
    if (r && (status == 0 || status == msgNetlistWarnings)) status = r;
}

// Lives for one record of the pass and holds references to it, so the record must outlive it.
// Since each record gets a new one, "once" in sayOnce means once for each part.
struct partReport {
    const nlPartRec& rec;
    std::string object;
    void say(int number, const std::string& text, bool warning) const {
        reportLayoutPartMessage(rec, object, number, text, warning);
    }
    // A finding that names the part, not one of its pins, is said once for the part however many
    // of its pins show it (a resistor without PKGTYPE is one message, not one for each end).
    void sayOnce(int number, const std::string& text) const {
        // insert tells whether the number is new to the set, so the first call speaks and later
        // ones with that number are silent, even if their text differs.
        if (said.insert(number).second) say(number, text, false);
    }
    mutable std::set<int> said;
    // What the run leaves out on its own (a part for simulation only): information.
    void inform(int number, const std::string& text) const {
        netlistReporter& reporter = theNetlistReporter();
        reporter.pushContext(rec.implementation.c_str(), rec.partId, 0);
        reporter.reportInformationAt(static_cast<unsigned>(number), text.c_str(), rec.xPos, rec.yPos, rec.partId,
                                     object.c_str());
        reporter.popContext();
    }
};

}  // namespace

// Gives the message the part's context and position. Each push needs its pop, or later messages
// would be placed under this part.
void reportLayoutPartMessage(const nlPartRec& rec, const std::string& object, int number, const std::string& text,
                             bool warning) {
    netlistReporter& reporter = theNetlistReporter();
    reporter.pushContext(rec.implementation.c_str(), rec.partId, 0);
    if (warning)
        reporter.reportTextAt(static_cast<unsigned>(number), text.c_str(), rec.xPos, rec.yPos, rec.partId,
                              object.c_str(), nullptr);
    else
        reporter.noteTextAt(static_cast<unsigned>(number), text.c_str(), rec.xPos, rec.yPos, rec.partId, object.c_str(),
                            nullptr, 0);
    reporter.popContext();
}

// Asks the package definition first, using the part's package type, gate and gate type. If that
// yields nothing, the number comes from the pin group: a group of several members holds a list, so
// "1, 2 5" gives "1", "2" and "5" for members 0 to 2.
std::string layoutPinNumber(const nlPartRec& rec, const pinGroup& g, std::size_t member) {
    if (rec.package) {
        const std::string type = nonBlank(rec, "pkgtype");
        std::string number;
        if (!type.empty() &&
            rec.package->pinNumberOf(type, nonBlank(rec, "gate"), g.members[member].name, nonBlank(rec, "gatetype"),
                                     number) == 0 &&
            !number.empty())
            return number;
    }
    // A group with one member takes the text as it stands, even with a comma or a blank in it.
    if (g.members.size() <= 1) return g.number;
    std::vector<std::string> numbers;
    std::string one;
    for (char c : g.number) {
        if (c == ',' || c == ' ' || c == '\t') {
            // Testing for empty text lets several separators in a row count as one.
            if (!one.empty()) numbers.push_back(one);
            one.clear();
        } else {
            one += c;
        }
    }
    if (!one.empty()) numbers.push_back(one);
    // A list that is too short gives an empty number, which generate reports as missing.
    return member < numbers.size() ? numbers[member] : std::string();
}

pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist(const netlistTool& tool, const std::string& designPath)
    : netlist(tool), designPath_(designPath) {
    const std::string folder = folderOf(designPath);
    const std::string base = lowerText(tool.name);
    // Each map file comes from the tool's settings or, if none is given there, from the tool's
    // name in lower case: "PADS" looks for "pads.xmp", "pads.xnt" and "pads.xpk". The design's
    // folder is passed along with either name.
    auto load = [&](int index, const char* extension) {
        const std::string* file = tool.mapFile(index);
        return std::make_unique<nameMap>(file && !file->empty() ? *file : base + extension, folder);
    };
    partMap_ = load(0, ".xmp");
    netMap_ = load(1, ".xnt");
    valueMap_ = load(2, ".xpk");
}

std::string pcbPsectionNsectionNetlist::outputPath(const netlistDesign& design) const {
    return designFileWithExtension(design, netlistExtension());
}

int pcbPsectionNsectionNetlist::write(netlistRunData& run) {
    std::string text;
    const int status = generate(run, text);
    // Only a run that ends well replaces the file: a run that ended in an error keeps the last
    // good netlist, which a layout tool may be reading, rather than leaving a half-checked one.
    if (status != 0 && status != msgNetlistWarnings) return status;
    const std::string path = outputPath(run.design);
    // The folder has to exist before the file can be written; a failure here ends the run with its
    // own status.
    if (const int r = makeNetlistFolder(path, run.shell)) return r;
    if (const int e = plat::writeFileAtomic(path, text)) return reportNotWritten(path, e, msgCannotOpenFile);
    return status;
}

// Keeps going after most errors so that one run reports as many as it can; only a cancelled run
// returns early. The text is therefore built even when the status is an error, and the caller must
// check the status before using it.
int pcbPsectionNsectionNetlist::generate(netlistRunData& run, std::string& out) {
    connCtx& ctx = run.ctx;
    int status = 0;
    pbtree packages;
    walkStatus_ = 0;
    beginRun();
    // Reference designators met so far (upper-cased) and the first part of each; the parts of a
    // duplicated designator are reported together after the pass.
    std::unordered_map<std::string, std::size_t> designators;
    std::vector<const nlPartRec*> duplicates;
    std::unordered_set<const nlPartRec*> onDuplicateList;
    // (net, reference, pin) pairs already entered, so a net's terminal list grows in constant time.
    std::unordered_set<std::string> terminalKeys;
    runExpressionScope scope(ctx);  // the template stages' view of the nets and records
    std::string valueBuffer;
    const auto& records = ctx.parts.records;
    // Borrowed from the run for the record writers, which look up the net of a pin themselves, as
    // scicards does in instance.
    runNets_ = &ctx.nets;
    // Its pointers belong to the records of the previous run and must go before new ones are
    // added.
    firstRecord_.clear();

    for (std::size_t i = 0; i < records.size(); ++i) {
        nlPartRec& rec = *records[i];
        if (!(rec.flags & recLeaf) || (rec.flags & recLogic)) continue;
        // Asked at most once in 256 records to keep the check cheap. The number passed is the
        // percentage done: record 512 of 2048 gives 25.
        if ((i & 255) == 0 && run.shell.cancelled(static_cast<int>(100 * i / records.size()))) return msgNetlistAborted;
        const std::string refdes = nonBlank(rec, "refdes");
        partReport report{rec, refdes};
        // Left before the designator is noted, so a part for simulation only never counts as a
        // duplicate.
        if (rec.hasAttr("simulationonly")) {
            report.inform(msgSimulationOnlyIgnored, "Ignoring simulation only part " + refdes);
            continue;
        }
        const std::string key = upperText(refdes);
        if (auto [at, added] = designators.emplace(key, i); !added) {
            // The first part of the designator and this one; a part goes on the list once.
            const nlPartRec* pair[2] = {records[at->second].get(), &rec};
            // With three parts named U1, the second one puts the first and itself on the list, and
            // the third adds only itself.
            for (const nlPartRec* r : pair)
                if (onDuplicateList.insert(r).second) duplicates.push_back(r);
        }
        std::string name = nonBlank(rec, "pkgref");
        if (name.empty()) name = refdes;
        // The reference as the design has it. It serves the terminals and firstRecord_, while name
        // may be replaced below and is the key of the package.
        const std::string packageRef = name;
        const std::string gate = nonBlank(rec, "gate");
        std::string value = nonBlank(rec, "component");
        if (value.empty()) value = nonBlank(rec, "part");
        // A part without a value is left out entirely: it joins no package and its pins add no
        // terminals.
        if (value.empty()) {
            report.say(msgNoPartOrComponent, "No PART or COMPONENT attribute " + refdes, false);
            status = msgErc;
            continue;
        }
        // A format that can offer a legal name has it stored in the part, where later readers of
        // pkgref find it. Without one the part stays in the netlist under its bad name and the run
        // ends with an error.
        if (isBadRefdes(name)) {
            bool changed = false;
            const std::string legal = legalName(name, changed);
            if (changed) {
                name = legal;
                rec.setAttr("pkgref", name);
            } else {
                report.say(msgImproperRefdes, "Improper reference designator: " + name, false);
                raise(status, msgRejectedReference);
            }
        }
        const int r = mapPartValue(value, rec, valueBuffer);
        if (r == 0) {
            value = valueBuffer;
        } else {
            // A value that could not be mapped gets a second chance as a legal replacement. If the
            // format offers none, the original value is kept and the error is raised.
            bool changed = false;
            const std::string legal = legalName(valueBuffer, changed);
            if (changed) {
                value = legal;
                if (rec.setAttr("component", value)) rec.setAttr("part", value);
            } else {
                raise(status, r);
            }
        }
        notePart(value, rec);
        const nlPartRec* cls = partClass(rec);

        // emplace keeps the first record of a reference; messages about single pin nets take their
        // position from it.
        firstRecord_.emplace(upperText(packageRef), &rec);
        // Parts with the same package name share one node, so the gates of U1 become one package
        // in the file.
        pbtreeNode& node = packages[name];
        if (node.name.empty()) node.name = name;
        if (!gate.empty()) {
            bool present = false;
            for (const std::string& g : node.gates) present = present || plat::equalNoCase(g, gate);
            // New gates go to the front, which leaves the list in the reverse order of the
            // records.
            if (!present) node.gates.insert(node.gates.begin(), gate);
        }
        // The first part sets the value; later gates of the package do not change it.
        if (!node.hasValue) {
            node.value = value;
            node.hasValue = true;
        }
        if (cls) node.records.push_back(cls);

        const std::string pkgType = nonBlank(rec, "pkgtype");
        bool typeFailed = false;
        if (rec.package && !pkgType.empty() && !rec.package->hasPackageType(pkgType)) {
            report.say(
                msgPackageTypeUnknown,
                layoutFormat("%s uses package type \"%s\" which is not in its package definition", {name, pkgType}),
                false);
            status = msgErc;
            // An unknown package type would make the pin numbers fail too, so this one message
            // stands for them and the number checks are skipped. The terminals are still entered.
            typeFailed = true;
        }
        for (pinGroup& g : rec.pins) {
            for (std::size_t m = 0; m < g.members.size(); ++m) {
                std::string number = layoutPinNumber(rec, g, m);
                bool changed = false;
                const std::string legal = legalName(number, changed);
                // The replacement also goes into the net's terminals, so both sides name the pin
                // alike.
                if (changed) number = legal;
                if (!typeFailed) {
                    if (number == "*") {
                        report.sayOnce(msgMissingPinNumbers, "Missing pin numbers " + name);
                        status = msgErc;
                    } else if (!number.empty() && number[0] == ' ') {
                        report.sayOnce(msgBlankPinNumbers, "Blank pin numbers " + name);
                        status = msgErc;
                    } else if (number.empty()) {
                        // With a package and a type, each pin lacks its own assignment and is
                        // named. Otherwise the missing type explains all the pins at once, and one
                        // message for the part is enough.
                        if (rec.package && !pkgType.empty()) {
                            if (!g.name.empty())
                                report.say(msgMissingPinAssignment,
                                           layoutFormat("Missing Pin Number assignment for pin (%s) in package %s",
                                                        {g.members[m].name, pkgType}),
                                           false);
                        } else {
                            report.sayOnce(msgMissingPkgtype, "Missing PKGTYPE attribute on " + name);
                        }
                        status = msgErc;
                    }
                }
                net* n = ctx.nets.netOf(g.members[m].conn);
                // The number of an unconnected pin is checked above, but there is no net to enter
                // it in.
                if (!n) continue;
                // The line breaks keep the fields apart: without them "U1" with pin "12" and "U11"
                // with pin "2" would give the same key. Gates that share pin 7 on one net add a
                // single terminal.
                std::string tkey = std::to_string(reinterpret_cast<std::uintptr_t>(n));
                tkey += '\n';
                tkey += upperText(packageRef);
                tkey += '\n';
                tkey += upperText(number);
                if (terminalKeys.insert(std::move(tkey)).second)
                    n->editDetail().terminals.emplace_back(packageRef, number);
            }
        }
    }
    if (!duplicates.empty()) {
        for (const nlPartRec* r : duplicates) {
            const std::string refdes = nonBlank(*r, "refdes");
            partReport{*r, refdes}.say(msgDuplicatePart, "Duplicate part name " + refdes, false);
        }
        status = msgErc;
    }

    header(out, run);
    header2(out, run, run.stamp);
    partsBegin(out);
    // A warning status from the parts section is dropped here, unlike one from writeNets below;
    // errors from either are raised.
    if (const int r = writeParts(out, packages); r != msgNetlistWarnings) raise(status, r);
    partsEnd(out);

    sbtree nets;
    std::string netName;
    for (net* n : ctx.nets.all()) {
        if (!n->live()) continue;
        // A net with logic pins stays only if it carries at least one of the three other flags.
        if ((n->flags & netLogicPins) && !(n->flags & (netAnalog | netPlNamed | netFpgaPins))) continue;
        const std::string own = netFinalName(*n);
        if (plat::equalNoCase(own, "$D_NC")) continue;
        mapNetName(own, netName);
        // A map that translates a name into the no-connect net's name does not bring it into the
        // file either.
        if (plat::equalNoCase(netName, "$D_NC")) continue;
        if (isBadNetName(netName)) {
            theNetlistReporter().reportText(
                msgBadSignalName,
                layoutFormat("Signal name %s contains characters not valid for this type of netlist", {netName})
                    .c_str());
            // A bad net name is only a warning: the net is still written under that name, and an
            // error found earlier keeps its place.
            if (status == 0) status = msgNetlistWarnings;
        }
        auto [at, added] = nets.emplace(netName, n);
        // Two nets can end up with one name, for instance when the map translates both AGND and
        // DGND to GND. They are joined, and the net that merge returns takes the entry.
        if (!added) at->second = ctx.nets.merge(at->second, n);
    }
    netsBegin(out);
    if (const int r = writeNets(out, nets, ctx.nets)) raise(status, r);
    netsEnd(out);
    trailer(out);
    runNets_ = nullptr;
    return status;
}

// The map may turn a value into a template; without an entry the value is its own template. On
// failure the caller still reads out, to look for a legal replacement, so it is cleared before the
// expansion.
int pcbPsectionNsectionNetlist::mapPartValue(const std::string& value, const nlPartRec& part, std::string& out) {
    std::string tmpl = partMap_->translation(value);
    if (tmpl.empty()) tmpl = value;
    out.clear();
    return expandTemplate(part, tmpl, out, 1024, valueMap_.get(), false);
}

void pcbPsectionNsectionNetlist::mapNetName(const std::string& name, std::string& out) {
    if (plat::equalNoCase(name, "$D_NC")) {
        out = "zzzzzzzz";
    } else {
        out = netMap_->translation(name);
        if (out.empty()) out = name;
    }
    if (out.size() > 1023) out.resize(1023);
    // The test is on the original name, so dots that the map brings into a name without any are
    // kept. When the original has a dot, all dots of the result are replaced: "top.cpu.clk"
    // becomes "top_cpu_clk" if no separator is configured.
    if (name.find('.') != std::string::npos) {
        const char sep = cfg_PCBHierPathSep.value[0] ? cfg_PCBHierPathSep.value[0] : '_';
        for (char& c : out)
            if (c == '.') c = sep;
    }
}

void pcbPsectionNsectionNetlist::mapPinName(const std::string& name, std::string& out) {
    out = valueMap_->translation(name);
    if (out.empty()) out = name;
    if (out.size() > 1023) out.resize(1023);
}

// These defaults write nothing and accept every name, so a format overrides only the sections and
// rules it has.
void pcbPsectionNsectionNetlist::beginRun() {}
bool pcbPsectionNsectionNetlist::isBadRefdes(const std::string&) const { return false; }
std::string pcbPsectionNsectionNetlist::legalName(const std::string& name, bool& changed) {
    // Leaving changed false tells generate that no replacement exists, which makes it report the
    // bad name instead of renaming.
    changed = false;
    return name;
}
bool pcbPsectionNsectionNetlist::isBadNetName(const std::string&) const { return false; }
void pcbPsectionNsectionNetlist::header(std::string&, netlistRunData&) {}
void pcbPsectionNsectionNetlist::header2(std::string&, netlistRunData&, std::int64_t) {}
void pcbPsectionNsectionNetlist::partsBegin(std::string&) {}
int pcbPsectionNsectionNetlist::writeParts(std::string&, const pbtree&) { return 0; }
void pcbPsectionNsectionNetlist::partsEnd(std::string&) {}
void pcbPsectionNsectionNetlist::netsBegin(std::string&) {}
int pcbPsectionNsectionNetlist::writeNets(std::string&, sbtree&, netList&) { return 0; }
void pcbPsectionNsectionNetlist::netsEnd(std::string&) {}
void pcbPsectionNsectionNetlist::trailer(std::string&) {}
void pcbPsectionNsectionNetlist::instance(const pbtreeNode&, std::string&) {}
void pcbPsectionNsectionNetlist::notePart(const std::string&, const nlPartRec&) {}
// With null the package nodes keep only name, value and gates. A format that reads attributes or
// pins while writing must return the part.
const nlPartRec* pcbPsectionNsectionNetlist::partClass(const nlPartRec&) { return nullptr; }

// Writes one record for each package. Mode 1 puts the value before the reference, any other mode
// after it. The flag picks a side of the value's first colon: for "74LS00:DIP14", 1 gives
// "74LS00", 2 gives "DIP14" and 0 the whole text.
int pcbPsectionNsectionNetlist::packageWalk(std::string& out, const pbtree& packages, const char* format, int mode,
                                            int flag) {
    walkStatus_ = 0;
    for (const auto& [key, node] : packages) {
        std::string text = node.value;
        const std::size_t colon = text.find(':');
        if (flag == 1 && colon != std::string::npos) text.erase(colon);
        else if (flag == 2 && colon != std::string::npos) text.erase(0, colon + 1);
        out += mode == 1 ? layoutFormat(format, {text, node.name}) : layoutFormat(format, {node.name, text});
    }
    return walkStatus_;
}

// Lays the three texts around each net that eachWrittenNet lets through, so the rule for single
// pin nets stays in one place.
void pcbPsectionNsectionNetlist::netWalk(std::string& out, const sbtree& nets, const char* header, const char* item,
                                         const char* trailer) {
    eachWrittenNet(nets, [&](const std::string& name, const net& n) {
        printNetTerminals(n, out, header, item, trailer, name.c_str());
    });
}

// Passes on the nets with two or more terminals, in the order of the map. A net with one terminal
// is reported unless it is marked netNoConnect, and one with none is skipped without a message.
void pcbPsectionNsectionNetlist::eachWrittenNet(const sbtree& nets,
                                                const std::function<void(const std::string&, const net&)>& write) {
    for (const auto& [name, n] : nets) {
        if (n->detail().terminals.size() >= 2) {
            write(name, *n);
        } else if (n->detail().terminals.size() == 1 && !(n->flags & netNoConnect)) {
            const std::string text = "Ignoring single pin net " + name;
            // The key is upper-cased just as in generate, and the terminal holds the same
            // unreplaced reference, so the lookup matches. If no record is found, the message goes
            // out without a position.
            auto at = firstRecord_.find(upperText(n->detail().terminals.front().first));
            if (at == firstRecord_.end()) {
                theNetlistReporter().reportText(msgSinglePinNet, text.c_str());
                continue;
            }
            const nlPartRec& r = *at->second;
            netlistReporter& reporter = theNetlistReporter();
            reporter.pushContext(r.implementation.c_str(), r.partId, 0);
            reporter.reportInformationAt(msgSinglePinNet, text.c_str(), r.xPos, r.yPos, r.partId,
                                         n->detail().terminals.front().first.c_str());
            reporter.popContext();
        }
    }
}
