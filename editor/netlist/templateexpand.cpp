#include "editor/netlist/templateexpand.h"

#include "editor/netlist/netlistreporter.h"
#include "platform/base/nocase.h"
#include "runtime/textutil.h"

#include <algorithm>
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
        : part_(part), in_(in), out_(out), limit_(size > 0 ? size - 1 : 0), map_(valueMap), quoting_(quoting),
          status_(status), overflowReported_(overflowReported) {}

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
        case '#':
            break;
        default:
            put(c, 0);
            ++i;
            continue;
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
                reportTemplateMessage(part_, tmplAttribute,
                                      formatText("Part %s has no \"%s\" attribute", templatePartName(part_).c_str(),
                                                 name.c_str()));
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
    markedText other;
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
    markedText work;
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
