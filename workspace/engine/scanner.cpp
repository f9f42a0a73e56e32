// The dependency scanners and the reference rewriter: one state machine per scanned file, with a
// line handler per format and state. Every reference found goes to the visitor, which records it
// (the dependency scan) or turns it into the file's new place (the copy operations); with an
// output, every line is written anew with the references as the visitor returned them, and the
// page index of a schematic and the symbol index of a symbol library are patched to the written
// positions.
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "platform/base/atomicfile.h"
#include "runtime/tokenizer.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/finddata.h"
#include "workspace/engine/library.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/scan_internal.h"
#include "workspace/engine/scanner.h"
#include "workspace/engine/workspace.h"

namespace {

using T = DME_fileTypeEnum;

// One index line being rewritten: where its placeholder numbers are in the output, the page
// number or names, and where its page or symbol starts in the output.
struct indexRecord {
    // For a page this is the position of the whole "pageloc" text, for a symbol that of its two
    // numbers. The placeholder has the width of the final text, so patching it moves nothing
    // behind it and the other recorded positions stay valid.
    long placeholder = 0;
    int number = 0;
    std::string name;  // first name of a symbol record (lower case)
    // Holds the number read from the old index until the page or symbol is met, so an index line
    // without a body keeps its old values.
    long offset = 0;
    long length = 0;
    // Output position of the page or symbol, or -1 while it has not been met.
    long start = -1;
};

// Puts a in place of the first "%s" and b in place of later ones. Inserted text is not scanned
// again, so a path that itself holds "%s" is written as it is.
std::string formatText(const char* format, const std::string& a, const std::string& b = std::string()) {
    std::string out;
    int slot = 0;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += slot++ == 0 ? a : b;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// An index field can list several names; the part before the first ',', ';' or ':' is the key.
// "Amp,AMP2" gives "amp".
std::string firstNameOf(const std::string& field) {
    const std::size_t end = field.find_first_of(",;:");
    return lowerText(field.substr(0, end));
}

}  // namespace

// Writes a directive and splits a long path over "+" lines, with the tail after the last piece.
// keywordLength counts the keyword and its blank, as the format writes them. An empty path writes
// the tail alone, and without an output nothing happens.
void writeDirective(std::string* output, const std::string& path, const std::string& tail, const char* format,
                    int keywordLength) {
    if (!output) return;
    if (path.empty()) {
        *output += tail + "\n";
        return;
    }
    if (path.size() + static_cast<std::size_t>(keywordLength) <= 132) {
        *output += formatText(format, path, tail);
        return;
    }
    // The first piece fills its line to 132 characters: for ".INCLUDE " (9) it is 121 characters
    // of path plus two quotes. A path of 200 characters is thus split into 121 and 79; one of more
    // than 249 needs a third line, which takes all that is left.
    const std::size_t first = static_cast<std::size_t>(130 - keywordLength);
    *output += formatText(format, path.substr(0, first), std::string());
    std::string rest = path.substr(first);
    const std::string second = rest.substr(0, 128);
    *output += "+ \"" + second + "\"";
    if (rest.size() > 128) {
        *output += "\n+ \"" + rest.substr(128) + "\" " + tail + "\n";
    } else {
        *output += " " + tail + "\n";
    }
}

// Drives one scan. run() calls step() until finished is set; step() picks the handler for the
// current state, and in state 0 for the file type. A handler reads a line, passes its references
// to the visitor and writes or copies the line, then may switch the state. With a null output the
// same path is taken just to gather references.
class referenceScanner {
public:
    referenceScanner(DesignFileItem& item, InternalFunctionObject* visitor, std::FILE* input, std::string* output)
        : item(item), visitor(visitor), input(input), out(output), type(item.getFileType().value()) {}

    // Runs to the end of the file; false when the file could not be read whole or the rewritten
    // index does not fit its placeholders.
    bool run() {
        while (!finished) step();
        return !failed;
    }

private:
    DesignFileItem& item;
    InternalFunctionObject* visitor;
    std::FILE* input;
    std::string* out;
    int type;
    // 0 is the top level of the file. The sections are 1 views, 2 libraries, 3 page index, 4
    // symbol index, 6 symbol bodies, 9 views of a library header and 10 analysis. States 5, 7 and
    // 8 look again at a part or port line already copied. 11 has no handler and is set together
    // with finish().
    int state = 0;
    // pushedBack makes the next readLine() hand out the current line once more. A section handler
    // sets it on meeting a line that belongs to the next section, together with the new state.
    bool finished = false, failed = false, pushedBack = false;
    // raw keeps the line end, for copying; line is the same text without it, for parsing.
    std::string raw, line;
    std::vector<indexRecord> pages, symbols;
    // Counts the symbol lines met so far, so that a body whose name is not in the index can be
    // matched by its order.
    int symbolCount = 0;
    // Output position of the first symbol body, or -1 while unknown; the offsets in a symbol index
    // count from here.
    long bodiesStart = -1;
    // The page data begins right after the last change record of "@status" (comment and empty
    // lines after it belong to the first page): page offsets count from there.
    long pagesStart = -1;
    bool inStatus = false, pageSeen = false;
    int circuitLines = 0;
    // What one line leaves for later ones: the third word of the last "part" line, the last symbol
    // looked up, the library it was found in, and the directive that a "+" line in the analysis
    // section continues.
    std::string partName, symbolName, symbolLibrary, keyword;

