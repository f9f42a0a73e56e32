/*
 * Moves change records between a line-based text file and ecoObj values, and gives them sentences
 * and an order. The kinds table drives reading, writing, describing and comparing for the records
 * whose body is made of fields. ecoLines keeps one line in hand: parse() on a record of unknown
 * code reads the keyword line and sets the code, and a second parse(), on it or on a record made
 * from it, reads the body and stops on the line after it. A pin list is one comma-separated string
 * in the record and one pin a line in the file.
 */
#include "editor/eco/ecorecord.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "editor/eco/ecomessages.h"
#include "editor/foundation/zfile.h"
#include "platform/base/nocase.h"

namespace {

using F = ecoObj::field_t;

// One field of a body line: the field, the extra character that also ends its token ('.' in
// REF.PIN forms, '=' in NAME=VALUE forms) and the message when it is missing.
struct bodyToken {
    F field;
    char extra;
    unsigned missing;
};

// A pin summary among a sentence's arguments.
constexpr int summaryArg = -1;

// tokens lists the fields in file order, args in the order the sentence wants them and compare in
// sorting order. For *delpinfromnet the file has GND U1.3, while the sentence gets U1, 3, GND and
// the pin summary.
struct kindInfo {
    int code;
    int tokenCount;
    bodyToken tokens[4];
    // Holds one character fewer than there are tokens: separators[i - 1] goes before token i, so
    // ". ." builds U1.3 U2.4.
    const char* separators;  // written between the tokens, one character each
    unsigned sentence;
    int argCount;
    int args[4];  // fields, or summaryArg
    int compareCount;
    F compare[4];
    bool pins;
};

constexpr unsigned noRef = ecomsg::noRef, noNet = ecomsg::noNet, noName = ecomsg::noAttrName,
                   noValue = ecomsg::noAttrValue;

// The kinds with a body of fields, in code order from delcomp (4).
// clang-format off
const kindInfo kinds[] = {
    {ecoDelComp, 1, {{F::fRef, 0, noRef}}, "", ecomsg::describeDelComp, 1, {F::fRef}, 1, {F::fRef}, false},
    {ecoDelAttrFromComp, 2, {{F::fRef, 0, noRef}, {F::fAttrName, 0, noName}}, " ", ecomsg::describeDelAttrFromComp,
     2, {F::fAttrName, F::fRef}, 2, {F::fAttrName, F::fRef}, false},
    {ecoDelPinFromNet, 3, {{F::fNet, 0, noNet}, {F::fRef, '.', noRef}, {F::fPin, '.', ecomsg::noPin}}, " .",
     ecomsg::describeDelPinFromNet, 4, {F::fRef, F::fPin, F::fNet, summaryArg}, 3, {F::fRef, F::fPin, F::fNet},
     true},
    {ecoDelAttrFromNet, 2, {{F::fNet, 0, noNet}, {F::fAttrName, 0, noName}}, " ", ecomsg::describeDelAttrFromNet, 3,
     {F::fAttrName, F::fNet, summaryArg}, 2, {F::fAttrName, F::fNet}, true},
    {ecoRefRename, 2, {{F::fRef, 0, ecomsg::noOldRef}, {F::fRef2, 0, ecomsg::noNewRef}}, " ",
     ecomsg::describeRefRename, 2, {F::fRef, F::fRef2}, 2, {F::fRef, F::fRef2}, false},
    {ecoChangeCompAttrVal, 3, {{F::fRef, 0, noRef}, {F::fAttrName, '=', noName}, {F::fAttrValue, '=', noValue}},
     " =", ecomsg::describeChangeCompAttrVal, 3, {F::fAttrName, F::fAttrValue, F::fRef}, 3,
     {F::fAttrName, F::fAttrValue, F::fRef}, false},
    {ecoNetRename, 2, {{F::fNet, 0, ecomsg::noOldNet}, {F::fNet2, 0, ecomsg::noNewNet}}, " ",
     ecomsg::describeNetRename, 3, {F::fNet, F::fNet2, summaryArg}, 2, {F::fNet, F::fNet2}, true},
    {ecoChangeNetAttrVal, 3, {{F::fNet, 0, noNet}, {F::fAttrName, '=', noName}, {F::fAttrValue, '=', noValue}},
     " =", ecomsg::describeChangeNetAttrVal, 4, {F::fAttrName, F::fAttrValue, F::fNet, summaryArg}, 3,
     {F::fAttrName, F::fAttrValue, F::fNet}, true},
    {ecoPinSwap, 4,
     {{F::fRef, '.', ecomsg::noOldRef}, {F::fPin, '.', ecomsg::noOldPin}, {F::fRef2, '.', ecomsg::noNewRef},
      {F::fPin2, '.', ecomsg::noNewPin}},
     ". .", ecomsg::describePinSwap, 4, {F::fRef, F::fPin, F::fRef2, F::fPin2}, 4,
     {F::fRef, F::fPin, F::fRef2, F::fPin2}, false},
    {ecoGateSwap, 4,
     {{F::fRef, '.', ecomsg::noOldRef}, {F::fPin, '.', ecomsg::noOldPin}, {F::fRef2, '.', ecomsg::noNewRef},
      {F::fPin2, '.', ecomsg::noNewPin}},
     ". .", ecomsg::describeGateSwap, 4, {F::fRef, F::fPin, F::fRef2, F::fPin2}, 4,
     {F::fRef, F::fPin, F::fRef2, F::fPin2}, false},
    {ecoFootprintChange, 2, {{F::fRef, 0, noRef}, {F::fFootprint, 0, ecomsg::noFootprint}}, " ",
     ecomsg::describeFootprintChange, 2, {F::fRef, F::fFootprint}, 2, {F::fRef, F::fFootprint}, false},
    {ecoCompChange, 3,
     {{F::fRef, 0, noRef}, {F::fCompType, 0, ecomsg::noCompType}, {F::fFootprint, 0, ecomsg::noFootprint}}, "  ",
     ecomsg::describeCompChange, 3, {F::fRef, F::fCompType, F::fFootprint}, 3,
     {F::fRef, F::fCompType, F::fFootprint}, false},
    {ecoAddComp, 3,
     {{F::fCompType, 0, ecomsg::noCompType}, {F::fFootprint, 0, ecomsg::noFootprint}, {F::fRef, 0, noRef}}, "  ",
     ecomsg::describeAddComp, 3, {F::fCompType, F::fFootprint, F::fRef}, 3,
     {F::fCompType, F::fFootprint, F::fRef}, false},
    {ecoAddAttrToComp, 3, {{F::fRef, 0, noRef}, {F::fAttrName, '=', noName}, {F::fAttrValue, '=', noValue}}, " =",
     ecomsg::describeAddAttrToComp, 3, {F::fAttrName, F::fAttrValue, F::fRef}, 3,
     {F::fAttrName, F::fAttrValue, F::fRef}, false},
    {ecoAddNet, 1, {{F::fNet, 0, noNet}}, "", ecomsg::describeAddNet, 1, {F::fNet}, 1, {F::fNet}, false},
    {ecoAddAttrToNet, 3, {{F::fNet, 0, noNet}, {F::fAttrName, '=', noName}, {F::fAttrValue, '=', noValue}}, " =",
     ecomsg::describeAddAttrToNet, 4, {F::fAttrName, F::fAttrValue, F::fNet, summaryArg}, 3,
     {F::fAttrName, F::fAttrValue, F::fNet}, true},
    {ecoAddPinToNet, 3, {{F::fNet, 0, noNet}, {F::fRef, '.', noRef}, {F::fPin, '.', ecomsg::noPin}}, " .",
     ecomsg::describeAddPinToNet, 4, {F::fRef, F::fPin, F::fNet, summaryArg}, 3, {F::fRef, F::fPin, F::fNet},
     true},
};
// clang-format on

const kindInfo* kindOf(int code) {
    // The row is found by position, so the table must stay in code order without gaps. Group
    // header and synchronized records have no row, and callers must handle the null they get for
    // them.
    if (code < ecoDelComp || code > ecoAddPinToNet) return nullptr;
    return &kinds[code - ecoDelComp];
}

// A field belongs to a kind when its body line has it; field(), setField() and setRef() turn other
// fields away on this answer.
bool kindHasField(int code, F f) {
    const kindInfo* k = kindOf(code);
    if (!k) return false;
    for (int i = 0; i < k->tokenCount; ++i) {
        if (k->tokens[i].field == f) return true;
    }
    return false;
}

struct keywordRow {
    const char* keyword;
    int code;
};

// The table the reader looks keywords up in (first match) and the writer codes.
const keywordRow keywordTable[] = {
    {"*refrename", ecoRefRename},
    {"*netrename", ecoNetRename},
    {"*pinswap", ecoPinSwap},
    {"*gateswap", ecoGateSwap},
    {"*addcomp", ecoAddComp},
    {"*delcomp", ecoDelComp},
    {"*addpintonet", ecoAddPinToNet},
    {"*delpinfromnet", ecoDelPinFromNet},
    {"*addattrtonet", ecoAddAttrToNet},
    {"*delattrfromnet", ecoDelAttrFromNet},
    {"*changenetattrval", ecoChangeNetAttrVal},
    {"*footprintchange", ecoFootprintChange},
    {"*compchange", ecoCompChange},
    {"*addattrtocomp", ecoAddAttrToComp},
    {"*delattrfromcomp", ecoDelAttrFromComp},
    {"*changecompattrval", ecoChangeCompAttrVal},
    {"*addnet", ecoAddNet},
    {"*synchronized", ecoSynchronized},
    {"*ECOgroupheader", ecoGroupHeader},
    {nullptr, ecoUnknown},
};

// Changes the ASCII letters alone, whatever the locale; other bytes pass unchanged.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The next token of `rest`: leading delimiters skipped, then up to the next delimiter (blank, tab,
// line end, and `extra` when not 0). 0 and the token; 1 when there is none; 804 when it is longer
// than a name may be.
unsigned nextToken(std::string_view& rest, char extra, std::string_view& token) {
    auto delimiter = [extra](char c) { return isBlank(c) || (extra && c == extra); };
    std::size_t i = 0;
    while (i < rest.size() && delimiter(rest[i])) ++i;
    std::size_t j = i;
    while (j < rest.size() && !delimiter(rest[j])) ++j;
    token = rest.substr(i, j - i);
    // Drops the one delimiter that ended the token: from U1.3 with extra '.', the token is U1 and
    // rest becomes 3. Both views point into the caller's text and hold only while it is unchanged.
    rest = rest.substr(j < rest.size() ? j + 1 : j);
    // 1 is no message number; the parsers replace it with the message for the item they were
    // looking for.
    if (token.empty()) return 1;
    if (token.size() > static_cast<std::size_t>(ecoNameLimit)) return ecomsg::tooLong;
    return 0;
}

// A decimal number of digits alone that fits 63 bits.
bool parseStamp(std::string_view text, std::int64_t& out) {
    if (text.empty()) return false;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const int digit = c - '0';
        // Tested before the multiplication, which could otherwise overflow. At 922337203685477580
        // a further 7 passes and gives the largest value, 9223372036854775807, while an 8 is
        // refused. out keeps its old value on failure.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

int compareText(const char* a, const char* b) {
    // A missing text sorts before a present one, and two missing ones are equal.
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    const std::string_view x(a), y(b);
    if (plat::equalNoCase(x, y)) return 0;
    return plat::lessNoCase(x, y) ? -1 : 1;
}

// Empty items are kept, so positions follow the commas: A,,B gives three items and an empty text
// gives one empty item. renameRef() relies on these positions.
std::vector<std::string> splitItems(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

}  // namespace

const char* ecoKeyword(int code) {
    for (const keywordRow* r = keywordTable; r->keyword; ++r) {
        if (r->code == code) return r->keyword;
    }
    return nullptr;
}

int ecoCodeOfKeyword(std::string_view keyword) {
    for (const keywordRow* r = keywordTable; r->keyword; ++r) {
        if (plat::equalNoCase(keyword, r->keyword)) return r->code;
    }
    return ecoUnknown;
}

// ---- Lines ---------------------------------------------------------------------------------

bool ecoLines::next(unsigned* status) {
    char buffer[ecoLineLimit + 3];  // the line, its line end and one more to see a longer line
    int error = 0;
    char* got = file_ ? file_->readLine(buffer, sizeof buffer, &error, 1) : nullptr;
    if (!got) {
        // The plain end of the file leaves status alone, so a caller must set it to 0 first to
        // tell the end from an error.
        if (error && status) *status = static_cast<unsigned>(error);
        line.clear();
        return false;
    }
    ++lineNumber;
    const std::size_t length = std::strlen(buffer);
    std::size_t text = length;  // without its line end
    if (text > 0 && buffer[text - 1] == '\n') --text;
    if (text > 0 && buffer[text - 1] == '\r') --text;
    // Trailing blanks are stripped from the stored line, but the length test below uses text, so
    // blanks still count towards the limit.
    std::size_t n = text;
    while (n > 0 && (buffer[n - 1] == ' ' || buffer[n - 1] == '\t' || buffer[n - 1] == '\r' || buffer[n - 1] == '\f' ||
                     buffer[n - 1] == '\v'))
        --n;
    line.assign(buffer, n);
    // With a limit of N, a line of N characters and CR LF takes N + 2 bytes, all the room before
    // the terminator, and passes because it ends in a line end. A full buffer without one means
    // that more of the line is still unread.
    if (text > static_cast<std::size_t>(ecoLineLimit) || (length == sizeof buffer - 1 && buffer[length - 1] != '\n')) {
        // A longer line is refused whole rather than read on in pieces that would pass for lines.
        if (status) *status = ecomsg::tooLong;
        return false;
    }
    return true;
}

// ---- Pin list ------------------------------------------------------------------------------

std::string ecoPinList::summary(int room) const {
    if (text.empty()) return std::string();
    // Up to and including the fourth comma.
    std::size_t end = text.size();
    // Up to four pins there is no fourth comma and the list stays whole. A fifth pin turns into
    // dots: A.1,B.2,C.3,D.4,E.5 becomes (A.1,B.2,C.3,D.4,...).
    int commas = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ',' && ++commas == 4) {
            end = i + 1;
            break;
        }
    }
    std::string copied = "(" + text.substr(0, end);
    bool cut = end < text.size();
    // Five characters are held back for "...)" and a string terminator, so a summary cut here
    // fills at most room - 1 once room is 5 or more.
    const int fits = std::max(0, room - 5);
    if (static_cast<int>(copied.size()) > fits) {
        std::size_t keep = static_cast<std::size_t>(fits);
        // Cuts after the last comma that fits, so that pins are shown whole. A.1,B.2,C.3 with room
        // 12 has fits 7, finds the comma at index 4 and gives (A.1,...). With no comma in reach
        // the cut falls at fits.
        std::size_t comma = copied.rfind(',', keep > 0 ? keep - 1 : 0);
        if (keep > 0 && comma != std::string::npos) keep = comma + 1;
        copied.resize(keep);
        cut = true;
    }
    return copied + (cut ? "...)" : ")");
}

