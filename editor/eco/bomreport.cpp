/*
 * Builds a bill of materials from a layout netlist. Constructing a report reads the settings for
 * its columns and loads the component descriptions; load then reads the netlist into raw parts,
 * groups equal ones into items, looks each item up in the descriptions and sorts by manufacturer
 * id. That order matters, since each step works on what the one before left in rawItems and items.
 * The text, dialog and database forms are all produced from the finished items.
 */
#include "editor/eco/bomreport.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unistd.h>

#include "editor/eco/ecofile.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/timestamp.h"
#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "runtime/textutil.h"

namespace {

void say(unsigned number, const std::string& text) {
    if (ecoReporter* r = currentEcoReporter()) r->report(number, text);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The words of a line split at blanks, tabs and line feeds.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isSpace(line[at])) ++at;
        std::size_t end = at;
        while (end < line.size() && !isSpace(line[end])) ++end;
        // Trailing blanks leave an empty span at the end of the line, which must not become a
        // word.
        if (end > at) out.push_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

// The lines of a text file as the readers take them: whole, whatever their length, without their
// line ends; empty lines and lines beginning with "#" left out. False when it cannot be read.
bool readLines(const std::string& path, std::vector<std::string>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // Only a "#" in the first column marks a comment; one further along stays part of the
        // line.
        if (line.empty() || line[0] == '#') continue;
        out.push_back(std::move(line));
    }
    // Reaching the end of the file is the normal way out of the loop, so only a real read error
    // counts as failure.
    return !in.bad();
}

