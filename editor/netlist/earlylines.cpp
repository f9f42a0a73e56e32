#include "editor/netlist/earlylines.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cctype>
#include <cstring>
#include <optional>

#include "editor/netlist/flatnetlist.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/netnames.h"
#include "editor/netlist/templatepins.h"
#include "platform/base/nocase.h"
#include "platform/base/smallcopy.h"

namespace {

// A node's place in an early line: the member's index between two marks no template text holds.
constexpr char placeOpen = '\x01';
constexpr char placeClose = '\x02';

// The record as the stages see it once its nets are named, each member's net shown as the place
// of its node.
class placesView : public expansionContext {
public:
    // With `path`, the view shows that path for the record's and notes in `instanceRead` whether the
    // stages asked for anything else that may differ between two instances of a block.
    explicit placesView(const nlPartRec& r, const std::string* path = nullptr, bool* instanceRead = nullptr)
        : r_(r), path_(path), instanceRead_(instanceRead) {
        std::size_t count = 0;
        for (const pinGroup& g : r.pins) count += g.members.size();
        places_ = &placesUpTo(count);
    }
    // With `marks`, each attribute's value is shown as the mark of its index where one is given
    // (not empty).
    void showMarks(const std::vector<std::string>* marks) { marks_ = marks; }
    const std::string* findAttribute(std::string_view name) const override {
        const std::string* v = r_.findAttribute(name);
        if (!marks_ || !v) return v;
        for (std::size_t i = 0; i < r_.attrs.size() && i < marks_->size(); ++i)
            if (v == &r_.attrs[i].value.str()) return (*marks_)[i].empty() ? v : &(*marks_)[i];
        return v;
    }
    // With `base`, what the stages ask beyond the record's attributes and pins (its place in the
    // hierarchy, parameters, settings) is answered by the writer's own view of the record.
    void answerFor(const expansionContext* base) { base_ = base; }
    // With `block`, the block above the record answers for it (and notes what is read of it): the
    // record's own parameters are none, whatever its instance.
    void showBlock(const expansionContext* block) { block_ = block; }
    const expansionContext* parent() const override { return block_ ? block_ : (read(), b().parent()); }
    std::string pathText() const override { return path_ ? *path_ : b().pathText(); }
    int toolType() const override { return b().toolType(); }
    bool hierarchicalNetlist() const override { return b().hierarchicalNetlist(); }
    bool subcircuitParameter(const std::string& n, std::string& d) const override {
        if (!block_) read();
        return b().subcircuitParameter(n, d);
    }
    std::string parameterList() const override { return read(), b().parameterList(); }
    std::size_t pinGroupCount() const override { return r_.pins.size(); }
    std::string_view pinGroupName(std::size_t group) const override { return r_.pins[group].name; }
    std::size_t pinMemberCount(std::size_t group) const override { return r_.pins[group].members.size(); }
    std::string_view pinMemberName(std::size_t group, std::size_t member) const override {
        return r_.pins[group].members[member].name;
    }
    const templateNet* pinMemberNet(std::size_t group, std::size_t member) const override {
        const pinRec& m = r_.pins[group].members[member];
        if (!m.conn) return nullptr;
        return &(*places_)[static_cast<std::size_t>(&m - r_.pins.front().members.begin())];
    }
    bool subcircuitSetting(const char* key, std::string& value) const override {
        return read(), b().subcircuitSetting(key, value);
    }
    unsigned recordFlags() const override { return b().recordFlags(); }
    long x() const override { return b().x(); }
    long y() const override { return b().y(); }
    int pageNumber() const override { return b().pageNumber(); }
    std::string implementationText() const override { return read(), b().implementationText(); }
    std::string instanceKey() const override { return read(), b().instanceKey(); }

private:
    void read() const {
        if (instanceRead_) *instanceRead_ = true;
    }
    const expansionContext& b() const { return base_ ? *base_ : static_cast<const expansionContext&>(r_); }
    // The places of the first `count` members: the same for every part, so made once (a view per
    // part made them for every part of a large design) and only ever added to.
    static const std::deque<templateNet>& placesUpTo(std::size_t count) {
        thread_local std::deque<templateNet> places;
        for (std::size_t i = places.size(); i < count; ++i)
            places.emplace_back().name = std::string(1, placeOpen) + std::to_string(i) + std::string(1, placeClose);
        return places;
    }

    const nlPartRec& r_;
    const std::string* path_;
    bool* instanceRead_;
    const std::deque<templateNet>* places_ = nullptr;
    const std::vector<std::string>* marks_ = nullptr;
    const expansionContext* base_ = nullptr;
    const expansionContext* block_ = nullptr;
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
    std::uint32_t aliasPartsLength;
    std::uint32_t hasRefdes;
    std::uint32_t inBlock;
};

// The fields of the detail the head tells, its texts aside.
[[gnu::always_inline]] inline void putHead(const detailHead& h, earlyLineDetail& d) {
    d.flags = h.flags;
    d.page = h.page;
    d.partId = h.partId;
    d.x = h.x;
    d.y = h.y;
    d.shared = h.shared;
    d.hasRefdes = h.hasRefdes != 0;
    d.inBlock = h.inBlock != 0;
}

// The size of the detail the head begins.
std::size_t detailSize(const detailHead& h) {
    return sizeof h + std::size_t{h.lineLength} + h.aliasLength + h.refdesLength + h.templateLength +
           h.memberNamesLength + h.aliasPartsLength;
}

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

// Every attribute of every part taken is asked (`prefix` not empty): most differ in their first
// letter, told before the rest is compared.
bool startsNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && plat::foldAsciiCase(s[0]) == plat::foldAsciiCase(prefix[0]) &&
           plat::equalNoCase(std::string_view(s.data(), prefix.size()), prefix);
}

// Whether `name`, as long as `lower` (lower-case letters, at most 8), is it but for letter case,
// compared as one word: a byte with its 0x20 bit set is a lower-case letter only when it was that
// letter in either case.
template <std::size_t N>
bool lettersNoCase(std::string_view name, const char (&lower)[N]) {
    static_assert(N >= 2 && N - 1 <= sizeof(std::uint64_t));
    constexpr std::uint64_t fold = 0x2020202020202020ull;
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, name.data(), N - 1);
    std::memcpy(&b, lower, N - 1);
    return (a | fold) == (b | fold);
}

// Where the attributes a part's line is chosen and checked by stand among the record's (the first
// of each name, letter case aside; -1: none), found in one pass: every part of a large design asks.
struct attributeSlots {
    int templateSlot = -1;
    int model = -1;
    int refdes = -1;
    bool earlierTemplate = false;  // one of the names the tool chooses before TEMPLATE
};

attributeSlots attributeSlotsOf(const nlPartRec& rec, const std::vector<std::string>& earlierNames) {
    attributeSlots slots;
    for (std::size_t i = 0; i < rec.attrs.size(); ++i) {
        const std::string_view name = rec.attrs[i].name;
        int* slot = nullptr;
        // By length and first letter before the whole name is compared.
        const char first = name.empty() ? '\0' : plat::foldAsciiCase(name[0]);
        if (name.size() == 8 && first == 't' && lettersNoCase(name, "template")) slot = &slots.templateSlot;
        else if (name.size() == 5 && first == 'm' && lettersNoCase(name, "model")) slot = &slots.model;
        else if (name.size() == 6 && first == 'r' && lettersNoCase(name, "refdes")) slot = &slots.refdes;
        if (slot && *slot < 0) *slot = static_cast<int>(i);
        for (const std::string& earlier : earlierNames)
            if (plat::equalNoCase(name, earlier)) slots.earlierTemplate = true;
    }
    return slots;
}

bool blankText(std::string_view s) {
    for (const char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

// Runs the two template stages for the view with their messages held back: the line and alias
// entries when they are plain (no expression, no star pin, nothing reported).
bool stagesLine(const placesView& view, const std::string& tmpl, std::string& line, std::string& alias,
                std::size_t* expandedSize = nullptr) {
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
    std::string expanded;
    int st = expandTemplate(view, tmpl, expanded, 4096, nullptr, false);
    // Expressions read the named nets, star pins name their members in messages.
    const bool plain = st == 0 && quiet.count == 0 && expanded.find('{') == std::string::npos &&
                       expanded.find("%*") == std::string::npos && expanded.find(placeOpen) == std::string::npos &&
                       expanded.find(placeClose) == std::string::npos;
    if (plain) st = substitutePins(view, expanded, line, alias, nullptr);
    if (expandedSize) *expandedSize = expanded.size();
    held.reset();
    return plain && st == 0 && quiet.count == 0 && line.find('{') == std::string::npos;
}

// The places of a block instance's path in a line shape: the path with its dots made '_' (as a
// device name and the name after a '!' show it), and the path as it is.
constexpr char pathJoined = '\x03';
constexpr char pathAsIs = '\x04';
// The path a line shape is made with: letters and digits only before its dot, so that the stages
// treat each of its characters as they treat those of a plain path; a mixed case, so that a stage
// that changed case is seen.
const std::string shapeMark = "Kq7PathPlace7qK";

// A path the stages pass through character by character as they do the mark's: letters, digits,
// '_' and dots, short.
bool plainPath(const std::string& path) {
    if (path.size() > 512) return false;
    for (const char c : path)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.') return false;
    return true;
}

// A copy of a record shares most of its texts with the record it copies, the parts of a page their
// path: the same text is not read.
// Every part of a large design asks, most often of one text: the addresses are compared here, the
// texts only where they differ.
template <class text>
inline bool sameText(const text& a, const text& b) {
    const std::string& x = a.str();
    const std::string& y = b.str();
    return &x == &y || (x.size() == y.size() && x.compare(y) == 0);
}

bool sameAttributes(const nlPartRec& a, const nlPartRec& b) {
    if (a.attrs.size() != b.attrs.size()) return false;
    for (std::size_t i = 0; i < a.attrs.size(); ++i)
        if (!sameText(a.attrs[i].name, b.attrs[i].name) || !sameText(a.attrs[i].value, b.attrs[i].value)) return false;
    return true;
}

// The text with the mark's two forms made places; false when the mark is left in another form.
bool placePath(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, shapeMark.size(), shapeMark) == 0 && i + shapeMark.size() < text.size() &&
            (text[i + shapeMark.size()] == '_' || text[i + shapeMark.size()] == '.')) {
            out += text[i + shapeMark.size()] == '_' ? pathJoined : pathAsIs;
            i += shapeMark.size() + 1;
            continue;
        }
        if (text[i] == pathJoined || text[i] == pathAsIs) return false;
        out += text[i++];
    }
    std::string upper = out;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string mark = shapeMark;
    for (char& c : mark) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find(mark) != std::string::npos) return false;
    text = std::move(out);
    return true;
}

// Where the shape's places are: found once per shape, each copy's line is then its pieces.
std::vector<std::uint32_t> pathPlacesOf(const std::string& shape) {
    std::vector<std::uint32_t> at;
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == pathJoined || shape[i] == pathAsIs) at.push_back(static_cast<std::uint32_t>(i));
    return at;
}