int ecoPinList::renameRef(const char* oldRef, const char* newRef, std::int64_t stamp) {
    if (text.empty() || !oldRef || !*oldRef || !newRef || !*newRef) return 1;
    // Renames with the same nonzero stamp are matched against the list as it was before the first
    // of them. From U1.1,U2.3, renaming U1 to U2 and then U2 to U1 gives U2.1,U1.3; matched
    // against the changed text, the second rename would turn both pins to U1. Stamp 0 takes a new
    // baseline at each call, so such renames build on one another.
    if (stamp == 0 || stamp != renameStamp) {
        baseline = text;
        renameStamp = stamp;
    }
    const std::vector<std::string> base = splitItems(baseline);
    std::vector<std::string> items = splitItems(text);
    // The dot is part of the prefix, so U1 does not match U10.3.
    const std::string prefix = std::string(oldRef) + ".";
    for (std::size_t i = 0; i < items.size() && i < base.size(); ++i) {
        if (base[i].size() >= prefix.size() &&
            plat::equalNoCase(std::string_view(base[i]).substr(0, prefix.size()), prefix)) {
            // The match and the pin come from the baseline, but the result goes to the same index
            // of the current list, so earlier renames of other items stay.
            items[i] = std::string(newRef) + "." + base[i].substr(prefix.size());
        }
    }
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) joined += ',';
        joined += items[i];
    }
    text = joined;
    return 0;
}