    bool search() { return visitor && visitor->wantsLibrarySearch(); }
    const std::string& dir() const { return item.directoryString(); }
    void write(const std::string& text) {
        if (out) *out += text;
    }
    // Copied lines keep their own line end, such as "\r\n". A last line without a line feed gets
    // one, so that whatever is written next starts on a line of its own.
    void copy() { write(raw.empty() || raw.back() != '\n' ? raw + "\n" : raw); }
    long position() const { return out ? static_cast<long>(out->size()) : 0; }
    // The visitor may replace path with the reference's new place; callers write the path after
    // this call. Without a visitor it stays as it is.
    bool resolve(std::string& path, bool system = false, int model = 0) {
        if (visitor) visitor->resolveReference(path, system, model);
        return true;
    }
    void report(int action, const char* text, fileItem* about) {
        if (visitor) visitor->reportAction(action, text, about);
    }

    bool readLine() {
        if (pushedBack) {
            pushedBack = false;
            return true;
        }
        bool tooLong = false;
        if (!readRawLine(input, raw, tooLong)) return false;
        if (tooLong) {
            // Not a file of ours: nothing of it is taken or written.
            failed = true;
            return false;
        }
        line = cutLineEnd(raw);
        return true;
    }

    void finish();
    void step();
    void directiveLine();
    void dslLine();
    void doLine();
    void keywordFileLine(const char* word);
    void schematicLine();
    int schematicViews();
    int schematicLibraries();
    int schematicIndex();
    int schematicPart();
    int schematicPackage();
    int schematicPort();
    int schematicAnalysis();
    void libraryHeader();
    int libraryIndex();
    int libraryBody();
    int viewLine(bool header);
    void pageLine();
    void symbolLine(const std::string& text);
    int fileValueLine();
    void patchPages();
    void patchSymbols();
};

// The index can be patched only now, because the end of the last page or symbol is the end of the
// output. After a failed read nothing is patched, as the output is not going to be used.
void referenceScanner::finish() {
    finished = true;
    if (!out || failed) return;
    if (type == T::SCH || type == T::SCV) patchPages();
    if (type == T::SLB) patchSymbols();
}

void referenceScanner::patchPages() {
    const long end = position();
    // The last page has no following "*page" line to close it, so its length runs to the end of
    // the output.
    for (indexRecord& r : pages)
        if (r.start >= 0 && r.length < 0) r.length = end - r.start;
    for (indexRecord& r : pages) {
        char text[64];
        std::snprintf(text, sizeof text, "pageloc %3d %8ld %8ld", r.number, r.offset, r.length);
        // The format gives 7 + 1 + 3 + 1 + 8 + 1 + 8 = 29 characters, the width of the
        // placeholder. A page number of four digits or an offset of nine makes the text longer;
        // replacing would then shift the data behind it, so the rewrite fails instead.
        if (std::strlen(text) != 29) {
            failed = true;
            return;
        }
        out->replace(static_cast<std::size_t>(r.placeholder), 29, text);
    }
    pages.clear();
}

void referenceScanner::patchSymbols() {
    const long end = position();
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        indexRecord& r = symbols[i];
        if (r.start < 0) continue;
        // A symbol ends where the nearest later one starts. All records are searched because the
        // bodies need not follow the order of the index. With bodies from 300, starts at 300 and
        // 450 and the end at 700, the offsets are 0 and 150 and the lengths 150 and 250.
        long next = end;
        for (const indexRecord& o : symbols)
            if (o.start > r.start && o.start < next) next = o.start;
        r.length = next - r.start;
        r.offset = r.start - (bodiesStart < 0 ? 0 : bodiesStart);
    }
    for (indexRecord& r : symbols) {
        char text[64];
        std::snprintf(text, sizeof text, "%8ld %8ld", r.offset, r.length);
        // Two numbers of eight places and a blank make 17 characters; a number of nine digits does
        // not fit and fails the rewrite.
        if (std::strlen(text) != 17) {
            failed = true;
            return;
        }
        out->replace(static_cast<std::size_t>(r.placeholder), 17, text);
    }
    symbols.clear();
}

