#include "editor/netlist/earlylines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "editor/netlist/flatnetlist.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/netnames.h"
#include "editor/netlist/templatepins.h"
#include "platform/base/nocase.h"

namespace {

// A node's place in an early line: the member's index between two marks no template text holds.
constexpr char placeOpen = '\x01';
constexpr char placeClose = '\x02';

// The record as the stages see it once its nets are named, each member's net shown as the place
// of its node.
class placesView : public expansionContext {
public:
    explicit placesView(const nlPartRec& r) : r_(r) {
        std::size_t count = 0;
        for (const pinGroup& g : r.pins) count += g.members.size();
        places_.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            places_[i].name = std::string(1, placeOpen) + std::to_string(i) + std::string(1, placeClose);
    }
    const std::string* findAttribute(std::string_view name) const override { return r_.findAttribute(name); }
    const expansionContext* parent() const override { return r_.parent(); }
    std::string pathText() const override { return r_.pathText(); }
    int toolType() const override { return r_.toolType(); }
    bool hierarchicalNetlist() const override { return r_.hierarchicalNetlist(); }
    bool subcircuitParameter(const std::string& n, std::string& d) const override {
        return r_.subcircuitParameter(n, d);
    }
    std::string parameterList() const override { return r_.parameterList(); }
    std::size_t pinGroupCount() const override { return r_.pins.size(); }
    std::string_view pinGroupName(std::size_t group) const override { return r_.pins[group].name; }
    std::size_t pinMemberCount(std::size_t group) const override { return r_.pins[group].members.size(); }
    std::string_view pinMemberName(std::size_t group, std::size_t member) const override {
        return r_.pins[group].members[member].name;
    }
    const templateNet* pinMemberNet(std::size_t group, std::size_t member) const override {
        const pinRec& m = r_.pins[group].members[member];
        if (!m.conn) return nullptr;
        return &places_[static_cast<std::size_t>(&m - r_.pins.front().members.begin())];
    }
    bool subcircuitSetting(const char* key, std::string& value) const override {
        return r_.subcircuitSetting(key, value);
    }
    unsigned recordFlags() const override { return r_.recordFlags(); }
    long x() const override { return r_.x(); }
    long y() const override { return r_.y(); }
    int pageNumber() const override { return r_.pageNumber(); }
    std::string implementationText() const override { return r_.implementationText(); }
    std::string instanceKey() const override { return r_.instanceKey(); }

private:
    const nlPartRec& r_;
    std::vector<templateNet> places_;
};

// Counts what the stages would report while a line is tried, and lets nothing through.
class quietHandler : public netlistErrorHandler {
public:
    int report(const netlistMessage&, const std::string&, viewerLink*) override {
        ++count;
        return 0;
    }
    int reportText(unsigned, const std::string&, viewerLink*) override {
        ++count;
        return 0;
    }
    int count = 0;
};

// The fixed fields of a line's detail in the store, its texts after them.
struct detailHead {
    unsigned flags;
    int page;
    unsigned partId;
    std::int32_t x;
    std::int32_t y;
    std::uint32_t shared;
    std::uint32_t lineLength;
    std::uint32_t aliasLength;
    std::uint32_t refdesLength;
    std::uint32_t templateLength;
    std::uint32_t memberNamesLength;
    std::uint32_t hasRefdes;
};

// The store writes its scratch file in pieces of this size and reads it back in windows of it.
constexpr std::size_t storePiece = 1 << 16;

// An unnamed file in the folder (gone when closed), else one in the system's folder of temporary
// files; null when neither can be made.
std::FILE* openScratch(const std::string& folder) {
#ifdef O_TMPFILE
    if (!folder.empty()) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (std::FILE* f = ::fdopen(fd, "w+")) return f;
            ::close(fd);
        }
    }
#endif
    return std::tmpfile();
}

bool startsNoCase(const std::string& s, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return s.size() >= n && plat::equalNoCase(s.substr(0, n), prefix);
}

}  // namespace

const std::string* earlyPartView::findAttribute(std::string_view name) const {
    if (hasRefdes_ && plat::equalNoCase(std::string(name), "refdes")) return &refdes_;
    if (plat::equalNoCase(std::string(name), "TEMPLATE")) return &template_;
    return nullptr;
}

bool earlyPartLines::placeDetail(earlyPartLine& l, std::size_t size) {
    if (size > UINT32_MAX) return false;
    if (!scratchTried_) {
        scratchTried_ = true;
        scratch_.file = openScratch(scratchFolder_);
        held_.reserve(storePiece);
    }
    if (scratch_.file && !writeFailed_ && !held_.empty() && held_.size() + size > storePiece) writeHeld();
    l.where = fileBytes_ + held_.size();
    l.size = static_cast<std::uint32_t>(size);
    return true;
}