void ecoPinList::finish(std::int64_t stamp) {
    if (text.empty()) return;
    // With a stamp, U1 3 becomes U1.3. Without one, items that contain a space are removed:
    // U1.3,U2 4 leaves U1.3.
    if (stamp != 0) {
        std::replace(text.begin(), text.end(), ' ', '.');
        return;
    }
    std::string kept;
    bool first = true;
    for (const std::string& item : splitItems(text)) {
        if (item.find(' ') != std::string::npos) continue;
        if (!first) kept += ',';
        kept += item;
        first = false;
    }
    text = kept;
}

// ---- Records -------------------------------------------------------------------------------

ecoObj::ecoObj(int c, std::int64_t s) : code(c), stamp(s) {}

// code must be set before the pin list is copied, because hasPins() and setPinList() decide by it.
// Of the list just the text comes over, not the rename baseline and its stamp.
ecoObj::ecoObj(const ecoObj& other) : code(other.code), stamp(other.stamp) {
    for (int f = 0; f < fieldCount; ++f) fields_[f] = other.fields_[f];
    netlistStamp_ = other.netlistStamp_;
    if (other.hasPins()) setPinList(other.pins_.text.c_str());
    place_ = other.place_;
}

ecoObj::~ecoObj() = default;

// Takes just the code and stamp of base, which are what parseKeyword() fills in; base's fields and
// pins are not carried over. A code outside the known range gives null.
std::unique_ptr<ecoObj> ecoObj::make(const ecoObj& base) {
    if (base.code < ecoUnknown || base.code > ecoAddPinToNet) return nullptr;
    return std::make_unique<ecoObj>(base.code, base.stamp);
}