// Does one piece of work and returns to run(). The handlers' results are not used here; what
// steers the scan is state and finished.
void referenceScanner::step() {
    int result = 0;
    switch (state) {
    case 0:
        if (!readLine()) {
            if (type == T::CIR) {
                // A circuit's model uses are gathered once its lines are done, from the index file
                // of the same base name.
                readModelIndex(item, visitor);
                circuitLines = 0;
            }
            finish();
            return;
        }
        switch (type) {
        case T::CIR:
            // No title comment is put before the first line: a copy changes nothing but the
            // references, so a restored checkpoint matches its design and a circuit's first line
            // keeps its place.
            ++circuitLines;
            directiveLine();
            break;
        case T::LIB: directiveLine(); break;
        case T::DSL: dslLine(); break;
        case T::DO: doLine(); break;
        case T::NLF: keywordFileLine("*localLib"); break;
        case T::PCA:
        case T::PCV: keywordFileLine("*netlistName"); break;
        case T::SCH:
        case T::SCV: schematicLine(); break;
        case T::SLB: libraryHeader(); break;
        default: finish(); return;
        }
        return;
    case 1: result = schematicViews(); break;
    case 2: result = schematicLibraries(); break;
    case 3: result = schematicIndex(); break;
    case 4: result = libraryIndex(); break;
    // No line is read here: the "part" line that set this state is still in line. A symbol that is
    // found moves the state on to 8, where the package is looked up; otherwise the scan returns to
    // the top level.
    case 5:
        result = schematicPart();
        if (state == 5) state = 0;
        break;
    case 6: result = libraryBody(); break;
    // Like state 5, this looks at the line already copied, now for a port's symbol, and then goes
    // back to the top level.
    case 7:
        result = schematicPort();
        state = 0;
        break;
    case 8:
        result = schematicPackage();
        state = 0;
        break;
    case 9: result = viewLine(true); break;
    case 10: result = schematicAnalysis(); break;
    default: finish(); return;
    }
    (void)result;
}

// ---- Circuit files and model libraries ----

namespace {
// from is the column where the argument is looked for; length is the keyword with its blank, which
// writeDirective needs to work out the split.
struct directiveKeyword {
    const char* word;
    std::size_t from;
    const char* format;
    int length;
};
// The first entry that is a prefix of the line is taken, so ".INCLUDE" must stand before ".INC";
// the other way round, ".INC" would match those lines and read the argument from the wrong column.
const directiveKeyword directiveKeywords[] = {
    {".INCLUDE", 9, ".INCLUDE \"%s\"%s\n", 9},
    {".INC", 5, ".INC \"%s\"%s\n", 5},
    {".LIB", 5, ".LIB \"%s\"%s\n", 5},
    {".LOADBIAS", 9, ".LOADBIAS \"%s\"%s\n", 10},
    {".SAVEBIAS", 9, ".SAVEBIAS \"%s\"%s\n", 10},
    {".STMLIB", 8, ".STMLIB \"%s\"\n", 8},
};
}  // namespace

// The first word becomes a cleaned path, and the others go into tail with a blank before each:
// "\"lib\a.inc\" x y" gives "lib/a.inc" and " x y". Without a word, first is empty and tail is the
// text itself.
void splitFirstToken(const std::string& text, std::string& first, std::string& tail) {
    tokenizer t(text.c_str(), " \t", 1, "\"");
    first.clear();
    tail.clear();
    if (t.count < 1) {
        tail = text;
        return;
    }
    first = t.getToken(0);
    normalizePath(first, false);
    for (int i = 1; i < t.count; ++i) tail += " " + t.getToken(i);
}

void referenceScanner::directiveLine() {
    for (const directiveKeyword& k : directiveKeywords) {
        if (!startsNoCase(line, k.word)) continue;
        std::string arg, tail;
        splitFirstToken(line.size() > k.from ? line.substr(k.from) : std::string(), arg, tail);
        const bool isLib = std::strcmp(k.word, ".LIB") == 0;
        const char* format = k.format;
        bool standard = false;
        // A ".LIB" without an argument, or with NOM.LIB, means the standard library. It is not
        // looked up in the search path, and its line is copied or replaced as a whole further
        // down.
        if (isLib && arg.empty()) {
            format = ".LIB %s%s\n";
            standard = true;
        } else if (isLib && pathsEqual(arg, "NOM.LIB")) {
            standard = true;
        }
        if (std::strcmp(k.word, ".STMLIB") == 0 && !arg.empty() && extensionPart(arg).empty()) arg += ".stl";
        // Of these directives just a ".LIB" with a library of its own goes through the file
        // search; the others pass their argument to the visitor as written, apart from the
        // cleaning.
        std::string path = (isLib && !standard) ? searchFile(dir(), arg, nullptr) : arg;
        normalizePath(path, false);
        if (!path.empty()) resolve(path);
        if (!out) return;
        if (standard && visitor) {
            // The list belongs to the caller and is deleted here. Its libraries take the place of
            // the standard line, so an empty list drops that line; a null result leaves the line
            // to be copied.
            if (std::list<std::string>* libs = visitor->getLocalModelLibraries()) {
                for (const std::string& l : *libs) writeDirective(out, l, std::string(), ".LIB \"%s\"%s\n", 5);
                delete libs;
                return;
            }
        }
        if (standard) copy();
        else writeDirective(out, path, tail, format, k.length);
        return;
    }
    copy();
}

