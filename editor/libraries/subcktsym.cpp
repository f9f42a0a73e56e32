// Symbols made from a model library (subcktsym.h).
//
// The built-in device symbols other than the diode are drawn plainly and all alike: a box with the
// device's pins, the first half of them (rounded up) on the left edge and the rest on the right,
// ten units apart from the top; a device only 20 units wide (the bipolar transistors) has its
// first pin on the left and the others on the top and bottom edges. Their TEMPLATE lists the pins
// in record order after the reference and ends with the model name.
#include "editor/libraries/subcktsym.h"
#include "editor/libraries/symlib.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

#include "editor/libraries/genericlib.h"
#include "platform/base/nocase.h"
#include "editor/libraries/modelindex.h"
#include "platform/base/atomicfile.h"

namespace {

// Builds symbol records as text and files them in a symbol library, either for the device models
// of a whole model library or for a single named model. A device model takes a built-in template,
// or its override from a template library, and has the names filled in; a subcircuit has its
// .SUBCKT line joined, parsed and drawn as a box. The templates and overrides sit in one
// process-wide store, so overrides loaded once stay in force for later calls. Records gather in a
// ptSymLib in memory and reach the file only through writeBack.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

const char diodeText[] =
    "d diode device\n"
    "@type p\n"
    "@attributes\n"
    "a 0 u 0 0 0 0 hln 100 AREA=\n"
    "a 0 sp 13 0 15 25 hln 100 MODEL=`M\n"
    "a 0 sp 9 0 15 0 hln 100 REFDES=D?\n"
    "a 1 sp 0 0 0 0 hln 100 TEMPLATE=D^@REFDES %1 %2 @MODEL ?AREA/@AREA/\n"
    "@pins\n"
    "p 0 5 10 hln 100 1 n 0 10 h\n"
    "p 0 25 10 hln 100 2 n 30 10 u\n"
    "@graphics 30 20 0 10 10\n"
    "v 0 20 5\n"
    "20 15\n"
    ";\n"
    "v 0 12 5\n"
    "12 15\n"
    "20 10\n"
    "12 5\n"
    ";\n"
    "v 0 10 10\n"
    "12 10\n"
    ";\n";

struct plainRow {
    int kind;
    const char* name;
    const char* description;
    const char* refdes;  // the default reference ("Q?")
    char letter;         // the netlist letter of the device
    std::vector<const char*> pins;
    int width;
    int height;
    const char* graphics;  // the graphics header line
    const char* extraAttributes;
    const char* templateTail;  // after the pins
};

// A box symbol from a row: see the comment at the top of the file.
std::string plainText(const plainRow& row) {
    const int w = row.width, h = row.height;
    std::string t;
    t += "d " + std::string(row.description) + "\n@type p\n@attributes\n";
    t += row.extraAttributes;
    t += "a 0 sp 13 0 " + std::to_string(w / 2) + " " + std::to_string(h + 5) + " hln 100 MODEL=`M\n";
    t += "a 0 sp 9 0 " + std::to_string(w / 2) + " -5 hln 100 REFDES=" + row.refdes + "\n";
    t += "a 1 sp 0 0 0 0 hln 100 TEMPLATE=" + std::string(1, row.letter) + "^@REFDES";
    for (const char* p : row.pins) t += " %" + std::string(p);
    t += std::string(" ") + row.templateTail + "\n";
    t += "@pins\n";
    const int n = static_cast<int>(row.pins.size());
    // The narrow form. For npn, 20 by 40, mid is 15: b goes to the left edge at y 20, c above the
    // box at 15,-10 and e below it at 15,50. Odd indexes go to the top and even ones to the
    // bottom, all at the same x, so a fourth pin would land on the second.
    if (w < 30 && n > 1) {
        const int mid = (10 + w) / 2;
        t += "p 0 5 " + std::to_string(h / 2) + " hln 100 " + row.pins[0] + " n 0 " + std::to_string(h / 2) + " h\n";
        for (int i = 1; i < n; ++i) {
            bool top = (i % 2) == 1;
            int y = top ? -10 : h + 10;
            t += "p 0 " + std::to_string(mid + 3) + " " + std::to_string(top ? -5 : h + 5) + " vln 100 " + row.pins[i] +
                 " n " + std::to_string(mid) + " " + std::to_string(y) + (top ? " d\n" : " v\n");
        }
    } else {
        // An odd pin count puts the extra pin on the left. With the five pins of opamp5, left is
        // 3: +, - and V+ stand at y 10, 20 and 30, and V- and OUT start again at y 10 and 20 on
        // the right.
        const int left = (n + 1) / 2;
        for (int i = 0; i < n; ++i) {
            bool onLeft = i < left;
            int k = onLeft ? i : i - left;
            int y = 10 + 10 * k;
            if (onLeft)
                t += "p 0 5 " + std::to_string(y) + " hln 100 " + row.pins[i] + " n 0 " + std::to_string(y) + " h\n";
            else
                t += "p 0 " + std::to_string(w - 5) + " " + std::to_string(y) + " hrn 100 " + row.pins[i] + " n " +
                     std::to_string(w) + " " + std::to_string(y) + " u\n";
        }
    }
    t += std::string(row.graphics) + "\n";
    // Wide symbols keep ten units on each side for the pin leads, so a width of 40 gives a box
    // from x 10 to 30. A narrow one has no pin on the right edge, so its box runs out to the full
    // width.
    const int right = w < 30 ? w : w - 10;
    t += "r 0 10 0 " + std::to_string(right) + " " + std::to_string(h) + "\n";
    return t;
}

// rows points into texts, so the strings in texts must neither move nor change once rows is
// filled. overrides runs parallel to rows, and an empty slot means the built-in text holds.
struct templateStore {
    std::vector<std::string> texts;
    std::vector<deviceSymbolTemplate> rows;
    std::vector<std::optional<std::string>> overrides;
};

templateStore& store() {
    static templateStore s = [] {
        const char* area = "a 0 u 0 0 0 0 hln 100 AREA=\n";
        const char* none = "";
        const char* value = "a 0 u 0 0 0 0 hln 100 VALUE=1\n";
        // One symbol a row, read across.
        // clang-format off
        const std::vector<plainRow> plain = {
            {2, "npn", "npn bipolar transistor device", "Q?", 'Q', {"b", "c", "e"}, 20, 40, "@graphics 20 40 0 20 10", area, "@MODEL ?AREA/@AREA/"},
            {3, "pnp", "pnp bipolar transistor device", "Q?", 'Q', {"b", "c", "e"}, 20, 40, "@graphics 20 40 0 20 10", area, "@MODEL ?AREA/@AREA/"},
            {4, "njf", "n-channel jfet (enhancement) device", "J?", 'J', {"s", "g", "d"}, 30, 40, "@graphics 30 40 0 20 10", area, "@MODEL ?AREA/@AREA/"},
            {5, "pjf", "p-channel jfet (enhancement) device", "J?", 'J', {"g", "s", "d"}, 30, 40, "@graphics 30 40 0 20 10", area, "@MODEL ?AREA/@AREA/"},
            {6, "nmos", "n-channel mosfet (enhancement) device", "M?", 'M', {"s", "g", "d"}, 30, 40, "@graphics 30 40 0 20 10", none, "@MODEL"},
            {7, "pmos", "p-channel mosfet (enhancement) device", "M?", 'M', {"g", "s", "d"}, 30, 40, "@graphics 30 40 0 20 10", none, "@MODEL"},
            {8, "core", "Multi-winding Coupling (with CORE model)", "K?", 'K', {}, 40, 10, "@graphics 40 10 0 10 10",
             "a 0 u 0 0 0 0 hln 100 L1=\na 0 u 0 0 0 0 hln 100 L2=\na 0 u 0 0 0 0 hln 100 COUPLING=1\n", "@L1 @L2 @COUPLING @MODEL"},
            {9, "nigbt", "N channel IGBT symbol", "Z?", 'Z', {"G", "C", "E"}, 30, 40, "@graphics 30 40 0 30 10", none, "@MODEL"},
            {10, "opamp5", "5-connection opamp subcircuit", "U?", 'X', {"+", "-", "V+", "V-", "OUT"}, 80, 60, "@graphics 80 60 0 10 10", none, "@MODEL"},
            {11, "opamp7", "7-connection opamp subcircuit", "U?", 'X', {"OUT", "+", "-", "CI", "CO", "V+", "V-"}, 80, 60, "@graphics 80 60 0 10 10", none, "@MODEL"},
            {12, "vcomp", "Voltage Comparator subcircuit", "U?", 'X', {"+", "-", "V-", "OUT", "V+"}, 80, 60, "@graphics 80 60 0 10 10", none, "@MODEL"},
            {22, "vcomp6", "Voltage Comparator (with floating ground) subcircuit", "U?", 'X', {"+", "-", "V-", "OUT", "V+", "GND"}, 80, 60, "@graphics 80 60 0 10 10", none, "@MODEL"},
            {13, "vreg", "Voltage Regulator subcircuit", "U?", 'X', {"IN", "OUT", "GND"}, 80, 50, "@graphics 80 50 0 20 10", none, "@MODEL"},
            {14, "vref", "Voltage Reference subcircuit", "U?", 'X', {"A", "K"}, 30, 20, "@graphics 30 20 0 10 10", none, "@MODEL"},
            {15, "gasfet", "gaasfet (enhancement) device", "B?", 'B', {"d", "s", "g"}, 30, 40, "@graphics 30 40 0 20 10", area, "@MODEL ?AREA/@AREA/"},
            {16, "cap", "Capacitor", "C?", 'C', {"1", "2"}, 30, 20, "@graphics 30 20 0 10 10", value, "@MODEL @VALUE"},
            {17, "ind", "inductor", "L?", 'L', {"1", "2"}, 60, 20, "@graphics 60 20 0 10 10", value, "@MODEL @VALUE"},
            {18, "res", "resistor", "R?", 'R', {"2", "1"}, 40, 20, "@graphics 40 20 0 10 10", value, "@MODEL @VALUE"},
            {19, "vswitch", "Voltage-controlled switch device", "S?", 'S', {"1", "2", "3", "4"}, 40, 30, "@graphics 40 30 0 10 11", none, "@MODEL"},
            {21, "iswitch", "Current-controlled switch device", "W?", 'W', {"1", "2", "3", "4"}, 40, 30, "@graphics 40 30 0 10 11", none, "@MODEL"},
            {20, "trn", "Transmission Line", "T?", 'T', {"A+", "A-", "B+", "B-"}, 100, 40, "@graphics 100 40 0 20 10", none, "@MODEL"},
            {20, "trn1", "Transmission Line", "T?", 'T', {"A+", "A-", "B+", "B-"}, 100, 40, "@graphics 100 40 0 20 10", none, "@MODEL"},
            {23, "lpnp", "lateral pnp bipolar transistor device", "Q?", 'Q', {"b", "c", "e", "s"}, 40, 50, "@graphics 40 50 0 20 10", area, "@MODEL ?AREA/@AREA/"},
            {24, "ndar", "npn darlington transistor device", "Q?", 'Q', {"b", "c", "e"}, 40, 50, "@graphics 40 50 0 20 10", none, "@MODEL"},
            {25, "pdar", "pnp darlington transistor device", "Q?", 'Q', {"b", "c", "e"}, 40, 50, "@graphics 40 50 0 20 10", none, "@MODEL"},
        };
        // clang-format on
        templateStore made;
        made.texts.reserve(plain.size() + 1);
        made.texts.emplace_back(diodeText);
        for (const auto& row : plain) made.texts.push_back(plainText(row));
        // Pointers are taken only now that texts is complete, since a growing vector would move
        // its strings. Returning the store keeps them valid, as a moved vector hands over its
        // buffer and the strings stay in place. The diode takes slot 0, so plain[i] belongs to
        // texts[i + 1]; the names are literals and outlive plain.
        made.rows.push_back({1, "diode", made.texts[0].c_str()});
        for (std::size_t i = 0; i < plain.size(); ++i)
            made.rows.push_back({plain[i].kind, plain[i].name, made.texts[i + 1].c_str()});
        made.overrides.resize(made.rows.size());
        return made;
    }();
    return s;
}

// Replaces the markers: `M the model name, `S the symbol name; a grave accent before any other
// character stays as it is.
std::string replaceMarkers(const std::string& text, const std::string& symbolName, const std::string& modelName) {
    std::string out;
    out.reserve(text.size() + 64);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '`' && i + 1 < text.size() && (text[i + 1] == 'M' || text[i + 1] == 'S')) {
            out += text[i + 1] == 'M' ? modelName : symbolName;
            // Steps over the marker letter. The inserted name is not scanned again, so a name that
            // itself holds a marker is left as it is.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

const std::vector<deviceSymbolTemplate>& deviceSymbolTemplates() { return store().rows; }

void loadTemplateOverrides(const std::string& templateLibrary) {
    templateStore& s = store();
    // Dropped before any check, so an empty path, a missing file or an unreadable library leaves
    // the built-in templates in force rather than those of an earlier library.
    for (auto& o : s.overrides) o.reset();
    if (templateLibrary.empty()) return;
    // A template library that is not there is reported, not made (opening a ptSymLib would
    // create it).
    if (!fileExists(templateLibrary)) {
        reportLibraryProblem({805, templateLibrary, templateLibrary});
        return;
    }
    ptSymLib lib(templateLibrary);
    if (lib.state() != 0) return;
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        if (!lib.contains(s.rows[i].name)) continue;
        auto body = lib.body(s.rows[i].name);
        if (!body) continue;
        // The first line of a body is its own *symbol line, so it is cut off; expandDeviceTemplate
        // writes one with the new name.
        std::size_t eol = body->find('\n');
        s.overrides[i] = eol == std::string::npos ? std::string() : body->substr(eol + 1);
    }
}

std::optional<std::string> expandDeviceTemplate(int kindNumber, const std::string& symbolName,
                                                const std::string& modelName) {
    const templateStore& s = store();
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        // The first row of a kind wins. Kind 20 stands twice, as trn and trn1, so it expands to
        // trn.
        if (s.rows[i].kind != kindNumber) continue;
        const std::string text = s.overrides[i] ? *s.overrides[i] : std::string(s.rows[i].text);
        return "*symbol " + symbolName + "\n" + replaceMarkers(text, symbolName, modelName);
    }
    return std::nullopt;
}