// `joined` is the path with its dots made '_'.
// `joined` is as long as the path: the text is sized once and its pieces copied in. Every copy of an
// instance comes here twice, a few pieces of a few bytes each: the copies are made in place
// (flatten), not called.
[[gnu::flatten]] void fillPathPlaces(const std::string& shape, const std::vector<std::uint32_t>& places,
                                     const std::string& path, const std::string& joined, std::string& out) {
    out.resize(shape.size() - places.size() + places.size() * path.size());
    char* o = out.data();
    const auto put = [&o](const char* from, std::size_t bytes) { o = plat::copySmall(o, from, bytes); };
    std::size_t from = 0;
    for (const std::uint32_t at : places) {
        put(shape.data() + from, at - from);
        put(shape[at] == pathJoined ? joined.data() : path.data(), path.size());
        from = at + 1;
    }
    put(shape.data() + from, shape.size() - from);
}

// How the reader of alias entries sees each character of an entry with places.
enum aliasChar : unsigned char { aliasPlain, aliasBlank, aliasOpen, aliasClose, aliasEquals, aliasPlace, aliasBad };
constexpr auto aliasChars = [] {
    std::array<aliasChar, 256> kind{};
    kind[' '] = kind['\t'] = aliasBlank;
    kind['('] = aliasOpen;
    kind[')'] = aliasClose;
    kind['='] = aliasEquals;
    kind[static_cast<unsigned char>(placeOpen)] = kind[static_cast<unsigned char>(placeClose)] = aliasPlace;
    // Line ends and NUL: such an entry is handed to the store as its text.
    kind['\n'] = kind['\r'] = kind['\0'] = aliasBad;
    return kind;
}();

// Where the parts of an alias entry with places stand in its text, as the alias store reads such a
// line ("<device> <reference>(<pin>=<node> ... )", split at blanks): the device's and the
// reference's place and length, the number of pairs, and each pin's place, length and member, in
// `out`. False unless the text is that one line with blanks at most around it, of sound pairs, each
// node one member's place and nothing else a place, and with no CR or NUL inside (the store is handed
// a C string and trims CRs): the store then gets its records from these parts and the nodes, as it
// would from the filled text.
constexpr std::size_t noEntryPart = static_cast<std::size_t>(-1);

// The device's and the reference's place and length of an entry trimmed to [b, e), into `o`: the
// place of the '(' after the reference, noEntryPart when the two are not sound.
std::size_t entryHeadOf(std::string_view text, std::size_t b, std::size_t e, std::uint32_t*& o) {
    // Read through pointers: every part of a large design passes here.
    const unsigned char* const at = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* p = at + b;
    const unsigned char* const end = at + e;
    // The device: up to the first blank.
    while (p < end && aliasChars[*p] != aliasBlank && aliasChars[*p] != aliasOpen && aliasChars[*p] < aliasPlace) ++p;
    if (p == at + b || p == end || aliasChars[*p] != aliasBlank) return noEntryPart;
    *o++ = static_cast<std::uint32_t>(b);
    *o++ = static_cast<std::uint32_t>(p - at - b);
    while (p < end && aliasChars[*p] == aliasBlank) ++p;
    // The reference: up to the first '(', without the blanks before it.
    const unsigned char* const reference = p;
    while (p < end && aliasChars[*p] != aliasOpen) {
        if (aliasChars[*p] >= aliasPlace) return noEntryPart;
        ++p;
    }
    const unsigned char* referenceEnd = p;
    while (referenceEnd > reference && aliasChars[referenceEnd[-1]] == aliasBlank) --referenceEnd;
    if (p == end || referenceEnd == reference) return noEntryPart;
    *o++ = static_cast<std::uint32_t>(reference - at);
    *o++ = static_cast<std::uint32_t>(referenceEnd - reference);
    return static_cast<std::size_t>(p - at);
}

// The pairs from `i` (after the '(') up to `end` (the entry's ')'), each pin's place, length and
// member into `o`, their count into `count`: false when one is not sound.
bool entryPairsOf(std::string_view text, std::size_t i, std::size_t end, std::uint32_t*& o, std::uint32_t& count) {
    const auto kind = [&](std::size_t at) { return aliasChars[static_cast<unsigned char>(text[at])]; };
    count = 0;
    for (;;) {
        while (i < end && kind(i) == aliasBlank) ++i;
        if (i == end) return true;
        const std::size_t pin = i;
        while (i < end && kind(i) != aliasEquals) {
            if (kind(i) == aliasBlank || kind(i) == aliasPlace || kind(i) == aliasBad) return false;
            ++i;
        }
        if (i == pin || i == end || text[i + 1] != placeOpen) return false;
        const std::size_t pinEnd = i;
        i += 2;
        std::uint32_t member = 0;
        const std::size_t digits = i;
        while (i < end && text[i] >= '0' && text[i] <= '9' && i - digits < 9)
            member = member * 10 + static_cast<std::uint32_t>(text[i++] - '0');
        if (i == digits || i == end || text[i] != placeClose) return false;
        ++i;
        if (i < end && kind(i) != aliasBlank) return false;
        *o++ = static_cast<std::uint32_t>(pin);
        *o++ = static_cast<std::uint32_t>(pinEnd - pin);
        *o++ = member;
        ++count;
    }
}

bool aliasPartsOf(std::string_view text, std::vector<std::uint32_t>& out) {
    out.clear();
    std::size_t b = 0, e = text.size();
    while (b < e && aliasChars[static_cast<unsigned char>(text[b])] == aliasBlank) ++b;
    while (e > b && (aliasChars[static_cast<unsigned char>(text[e - 1])] == aliasBlank || text[e - 1] == '\n')) --e;
    if (e - b < 4 || text[e - 1] != ')' || text.size() > UINT32_MAX) return false;
    // Every part of a large design is read here: the words go in place, into room for as many pairs
    // as the text could hold (a pair is five characters at least), sized once.
    out.resize(5 + 3 * ((e - b) / 5 + 1));
    std::uint32_t* o = out.data();
    const std::size_t open = entryHeadOf(text, b, e, o);
    std::uint32_t* const count = o++;
    // The pairs up to the last character, the entry's ')'.
    if (open == noEntryPart || !entryPairsOf(text, open + 1, e - 1, o, *count)) {
        out.clear();
        return false;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return true;
}

}  // namespace

// A prototype's line with the path left as places, made once and checked against the line the
// stages gave the first copy. Not usable when the stages read anything else of the instance (its
// block's values, its key) or the path did not pass through them as plain text.
struct earlyLineShape {
    bool usable = false;
    std::string chosen;
    recordText templateText;
    std::string line, alias;
    std::vector<std::uint32_t> linePlaces, aliasPlaces;
    // Where the alias entry's parts stand in `alias`, the path's places taken as plain text (the
    // places of a copy's entry are these moved by its path's length); empty when not known.
    std::vector<std::uint32_t> aliasParts;
    std::vector<std::uint32_t> aliasPartsGrowth;  // per word: the places before it or within it
    // Where the prototype's "refdes" stands among its attributes (-1: it has none): a copy whose
    // attributes are the prototype's has it in the same place.
    int refdesSlot = -1;
    // The parts of the copies' entries for the path length met last (the copies of one instance
    // have paths of one length): moved once for all of them.
    mutable std::size_t movedFor = static_cast<std::size_t>(-1);
    mutable std::vector<std::uint32_t> moved;
    // Its place among the copy shapes of the store that took a copy's line from it last (a store
    // checks the place holds it before it trusts it).
    mutable std::uint32_t heldAt = 0;
    // The rest of the detail of the copy it was made from (the copies of one prototype mostly have
    // the same): a copy whose own is this has no detail in the store. The head's lengths and shared
    // texts are not the copies' (none).
    detailHead head{};
    std::size_t memberCount = 0;
    std::string refdes;
    std::string memberNames;
};