// What was written stays readable; from a failed write on, the details stay in memory.
void earlyPartLines::writeHeld() {
    const int fd = ::fileno(scratch_.file);
    std::size_t done = 0;
    while (done < held_.size()) {
        const ssize_t n = ::write(fd, held_.data() + done, held_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done < held_.size()) {
        writeFailed_ = true;
        return;
    }
    fileBytes_ += held_.size();
    held_.clear();
}

earlyLineDetail earlyPartLines::detail(const earlyPartLine& l) const {
    const char* at = nullptr;
    if (l.where >= fileBytes_) {
        at = held_.data() + (l.where - fileBytes_);
    } else {
        if (l.where < windowAt_ || l.where + l.size > windowAt_ + window_.size()) {
            window_.resize(std::max<std::size_t>(storePiece, l.size));
            std::size_t done = 0;
            const int fd = scratch_.file ? ::fileno(scratch_.file) : -1;
            while (fd >= 0 && done < window_.size()) {
                const ssize_t n =
                    ::pread(fd, window_.data() + done, window_.size() - done, static_cast<off_t>(l.where + done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            window_.resize(done);
            windowAt_ = l.where;
            if (done < l.size) {
                window_.clear();
                return {};  // the scratch file could not be read back
            }
        }
        at = window_.data() + (l.where - windowAt_);
    }
    detailHead h;
    std::memcpy(&h, at, sizeof h);
    earlyLineDetail d;
    d.flags = h.flags;
    d.page = h.page;
    d.partId = h.partId;
    d.x = h.x;
    d.y = h.y;
    d.shared = h.shared;
    d.hasRefdes = h.hasRefdes != 0;
    const char* text = at + sizeof h;
    d.line = {text, h.lineLength};
    d.alias = {text + h.lineLength, h.aliasLength};
    d.refdes = {text + h.lineLength + h.aliasLength, h.refdesLength};
    d.templateText = {text + h.lineLength + h.aliasLength + h.refdesLength, h.templateLength};
    d.memberNames = {d.templateText.data() + h.templateLength, h.memberNamesLength};
    d.readBack = true;
    return d;
}

bool earlyPartLines::take(const nlPartRec& rec, const netList& nets) {
    const unsigned flags = rec.flags;
    // Where messages point, kept in 32 bits.
    if (rec.xPos != static_cast<std::int32_t>(rec.xPos) || rec.yPos != static_cast<std::int32_t>(rec.yPos))
        return false;
    if (!(flags & recLeaf) || (flags & (recFpga | recLogic)) || rec.parentRec || rec.pins.empty()) return false;
    // Hidden pins join and name their nets by the part's attributes: such a part stays a record.
    for (const nlPair& p : rec.attrs)
        if (startsNoCase(p.name, "ipin(")) return false;
    // Floating and unmodelled pins are found after every page is walked (labels join nets then): a
    // pin on a net of its own is listed for that check, as a floating pin; one that would be listed
    // as unmodelled keeps the record, which the list points into.
    std::vector<earlyPinCheck> checks;
    std::uint32_t index = 0;
    for (const pinGroup& g : rec.pins) {
        if (g.floatType == 'u') return false;
        for (const pinRec& m : g.members) {
            const std::uint32_t at = index++;
            if (g.floatType == 'n') continue;
            if (!m.conn) return false;
            const net* n = nets.pending(m.conn) ? nullptr : nets.netOf(m.conn);
            if (n && n->connCount >= 2) continue;
            if (g.floatType == 'r') return false;
            checks.push_back({at, 0, g.at.x, g.at.y});
        }
    }
    // The template the writer would choose, whatever it chose for the part before.
    std::string chosen;
    chooseTemplateAttribute(templateAttributes_, rec, chosen);
    if (chosen.empty() || !plat::equalNoCase(chosen, "TEMPLATE")) return false;
    if (!chosen_.empty() && chosen != chosen_) return false;
    const std::string* tmpl = rec.findAttr(chosen);
    if (!tmpl) return false;
    // A floating pin's message names the part by its reference, else by its PKGREF.
    if (!checks.empty() && rec.pairValue("refdes").empty()) return false;
    if (const std::string* model = rec.findAttr("MODEL"); model && plat::equalNoCase(*model, "*NOMODEL*")) return false;

    placesView view(rec);
    quietHandler quiet;
    // The caller's handler is back however the stages end.
    struct heldBack {
        netlistReporter& reporter = theNetlistReporter();
        netlistErrorHandler* before = reporter.errorHandler();
        explicit heldBack(netlistErrorHandler* h) { reporter.setErrorHandler(h); }
        ~heldBack() { reporter.setErrorHandler(before); }
        heldBack(const heldBack&) = delete;
        heldBack& operator=(const heldBack&) = delete;
    };
    std::optional<heldBack> held(std::in_place, &quiet);
    std::string expanded, line, alias;
    int st = expandTemplate(view, *tmpl, expanded, 4096, nullptr, false);
    // Expressions read the named nets, star pins name their members in messages.
    const bool plain = st == 0 && quiet.count == 0 && expanded.find('{') == std::string::npos &&
                       expanded.find("%*") == std::string::npos && expanded.find(placeOpen) == std::string::npos &&
                       expanded.find(placeClose) == std::string::npos;
    if (plain) st = substitutePins(view, expanded, line, alias, nullptr);
    held.reset();
    if (!plain || st != 0 || quiet.count != 0 || line.find('{') != std::string::npos) return false;

    const std::string* refdes = rec.findAttribute("refdes");
    const std::string_view ref = refdes ? std::string_view(*refdes) : std::string_view();
    std::size_t namesLength = 0;
    for (const pinGroup& g : rec.pins)
        for (const pinRec& m : g.members) namesLength += m.name.size() + 1;
    const std::size_t size = sizeof(detailHead) + line.size() + alias.size() + ref.size() + tmpl->size() + namesLength;
    earlyPartLine made;
    if (!placeDetail(made, size)) return false;
    if (shared_.empty() || !(shared_.back().path == rec.path) ||
        !(shared_.back().implementation == rec.implementation) || !(shared_.back().instanceKey == rec.instanceKeyValue))
        shared_.push_back({rec.path, rec.implementation, rec.instanceKeyValue});
    const detailHead h{flags,
                       rec.page,
                       rec.partId,
                       static_cast<std::int32_t>(rec.xPos),
                       static_cast<std::int32_t>(rec.yPos),
                       static_cast<std::uint32_t>(shared_.size() - 1),
                       static_cast<std::uint32_t>(line.size()),
                       static_cast<std::uint32_t>(alias.size()),
                       static_cast<std::uint32_t>(ref.size()),
                       static_cast<std::uint32_t>(tmpl->size()),
                       static_cast<std::uint32_t>(namesLength),
                       refdes != nullptr};
    held_.append(reinterpret_cast<const char*>(&h), sizeof h);
    held_ += line;
    held_ += alias;
    held_ += ref;
    held_ += std::string_view(*tmpl);
    for (const pinGroup& g : rec.pins) {
        for (const pinRec& m : g.members) {
            held_ += std::string_view(m.name);
            held_ += '\0';
        }
    }
    chosen_ = chosen;
    earlyPartLine& l = lines_.emplace_back(made);
    l.firstCheck = static_cast<std::uint32_t>(checks_.size());
    l.checkCount = static_cast<std::uint32_t>(checks.size());
    for (earlyPinCheck& c : checks) c.partId = rec.partId;
    checks_.insert(checks_.end(), checks.begin(), checks.end());
    l.firstMember = static_cast<std::uint32_t>(members_.size());
    for (const pinGroup& g : rec.pins) {
        for (const pinRec& m : g.members) {
            members_.push_back({m.conn});
            analog_.push_back(g.kind != 'p' && !(flags & recDigitalSymbol));
        }
        l.memberCount += static_cast<std::uint32_t>(g.members.size());
    }
    return true;
}

void earlyPartLines::placeBefore(const nlPartRec* rec) {
    const std::size_t placed = places_.empty() ? 0 : places_.back().first;
    if (lines_.size() > placed) places_.emplace_back(lines_.size(), rec);
}

namespace {

// The text with each place filled with its member's node text; false with the first illegal node
// in `bad`.
bool fillPlaces(std::string_view text, const earlyPartLines& store, const earlyPartLine& l, const netList& nets,
                templateNetViews& views, std::string& out, std::string& bad) {
    out.clear();
    out.reserve(text.size() + 32);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find(placeOpen, i);
        if (open == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, open - i));
        std::size_t index = 0;
        std::size_t j = open + 1;
        for (; j < text.size() && text[j] != placeClose; ++j)
            index = index * 10 + static_cast<std::size_t>(text[j] - '0');
        i = j + 1;
        const net* n = nets.netOf(store.member(l, index).conn);
        std::string node = netNodeText(n ? views.viewOf(n) : nullptr);
        if (hasIllegalNameChar(node.c_str())) {
            bad = std::move(node);
            return false;
        }
        out += node;
    }
    return true;
}

}  // namespace

int earlyPartLines::fill(const earlyPartLine& l, const netList& nets, templateNetViews& views,
                         const expressionScope* scope, std::string& line, std::string& alias) const {
    const earlyLineDetail d = detail(l);
    if (!d.readBack) {
        theNetlistReporter().reportText(msgCannotOpenFile, "the scratch file of the part lines");
        return msgCannotOpenFile;
    }
    std::string bad;
    if (!fillPlaces(d.line, *this, l, nets, views, line, bad)) {
        earlyPartView view(*this, l);
        return reportIllegalNetName(view, bad);
    }
    fillPlaces(d.alias, *this, l, nets, views, alias, bad);
    if (line.find('{') == std::string::npos) return 0;
    // A node name that holds a brace makes the line an expression, as it would have in the stages.
    earlyPartView view(*this, l);
    return translateBraceExpressions(view, scope, std::move(line), line);
}