// Reads one logical line from pos and returns where the next search should start. The text
// ".SUBCKT A 1" followed by "+ 2 3" comes back as one line holding A, 1, 2 and 3. line can be
// empty before the end of the text, as for a line that holds only a ";" comment, so a caller must
// go on until the returned position reaches the text's size.
std::size_t nextNetlistLine(const std::string& text, std::size_t pos, std::string& line) {
    line.clear();
    const std::size_t n = text.size();
    auto skipToNextLine = [&](std::size_t p) {
        while (p < n && text[p] != '\n') ++p;
        return p < n ? p + 1 : n;
    };
    // Leading blanks, line ends and comment lines.
    for (;;) {
        while (pos < n && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r')) ++pos;
        if (pos < n && text[pos] == '*') {
            pos = skipToNextLine(pos);
            continue;
        }
        break;
    }
    if (pos >= n) return n;
    for (;;) {
        // One physical line, up to its end or a ";" comment.
        while (pos < n && text[pos] != '\n' && text[pos] != ';') {
            if (text[pos] != '\r') line += text[pos];
            ++pos;
        }
        // Drops the rest of a line after ";" along with its line end. At the end of the text pos
        // becomes n, and the search below then returns at once.
        pos = skipToNextLine(pos);
        // Blank and comment lines between a line and its continuation.
        std::size_t look = pos;
        // look runs ahead while pos stays just after the line. If a "+" turns up, pos jumps past
        // it; if not, pos is returned unmoved, so blank and comment lines are left to the next
        // call.
        for (;;) {
            std::size_t p = look;
            while (p < n && (text[p] == ' ' || text[p] == '\t' || text[p] == '\r')) ++p;
            if (p < n && (text[p] == '\n' || text[p] == '*' || text[p] == ';')) {
                look = skipToNextLine(p);
                continue;
            }
            if (p < n && text[p] == '+') {
                // The blank keeps the last word of one line apart from the first word of its
                // continuation, as in "1" and "+2".
                line += ' ';
                pos = p + 1;
                break;
            }
            return pos;
        }
    }
}

// Splits a joined .SUBCKT line into uppercase lists of nodes, optional nodes, parameters and
// texts; the line must begin with the keyword, with no blanks before it. ".SUBCKT AMP 1 out
// PARAMS: gain = 10" skips the name and gives the nodes 1 and OUT and the parameter GAIN=10.
// Malformed input ends the parse early, and what was read up to then is returned.
subcktInterface parseSubcktLine(const std::string& line) {
    subcktInterface out;
    const std::size_t n = line.size();
    auto isBlank = [&](std::size_t p) { return p < n && (line[p] == ' ' || line[p] == '\t'); };
    auto atEnd = [&](std::size_t p) { return p >= n || line[p] == '\n' || line[p] == '\r' || line[p] == ';'; };
    std::size_t pos = std::min<std::size_t>(8, n);
    while (isBlank(pos)) ++pos;
    while (pos < n && (std::isalnum(static_cast<unsigned char>(line[pos])) || std::strchr("_/.$-+*%", line[pos])))
        ++pos;

    std::vector<std::string>* part = &out.nodes;
    for (;;) {
        while (isBlank(pos)) ++pos;
        if (atEnd(pos)) break;
        std::string token;
        // Node names may hold "=" and ":", whereas in the other sections a token stops at "=" so
        // that name and value can be told apart. A keyword such as PARAMS: is still read whole in
        // either form.
        if (part == &out.nodes) {
            while (pos < n &&
                   (std::isalnum(static_cast<unsigned char>(line[pos])) || std::strchr("_.=$:+-/()\\*%", line[pos])))
                token += line[pos++];
        } else {
            while (pos < n && !isBlank(pos) && line[pos] != '=' && !atEnd(pos)) token += line[pos++];
        }
        // A character that fits no token would leave pos where it is, so the loop must stop here
        // or it would never end.
        if (token.empty()) break;
        std::string key = upper(token);
        if (key == "OPTIONAL:") {
            part = &out.optional;
            continue;
        }
        if (key == "PARAMS:") {
            part = &out.params;
            continue;
        }
        if (key == "TEXT:") {
            part = &out.text;
            continue;
        }
        if (part == &out.nodes) {
            out.nodes.push_back(key);
            continue;
        }
        while (isBlank(pos)) ++pos;
        // An entry without "=" ends the whole parse; the entries before it are kept.
        if (pos >= n || line[pos] != '=') break;
        ++pos;
        while (isBlank(pos)) ++pos;
        std::string value;
        while (pos < n && !isBlank(pos) && line[pos] != '\n' && line[pos] != '\r') value += line[pos++];
        part->push_back(upper(token + "=" + value));
    }
    return out;
}

// Draws the nodes down the left edge and then the right, with optional pins above and below the
// box. The params and text lists of ifc do not enter the record.
std::string subcktSymbolRecord(const std::string& modelName, const subcktInterface& ifc) {
    const int n = static_cast<int>(ifc.nodes.size());
    const int left = (n + 1) / 2;
    std::size_t longestLeft = 0, longestRight = 0;
    for (int i = 0; i < n; ++i) {
        std::size_t len = ifc.nodes[i].size();
        if (i < left) longestLeft = std::max(longestLeft, len);
        else longestRight = std::max(longestRight, len);
    }
    const long leftWidth = std::max<long>(35, 11 * static_cast<long>(longestLeft));
    const long rightWidth = std::max<long>(35, 11 * static_cast<long>(longestRight));
    // Rounds up to the next ten. With longest names of 4 characters on the left and 3 on the right
    // the widths are 44 and 35, and 79 + 9 = 88 gives 80.
    const long w = (leftWidth + rightWidth + 9) / 10 * 10;
    const long h = 10L * left + 10;
    auto num = [](long v) { return std::to_string(v); };

    std::string t;
    t += "*symbol " + modelName + "\n";
    t += "d " + num(n) + "-connection subckt symbol\n@type p\n@attributes\n";
    t += "a 0 sp 9 0 10 -2 hln 100 REFDES=U?\n";
    t += "a 0 sp 11 0 " + num(w - 10) + " " + num(h + 10) + " hrn 100 PART=" + modelName + "\n";
    t += "a 0 sp 0 0 0 0 hln 100 MODEL=" + modelName + "\n";
    t += "a 0 sp 0 0 0 0 hln 100 TEMPLATE=X^@REFDES";
    for (const auto& node : ifc.nodes) t += " %" + node;
    // Optional entries are stored as NAME=default, and the template takes only the name.
    for (const auto& opt : ifc.optional) t += " %" + opt.substr(0, opt.find('='));
    t += " @MODEL\n@pins\n";
    const char* pinTail = "a 0 u 0 0 0 10 hln 100 ERC=b\na 0 u 0 0 0 10 hln 100 FLOAT=e\n";
    for (int i = 0; i < n; ++i) {
        const long pinNo = i + 1;
        if (i < left) {
            long k = i;
            t += "p 2 13 " + num(12 + 10 * k) + " hln 100 " + ifc.nodes[i] + " n 0 " + num(10 + 10 * k) + " h\n";
            t += "a 0 u 1 0 5 " + num(8 + 10 * k) + " hrn 100 PIN=" + num(pinNo) + "\n";
        } else {
            long k = i - left;
            t += "p 2 " + num(w - 13) + " " + num(12 + 10 * k) + " hrn 100 " + ifc.nodes[i] + " n " + num(w) + " " +
                 num(10 + 10 * k) + " u\n";
            t += "a 0 u 1 0 " + num(w - 5) + " " + num(8 + 10 * k) + " hln 100 PIN=" + num(pinNo) + "\n";
        }
        t += pinTail;
    }
    // Optional pins are numbered on after the nodes, so with 5 nodes the first gets PIN=6. The two
    // edges count their own pins, so each fills from x 20 in steps of ten, whatever the order of
    // the list.
    long top = 0, bottom = 0, pinNo = n;
    for (const auto& opt : ifc.optional) {
        const std::string name = opt.substr(0, opt.find('='));
        ++pinNo;
        bool power = false;
        // A substring match, so a name such as VCC1 also counts and goes to the top edge; other
        // names go to the bottom.
        for (const char* word : {"VCC", "Vcc", "vcc", "PWR", "Pwr", "pwr", "VDD", "Vdd", "vdd"})
            if (name.find(word) != std::string::npos) power = true;
        if (power) {
            long x = 15 + 10 * top++;
            t += "p 16 " + num(x + 3) + " -10 vln 100 " + name + " n " + num(x + 5) + " -10 d\n";
            t += "a 0 u 1 0 " + num(x) + " 0 hln 100 PIN=" + num(pinNo) + "\n";
        } else {
            long x = 15 + 10 * bottom++;
            t += "p 16 " + num(x + 3) + " " + num(h + 10) + " dln 100 " + name + " n " + num(x + 5) + " " +
                 num(h + 10) + " v\n";
            t += "a 0 u 1 0 " + num(x) + " " + num(h + 10) + " hln 100 PIN=" + num(pinNo) + "\n";
        }
        t += "a 0 u 0 0 0 10 hln 100 ERC=x\n";
    }
    t += "@graphics " + num(w) + " " + num(h) + " 0 10 10\n";
    t += "r 0 10 0 " + num(w - 10) + " " + num(h) + "\n";
    return t;
}

int generateModelSymbols(const std::string& modelLibrary, const std::string& symbolLibrary,
                         const std::string& templateLibrary) {
    // The model library is opened first, because opening a ptSymLib creates a missing file:
    // without models, no symbol library is made.
    modLib models(modelLibrary);
    if (!models.isOpen()) return symGenNoModelLibrary;
    ptSymLib symbols(symbolLibrary);
    if (symbols.state() != 0) return symGenNoSymbolLibrary;
    if (!templateLibrary.empty()) loadTemplateOverrides(templateLibrary);
    for (auto name = models.firstModel(0); name; name = models.nextModel(0)) {
        int kind = models.modelKind(*name);
        // Kind 0, which generateModelSymbol treats as a subcircuit, is passed over here along with
        // negative kinds; a kind without a template is skipped below.
        if (kind <= 0) continue;
        auto text = expandDeviceTemplate(kind, *name, *name);
        if (!text) continue;
        // replace drops a record of the same name, without regard to case, and adds the new one at
        // the end, all in memory. The file is written once after the loop, so a failed write loses
        // the whole run but leaves the old library.
        symbols.replace(*name, *text);
    }
    return symbols.writeBack() == 0 ? symGenOk : symGenWriteFailed;
}

int generateModelSymbol(const std::string& modelLibrary, const std::string& symbolLibrary,
                        const std::string& modelName) {
    modLib models(modelLibrary);
    if (!models.isOpen()) return symGenNoModelLibrary;
    ptSymLib symbols(symbolLibrary);
    if (symbols.state() != 0) return symGenNoSymbolLibrary;
    const int kind = models.modelKind(modelName);
    if (kind < 0) return symGenNoModel;
    std::string record;
    if (kind > 0) {
        auto text = expandDeviceTemplate(kind, modelName, modelName);
        if (!text) return symGenNoModel;
        record = *text;
    } else {
        auto text = models.modelText(modelName);
        if (!text || text->empty()) return symGenNoModel;
        std::optional<subcktInterface> ifc;
        std::string line;
        for (std::size_t pos = 0; pos < text->size();) {
            pos = nextNetlistLine(*text, pos, line);
            std::size_t lead = line.find_first_not_of(" \t");
            if (lead == std::string::npos) continue;
            // Upper case lets the keyword match however it was written, and dropping the leading
            // blanks puts the name where parseSubcktLine expects it.
            line = upper(line.substr(lead));
            if (line[0] == '*') continue;
            if (line.compare(0, 7, ".SUBCKT") == 0) {
                ifc = parseSubcktLine(line);
                break;
            }
        }
        // A text without a .SUBCKT line counts as success, and the library file is not rewritten.
        if (!ifc) return symGenOk;
        record = subcktSymbolRecord(modelName, *ifc);
        // A record the library reader cannot take back (the call of hundreds of terminals on the
        // TEMPLATE line) would leave a damaged symbol in the library.
        for (std::size_t at = 0; at < record.size();) {
            const std::size_t end = std::min(record.find('\n', at), record.size());
            // The length counts the line end as well. Nothing has been replaced yet, so a refusal
            // leaves the library's records as they were.
            if (end - at + 1 >= static_cast<std::size_t>(symLineMax)) return symGenTooWide;
            at = end + 1;
        }
    }
    symbols.replace(modelName, record);
    return symbols.writeBack() == 0 ? symGenOk : symGenWriteFailed;
}
