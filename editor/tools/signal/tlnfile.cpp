/*
 * Turns the text of a transmission-line file into linked records, then thins them out for the
 * writer. Reading works with one line of look-ahead: nextSignal, skipSignal and readSignal put
 * back the line that ends their part, so the next step starts on it. Couplings name their
 * segments, so they are resolved after the signals are read, and the flag they set on a segment
 * keeps mergeSeries away from it. Groups, couplings and the name index hold raw pointers into
 * lists that own the records, so a joined segment or a dropped coupling is marked and stays
 * allocated.
 */
#include "editor/tools/signal/tlnfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "editor/netlist/viewerlink.h"
#include "runtime/strex.h"
#include "runtime/textutil.h"
#include "runtime/viewermessage.h"

namespace {

// Size of one read, not a limit on the line: readModelLine joins as many pieces as a line needs.
constexpr int lineSize = 1024;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Splits at runs of blanks and tabs, so leading, trailing and repeated blanks give no empty
// tokens; a blank line gives an empty list.
std::vector<std::string> splitTokens(const char* line) {
    std::vector<std::string> tokens;
    const char* p = line;
    while (*p) {
        while (*p && isBlank(*p)) ++p;
        const char* start = p;
        while (*p && !isBlank(*p)) ++p;
        if (p > start) tokens.emplace_back(start, p - start);
    }
    return tokens;
}

// A line shorter than the word fails at its terminating zero, before anything beyond it is read.
bool startsNoCase(const char* line, const char* word) {
    for (; *word; ++line, ++word) {
        if (std::tolower(static_cast<unsigned char>(*line)) != std::tolower(static_cast<unsigned char>(*word)))
            return false;
    }
    return true;
}

// A signal header: "*" and no blank.
bool isHeader(const char* line) { return line[0] == '*' && !std::strpbrk(line, " \t"); }
// The blank is what separates the two uses of "*": "*CLK" opens signal CLK, while "* CLK" is a
// remark.
bool isComment(const char* line) { return line[0] == '*' && std::strpbrk(line, " \t"); }

// The number after `prefix` characters of the token (a prefix such as "len="); false when the token
// is too short or the rest is no finite number.
bool valueAfter(const std::string& token, std::size_t prefix, double& out) {
    // The prefix is skipped by count and not compared, so "len=0.02" with prefix 4 reads "0.02".
    // On failure `out` keeps its value.
    if (token.size() <= prefix) return false;
    double v = 0;
    if (parseEngValue(token.c_str() + prefix, &v) != 0 || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

// Going through unsigned char matters: std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string tlnLowerKey(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Opening failure shows in ok_ and *status and does not throw here; readModelLine then refuses to
// read, so the reading methods find no lines. A null minLength is treated as empty text.
tlnFile::tlnFile(const pathName& path, const char* minLength, viewerLink* link, int* status, const char* packageMapPath)
    : zfile(path, "rt"), link_(link), minLengthText_(minLength ? minLength : "") {
    ok_ = state() == stateFailed ? 0 : 1;
    if (status) *status = ok_ ? 0 : -1;
    double v = 0;
    // A minimum that does not read as a number is 0: every segment then counts as long.
    if (parseEngValue(minLengthText_.c_str(), &v) == 0 && std::isfinite(v)) minLength_ = v;

    // A map that cannot be opened yields no lines and leaves tokens unmapped. Lines with fewer
    // than two tokens are ignored, and tokens after the second are not used.
    if (packageMapPath && *packageMapPath) {
        std::ifstream map(packageMapPath);
        std::string line;
        while (std::getline(map, line)) {
            line.resize(std::min(line.size(), line.find_first_of("\r\n")));
            const std::vector<std::string> t = splitTokens(line.c_str());
            if (t.size() < 2) continue;
            packageIndex_[tlnLowerKey(t[0])] = packageMap_.size();  // the entry read last wins
            packageMap_.emplace_back(t[0], t[1]);
        }
    }
}

tlnFile::~tlnFile() = default;

// Delivers the next line that carries content, without its line end; false means the end of the
// file or a file that did not open. `start` receives the position before any skipped lines, so
// restoring it makes the next read skip them again and arrive at the same line.
bool tlnFile::readModelLine(std::string& line, long* start) {
    if (!ok_) return false;
    if (start && tell(start) != 0) return false;
    // Whole lines of any length: the raw pieces of one line are joined, then the file's rule for
    // comment and empty lines applies to the line as a whole.
    char piece[lineSize];
    for (;;) {
        line.clear();
        bool ended = false;
        // A piece without a newline is either part of a longer line or the file's unterminated
        // last line; the loop goes on until a newline arrives or nothing more can be read.
        while (!ended && readLine(piece, sizeof piece, nullptr, 1)) {
            line += piece;
            ended = !line.empty() && line.back() == '\n';
        }
        // Even an empty line brings its newline, so empty text here means that nothing was left to
        // read.
        if (line.empty()) return false;
        if (line[0] == '#' || line[0] == 26 || line[0] == '\n') continue;
        line.resize(std::min(line.size(), line.find_first_of("\r\n")));
        // A line holding just a carriage return and newline passes the test above and becomes
        // empty here; the loop then goes on to the next one.
        if (!line.empty()) return true;
    }
}

void tlnFile::restore(long position) { seek(position, SEEK_SET); }

// Looks the token up regardless of case; one without an entry comes back unchanged, in its own
// spelling.
std::string tlnFile::mapToken(const std::string& token) const {
    const auto it = packageIndex_.find(tlnLowerKey(token));
    return it == packageIndex_.end() ? token : packageMap_[it->second].second;
}

// The signal name in front keeps equal node names of different signals apart. It comes from
// signalName_, so that must be set before records are read: in signal CLK, node 7 becomes "CLK^7".
std::string tlnFile::qualify(const std::string& token) const { return signalName_ + "^" + mapToken(token); }

// "0" stays bare because it is the common reference of all signals. The test is repeated after
// mapping, since the package map may turn a token into "0".
std::string tlnFile::qualifyReference(const std::string& token) const {
    if (token.empty() || token == "0") return "0";
    const std::string mapped = mapToken(token);
    return mapped == "0" ? "0" : signalName_ + "^" + mapped;
}

// Without a link the message is dropped silently. The text is cut to the field limit before it is
// sent.
void tlnFile::report(unsigned number, const std::string& text) const {
    if (!link_) return;
    std::string message = strEx::fromResource(number);
    if (!message.empty()) message += ' ';
    message += text;
    if (message.size() > viewerMessage::fieldLimit) message.resize(viewerMessage::fieldLimit);
    std::string file;
    fileName(file);
    viewerMessage m(message.c_str(), 1, static_cast<int>(number), "", file.c_str(), "Draftworks", 1);
    link_->sendMessage(m);
}

// A bad record costs just itself: it is counted and reported, and the caller goes on with the next
// line.
void tlnFile::skipRecord(const char* line) {
    ++skipped_;
    report(msgTlnRecordSkipped, signalName_ + ": " + line);
}

// The header is consumed before the arguments are checked, so a null buffer still moves on to that
// signal. A name too long for the buffer is cut, while signalName() keeps it whole.
char* tlnFile::nextSignal(char* name, int size) {
    if (!nextSignal() || !name || size <= 0) return nullptr;
    std::snprintf(name, static_cast<std::size_t>(size), "%s", signalName_.c_str());
    return name;
}

// Finds the next header by passing over remarks.
bool tlnFile::nextSignal() {
    std::string line;
    long start = 0;
    while (readModelLine(line, &start)) {
        if (isHeader(line.c_str())) {
            signalName_ = line.substr(1);
            return true;
        }
        if (isComment(line.c_str())) continue;
        // Typically this is the first coupling; putting it back lets readCouplings see it.
        restore(start);
        return false;
    }
    return false;
}

void tlnFile::skipSignal() {
    std::string line;
    long start = 0;
    while (readModelLine(line, &start)) {
        // A comment inside the signal does not end it; the next header does.
        if (isHeader(line.c_str())) {
            restore(start);
            return;
        }
    }
}

// Expects name, node, reference, node, reference ahead of the length for a named record, and
// keyword, node, node for a "TLINE"; so at least 10 or 8 tokens. The five values are parsed before
// anything is stored, so a rejected record leaves no trace in the model.
bool tlnFile::readSegment(const std::vector<std::string>& t, bool named) {
    const std::size_t first = named ? 5 : 3;  // index of the length token
    if (t.size() < first + 5) return false;
    double len = 0, r = 0, l = 0, g = 0, c = 0;
    if (!valueAfter(t[first], 4, len) || !valueAfter(t[first + 1], 2, r) || !valueAfter(t[first + 2], 2, l) ||
        !valueAfter(t[first + 3], 2, g) || !valueAfter(t[first + 4], 2, c))
        return false;
    auto s = std::make_unique<tlnSegment>();
    if (named) {
        s->name = t[0];
        s->ends[0] = {qualify(t[1]), qualifyReference(t[2])};
        s->ends[1] = {qualify(t[3]), qualifyReference(t[4])};
    } else {
        s->ends[0] = {qualify(t[1]), "0"};
        s->ends[1] = {qualify(t[2]), "0"};
    }
    s->length = len;
    // The file gives R, L, G and C per unit length. Storing totals lets mergeSeries and summarize
    // simply add them: 5 per metre over 0.02 m is kept as 0.1.
    s->R = r * len;
    s->L = l * len;
    s->G = g * len;
    s->C = c * len;
    // A length equal to the minimum already counts as long, which keeps the segment out of
    // mergeSeries.
    s->isLong = minLength_ <= len ? 1 : 0;
    s->signalId = signals_.empty() ? 0 : signals_.back().id;
    s->index = segments_.size();
    // emplace does not replace an entry, so for a repeated name couplings go to the segment read
    // first. The pointer stays valid when segments_ grows, since the list moves its owners and not
    // the segments.
    if (!s->name.empty()) segmentByName_.emplace(tlnLowerKey(s->name), s.get());
    segments_.push_back(std::move(s));
    return true;
}

bool tlnFile::readVia(const std::vector<std::string>& t) {
    double c = 0;
    if (t.size() < 3 || !valueAfter(t[2], 2, c)) return false;
    auto v = std::make_unique<tlnVia>();
    v->node = qualify(t[1]);
    v->signalId = signals_.empty() ? 0 : signals_.back().id;
    // For example, 0.5 is taken as picofarads and stored as 5e-13, while 5e-13 is already in
    // farads and stays as it is.
    v->capacitance = c > 1e-10 ? c / 1e12 : c;  // values above 1e-10 are picofarads
    vias_.push_back(std::move(v));
    return true;
}

// The first five characters of the third token are skipped as a prefix; a token with nothing after
// them leaves the alias empty. The device waits in signalDevices_ until keepDevicePins, which
// gives a caller the chance to set its net name.
bool tlnFile::readDevice(const std::vector<std::string>& t) {
    if (t.size() < 3) return false;
    auto d = std::make_unique<tlnDevice>();
    d->pinKey = qualify(t[1]);
    d->alias = t[2].size() > 5 ? mapToken(t[2].substr(5)) : std::string();
    signalDevices_.push_back(std::move(d));
    return true;
}

// Reads the records of one signal, up to the first line that is neither a record nor a remark. A
// signal met again, in whatever case, gets no second entry in signals_, so a summary shows it
// once.
void tlnFile::readSignal(const char* netName) {
    signalName_ = netName ? netName : "";
    if (signalKeys_.insert(tlnLowerKey(signalName_)).second) signals_.push_back({signalName_, nextSignalId_++});

    std::string text;
    long start = 0;
    while (readModelLine(text, &start)) {
        const char* line = text.c_str();
        if (isComment(line)) continue;
        bool recognised = true;
        bool good = false;
        // "TLINE" has to be tested before "T", which it also matches; otherwise its tokens would
        // be read with the layout of a named segment.
        if (startsNoCase(line, "TLINE")) good = readSegment(splitTokens(line), false);
        else if (startsNoCase(line, "T")) good = readSegment(splitTokens(line), true);
        else if (startsNoCase(line, "VIA")) good = readVia(splitTokens(line));
        else if (startsNoCase(line, "DEVICE")) good = readDevice(splitTokens(line));
        else recognised = false;
        if (!recognised) {
            restore(start);  // the next step reads it
            return;
        }
        if (!good) skipRecord(line);
    }
}

// Unnamed "TLINE" segments are not in the index, so no coupling can refer to them.
tlnSegment* tlnFile::findSegment(const std::string& n) const {
    const auto it = segmentByName_.find(tlnLowerKey(n));
    return it == segmentByName_.end() ? nullptr : it->second;
}

// Expects name, segment, segment, inductance and capacitance in that order. It must run after the
// signals are read, because it looks segments up by name, and before mergeSeries, which relies on
// the `coupled` flag set here.
int tlnFile::readCouplings() {
    std::string text;
    while (readModelLine(text, nullptr)) {
        const char* line = text.c_str();
        if (line[0] != 'K' && line[0] != 'k') return 1;
        const std::vector<std::string> t = splitTokens(line);
        double lm = 0, cm = 0;
        if (t.size() < 5 || !valueAfter(t[3], 3, lm) || !valueAfter(t[4], 3, cm)) {
            skipRecord(line);
            continue;
        }
        tlnSegment* a = findSegment(t[1]);
        tlnSegment* b = findSegment(t[2]);
        if (!a || !b) continue;  // a coupling to a segment not read is ignored
        a->coupled = b->coupled = 1;
        auto k = std::make_unique<tlnCoupling>();
        k->name = t[0];
        k->first = a;
        k->second = b;
        // Per-length values become totals over the first named segment: 2e-7 per metre on a 0.05 m
        // segment gives 1e-8.
        k->lm = lm * a->length;
        k->cm = cm * a->length;
        couplings_.push_back(k.get());
        couplingStore_.push_back(std::move(k));
    }
    return 0;
}

// Ownership moves to devicePins_; the clear removes the null pointers left behind, so the next
// signal starts with an empty list.
void tlnFile::keepDevicePins() {
    for (auto& d : signalDevices_) devicePins_.push_back(std::move(d));
    signalDevices_.clear();
}

// With `sum` 1 the values of a repeated coupling are added to the one kept; with 0 they are
// discarded and the groups are rebuilt. Other values discard them and leave the groups alone.
void tlnFile::mergeCouplings(int sum) {
    // One walk in list order drops every later coupling of the same two segments (either order)
    // into the first one, which is what repeated pairwise passes come to.
    struct pairHash {
        std::size_t operator()(const std::pair<const void*, const void*>& p) const {
            return std::hash<const void*>()(p.first) * 31u ^ std::hash<const void*>()(p.second);
        }
    };
    std::unordered_map<std::pair<const void*, const void*>, tlnCoupling*, pairHash> kept;
    for (auto& k : couplingStore_) k->visited = 0;
    for (tlnCoupling* k : couplings_) {
        if (k->dropped) continue;
        const void* a = k->first;
        const void* b = k->second;
        // Ordering the two addresses gives the couplings A-B and B-A the same key.
        if (b < a) std::swap(a, b);
        auto [it, added] = kept.emplace(std::make_pair(a, b), k);
        if (added) {
            k->visited = 1;
            continue;
        }
        k->dropped = 1;
        if (sum == 1) {
            it->second->lm += k->lm;
            it->second->cm += k->cm;
        }
    }
    // Removes pointers from the working list; the couplings themselves remain in couplingStore_.
    couplings_.erase(std::remove_if(couplings_.begin(), couplings_.end(), [](tlnCoupling* k) { return k->dropped; }),
                     couplings_.end());
    if (sum != 0) return;

    // Groups: the connected sets of coupled segments, in the order in which they were begun; a
    // group joined to an earlier one moves its couplings to the end of that one.
    groups_.clear();
    // Works as a union-find: groupOf keeps the group number a segment first received, and find
    // follows `parent` from there to the group that now holds it. A merge therefore needs no
    // update of the segments already placed.
    std::vector<std::size_t> parent;  // group -> the group it went into
    std::vector<bool> live;
    std::unordered_map<const tlnSegment*, std::size_t> groupOf;
    auto find = [&parent](std::size_t g) {
        while (parent[g] != g) g = parent[g] = parent[parent[g]];
        return g;
    };
    auto holding = [&](const tlnSegment* s, std::size_t& g) {
        const auto it = groupOf.find(s);
        if (it == groupOf.end()) return false;
        g = find(it->second);
        return true;
    };
    for (tlnCoupling* k : couplings_) {
        std::size_t g1 = 0, g2 = 0;
        const bool has1 = holding(k->first, g1);
        const bool has2 = holding(k->second, g2);
        std::size_t target = 0;
        // The coupling links two groups, and the one holding its first segment takes the other in.
        // With A-B in group 0 and C-D in group 1, a coupling B-C leaves group 0 with A-B, C-D, B-C
        // and group 1 empty.
        if (has1 && has2 && g1 != g2) {
            std::vector<tlnCoupling*>& into = groups_[g1];
            into.insert(into.end(), groups_[g2].begin(), groups_[g2].end());
            groups_[g2].clear();
            live[g2] = false;
            parent[g2] = g1;
            target = g1;
        } else if (has1) {
            target = g1;
        } else if (has2) {
            target = g2;
        } else {
            // groups_, parent and live grow together, so one number indexes all three; a new group
            // is its own parent.
            target = groups_.size();
            groups_.emplace_back();
            parent.push_back(target);
            live.push_back(true);
        }
        groups_[target].push_back(k);
        groupOf.emplace(k->first, target);
        groupOf.emplace(k->second, target);
    }
    std::vector<std::vector<tlnCoupling*>> kept_groups;
    // Emptied groups are left out now and not during the walk, where erasing one would shift the
    // numbers that parent and groupOf hold.
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (live[g]) kept_groups.push_back(std::move(groups_[g]));
    }
    groups_ = std::move(kept_groups);
}

// Three digits are a minimum width: _P_001, later _P_1000.
std::string tlnFile::nextElementName() {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "_P_%03ld", ++lineCounter_);
    return buffer;
}

// Replaces two short, uncoupled segments meeting at a plain node by one with summed values, and
// repeats until a pass joins nothing. Four segments of length 1 in a chain, with minimum 5, become
// two of 2 and then one of 4. With a minimum of 0 every segment of non-negative length is long and
// nothing is joined.
void tlnFile::mergeSeries() {
    // Node texts (ignoring case) become numbers once, so the passes below compare integers. Per
    // node: the ends that name it, whether it is fixed, the segments ending on it, its vias.
    std::unordered_map<std::string, int> idOf;
    std::vector<int> endCount;
    std::vector<char> hasDot;
    std::vector<std::vector<tlnSegment*>> onNode;
    std::vector<std::vector<tlnVia*>> viasOn;
    auto idFor = [&](const std::string& node) {
        const auto [it, added] = idOf.emplace(tlnLowerKey(node), static_cast<int>(endCount.size()));
        if (added) {
            endCount.push_back(0);
            hasDot.push_back(node.find('.') != std::string::npos ? 1 : 0);
            onNode.emplace_back();
            viasOn.emplace_back();
        }
        return it->second;
    };
    std::vector<std::array<int, 2>> endIds;  // by segment index
    // A join takes two segments out of play and adds one, so there are fewer joins than original
    // segments and twice their number is enough.
    endIds.reserve(segments_.size() * 2);
    for (const auto& s : segments_) {
        std::array<int, 2> ids{};
        for (int e = 0; e < 2; ++e) {
            ids[e] = idFor(s->ends[e].node);
            ++endCount[ids[e]];
            onNode[ids[e]].push_back(s.get());
        }
        endIds.push_back(ids);
    }
    for (const auto& v : vias_) viasOn[idFor(v->node)].push_back(v.get());
    // A node must survive when three or more ends meet there or its text has a dot, as in the pin
    // U1.3. The counts need no update after a join: the new segment puts one end on each far node
    // where an absorbed one had its own.
    auto isFixed = [&](int id) { return endCount[id] >= 3 || hasDot[id]; };
    // Coupled segments stay whole because couplings point to them and carry totals worked out for
    // their length.
    auto takesPart = [](const tlnSegment* s) { return !s->visited && !s->joined && !s->isLong && !s->coupled; };

    for (bool joinedAny = true; joinedAny;) {
        joinedAny = false;
        for (const auto& s : segments_) s->visited = 0;
        // Loops by index because segments_ grows inside the body, which would invalidate
        // iterators.
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            tlnSegment* s = segments_[i].get();
            if (!takesPart(s)) continue;
            s->visited = 1;
            for (int end = 0; end < 2; ++end) {
                const int id = endIds[i][end];
                if (isFixed(id)) continue;
                tlnSegment* partner = nullptr;
                int partnerEnd = 0;
                for (tlnSegment* o : onNode[id]) {
                    // Absorbed segments are still listed on their nodes; takesPart filters them
                    // out.
                    if (o == s || !takesPart(o) || (partner && partner->index < o->index)) continue;
                    partner = o;
                    partnerEnd = endIds[o->index][0] == id ? 0 : 1;
                }
                if (!partner) continue;

                partner->visited = 1;
                const tlnEnd& far = s->ends[1 - end];
                const tlnEnd& partnerFar = partner->ends[1 - partnerEnd];
                const int farId = endIds[i][1 - end];
                const int partnerFarId = endIds[partner->index][1 - partnerEnd];
                // Vias on the shared node move to the far end of this segment.
                if (farId != id && !viasOn[id].empty()) {
                    for (tlnVia* v : viasOn[id]) {
                        v->node = far.node;
                        viasOn[farId].push_back(v);
                    }
                    viasOn[id].clear();
                }
                auto n = std::make_unique<tlnSegment>();
                n->name = "T_" + nextElementName();
                n->ends[0] = {far.node, "0"};
                n->ends[1] = {partnerFar.node, "0"};
                n->signalId = s->signalId;
                n->length = s->length + partner->length;
                n->R = s->R + partner->R;
                n->L = s->L + partner->L;
                n->G = s->G + partner->G;
                n->C = s->C + partner->C;
                // Once the sum reaches the minimum, the segment stops growing: with minimum 5,
                // lengths 2, 3 and 4 in a row give one of 5, and the 4 stays alone.
                n->isLong = minLength_ <= n->length ? 1 : 0;
                // Marked as visited so that it waits for the next pass, although the loop still
                // comes to it in this one.
                n->visited = 1;
                // Must equal its position in segments_, since endIds is looked up by this index.
                n->index = segments_.size();
                s->joined = partner->joined = 1;
                onNode[farId].push_back(n.get());
                onNode[partnerFarId].push_back(n.get());
                endIds.push_back({farId, partnerFarId});
                segments_.push_back(std::move(n));
                joinedAny = true;
                break;  // this segment is absorbed
            }
        }
    }
}