// ---- Logic-synthesis sources ----

void referenceScanner::dslLine() {
    const bool use = startsNoCase(line, "USE");
    const bool include = !use && startsNoCase(line, "INCLUDE");
    if (!use && !include) {
        copy();
        return;
    }
    // The name starts after the keyword and one blank: 3 + 1 for USE, 7 + 1 for INCLUDE.
    const std::size_t from = use ? 4 : 8;
    std::string rest = line.size() > from ? line.substr(from) : std::string();
    std::string name;
    const std::size_t quote = rest.find('\'');
    if (quote != std::string::npos) {
        const std::size_t end = rest.find_first_of("';\n", quote + 1);
        name = rest.substr(quote + 1, end == std::string::npos ? std::string::npos : end - quote - 1);
    } else {
        name = rest;
    }
    normalizePath(name, false);
    if (name.empty()) {
        copy();
        return;
    }
    // The visitor needs the real file name, while a USE line is written without an extension. "USE
    // 'dec'" is resolved as "dec.afb" and, if the visitor makes that "lib/dec.afb", written as
    // "USE 'lib/dec' ;".
    if (use && extensionPart(name).empty()) name += ".afb";
    resolve(name);
    if (use) write("USE '" + withoutExtension(name) + "' ;\n");
    else write("INCLUDE '" + name + "' ;\n");
}

// ---- Autorouter command files ----

void referenceScanner::doLine() {
    if (!line.empty() && line[0] == '#') {
        copy();
        return;
    }
    tokenizer t(line.c_str(), " \t", 1, nullptr);
    std::string before;
    for (int i = 0; i < t.count; ++i) {
        std::string token = t.getToken(i);
        // A word with a separator or colon is no more than a candidate; it counts as a path when
        // its directory exists, taken from the design's directory if relative. Other words are
        // kept in before and written unchanged.
        if (token.find_first_of("\\/:") != std::string::npos) {
            std::string candidate = token;
            normalizePath(candidate, false);
            std::string d = directoryNoSeparator(candidate);
            if (!d.empty()) makePathAbsolute(d, dir());
            if (!d.empty() && isDirectoryPath(d)) {
                resolve(candidate);
                if (out) {
                    std::string target = candidate;
                    makePathAbsolute(target, dir());
                    // The directory of the new place is created here, so that it exists when the
                    // command file is run.
                    createDirectoryPath(directoryNoSeparator(target));
                    std::string shortForm;
                    getShortPathForm(candidate, shortForm);
                    write(before + shortForm + "\n");
                }
                return;
            }
        }
        before += token + " ";
    }
    write(before + "\n");
}

// ---- Board netlists and layouts ----

void referenceScanner::keywordFileLine(const char* word) {
    if (!startsNoCase(line, word)) {
        copy();
        return;
    }
    // The file is the second word of the line. A line with the keyword but no file name is copied
    // as it is.
    tokenizer t(line.c_str(), " \t", 1, "\"");
    std::string file = t.count > 1 ? t.getToken(1) : std::string();
    normalizePath(file, false);
    if (file.empty()) {
        copy();
        return;
    }
    resolve(file);
    write(std::string(word) + " \"" + file + "\"\n");
}

// ---- Schematic files ----

std::size_t findFileNameField(const std::string& line) {
    // Finds the column where a file name begins, or npos. "filename=" is sought in any letter case
    // within the first 1024 characters; a line starting with "i " may give a quoted name instead.
    // In "x filename=  amp.sch" the value begins at 11, and skipping the blanks gives 13.
    const std::string lower = lowerText(line.substr(0, 1024));
    std::size_t pos = lower.find("filename=");
    if (pos != std::string::npos) pos += 9;
    else if (startsNoCase(line, "i ")) pos = line.find('"');
    if (pos == std::string::npos || pos > line.size()) return std::string::npos;
    const std::size_t at = pos;
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size()) return pos > at ? pos : std::string::npos;
    if (line[pos] == '\n' || line[pos] == '\r') return std::string::npos;
    return pos;
}