// Changes ASCII letters only, independent of the locale; group keys are built with it.
std::string upperCase(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The only attributes that tell parts apart. Placement attributes such as COMP_X differ from part
// to part and would otherwise give nearly each part an item of its own.
bool isSignificant(const std::string& name) {
    return plat::equalNoCase(name, "value") || plat::equalNoCase(name, "tolerance");
}

// Exactly `width` characters come back: longer text is cut and shorter text filled, so a long
// value cannot push the following columns aside.
std::string padded(const std::string& text, std::size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

// A database field: written as it stands, or quoted CSV-style (inner quotes doubled) when it holds
// a comma, a semicolon or a quote, so that a reader finds the field whole.
std::string dbField(const std::string& text) {
    if (text.find_first_of(",;\"") == std::string::npos) return text;
    std::string out = "\"";
    // For example, 1/4", thick becomes "1/4"", thick" with the outer quotes included.
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string localTimeText() {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // tm_mon counts from 0 and tm_year from 1900, hence the direct table index and the addition
    // below.
    const std::tm t = timeStamp().calendar();
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %04d", days[t.tm_wday % 7], months[t.tm_mon % 12],
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return text;
}

}  // namespace

// Reads a comma-separated list of columns, each an optional label followed by "@" and an attribute
// name. "@PKGTYPE,Tol: @TOLERANCE" gives PKGTYPE with an empty label and TOLERANCE with the label
// "Tol: ", blank included. Returns 0, or 1 with `out` emptied when the text is malformed.
int parseBomColumns(const std::string& text, std::vector<bomColumn>& out) {
    out.clear();
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool expectName = false;
    if (at < text.size() && text[at] == '@') {
        ++at;
        expectName = true;
    }
    std::string label;
    for (;;) {
        while (at < text.size() && (text[at] == ',' || text[at] == '@')) ++at;
        const std::size_t end = text.find_first_of(",@", at);
        const std::string token = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Empty text and a trailing comma, as in "@VALUE,", both end here.
        if (token.empty()) {
            out.clear();
            return 1;
        }
        at = end == std::string::npos ? text.size() : end;
        if (expectName) {
            out.push_back({token, label});
            label.clear();
            // After a name only a comma continues the list; the end of the text or anything else
            // finishes it successfully.
            if (at >= text.size() || text[at] != ',') return 0;
            ++at;
            expectName = at < text.size() && text[at] == '@';
            if (expectName) ++at;
        } else {
            // A label has to be followed by "@" and a name; a bare word makes the whole setting
            // invalid.
            if (at >= text.size() || text[at] != '@') {
                out.clear();
                return 1;
            }
            label = token;
            ++at;
            expectName = true;
        }
    }
}

// On entry `line` is the "*component" line and `at` the index of the line after it. On a return of
// 0, `line` holds the first line that is not part of the component, with `at` already past it, so
// the caller must examine `line` before fetching another.
int bomRawItem::read(const std::vector<std::string>& lines, std::size_t& at, std::string& line) {
    const std::vector<std::string> w = words(line);
    if (w.size() < 4) return bommsg::badLine;
    partName = w[1];
    packageType = w[2];
    refDes = w[3];
    bool pinAttributes = false;
    while (at < lines.size()) {
        line = lines[at++];
        const std::vector<std::string> first = words(line);
        const std::string word = first.empty() ? std::string() : first[0];
        if (plat::equalNoCase(word, "@attribute")) {
            // Once the pin section has begun, attributes describe pins and not the part, so they
            // are passed over until the component ends.
            if (pinAttributes) continue;
            std::size_t from = line.find(word) + word.size();
            while (from < line.size() && (line[from] == ' ' || line[from] == '\t')) ++from;
            const std::size_t end = line.find_first_of(" \t=\n", from);
            const std::string name = line.substr(from, end == std::string::npos ? std::string::npos : end - from);
            if (name.empty()) return bommsg::badLine;
            // Everything after the single separator is the value, inner blanks and equal signs
            // included: "VALUE=1 k" gives "1 k". A name with no separator after it gets an empty
            // value.
            const std::string value = end == std::string::npos ? std::string() : line.substr(end + 1);
            if (isSignificant(name)) attributes.emplace_back(name, value);
        } else if (plat::equalNoCase(word, "display")) {
            continue;
        } else if (plat::equalNoCase(word, "@pinAttributes")) {
            pinAttributes = true;
        } else {
            return 0;
        }
    }
    // The lines ran out inside the component. Clearing the line ends the caller's loop, which
    // would otherwise look at the last line again.
    line.clear();
    return 0;
}

// Answers 0 for a match and 1 for a difference, like a comparison.
int bomItem::matches(const bomRawItem& raw) const {
    if (!plat::equalNoCase(raw.partName, partName) || !plat::equalNoCase(raw.packageType, packageType)) return 1;
    // With equal counts required, a part that carries an additional attribute does not slip into
    // an item that lacks it.
    if (raw.attributes.size() != attributes.size()) return 1;
    for (const auto& [name, value] : attributes) {
        bool found = false;
        for (const auto& [n, v] : raw.attributes)
            if (plat::equalNoCase(n, name)) {
                found = plat::equalNoCase(v, value);
                break;
            }
        if (!found) return 1;
    }
    return 0;
}

// Rebuilds the item's lines from its references and output attributes. The two columns are wrapped
// separately and then joined row by row, the shorter one filled with blanks.
void bomItem::formatLines(bool tabbed, const bomReport& report) {
    lines.clear();
    // References: as many a line as stay under 16 characters, each line but the last ending ", ".
    std::vector<std::string> refLines;
    for (std::size_t i = 0; i < refs.size();) {
        std::string text = refs[i++];
        if (text.size() < 16) {
            while (text.size() < 16 && i < refs.size()) {
                text += ", ";
                // R1, R2, R10, R11, R12 fill the first line up to "R1, R2, R10, ", 13 characters.
                // R11 would make it 16, so it starts the next line.
                if (text.size() + refs[i].size() < 16) text += refs[i++];
                else break;
            }
        }
        // A text of 15 characters grows to 17 with its separator; the cut then drops only the
        // blank.
        refLines.push_back(text.substr(0, 16));
    }
    // Attributes: each one's label and value, in words, from a line of its own.
    std::vector<std::string> attrLines;
    for (const auto& [name, value] : outputAttributes) {
        const std::string* label = report.columnLabel(name);
        // The label is joined directly to the value, so any gap between them has to come from the
        // label's own trailing blank. Splitting also reduces runs of blanks to one.
        std::vector<std::string> ws = words((label ? *label : std::string()) + value);
        std::string column;
        for (std::size_t k = 0; k < ws.size();) {
            const std::string& w = ws[k];
            // The sum leaves out the blank added after the word, so a column built here has at
            // most 31 characters.
            if (column.size() + w.size() < 31) {
                column += w + " ";
                ++k;
            } else if (column.empty()) {
                attrLines.push_back(w.substr(0, 32));
                ws[k] = w.substr(32);
                if (ws[k].empty()) ++k;
            } else {
                // The word index stays put, so the same word is tried again on the empty column.
                attrLines.push_back(column);
                column.clear();
            }
        }
        if (!column.empty()) attrLines.push_back(column);
    }
    // At least one row, so that an item without output attributes still shows its count and id.
    const std::size_t count = std::max<std::size_t>({refLines.size(), attrLines.size(), 1});
    for (std::size_t k = 0; k < count; ++k) {
        const std::string c = k == 0 ? std::to_string(refs.size()) : " ";
        const std::string m = k == 0 ? mfgId.substr(0, 16) : " ";
        const std::string a = k < attrLines.size() ? attrLines[k].substr(0, 32) : " ";
        const std::string r = k < refLines.size() ? refLines[k] : std::string(16, ' ');
        if (tabbed) lines.push_back(c.substr(0, 8) + "\t" + m + "\t" + a + "\t" + r);
        else
            lines.push_back(padded(c, bomCountWidth) + padded(m, bomMfgWidth) + padded(a, bomAttrWidth) +
                            padded(r, bomRefWidth));
    }
}

// The result is not looked at: a report without columns or descriptions can still load a netlist.
// Settings changed later take effect only through another applySettings call.
bomReport::bomReport() { applySettings(); }

// Answers 0 when the columns parse and either no description file is named or the one found loads.
// Invalid columns stop it before the descriptions are touched.
int bomReport::applySettings() {
    if (parseBomColumns(cfg_BOMATTRS.value, columns)) return 1;
    std::string name = cfg_COMPDESCFILE.value;
    if (name.empty()) return 0;
    if (std::filesystem::path(name).extension().empty()) name += ".cdf";
    std::vector<std::string> candidates;
    if (std::filesystem::path(name).is_absolute()) candidates.push_back(name);
    const std::string searchPath = cfg_LIBPATH.value;
    // Walks the search path split at ";" and skips empty entries. With "lib;/parts" and
    // "bench.cdf" the candidates are "lib/bench.cdf" and "/parts/bench.cdf". An absolute name
    // ignores the search path.
    for (std::size_t from = 0; from <= searchPath.size();) {
        std::size_t end = searchPath.find(';', from);
        if (end == std::string::npos) end = searchPath.size();
        if (end > from && !std::filesystem::path(name).is_absolute())
            candidates.push_back(searchPath.substr(from, end - from) + "/" + name);
        from = end + 1;
    }
    for (const std::string& c : candidates) {
        std::error_code ec;
        // The first existing file decides, even if loading it then fails. The error code form
        // makes a path that cannot be examined count as absent instead of throwing.
        if (std::filesystem::is_regular_file(c, ec)) return loadDescriptions(c);
    }
    return 1;
}

// Each line gives part, package, manufacturer id and optionally an attribute with its value. A
// broken line stops the loading, but descriptions from the lines before it stay in place.
int bomReport::loadDescriptions(const std::string& path) {
    descriptions.clear();
    descPath = path;
    std::vector<std::string> lines;
    const std::string message = "Unable to open component description file:  " + path;
    if (!readLines(path, lines)) {
        say(bommsg::cannotOpenDescriptions, message);
        return bommsg::cannotOpenDescriptions;
    }
    compDescGroup* last = nullptr;
    for (const std::string& line : lines) {
        std::size_t at = 0;
        auto separators = [&] {
            while (at < line.size() && (line[at] == ',' || line[at] == ';')) ++at;
        };
        auto field = [&] {
            // Runs of separators are skipped as one, so an empty field does not hold its place:
            // the next text moves up into it.
            separators();
            const std::size_t end = line.find_first_of(",;", at);
            std::string f = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? line.size() : end;
            return f;
        };
        // The four calls share one position in the line, so their order is the order of the
        // fields.
        const std::string part = field(), pkg = field(), mfg = field(), attr = field();
        std::string value;
        bool hasValue = false;
        if (!attr.empty() && at < line.size() && line[at] == ',') {
            // The value runs to the semicolon and not to the next comma: "RES,PK1,ERJ1,DESC,thick
            // film, 1%;" stores "thick film, 1%".
            const std::size_t end = line.find(';', at + 1);
            value = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            hasValue = true;
        }
        // A name without a value, an empty one included, is a broken line: it would store nothing.
        if (part.empty() || pkg.empty() || mfg.empty() || (!attr.empty() && (!hasValue || value.empty()))) {
            say(bommsg::cannotOpenDescriptions, message);
            return bommsg::badLine;
        }
        // Neighbouring lines usually name the same part and reuse the last group. Otherwise the
        // groups are searched, so lines of one part scattered over the file still end up together.
        if (!last || !plat::equalNoCase(last->name(), part)) {
            last = nullptr;
            for (auto& g : descriptions)
                if (plat::equalNoCase(g->name(), part)) last = g.get();
            if (!last) {
                descriptions.push_back(std::make_unique<compDescGroup>(part.c_str()));
                last = descriptions.back().get();
            }
        }
        last->set(pkg.c_str(), mfg.c_str(), attr.c_str(), value.c_str());
    }
    return 0;
}

// Stops at the first step that fails and returns its result; `grouped` stays false until the
// grouping has gone through.
int bomReport::load(const std::string& path, const std::string& design) {
    designName = design;
    netlistPath = path;
    grouped = false;
    if (const int r = readLayoutNetlist()) return r;
    if (const int r = group()) return r;
    describeAll();
    // Has to follow describeAll, which assigns the ids compared here. The stable sort keeps items
    // with equal ids in netlist order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return naturalCompare(a->mfgId.c_str(), b->mfgId.c_str()) < 0;
    });
    return 0;
}