// Adds up all segments in the list, including absorbed ones and their replacements, so it has to
// run before mergeSeries to count lengths once.
std::vector<tlnSummary> tlnFile::summarize(int column, int direction) const {
    std::vector<tlnSummary> table;
    std::unordered_map<int, std::size_t> rowOf;
    struct couplingSums {
        double lm = 0, cm = 0;
    };
    std::vector<couplingSums> sums(signals_.size());
    for (const tlnSignal& s : signals_) {
        rowOf[s.id] = table.size();
        tlnSummary row;
        row.signalName = s.name;
        table.push_back(row);
    }
    for (const auto& s : segments_) {
        const auto it = rowOf.find(s->signalId);
        if (it == rowOf.end()) continue;
        tlnSummary& row = table[it->second];
        ++row.segmentCount;
        row.length += s->length;
        row.L += s->L;
        row.R += s->R;
        row.C += s->C;
    }
    for (const auto& v : vias_) {
        const auto it = rowOf.find(v->signalId);
        if (it != rowOf.end()) table[it->second].viaC += v->capacitance;
    }
    for (const tlnCoupling* k : couplings_) {
        const auto a = rowOf.find(k->first->signalId);
        const auto b = rowOf.find(k->second->signalId);
        if (a != rowOf.end()) {
            sums[a->second].lm += k->lm;
            sums[a->second].cm += k->cm;
        }
        // A coupling counts for both signals, but a single time when both segments belong to the
        // same one.
        if (b != rowOf.end() && (a == rowOf.end() || b->second != a->second)) {
            sums[b->second].lm += k->lm;
            sums[b->second].cm += k->cm;
        }
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The figure combines the inductive and capacitive ratios as a root of squares: 0.3 and
        // 0.4 give 0.5. A zero L or C makes its ratio 0 and avoids the division. This comes before
        // sorting, because sums[i] matches table[i] in reading order.
        const double a = table[i].L != 0 ? sums[i].lm / table[i].L : 0;
        const double b = table[i].C != 0 ? sums[i].cm / table[i].C : 0;
        table[i].coupling = std::sqrt(a * a + b * b);
    }
    const int col = std::clamp(column, 0, 5);
    auto value = [col](const tlnSummary& s) {
        switch (col) {
        case 0: return s.coupling;
        case 1: return s.length;
        case 2: return s.L;
        case 3: return s.R;
        case 4: return s.C;
        default: return s.viaC;
        }
    };
    if (direction > 0) {
        std::stable_sort(table.begin(), table.end(),
                         [&value](const tlnSummary& a, const tlnSummary& b) { return value(a) > value(b); });
    } else {
        std::stable_sort(table.begin(), table.end(),
                         [&value](const tlnSummary& a, const tlnSummary& b) { return value(a) < value(b); });
    }
    return table;
}