namespace {

const std::vector<std::uint32_t> noAliasParts;

// A line made wholly from its shape is placed at its shape's number times this plus the index of
// its shared texts (each below this, in the 40 bits of a place).
constexpr std::uint64_t shapeLineNumbers = std::uint64_t{1} << 20;

// The longest line a copy's path fills in is far below the line limit of the stages, whatever
// the path.
constexpr std::size_t pathFilledLimit = 2048;

std::string joinedPath(const std::string& path) {
    std::string joined = path;
    std::replace(joined.begin(), joined.end(), '.', '_');
    return joined;
}

// `joined` is the path with its dots made '_'.
bool fillPath(const earlyLineShape& shape, const std::string& path, const std::string& joined, std::string& line,
              std::string& alias) {
    fillPathPlaces(shape.line, shape.linePlaces, path, joined, line);
    if (line.size() >= pathFilledLimit) return false;
    fillPathPlaces(shape.alias, shape.aliasPlaces, path, joined, alias);
    return true;
}

// The parts of a copy's alias entry from its shape's, each place of the path `grow` characters
// longer than the one character it stood for.
void movedAliasParts(const earlyLineShape& shape, std::size_t grow, std::vector<std::uint32_t>& out) {
    out.resize(shape.aliasParts.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint32_t>(shape.aliasParts[i] + shape.aliasPartsGrowth[i] * grow);
}

// How many of the path's places come before each offset and within each length of the shape's
// alias parts (the count and the members none): what each word grows by per character of the path.
std::vector<std::uint32_t> aliasPartsGrowthOf(const std::vector<std::uint32_t>& parts,
                                              const std::vector<std::uint32_t>& places) {
    std::vector<std::uint32_t> growth(parts.size(), 0);
    const auto before = [&](std::uint32_t at) {
        return static_cast<std::uint32_t>(std::lower_bound(places.begin(), places.end(), at) - places.begin());
    };
    const auto span = [&](std::size_t offsetWord) {
        const std::uint32_t first = before(parts[offsetWord]);
        growth[offsetWord] = first;
        growth[offsetWord + 1] = before(parts[offsetWord] + parts[offsetWord + 1]) - first;
    };
    span(0);
    span(2);
    for (std::size_t i = 0; i < parts[4]; ++i) span(5 + 3 * i);
    return growth;
}

std::shared_ptr<const earlyLineShape> shapeOf(const nlPartRec& rec, const std::string& chosen, const std::string& tmpl,
                                              const std::string& line, const std::string& alias) {
    auto shape = std::make_shared<earlyLineShape>();
    shape->chosen = chosen;
    shape->templateText = tmpl;
    for (std::size_t i = 0; i < rec.attrs.size(); ++i) {
        if (plat::equalNoCase(rec.attrs[i].name, "refdes")) {
            shape->refdesSlot = static_cast<int>(i);
            shape->refdes = rec.attrs[i].value.str();
            break;
        }
    }
    detailHead& h = shape->head;
    h.flags = rec.flags;
    h.page = rec.page;
    h.partId = rec.partId;
    h.x = static_cast<std::int32_t>(rec.xPos);
    h.y = static_cast<std::int32_t>(rec.yPos);
    h.hasRefdes = shape->refdesSlot >= 0;
    h.inBlock = rec.parentRec != nullptr;
    for (const pinGroup& g : rec.pins) {
        for (const pinRec& m : g.members) {
            shape->memberNames.append(m.name.str()).push_back('\0');
            ++shape->memberCount;
        }
    }
    if (!plainPath(rec.path.str()) || !sameAttributes(rec, *rec.prototype)) return shape;
    const std::string markPath = shapeMark + ".";
    bool instanceRead = false;
    if (!stagesLine(placesView(rec, &markPath, &instanceRead), tmpl, shape->line, shape->alias) || instanceRead ||
        !placePath(shape->line) || !placePath(shape->alias))
        return shape;
    shape->linePlaces = pathPlacesOf(shape->line);
    shape->aliasPlaces = pathPlacesOf(shape->alias);
    std::string filledLine, filledAlias;
    shape->usable = fillPath(*shape, rec.path.str(), joinedPath(rec.path.str()), filledLine, filledAlias) &&
                    filledLine == line && filledAlias == alias;
    // The entry's parts are taken from the shape only where they are those of the first copy's entry.
    std::vector<std::uint32_t> moved, own;
    if (shape->usable && !rec.path.str().empty() && aliasPartsOf(shape->alias, shape->aliasParts)) {
        shape->aliasPartsGrowth = aliasPartsGrowthOf(shape->aliasParts, shape->aliasPlaces);
        movedAliasParts(*shape, rec.path.str().size() - 1, moved);
        if (!aliasPartsOf(alias, own) || own != moved) shape->aliasParts.clear();
    } else {
        shape->aliasParts.clear();
    }
    return shape;
}

}  // namespace

// A top-level part's line made once for every part of the same template, pin layout, attribute
// names and flags, each attribute value left as a place: the stages ran for every part of a large
// design, though most differ only in their reference and values. Used only for templates of text,
// pin references, attribute references and the hierarchy marker, and for values of letters, digits
// and '_', which the stages pass through as they pass the marks the shape was made with; the shape
// is usable only after it gave exactly the stages' own line for the part it was made from.
// A shape text cut at its places once, when the shape is made: a run fills the text for every part
// of its shape, and finds the places by the pieces instead of by a look at each character.
struct shapePiece {
    enum kindOf : std::uint8_t { text, value, node, pathJoined, pathAsIs };
    kindOf kind = text;
    std::size_t from = 0, size = 0;  // a text's or a node place's bytes in the shape text
    std::size_t index = 0;           // a value's attribute, a node's member
};

struct earlyValueShape {
    bool usable = false;
    std::size_t expandedSize = 0;  // the expanded template's size with the marks
    std::size_t linePlaces = 0;
    // A block part's shape: the places of its path in the line and the alias entry (each filled
    // with the part's path), and the names of its block's values it has places of (the places
    // after those of the part's own values, in this order).
    std::size_t pathPlaces = 0;
    std::vector<std::string> blockNames;
    std::string line;
    // The alias entry: the device with its blanks, the name (right-aligned to four columns once
    // filled) and the rest from its '('.
    bool hasAlias = false;
    std::string aliasHead, aliasName, aliasRest;
    // The four texts cut at their value and node places (partLineShapes::fill).
    std::vector<shapePiece> linePieces, aliasHeadPieces, aliasNamePieces, aliasRestPieces;
    // An entry whose rest is its pairs alone: the count of its pairs, then each pin's place from the
    // rest's '(', its length and member (restPairs empty: not known). An early line's rest is text
    // alone, its pairs as aliasPartsOf finds them; the parts of a part's entry are then its device
    // and reference, read off the head, and these. A writer's rest has its nodes' places, and its
    // entry is read as its parts alone where entryPartsOf finds them so.
    std::vector<std::uint32_t> restPairs;
};

namespace {

// The places of the values in a value shape: the attribute's index between two marks no template
// text holds.
constexpr char valueOpen = '\x05';
constexpr char valueClose = '\x06';
// The longest value a shape takes, far below the stages' limits.
constexpr std::size_t plainValueLimit = 256;
// Every template text and pin layout of a design has its shape; a design of parts each unlike the
// others stops making them here.
constexpr std::size_t valueShapeLimit = 1024;

const char valueMarkHead[] = "Kq7Val";
const char valueMarkTail[] = "Zq7K";

std::string valueMark(std::size_t i) { return valueMarkHead + std::to_string(i) + valueMarkTail; }

// The characters of a plain value: letters, digits and '_'.
constexpr auto plainValueChar = [] {
    std::array<bool, 256> plain{};
    for (int c = 0; c < 256; ++c)
        plain[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return plain;
}();

bool plainValue(std::string_view v) {
    if (v.empty() || v.size() > plainValueLimit) return false;
    for (const char c : v)
        if (!plainValueChar[static_cast<unsigned char>(c)]) return false;
    return true;
}

// A template whose first pass leaves nothing for a second with plain values: printable text, pin
// references, "@NAME" and '^'; no conditional sections, quotes, escapes or references made of
// references.
bool plainShapeTemplate(std::string_view t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c < 32 || c > 126 || std::strchr("&?~#\\\"`", c)) return false;
        if (c == '@' && (i + 1 >= t.size() || !std::isalpha(static_cast<unsigned char>(t[i + 1])))) return false;
    }
    return true;
}

// The key of the part's value shape in `key`: false when its values are not all plain (the
// template's own attribute aside).
// A value that names one attribute ("@NAME"): a block's part takes it from its block.
bool referenceValue(std::string_view v) {
    if (v.size() < 2 || v.size() > plainValueLimit || v[0] != '@' || !std::isalpha(static_cast<unsigned char>(v[1])))
        return false;
    for (const char c : v.substr(1))
        if (!plainValueChar[static_cast<unsigned char>(c)]) return false;
    return true;
}

// `block`: 0 for a part of the top design, else one more than the dots of the block part's path
// (its shape has the path's places, proven on a path of as many levels); a block part's value may
// name an attribute ("@NAME"), kept in the key as it is.
bool valueShapeKey(const nlPartRec& rec, const std::string* tmpl, std::string& key, unsigned block = 0) {
    const unsigned fixed[] = {rec.flags, static_cast<unsigned>(rec.toolType()), rec.hierarchicalNetlist() ? 1u : 0u,
                              block};
    // Every part of a run asks: the key's size is counted first and its bytes put in place, rather
    // than the key grown piece by piece.
    std::size_t size = tmpl->size() + 1 + sizeof fixed;
    for (const nlPair& p : rec.attrs) {
        if (&p.value.str() != tmpl && !plainValue(p.value)) {
            if (!block || !referenceValue(p.value)) return false;
            size += p.value.size();
        }
        size += p.name.size() + 2;
    }
    for (const pinGroup& g : rec.pins) {
        size += g.name.size() + 1;
        for (const pinRec& m : g.members) size += m.name.size() + 1;
    }
    key.resize(size);
    char* at = key.data();
    const auto put = [&at](const void* bytes, std::size_t count) {
        std::memcpy(at, bytes, count);
        at += count;
    };
    put(tmpl->data(), tmpl->size());
    *at++ = '\0';
    put(fixed, sizeof fixed);
    for (const nlPair& p : rec.attrs) {
        *at++ = '\0';
        put(p.name.c_str(), p.name.size());
        if (&p.value.str() == tmpl) {
            *at++ = '\1';
        } else if (!block || plainValue(p.value)) {
            *at++ = '\2';
        } else {
            *at++ = '\7';
            put(p.value.str().data(), p.value.size());
        }
    }
    for (const pinGroup& g : rec.pins) {
        *at++ = '\3';
        put(g.name.c_str(), g.name.size());
        for (const pinRec& m : g.members) {
            *at++ = m.conn ? '\4' : '\5';
            put(m.name.c_str(), m.name.size());
        }
    }
    return true;
}

}  // namespace

const earlyValueShape* shapeHints::find(const nlPartRec& rec, const std::string* tmpl, unsigned block) {
    // What valueShapeKey reads, each text by its address: a value only by its kind (the template,
    // or plain); a value naming an attribute (its text is in the key) makes no hint. The words are
    // counted first and put in place.
    askedKnown_ = false;
    std::size_t words = 7 + rec.attrs.size() + 2 * rec.pins.size();
    for (const pinGroup& g : rec.pins) words += g.members.size();
    if (asked_.size() < words) asked_.resize(words);
    std::uintptr_t* t = asked_.data();
    const auto text = [](const recordText& r) { return reinterpret_cast<std::uintptr_t>(&r.str()); };
    *t++ = rec.flags;
    *t++ = static_cast<unsigned>(rec.toolType());
    *t++ = rec.hierarchicalNetlist() ? 1u : 0u;
    *t++ = block;
    *t++ = rec.attrs.size();
    *t++ = reinterpret_cast<std::uintptr_t>(tmpl);
    bool tmplShared = false;
    for (const nlPair& p : rec.attrs) {
        if (!p.name.shared()) return nullptr;
        std::uintptr_t kind = 2;
        if (&p.value.str() == tmpl) {
            tmplShared = tmplShared || p.value.shared();
            kind = 1;
        } else if (!plainValue(p.value)) {
            return nullptr;
        }
        // A text's address leaves its low bits free.
        *t++ = text(p.name) | kind;
    }
    if (!tmplShared) return nullptr;
    *t++ = rec.pins.size();
    for (const pinGroup& g : rec.pins) {
        if (!g.name.shared()) return nullptr;
        *t++ = text(g.name);
        *t++ = g.members.size();
        for (const pinRec& m : g.members) {
            if (!m.name.shared()) return nullptr;
            *t++ = text(m.name) | (m.conn ? 1 : 0);
        }
    }
    askedWords_ = words;
    askedKnown_ = true;
    for (const hint& h : hints_)
        if (h.shape && h.texts.size() == words && std::memcmp(h.texts.data(), asked_.data(), words * sizeof *t) == 0)
            return h.shape;
    return nullptr;
}

void shapeHints::note(const earlyValueShape* shape) {
    if (!askedKnown_) return;
    hint& h = hints_[next_];
    next_ = (next_ + 1) % kept;
    h.texts.assign(asked_.begin(), asked_.begin() + static_cast<std::ptrdiff_t>(askedWords_));
    h.shape = shape;
    askedKnown_ = false;
}

void shapeHints::clear() {
    for (hint& h : hints_) h.shape = nullptr;
    askedKnown_ = false;
}

namespace {

// The text with each value mark made a place; false when a mark is left in another form or the
// text holds a place's character already.
bool placeValues(std::string& text, std::size_t count) {
    if (text.find(valueOpen) != std::string::npos || text.find(valueClose) != std::string::npos) return false;
    const std::size_t head = sizeof valueMarkHead - 1, tail = sizeof valueMarkTail - 1;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, head, valueMarkHead) == 0) {
            std::size_t j = i + head, index = 0;
            while (j < text.size() && j - i - head < 6 && std::isdigit(static_cast<unsigned char>(text[j])))
                index = index * 10 + static_cast<std::size_t>(text[j++] - '0');
            if (j > i + head && index < count && text.compare(j, tail, valueMarkTail) == 0) {
                out += valueOpen;
                out += std::to_string(index);
                out += valueClose;
                i = j + tail;
                continue;
            }
        }
        out += text[i++];
    }
    std::string upper = out;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("KQ7VAL") != std::string::npos || upper.find("ZQ7K") != std::string::npos) return false;
    text = std::move(out);
    return true;
}

// The text cut at its value places ("\x05<attribute>\x06"), its path's places and, with `nodes`,
// its node places ("\x01<member>\x02"): the texts between them and the index each place holds.
// Without `nodes` a node's place is text (an early line keeps it for the writer to fill).
std::vector<shapePiece> shapePieces(std::string_view text, bool nodes) {
    std::vector<shapePiece> pieces;
    const auto cut = [nodes](char c) {
        return c == valueOpen || c == pathJoined || c == pathAsIs || (nodes && c == placeOpen);
    };
    for (std::size_t i = 0; i < text.size();) {
        std::size_t open = i;
        while (open < text.size() && !cut(text[open])) ++open;
        if (open > i) pieces.push_back({shapePiece::text, i, open - i, 0});
        if (open == text.size()) break;
        if (text[open] == pathJoined || text[open] == pathAsIs) {
            pieces.push_back({text[open] == pathJoined ? shapePiece::pathJoined : shapePiece::pathAsIs, 0, 0, 0});
            i = open + 1;
            continue;
        }
        const bool value = text[open] == valueOpen;
        const char close = value ? valueClose : placeClose;
        std::size_t index = 0, j = open + 1;
        for (; j < text.size() && text[j] != close; ++j) index = index * 10 + static_cast<std::size_t>(text[j] - '0');
        // A node's place keeps its bytes: filled with values alone, the text keeps it.
        if (value) pieces.push_back({shapePiece::value, 0, 0, index});
        else pieces.push_back({shapePiece::node, open, j + 1 - open, index});
        i = j + 1;
    }
    return pieces;
}