bool ecoObj::hasPins() const {
    const kindInfo* k = kindOf(code);
    return k && k->pins;
}

const char* ecoObj::field(field_t f) const {
    // An empty field and one the kind does not have look the same to the caller: null.
    if (!kindHasField(code, f) || fields_[f].empty()) return nullptr;
    return fields_[f].c_str();
}

int ecoObj::setField(field_t f, const char* text) {
    // 1 means nothing was changed. Empty text is accepted and clears the field, which write() then
    // reports as missing.
    if (!text || !kindHasField(code, f)) return 1;
    fields_[f] = text;
    return 0;
}

int ecoObj::setRef(const char* text, std::int64_t renameStamp) {
    if (!text || !kindHasField(code, fRef)) return 1;
    if (code == ecoDelPinFromNet || code == ecoAddPinToNet) {
        // The pin list names the part as well, so a changed reference is carried into it. The old
        // name is copied before the field is overwritten; a first reference has no old name and
        // leaves the list alone.
        const std::string old = fields_[fRef];
        if (!old.empty()) pins_.renameRef(old.c_str(), text, renameStamp);
    }
    fields_[fRef] = text;
    return 0;
}

const char* ecoObj::pinList() const {
    if (!hasPins() || pins_.text.empty()) return nullptr;
    return pins_.text.c_str();
}

