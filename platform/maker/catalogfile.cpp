/*
 * Turns the bytes of a message catalog into a CatalogFile in one pass, a line at a time, accepting
 * a fixed line-based subset of XML. parseCatalog holds the state: it hands start tags to
 * readAttributes and expectAttributes, and values to readId, readType and decodeText. Those
 * helpers report trouble by throwing a Fault with the wording only, and parseCatalog's handler
 * pairs it with the current line number. Messages collect in a local CatalogFile that reaches the
 * caller only after the closing tag was seen, so a refused catalog leaves the result empty.
 */
#include "platform/maker/catalogfile.h"

#include <map>
#include <set>

namespace notecat {

bool isModuleName(std::string_view name) {
    // Lower case is refused rather than folded, so "NET_1" passes and "net_1" does not.
    if (name.empty() || name.size() > 7) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

namespace {

// Returns a view into the same bytes, so nothing is copied and the result lives only as long as
// the input does.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Carries no line number, since the helpers that throw it see only a piece of one line;
// parseCatalog knows the line.
struct Fault {
    std::string what;
};

// name="value" pairs up to the '>' that ends the start tag; `s` is left just past that '>'.
std::map<std::string, std::string> readAttributes(std::string_view& s) {
    std::map<std::string, std::string> attributes;
    for (;;) {
        std::size_t blanks = 0;
        while (blanks < s.size() && isBlank(s[blanks])) ++blanks;
        s.remove_prefix(blanks);
        if (s.empty()) throw Fault{"the start tag is not closed"};
        if (s.front() == '>') {
            s.remove_prefix(1);
            return attributes;
        }
        // The first attribute is exempt because the callers check the blank after the element name
        // themselves; a"x"-style pairs run together, as in id="1"type="note", stop here.
        if (blanks == 0 && !attributes.empty()) throw Fault{"attributes must be separated by blanks"};
        std::size_t n = 0;
        while (n < s.size() && s[n] >= 'a' && s[n] <= 'z') ++n;
        if (n == 0) throw Fault{"an attribute name was expected"};
        std::string name(s.substr(0, n));
        s.remove_prefix(n);
        // No blanks are taken around '=', and only double quotes open a value.
        if (s.size() < 2 || s[0] != '=' || s[1] != '"') throw Fault{"attribute " + name + " needs =\"value\""};
        s.remove_prefix(2);
        // The search is for the quote alone, so a '>' inside a value does not end the tag.
        std::size_t end = s.find('"');
        if (end == std::string_view::npos) throw Fault{"the value of attribute " + name + " is not closed"};
        std::string_view value = s.substr(0, end);
        // Values are stored as written, without entity decoding; refusing '&' keeps an undecoded
        // entity from passing as text.
        if (value.find_first_of("<&") != std::string_view::npos)
            throw Fault{"the value of attribute " + name + " holds '<' or '&'"};
        if (!attributes.emplace(name, std::string(value)).second) throw Fault{"attribute " + name + " stands twice"};
        s.remove_prefix(end + 1);
    }
}

// Every attribute present must be one of `allowed`, and each of `allowed` must be present.
void expectAttributes(const std::map<std::string, std::string>& attributes, std::initializer_list<const char*> allowed,
                      const char* element) {
    for (const auto& [name, value] : attributes) {
        bool known = false;
        for (const char* a : allowed) known = known || name == a;
        if (!known) throw Fault{"element " + std::string(element) + " has no attribute " + name};
    }
    // This second direction lets callers index the map by an allowed name without operator[]
    // quietly adding an empty value.
    for (const char* a : allowed)
        if (!attributes.count(a)) throw Fault{"element " + std::string(element) + " needs attribute " + a};
}

unsigned long readId(const std::string& text) {
    // Ten digits is the length of 4294967295, and any ten digits fit in unsigned long long, so the
    // sum below cannot overflow before the range check. Leading zeros count towards the ten:
    // "0000000007" is 7, one more zero is refused.
    if (text.empty() || text.size() > 10)
        throw Fault{"message id \"" + text + "\" is not a number from 0 to 4294967295"};
    unsigned long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') throw Fault{"message id \"" + text + "\" is not a number from 0 to 4294967295"};
        v = v * 10 + static_cast<unsigned long long>(c - '0');
    }
    if (v > 4294967295ull) throw Fault{"message id \"" + text + "\" is not a number from 0 to 4294967295"};
    return static_cast<unsigned long>(v);
}

// The match is exact, so "Error" is refused; an unknown word is a fault, with no default type.
smi_msg_type readType(const std::string& text) {
    static const std::pair<const char*, smi_msg_type> types[] = {{"error", SMI_MSG_ERROR},
                                                                 {"note", SMI_MSG_NOTE},
                                                                 {"warning", SMI_MSG_WARNING},
                                                                 {"info", SMI_MSG_INFO},
                                                                 {"question", SMI_MSG_QUESTION}};
    for (const auto& [name, type] : types)
        if (text == name) return type;
    throw Fault{"message type \"" + text + "\" is none of error, note, warning, info, question"};
}

// Gives -1 for a character that is no hex digit, which decodeText turns into a fault.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in a single pass and never rescans its output, so "&amp;lt;" becomes the text "&lt;" and
// not "<".
std::string decodeText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char c = s[i];
        if (c == '<') throw Fault{"a message text holds a raw '<' (write &lt;)"};
        if (c != '&') {
            out += c;
            ++i;
            continue;
        }
        std::size_t semi = s.find(';', i);
        // The distance limit allows entity names of up to 7 characters, so a stray '&' is not
        // paired with a semicolon far along the text.
        if (semi == std::string_view::npos || semi - i > 8) throw Fault{"an entity is not closed with ';'"};
        std::string_view name = s.substr(i + 1, semi - i - 1);
        if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "amp") out += '&';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() >= 2 && name[0] == '#') {
            // Only a small 'x' marks hex. "&#x41;" gives 4 * 16 + 1 = 65, 'A'; in "&#X41;" the 'X'
            // is taken as a decimal digit and refused.
            bool hex = name[1] == 'x';
            std::string_view digits = name.substr(hex ? 2 : 1);
            if (digits.empty()) throw Fault{"entity &" + std::string(name) + "; is not known"};
            int v = 0;
            for (char d : digits) {
                int k = hex ? hexDigit(d) : ((d >= '0' && d <= '9') ? d - '0' : -1);
                if (k < 0) throw Fault{"entity &" + std::string(name) + "; is not known"};
                v = v * (hex ? 16 : 10) + k;
                // Stopping once past the range keeps v small however many digits follow; "&#300;"
                // goes 3, 30, 300 and is then refused below.
                if (v > 255) break;
            }
            if (v < 1 || v > 255) throw Fault{"entity &" + std::string(name) + "; is not a character from 1 to 255"};
            // A reference yields exactly one byte, so "&#233;" adds the byte 0xE9 and not a UTF-8
            // sequence. Zero was refused above, which keeps NUL out of the texts just as the raw
            // line check does.
            out += static_cast<char>(v);
        } else {
            throw Fault{"entity &" + std::string(name) + "; is not known"};
        }
        i = semi + 1;
    }
    // The limit applies to the decoded text, so "&amp;" counts as one byte.
    if (out.size() > maxMessageText) throw Fault{"a message text is longer than 4096 bytes"};
    return out;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view p) {
    // The size test must come first, as the subtraction would wrap around for a line shorter than
    // the suffix.
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Seven is the length of "<!--" plus "-->"; without it "<!-->" would pass, its dashes serving as
// both opening and closing. The comment must fill the whole line.
bool isComment(std::string_view line) { return startsWith(line, "<!--") && line.size() >= 7 && endsWith(line, "-->"); }

}  // namespace