int bomReport::readLayoutNetlist() {
    // Earlier results go first, so after a failed load the report is empty and does not show the
    // previous netlist.
    items.clear();
    rawItems.clear();
    std::vector<std::string> lines;
    if (!readLines(netlistPath, lines)) {
        say(bommsg::cannotOpenNetlist, "Unable to open layout netlist file:  " + netlistPath);
        return 1;
    }
    if (lines.empty()) return 1;
    // A first line starting with "*" must begin with "*La" in any case; one that starts otherwise
    // is let through. Indexing the first character works because readLines keeps no empty lines.
    if (lines[0][0] == '*' && !plat::equalNoCase(std::string_view(lines[0]).substr(0, 3), "*La")) return 1;
    std::vector<std::unique_ptr<bomRawItem>> read;
    std::size_t at = 1;
    std::string line = at < lines.size() ? lines[at++] : std::string();
    // An empty string can only mean the end, since empty lines were dropped while reading.
    while (!line.empty()) {
        if (line.find("*component") == std::string::npos) {
            line = at < lines.size() ? lines[at++] : std::string();
            continue;
        }
        auto raw = std::make_unique<bomRawItem>();
        // The component's reader moves both the position and the line forward, so the loop goes on
        // without fetching a line itself.
        if (const int r = raw->read(lines, at, line)) return r;
        read.push_back(std::move(raw));
    }
    // Stored only once the whole file has been read; a bad component returns earlier and leaves no
    // partial list.
    rawItems = std::move(read);
    return 0;
}

