#include "editor/libraries/pkgdef.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "editor/foundation/zfile.h"
#include "editor/libraries/linetokens.h"
#include "platform/base/nocase.h"

using plat::equalNoCase;

namespace {

struct messageText {
    int id;
    const char* text;
};

constexpr messageText kMessages[] = {
    {msgPkgBaseUnreadable, "Unable to read base part from current library: "},
    {msgPkgInvalidPinName, "Invalid pin name "},
    {msgPkgAkoReadError, "Package AKO definition readin error: "},
    {msgPkgReading, "reading package %s"},
    {msgPkgReadingAt, "reading package %s (%s); line: %s"},
    {msgPkgFileInit, "File initialization error reading package"},
    {msgPkgBadGateIndex, "Invalid gate "},
    {msgPkgBadFormat, "Invalid format: "},
    {msgPkgBadGate, "Invalid gate "},
    {msgPkgBadGateType, "Invalid gate type "},
    {msgPkgBadPackageType, "Invalid package type "},
    {msgPkgNoDefaultType, "No default package type "},
    {msgPkgNoGates, "No gates defined for this package type"},
    {msgPkgNoAkoBase, "No package AKO definition found: "},
    {msgPkgPartNotFound, "Part not found"},
    {msgPkgNoSuchPin, "No such pin "},
    {msgPkgReadFailed, "Error during package readin."},
    {msgPkgMissingGateType, "Missing gate type in pin out section"},
    {msgPkgGateTypesUnread, "Error reading gate types"},
    {msgPkgTypesUnread, "Error reading @type subsection"},
    {msgPkgSwapTwice, "Pin listed in more than one swap entry: "},
    {msgPkgBadSwap, "Invalid swap entry:"},
};

// Longest line a record reader keeps (a longer one is cut there) and longest field.
constexpr std::size_t kMaxLine = 1023;
constexpr std::size_t kMaxField = 99;

bool startsNoCase(std::string_view line, std::string_view word) {
    return line.size() >= word.size() && equalNoCase(line.substr(0, word.size()), word);
}

std::string_view cut(std::string_view s, std::size_t n) { return s.substr(0, std::min(s.size(), n)); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Comma fields, each at most kMaxField characters; no field gives one empty field.
std::vector<std::string> commaFields(std::string_view text, bool trimBoth) {
    std::vector<std::string> out;
    for (;;) {
        std::size_t comma = text.find(',');
        std::string_view f = text.substr(0, comma);
        if (trimBoth) f = trim(f);
        else
            while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.remove_prefix(1);
        out.emplace_back(cut(f, kMaxField));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

// The lines of a record. A cooked line skips comments ("#"), Ctrl-Z and empty lines and loses its
// line end; a raw line is the next line as it stands, line feed included. Lines are cut at
// kMaxLine characters (the rest of the line is dropped).
class recordLines {
public:
    explicit recordLines(std::string_view text) : text_(text) {}
    bool next(std::string& line, bool raw = false) {
        while (pos_ < text_.size()) {
            std::size_t end = text_.find('\n', pos_);
            std::size_t stop = end == std::string_view::npos ? text_.size() : end + 1;
            std::string_view l = text_.substr(pos_, stop - pos_);
            pos_ = stop;
            if (raw) {
                line.assign(cut(l, kMaxLine));
                return true;
            }
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.remove_suffix(1);
            if (l.empty() || l.front() == '#' || l.front() == '\x1a') continue;
            line.assign(cut(l, kMaxLine));
            return true;
        }
        return false;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::string joinComma(const std::vector<std::string>& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + v[i];
    return out;
}

}  // namespace

const char* packageMessageText(int id) {
    for (const auto& m : kMessages)
        if (m.id == id) return m.text;
    return libraryMessageText(id);
}

// gateDesc ----------------------------------------------------------------------------------------

gateDesc::gateDesc(std::string_view n, int count) : name(n), gates(static_cast<std::size_t>(std::max(count, 0))) {}

int gateDesc::setGateNames(std::string_view text) {
    gates = commaFields(text, false);
    return static_cast<int>(gates.size());
}

int gateDesc::gateIndex(std::string_view gate, int* index) const {
    for (std::size_t i = 0; i < gates.size(); ++i)
        if (equalNoCase(gates[i], gate)) {
            if (index) *index = static_cast<int>(i);
            return 0;
        }
    return msgPkgBadGate;
}

bool gateDesc::hasGate(std::string_view gate) const { return gateIndex(gate, nullptr) == 0; }

std::string gateDesc::gateText() const { return joinComma(gates); }

const std::string* gateDesc::findSwap(std::string_view pin) const {
    for (const auto& s : swaps)
        for (const auto& f : commaFields(s, true))
            if (equalNoCase(f, pin)) return &s;
    return nullptr;
}

int gateDesc::insertGate(int index, const char* gate) {
    if (!gate) return msgPkgBadGate;
    if (index < 0 || index > static_cast<int>(gates.size())) return msgPkgBadGateIndex;
    gates.insert(gates.begin() + index, gate);
    return 0;
}

int gateDesc::removeGate(int index) {
    if (index < 0 || index >= static_cast<int>(gates.size())) return msgPkgBadGateIndex;
    gates.erase(gates.begin() + index);
    return 0;
}

int gateDesc::setGateName(std::string_view gate, int index) {
    if (index < 0 || index >= static_cast<int>(gates.size())) return msgPkgBadGateIndex;
    gates[static_cast<std::size_t>(index)] = std::string(gate);
    return 0;
}

int gateDesc::gateNameAt(int index, std::string* gate) const {
    if (index < 0 || index >= static_cast<int>(gates.size())) return msgPkgBadGateIndex;
    if (gate) *gate = gates[static_cast<std::size_t>(index)];
    return 0;
}

int gateDesc::addSwap(const char* entry, bool noCheck) {
    if (!entry) return msgPkgBadSwap;
    if (!noCheck)
        for (const auto& f : commaFields(entry, true))
            if (!f.empty() && findSwap(f)) return msgPkgBadSwap;
    swaps.emplace_back(entry);
    return 0;
}

int gateDesc::removeSwap(std::string_view entry) {
    for (auto it = swaps.begin(); it != swaps.end(); ++it)
        if (equalNoCase(*it, entry)) {
            swaps.erase(it);
            return 0;
        }
    return msgPkgBadSwap;
}

int gateDesc::renamePinInSwaps(const char* oldPin, const char* newPin) {
    if (!oldPin || !findSwap(oldPin)) return msgPkgNoSuchPin;
    if (!newPin) return msgPkgInvalidPinName;
    for (auto& s : swaps) {
        auto fields = commaFields(s, true);
        for (auto& f : fields)
            if (equalNoCase(f, oldPin)) f = newPin;
        s = joinComma(fields);
    }
    return 0;
}

int gateDesc::removePinFromSwaps(std::string_view pin) {
    if (!findSwap(pin)) return msgPkgBadSwap;
    std::vector<std::string> kept;
    for (const auto& s : swaps) {
        auto fields = commaFields(s, true);
        fields.erase(
            std::remove_if(fields.begin(), fields.end(), [pin](const std::string& f) { return equalNoCase(f, pin); }),
            fields.end());
        if (!fields.empty()) kept.push_back(joinComma(fields));
    }
    swaps = std::move(kept);
    return 0;
}

int gateDesc::checkSwaps(std::vector<std::string>& twice) const {
    int rc = 0;
    std::vector<std::string> seen;
    for (const auto& s : swaps)
        for (const auto& f : commaFields(s, true)) {
            if (f.empty()) continue;
            const bool again =
                std::any_of(seen.begin(), seen.end(), [&f](const std::string& x) { return equalNoCase(x, f); });
            if (!again) {
                seen.push_back(f);
                continue;
            }
            rc = msgPkgSwapTwice;
            if (std::none_of(twice.begin(), twice.end(), [&f](const std::string& x) { return equalNoCase(x, f); }))
                twice.push_back(f);
        }
    return rc;
}

// pins and groups ---------------------------------------------------------------------------------

pinNoList::pinNoList(const pinNoList& other, bool keepNumbers) : name(other.name), numbers(other.numbers) {
    if (!keepNumbers)
        for (auto& n : numbers) n.clear();
}

int pinNoList::getPin(int index, std::string* number) const {
    if (index < 0 || index >= static_cast<int>(numbers.size())) return msgPkgBadGateIndex;
    if (number) *number = numbers[static_cast<std::size_t>(index)];
    return 0;
}

int pinNoList::setPin(std::string_view text, int index) {
    if (index < 0) return msgPkgBadGateIndex;
    if (index >= static_cast<int>(numbers.size())) numbers.resize(static_cast<std::size_t>(index) + 1);
    numbers[static_cast<std::size_t>(index)] = std::string(text);
    return 0;
}

int pinNoList::findNumber(std::string_view text) const {
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (equalNoCase(numbers[i], text)) return static_cast<int>(i);
    return -1;
}

bool pinNoList::hasNumber(std::string_view text) const {
    for (const auto& n : numbers)
        if (!n.empty() && equalNoCase(n, text)) return true;
    return false;
}

int pinNoList::removeNumber(int index) {
    if (index < 0 || index >= static_cast<int>(numbers.size())) return msgPkgBadGateIndex;
    numbers.erase(numbers.begin() + index);
    return 0;
}

void pinNoList::clearNumbers() {
    for (auto& n : numbers) n.clear();
}

void pinNoList::resize(int count) { numbers.resize(static_cast<std::size_t>(std::max(count, 0))); }

pinNoGroup::pinNoGroup(std::shared_ptr<gateDesc> g, std::string_view n) : gate(std::move(g)) {
    if (!gate) gateName = std::string(n);
}

pinNoGroup::pinNoGroup(const pinNoGroup& other, bool keepNumbers) : gateName(other.typeName()) {
    // A copy names its gate type until the new owner binds it to its own gate types.
    if (!other.gate && other.gateName.empty()) gateName.clear();
    for (const auto& p : other.pins) pins.push_back(std::make_unique<pinNoList>(*p, keepNumbers));
}

int pinNoGroup::bind(const std::vector<std::shared_ptr<gateDesc>>& gateTypes, std::string* unknown) {
    if (gate) return 0;
    for (const auto& g : gateTypes)
        if (equalNoCase(g->name, gateName)) {
            gate = g;
            gateName.clear();
            return 0;
        }
    if (unknown) *unknown = gateName;
    return msgPkgBadGateType;
}

pinNoList* pinNoGroup::findPin(std::string_view n) const {
    for (const auto& p : pins)
        if (equalNoCase(p->name, n)) return p.get();
    return nullptr;
}

pinOut::pinOut(const pinOut& other, bool keepNumbers) : names(other.names), flags(other.flags) {
    if (other.shared) shared = std::make_unique<pinNoGroup>(*other.shared, keepNumbers);
    for (const auto& g : other.groups) groups.push_back(std::make_unique<pinNoGroup>(*g, keepNumbers));
}

bool pinOut::isNamed(std::string_view n) const {
    if (equalNoCase(names, n)) return true;
    for (const auto& f : commaFields(names, false))
        if (equalNoCase(cut(f, 100), n)) return true;
    return false;
}

std::vector<std::string> pinOut::nameList() const { return commaFields(names, false); }

int pinOut::setNames(const char* text) {
    if (!text) return msgPkgBadPackageType;
    names = text;
    return 0;
}

pinNoGroup* pinOut::groupOf(std::string_view gateType) const {
    for (const auto& g : groups)
        if (equalNoCase(g->typeName(), gateType)) return g.get();
    return nullptr;
}

// pkgdef ------------------------------------------------------------------------------------------

pkgdef::pkgdef(const char* name, genericLib* lib, indexlib* e) : libdef(name, lib, e) {
    if (!e) {
        ownEntry_ = std::make_unique<indexpkg>();
        ownEntry_->name = name ? name : "";
        ownEntry_->state = indexlib::detached;
        e = ownEntry_.get();
    }
    entry = e;
    entry->definition = this;
}

pkgdef::~pkgdef() {
    if (entry && entry->definition == this) entry->definition = nullptr;
    if (ownEntry_) entry = nullptr;
}

std::string pkgdef::indexName() const { return entry ? entry->name : std::string(); }

int pkgdef::saveAsFile(const char* path, genericLib* lib, zfile* file, const char*) {
    return libdef::saveAsFile(path, lib, file, ".pkg");
}

std::string pkgdef::recordText(const std::string& nameText) const {
    std::string out = "*package " + nameText;
    if (flags & flagHidden) out += " b";
    const char* base = akoBaseName();
    if (base) out += std::string(" ako ") + base;
    out += "\n";
    if (base) return out;
    out += "@types " + std::to_string(gateCount) + "\n";
    for (const auto& g : gateTypes) {
        out += "g " + g->name + " " + g->gateText() + "\n";
        for (const auto& s : g->swaps) out += "w " + s + "\n";
    }
    out += "@pinout\n";
    auto pinLine = [&out](char letter, const pinNoList& p) {
        out += letter;
        out += " " + p.name + " " + joinComma(p.numbers) + "\n";
    };
    for (const auto& t : packageTypes) {
        out += "t " + t->names + "\n";
        for (const auto& g : t->groups) {
            out += "g " + g->typeName() + "\n";
            for (const auto& p : g->pins) pinLine('p', *p);
        }
        if (t->shared)
            for (const auto& p : t->shared->pins) pinLine('s', *p);
    }
    return out;
}

int pkgdef::write(zfile& file, const std::string& nameText) {
    const std::string text = recordText(nameText);
    return file.write(text.data(), 1, text.size());
}

int pkgdef::read(genericLib* lib) {
    if (state != stateNew) return 0;
    std::string body;
    if (!entry || entry->readBody(body) != 0) {
        if (lib) lib->report(msgPkgFileInit, indexName());
        return msgPkgFileInit;
    }
    return readText(body, lib);
}

namespace {

// "reading package NAME (SECTION); line: LINE"
std::string readingAt(const std::string& name, const char* section, std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return "reading package " + name + " (" + section + "); line: " + line;
}

}  // namespace

int pkgdef::readText(std::string_view body, genericLib* lib) {
    if (state != stateNew) return 0;
    auto report = [lib](int id, const std::string& text) {
        if (lib) lib->report(id, text);
    };
    recordLines lines(body);
    std::string line;
    if (!lines.next(line)) {
        report(msgLibUnexpectedEnd, "reading package " + indexName());
        return msgPkgReadFailed;
    }
    if (!startsNoCase(line, "*package")) {
        report(msgPkgBadFormat, readingAt(indexName(), "header", line));
        return msgPkgReadFailed;
    }
    auto words = lineTokens(line);
    std::string nameText = words.size() > 1 ? std::string(words[1]) : std::string();
    std::string base;
    bool ako = false;
    auto word = [&words](std::size_t i) { return i < words.size() ? cut(words[i], kMaxField) : std::string_view(); };
    if (equalNoCase(word(2), "ako")) {
        ako = true;
        base = std::string(word(3));
    } else if (!word(2).empty() && (word(2)[0] == 'b' || word(2)[0] == 'B')) {
        flags |= flagHidden;
        if (entry) entry->flags |= indexlib::flagHidden;
        if (equalNoCase(word(3), "ako")) {
            ako = true;
            base = std::string(word(4));
        }
    }
    if (std::size_t comma = nameText.find(','); comma != std::string::npos)
        if (int rc = setAliases(nameText.c_str() + comma + 1)) return rc;

    int err = 0;
    const char* section = "unknown";
    bool have = lines.next(line, true);
    while (have && err == 0 && !(line.size() && line[0] == '*')) {
        if (startsNoCase(line, "@pino")) {
            section = "pinout";
            // Package type blocks.
            have = lines.next(line);
            while (have && err == 0 && !line.empty() && line[0] == 't') {
                auto tw = lineTokens(line);
                auto type = std::make_unique<pinOut>(tw.size() > 1 ? cut(tw[1], kMaxField) : std::string_view());
                have = lines.next(line);
                if (!have || line.empty() || line[0] != 'g') {
                    err = msgPkgMissingGateType;
                    break;
                }
                auto readPin = [&](char letter) -> std::unique_ptr<pinNoList> {
                    std::string_view rest = std::string_view(line).substr(1);
                    while (!rest.empty() && isLineBlank(rest.front())) rest.remove_prefix(1);
                    if (rest.empty()) return nullptr;
                    std::size_t end = 0;
                    while (end < rest.size() && !isLineBlank(rest[end])) ++end;
                    auto pin = std::make_unique<pinNoList>(cut(rest.substr(0, end), kMaxField));
                    rest.remove_prefix(end);
                    while (!rest.empty() && isLineBlank(rest.front())) rest.remove_prefix(1);
                    pin->numbers = commaFields(rest, true);
                    if (letter == 's' && pin->numbers.size() > 1) pin->numbers.resize(1);
                    return pin;
                };
                while (have && err == 0 && !line.empty() && line[0] == 'g') {
                    auto gw = lineTokens(line);
                    if (gw.size() < 2) {
                        err = msgPkgGateTypesUnread;
                        break;
                    }
                    std::string_view gname = cut(gw[1], kMaxField);
                    std::shared_ptr<gateDesc> g;
                    for (const auto& t : gateTypes)
                        if (equalNoCase(t->name, gname)) g = t;
                    if (!g && !gateTypes.empty()) {
                        err = msgPkgBadGateType;
                        break;
                    }
                    auto group = std::make_unique<pinNoGroup>(g, gname);
                    while ((have = lines.next(line)) && !line.empty() && line[0] == 'p') {
                        auto pin = readPin('p');
                        if (!pin) {
                            err = msgPkgInvalidPinName;
                            break;
                        }
                        group->pins.push_back(std::move(pin));
                    }
                    type->groups.push_back(std::move(group));
                }
                while (err == 0 && have && !line.empty() && line[0] == 's') {
                    auto pin = readPin('s');
                    if (!pin) {
                        err = msgPkgInvalidPinName;
                        break;
                    }
                    if (!type->shared) type->shared = std::make_unique<pinNoGroup>(nullptr, "");
                    type->shared->pins.push_back(std::move(pin));
                    have = lines.next(line);
                }
                if (err == 0) packageTypes.push_back(std::move(type));
            }
        } else if (startsNoCase(line, "@attributes")) {
            while ((have = lines.next(line)) && !line.empty() && line[0] != '@' && line[0] != '*') {}
        } else if (startsNoCase(line, "@types")) {
            section = "types";
            auto tw = lineTokens(line);
            int count = 0;
            if (tw.size() < 2 || std::sscanf(std::string(cut(tw[1], 20)).c_str(), "%d", &count) != 1) {
                err = msgPkgTypesUnread;
                break;
            }
            gateCount = count;
            have = lines.next(line);
            while (have && err == 0 && !line.empty() && line[0] == 'g') {
                auto gw = lineTokens(std::string_view(line).substr(1));
                if (gw.empty()) {
                    err = msgPkgGateTypesUnread;
                    break;
                }
                auto g = std::make_shared<gateDesc>(cut(gw[0], kMaxField), 1);
                g->setGateNames(gw.size() > 1 ? gw[1] : std::string_view());
                while ((have = lines.next(line)) && !line.empty() && line[0] == 'w') {
                    std::string_view s = std::string_view(line).substr(1);
                    while (!s.empty() && isLineBlank(s.front())) s.remove_prefix(1);
                    g->swaps.emplace_back(s);
                }
                gateTypes.push_back(std::move(g));
            }
        } else {
            section = "unknown";
            err = msgPkgBadFormat;
        }
    }
    if (err != 0) {
        report(err, readingAt(indexName(), section, line));
        return msgPkgReadFailed;
    }
    int rc = 0;
    if (ako) {
        indexlib* baseEntry = lib ? lib->index().find(base) : nullptr;
        if (entry) entry->ako = base;
        if (!baseEntry) {
            report(msgPkgNoAkoBase, indexName());
            rc = msgPkgNoAkoBase;
        } else if (linkAkoBase(base.c_str(), lib, dynamic_cast<pkgdef*>(baseEntry->definition)) != 0) {
            report(msgPkgAkoReadError, indexName());
            rc = msgPkgAkoReadError;
        }
    }
    state = stateRead;
    return rc;
}

int pkgdef::resolveGateTypes(std::string* unknown) {
    for (const auto& t : packageTypes)
        for (const auto& g : t->groups)
            if (int rc = g->bind(gateTypes, unknown)) return rc;
    int total = 0;
    for (const auto& g : gateTypes) total += static_cast<int>(g->gates.size());
    if (!gateTypes.empty()) gateCount = total;
    return 0;
}

int pkgdef::copyContent(const pkgdef& other, std::string* unknown) {
    gateCount = other.gateCount;
    gateTypes.clear();
    packageTypes.clear();
    for (const auto& g : other.gateTypes) gateTypes.push_back(std::make_shared<gateDesc>(*g));
    int first = 0;
    for (const auto& t : other.packageTypes) {
        auto copy = std::make_unique<pinOut>(*t, true);
        for (auto& g : copy->groups) {
            int rc = g->bind(gateTypes, unknown);
            if (first == 0) first = rc;
        }
        packageTypes.push_back(std::move(copy));
    }
    return first;
}

int pkgdef::setFrom(const pkgdef& other, genericLib* lib) {
    if (akoLinked_ && akoBase != other.akoBase) {
        gateTypes.clear();
        packageTypes.clear();
        akoLinked_ = false;
        akoBase = nullptr;
    }
    state = other.state;
    secondWord = other.secondWord;
    gateCount = other.gateCount;
    if (other.akoLinked_ && other.akoBase) {
        auto* base = dynamic_cast<pkgdef*>(other.akoBase);
        return linkAkoBase(other.akoBaseName(), lib ? lib : (base ? base->library : nullptr), base);
    }
    std::string unknown;
    copyContent(other, &unknown);
    return 0;
}

int pkgdef::linkAkoBase(const char* baseName, genericLib* lib, pkgdef* base) {
    const bool wasAko = akoLinked_;
    int rc = 0;
    if ((!base || base->library != lib) && baseName && *baseName) {
        pkgdef* loaded = nullptr;
        auto* plib = dynamic_cast<pkglib*>(lib);
        rc = plib ? plib->loadPackage(baseName, &loaded) : msgPkgPartNotFound;
        if (rc != 0 && rc != msgPkgNoAkoBase && rc != msgPkgAkoReadError) {
            if (lib) lib->report(msgPkgBaseUnreadable, baseName);
            if (!base) return msgPkgBaseUnreadable;
        } else {
            base = loaded;
            rc = 0;
        }
    }
    if (base == this) return msgPkgAkoReadError;
    if (wasAko) {
        gateTypes.clear();
        packageTypes.clear();
        akoBase = nullptr;
    }
    akoBase = base;
    if (entry) entry->ako = baseName ? baseName : (base && base->entry ? base->entry->name : std::string());
    if (base) {
        gateTypes.clear();
        packageTypes.clear();
        gateCount = base->gateCount;
        gateTypes = base->gateTypes;
        for (const auto& t : base->packageTypes) {
            auto copy = std::make_unique<pinOut>(*t, true);
            copy->flags |= pinOut::flagAkoCopy;
            for (auto& g : copy->groups) g->bind(gateTypes, nullptr);
            packageTypes.push_back(std::move(copy));
        }
        akoLinked_ = true;
    }
    return rc;
}

void pkgdef::detachAko(bool updateIndex) {
    if (akoLinked_) {
        gateTypes.clear();
        packageTypes.clear();
        gateCount = 0;
    }
    akoLinked_ = false;
    akoBase = nullptr;
    if (updateIndex && entry) entry->ako.clear();
}

gateDesc* pkgdef::findGateType(std::string_view g) const {
    for (const auto& t : gateTypes)
        if (equalNoCase(t->name, g)) return t.get();
    return nullptr;
}

pinOut* pkgdef::findPackageType(std::string_view p) const {
    if (p.empty()) return packageTypes.empty() ? nullptr : packageTypes.front().get();
    for (const auto& t : packageTypes)
        if (t->isNamed(p)) return t.get();
    return nullptr;
}

std::string pkgdef::defaultPackageType() const {
    if (packageTypes.empty()) return std::string();
    return packageTypes.front()->nameList().front();
}

int pkgdef::gateText(std::string_view g, std::string* out) const {
    const gateDesc* d = nullptr;
    if (g.empty()) {
        if (gateTypes.size() != 1) return msgPkgBadGateType;
        d = gateTypes.front().get();
    } else if (!(d = findGateType(g))) {
        return msgPkgBadGateType;
    }
    if (d->gates.empty()) return msgPkgNoGates;
    if (out) *out = d->gateText();
    return 0;
}

int pkgdef::pinNumberOf(std::string_view p, std::string_view gate, std::string_view pin, std::string* number,
                        std::string_view g) const {
    const pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    const pinNoGroup* group = nullptr;
    if (!g.empty()) group = t->groupOf(g);
    else if (!t->groups.empty()) group = t->groups.front().get();
    int rc = msgPkgBadGate;
    if (group && group->gate) {
        int index = 0;
        rc = group->gate->gateIndex(gate, &index);
        if (rc == 0) {
            rc = msgPkgNoSuchPin;
            for (const auto& pn : group->pins)
                if (equalNoCase(pn->name, pin) && pn->getPin(index, number) == 0) {
                    rc = 0;
                    break;
                }
        }
    }
    if (rc != 0 && t->shared) {
        for (const auto& pn : t->shared->pins)
            if (equalNoCase(pn->name, pin) && pn->getPin(0, number) == 0) return 0;
        return msgPkgNoSuchPin;
    }
    return rc;
}

int pkgdef::gatePinOfNumber(std::string_view p, std::string_view g, std::string_view number, std::string* gate,
                            std::string* pin) const {
    const pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    for (const auto& group : t->groups) {
        if (!g.empty() && !equalNoCase(group->typeName(), g)) continue;
        for (const auto& pn : group->pins) {
            int index = pn->findNumber(number);
            if (index < 0) continue;
            if (!group->gate || index >= static_cast<int>(group->gate->gates.size())) return msgPkgBadGateIndex;
            if (gate) *gate = group->gate->gates[static_cast<std::size_t>(index)];
            if (pin) *pin = pn->name;
            return 0;
        }
    }
    return msgPkgBadGate;
}

int pkgdef::pinCount(int* count, std::string_view g, std::string_view p) const {
    if (g.empty() || !findGateType(g)) return msgPkgBadGateType;
    const pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    const pinNoGroup* group = t->groupOf(g);
    if (count) *count = group ? static_cast<int>(group->pins.size()) : 0;
    return 0;
}

int pkgdef::gateNameAt(std::string_view g, int index, std::string* name) const {
    const gateDesc* d = g.empty() ? (gateTypes.empty() ? nullptr : gateTypes.front().get()) : findGateType(g);
    if (!d) return msgPkgBadGateType;
    return d->gateNameAt(index, name);
}

bool pkgdef::gateTypeHasGate(std::string_view gate, std::string_view g) const {
    const gateDesc* d = findGateType(g);
    return d && d->hasGate(gate);
}

std::vector<std::string> pkgdef::packageTypeNames() const {
    std::vector<std::string> out;
    for (const auto& t : packageTypes) out.push_back(t->names);
    return out;
}

std::string pkgdef::joinedPackageTypeNames(int* count) const {
    std::string out;
    for (const auto& t : packageTypes)
        if (!t->names.empty()) out += (out.empty() ? "" : ",") + t->names;
    if (count) *count = out.empty() ? 0 : static_cast<int>(std::count(out.begin(), out.end(), ',')) + 1;
    return out;
}

int pkgdef::pinsOfGate(std::vector<std::string>& pins, std::string_view g, std::string_view p) const {
    if (g.empty() || !findGateType(g)) return msgPkgBadGateType;
    const pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    if (const pinNoGroup* group = t->groupOf(g))
        for (const auto& pin : group->pins) pins.push_back(pin->name);
    return 0;
}

int pkgdef::sharedPinNames(std::vector<std::string>& pins, std::string_view p) const {
    const pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    if (t->shared)
        for (const auto& pin : t->shared->pins) pins.push_back(pin->name);
    return 0;
}

int pkgdef::sharedPinNumbers(std::vector<std::string>& numbers, std::string_view p) const {
    const pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    if (t->shared)
        for (const auto& pin : t->shared->pins)
            numbers.push_back(pin->numbers.empty() ? std::string() : pin->numbers[0]);
    return 0;
}

int pkgdef::copyPinNumbers(std::unique_ptr<pinNoList>* copy, std::string_view pin, std::string_view g,
                           std::string_view p) const {
    if (pin.empty()) return msgPkgNoSuchPin;
    if (g.empty() || !findGateType(g)) return msgPkgBadGateType;
    const pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    const pinNoGroup* group = t->groupOf(g);
    const pinNoList* found = group ? group->findPin(pin) : nullptr;
    if (!found) return msgPkgNoSuchPin;
    *copy = std::make_unique<pinNoList>(*found, true);
    return 0;
}

int pkgdef::swapEntries(std::string_view g, std::vector<std::string>* entries) const {
    const gateDesc* d = findGateType(g);
    if (!d) return msgPkgBadGateType;
    if (entries) *entries = d->swaps;
    return 0;
}

bool pkgdef::isPinInSwapEntry(std::string_view pin, std::string_view g) const {
    const gateDesc* d = findGateType(g);
    return d && d->findSwap(pin);
}

int pkgdef::sharedPinCount(int* count, std::string_view p) const {
    const pinOut* t = findPackageType(p);
    if (!t) return msgPkgBadPackageType;
    if (count) *count = t->shared ? static_cast<int>(t->shared->pins.size()) : 0;
    return 0;
}

int pkgdef::preferredPackageType(std::string* out, std::size_t len, const std::vector<std::string>& classOrder,
                                 const packageClassOf& classOf, bool fallback) const {
    out->clear();
    if (packageTypes.empty()) return 0;
    const std::string def = defaultPackageType();
    auto giveDefault = [&]() {
        if (def.size() >= len) return msgPkgBadPackageType;
        *out = def;
        return 0;
    };
    if ((packageTypes.size() == 1 && packageTypes.front()->nameList().size() == 1) ||
        (classOrder.empty() && !packageTypes.front()->names.empty()))
        return giveDefault();
    if (!fallback && classOrder.empty()) return msgPkgNoDefaultType;
    std::size_t best = classOrder.size();
    bool found = false;
    for (const auto& t : packageTypes) {
        if (best == 0) break;
        const auto names = t->nameList();
        bool taken = false;
        for (std::size_t k = 0; k < best && !taken; ++k)
            for (const auto& n : names) {
                if (!classOf || !equalNoCase(classOf(n), classOrder[k])) continue;
                *out = cut(n, len ? len - 1 : 0);
                best = k;
                found = taken = true;
                break;
            }
    }
    if (found) return 0;
    if (fallback) return giveDefault();
    return msgPkgNoDefaultType;
}

namespace {

// Natural order: runs of digits compare as numbers, other characters without regard to case.
bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei])) ++ei;
            while (ej < b.size() && digit(b[ej])) ++ej;
            std::string_view na(a.data() + i, ei - i), nb(b.data() + j, ej - j);
            while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        const char x = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i])));
        const char y = static_cast<char>(std::tolower(static_cast<unsigned char>(b[j])));
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