int ecoObj::setPinList(const char* text) {
    // A kind without pins answers 0 and stores nothing, so 0 does not prove that the list was
    // taken.
    if (!hasPins()) return 0;
    if (!text) return 1;
    pins_.text = text;
    return 0;
}

int ecoObj::renamePinListRef(const char* oldRef, const char* newRef, std::int64_t s) {
    if (!hasPins()) return 0;
    return pins_.renameRef(oldRef, newRef, s);
}

void ecoObj::finishPinList() {
    if (hasPins()) pins_.finish(stamp);
}

void ecoObj::setPlacement(double x, double y, int rotation, double scale, int side) {
    if (code != ecoAddComp) return;
    place_ = {x, y, rotation, scale, side};
}

// ---- Reading -------------------------------------------------------------------------------

const char* ecoObj::fail(unsigned message, unsigned* outStatus) {
    // The null result lets the parsers leave with a single return. They also return null at an
    // ordinary end of file, without writing outStatus, so the caller must start it at 0 to tell
    // the two apart.
    status = message;
    if (outStatus) *outStatus = message;
    return nullptr;
}

// Expects the line to parse in in.line already and leaves the following one there. The returned
// pointer is into in.line and goes stale at the next read.
const char* ecoObj::parse(ecoLines& in, unsigned* outStatus) {
    return code == ecoUnknown ? parseKeyword(in, outStatus) : parseBody(in, outStatus);
}