// Returns -1 with nothing written when the line names no file, and the caller must then copy it. A
// result of 1 means the line is done, so copying it as well would double it.
int referenceScanner::fileValueLine() {
    const std::size_t at = findFileNameField(line);
    if (at == std::string::npos) return -1;
    std::string value = line.substr(at);
    std::string path = value;
    normalizePath(path, false);
    if (path.empty()) return -1;
    path = searchFile(dir(), path, ".sch");
    resolve(path);
    if (out) {
        // The quotes are lost when the path is cleaned, so they are put back if the value began
        // with one.
        const bool quoted = !value.empty() && value[0] == '"';
        write(line.substr(0, at) + (quoted ? "\"" + path + "\"" : path) + "\n");
    }
    return 1;
}

void referenceScanner::pageLine() {
    // The change records end at the first page, whether or not the design is being written: a
    // scan that only gathers what the design uses reads its part lines after it.
    inStatus = false;
    if (!out) return;
    // Taken before schematicLine copies the "*page" line, so the position is the start of that
    // line.
    const long pos = position();
    const bool first = !pageSeen;
    pageSeen = true;
    if (pagesStart < 0) pagesStart = pos;
    const int number = std::atoi(line.c_str() + 5);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Takes the first index line with this number that has no page yet, so two index lines of
        // the same number are served in order.
        if (pages[i].number != number || pages[i].start >= 0) continue;
        // The page that was open ends where this one begins.
        for (indexRecord& r : pages)
            if (r.start >= 0 && r.length < 0) r.length = pos - r.start;
        // The first page holds what lies between the change records and its "*page" line; the
        // index counts from the start of the page data, not of the file.
        pages[i].start = first ? pagesStart : pos;
        // With the page data at 500 and "*page" lines at 520 and 1320, the first page gets offset
        // 0 and length 820, the second offset 820.
        pages[i].offset = pages[i].start - pagesStart;
        pages[i].length = -1;
        break;
    }
}

void referenceScanner::schematicLine() {
    // Change records are copied before the keyword tests below see them, so a record that looks
    // like a "part" or "port" line is not taken for one. A line starting with '#' is copied too
    // but does not move the start of the page data.
    if (inStatus && !line.empty() && line[0] != '*' && line[0] != '@') {
        copy();
        if (line[0] != '#') pagesStart = position();
        return;
    }
    if (startsNoCase(line, "@STATUS")) {
        copy();
        inStatus = true;
        pagesStart = position();
        return;
    }
    if (startsNoCase(line, "port ")) {
        copy();
        // The symbol lookup is a step of its own after the copy, and is skipped when the visitor
        // does not want library searches.
        if (search()) state = 7;
        return;
    }
    if (startsNoCase(line, "part ")) {
        char third[1024] = "";
        if (std::sscanf(line.c_str(), "%*s%*s%1023s", third) == 1) partName = third;
        copy();
        if (search()) state = 5;
        return;
    }
    if (startsNoCase(line, "@VIEWS")) {
        copy();
        state = 1;
        return;
    }
    if (startsNoCase(line, "@INDEX")) {
        copy();
        pages.clear();
        state = 3;
        return;
    }
    if (startsNoCase(line, "@ANALYSIS")) {
        copy();
        state = 10;
        return;
    }
    if (startsNoCase(line, "*page")) {
        pageLine();
        copy();
        return;
    }
    if (startsNoCase(line, "@LIBRARIES")) {
        copy();
        state = 2;
        return;
    }
    for (const char* key : {"COMPONENT=", "PART="}) {
        const std::size_t at = line.find(key);
        if (at == std::string::npos) continue;
        char word[1024] = "";
        std::sscanf(line.c_str() + at + std::strlen(key), "%1023s", word);
        std::string name = word;
        // A "PART=" without a value stands for the part named on the last "part" line. The line is
        // copied unchanged; the package's library just goes to the visitor.
        if (name.empty() && std::strcmp(key, "PART=") == 0) name = partName;
        copy();
        if (libraryIndexEntry* e = findPackage(item, name.c_str(), symbolLibrary, visitor)) {
            std::string path = e->library->pathString();
            normalizePath(path, false);
            resolve(path);
        }
        return;
    }
    if (fileValueLine() < 0) copy();
}

int referenceScanner::schematicViews() {
    if (!readLine()) {
        finish();
        return 0;
    }
    // A line starting with '@' or '*' ends the section; it is pushed back so that the top level
    // handles it as the start of the next one.
    if (!line.empty() && (line[0] == '@' || line[0] == '*')) {
        pushedBack = true;
        state = 0;
        return 0;
    }
    const std::size_t eq = line.rfind('=');
    if (eq == std::string::npos) {
        copy();
        return 0;
    }
    std::string path = line.substr(eq + 1);
    if (path.find('.') == std::string::npos) path += ".SCH";
    normalizePath(path, false);
    resolve(path);
    write(line.substr(0, eq) + "=" + path + "\n");
    return 1;
}

