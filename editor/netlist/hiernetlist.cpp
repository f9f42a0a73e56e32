#include "editor/netlist/hiernetlist.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>

#include "editor/model/page.h"
#include "editor/netlist/aliasclient.h"
#include "editor/netlist/earlylines.h"
#include "editor/netlist/libraryline.h"
#include "editor/netlist/netlistdesign.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/netnames.h"
#include "editor/netlist/optfile.h"
#include "editor/netlist/runfiles.h"
#include "editor/netlist/templatepins.h"
#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "runtime/textutil.h"

namespace {

bool settingOn(const netlistTool& tool, const char* key, bool fallback) {
    auto it = tool.subcktSettings.find(key);
    if (it == tool.subcktSettings.end()) return fallback;
    return !plat::equalNoCase(it->second, "no");
}

bool startsNoCase(const std::string& text, const char* prefix) {
    const std::size_t n = std::char_traits<char>::length(prefix);
    return text.size() >= n && plat::equalNoCase(text.substr(0, n), prefix);
}

// A command that stays inside the design's section: a model, function, initial condition or
// node set, and a ".param" unless the top design makes parameters global.
bool isLocalDefinition(const std::string& text, bool paramsGlobal) {
    for (const char* p : {".func", ".ic", ".model", ".nodeset"})
        if (startsNoCase(text, p)) return true;
    return !paramsGlobal && startsNoCase(text, ".param");
}

std::string partMessage(const char* format, const nlPartRec& rec) {
    std::string out(format);
    const std::size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, rec.pairValue("REFDES"));
    return out;
}

// The attribute every primitive of a section is asked for, named once rather than for each part.
const std::string modelName = "MODEL";

// A part whose MODEL is "*NOMODEL*" is reported and left out; true when it was.
bool reportedWithoutModel(const hierPartView& view, const nlPartRec& rec, const std::string* model) {
    if (!model || !plat::equalNoCase(*model, "*NOMODEL*")) return false;
    reportTemplateMessage(view, msgNoSimulationModel, partMessage("Part '%s' does not have a simulation model", rec));
    return true;
}

// A primitive left out for want of a template: with a MODEL (2502) or without (2531).
void reportWithoutTemplate(const hierPartView& view, const nlPartRec& rec, bool hasModel) {
    if (hasModel)
        reportTemplateMessage(
            view, msgModelNoTemplate,
            partMessage("Part '%s' not included in simulation.  Has a MODEL but no TEMPLATE attribute.", rec));
    else
        reportTemplateMessage(
            view, msgTemplateUndefined,
            partMessage("Part '%s' not included in simulation. Template attribute is undefined.", rec));
}

// The resistors that tie the run's floating nets down, under their heading; empty without any.
std::string floatingFixupText(const netlistRunData& run) {
    if (run.floatingNets.empty()) return {};
    std::string text = "\n** Floating/unmodeled pin fixups **\n";
    int counter = 0;
    for (const net* n : run.floatingNets)
        if (n) text += floatingNetResistorLine(*n, counter, run.largeResistor);
    return text + "\n\n";
}

std::string withExtension(const std::string& path, const std::string& extension) {
    std::string p = path.empty() ? std::string("<new>") : path;
    const std::size_t slash = p.find_last_of('/');
    const std::size_t dot = p.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
    return p + extension;
}

// A device line of a template: after leading blanks a letter, and a pin reference ("%" followed
// by something other than a second "%").
bool isDeviceLine(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size() || !std::isalpha(static_cast<unsigned char>(line[i]))) return false;
    for (std::size_t at = line.find('%', i); at != std::string::npos; at = line.find('%', at + 2)) {
        if (at + 1 < line.size() && line[at + 1] != '%') return true;
    }
    return false;
}

