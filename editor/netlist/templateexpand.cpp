#include "editor/netlist/templateexpand.h"

#include "editor/netlist/netlistreporter.h"
#include "platform/base/nocase.h"
#include "runtime/textutil.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <cctype>
#include <cstdio>

namespace {

// The working text of an expansion with a mark for each character that a backslash protected:
// a protected character is text from then on, in every later pass and in every enclosing
// expansion, so the result does not depend on how many passes ran.
struct markedText {
    std::string text;
    std::string marks;  // one byte per character: 1 protected

    std::size_t size() const { return text.size(); }
    bool isProtected(std::size_t i) const { return marks[i] != 0; }
    void clear() {
        text.clear();
        marks.clear();
    }
};

constexpr std::size_t attributeValueSize = 1024;
// A bound on passes: every substituting pass removes an operator from the unprotected text, so a
// template never needs this many; it only keeps a fault elsewhere from hanging a netlist run.
constexpr int passLimit = 10000;

thread_local std::vector<std::string> g_expansionStack;

// Working texts of the expansions in progress on this thread, one a nesting level, kept from
// part to part so that a pass finds its room made instead of growing a new text a character at
// a time.
thread_local std::vector<std::unique_ptr<markedText>> g_scratch;
thread_local std::size_t g_scratchDepth = 0;

class scratchText {
public:
    scratchText() {
        if (g_scratchDepth == g_scratch.size()) g_scratch.push_back(std::make_unique<markedText>());
        text_ = g_scratch[g_scratchDepth++].get();
        text_->clear();
    }
    ~scratchText() { --g_scratchDepth; }
    scratchText(const scratchText&) = delete;
    scratchText& operator=(const scratchText&) = delete;
    markedText& get() { return *text_; }

private:
    markedText* text_;
};

// Characters a pass copies as they stand when unprotected: printable, and no operator, quote,
// backslash or pin mark.
constexpr auto plainText = [] {
    std::array<bool, 256> plain{};
    for (int c = 34; c <= 126; ++c) plain[c] = true;
    for (unsigned char c : {'"', '%', '\\', '^', '@', '&', '?', '~', '#'}) plain[c] = false;
    return plain;
}();

bool isBlankText(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool onExpansionStack(std::string_view name) {
    return std::any_of(g_expansionStack.begin(), g_expansionStack.end(),
                       [&](const std::string& s) { return plat::equalNoCase(s, name); });
}

bool expandAttributeMarked(const expansionContext& part, std::string_view name, markedText& out, std::size_t size,
                           const templateValueMap* valueMap, int& status, bool quoting);
int expandMarked(const expansionContext& part, markedText& work, std::size_t size, const templateValueMap* valueMap,
                 bool quoting);

// One pass over the input into the output.
class expansionPass {
public:
    expansionPass(const expansionContext& part, const markedText& in, markedText& out, std::size_t size,
                  const templateValueMap* valueMap, bool quoting, int& status, bool& overflowReported)
        : part_(part),
          in_(in),
          out_(out),
          limit_(size > 0 ? size - 1 : 0),
          map_(valueMap),
          quoting_(quoting),
          status_(status),
          overflowReported_(overflowReported) {}

    // True when an operator was followed by a name (another pass must run).
    bool run();

private:
    enum class lookup { value, none, failed };

    void put(char c, char mark);
    // False (and nothing inserted) when the insertion would make the output reach the limit.
    bool insert(const markedText& t, std::size_t from, std::size_t to);
    bool insertPlain(const std::string& s);
    lookup value(const std::string& name, bool translated, markedText& v);
    std::size_t findSeparator(char sep, std::size_t from) const;

    const expansionContext& part_;
    const markedText& in_;
    markedText& out_;
    std::size_t limit_;
    const templateValueMap* map_;
    bool quoting_;
    int& status_;
    bool& overflowReported_;
};

void expansionPass::put(char c, char mark) {
    if (out_.size() + 1 >= limit_) {
        // Reported once per expansion: a long template would otherwise give one message a character.
        if (!overflowReported_) {
            overflowReported_ = true;
            theNetlistReporter().reportText(tmplBufferOverflow, out_.text.c_str());
        }
        status_ = tmplBufferOverflow;
        return;
    }
    out_.text.push_back(c);
    out_.marks.push_back(mark);
}

bool expansionPass::insert(const markedText& t, std::size_t from, std::size_t to) {
    if (out_.size() + (to - from) >= limit_) {
        reportTemplateMessage(part_, tmplBufferOverflow, "");
        status_ = tmplBufferOverflow;
        return false;
    }
    out_.text.append(t.text, from, to - from);
    out_.marks.append(t.marks, from, to - from);
    return true;
}

bool expansionPass::insertPlain(const std::string& s) {
    if (out_.size() + s.size() >= limit_) {
        reportTemplateMessage(part_, tmplBufferOverflow, "");
        status_ = tmplBufferOverflow;
        return false;
    }
    out_.text += s;
    out_.marks.append(s.size(), 0);
    return true;
}

expansionPass::lookup expansionPass::value(const std::string& name, bool translated, markedText& v) {
    int nested = 0;
    const bool found = expandAttributeMarked(part_, name, v, attributeValueSize, map_, nested, quoting_);
    if (nested != 0) {
        status_ = nested;
        return lookup::failed;
    }
    if (!found) return lookup::none;
    if (translated && map_) {
        std::string t;
        if (!map_->translate(v.text, t) || t.empty()) return lookup::none;
        v.text = std::move(t);
        v.marks.assign(v.text.size(), 0);
    }
    return lookup::value;
}

std::size_t expansionPass::findSeparator(char sep, std::size_t from) const {
    for (std::size_t i = from; i < in_.size(); ++i) {
        if (in_.text[i] == sep && !in_.isProtected(i)) return i;
    }
    return std::string::npos;
}

bool expansionPass::run() {
    const std::size_t n = in_.size();
    bool pinMode = false;
    bool substituted = false;
    std::string name;
    markedText v;
    std::size_t i = 0;
    while (i < n) {
        const char c = in_.text[i];
        const unsigned char uc = static_cast<unsigned char>(c);
        if (in_.isProtected(i) || uc < 34 || uc > 126) {
            put(c, in_.marks[i]);
            if (std::isspace(uc)) pinMode = false;
            ++i;
            continue;
        }
        switch (c) {
        case '"':
            put(c, 0);
            quoting_ = !quoting_;
            ++i;
            continue;
        case '%':
            put(c, 0);
            pinMode = true;
            ++i;
            continue;
        case '\\':
            if (quoting_ || pinMode) {
                put(c, 0);
                ++i;
                continue;
            }
            if (i + 1 >= n) {
                reportTemplateMessage(part_, tmplEndAfterBackslash, "");
                status_ = tmplSyntaxError;
                return substituted;
            }
            put(in_.text[i + 1] == 'n' ? '\n' : in_.text[i + 1], 1);
            i += 2;
            continue;
        case '^': {
            std::string marker = "!";
            if (part_.toolType() != tmplToolLayout && !part_.hierarchicalNetlist()) marker += part_.pathText();
            insertPlain(marker);
            ++i;
            continue;
        }
        case '@':
        case '&':
        case '?':
        case '~':
        case '#': break;
        default: {
            // A run of plain text goes in at once, unless it would reach the limit (then put
            // reports it a character at a time as before).
            std::size_t e = i + 1;
            while (e < n && plainText[static_cast<unsigned char>(in_.text[e])] && !in_.isProtected(e)) ++e;
            if (out_.size() + (e - i) < limit_) {
                out_.text.append(in_.text, i, e - i);
                out_.marks.append(e - i, 0);
                i = e;
            } else {
                put(c, 0);
                ++i;
            }
            continue;
        }
        }
        if (c == '#' && pinMode) {
            put(c, 0);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        const bool translated = j < n && in_.text[j] == '`' && !in_.isProtected(j);
        if (translated) ++j;
        std::size_t unprotectedEnd = j;
        while (unprotectedEnd < n && unprotectedEnd - j < 101 && !in_.isProtected(unprotectedEnd)) ++unprotectedEnd;
        const int len = scanAttributeName(std::string_view(in_.text).substr(j, unprotectedEnd - j), name);
        if (len <= 0) {
            put(c, 0);  // not an operator: the character is text, a backquote before it is dropped
            i = j;
            continue;
        }
        substituted = true;
        const std::size_t k = j + static_cast<std::size_t>(len);
        if (c == '@' || c == '&') {
            const lookup r = value(name, translated, v);
            if (r == lookup::value && !v.text.empty()) {
                insert(v, 0, v.size());
            } else if (r != lookup::failed && c == '@') {
                reportTemplateMessage(
                    part_, tmplAttribute,
                    formatText("Part %s has no \"%s\" attribute", templatePartName(part_).c_str(), name.c_str()));
                status_ = tmplAttribute;
            }
            i = k;
            if (status_ == tmplSelfReference) return substituted;
            continue;
        }
        // ?, ~ and #: a separator, a section, and for ? and ~ an optional else-section.
        if (k >= n) {
            reportTemplateMessage(part_, tmplSyntaxError, "End of string");
            status_ = tmplSyntaxError;
            return substituted;
        }
        const char sep = in_.text[k];
        if (sep == ' ' || sep == '\t') {
            reportTemplateMessage(part_, tmplSyntaxError,
                                  formatText("Bad separator '%c' (0x%02x)", sep, static_cast<unsigned char>(sep)));
            status_ = tmplSyntaxError;
            i = k;
            continue;
        }
        const std::size_t close1 = findSeparator(sep, k + 1);
        if (close1 == std::string::npos) {
            reportTemplateMessage(part_, tmplSyntaxError, "End of string");
            status_ = tmplSyntaxError;
            i = k + 1;
            continue;
        }
        std::size_t after = close1 + 1;
        std::size_t elseFrom = 0, elseTo = 0;
        bool hasElse = false;
        if (c != '#' && after < n && in_.text[after] == sep && !in_.isProtected(after)) {
            const std::size_t close2 = findSeparator(sep, after + 1);
            if (close2 == std::string::npos) {
                reportTemplateMessage(part_, tmplSyntaxError, "End of string");
                status_ = tmplSyntaxError;
                i = after + 1;
                continue;
            }
            hasElse = true;
            elseFrom = after + 1;
            elseTo = close2;
            after = close2 + 1;
        }
        const lookup r = value(name, translated, v);
        if (r == lookup::failed) {
            if (status_ == tmplSelfReference) return substituted;
            i = k + 1;  // the sections are scanned as text
            continue;
        }
        const bool has = r == lookup::value;
        bool inserted = true;
        if (c == '#') {
            if (!has) return substituted;  // nothing from the '#' on reaches the output
            inserted = insert(in_, k + 1, close1);
        } else if (has == (c == '?')) {
            inserted = insert(in_, k + 1, close1);
        } else if (hasElse) {
            inserted = insert(in_, elseFrom, elseTo);
        }
        i = inserted ? after : k + 1;
    }
    return substituted;
}

int expandMarked(const expansionContext& part, markedText& work, std::size_t size, const templateValueMap* valueMap,
                 bool quoting) {
    int status = 0;
    bool overflowReported = false;
    if (size == 0 || work.size() >= size - 1) {
        // A template that cannot fit is not cut silently: nothing of it is written.
        reportTemplateMessage(part, tmplBufferOverflow, "");
        work.clear();
        return tmplBufferOverflow;
    }
    scratchText scratch;
    markedText& other = scratch.get();
    for (int pass = 0; pass < passLimit; ++pass) {
        other.clear();
        expansionPass p(part, work, other, size, valueMap, quoting, status, overflowReported);
        const bool substituted = p.run();
        work.text.swap(other.text);
        work.marks.swap(other.marks);
        if (status == tmplSelfReference || !substituted) return status;
    }
    reportTemplateMessage(part, tmplBufferOverflow, "");
    return tmplBufferOverflow;
}

bool expandAttributeMarked(const expansionContext& part, std::string_view name, markedText& out, std::size_t size,
                           const templateValueMap* valueMap, int& status, bool quoting) {
    out.clear();
    status = 0;
    if (onExpansionStack(name)) {
        status = tmplSelfReference;
        return false;
    }
    bool found = false;
    bool expanded = false;
    if (const std::string* own = part.findAttribute(name); own && !isBlankText(*own)) {
        out.text = *own;
        out.marks.assign(out.text.size(), 0);
        found = true;
        // A plain value (most are) would come out of a pass unchanged: no pass is run for it.
        if (own->find_first_of("@&?~#^\\") != std::string::npos || size == 0 || own->size() >= size - 1) {
            g_expansionStack.emplace_back(name);
            status = expandMarked(part, out, size, valueMap, quoting);
            g_expansionStack.pop_back();
            expanded = true;
        }
    } else {
        std::string key(name);
        if (!key.empty() && (key[0] == '@' || key[0] == '&')) key.erase(0, 1);
        for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        std::string defaultText;
        if (part.subcircuitParameter(key, defaultText) && !defaultText.empty()) {
            std::string text;
            if (!parameterValue(part, text, name, defaultText)) text = defaultText;
            if (size > 0 && text.size() > size - 1) text.resize(size - 1);
            out.text = std::move(text);
            out.marks.assign(out.text.size(), 0);
            return true;
        }
        if (const expansionContext* up = part.parent()) {
            found = expandAttributeMarked(*up, name, out, size, valueMap, status, quoting);
            expanded = true;
        }
    }
    if (expanded && status == tmplSelfReference && g_expansionStack.empty()) {
        reportTemplateMessage(part, tmplAttribute, std::string(name));
        status = tmplAttribute;
    }
    return found;
}

// A template of plain text, pin references, attribute references "@NAME" and hierarchy markers
// only, as most symbols' are. Two passes over it give its text with each reference replaced by
// the part's own value and each marker by "!" and the path, as long as no value or path holds an
// operator (the second pass then finds nothing to do). So it is split once per template text and
// filled per part; a part it does not fit (a value missing, blank or with an operator, a text
// too long) is expanded the whole way, with nothing reported before.
struct plainTemplate {
    enum class piece : unsigned char { text, attribute, marker };
    struct step {
        piece kind;
        std::uint32_t from, length;
    };
    std::string text;
    std::vector<step> steps;
    bool plain = false;
};

constexpr const char* operatorChars = "@&?~#^\\";

void splitPlain(std::string_view tmpl, plainTemplate& t) {
    t.text.assign(tmpl);
    t.steps.clear();
    t.plain = false;
    std::size_t literal = 0;
    auto flush = [&](std::size_t to) {
        if (to > literal)
            t.steps.push_back({plainTemplate::piece::text, std::uint32_t(literal), std::uint32_t(to - literal)});
    };
    std::string name;
    const std::size_t n = tmpl.size();
    for (std::size_t i = 0; i < n;) {
        const char c = tmpl[i];
        if (c == '^') {
            flush(i);
            t.steps.push_back({plainTemplate::piece::marker, 0, 0});
            literal = ++i;
            continue;
        }
        if (c == '@') {
            const int len = scanAttributeName(tmpl.substr(i + 1, 101), name);
            if (len <= 0) return;
            flush(i);
            t.steps.push_back({plainTemplate::piece::attribute, std::uint32_t(i + 1), std::uint32_t(len)});
            i += 1 + static_cast<std::size_t>(len);
            literal = i;
            continue;
        }
        // "%#*": a width reference, text in every pass. Any other operator, a backslash or a
        // quote the passes would read.
        if (c == '#' && i > 0 && tmpl[i - 1] == '%') {
            ++i;
            continue;
        }
        if (c == '&' || c == '?' || c == '~' || c == '#' || c == '\\') return;
        ++i;
    }
    flush(n);
    t.plain = true;
}

// The split of the template text, from the last few met on this thread (kept in place: a split
// handed out never moves).
const plainTemplate& plainTemplateOf(std::string_view tmpl) {
    constexpr std::size_t kept = 16;
    thread_local std::array<plainTemplate, kept> split;
    thread_local std::size_t used = 0;
    thread_local std::size_t next = 0;
    for (std::size_t i = 0; i < used; ++i) {
        if (split[i].text == tmpl) return split[i];
    }
    plainTemplate* t = nullptr;
    if (used < kept) {
        t = &split[used++];
    } else {
        t = &split[next];
        next = (next + 1) % kept;
    }
    splitPlain(tmpl, *t);
    return *t;
}

bool fillPlain(const expansionContext& part, const plainTemplate& t, std::string& out, std::size_t size) {
    if (!t.plain || !g_expansionStack.empty() || size == 0 || t.text.size() + 1 >= size) return false;
    out.clear();
    for (const plainTemplate::step& s : t.steps) {
        switch (s.kind) {
        case plainTemplate::piece::text: out.append(t.text, s.from, s.length); break;
        case plainTemplate::piece::marker:
            out += '!';
            if (part.toolType() != tmplToolLayout && !part.hierarchicalNetlist()) {
                const std::string path = part.pathText();
                if (path.find_first_of(operatorChars) != std::string::npos) return false;
                out += path;
            }
            break;
        case plainTemplate::piece::attribute: {
            const std::string* v = part.findAttribute(std::string_view(t.text).substr(s.from, s.length));
            if (!v || isBlankText(*v) || v->size() + 1 >= attributeValueSize ||
                v->find_first_of(operatorChars) != std::string::npos)
                return false;
            out += *v;
            break;
        }
        }
    }
    return out.size() + 2 < size;
}

}  // namespace

int scanAttributeName(std::string_view text, std::string& name) {
    name.clear();
    if (text.empty() || !isAsciiLetter(text[0])) return -1;
    std::size_t i = 1;
    while (i < text.size() && (isAsciiLetter(text[i]) || isAsciiDigit(text[i]) || text[i] == '_' || text[i] == '$')) {
        if (i >= 99) return -2;
        ++i;
    }
    name.assign(text.substr(0, i));
    return static_cast<int>(i);
}

int expandTemplate(const expansionContext& part, std::string_view tmpl, std::string& out, std::size_t size,
                   const templateValueMap* valueMap, bool quoting) {
    // The template is looked up before `out` is touched: it may be a piece of it.
    const plainTemplate& plain = plainTemplateOf(tmpl);
    if (fillPlain(part, plain, out, size)) return 0;
    // Expanded the whole way from the kept copy: a fill given up may have changed `out`.
    if (plain.plain) tmpl = plain.text;
    scratchText scratch;
    markedText& work = scratch.get();
    // The text is expanded in the caller's string, whose room a writer keeps from part to part,
    // unless the template is a piece of that string.
    const bool inOut = tmpl.data() >= out.data() && tmpl.data() < out.data() + out.size();
    if (!inOut) work.text.swap(out);
    work.text.assign(tmpl);
    work.marks.assign(work.text.size(), 0);
    const int status = expandMarked(part, work, size, valueMap, quoting);
    out.swap(work.text);
    return status;
}

bool expandAttribute(const expansionContext& part, std::string_view name, std::string& out, std::size_t size,
                     const templateValueMap* valueMap, int& status, bool quoting) {
    markedText v;
    const bool found = expandAttributeMarked(part, name, v, size, valueMap, status, quoting);
    out = std::move(v.text);
    return found;
}

bool parameterValue(const expansionContext& part, std::string& out, std::string_view name,
                    const std::string& defaultText) {
    if (!name.empty() && (name[0] == '@' || name[0] == '&')) name.remove_prefix(1);
    out.clear();
    if (part.toolType() == tmplToolLayout) {
        out.assign(name);
    } else if (part.hierarchicalNetlist()) {
        out = "{" + std::string(name) + "}";
    } else if (const expansionContext* up = part.parent();
               up && up->findAttribute(name) && !isBlankText(*up->findAttribute(name))) {
        out = *up->findAttribute(name);
    } else {
        out = defaultText;
    }
    return !out.empty();
}

const std::vector<std::string>& expansionStack() { return g_expansionStack; }

const std::vector<templatePinGroup>& expansionContext::pinGroups() const {
    static const std::vector<templatePinGroup> none;
    return none;
}

std::string templatePartName(const expansionContext& part) {
    for (const char* key : {"component", "part", "pkgref"}) {
        if (const std::string* v = part.findAttribute(key); v && !isBlankText(*v)) return *v;
    }
    return std::string();
}

void reportTemplateMessage(const expansionContext& part, int number, const std::string& text) {
    const std::string implementation = part.implementationText();
    const std::string key = part.instanceKey();
    theNetlistReporter().reportAt(static_cast<unsigned>(number), text.c_str(), part.x(), part.y(),
                                  netlistReporter::currentItem, implementation.c_str(), key.c_str());
}