std::string printf14(std::string_view left) {
    left = left.substr(0, std::min<std::size_t>(left.size(), 14));
    return std::string(14 - left.size(), ' ') + std::string(left);
}

}  // namespace

std::string pkgdef::reportText() const {
    const std::string from = library && !library->fileName().empty() ? library->fileName() : "local copy";
    const char* base = akoBaseName();
    std::string out = "\nPackage:\n  " + indexName();
    out += base ? std::string("    AKO: ") + base + "      from  " + from + "\n" : "      from  " + from + "\n";
    out += "    Number of Gates:\n      " + std::to_string(gateCount) + "\n";
    if (gateTypes.size() > 1) out += "    Number of Gate Types:\n      " + std::to_string(gateTypes.size()) + "\n";
    const bool multiGate =
        gateTypes.size() > 1 || (!gateTypes.empty() && gateTypes[0]->gateText().find(',') != std::string::npos);
    if (gateTypes.size() > 1) {
        for (const auto& g : gateTypes) {
            const std::string names = g->gateText();
            out +=
                "        Gates for Gate Type " + g->name + ":\n          " + (names.empty() ? "unnamed" : names) + "\n";
        }
    } else if (gateTypes.size() == 1 && gateCount > 1) {
        out += "        Gates:\n          " + gateTypes[0]->gateText() + "\n";
    }
    for (const auto& t : packageTypes) {
        out += "        Pinout for Package Types (Footprints):\n";
        for (const auto& n : lineTokens(t->names))
            for (const auto& f : commaFields(n, false))
                if (!f.empty()) out += "          " + f + "\n";
        out += "\n        " + printf14("Pin Number") + " = Pin Name\n\n";
        std::vector<std::string> lines;
        for (std::size_t gi = 0; gi < gateTypes.size() && gi < t->groups.size(); ++gi) {
            const pinNoGroup& group = *t->groups[gi];
            for (const auto& pin : group.pins)
                for (std::size_t k = 0; k < pin->numbers.size(); ++k) {
                    std::string line = pin->numbers[k] + " = " + pin->name;
                    if (multiGate) {
                        const gateDesc* g = group.gate ? group.gate.get() : gateTypes[gi].get();
                        line += "     gate " + (k < g->gates.size() ? g->gates[k] : std::string());
                    }
                    lines.push_back(line + "\n");
                }
        }
        if (t->shared)
            for (const auto& pin : t->shared->pins)
                for (const auto& number : pin->numbers) lines.push_back(number + " = " + pin->name + "     shared\n");
        std::stable_sort(lines.begin(), lines.end(), naturalLess);
        for (const auto& line : lines) {
            const std::size_t eq = line.find(" = ");
            out += "        " + printf14(std::string_view(line).substr(0, eq)) + " " + line.substr(eq + 1);
        }
        out += "\n";
    }
    return out;
}