// The template with its pin references turned into the subcircuit's own pin names: every single
// "%" goes, "%%" stays.
std::string withoutPinMarks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 1 < text.size() && text[i + 1] == '%') {
                out += "%%";
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

// The records' template stage of one part: the first stage, then the second; 0 or the status.
struct partText {
    std::string expanded, line, alias, device, aliasName;
    std::vector<std::string> pins, nodes;
    std::vector<aliasvc::AliasPin> aliasPins;  // room for the pairs handed to the alias store
    earlyAliasEntry shapedEntry;               // a line made from its shape: its entry
    void clear() {
        expanded.clear(), line.clear(), alias.clear(), device.clear(), aliasName.clear();
        pins.clear(), nodes.clear();
    }
};

// A part's alias entry: the records the stage collected when its text is one line made of them
// alone (as many pairs as pins), so that the store need not read the line again; any other text
// the store reads line by line. The stage's device keeps the blanks written after it.
void addPartAliases(aliasClient* alias, partText& t) {
    if (!alias || t.alias.empty()) return;
    const std::string_view device = std::string_view(t.device).substr(0, t.device.find_last_not_of(' ') + 1);
    const bool records = t.alias.find('\n') == std::string::npos && t.pins.size() == t.nodes.size() &&
                         plainAliasName(device) && plainAliasName(t.aliasName) &&
                         std::all_of(t.pins.begin(), t.pins.end(), plainAliasName) &&
                         std::all_of(t.nodes.begin(), t.nodes.end(), plainAliasName) &&
                         std::size_t(std::count(t.alias.begin(), t.alias.end(), '=')) == t.pins.size();
    if (!records) {
        alias->addText(t.alias.c_str());
        return;
    }
    // Every pin and node is plain and not empty: the entry is the device record and one pin record
    // a pair, as the store reads them back from the line.
    t.aliasPins.clear();
    for (std::size_t i = 0; i < t.pins.size(); ++i) t.aliasPins.push_back({t.pins[i], t.nodes[i]});
    alias->addEntry(device, t.aliasName, t.aliasPins.data(), t.aliasPins.size());
}

// The node text of each pin member of the record in pin order, as the pin stage writes it through
// the view for a member that is no hidden pin: false when one is not plain (an illegal name, an
// expression), which only the stages write.
bool memberNodes(const nlPartRec& rec, const expansionContext& view, const netList& nets,
                 std::vector<std::string>& nodes) {
    // A net that reaches a named programmable-logic port or part is named as a global net by a
    // simulator's hierarchical netlist (a record without a block above it has no pin of that name).
    const bool globalPlNames =
        view.hierarchicalNetlist() && (view.toolType() == toolSimulator || view.toolType() == toolDigitalSimulator);
    if (view.parent()) return false;
    std::size_t i = 0;
    for (const pinGroup& g : rec.pins) {
        for (const pinRec& m : g.members) {
            if (nodes.size() <= i) nodes.emplace_back();
            std::string& node = nodes[i++];
            const net* n = m.conn ? nets.netOf(m.conn) : nullptr;
            if (!n) {
                node = "???";
                continue;
            }
            if (!netNodeTextLegal(*n, node)) return false;
            if ((n->flags & tmplNetPlNameSet) && globalPlNames) globalNetName(node);
            if (node.find('{') != std::string::npos) return false;
        }
    }
    nodes.resize(i);
    return true;
}

// The device, name and pin pairs of a line made from its shape, read back from its alias entry
// ("<device>  <name>(<pin>=<node> ... )") as the pin stage would have collected them, as views of
// the entry; false where the entry is not plainly made of them (the store then reads the entry).
bool shapedAliasRecords(const std::string& a, std::string_view& device, std::string_view& name,
                        std::vector<aliasvc::AliasPin>& pairs) {
    pairs.clear();
    const std::size_t open = a.find('(');
    if (a.empty() || a.find('\n') != std::string::npos || open == std::string::npos || a.back() != ')') return false;
    const std::size_t blank = a.find(' ');
    if (blank == std::string::npos || blank > open) return false;
    for (std::size_t at = open + 1; at < a.size() - 1;) {
        const std::size_t end = a.find(' ', at);
        if (end == std::string::npos || end >= a.size() - 1) return false;
        const std::string_view pair(a.data() + at, end - at);
        const std::size_t equal = pair.find('=');
        if (equal == std::string_view::npos || pair.find('=', equal + 1) != std::string_view::npos) return false;
        pairs.push_back({pair.substr(0, equal), pair.substr(equal + 1)});
        at = end + 1;
    }
    const std::size_t nameAt = a.find_first_not_of(' ', blank);
    device = std::string_view(a).substr(0, blank);
    name = std::string_view(a).substr(nameAt, open - nameAt);
    return true;
}

// A shaped part's alias entry: its records when the entry is one line of them alone, as
// addPartAliases decides for the stages' records; else the store reads the entry. The shape gives
// the records where it knows them to be so.
void addShapedAliases(aliasClient* alias, partText& t) {
    if (!alias) return;
    const earlyAliasEntry& e = t.shapedEntry;
    if (e.parts) {
        alias->addEntry(e.device, e.reference, e.pins.data(), e.pins.size());
        return;
    }
    if (e.text.empty()) return;
    std::string_view device, name;
    const bool records =
        shapedAliasRecords(e.text, device, name, t.aliasPins) && plainAliasName(device) && plainAliasName(name) &&
        std::all_of(t.aliasPins.begin(), t.aliasPins.end(),
                    [](const aliasvc::AliasPin& p) { return plainAliasName(p.pin) && plainAliasName(p.node); }) &&
        std::size_t(std::count(e.text.begin(), e.text.end(), '=')) == t.aliasPins.size();
    if (records) alias->addEntry(device, name, t.aliasPins.data(), t.aliasPins.size());
    else alias->addText(e.text.c_str());
}

// The pairs a record's line is chosen and made by, found in one pass over its pairs (every part of
// every design asks): the first of the tool's template names the record has, as
// chooseTemplateAttribute chooses it (null: none), the first pair of that name and of MODEL.
struct lineAttributes {
    const std::string* chosen = nullptr;
    const nlPair* templatePair = nullptr;
    const nlPair* modelPair = nullptr;
};

lineAttributes lineAttributesOf(const nlPartRec& rec, const std::vector<std::string>& names) {
    lineAttributes found;
    std::size_t best = names.size();
    for (const nlPair& p : rec.attrs) {
        const std::string_view name = p.name;
        if (!found.modelPair && plat::equalNoCase(name, modelName)) found.modelPair = &p;
        // A name earlier in the tool's list than the one found so far; the first pair of it.
        for (std::size_t j = 0; j < best; ++j) {
            if (plat::equalNoCase(name, names[j])) {
                best = j;
                found.templatePair = &p;
                break;
            }
        }
    }
    if (best < names.size()) found.chosen = &names[best];
    return found;
}

// The pair's value as nlPartRec::findAttr gives it: null when there is no pair or its value is blank.
const std::string* valueOf(const nlPair* p) {
    if (!p) return nullptr;
    const std::string& v = p->value.str();
    return std::all_of(v.begin(), v.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; })
               ? nullptr
               : &v;
}