int referenceScanner::schematicLibraries() {
    // Adds the library lines that the visitor supplies at the end of the section, also when the
    // file ends there. The list is this function's to delete.
    auto localLines = [&] {
        if (!out || !visitor) return;
        if (std::list<std::string>* lines = visitor->getLocalLibraryLines()) {
            for (const std::string& l : *lines) write(l + "\n");
            delete lines;
        }
    };
    if (!readLine()) {
        localLines();
        finish();
        return 0;
    }
    if (!line.empty() && (line[0] == '@' || line[0] == '*')) {
        pushedBack = true;
        state = 0;
        localLines();
        return 0;
    }
    if (line.empty()) return 0;
    std::string symbolLib, packageLib;
    splitLibraryLine(line, symbolLib, packageLib);
    std::string newSymbol, newPackage;
    for (int k = 0; k < 2; ++k) {
        const std::string& name = k == 0 ? symbolLib : packageLib;
        if (name.empty()) continue;
        std::string path = searchFile(dir(), name, k == 0 ? ".slb" : ".plb");
        resolve(path);
        // The library is entered in the design just in a gathering scan; when a copy is written,
        // the item being read is left as it is.
        if (!out) item.addLibraryDependencyPath(path);
        (k == 0 ? newSymbol : newPackage) = path;
    }
    if (!out) return 0;
    if (!newSymbol.empty()) {
        // Builds the line again from the resolved paths: "lib/amp.slb" with "lib/amp.plb" gives
        // "\"lib/amp\"  [.slb,.plb]". A package library alone keeps the comma, as in "[,.plb]", to
        // show that the first place is empty.
        std::string l = "\"" + withoutExtension(newSymbol) + "\"  [" + extensionPart(newSymbol);
        if (!newPackage.empty()) l += "," + extensionPart(newPackage);
        write(l + "]\n");
    } else if (!newPackage.empty()) {
        write("\"" + withoutExtension(newPackage) + "\"  [," + extensionPart(newPackage) + "]\n");
    } else {
        copy();
    }
    return 0;
}

int referenceScanner::schematicIndex() {
    if (!readLine()) {
        finish();
        return 0;
    }
    if (!line.empty() && (line[0] == '@' || line[0] == '*')) {
        pushedBack = true;
        state = 0;
        return 0;
    }
    if (!out) return 0;
    char word[64] = "";
    int number = 0, offset = 0, length = 0, consumed = 0;
    // consumed is the column after the third number; what follows is the title. In "pageloc 2 100
    // 50 Main" it is 16, and the title is " Main" with its blank.
    if (std::sscanf(line.c_str(), "%63s %d %d %d%n", word, &number, &offset, &length, &consumed) < 4 ||
        !startsNoCase(word, "pageloc")) {
        copy();
        return 0;
    }
    indexRecord r;
    r.placeholder = position();
    r.number = number;
    r.offset = offset;
    r.length = length;
    // The page title stays on its index line.
    std::string title = line.substr(static_cast<std::size_t>(consumed));
    // The 29 characters before the title must match the width that patchPages writes. The old
    // numbers stay in the record in case the page is not found.
    write("pageloc 000 00000000 00000000" + title + "\n");
    pages.push_back(r);
    return 0;
}

// Works on a "part" line that is already in the output, so its references go to the visitor but
// change nothing written. The symbol's library is kept for the package lookup in state 8. Without
// a symbol, a file named on the line is taken as the reference.
int referenceScanner::schematicPart() {
    char name[1024] = "";
    std::sscanf(line.c_str() + std::min<std::size_t>(5, line.size()), "%*s %1023s", name);
    symbolName = name;
    if (libraryIndexEntry* e = findSymbol(item, name, visitor)) {
        state = 8;
        symbolLibrary = e->library->pathString();
        std::string path = symbolLibrary;
        normalizePath(path, false);
        resolve(path, true);
        scanSymbolDefinition(item, e, visitor);
        return 1;
    }
    const std::size_t at = findFileNameField(line);
    if (at != std::string::npos) {
        std::string path = line.substr(at);
        normalizePath(path, false);
        path = searchFile(dir(), path, ".sch");
        resolve(path);
        return 1;
    }
    state = 0;
    return 0;
}

int referenceScanner::schematicPackage() {
    // The package is sought under the symbol's name. findPackage may turn symbolLibrary into the
    // package library's path, and later lines then see that value.
    if (libraryIndexEntry* e = findPackage(item, symbolName.c_str(), symbolLibrary, visitor)) {
        std::string path = e->library->pathString();
        normalizePath(path, false);
        resolve(path);
        return 1;
    }
    return 0;
}