int bomReport::group() {
    items.clear();
    // The group key in a hash (part, package, attributes by name, all ignoring case): a large
    // netlist groups in one pass instead of comparing every part with every item.
    std::unordered_map<std::string, bomItem*> byKey;
    auto keyOf = [](const bomRawItem& r) {
        std::vector<std::string> attrs;
        for (const auto& [name, value] : r.attributes) attrs.push_back(upperCase(name) + "=" + upperCase(value));
        // Sorting makes the order of attributes irrelevant. RES in PK1 with VALUE=1k and
        // TOLERANCE=1% gives RES, PK1, TOLERANCE=1%, VALUE=1K, joined by line feeds.
        std::sort(attrs.begin(), attrs.end());
        std::string key = upperCase(r.partName) + '\n' + upperCase(r.packageType);
        for (const std::string& a : attrs) key += '\n' + a;
        return key;
    };
    for (auto& raw : rawItems) {
        bomItem* into = nullptr;
        const std::string key = keyOf(*raw);
        // The key only finds the candidate; matches has the final word, and a part it refuses
        // starts an item of its own.
        if (auto at = byKey.find(key); at != byKey.end() && at->second->matches(*raw) == 0) into = at->second;
        if (into) {
            into->refs.push_back(raw->refDes);
        } else {
            auto item = std::make_unique<bomItem>();
            item->partName = raw->partName;
            item->packageType = raw->packageType;
            item->refDes = raw->refDes;
            item->attributes = raw->attributes;
            item->refs.push_back(raw->refDes);
            // The map holds plain pointers. They stay valid while `items` grows, because the
            // vector moves the owning pointers and not the items.
            byKey.emplace(key, item.get());
            items.push_back(std::move(item));
        }
        raw->grouped = true;
    }
    for (auto& item : items)
        std::stable_sort(item->refs.begin(), item->refs.end(), [](const std::string& a, const std::string& b) {
            return naturalCompare(a.c_str(), b.c_str()) < 0;
        });
    grouped = true;
    return 0;
}