// A block part's path as its shape's places take it (as it is and with its dots made '_'), and the
// values of its block its shape's places take, in the shape's order of them.
struct blockPart {
    std::string_view asIs, joined;
    const std::vector<std::string_view>* blockValues = nullptr;
};

// Appends the shape text cut into `pieces`: each value place filled with its value (the part's
// own, then those of its block), each place of the path (a block part's shape has them) with the
// part's path, and each node place with its member's node, or kept as it stands without `nodes`
// (an early line keeps it for the writer to fill). False when a place has nothing to fill it.
bool fillPieces(const std::string& text, const std::vector<shapePiece>& pieces, const nlPartRec& rec,
                const blockPart* path, const std::vector<std::string>* nodes, std::string& out) {
    for (const shapePiece& p : pieces) {
        switch (p.kind) {
        case shapePiece::text: out.append(text.data() + p.from, p.size); break;
        case shapePiece::node:
            if (!nodes) out.append(text.data() + p.from, p.size);
            else if (p.index < nodes->size()) out += (*nodes)[p.index];
            else return false;
            break;
        case shapePiece::value:
            if (p.index < rec.attrs.size()) out.append(std::string_view(rec.attrs[p.index].value));
            else if (path && path->blockValues) out.append((*path->blockValues)[p.index - rec.attrs.size()]);
            else return false;
            break;
        case shapePiece::pathJoined:
        case shapePiece::pathAsIs:
            if (!path) return false;
            out.append(p.kind == shapePiece::pathJoined ? path->joined : path->asIs);
            break;
        }
    }
    return true;
}

// The part's line and alias entry from the shape's pieces (see fillPieces).
// How long the filled alias entry's head (its device and the blanks after it) and name (before it
// is right-aligned) came out.
struct filledEntry {
    std::size_t head = 0, name = 0;
};

// The alias entry alone, appended (nothing when the shape has none). Every part of a large design fills its
// entry here: it is made in its caller.
[[gnu::always_inline]] inline bool fillEntryText(const earlyValueShape& shape, const nlPartRec& rec,
                                                 const blockPart* path, const std::vector<std::string>* nodes,
                                                 std::string& alias, filledEntry* filled = nullptr) {
    if (!shape.hasAlias) return true;
    if (!fillPieces(shape.aliasHead, shape.aliasHeadPieces, rec, path, nodes, alias)) return false;
    const std::size_t at = alias.size();
    if (!fillPieces(shape.aliasName, shape.aliasNamePieces, rec, path, nodes, alias)) return false;
    if (filled) *filled = {at, alias.size() - at};
    if (alias.size() - at < 4) alias.insert(at, 4 - (alias.size() - at), ' ');
    return fillPieces(shape.aliasRest, shape.aliasRestPieces, rec, path, nodes, alias);
}

bool fillShapeTexts(const earlyValueShape& shape, const nlPartRec& rec, const blockPart* path,
                    const std::vector<std::string>* nodes, std::string& line, std::string& alias,
                    filledEntry* filled = nullptr) {
    line.clear();
    alias.clear();
    if (!fillPieces(shape.line, shape.linePieces, rec, path, nodes, line)) return false;
    return fillEntryText(shape, rec, path, nodes, alias, filled);
}

// The part's line and alias entry from the shape (a block part's with its path); false when its
// values or its path could make the stages' texts too long.
bool fillShape(const earlyValueShape& shape, const nlPartRec& rec, const blockPart* path, std::string& line,
               std::string& alias, filledEntry* filled = nullptr) {
    if (shape.pathPlaces && !path) return false;
    const std::size_t pathLimit = path ? shape.pathPlaces * path->asIs.size() : 0;
    if (shape.expandedSize + shape.linePlaces * plainValueLimit + pathLimit >= 2048) return false;
    return fillShapeTexts(shape, rec, path, nullptr, line, alias, filled);
}

// The blanks after the device in an alias entry's head (valueShapeOf).
constexpr std::size_t aliasHeadBlanks = 10;

// The parts of the entry filled from the shape (see earlyValueShape::restPairs): the device its
// filled head without the blanks, the reference its filled name; false when they are not known so
// (the entry is then read as it stands).
bool plannedAliasParts(const earlyValueShape& shape, std::string_view alias, const filledEntry& filled,
                       std::vector<std::uint32_t>& out) {
    if (shape.restPairs.empty() || alias.size() > UINT32_MAX || filled.head <= aliasHeadBlanks || filled.name == 0)
        return false;
    const std::size_t rest = alias.size() - shape.aliasRest.size();
    out.resize(4 + shape.restPairs.size());
    std::uint32_t* o = out.data();
    o[0] = 0;
    o[1] = static_cast<std::uint32_t>(filled.head - aliasHeadBlanks);
    o[2] = static_cast<std::uint32_t>(rest - filled.name);
    o[3] = static_cast<std::uint32_t>(filled.name);
    o += 4;
    std::memcpy(o, shape.restPairs.data(), shape.restPairs.size() * sizeof(std::uint32_t));
    for (std::size_t i = 1; i < shape.restPairs.size(); i += 3) o[i] += static_cast<std::uint32_t>(rest);
    return true;
}

// The values of the part's block that its shape has places of, in their order: false when one is
// not there or not plain (the part's line is then made by the stages).
bool blockValuesOf(const earlyValueShape& shape, const nlPartRec& rec, std::vector<std::string_view>& out) {
    out.clear();
    if (shape.blockNames.empty()) return true;
    if (!rec.parentRec) return false;
    for (const std::string& name : shape.blockNames) {
        const std::string* v = rec.parentRec->findAttribute(name);
        if (!v || !plainValue(*v)) return false;
        out.emplace_back(*v);
    }
    return true;
}

// The block above a part as the stages see it while the part's shape is made: each value asked
// for, when plain, shown as a mark of its own (numbered after the part's own values); anything
// else read of the block (a value that is not plain or not there, its path, its own block) makes
// the shape unusable.
class blockMarks : public expansionContext {
public:
    blockMarks(const nlPartRec& block, std::size_t firstMark, bool* instanceRead)
        : block_(block), firstMark_(firstMark), instanceRead_(instanceRead) {}
    const std::string* findAttribute(std::string_view name) const override {
        const std::string* v = block_.findAttribute(name);
        if (!v || !plainValue(*v)) return read(), v;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (plat::equalNoCase(names[i], name)) return &marks_[i];
        names.emplace_back(name);
        return &marks_.emplace_back(valueMark(firstMark_ + names.size() - 1));
    }
    const expansionContext* parent() const override { return read(), block_.parent(); }
    std::string pathText() const override { return read(), block_.pathText(); }
    int toolType() const override { return read(), block_.toolType(); }
    bool hierarchicalNetlist() const override { return read(), block_.hierarchicalNetlist(); }
    bool subcircuitParameter(const std::string& n, std::string& d) const override {
        return read(), block_.subcircuitParameter(n, d);
    }
    std::string parameterList() const override { return read(), block_.parameterList(); }
    bool subcircuitSetting(const char* key, std::string& value) const override {
        return read(), block_.subcircuitSetting(key, value);
    }
    unsigned recordFlags() const override { return read(), block_.recordFlags(); }
    long x() const override { return read(), block_.x(); }
    long y() const override { return read(), block_.y(); }
    int pageNumber() const override { return read(), block_.pageNumber(); }
    std::string implementationText() const override { return read(), block_.implementationText(); }
    std::string instanceKey() const override { return read(), block_.instanceKey(); }

    // The names of the values shown as marks, in the order of their marks.
    mutable std::vector<std::string> names;

private:
    void read() const { *instanceRead_ = true; }
    const nlPartRec& block_;
    std::size_t firstMark_;
    bool* instanceRead_;
    mutable std::deque<std::string> marks_;
};

// Pieces of texts without a break and of values (plain, never empty): what they fill is a name the
// alias store reads back as it stands.
bool plainNamePieces(const std::string& text, const std::vector<shapePiece>& pieces) {
    for (const shapePiece& p : pieces) {
        if (p.kind == shapePiece::text ? !plainAliasName(std::string_view(text).substr(p.from, p.size))
                                       : p.kind != shapePiece::value)
            return false;
    }
    return !pieces.empty();
}

// A writer's shape whose alias entry is its device and blanks, its name, and its rest made of the
// pairs alone ("(<pin>=<node> <pin>=<node> )"), each pin plain: once every node of its pairs is plain
// too, the entry is read back as the device, the name and those pairs, so they are handed to the
// store as they are filled, without the entry's text. Else the shape keeps no parts.
void entryPartsOf(earlyValueShape& shape) {
    const std::vector<shapePiece>& head = shape.aliasHeadPieces;
    if (head.empty() || head.back().kind != shapePiece::text || head.back().size < aliasHeadBlanks) return;
    std::vector<shapePiece> device = head;
    device.back().size -= aliasHeadBlanks;
    if (device.back().size == 0) device.pop_back();
    if (!plainNamePieces(shape.aliasHead, device) || !plainNamePieces(shape.aliasName, shape.aliasNamePieces)) return;
    const std::string& rest = shape.aliasRest;
    const std::vector<shapePiece>& pieces = shape.aliasRestPieces;
    if (pieces.size() < 3 || pieces.size() % 2 == 0) return;
    std::vector<std::uint32_t> pairs{static_cast<std::uint32_t>(pieces.size() / 2)};
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        // The text before each node: '(' or a blank, the pin, '='.
        const shapePiece& t = pieces[i];
        const shapePiece& node = pieces[i + 1];
        if (t.kind != shapePiece::text || node.kind != shapePiece::node || t.size < 3) return;
        const std::string_view before = std::string_view(rest).substr(t.from, t.size);
        const std::string_view pin = before.substr(1, before.size() - 2);
        if (before.front() != (i == 0 ? '(' : ' ') || before.back() != '=' || !plainAliasName(pin)) return;
        if (rest.size() > UINT32_MAX || node.index > UINT32_MAX) return;
        pairs.insert(pairs.end(), {static_cast<std::uint32_t>(t.from + 1), static_cast<std::uint32_t>(pin.size()),
                                   static_cast<std::uint32_t>(node.index)});
    }
    const shapePiece& last = pieces.back();
    if (last.kind != shapePiece::text || std::string_view(rest).substr(last.from, last.size) != " )") return;
    shape.restPairs = std::move(pairs);
}