int referenceScanner::schematicPort() {
    char name[1024] = "";
    std::sscanf(line.c_str() + std::min<std::size_t>(5, line.size()), "%*s %1023s", name);
    symbolName = name;
    if (libraryIndexEntry* e = findSymbol(item, name, visitor)) {
        std::string path = e->library->pathString();
        normalizePath(path, false);
        resolve(path, true);
        return 1;
    }
    return 0;
}

int referenceScanner::schematicAnalysis() {
    auto localModels = [&] {
        if (!out || !visitor) return;
        if (std::list<std::string>* libs = visitor->getLocalModelLibraries()) {
            for (const std::string& l : *libs) write(".LIB " + l + "\n");
            delete libs;
        }
    };
    if (!readLine()) {
        // The section is the last chance to gather the model uses of a schematic, so this happens
        // both at the end of the file and at the next section. The visitor hears of these models
        // before it is asked for its local libraries.
        readModelIndex(item, visitor);
        localModels();
        finish();
        return 0;
    }
    if (!line.empty() && (line[0] == '@' || line[0] == '*')) {
        pushedBack = true;
        // Cleared so that a "+" line in a later analysis section does not continue a directive of
        // this one.
        keyword.clear();
        state = 0;
        readModelIndex(item, visitor);
        localModels();
        return 0;
    }
    std::size_t from = 0;
    if (startsNoCase(line, ".stmlib")) {
        keyword = ".STMLIB ";
        from = 8;
    } else if (startsNoCase(line, ".lib")) {
        keyword = ".LIB ";
        from = 5;
    } else if (startsNoCase(line, ".inc")) {
        keyword = ".INC ";
        from = 5;
    } else if (!line.empty() && line[0] == '+' && !keyword.empty()) {
        from = 1;
    } else {
        keyword.clear();
        copy();
        return 0;
    }
    std::string path = line.size() > from ? line.substr(from) : std::string();
    normalizePath(path, false);
    if (path.empty()) {
        copy();
        return 0;
    }
    resolve(path);
    // from is 1 just for a "+" line, which is written as a directive of its own: ".LIB a.lib"
    // followed by "+ b.lib" gives a second line ".LIB  b.lib".
    write(from == 1 ? keyword + " " + path + "\n" : keyword + path + "\n");
    return 1;
}

// ---- Symbol libraries ----

void referenceScanner::symbolLine(const std::string& text) {
    if (!out) return;
    // A library without an index has not set this yet, so the first symbol line does. Both this
    // and pos are taken before the caller writes the line.
    if (bodiesStart < 0) bodiesStart = position();
    const long pos = position();
    char name[1024] = "";
    std::sscanf(text.c_str(), "%*s %1023s", name);
    const std::string key = firstNameOf(name);
    indexRecord* match = nullptr;
    for (indexRecord& r : symbols)
        if (r.start < 0 && r.name == key) {
            match = &r;
            break;
        }
    // If no free index line has the name, the one at the same place in the order is used, provided
    // it is still free. symbolCount therefore also counts symbols that matched nothing.
    if (!match && symbolCount < static_cast<int>(symbols.size()) && symbols[symbolCount].start < 0)
        match = &symbols[symbolCount];
    if (match) match->start = pos;
    ++symbolCount;
}

void referenceScanner::libraryHeader() {
    const bool system = item.isSystemLibrary();
    if (startsNoCase(line, "@INDEX")) {
        copy();
        symbols.clear();
        symbolCount = 0;
        state = 4;
        return;
    }
    if (startsNoCase(line, "@VIEWS")) {
        copy();
        state = 9;
        return;
    }
    if (startsNoCase(line, "*symbol")) {
        // A library without an index: the bodies begin here.
        pushedBack = true;
        state = 6;
        return;
    }
    // fileValueLine has already written the line when it returns 1. In a system library the file
    // names of these header lines are left alone.
    if (!system && startsNoCase(line, "a ") && fileValueLine() > 0) return;
    copy();
}

int referenceScanner::libraryIndex() {
    if (!readLine()) {
        finish();
        return 0;
    }
    if (!line.empty() && (line[0] == '*' || line[0] == '@')) {
        pushedBack = true;
        // A '*' line starts the bodies, and its position is where the offsets count from; an '@'
        // line goes back to the header handler.
        state = line[0] == '*' ? 6 : 0;
        if (out && bodiesStart < 0 && line[0] == '*') bodiesStart = position();
        return 0;
    }
    if (!out) return 0;
    char word[64] = "";
    char names[1024] = "";
    int a = 0, b = 0, consumed = 0;
    if (std::sscanf(line.c_str(), "%63s %1023s %d %d%n", word, names, &a, &b, &consumed) < 4 ||
        !startsNoCase(word, "symloc")) {
        copy();
        return 0;
    }
    indexRecord r;
    const std::string prefix = "symloc " + std::string(names) + " ";
    // The names stay in front, so just the numbers are patched: with the line at 200 and the
    // prefix "symloc amp " of 11 characters, the placeholder is at 211.
    r.placeholder = position() + static_cast<long>(prefix.size());
    r.name = firstNameOf(names);
    r.offset = a;
    r.length = b;
    // The words after the length (the b flag) stay on the line.
    write(prefix + "00000000 00000000" + line.substr(static_cast<std::size_t>(consumed)) + "\n");
    symbols.push_back(r);
    return 0;
}