// Finds each item's manufacturer entry and from it fills the output attributes and the id. An item
// without an entry falls back on its own attributes and its part name.
int bomReport::describeAll() {
    for (auto& item : items) {
        const compDescItem* entry = nullptr;
        for (const auto& g : descriptions) {
            if (!plat::equalNoCase(g->name(), item->partName)) continue;
            if (const compDescEntry* pkg = g->find(item->packageType.c_str())) {
                for (const auto& mfg : pkg->items()) {
                    // An entry fits when it has each of the item's attributes with an equal value;
                    // further ones such as DESC do not matter. An item with no attributes takes
                    // the first entry of its package.
                    bool all = true;
                    for (const auto& [name, value] : item->attributes) {
                        const attrPair* p = mfg->attributes().find(name.c_str());
                        all = all && p && p->value && plat::equalNoCase(p->value, value);
                    }
                    if (all) {
                        entry = mfg.get();
                        break;
                    }
                }
            }
            // loadDescriptions keeps a single group per part name, so there is no point in
            // searching further.
            break;
        }
        item->outputAttributes.clear();
        // For each column the description's value comes first, then the item's own attribute, then
        // for PKGTYPE the package unless it is "NONE". A column with none of these is left out,
        // not written empty.
        for (const bomColumn& c : columns) {
            const attrPair* p = entry ? entry->attributes().find(c.name.c_str()) : nullptr;
            if (p && p->value) {
                item->outputAttributes.emplace_back(c.name, p->value);
                continue;
            }
            bool done = false;
            for (const auto& [name, value] : item->attributes)
                if (!done && plat::equalNoCase(name, c.name)) {
                    item->outputAttributes.emplace_back(c.name, value);
                    done = true;
                }
            if (!done && plat::equalNoCase(c.name, "PKGTYPE") && !plat::equalNoCase(item->packageType, "NONE"))
                item->outputAttributes.emplace_back("PKGTYPE", item->packageType);
        }
        item->described = entry != nullptr;
        item->mfgId = entry ? entry->name() : item->partName;
    }
    return 0;
}