const char* ecoObj::parseKeyword(ecoLines& in, unsigned* outStatus) {
    std::string_view rest(in.line);
    std::string_view keyword, stampText;
    if (unsigned rc = nextToken(rest, 0, keyword)) return fail(rc == 1 ? ecomsg::noCommand : rc, outStatus);
    if (unsigned rc = nextToken(rest, 0, stampText)) return fail(rc == 1 ? ecomsg::noStamp : rc, outStatus);
    if (!parseStamp(stampText, stamp)) return fail(ecomsg::noStamp, outStatus);
    // The stamp is stored first, so an unknown keyword leaves a record that has a stamp but is
    // still of unknown code.
    code = ecoCodeOfKeyword(keyword);
    if (code == ecoUnknown) return fail(ecomsg::invalidCommand, outStatus);
    unsigned readStatus = 0;
    // Loads the body line for parseBody(). keyword and stampText point into the line being
    // replaced and must not be used after this.
    if (!in.next(&readStatus)) return readStatus ? fail(readStatus, outStatus) : nullptr;
    return in.line.c_str();
}

const char* ecoObj::parseBody(ecoLines& in, unsigned* outStatus) {
    std::string_view rest(in.line);
    if (code == ecoGroupHeader) {
        std::string_view token;
        if (unsigned rc = nextToken(rest, 0, token)) return fail(rc == 1 ? ecomsg::noStamp : rc, outStatus);
        if (!parseStamp(token, netlistStamp_)) return fail(ecomsg::noStamp, outStatus);
    } else if (const kindInfo* k = kindOf(code)) {
        // Under *addpintonet the line GND u1.3 splits at the blank and the dot into net GND,
        // reference U1 and pin 3, stored in upper case.
        for (int i = 0; i < k->tokenCount; ++i) {
            std::string_view token;
            const bodyToken& t = k->tokens[i];
            // The first token ends at white space, and at '.' when it is the reference of REF.PIN.
            if (unsigned rc = nextToken(rest, t.extra, token)) return fail(rc == 1 ? t.missing : rc, outStatus);
            const std::string value = upper(token);
            if (t.field == fRef) setRef(value.c_str(), stamp);
            else setField(t.field, value.c_str());
        }
    } else if (code != ecoSynchronized) {
        return fail(ecomsg::invalidCommand, outStatus);
    }
    unsigned readStatus = 0;
    if (!in.next(&readStatus)) return readStatus ? fail(readStatus, outStatus) : nullptr;
    // Lines up to the next one starting with '*' are pins. U1.1, an empty line, u2.3 and *addnet 5
    // store U1.1,U2.3 and return *addnet 5.
    if (hasPins() && in.line.compare(0, 1, "*") != 0) {
        std::string list;
        bool more = true;
        while (more && in.line.compare(0, 1, "*") != 0) {
            // An empty line is no pin: it is the line the writer puts before a group header.
            if (!in.line.empty()) {
                list += in.line;
                list += ',';
            }
            more = in.next(&readStatus);
            if (readStatus) return fail(readStatus, outStatus);
        }
        if (!list.empty()) list.pop_back();
        pins_.text = upper(list);
        // The file ended within the list. The record is filled, and null without a status says
        // just that no line follows.
        if (!more) return nullptr;
    }
    return in.line.c_str();
}

// ---- Writing -------------------------------------------------------------------------------