// Relies on the groups from mergeCouplings(0); without them just the entry itself is selected.
// Selections are set and not cleared, so earlier ones remain.
int tlnFile::selectCoupled(std::size_t entry, std::vector<tlnSelectEntry>& entries) const {
    if (entry >= entries.size()) return -1;
    const std::vector<std::string> words = splitTokens(entries[entry].text.c_str());
    if (words.empty()) return -1;
    entries[entry].selected = 1;
    const std::string wanted = tlnLowerKey(words[0]);
    // Recovers the signal from a qualified node by taking what precedes "^": "CLK^7" gives "clk".
    auto signalPart = [](const std::string& node) { return tlnLowerKey(node.substr(0, node.find('^'))); };
    for (const auto& group : groups_) {
        bool touches = false;
        for (const tlnCoupling* k : group) {
            for (const tlnSegment* s : {k->first, k->second}) {
                for (const tlnEnd& e : s->ends) touches = touches || signalPart(e.node) == wanted;
            }
        }
        // One segment of the wanted signal is enough to select every signal in the group,
        // including those coupled to it through others.
        if (!touches) continue;
        for (const tlnCoupling* k : group) {
            for (const tlnSegment* s : {k->first, k->second}) {
                for (const tlnEnd& e : s->ends) {
                    const std::string sig = signalPart(e.node);
                    for (tlnSelectEntry& candidate : entries) {
                        const std::vector<std::string> w = splitTokens(candidate.text.c_str());
                        if (!w.empty() && tlnLowerKey(w[0]) == sig) candidate.selected = 1;
                    }
                }
            }
        }
    }
    return 0;
}

// An unusable buffer returns before the counter moves, so no number is lost. With the default
// prefix the first name is $$P001.
void tlnFile::nextNodeName(char* buffer, int size) {
    if (!buffer || size <= 0) return;
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s%03ld", nodePrefix_.c_str(), ++nodeCounter_);
}

std::string tlnFile::nextNodeName() {
    // Holds 31 characters, so a prefix set by the caller must leave room for the number or names
    // would be cut and could repeat.
    char buffer[32];
    nextNodeName(buffer, sizeof buffer);
    return buffer;
}

void readAndPrepareTln(tlnFile& file) {
    while (file.nextSignal()) {
        // Copied because readSignal assigns signalName_ from its argument, which would otherwise
        // point into that same string.
        const std::string name = file.signalName();
        file.readSignal(name.c_str());
        file.keepDevicePins();
    }
    file.readCouplings();
    file.mergeCouplings(0);
    file.mergeSeries();
    file.mergeCouplings(1);
}