bool parseCatalog(std::string_view bytes, CatalogFile& out, int& errorLine, std::string& error) {
    // Cleared before any check, so each failing return leaves the caller an empty catalog rather
    // than an earlier one.
    out = CatalogFile{};
    errorLine = 0;
    error.clear();
    if (bytes.size() > maxCatalogBytes) {
        error = "the file is larger than 1 MiB";
        return false;
    }

    enum class State { before, inside, help, after } state = State::before;
    CatalogFile file;
    // Kept apart from the texts because a help may be empty, and an empty string could not tell
    // "given" from "not given".
    std::set<unsigned long> helped;
    std::map<unsigned long, std::size_t> index;  // id -> position in file.messages
    // A position rather than a pointer, so it does not depend on where the vector keeps its
    // elements.
    std::size_t helpOf = 0;                      // the message whose help is being read
    int helpLine = 0;
    int lineNo = 0;
    std::size_t pos = 0;
    try {
        while (pos < bytes.size()) {
            std::size_t end = bytes.find('\n', pos);
            std::string_view raw =
                bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            // A last line without LF is still read, while a final LF does not produce an extra
            // empty line.
            pos = end == std::string_view::npos ? bytes.size() : end + 1;
            ++lineNo;
            if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
            if (raw.find('\0') != std::string_view::npos) throw Fault{"the line holds a NUL byte"};

            // Must come before the trimming, blank and comment checks: inside a help these lines
            // are content and are kept with their indentation. Only a line that is the closing
            // mark alone, blanks around it aside, ends the help; the same mark after other text is
            // stored as text.
            if (state == State::help) {
                if (trim(raw) == "]]></help>") {
                    state = State::inside;
                    continue;
                }
                std::string& help = file.messages[helpOf].help;
                help.append(raw);
                // Every help line ends in LF in the result, whether the file used LF or CR LF.
                help += '\n';
                continue;
            }

            std::string_view line = trim(raw);
            if (line.empty() || isComment(line)) continue;
            if (startsWith(line, "<?xml")) {
                if (lineNo != 1 || !endsWith(line, "?>"))
                    throw Fault{"the XML declaration must be the whole first line"};
                continue;
            }
            switch (state) {
            case State::before: {
                // "<catalog" is 8 characters, so the size test makes line[8] readable, and the
                // character there rules out longer names such as "<catalogs". A bare "<catalog>"
                // passes, to be reported as lacking its module attribute.
                if (!startsWith(line, "<catalog") || line.size() < 9 || !(isBlank(line[8]) || line[8] == '>'))
                    throw Fault{"<catalog module=\"...\"> was expected"};
                std::string_view rest = line.substr(8);
                auto attributes = readAttributes(rest);
                if (!rest.empty()) throw Fault{"nothing may follow <catalog> on its line"};
                expectAttributes(attributes, {"module"}, "catalog");
                file.module = attributes["module"];
                if (!isModuleName(file.module))
                    throw Fault{"\"" + file.module + "\" is not a module name (1 to 7 of A-Z, 0-9, _)"};
                state = State::inside;
                break;
            }
            case State::inside: {
                if (line == "</catalog>") {
                    state = State::after;
                    break;
                }
                if (startsWith(line, "<message") && line.size() > 8 && isBlank(line[8])) {
                    std::string_view rest = line.substr(8);
                    auto attributes = readAttributes(rest);
                    expectAttributes(attributes, {"id", "type"}, "message");
                    if (!endsWith(rest, "</message>")) throw Fault{"a message must end with </message> on its line"};
                    CatalogMessage m;
                    m.id = readId(attributes["id"]);
                    m.type = readType(attributes["type"]);
                    // "</message>" is 10 characters. Blanks next to the tags stay in the text, and
                    // a second message on the same line is refused because decodeText meets its
                    // raw '<'.
                    m.text = decodeText(rest.substr(0, rest.size() - 10));
                    m.line = lineNo;
                    // Compared as numbers, so ids "7" and "007" are duplicates.
                    if (index.count(m.id)) throw Fault{"message " + std::to_string(m.id) + " stands twice"};
                    index[m.id] = file.messages.size();
                    file.messages.push_back(std::move(m));
                    break;
                }
                if (startsWith(line, "<help") && line.size() > 5 && isBlank(line[5])) {
                    std::string_view rest = line.substr(5);
                    auto attributes = readAttributes(rest);
                    expectAttributes(attributes, {"id"}, "help");
                    // Help content starts on the next line; the line was trimmed, so blanks after
                    // the bracket do no harm.
                    if (rest != "<![CDATA[")
                        throw Fault{"<help id=\"...\"> must be followed by <![CDATA[ and the end of the line"};
                    unsigned long id = readId(attributes["id"]);
                    auto it = index.find(id);
                    // A help must come after its message, though other messages may stand between
                    // them.
                    if (it == index.end())
                        throw Fault{"help for message " + std::to_string(id) + ", which is not defined above"};
                    if (!helped.insert(id).second) throw Fault{"message " + std::to_string(id) + " has a help already"};
                    helpOf = it->second;
                    helpLine = lineNo;
                    state = State::help;
                    break;
                }
                throw Fault{"<message>, <help> or </catalog> was expected"};
            }
            case State::after: throw Fault{"nothing but comments may follow </catalog>"};
            // Not reached, since help lines were dealt with before the switch; it keeps the switch
            // complete.
            case State::help: break;
            }
        }
        if (state == State::help) {
            // Points the error at the line that opened the help, as the end of the file would say
            // little about which one was left open.
            lineNo = helpLine;
            throw Fault{"the help is not closed with ]]></help>"};
        }
        if (state == State::before) {
            // Zero marks a fault of the whole file, as no single line is to blame.
            lineNo = 0;
            throw Fault{"the file has no <catalog> element"};
        }
        if (state == State::inside) {
            lineNo = 0;
            throw Fault{"the catalog is not closed with </catalog>"};
        }
    } catch (const Fault& fault) {
        errorLine = lineNo;
        error = fault.what;
        return false;
    }
    // The only place the result is handed over, after the closing tag and each line passed.
    out = std::move(file);
    return true;
}

}  // namespace notecat