int expandPart(const expansionContext& view, const std::string& tmpl, const expressionScope& scope, partText& t) {
    t.clear();
    const int st = expandTemplate(view, tmpl, t.expanded, 4096, nullptr, false);
    if (st) return st;
    const int ps = substitutePins(view, t.expanded, t.line, t.alias, &scope,
                                  templateOutputs{&t.device, &t.aliasName, &t.pins, &t.nodes});
    return ps > 0 ? ps : ps < 0 ? msgErc : 0;
}

// The instance line of a block without a template of its own. With "SortPin" "no" the subcircuit
// lists its pins in its ports' order, and the instance follows that order.
int blockInstance(const expansionContext& view, const nlPartRec& rec, const hierNetlistOutput& out,
                  const expressionScope& scope, partText& pt) {
    pt.clear();
    std::string setting;
    const bool sorted = !view.subcircuitSetting("SortPin", setting) || !plat::equalNoCase(setting, "no");
    auto order = out.portOrder.find(upperText(rec.implementation));
    if (!sorted && order != out.portOrder.end()) {
        std::string line = "X^@REFDES ";
        for (const std::string& pin : order->second) line += " %" + pin;
        line += " " + blockSubcircuitName(rec) + " " + view.parameterList();
        return expandPart(view, line, scope, pt);
    }
    const int st = blockInstanceLine(view, blockSubcircuitName(rec), pt.line, pt.alias, &scope);
    return st < 0 ? msgErc : st;
}

bool isSchematicImplementation(const nlPartRec& rec) {
    if (rec.implementation.empty() || rec.implementation[0] == '*') return false;
    const std::string ext = std::filesystem::path(rec.implementation.str()).extension().string();
    return plat::equalNoCase(ext, ".sch");
}

// The programmable logic of a design: its EDIF netlist and side file beside the design, put in
// place with the run's other files, and its device in the design's section; without any, the
// side file of an earlier run goes once the run's files are in place.
int programmableLogicStep(netlistDesign& design, connCtx& ctx, const netlistTool& t, hierNetlistOutput& out,
                          std::string& text) {
    const std::string cnlPath = designFileWithExtension(design, pldSideExtension);
    if (!holdsProgrammableLogic(ctx.parts)) {
        out.removals.push_back(cnlPath);
        return 0;
    }
    pldOutput pld;
    const int st = writePldEdif(design, ctx, t.logicDevice, pld);
    text += pld.device;
    if (pldSideChanged(cnlPath, pld.sideFile)) out.notePldChanged();
    out.file(designFileWithExtension(design, pldEdifExtension), false) = std::move(pld.edif);
    out.file(cnlPath, false) = std::move(pld.sideFile);
    return st;
}