int ecoObj::write(zfile& file) {
    const kindInfo* k = kindOf(code);
    if (k) {
        for (int i = 0; i < k->tokenCount; ++i) {
            // The whole row is tested before the first printf, so a record with a missing field
            // writes nothing.
            if (fields_[k->tokens[i].field].empty()) return static_cast<int>(status = k->tokens[i].missing);
        }
    }
    const char* keyword = ecoKeyword(code);
    if (!keyword) return static_cast<int>(status = 0);
    int rc = 0;
    if (code == ecoGroupHeader) rc = file.printf("\n");
    if (!rc) rc = file.printf("%s %lld\n", keyword, static_cast<long long>(stamp));
    if (!rc) {
        if (code == ecoGroupHeader) {
            rc = file.printf("%lld\n", static_cast<long long>(netlistStamp_));
        } else if (code == ecoSynchronized) {
            // parseBody() takes one body line for a synchronized record too, so a line must be
            // written even though it holds no field.
            rc = file.printf(" \n");
        } else {
            // The fields are joined as nextToken() will split them: U1, TOL and 5 with the
            // separators " =" give U1 TOL=5.
            std::string body;
            for (int i = 0; i < k->tokenCount; ++i) {
                if (i) body += k->separators[i - 1];
                body += fields_[k->tokens[i].field];
            }
            rc = file.printf("%s\n", body.c_str());
        }
    }
    if (!rc && hasPins() && !pins_.text.empty()) {
        for (const std::string& item : splitItems(pins_.text)) {
            if ((rc = file.printf("%s\n", item.c_str()))) break;
        }
    }
    // The first failed printf stops the rest, and its code is both kept and returned; what was
    // written before it is not taken back.
    status = static_cast<unsigned>(rc);
    return rc;
}

// ---- Describing and comparing --------------------------------------------------------------

std::string ecoObj::sentence(int size) const {
    if (code == ecoSynchronized) return ecoMessageText(ecomsg::describeSynchronized);
    const kindInfo* k = kindOf(code);
    if (!k) return std::string();
    std::vector<std::string> args;
    int summaryAt = -1;
    for (int i = 0; i < k->argCount; ++i) {
        if (k->args[i] == summaryArg) {
            summaryAt = i;
            // An empty place for now, since the room for the summary depends on the length of the
            // rest of the sentence.
            args.emplace_back();
            continue;
        }
        const char* value = field(static_cast<field_t>(k->args[i]));
        // One missing field gives up the whole sentence; describe() turns the empty result into
        // null.
        if (!value) return std::string();
        args.emplace_back(value);
    }
    const std::string text = ecoMessageText(k->sentence);
    std::string plain = ecoFormat(text, args);
    if (summaryAt < 0 || static_cast<int>(plain.size()) > size - 1) return plain;
    // Formats a second time with the summary in the room left. With size 100 and 60 characters of
    // plain text, room is 40, the summary takes at most 39, and the terminator still fits.
    args[static_cast<std::size_t>(summaryAt)] = pins_.summary(size - static_cast<int>(plain.size()));
    return ecoFormat(text, args);
}

const char* ecoObj::describe(char* buffer, int size) const {
    if (!buffer || size < 1) return nullptr;
    const std::string s = sentence(size);
    if (s.empty()) return nullptr;
    // Longer text is cut to keep the last byte for the terminator. When null is returned the
    // buffer has not been touched.
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
    return buffer;
}

int ecoObj::compare(const ecoObj* other) const {
    if (!other) return 1;
    // Higher codes come first in an ascending sort: code 4 compared with code 20 gives 16. Stamps
    // and pin lists take no part in the order.
    if (other->code != code) return other->code - code;
    const kindInfo* k = kindOf(code);
    if (!k) return 0;
    for (int i = 0; i < k->compareCount; ++i) {
        if (int d = compareText(field(k->compare[i]), other->field(k->compare[i]))) return d;
    }
    return 0;
}

// ---- The kinds by value --------------------------------------------------------------------

namespace {
void setPins(ecoObj& r, const char* pins) {
    if (pins) r.setPinList(pins);
}
}  // namespace