int pkgdef::writeReport(zfile& file) const {
    const std::string text = reportText();
    int rc = file.write(text.data(), 1, text.size());
    file.park();
    return rc;
}

// the package library -----------------------------------------------------------------------------

int indexpkg::load(genericLib* lib, pkgdef** out, bool* created) {
    if (created) *created = false;
    if (definition) {
        *out = dynamic_cast<pkgdef*>(definition);
        return 0;
    }
    auto* def = new pkgdef(name.c_str(), lib, this);
    if (created) *created = true;
    int rc = def->read(lib);
    if (rc == 0 || rc == msgPkgNoAkoBase || rc == msgPkgAkoReadError) {
        std::string unknown;
        if (int bad = def->resolveGateTypes(&unknown)) {
            if (lib) lib->report(bad, unknown);
            rc = bad;
        }
    }
    if (rc != 0 && rc != msgPkgNoAkoBase && rc != msgPkgAkoReadError) {
        delete def;
        definition = nullptr;
        *out = nullptr;
        if (created) *created = false;
        return rc;
    }
    *out = def;
    return rc;
}

pkglib::pkglib() : genericLib(std::make_unique<indexpkglist>()) {}

int pkglib::loadPackage(std::string_view name, pkgdef** out) {
    *out = nullptr;
    auto* e = dynamic_cast<indexpkg*>(index().find(name));
    if (!e) return msgPkgPartNotFound;
    return e->load(this, out);
}

int pkglib::relinkAkoAliases(const char* baseName, pkgdef* newBase) {
    if (!baseName) return 1;
    int cursor = 0;
    for (indexlib* e = index().first(cursor); e; e = index().next(cursor)) {
        auto* def = dynamic_cast<pkgdef*>(e->definition);
        if (!def || !equalNoCase(e->ako, baseName)) continue;
        if (newBase) def->linkAkoBase(nullptr, this, newBase);
        else def->detachAko(false);
    }
    return 0;
}