// The Xilinx parts' instances and includes; their status replaces 0 or 2453, and Cancel
// replaces anything.
int xilinxStep(const connCtx& ctx, std::string& text, int status) {
    std::string lines;
    const int x = xilinxIncludeText(ctx.parts, lines);
    text += lines;
    return x == msgNetlistAborted || (x && (status == 0 || status == msgNetlistWarnings)) ? x : status;
}

}  // namespace

bool subcktSortPins(const netlistTool& tool) { return settingOn(tool, "SortPin", true); }
bool subcktLocalizeHiddenPins(const netlistTool& tool) {
    auto it = tool.subcktSettings.find("LocalizeHiddenPin");
    return it != tool.subcktSettings.end() && !plat::equalNoCase(it->second, "no");
}
bool subcktForMultiDevice(const netlistTool& tool) { return settingOn(tool, "CreateSubcktForMultDevice", true); }

namespace {
// A file's text goes into its temporary file once it is this large.
constexpr std::size_t spillBytes = std::size_t(1) << 16;
}  // namespace

std::string& hierNetlistOutput::file(const std::string& path, bool append) {
    if (held_) {
        held_->calls.emplace_back(path, append);
        return *held_->texts.emplace_back(std::make_unique<std::string>());
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].first != path) continue;
        if (append) {
            spill(i);
        } else {
            files[i].second.clear();
            written_[i] = written{};  // what went into the temporary file goes with it
        }
        return files[i].second;
    }
    files.emplace_back(path, std::string());
    written_.emplace_back();
    return files.back().second;
}

void hierNetlistOutput::spill(std::size_t index) {
    std::string& text = files[index].second;
    written& w = written_[index];
    if (text.size() < spillBytes || w.error) return;
    if (!w.file) {
        w.file = std::make_unique<plat::ReplaceFile>();
        if ((w.error = w.file->open(files[index].first)) != 0) {
            w.file.reset();
            return;
        }
    }
    if ((w.error = w.file->write(text)) != 0) return;
    // The next design's text is about as long: the room stays, unless one design was huge.
    if (text.capacity() > 16 * spillBytes) std::string().swap(text);
    else text.clear();
}

void hierNetlistOutput::holdSection(hierHeldSection* section) {
    held_ = section;
    if (alias) alias->holdRecords(section ? &section->aliasRecords : nullptr);
}

void hierNetlistOutput::replay(hierHeldSection& section) {
    for (std::size_t i = 0; i < section.calls.size() && i < section.texts.size(); ++i) {
        const auto& [path, append] = section.calls[i];
        std::string& text = file(path, append);
        std::string& held = *section.texts[i];
        // A file opened afresh starts empty: what its writer wrote is the whole text.
        if (text.empty()) text.swap(held);
        else text += held;
        std::string().swap(held);
    }
    if (alias && !section.aliasRecords.empty()) alias->addHeldRecords(section.aliasRecords);
    std::string().swap(section.aliasRecords);
    for (const std::string& f : section.subcircuitFiles) addSubcircuitFile(f);
    for (const std::string& c : section.circuitCommands) addCircuitCommand(c);
    for (const std::string& f : section.includeFiles) addIncludeFile(f);
    for (const auto& [a, b] : section.joins) joinEquivalent(a, b);
    // The markers change lists: the section's list lets go of them without deleting them.
    list2pIter it(&section.markers);
    for (void* m = it.first(); m; m = it.next()) markers.add(static_cast<namedItem*>(m));
    section.markers.clear();
    if (section.pldChanged) pldChanged = true;
}