// The pointer refers into `columns` and is valid only until those are parsed again. Null means no
// such column; a column without a label gives an empty string.
const std::string* bomReport::columnLabel(const std::string& name) const {
    for (const bomColumn& c : columns)
        if (plat::equalNoCase(c.name, name)) return &c.label;
    return nullptr;
}

// Not const, because formatting stores the lines in the items. They are rebuilt on each call, so
// tabbed lines left by dialogLines do no harm.
std::string bomReport::textReport() {
    std::string out = "Bill of Materials\n" + designName + "\n" + localTimeText() + "\n\n\n";
    out += padded("Item", bomItemWidth) + padded("Count", bomCountWidth) + padded("Mfg ID", bomMfgWidth) +
           padded("Attributes", bomAttrWidth) + padded("RefDes", bomRefWidth) + "\n\n";
    int number = 1;
    for (auto& item : items) {
        item->formatLines(false, *this);
        // Only an item's first line carries the number; its continuation lines get blanks of the
        // same width.
        for (std::size_t k = 0; k < item->lines.size(); ++k)
            out += padded(k == 0 ? std::to_string(number) : std::string(), bomItemWidth) + item->lines[k] + "\n";
        out += "\n";
        ++number;
    }
    return out;
}

// Writes one record for each pair of reference and attribute: two references with three attributes
// give six records. An item without attributes still gets one record per reference, with both
// fields empty.
std::string bomReport::databaseText() const {
    std::string out;
    for (const auto& item : items) {
        const std::string mfg = dbField(item->mfgId);
        for (const std::string& ref : item->refs) {
            if (item->outputAttributes.empty()) {
                out += mfg + "," + dbField(ref) + ",,;\n";
                continue;
            }
            for (const auto& [name, value] : item->outputAttributes)
                out += mfg + "," + dbField(ref) + "," + dbField(name) + "," + dbField(value) + ";\n";
        }
    }
    return out;
}

// Same numbering as the text report, but with tabs between the columns instead of padding.
std::vector<std::string> bomReport::dialogLines() {
    std::vector<std::string> out;
    int number = 1;
    for (auto& item : items) {
        item->formatLines(true, *this);
        for (std::size_t k = 0; k < item->lines.size(); ++k)
            out.push_back((k == 0 ? std::to_string(number) : std::string(" ")) + "\t" + item->lines[k]);
        ++number;
    }
    return out;
}

int bomReport::writeText(const std::string& path) {
    if (plat::writeFileAtomic(path, textReport()) != 0) {
        say(bommsg::cannotOpenForWriting, "Cannot open file for writing  " + path);
        return bommsg::cannotOpenForWriting;
    }
    return 0;
}

int bomReport::writeDatabase(const std::string& path) {
    if (plat::writeFileAtomic(path, databaseText()) != 0) {
        say(bommsg::cannotOpenForWriting, "Cannot open file for writing  " + path);
        return bommsg::cannotOpenForWriting;
    }
    return 0;
}

// Any setting other than DATABASE, an empty one included, gives the text report.
int bomReport::saveTo(const std::string& path) {
    return plat::equalNoCase(cfg_BOMOUTPUTTYPE.value, "DATABASE") ? writeDatabase(path) : writeText(path);
}

int bomReport::print(const std::function<int(const std::string&, const std::string&)>& printer) {
    char pattern[] = "/tmp/bomXXXXXX.bom";
    // The 4 is the length of ".bom", which stays behind the replaced characters. The name is
    // filled in place, so the pattern has to be a writable array.
    const int fd = ::mkstemps(pattern, 4);
    if (fd < 0) {
        say(bommsg::cannotOpenTemporary, "Cannot open temporary file");
        return bommsg::cannotOpenTemporary;
    }
    ::close(fd);
    int r = writeText(pattern);
    if (r == 0 && printer) printer(pattern, "Bill of Materials Report");
    // Removed as soon as the printer returns, so the printer must have finished with the file by
    // then. This also clears up after a failed write.
    std::filesystem::remove(pattern);
    return r;
}