groupHeaderECO::groupHeaderECO(std::int64_t s, std::int64_t netlist) : ecoObj(ecoGroupHeader, s) {
    setNetlistStamp(netlist);
}
// The constructors drop the setters' results. A null reference leaves the field empty, and write()
// later returns the row's missing message, here noRef.
delCompECO::delCompECO(std::int64_t s, const char* r) : ecoObj(ecoDelComp, s) { setRef(r); }
delAttrFromCompECO::delAttrFromCompECO(std::int64_t s, const char* r, const char* name)
    : ecoObj(ecoDelAttrFromComp, s) {
    setRef(r);
    setAttrName(name);
}
delPinFromNetECO::delPinFromNetECO(std::int64_t s, const char* n, const char* r, const char* p, const char* pins)
    : ecoObj(ecoDelPinFromNet, s) {
    setNet(n);
    setPins(*this, pins);
    // The reference is still empty at this point, so the list set above stays as given; a later
    // setRef() with another name renames the matching pins too.
    setRef(r, s);
    setPin(p);
}
delAttrFromNetECO::delAttrFromNetECO(std::int64_t s, const char* n, const char* name, const char* pins)
    : ecoObj(ecoDelAttrFromNet, s) {
    setNet(n);
    setAttrName(name);
    setPins(*this, pins);
}
// Both names are plain fields of this record; setRef() touches a pin list for the two pin-and-net
// kinds alone.
refRenameECO::refRenameECO(std::int64_t s, const char* oldRef, const char* newRef) : ecoObj(ecoRefRename, s) {
    setRef(oldRef);
    setRef2(newRef);
}
changeCompAttrValECO::changeCompAttrValECO(std::int64_t s, const char* r, const char* name, const char* value)
    : ecoObj(ecoChangeCompAttrVal, s) {
    setRef(r);
    setAttrName(name);
    setAttrValue(value);
}
netRenameECO::netRenameECO(std::int64_t s, const char* oldNet, const char* newNet, const char* pins)
    : ecoObj(ecoNetRename, s) {
    setNet(oldNet);
    setNet2(newNet);
    setPins(*this, pins);
}
changeNetAttrValECO::changeNetAttrValECO(std::int64_t s, const char* n, const char* name, const char* value,
                                         const char* pins)
    : ecoObj(ecoChangeNetAttrVal, s) {
    setNet(n);
    setAttrName(name);
    setAttrValue(value);
    setPins(*this, pins);
}
pinSwapECO::pinSwapECO(std::int64_t s, const char* r, const char* p, const char* r2, const char* p2)
    : ecoObj(ecoPinSwap, s) {
    setRef(r);
    setPin(p);
    setRef2(r2);
    setPin2(p2);
}
// Has the same body form as a pin swap, with the gates kept in the pin fields, as in U1.A U2.B.
gateSwapECO::gateSwapECO(std::int64_t s, const char* r, const char* p, const char* r2, const char* p2)
    : ecoObj(ecoGateSwap, s) {
    setRef(r);
    setPin(p);
    setRef2(r2);
    setPin2(p2);
}
footprintChangeECO::footprintChangeECO(std::int64_t s, const char* r, const char* fp) : ecoObj(ecoFootprintChange, s) {
    setRef(r);
    setFootprint(fp);
}
compChangeECO::compChangeECO(std::int64_t s, const char* r, const char* type, const char* fp)
    : ecoObj(ecoCompChange, s) {
    setRef(r);
    setCompType(type);
    setFootprint(fp);
}
// Type and footprint come before the reference, as in the body line, whereas *compchange starts
// with the reference. The placement is set separately by setPlacement(), and write() does not put
// it out.
addCompECO::addCompECO(std::int64_t s, const char* type, const char* fp, const char* r) : ecoObj(ecoAddComp, s) {
    setCompType(type);
    setFootprint(fp);
    setRef(r);
}
addAttrToCompECO::addAttrToCompECO(std::int64_t s, const char* r, const char* name, const char* value)
    : ecoObj(ecoAddAttrToComp, s) {
    setRef(r);
    setAttrName(name);
    setAttrValue(value);
}
// The one net record without a pin list: setPinList() on it answers 0 and stores nothing.
addNetECO::addNetECO(std::int64_t s, const char* n) : ecoObj(ecoAddNet, s) { setNet(n); }
addAttrToNetECO::addAttrToNetECO(std::int64_t s, const char* n, const char* name, const char* value, const char* pins)
    : ecoObj(ecoAddAttrToNet, s) {
    setNet(n);
    setAttrName(name);
    setAttrValue(value);
    setPins(*this, pins);
}
// Has the body form NET REF.PIN of delPinFromNetECO and the same tie between the reference and the
// pin list.
addPinToNetECO::addPinToNetECO(std::int64_t s, const char* n, const char* r, const char* p, const char* pins)
    : ecoObj(ecoAddPinToNet, s) {
    setNet(n);
    setPins(*this, pins);
    setRef(r, s);
    setPin(p);
}