void hierNetlistOutput::addSubcircuitFile(const std::string& path) {
    std::vector<std::string>& list = held_ ? held_->subcircuitFiles : subcircuitFiles;
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

void hierNetlistOutput::addCircuitCommand(const std::string& text) {
    if (held_) held_->circuitCommands.push_back(text);
    else if (root) root->circuitCommands.push_back(text);
}

void hierNetlistOutput::addIncludeFile(const std::string& path) {
    if (held_) held_->includeFiles.push_back(path);
    else if (root) root->includeFiles.push_back(path);
}

void hierNetlistOutput::joinEquivalent(const std::string& a, const std::string& b) {
    if (held_) held_->joins.emplace_back(a, b);
    else if (root) root->equivalences.join(a, b);
}

void hierNetlistOutput::stage(const std::string& path, std::unique_ptr<plat::ReplaceFile> file) {
    staged_.emplace_back(path, std::move(file));
}

int hierNetlistOutput::commit(std::string& failed, int& error) {
    error = 0;
    // Every file is written under its temporary name before any is renamed: the netlist file is
    // never replaced while the circuit file that includes it cannot be.
    std::vector<plat::ReplaceFile*> staged;
    std::vector<const std::string*> paths;
    for (std::size_t i = 0; i < files.size(); ++i) {
        written& w = written_[i];
        if (!w.error && !w.file) {
            w.file = std::make_unique<plat::ReplaceFile>();
            w.error = w.file->open(files[i].first);
        }
        if (!w.error) w.error = w.file->write(files[i].second);
        if (w.error) {
            failed = files[i].first;
            error = w.error;
            return msgCannotOpenFile;  // the temporary files go with the output
        }
        staged.push_back(w.file.get());
        paths.push_back(&files[i].first);
    }
    for (auto& [path, file] : staged_) {
        if (!file) {
            failed = path;
            error = EIO;
            return msgCannotOpenFile;
        }
        staged.push_back(file.get());
        paths.push_back(&path);
    }
    const int at = commitTogether(staged, error);
    if (at >= 0) {
        failed = *paths[static_cast<std::size_t>(at)];
        return msgCannotOpenFile;
    }
    for (const std::string& path : removals) {
        const bool kept =
            std::any_of(files.begin(), files.end(), [&path](const auto& f) { return f.first == path; }) ||
            std::any_of(staged_.begin(), staged_.end(), [&path](const auto& f) { return f.first == path; });
        if (!kept) ::unlink(path.c_str());  // a file only, never a folder of that name
    }
    return 0;
}

std::string subcktHeaderText(const std::string& name, const connCtx& ctx, bool sortPins, const std::string& parameters,
                             std::vector<std::string>* pinsOut) {
    std::vector<std::string> pins;
    for (const std::string& pin : interfacePortPins(ctx, false)) {
        if (sortPins) {
            auto at = std::upper_bound(pins.begin(), pins.end(), pin, [](const std::string& a, const std::string& b) {
                return naturalCompare(a.c_str(), b.c_str()) < 0;
            });
            pins.insert(at, pin);
        } else {
            pins.push_back(pin);
        }
    }
    std::string text = ".SUBCKT " + name + " ";
    for (const std::string& p : pins) text += p + " ";
    text += parameters;
    if (pinsOut) *pinsOut = pins;
    return "\n" + wrappedText(text);
}

bool hierPartView::subcircuitParameter(const std::string& upperName, std::string& defaultText) const {
    if (!parameters_) return false;
    return parameters_->lookup(designBaseName_.c_str(), upperName.c_str(), &defaultText) != 0;
}

std::string hierPartView::parameterList() const {
    std::string out;
    if (parameters_ && isSchematicImplementation(rec_))
        parameters_->paramsTextForPart(std::filesystem::path(rec_.implementation.str()).stem().string().c_str(),
                                       recordSubParams(rec_), out);
    return out;
}

bool hierPartView::subcircuitSetting(const char* key, std::string& value) const {
    auto it = tool_.subcktSettings.find(key);
    if (it == tool_.subcktSettings.end()) return false;
    value = it->second;
    return true;
}

std::vector<subParamRecord::attr> recordSubParams::attributes() const {
    std::vector<attr> out;
    for (const nlPair& a : rec_.attrs) {
        const bool identity = plat::equalNoCase(a.name, "REFDES") || plat::equalNoCase(a.name, "PART");
        out.push_back({a.name, a.value, a.shown != 0 && !identity});
    }
    return out;
}

std::string blockSubcircuitName(const nlPartRec& rec) {
    return toIdentifier(std::filesystem::path(rec.implementation.str()).stem().string());
}

bool makeMultiDeviceSubckt(const netlistTool& tool, const std::string& templateText, const nlPartRec& rec,
                           const std::string& designBaseName, const std::vector<std::string>& pins,
                           const std::vector<std::string>& nodes, const std::string& parameters,
                           const expansionContext& view, std::vector<std::string>& instance,
                           std::vector<std::string>& definition, std::string& alias) {
    // A template of one line holds one device at most: most parts are done here.
    if (templateText.find('\n') == std::string::npos) return false;
    if (!subcktForMultiDevice(tool)) return false;
    int devices = 0;
    std::size_t from = 0;
    while (from <= templateText.size()) {
        std::size_t end = templateText.find('\n', from);
        if (end == std::string::npos) end = templateText.size();
        if (isDeviceLine(templateText.substr(from, end - from))) ++devices;
        from = end + 1;
    }
    if (devices < 2) return false;

    std::map<std::string, std::string> pinNets;  // byte order of the pin names
    for (std::size_t i = 0; i < pins.size() && i < nodes.size(); ++i)
        if (pins[i] != "0") pinNets.emplace(pins[i], nodes[i]);
    const std::string given = view.pathText() + rec.pairValue("REFDES");
    std::string inst = given;
    std::replace(inst.begin(), inst.end(), '.', '_');
    const std::string subName = toIdentifier(designBaseName) + "_" + inst;

    std::string paramList, passThrough;
    if (templateText.find('{') != std::string::npos && !parameters.empty()) {
        paramList = parameters;
        passThrough = "PARAMS:";
        std::string field;
        bool name = true;
        // "PARAMS: A=1 B=2": every name (the field before "=") passes through as A={A}.
        std::size_t i = paramList.find(':');
        for (i = i == std::string::npos ? 0 : i + 1; i <= paramList.size(); ++i) {
            const char c = i < paramList.size() ? paramList[i] : ' ';
            if (c == '=' || c == ' ' || c == '\t' || c == '\n') {
                if (!field.empty() && name && c == '=') passThrough += " " + field + "={" + field + "}";
                if (!field.empty()) name = c != '=';
                field.clear();
                if (c != '=') name = true;
                continue;
            }
            field += c;
        }
    }

    instance.clear();
    std::string line = "X_" + inst + "    ";
    for (const auto& [pin, node] : pinNets) line += node + " ";
    line += subName + " " + passThrough;
    instance.push_back(line);

    alias = "X_" + inst + "    " + given + "(";
    for (const auto& [pin, node] : pinNets) alias += pin + "=" + node + " ";
    alias += ")";

    definition.clear();
    std::string head = "\n.subckt " + subName + " ";
    for (const auto& [pin, node] : pinNets) head += pin + " ";
    head += " " + paramList;
    definition.push_back(head);
    std::string body, bodyAlias;
    substitutePins(view, withoutPinMarks(templateText), body, bodyAlias, nullptr);
    definition.push_back(body);
    definition.push_back(".ends " + subName);
    return true;
}

std::unique_ptr<netlist> hierarchicalNetlistWriter(const netlistTool& tool) {
    if (tool.type == toolSimulator || tool.type == toolSimulatorParasitics || tool.type == toolDigitalSimulator ||
        tool.type == toolLvs)
        return std::make_unique<kelborHierNetlist>(tool);
    return nullptr;
}

int kelborHierNetlist::write(netlistRunData& run) {
    if (!run.hierOutput) return writeFlatNetlist(run);
    return tool().type == toolLvs ? writeLvsNetlist(run) : writeHierNetlist(run);
}

int kelborHierNetlist::writeHierNetlist(netlistRunData& run) {
    hierNetlistOutput& out = *run.hierOutput;
    netlistDesign& design = run.design;
    connCtx& ctx = run.ctx;
    const netlistTool& t = tool();
    const bool top = design.isTop();
    const bool digital = t.type == toolDigitalSimulator;
    // A digital simulator takes every design as a subcircuit file of its own; the others get one
    // file, the top design's section first and a ".SUBCKT" section per design below it.
    const std::string path = digital ? designFileWithExtension(design, ".sub") : withExtension(out.topFile, t.netExt);
    std::string& text = out.file(path, !top && !digital);
    if (digital) out.addSubcircuitFile(path);
    int status = 0;
    auto keep = [&status](int r) {
        if (r && status == 0) status = r;
    };

    const std::string subName = toIdentifier(design.baseName());
    keep(checkLayoutCoupling(t.parasitics, design.fileName()));
    // With parasitics the board's model of the design's signals is extracted before the parts are
    // written: it moves the pins it takes over onto the nets of its own nodes.
    const std::string ptpPath = designFileWithExtension(design, parasiticExtension);
    bool ptpWritten = false;
    // The routed board is the top design's: the designs below it have no board of their own.
    if (t.type == toolSimulatorParasitics && !t.parasitics.external && top) {
        run.shell.progressText("Processing Parasitics...");
        keep(extractParasiticModel(design, t, ctx, minLength(), ptpPath, ptpWritten));
    }
    bool subcircuitOpen = false;
    if (run.subcircuit) {
        if (digital) text += "* Draftworks Hierarchical Subcircuit *\n\n";
        if (top && !digital) {
            // The top design of one netlist file is never a subcircuit, whatever the simulator
            // type: it opens no ".SUBCKT" and so closes none.
            text += "* Draftworks Hierarchical Netlist *\n\n";
        } else {
            std::vector<std::string> pins;
            text += subcktHeaderText(subName, ctx, subcktSortPins(t), run.designParameters, &pins);
            subcircuitOpen = true;
            if (!digital && out.alias) out.alias->beginSubcircuit(subName.c_str(), static_cast<int>(pins.size()));
        }
    } else {
        if (t.externalPorts) writeExternalPorts(text, ctx.designPorts, ctx.nets);
        else text += "\n\n";
        if (top) writePortStimuli(text, ctx.designPorts, ctx);
    }

    std::string& templateName = out.templateName;
    const std::vector<std::string> templateNames = templateAttributeNames(t.templateAttributes);
    runExpressionScope scope(ctx);
    const std::size_t count = ctx.parts.records.size();
    partText pt;
    std::vector<std::string> instance, definition, kept, nodes;
    std::string multiAlias;
    bool optimizerDone = false;
    bool xilinxPresent = false;
    for (std::size_t i = 0; i < count; ++i) {
        const nlPartRec& rec = *ctx.parts.records[i];
        if ((i & 255) == 0 && run.shell.cancelled(static_cast<int>(100 * i / count))) {
            if (ptpWritten) takeParasiticModel(ptpPath, false);
            return msgNetlistAborted;
        }
        const lineAttributes found = lineAttributesOf(rec, templateNames);
        if (found.chosen) templateName = *found.chosen;
        const bool primitive = (rec.flags & recLeaf) != 0;
        const bool xilinx = (rec.flags & recFpga) != 0;
        const std::string* tmpl = found.chosen ? valueOf(found.templatePair) : rec.findAttr(templateName);
        const hierPartView view(rec, t, out.parameters, design.baseName());
        if (xilinx && !primitive) xilinxPresent = true;
        if (!primitive && !xilinx) {
            // A block: its own template when it has one, else the instance of the subcircuit of
            // its schematic.
            if (!tmpl && !isSchematicImplementation(rec)) continue;
            int st = 0;
            if (tmpl) {
                st = expandPart(view, *tmpl, scope, pt);
            } else {
                st = blockInstance(view, rec, out, scope, pt);
            }
            keep(st);
            if (st) continue;
            appendWrappedText(text, pt.line);
            addPartAliases(out.alias, pt);
            continue;
        }
        if (!primitive || xilinx || (rec.flags & recLogic)) continue;
        const std::string* model = valueOf(found.modelPair);
        if (reportedWithoutModel(view, rec, model)) continue;
        if (tmpl) {
            // A part of a template, values and pin layout met before takes its line from their
            // shape; the first part of each runs the stages, which check the shape.
            const bool plainNodes = shapeLines_ && memberNodes(rec, view, ctx.nets, nodes);
            const bool shaped = plainNodes && out.shapes.fill(rec, tmpl, nodes, pt.line, pt.shapedEntry);
            if (!shaped) {
                const int st = expandPart(view, *tmpl, scope, pt);
                keep(st);
                if (st) continue;
                if (plainNodes) out.shapes.learn(rec, view, tmpl, nodes, pt.line, pt.alias);
            }
            if (isCommandText(pt.line)) {
                if (isLocalDefinition(pt.line, run.paramsGlobal)) text += pt.line + "\n";
                else if (out.root) out.addCircuitCommand(pt.line);
            } else if (!shaped && makeMultiDeviceSubckt(t, pt.expanded, rec, design.baseName(), pt.pins, pt.nodes,
                                                        run.designParameters, view, instance, definition, multiAlias)) {
                appendWrappedText(text, instance.front());
                kept.insert(kept.end(), definition.begin(), definition.end());
                if (out.alias) out.alias->addText(multiAlias.c_str());
                continue;
            } else {
                appendWrappedText(text, pt.line);
            }
            if (shaped) addShapedAliases(out.alias, pt);
            else addPartAliases(out.alias, pt);
            continue;
        }
        if (plat::equalNoCase(rec.pairValue("PART"), "OPTPARAM")) {
            if (optimizerDone) {
                reportTemplateMessage(view, msgOptimizerRepeated,
                                      "OPTPARAM symbol already found.  Ignoring this OPTPARAM symbol");
                continue;
            }
            if (!top) {
                reportTemplateMessage(view, msgOptimizerNotTop,
                                      "OPTPARAM symbol must be in top schematic.  Ignoring this OPTARAM symbol");
                continue;
            }
            optimizerDone = true;
            const std::string par = designFileWithExtension(design, ".par");
            out.file(par, false) =
                "* Optimizer Parameters *\n\n" + paramLines(optimizerParamsOf(rec), t.optimizedParams);
            if (out.root) out.addIncludeFile(par);
            continue;
        }
        if (model && plat::equalNoCase(*model, "*IGNORE*")) continue;
        reportWithoutTemplate(view, rec, model != nullptr);
    }

    keep(programmableLogicStep(design, ctx, t, out, text));
    if (xilinxPresent) status = xilinxStep(ctx, text, status);
    // The design's markers join the hierarchy's for the circuit file's statements (the top
    // design's come with the run).
    if (!top) {
        const std::string path = design.pathText();
        for (int n = 1; n <= design.pageCount(); ++n)
            if (page* pg = design.pageAt(n)) addPageMarkers(*pg, path, out.markerList());
    }
    for (net* n : ctx.nets.liveNets()) {
        if (!n || n->name.empty()) continue;
        if (out.alias) writeNetAliases(*n, *out.alias, false, false);
        if (out.root)
            writeNodeEquivalences(*n, true,
                                  [&out](const std::string& a, const std::string& b) { out.joinEquivalent(a, b); });
    }
    text += floatingFixupText(run);
    // The board's model belongs to the design's section: its nodes are the design's own nets, which
    // outside the subcircuit would be other nets or none.
    if (ptpWritten) text += takeParasiticModel(ptpPath, true);
    if (subcircuitOpen) {
        text += ".ENDS    " + subName + "\n";
        if (!digital && out.alias) out.alias->endSubcircuit();
    }
    for (const std::string& d : kept) appendWrappedText(text, d);
    return status;
}

int kelborHierNetlist::writeLvsNetlist(netlistRunData& run) {
    hierNetlistOutput& out = *run.hierOutput;
    netlistDesign& design = run.design;
    connCtx& ctx = run.ctx;
    const netlistTool& t = tool();
    const bool top = design.isTop();
    std::string& text = out.file(withExtension(out.topFile, ".lvs"), !top);
    int status = 0;
    auto keep = [&status](int r) {
        if (r && status == 0) status = r;
    };
    const std::string subName = toIdentifier(design.baseName());
    if (top) text += "* Draftworks LVS Netlist *\n\n";
    else text += subcktHeaderText(subName, ctx, subcktSortPins(t), run.designParameters);

    std::string& templateName = out.templateName;
    const std::vector<std::string> templateNames = templateAttributeNames(t.templateAttributes);
    runExpressionScope scope(ctx);
    partText pt;
    bool xilinxPresent = false;
    const std::size_t count = ctx.parts.records.size();
    for (std::size_t i = 0; i < count; ++i) {
        const nlPartRec& rec = *ctx.parts.records[i];
        if ((i & 255) == 0 && run.shell.cancelled(static_cast<int>(100 * i / count))) return msgNetlistAborted;
        chooseTemplateAttribute(templateNames, rec, templateName);
        const hierPartView view(rec, t, out.parameters, design.baseName());
        const bool primitive = (rec.flags & recLeaf) != 0;
        if ((rec.flags & recFpga) && !primitive) xilinxPresent = true;
        const bool hasTemplateAttr = rec.hasAttr(templateName);
        const std::string* tmpl = rec.findAttr(templateName);
        const bool logic = (rec.flags & recLogic) != 0;
        // Blocks, primitives whose template is blank, and programmable-logic parts with a template
        // become instances of their subcircuit.
        if ((!primitive && isSchematicImplementation(rec)) || (primitive && hasTemplateAttr && !tmpl) ||
            (logic && hasTemplateAttr)) {
            std::string deviceAlias;
            keep(writeDeviceAlias(view, deviceAlias));
            const int st = blockInstance(view, rec, out, scope, pt);
            keep(st);
            if (!st) appendWrappedText(text, pt.line);
            continue;
        }
        if (!primitive || logic) continue;
        const std::string* model = rec.findAttr(modelName);
        if (reportedWithoutModel(view, rec, model)) continue;
        if (!tmpl) {
            if (plat::equalNoCase(rec.pairValue("PART"), "OPTPARAM") ||
                (model && plat::equalNoCase(*model, "*IGNORE*")))
                continue;
            reportWithoutTemplate(view, rec, model != nullptr);
            continue;
        }
        const int st = expandPart(view, *tmpl, scope, pt);
        keep(st);
        if (st) continue;
        if (isCommandText(pt.line)) {
            if (startsNoCase(pt.line, ".param")) text += pt.line + "\n";
            continue;
        }
        appendWrappedText(text, pt.line);
    }
    keep(programmableLogicStep(design, ctx, t, out, text));
    if (xilinxPresent) status = xilinxStep(ctx, text, status);
    text += floatingFixupText(run);
    if (!top) text += ".ENDS    " + subName + "\n";
    return status;
}