int referenceScanner::libraryBody() {
    if (!readLine()) {
        state = 11;
        finish();
        return 0;
    }
    const std::string lower = lowerText(line);
    const std::size_t at = lower.find("*symbol");
    if (at != std::string::npos) {
        if (at != 0) {
            report(DME_callBackAction::LibraryMayBeCorrupt, item.pathString().c_str(), nullptr);
            // The text before the keyword keeps a line of its own, so the symbol line begins one.
            write(line.substr(0, at) + "\n");
        }
        const std::string text = line.substr(at);
        // Must come before the write, since it records the current end of the output as the
        // symbol's start.
        symbolLine(text);
        write(text + "\n");
        return 0;
    }
    if (startsNoCase(lower, "a ")) {
        if (fileValueLine() < 0) copy();
        return 1;
    }
    if (startsNoCase(lower, "i ")) {
        const std::size_t quote = line.find('"');
        if (quote == std::string::npos) {
            copy();
            return 0;
        }
        std::string name = line.substr(quote);
        // A bitmap line needs its name in quotes; the cleaning removes them and the write below
        // puts them back.
        normalizePath(name, false);
        std::string path = searchFile(dir(), name, ".bmp");
        resolve(path);
        write(line.substr(0, quote) + "\"" + path + "\"\n");
        return 1;
    }
    if (startsNoCase(lower, "@views")) {
        copy();
        return viewLine(false);
    }
    copy();
    return 0;
}

// Serves both the views of a library header and those inside a symbol body. The flag decides who
// ends the section: in the header this function finishes the scan or returns to state 0, while in
// a body the state stays and libraryBody reads on.
int referenceScanner::viewLine(bool header) {
    if (!readLine()) {
        if (header) {
            state = 11;
            finish();
        }
        return 0;
    }
    if (!line.empty() && (line[0] == '@' || line[0] == '*')) {
        pushedBack = true;
        if (header) state = 0;
        return 0;
    }
    const std::size_t eq = line.find('=');
    // Lines without '=', with nothing after it, or with a value starting with '*' name no
    // schematic and are copied, the same choice that scanSymbolViews makes.
    if (eq == std::string::npos || (eq + 1 < line.size() && line[eq + 1] == '*') || eq + 1 >= line.size()) {
        copy();
        return 0;
    }
    std::string path = line.substr(eq + 1);
    normalizePath(path, false);
    path = searchFile(dir(), path, ".sch");
    resolve(path);
    write(line.substr(0, eq + 1) + path + "\n");
    return 1;
}

// ---- Entry points ----

bool readReferences(DesignFileItem& item, std::FILE* input, InternalFunctionObject* visitor, std::string* output) {
    referenceScanner scanner(item, visitor, input, output);
    return scanner.run();
}

int rewriteReferences(DesignFileItem& item, const std::string& inPlacePath, const std::string& destination,
                      InternalFunctionObject* visitor) {
    if (!item.getFileType().canHaveDependencies()) return rewriteNotApplicable;
    if (pathsEqual(destination, inPlacePath)) std::printf("FIXUP/LOCALIZE file %s\n", destination.c_str());
    std::FILE* input = openForReading(item.pathString());
    if (!input) {
        // Nothing is written: the target keeps what it held, and the copy counts a failure.
        if (visitor) visitor->reportAction(DME_callBackAction::CannotReadFile, nullptr, &item);
        return rewriteFailed;
    }
    // The new text is built in memory and the input closed before anything is written, so the
    // destination may be the file being read, and a failed scan leaves the target as it was.
    std::string output;
    const bool whole = readReferences(item, input, visitor, &output);
    std::fclose(input);
    if (!whole) {
        if (visitor) visitor->reportAction(DME_callBackAction::ErrorReadingFile, item.pathString().c_str(), &item);
        return rewriteFailed;
    }
    // A file rewritten where it is stays what it was (a link keeps leading to it); a copy is a new
    // file at its destination, never written through a link found there.
    const plat::Links links = pathsEqual(destination, inPlacePath) ? plat::Links::followed : plat::Links::replaced;
    if (plat::writeFileAtomic(onDiskPath(destination), output, plat::NewFile::followUmask, plat::Flush::toDisk,
                              links) != 0) {
        if (visitor) visitor->reportAction(DME_callBackAction::CannotWriteFile, nullptr, &item);
        return rewriteFailed;
    }
    return rewriteWritten;
}