// With `path` (a block part's, plain), the shape is made with the path as a mark and the line and
// alias entry have its places, and the values the stages take from the part's block have places
// too: the stages read nothing else of the instance, or the shape is not usable.
std::shared_ptr<const earlyValueShape> valueShapeOf(const nlPartRec& rec, const std::string* tmpl,
                                                    const std::string& line, const std::string& alias,
                                                    const expansionContext* base = nullptr,
                                                    const blockPart* path = nullptr) {
    auto shape = std::make_shared<earlyValueShape>();
    if (!plainShapeTemplate(*tmpl)) return shape;
    // A value naming an attribute (a block part's) is shown as it is: the key holds it.
    std::vector<std::string> marks(rec.attrs.size());
    for (std::size_t i = 0; i < rec.attrs.size(); ++i)
        if (&rec.attrs[i].value.str() != tmpl && plainValue(rec.attrs[i].value)) marks[i] = valueMark(i);
    bool instanceRead = false;
    const std::string markPath = shapeMark + ".";
    placesView view(rec, path ? &markPath : nullptr, &instanceRead);
    view.showMarks(&marks);
    view.answerFor(base);
    std::optional<blockMarks> block;
    if (path && rec.parentRec) view.showBlock(&block.emplace(*rec.parentRec, marks.size(), &instanceRead));
    std::string shapeLine, shapeAlias;
    // One line only: a later line's device is padded by its length.
    if (!stagesLine(view, *tmpl, shapeLine, shapeAlias, &shape->expandedSize) || instanceRead ||
        shapeLine.find('\n') != std::string::npos || shapeAlias.find('\n') != std::string::npos)
        return shape;
    const std::size_t places = marks.size() + (block ? block->names.size() : 0);
    if (!placeValues(shapeLine, places) || !placeValues(shapeAlias, places)) return shape;
    if (block) shape->blockNames = block->names;
    if (path) {
        if (!placePath(shapeLine) || !placePath(shapeAlias)) return shape;
        shape->pathPlaces = pathPlacesOf(shapeLine).size() + pathPlacesOf(shapeAlias).size();
    }
    const std::string_view device = std::string_view(shapeLine).substr(0, shapeLine.find(' '));
    if (device.find('(') != std::string_view::npos) return shape;
    if (!shapeAlias.empty()) {
        // The device with the eight blanks after it and two more, then the name right-aligned to
        // four columns and its '('.
        const std::string blanks(8, ' ');
        if (shapeLine.compare(device.size(), blanks.size(), blanks) != 0) return shape;
        const std::string head = shapeLine.substr(0, device.size() + blanks.size()) + "  ";
        if (shapeAlias.compare(0, head.size(), head) != 0) return shape;
        const std::size_t open = shapeAlias.find('(', head.size());
        if (open == std::string::npos) return shape;
        const std::size_t nameAt = std::min(open, shapeAlias.find_first_not_of(' ', head.size()));
        shape->hasAlias = true;
        shape->aliasHead = head;
        shape->aliasName = shapeAlias.substr(nameAt, open - nameAt);
        shape->aliasRest = shapeAlias.substr(open);
    }
    shape->line = std::move(shapeLine);
    shape->linePlaces = static_cast<std::size_t>(std::count(shape->line.begin(), shape->line.end(), valueOpen));
    // The writer's shapes (made through its view of a record) are filled with the nodes; an early
    // line keeps its nodes' places for the writer.
    const bool nodes = base != nullptr;
    shape->linePieces = shapePieces(shape->line, nodes);
    shape->aliasHeadPieces = shapePieces(shape->aliasHead, nodes);
    shape->aliasNamePieces = shapePieces(shape->aliasName, nodes);
    shape->aliasRestPieces = shapePieces(shape->aliasRest, nodes);
    std::string filledLine, filledAlias;
    std::vector<std::string_view> blockValues;
    blockPart part;
    if (path) {
        part = *path;
        part.blockValues = &blockValues;
    }
    shape->usable = (!path || blockValuesOf(*shape, rec, blockValues)) &&
                    fillShape(*shape, rec, path ? &part : nullptr, filledLine, filledAlias) && filledLine == line &&
                    filledAlias == alias;
    if (shape->usable && !nodes && shape->hasAlias) {
        // The entry is read as the device, its blanks, the reference and the rest's pairs when the
        // head before its blanks holds only what a device may (the places' marks and plain values
        // among it), the name no blank, '(' or node, and the rest is text alone: its pairs then
        // stand where they stand after any device and reference.
        const auto deviceChar = [](char c) {
            const aliasChar k = aliasChars[static_cast<unsigned char>(c)];
            return k == aliasPlain || k == aliasEquals || k == aliasClose;
        };
        const std::string_view head = shape->aliasHead;
        const bool headPlain =
            head.size() > aliasHeadBlanks &&
            head.substr(head.size() - aliasHeadBlanks).find_first_not_of(' ') == std::string_view::npos &&
            std::all_of(head.begin(), head.end() - aliasHeadBlanks, deviceChar);
        const bool namePlain = std::all_of(shape->aliasName.begin(), shape->aliasName.end(), deviceChar);
        const bool restIsText = std::all_of(shape->aliasRestPieces.begin(), shape->aliasRestPieces.end(),
                                            [](const shapePiece& p) { return p.kind == shapePiece::text; });
        std::vector<std::uint32_t> parts, planned;
        if (headPlain && namePlain && restIsText && aliasPartsOf("D R" + shape->aliasRest, parts)) {
            shape->restPairs.assign(parts.begin() + 4, parts.end());
            for (std::size_t i = 1; i < shape->restPairs.size(); i += 3) shape->restPairs[i] -= 3;
        }
        // Used only where it finds the first part's parts as the reading of its entry does.
        filledEntry filled;
        if (!shape->restPairs.empty() &&
            (!fillShape(*shape, rec, path ? &part : nullptr, filledLine, filledAlias, &filled) ||
             !aliasPartsOf(alias, parts) || !plannedAliasParts(*shape, alias, filled, planned) || planned != parts))
            shape->restPairs.clear();
    }
    if (shape->usable && nodes && shape->hasAlias) entryPartsOf(*shape);
    return shape;
}

// Stands for the block above a block part's early line: the line's expressions look names up
// from the part's path, as its record's would; the block's values were read when the line was made.
class blockAbove : public expansionContext {
public:
    const std::string* findAttribute(std::string_view) const override { return nullptr; }
    const expansionContext* parent() const override { return nullptr; }
    std::string pathText() const override { return std::string(); }
    int toolType() const override { return 0; }
    bool hierarchicalNetlist() const override { return false; }
    bool subcircuitParameter(const std::string&, std::string&) const override { return false; }
    std::string parameterList() const override { return std::string(); }
    bool subcircuitSetting(const char*, std::string&) const override { return false; }
    unsigned recordFlags() const override { return 0; }
    long x() const override { return 0; }
    long y() const override { return 0; }
    int pageNumber() const override { return 0; }
    std::string implementationText() const override { return std::string(); }
    std::string instanceKey() const override { return std::string(); }
};

}  // namespace

const expansionContext* earlyPartView::parent() const {
    static const blockAbove above;
    return inBlock_ ? &above : nullptr;
}

const std::string* earlyPartView::findAttribute(std::string_view name) const {
    if (hasRefdes_ && plat::equalNoCase(std::string(name), "refdes")) return &refdes_;
    if (plat::equalNoCase(std::string(name), "TEMPLATE")) return &template_;
    return nullptr;
}

earlyPartLines::earlyPartLines(const std::string& templateAttributes, int toolType, std::string scratchFolder)
    : templateAttributes_(templateAttributeNames(templateAttributes)),
      tool_(toolType),
      scratchFolder_(std::move(scratchFolder)) {
    while (templateAt_ < templateAttributes_.size() && !plat::equalNoCase(templateAttributes_[templateAt_], "TEMPLATE"))
        earlierTemplateNames_.push_back(templateAttributes_[templateAt_++]);
}

bool earlyPartLines::placeDetail(earlyPartLine& l, std::size_t size) {
    // (The padding of the piece before it at most.)
    if (size > UINT32_MAX || (fileBytes_ + held_.size() + storePiece + size) >> earlyPartLine::whereBits) return false;
    if (!scratchTried_) {
        scratchTried_ = true;
        scratch_.file = openScratch(scratchFolder_);
        held_.reserve(storePiece);
    }
    // A detail that does not fit in the piece begins the next one: the piece is padded to its end,
    // so that the file is written a whole piece at a time, each where a piece begins (the system
    // keeps such writes in pages of that size, half again as cheap as writes across them), and read
    // back a piece at a time (no detail but one larger than a piece crosses the end of one).
    if (scratch_.file && !writeFailed_ && !held_.empty() && held_.size() + size > storePiece) {
        held_.resize((held_.size() + storePiece - 1) / storePiece * storePiece);
        writeHeld();
    }
    l.setWhere(fileBytes_ + held_.size());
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

earlyLineDetail earlyPartLines::detail(const earlyPartLine& line) const {
    if (line.fromShape) [[unlikely]]
        return shapeDetail(line);
    const std::uint64_t where = line.where();
    const char* at = nullptr;
    if (where >= fileBytes_) {
        at = held_.data() + (where - fileBytes_);
    } else {
        // The window read from the beginning of the detail's piece, holding at least `bytes` of the
        // detail; false when the scratch file could not be read back.
        const auto readWindow = [&](std::size_t bytes) {
            const std::uint64_t from = where - where % storePiece;
            const std::size_t wanted = static_cast<std::size_t>(where - from) + bytes;
            window_.resize(std::max<std::size_t>(storePiece, wanted));
            std::size_t done = 0;
            const int fd = scratch_.file ? ::fileno(scratch_.file) : -1;
            while (fd >= 0 && done < window_.size()) {
                const ssize_t n =
                    ::pread(fd, window_.data() + done, window_.size() - done, static_cast<off_t>(from + done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            window_.resize(done);
            windowAt_ = from;
            if (done >= wanted) return true;
            window_.clear();
            return false;
        };
        // Its head first, which tells its size; then the whole of it.
        if ((where < windowAt_ || where + sizeof(detailHead) > windowAt_ + window_.size()) &&
            !readWindow(sizeof(detailHead)))
            return {};
        detailHead head;
        std::memcpy(&head, window_.data() + (where - windowAt_), sizeof head);
        if (where + detailSize(head) > windowAt_ + window_.size() && !readWindow(detailSize(head))) return {};
        at = window_.data() + (where - windowAt_);
    }
    detailHead h;
    std::memcpy(&h, at, sizeof h);
    earlyLineDetail d;
    putHead(h, d);
    const char* text = at + sizeof h;
    d.line = {text, h.lineLength};
    d.alias = {text + h.lineLength, h.aliasLength};
    d.refdes = {text + h.lineLength + h.aliasLength, h.refdesLength};
    d.templateText = {text + h.lineLength + h.aliasLength + h.refdesLength, h.templateLength};
    d.memberNames = {d.templateText.data() + h.templateLength, h.memberNamesLength};
    d.aliasParts = {d.memberNames.data() + h.memberNamesLength, h.aliasPartsLength};
    d.readBack = true;
    return d;
}

bool earlyPartLines::take(const nlPartRec& rec, const netList& nets, bool checked) {
    runNodes_ = &nets;
    const unsigned flags = rec.flags;
    // Where messages point, kept in 32 bits.
    if (rec.xPos != static_cast<std::int32_t>(rec.xPos) || rec.yPos != static_cast<std::int32_t>(rec.yPos))
        return false;
    if (!(flags & recLeaf) || (flags & (recFpga | recLogic)) || (rec.parentRec && !checked) || rec.pins.empty())
        return false;
    // Hidden pins join and name their nets by the part's attributes: such a part stays a record.
    for (const nlPair& p : rec.attrs)
        if (startsNoCase(p.name, "ipin(")) return false;
    // Floating and unmodelled pins are found after every page is walked (labels join nets then): a
    // pin on a net of its own is listed for that check, as a floating pin; one that would be listed
    // as unmodelled keeps the record, which the list points into.
    std::vector<earlyPinCheck>& checks = checksRoom_;
    checks.clear();
    std::uint32_t index = 0;
    for (const pinGroup& g : rec.pins) {
        if (g.floatType == 'u') return false;
        // A checked part's pin of type "r" may be on the unmodelled list, which points into it.
        if (checked && g.floatType == 'r') return false;
        for (const pinRec& m : g.members) {
            if (checked) {
                if (!m.conn && g.floatType != 'n') return false;
                ++index;
                continue;
            }
            const std::uint32_t at = index++;
            if (g.floatType == 'n') continue;
            if (!m.conn) return false;
            const net* n = nets.pending(m.conn) ? nullptr : nets.netOf(m.conn);
            if (n && n->connCount >= 2) continue;
            if (g.floatType == 'r') return false;
            checks.push_back({.member = at, .x = g.at.x, .y = g.at.y});
        }
    }
    // The parts of one instance come one after another: its path is looked at once.
    // The path read last is held, so that the same text is told by its address.
    if (checked && &rec.path.str() != &copyPath_.str()) {
        const bool samePath = rec.path.str() == copyPath_.str();
        copyPath_ = rec.path;
        if (!samePath) {
            copyPathPlain_ = plainPath(copyPath_);
            copyPathJoined_ = joinedPath(copyPath_);
            copyPathDots_ = static_cast<unsigned>(std::count(copyPath_.begin(), copyPath_.end(), '.'));
        }
    }
    // A copy of a block's part whose prototype's line is known: the line with this instance's path.
    if (checked && rec.prototype && rec.prototype->lineShape) {
        const earlyLineShape& shape = *rec.prototype->lineShape;
        std::string& line = lineRoom_;
        std::string& alias = aliasRoom_;
        const bool taken = shape.usable && (chosen_.empty() || shape.chosen == chosen_) && copyPathPlain_ &&
                           sameAttributes(rec, *rec.prototype);
        // The path is letters, digits, '_' and '.': where the shape's entry has parts, the copy's
        // has them moved by the path's length. A copy whose detail is then wholly the shape's with
        // its path keeps none: it is made from the shape when read.
        const bool byShape = taken && wholeFromShape(shape, rec);
        if (byShape || (taken && fillPath(shape, copyPath_, copyPathJoined_, line, alias))) {
            if (byShape) {
                line.clear();
                if (!add(rec, line, line, {}, {}, &noAliasParts, shape.refdesSlot)) return false;
                madeFromShape(rec.prototype->lineShape);
            } else if (!add(rec, line, alias, shape.templateText, {}, nullptr, shape.refdesSlot)) {
                return false;
            }
            // The same as the shape's, or none yet.
            if (chosen_.empty()) {
                chosen_ = shape.chosen;
                chosenElsewhere_ =
                    templateAt_ < templateAttributes_.size() && chosen_ != templateAttributes_[templateAt_];
            }
            return true;
        }
    }
    // The template the writer would choose, whatever it chose for the part before: the tool's first
    // name the record has, which must be TEMPLATE.
    const attributeSlots slots = attributeSlotsOf(rec, earlierTemplateNames_);
    if (templateAt_ == templateAttributes_.size() || slots.earlierTemplate || slots.templateSlot < 0) return false;
    const std::string& chosen = templateAttributes_[templateAt_];
    if (chosenElsewhere_) return false;
    const std::string& tmplValue = rec.attrs[static_cast<std::size_t>(slots.templateSlot)].value.str();
    if (blankText(tmplValue)) return false;
    const std::string* tmpl = &tmplValue;
    // A floating pin's message names the part by its reference, else by its PKGREF.
    if (!checks.empty() && (slots.refdes < 0 || rec.attrs[static_cast<std::size_t>(slots.refdes)].value.empty()))
        return false;
    if (slots.model >= 0 &&
        plat::equalNoCase(rec.attrs[static_cast<std::size_t>(slots.model)].value.str(), "*NOMODEL*"))
        return false;

    // Their room is kept from part to part.
    std::string& line = lineRoom_;
    std::string& alias = aliasRoom_;
    line.clear();
    alias.clear();
    // A block's part takes a value shape of its own key, with its path as places, where its path is
    // plain; a copy first gives its prototype its shape of the path alone (made by the stages), which
    // its other copies take.
    const blockPart path{copyPath_, copyPathJoined_, &blockValuesRoom_};
    const bool inBlock = rec.parentRec != nullptr;
    const bool blockShapeable =
        inBlock && checked && !copyPath_.empty() && copyPathPlain_ && !(rec.prototype && !rec.prototype->lineShape);
    const unsigned block = inBlock ? copyPathDots_ + 1 : 0;
    const bool mayShape = inBlock ? blockShapeable : rec.path.str().empty();
    const earlyValueShape* shape = mayShape ? hints_.find(rec, tmpl, block) : nullptr;
    const bool shapeable = shape || (mayShape && valueShapeKey(rec, tmpl, shapeKey_, block));
    const blockPart* partPath = inBlock ? &path : nullptr;
    if (shapeable && !shape) {
        if (auto it = valueShapes_.find(shapeKey_); it != valueShapes_.end()) {
            shape = it->second.get();
            hints_.note(shape);
        }
    }
    const bool shapeKnown = shape != nullptr;
    filledEntry filled;
    if (shape && shape->usable && (!inBlock || blockValuesOf(*shape, rec, blockValuesRoom_)) &&
        fillShape(*shape, rec, partPath, line, alias, &filled)) {
        const bool planned = plannedAliasParts(*shape, alias, filled, aliasPartsRoom_);
        if (!add(rec, line, alias, *tmpl, checks, planned ? &aliasPartsRoom_ : nullptr, slots.refdes)) return false;
        if (chosen_.empty()) chosen_ = chosen;
        ++shapedLines_;
        return true;
    }
    if (!stagesLine(placesView(rec), *tmpl, line, alias)) return false;
    if (!add(rec, line, alias, *tmpl, checks, nullptr, slots.refdes)) return false;
    if (chosen_.empty()) chosen_ = chosen;
    if (shapeable && !shapeKnown && valueShapes_.size() < valueShapeLimit)
        valueShapes_.emplace(shapeKey_, valueShapeOf(rec, tmpl, line, alias, nullptr, partPath));
    if (checked && rec.prototype && !rec.prototype->lineShape)
        rec.prototype->lineShape = shapeOf(rec, chosen, *tmpl, line, alias);
    return true;
}

bool earlyPartLines::add(const nlPartRec& rec, const std::string& line, const std::string& alias,
                         std::string_view templateText, const std::vector<earlyPinCheck>& checks,
                         const std::vector<std::uint32_t>* aliasParts, int refdesSlot) {
    const std::string* refdes = nullptr;
    if (refdesSlot == refdesUnknown) refdes = rec.findAttribute("refdes");
    else if (refdesSlot >= 0) refdes = &rec.attrs[static_cast<std::size_t>(refdesSlot)].value.str();
    const std::string_view ref = refdes ? std::string_view(*refdes) : std::string_view();
    const std::string_view tmpl = templateText;
    // One pass over the members for what the line keeps of them: the length of their names,
    // whether their nodes lie one after another in memory, and how they mark their nets.
    std::size_t namesLength = 0, members = 0;
    std::uintptr_t firstNode = 0;
    bool nodesInRow = true;
    bool anyAnalog = false, anyOther = false;
    for (const pinGroup& g : rec.pins) {
        const bool analog = g.kind != 'p' && !(rec.flags & recDigitalSymbol);
        if (!g.members.empty()) (analog ? anyAnalog : anyOther) = true;
        for (const pinRec& m : g.members) {
            const std::string& name = m.name.str();
            namesLength += name.size() + 1;
            const auto node = reinterpret_cast<std::uintptr_t>(m.conn);
            if (members == 0) firstNode = node;
            nodesInRow = nodesInRow && node == firstNode + members * sizeof(netConn);
            ++members;
        }
    }
    // The list of members is indexed in 32 bits.
    if ((members >> earlyPartLine::countBits) || members_.size() + members > UINT32_MAX) return false;
    // aliasPartsOf leaves the room empty where the entry has no parts.
    if (!aliasParts) aliasPartsOf(alias, aliasPartsRoom_);
    const std::vector<std::uint32_t>& parts = aliasParts ? *aliasParts : aliasPartsRoom_;
    const std::size_t partsBytes = parts.size() * sizeof(std::uint32_t);
    const std::size_t size =
        sizeof(detailHead) + line.size() + alias.size() + ref.size() + tmpl.size() + namesLength + partsBytes;
    earlyPartLine made;
    if (!placeDetail(made, size)) return false;
    if (shared_.empty() || !sameText(shared_.back().path, rec.path) ||
        !sameText(shared_.back().implementation, rec.implementation) ||
        !sameText(shared_.back().instanceKey, rec.instanceKeyValue))
        shared_.push_back({rec.path, rec.implementation, rec.instanceKeyValue});
    const detailHead h{rec.flags,
                       rec.page,
                       rec.partId,
                       static_cast<std::int32_t>(rec.xPos),
                       static_cast<std::int32_t>(rec.yPos),
                       static_cast<std::uint32_t>(shared_.size() - 1),
                       static_cast<std::uint32_t>(line.size()),
                       static_cast<std::uint32_t>(alias.size()),
                       static_cast<std::uint32_t>(ref.size()),
                       static_cast<std::uint32_t>(tmpl.size()),
                       static_cast<std::uint32_t>(namesLength),
                       static_cast<std::uint32_t>(partsBytes),
                       refdes != nullptr,
                       rec.parentRec != nullptr};
    // The detail's room is made at once and its pieces copied in.
    const std::size_t at = held_.size();
    held_.resize(at + size);
    char* out = held_.data() + at;
    const auto put = [&out](const void* from, std::size_t bytes) {
        out = plat::copySmall(out, static_cast<const char*>(from), bytes);
    };
    put(&h, sizeof h);
    put(line.data(), line.size());
    put(alias.data(), alias.size());
    put(ref.data(), ref.size());
    put(tmpl.data(), tmpl.size());
    for (const pinGroup& g : rec.pins) {
        for (const pinRec& m : g.members) {
            put(m.name.str().data(), m.name.size());
            *out++ = '\0';
        }
    }
    put(parts.data(), partsBytes);
    earlyPartLine& l = lines_.emplace_back(made);
    l.hasChecks = !checks.empty();
    for (earlyPinCheck c : checks) {
        c.line = l.where();
        c.partId = rec.partId;
        checks_.push_back(c);
    }
    // The members are kept as the place of their first node when they are nodes made one after
    // another and mark their nets alike: nodes one after another in memory are such a run where
    // they are all in one of the node store's blocks; else each member is looked at.
    l.memberCount = static_cast<std::uint32_t>(members);
    if (!(anyAnalog && anyOther)) {
        std::size_t first = netList::noNode;
        // A part of no members keeps none.
        bool inPlace = members == 0, inRow = false;
        if (firstNode) first = runNodes_->nodePlace(reinterpret_cast<const netConn*>(firstNode));
        if (first != netList::noNode && first + members <= UINT32_MAX) {
            inPlace = inRow = nodesInRow && runNodes_->nodesInRowFrom(first) >= members;
            if (!inPlace) {
                const std::size_t nodesMade = runNodes_->nodesMade();
                std::size_t i = 0;
                inPlace = true;
                for (const pinGroup& g : rec.pins) {
                    for (const pinRec& m : g.members) {
                        inPlace = inPlace && m.conn && first + i < nodesMade && m.conn == runNodes_->nodeAt(first + i);
                        ++i;
                    }
                }
            }
        }
        if (inPlace) {
            l.nodesInPlace = 1;
            l.nodesInRow = inRow;
            l.first = static_cast<std::uint32_t>(first);
            l.analog = anyAnalog ? earlyPartLine::analogAll : earlyPartLine::analogNone;
            return true;
        }
    }
    l.first = static_cast<std::uint32_t>(members_.size());
    for (const pinGroup& g : rec.pins) {
        for (const pinRec& m : g.members) {
            members_.push_back({m.conn});
            analog_.push_back(g.kind != 'p' && !(rec.flags & recDigitalSymbol));
        }
    }
    return true;
}

std::span<const earlyPinCheck> earlyPartLines::checks(const earlyPartLine& l) const {
    if (!l.hasChecks) return {};
    // The lines are mostly asked in the order they were taken: the checks after those asked last
    // are looked at first, else they are searched for.
    auto from = checks_.begin() + static_cast<std::ptrdiff_t>(std::min(checksAsked_, checks_.size()));
    if (from == checks_.end() || from->line != l.where()) {
        const auto byLine = [](const earlyPinCheck& c, std::uint64_t where) { return c.line < where; };
        from = std::lower_bound(checks_.begin(), checks_.end(), l.where(), byLine);
    }
    auto to = from;
    while (to != checks_.end() && to->line == l.where()) ++to;
    checksAsked_ = static_cast<std::size_t>(to - checks_.begin());
    return {from, to};
}

bool earlyPartLines::wholeFromShape(const earlyLineShape& shape, const nlPartRec& rec) const {
    const std::size_t pathSize = rec.path.str().size();
    if (shape.aliasParts.empty() || pathSize == 0 ||
        shape.line.size() + shape.linePlaces.size() * pathSize - shape.linePlaces.size() >= pathFilledLimit)
        return false;
    // Its shared texts are the last ones or the next.
    const detailHead& h = shape.head;
    if (rec.flags != h.flags || rec.page != h.page || rec.partId != h.partId || rec.xPos != h.x || rec.yPos != h.y ||
        (rec.parentRec != nullptr) != (h.inBlock != 0) || shared_.size() + 1 >= shapeLineNumbers ||
        (copies_ ? copies_->shapes.size() : 0) + 1 >= shapeLineNumbers)
        return false;
    // Its pin names are its prototype's, as are those of the copy the shape was made from. (A few
    // groups: counted one by one.)
    std::size_t members = 0;
    for (const pinGroup& g : rec.pins)
        if ((members += g.members.size()) > shape.memberCount) return false;
    return members == shape.memberCount;
}

void earlyPartLines::madeFromShape(const std::shared_ptr<const earlyLineShape>& shape) {
    if (!copies_) copies_ = std::make_unique<copyLines>();
    std::vector<std::shared_ptr<const earlyLineShape>>& held = copies_->shapes;
    if (shape->heldAt >= held.size() || held[shape->heldAt] != shape) {
        shape->heldAt = static_cast<std::uint32_t>(held.size());
        held.push_back(shape);
    }
    // The detail add just put at the end of those held goes again.
    earlyPartLine& l = lines_.back();
    held_.resize(static_cast<std::size_t>(l.where() - fileBytes_));
    l.fromShape = 1;
    l.setWhere(std::uint64_t{shape->heldAt + 1} * shapeLineNumbers + (shared_.size() - 1));
}

// The copy's detail: its shape's, the line and alias entry filled with its path as take would have.
earlyLineDetail earlyPartLines::shapeDetail(const earlyPartLine& l) const {
    const auto shared = static_cast<std::uint32_t>(l.where() % shapeLineNumbers);
    copyLines& c = *copies_;
    const earlyLineShape& shape = *c.shapes[l.where() / shapeLineNumbers - 1];
    const std::string& path = shared_[shared].path.str();
    if (shared != c.readShared) {
        c.readJoined = joinedPath(path);
        c.readShared = shared;
    }
    fillPath(shape, path, c.readJoined, c.readLine, c.readAlias);
    // The copies of one instance have paths of one length: the parts are moved once for them.
    const std::size_t grow = path.size() - 1;
    if (shape.movedFor != grow) {
        movedAliasParts(shape, grow, shape.moved);
        shape.movedFor = grow;
    }
    earlyLineDetail d;
    putHead(shape.head, d);
    d.shared = shared;
    d.line = c.readLine;
    d.alias = c.readAlias;
    d.refdes = shape.refdes;
    d.templateText = shape.templateText.str();
    d.memberNames = shape.memberNames;
    d.aliasParts = {reinterpret_cast<const char*>(shape.moved.data()), shape.moved.size() * sizeof(std::uint32_t)};
    d.readBack = true;
    return d;
}

void earlyPartLines::placeBefore(const nlPartRec* rec) {
    const std::size_t placed = places_.empty() ? 0 : places_.back().first;
    if (lines_.size() > placed) places_.emplace_back(lines_.size(), rec);
}

namespace {

// What is known of a member's node text once it is made: legal (1) or not (2) as
// hasIllegalNameChar reads it, and whether the alias store would split it (`nodeSplits`: empty, or
// holding a blank, tab, line end or NUL).
constexpr char nodeLegal = 1;
constexpr char nodeIllegal = 2;
constexpr char nodeSplits = 4;

// Whether the alias store splits a node where it reads the filled line.
bool splitsInAlias(std::string_view node) {
    if (node.empty()) return true;
    for (const char c : node)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\0') return true;
    return false;
}

constexpr std::uint64_t lowBytes = 0x0101010101010101ull;
constexpr std::uint64_t highBits = lowBytes * 0x80;

// The high bit of every byte of `x` (each below 128) from `lo` to `hi`.
constexpr std::uint64_t bytesWithin(std::uint64_t x, unsigned lo, unsigned hi) {
    const std::uint64_t raised = x | highBits;
    return (raised - lowBytes * lo) & ~(raised - lowBytes * (hi + 1)) & highBits;
}

// Eight bytes of a name as their node text, dots made '_'; false when one of them asks more than
// that: not '$', '_', a letter, a digit or one of "-./:;" (the bytes plainNodeText looks at closely,
// and a few others that then take the longer way).
[[gnu::always_inline]] inline bool plainNodeWord(std::uint64_t& w) {
    if (w & highBits) return false;
    const std::uint64_t plain = bytesWithin(w | lowBytes * 0x20, 'a', 'z') | bytesWithin(w, '-', ';') |
                                bytesWithin(w, '_', '_') | bytesWithin(w, '$', '$');
    if (plain != highBits) return false;
    w ^= (bytesWithin(w, '.', '.') >> 7) * ('.' ^ '_');
    return true;
}

// Names of four bytes and more whose every byte passes plainNodeWord, made a word at a time (the
// last word, or the two halves of a short name, may overlap the bytes before: they are made alike).
inline bool plainNodeWords(std::string_view name, std::string& node) {
    const std::size_t n = name.size();
    const char* from = name.data();
    if (n < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::uint64_t w = head | (std::uint64_t{tail} << 32);
        if (!plainNodeWord(w)) return false;
        // The room of a member's node is kept from line to line, and is mostly as long already.
        if (node.size() != n) node.resize(n);
        head = static_cast<std::uint32_t>(w);
        tail = static_cast<std::uint32_t>(w >> 32);
        std::memcpy(node.data(), &head, 4);
        std::memcpy(node.data() + n - 4, &tail, 4);
        return true;
    }
    std::uint64_t last;
    std::memcpy(&last, from + n - 8, 8);
    if (!plainNodeWord(last)) return false;
    for (std::size_t at = 0; at + 8 < n; at += 8) {
        std::uint64_t w;
        std::memcpy(&w, from + at, 8);
        if (!plainNodeWord(w)) return false;
    }
    if (node.size() != n) node.resize(n);
    char* out = node.data();
    for (std::size_t at = 0; at + 8 < n; at += 8) {
        std::uint64_t w;
        std::memcpy(&w, from + at, 8);
        plainNodeWord(w);
        std::memcpy(out + at, &w, 8);
    }
    std::memcpy(out + n - 8, &last, 8);
    return true;
}

// The node text of a net named `name` with none of the power or logic flags, as assignNetNodeText
// makes it (dots made '_', brackets dropped), and what is known of it (see nodeLegal), in one pass:
// of a name that plainNodeWords does not make.
[[gnu::noinline]] char plainNodeBytes(std::string_view name, std::string& node) {
    // What each character asks: 1 it is illegal, 2 it goes or ends the check (a bracket, NUL), 4
    // the alias store splits there.
    static constexpr auto kinds = [] {
        std::array<unsigned char, 256> kind{};
        for (int c = 0; c < 256; ++c) kind[c] = illegalNameChars[c] ? 1 : 0;
        kind['['] = kind[']'] = kind[0] = 2;
        kind[' '] |= 4;
        kind['\t'] |= 4;
        kind['\n'] |= 4;
        return kind;
    }();
    node.resize(name.size());
    char* out = node.data();
    // Most names hold no bracket or NUL: one pass copies them, dots made '_'.
    unsigned seen = 0;
    for (const char c : name) {
        seen |= kinds[static_cast<unsigned char>(c)];
        *out++ = c == '.' ? '_' : c;
    }
    if (!(seen & 2)) {
        const char splits = (seen & 4) || name.empty() ? nodeSplits : 0;
        return static_cast<char>(((seen & 1) ? nodeIllegal : nodeLegal) | splits);
    }
    out = node.data();
    bool illegal = false, ended = false;
    for (const char c : name) {
        if (c == '[' || c == ']') continue;
        ended = ended || c == '\0';
        illegal = illegal || (!ended && illegalNameChars[static_cast<unsigned char>(c)]);
        *out++ = c == '.' ? '_' : c;
    }
    node.resize(static_cast<std::size_t>(out - node.data()));
    return static_cast<char>((illegal ? nodeIllegal : nodeLegal) | (splitsInAlias(node) ? nodeSplits : 0));
}

// The node text of a net named `name` with none of the power or logic flags (see plainNodeBytes).
// Most names of a large design are of four bytes and more, none of which asks anything: those are
// made where the line is filled.
inline char plainNodeText(std::string_view name, std::string& node) {
    return name.size() >= 4 && plainNodeWords(name, node) ? nodeLegal : plainNodeBytes(name, node);
}

// The node text of a net that is not named plainly (no name, or a power or logic flag), or of no
// net, and what is known of it (see nodeLegal). Few nets are so: it stands apart, and the plain
// case is made where the line is filled.
[[gnu::noinline]] char otherNodeText(const net* n, std::string& node) {
    if (n) assignNetNodeText(node, n->named ? std::string_view(n->name.str()) : std::string_view(), n->flags);
    else node.assign("???");
    return static_cast<char>((hasIllegalNameChar(node.c_str()) ? nodeIllegal : nodeLegal) |
                             (splitsInAlias(node) ? nodeSplits : 0));
}

// Room for the node texts of the members up to `index`.
[[gnu::noinline]] void nodeRoom(std::vector<std::string>& nodes, std::vector<char>& known, std::size_t index) {
    known.resize(index + 1, 0);
    if (nodes.size() < known.size()) nodes.resize(known.size());
}

// The node text of the line's member `index`, made once for the line and its alias entries
// (`nodes`, `known`): what is known of it (see nodeLegal). Every member of every line of a large
// design comes here: it is made in its caller.
[[gnu::always_inline]] inline char memberNode(const lineMembers& members, const netList& nets,
                                              std::vector<std::string>& nodes, std::vector<char>& known,
                                              std::size_t index) {
    if (index >= known.size()) nodeRoom(nodes, known, index);
    if (!known[index]) {
        // The node text reads only the net's final name and flags (a net's flags are those its
        // template view would carry), so no view of the net is made.
        const net* n = nets.netOf(members.node(index));
        known[index] = n && n->named && !n->name.empty() && !(n->flags & (tmplNetHigh | tmplNetLow | tmplNetLogicPins))
                           ? plainNodeText(n->name.str(), nodes[index])
                           : otherNodeText(n, nodes[index]);
    }
    return known[index];
}

// The text with each place filled with its member's node text; false with the first illegal node
// in `bad` (`out` then holds the text up to that node).
bool fillPlaces(std::string_view text, const lineMembers& members, const netList& nets, std::vector<std::string>& nodes,
                std::vector<char>& known, std::string& out, std::string& bad) {
    // Every line of a large design is filled here: its pieces are put together on the stack, a few
    // bytes each, and go into `out` at once (a line longer than the room goes in a room at a time).
    char room[512];
    char* o = room;
    const auto put = [&](const char* from, std::size_t bytes) {
        if (bytes > static_cast<std::size_t>(room + sizeof room - o)) {
            out.append(room, static_cast<std::size_t>(o - room));
            o = room;
            if (bytes > sizeof room) {
                out.append(from, bytes);
                return;
            }
        }
        o = plat::copySmall(o, from, bytes);
    };
    out.clear();
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const void* found = std::memchr(p, placeOpen, static_cast<std::size_t>(end - p));
        const char* const open = found ? static_cast<const char*>(found) : end;
        put(p, static_cast<std::size_t>(open - p));
        if (open == end) break;
        std::size_t index = 0;
        if (end - open > 2 && open[2] == placeClose && open[1] != placeClose) {
            // Most parts have fewer than ten pin members.
            index = static_cast<std::size_t>(open[1] - '0');
            p = open + 3;
        } else {
            for (p = open + 1; p < end && *p != placeClose; ++p)
                index = index * 10 + static_cast<std::size_t>(*p - '0');
            ++p;
        }
        if (memberNode(members, nets, nodes, known, index) & nodeIllegal) {
            out.append(room, static_cast<std::size_t>(o - room));
            bad = nodes[index];
            return false;
        }
        put(nodes[index].data(), nodes[index].size());
    }
    out.append(room, static_cast<std::size_t>(o - room));
    return true;
}

std::uint32_t wordAt(std::string_view parts, std::size_t i) {
    std::uint32_t v;
    std::memcpy(&v, parts.data() + i * sizeof v, sizeof v);
    return v;
}

// The alias entry from its parts and the members' nodes; false when a node would not stay whole in
// the entry's line (the caller then fills the text).
bool fillAliasParts(const earlyLineDetail& d, const lineMembers& members, const netList& nets,
                    std::vector<std::string>& nodes, std::vector<char>& known, earlyAliasEntry& entry) {
    const std::string_view parts = d.aliasParts;
    entry.device = d.alias.substr(wordAt(parts, 0), wordAt(parts, 1));
    entry.reference = d.alias.substr(wordAt(parts, 2), wordAt(parts, 3));
    const std::size_t count = wordAt(parts, 4);
    entry.pins.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t member = wordAt(parts, 5 + 3 * i + 2);
        if (memberNode(members, nets, nodes, known, member) & nodeSplits) return false;
        entry.pins[i].pin = d.alias.substr(wordAt(parts, 5 + 3 * i), wordAt(parts, 5 + 3 * i + 1));
    }
    // The nodes' texts stay where they are from here on: their views are taken last.
    for (std::size_t i = 0; i < count; ++i) entry.pins[i].node = nodes[wordAt(parts, 5 + 3 * i + 2)];
    return true;
}

}  // namespace

int earlyPartLines::fillLine(const earlyPartLine& l, const lineMembers& members, const earlyLineDetail& d,
                             const netList& nets, std::string& line) const {
    std::string bad;
    nodeKnown_.assign(l.memberCount, 0);
    if (nodes_.size() < l.memberCount) nodes_.resize(l.memberCount);
    if (!fillPlaces(d.line, members, nets, nodes_, nodeKnown_, line, bad)) {
        earlyPartView view(*this, l);
        return reportIllegalNetName(view, bad);
    }
    return 0;
}

int earlyPartLines::fill(const earlyPartLine& l, const netList& nets, const expressionScope* scope, std::string& line,
                         earlyAliasEntry& alias) const {
    const earlyLineDetail d = detail(l);
    if (!d.readBack) {
        theNetlistReporter().reportText(msgCannotOpenFile, "the scratch file of the part lines");
        return msgCannotOpenFile;
    }
    const lineMembers members{*this, l, memberRow(l)};
    if (const int st = fillLine(l, members, d, nets, line)) return st;
    alias.parts = !d.aliasParts.empty() && fillAliasParts(d, members, nets, nodes_, nodeKnown_, alias);
    alias.text.clear();
    if (!alias.parts) {
        std::string bad;
        fillPlaces(d.alias, members, nets, nodes_, nodeKnown_, alias.text, bad);
    }
    if (line.find('{') == std::string::npos) return 0;
    // A node name that holds a brace makes the line an expression, as it would have in the stages.
    earlyPartView view(*this, l);
    return translateBraceExpressions(view, scope, std::move(line), line);
}

namespace {

// A record whose hidden pins join or name its nets by its attributes: its nodes are not its nets'
// node texts alone.
bool hasHiddenPins(const nlPartRec& rec) {
    for (const nlPair& p : rec.attrs)
        if (startsNoCase(p.name, "ipin(")) return true;
    return false;
}

}  // namespace

bool netNodeTextLegal(const net& n, std::string& node) {
    if (n.named && !n.name.empty() && !(n.flags & (tmplNetHigh | tmplNetLow | tmplNetLogicPins)))
        return plainNodeText(n.name.str(), node) & nodeLegal;
    assignNetNodeText(node, n.named ? std::string_view(n.name.str()) : std::string_view(), n.flags);
    return !hasIllegalNameChar(node.c_str());
}

const earlyValueShape* partLineShapes::shapeFor(const nlPartRec& rec, const std::string* tmpl) {
    if (shapes_.empty() || !tmpl) return nullptr;
    // A hint is noted only for a usable shape of a record without hidden pins: a record of the
    // same names has none either.
    const earlyValueShape* hinted = hints_.find(rec, tmpl, 0);
    if (!hinted) {
        if (!valueShapeKey(rec, tmpl, key_)) return nullptr;
        const auto it = shapes_.find(key_);
        if (it == shapes_.end() || !it->second->usable || hasHiddenPins(rec)) return nullptr;
        hinted = it->second.get();
        hints_.note(hinted);
    }
    // As fillShape: the writer's shapes are made without a path, and a path place fails the fill.
    if (hinted->expandedSize + hinted->linePlaces * plainValueLimit >= 2048) return nullptr;
    return hinted;
}

bool partLineShapes::fillTexts(const nlPartRec& rec, const std::string* tmpl, const std::vector<std::string>& nodes,
                               std::string& line, std::string& alias) {
    const earlyValueShape* shape = shapeFor(rec, tmpl);
    if (!shape || !fillShapeTexts(*shape, rec, nullptr, &nodes, line, alias)) return false;
    ++shapedLines_;
    return true;
}

bool partLineShapes::fill(const nlPartRec& rec, const std::string* tmpl, const std::vector<std::string>& nodes,
                          std::string& line, earlyAliasEntry& alias) {
    const earlyValueShape* found = shapeFor(rec, tmpl);
    if (!found) return false;
    const earlyValueShape& shape = *found;
    line.clear();
    if (!fillPieces(shape.line, shape.linePieces, rec, nullptr, &nodes, line)) return false;
    alias.parts = false;
    if (!shape.restPairs.empty()) {
        // The device and the name as the entry would hold them (the head without its blanks), the
        // nodes where its pairs hold them.
        deviceRoom_.clear();
        nameRoom_.clear();
        if (!fillPieces(shape.aliasHead, shape.aliasHeadPieces, rec, nullptr, &nodes, deviceRoom_)) return false;
        deviceRoom_.resize(deviceRoom_.size() - aliasHeadBlanks);
        // A name of one value (most often the reference) is that value as it stands.
        const shapePiece& first = shape.aliasNamePieces.front();
        const bool oneValue = shape.aliasNamePieces.size() == 1 && first.kind == shapePiece::value;
        if (oneValue && first.index < rec.attrs.size()) alias.reference = rec.attrs[first.index].value;
        else if (!fillPieces(shape.aliasName, shape.aliasNamePieces, rec, nullptr, &nodes, nameRoom_)) return false;
        else alias.reference = nameRoom_;
        const std::uint32_t* pair = shape.restPairs.data();
        alias.pins.resize(*pair++);
        alias.parts = true;
        for (aliasvc::AliasPin& pin : alias.pins) {
            const std::uint32_t at = pair[0], size = pair[1], member = pair[2];
            pair += 3;
            if (member >= nodes.size()) return false;
            const std::string& node = nodes[member];
            // A node the store would split or cut: the entry goes as its text.
            alias.parts = alias.parts && plainAliasName(node);
            pin = {std::string_view(shape.aliasRest).substr(at, size), node};
        }
        alias.device = deviceRoom_;
    }
    if (!alias.parts) {
        alias.text.clear();
        if (!fillEntryText(shape, rec, nullptr, &nodes, alias.text)) return false;
    }
    ++shapedLines_;
    return true;
}

void partLineShapes::learn(const nlPartRec& rec, const expansionContext& view, const std::string* tmpl,
                           const std::vector<std::string>& nodes, const std::string& line, const std::string& alias) {
    if (!tmpl || shapes_.size() >= valueShapeLimit || !valueShapeKey(rec, tmpl, key_) || shapes_.count(key_)) return;
    std::shared_ptr<const earlyValueShape> shape = std::make_shared<earlyValueShape>();
    if (!hasHiddenPins(rec)) {
        placesView places(rec);
        places.answerFor(&view);
        std::string placedLine, placedAlias;
        if (stagesLine(places, *tmpl, placedLine, placedAlias))
            shape = valueShapeOf(rec, tmpl, placedLine, placedAlias, &view);
    }
    const std::string key = key_;
    auto& kept = shapes_[key];
    kept = shape;
    // Usable only when it gives this part the stages' own texts.
    std::string filledLine, filledAlias;
    const std::size_t shaped = shapedLines_;
    if (shape->usable &&
        (!fillTexts(rec, tmpl, nodes, filledLine, filledAlias) || filledLine != line || filledAlias != alias)) {
        kept = std::make_shared<earlyValueShape>();
        // The shape the fill may have noted goes.
        hints_.clear();
    }
    shapedLines_ = shaped;
}
