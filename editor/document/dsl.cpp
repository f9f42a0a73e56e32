/*
 * Finds procedures in a DSL text file, compares their ports with a symbol's pins and appends
 * templates for new ones. The constructor indexes each procedure's name and line; `procedurePorts`
 * looks a name up there and reads the file again to that line to parse the header.
 * `checkProcedure` builds on this, and `writeTemplate` appends text and then indexes the file
 * anew. Indexing and parsing must both go through `LineReader`, since the stored line numbers are
 * its read counts. Messages go to one shared reporter and are dropped while none is set.
 */
#include "editor/document/dsl.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "platform/base/nocase.h"

namespace {

dslReporter* reporter_ = nullptr;

void report(int number, const std::string& text, const dslLocation* where) {
    if (reporter_) reporter_->report(number, text, where);
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Case-blind search of an upper-case word in a line.
std::size_t findWord(const std::string& line, const char* word, std::size_t from = 0) {
    // Only the line is raised to upper case, so `word` must be given in capitals. Raising keeps
    // the length, so the position found is valid in the original line too. The word may also be
    // part of a longer one.
    return upper(line).find(word, from);
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads the file a piece at a time as the editor always has: at most 499 characters a read, each
// read counting as a line, with the comment and COMP_OFF/COMP_ON rules applied.
class LineReader {
public:
    explicit LineReader(std::FILE* f) : f_(f) {}
    bool next(std::string& out) {
        char buffer[500];
        if (!std::fgets(buffer, sizeof buffer, f_)) return false;
        // Counts reads, not newlines: a line of 1200 characters with its newline takes three reads
        // (499, 499 and 202) and moves the count by 3.
        ++line_;
        out = filter(buffer);
        return true;
    }
    long line() const { return line_; }

private:
    // The quote comment is cut first, so a COMP_ON behind a quote does not switch text back on.
    // `off_` outlives the call, which lets a switched-off stretch run over many lines. For "A
    // COMP_OFF B COMP_ON C" the result gathers "A ", drops B and ends with C.
    std::string filter(std::string text) {
        std::size_t quote = text.find('"');
        if (quote != std::string::npos) text.erase(quote);
        std::string result;
        for (;;) {
            if (off_) {
                std::size_t on = findWord(text, "COMP_ON");
                if (on == std::string::npos) return result;
                off_ = false;
                text.erase(0, on + 7);
                // The blank keeps the words on both sides of a removed stretch from growing
                // together into one name.
                if (!result.empty()) result += " ";
                continue;
            }
            std::size_t offAt = findWord(text, "COMP_OFF");
            if (offAt == std::string::npos) return result + text;
            result += text.substr(0, offAt);
            text.erase(0, offAt + 8);
            off_ = true;
        }
    }

    std::FILE* f_;
    long line_ = 0;
    bool off_ = false;
};

bool isSeparator(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// Words that end the list of names in a port clause. They are compared with the raised word, so
// entries must be in capitals.
const char* const kQualifiers[] = {"CLOCKED_BY", "LATCHED_BY", "CLOCK_ENABLED_BY", "RESET_BY",     "PRESET_BY",
                                   "ENABLED_BY", "DEFAULT_TO", "NO_REDUCE",        "BOTH_EDGES_OF"};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

void setDslReporter(dslReporter* reporter) { reporter_ = reporter; }

const char* dslKindName(char kind) {
    switch (kind) {
    case 'b': return "Bidir";
    case 'c': return "OC";
    case 'e': return "OE";
    case 'h': return "HighZ";
    case 'i': return "Input";
    case 'o': return "Output";
    case 'p': return "Power";
    case 'x': return "Dontcare";
    default: return "Unknown";
    }
}

// Turns a pin name into the form a DSL port has. Without a bracket, characters other than letters,
// digits and underscore become underscores: "D-1" gives "D_1". A range keeps its brackets:
// "A[3:0]" gives "A[3..0]". A single index loses them: "A[3]" gives "A3".
std::string dslPinName(const std::string& name) {
    auto legal = [](std::string s) {
        for (char& c : s)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
        return s;
    };
    const std::size_t bracket = name.rfind('[');
    if (bracket == std::string::npos) return legal(name);
    // Only the part before the last bracket is cleaned, and cleaning keeps its length, so
    // `bracket` still marks the same place in `result`.
    std::string result = legal(name.substr(0, bracket)) + name.substr(bracket);
    std::size_t range = result.rfind(':');
    if (range == std::string::npos) range = result.rfind('-');
    if (range != std::string::npos && range > bracket) return result.replace(range, 1, "..");
    if (result.find("..") != std::string::npos) return result;
    std::string unbracketed;
    for (char c : result)
        if (c != '[' && c != ']') unbracketed += c;
    return unbracketed;
}

// Appends the names of one clause to `ports`, without clearing it. The first qualifier ends the
// clause, as what follows are signals and not ports: " Q0, Q1 ENABLED_BY OE" adds Q0 and Q1, and
// OE is not added.
void parsePortNames(const std::string& clause, char kind, std::vector<dslPin>& ports) {
    std::string text = clause;
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t' || c == ',') c = ' ';
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        std::size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(pos, end - pos);
        pos = end;
        // Blanks at the end of the clause leave an empty word; `pos` is then at the end and the
        // loop stops.
        if (word.empty()) continue;
        const std::string u = upper(word);
        for (const char* q : kQualifiers)
            if (u == q) return;
        ports.push_back({word, kind, false});
    }
}

dslFile::dslFile(const pathName& path) : path_(path) {
    struct stat st {};
    // Anything but a regular file, such as a directory, counts as not existing and leaves the
    // index empty.
    if (!path_.isEmpty() && ::stat(path_.cstr(), &st) == 0 && S_ISREG(st.st_mode)) {
        exists_ = true;
        buildIndex();
    }
}

void dslFile::buildIndex() {
    index_.clear();
    File f(std::fopen(path_.cstr(), "r"));
    if (!f) return;
    LineReader reader(f.get());
    std::string line;
    // Set by the keyword and kept across reads, so a name standing on the line after PROCEDURE is
    // still found. The index then holds the line of the name, not that of the keyword.
    bool armed = false;
    while (reader.next(line)) {
        std::size_t pos = 0;
        while (pos < line.size()) {
            while (pos < line.size() && isSeparator(line[pos])) ++pos;
            std::size_t end = pos;
            while (end < line.size() && !isSeparator(line[end])) ++end;
            if (end == pos) break;
            std::string token = line.substr(pos, end - pos);
            pos = end;
            if (plat::equalNoCase(token, "PROCEDURE")) {
                armed = true;
            } else if (armed) {
                armed = false;
                // The name may touch its parenthesis: the token "ADD(INPUT" is indexed as "ADD".
                index_.push_back({token.substr(0, token.find('(')), reader.line()});
            }
        }
    }
}

// Whitespace is taken out of the name asked for, and of several procedures with one name the first
// in the file wins. The pointer leads into `index_` and does not survive `buildIndex`.
const dslProcedure* dslFile::findProcedure(const std::string& name) const {
    std::string key;
    for (char c : name)
        if (!std::isspace(static_cast<unsigned char>(c))) key += c;
    for (const dslProcedure& p : index_)
        if (plat::equalNoCase(p.name, key)) return &p;
    return nullptr;
}

int dslFile::procedurePorts(const std::string& name, std::vector<dslPin>& ports) {
    current_ = name;
    const dslProcedure* record = findProcedure(name);
    if (!record) return msgDslNoProcedure;
    return readProcedurePorts(*record, ports);
}

// Reads up to the recorded line, gathers the header until its parentheses balance, then splits it
// at semicolons into clauses.
int dslFile::readProcedurePorts(const dslProcedure& record, std::vector<dslPin>& ports) {
    File f(std::fopen(path_.cstr(), "r"));
    if (!f) return msgDslFileNotFound;
    LineReader reader(f.get());
    std::string line;
    bool found = false;
    while (reader.next(line))
        if (reader.line() == record.line) {
            found = true;
            break;
        }
    if (!found) return 0;
    // Keyword and name are removed so that they are not taken for port names below.
    std::size_t word = findWord(line, "PROCEDURE");
    if (word != std::string::npos) line.erase(word, 9);
    std::size_t nameAt = upper(line).find(upper(record.name));
    // The name as it stands in the file: a name asked for with blanks around it must not take
    // characters of the header with it.
    if (nameAt != std::string::npos) line.erase(nameAt, record.name.size());
    line.erase(0, line.find_first_not_of(" \t"));

    std::string header;
    // The counts run over all lines gathered: "( INPUT a;" leaves 1 against 0 and reads on, ");"
    // brings 1 against 1 and ends the header. A line that closes more than was opened is not
    // added.
    long opened = 0, closed = 0;
    for (;;) {
        for (char c : line) {
            if (c == '(') ++opened;
            if (c == ')') ++closed;
        }
        if (closed > opened) break;
        header += line;
        if (opened == closed) break;
        if (!reader.next(line)) break;
    }
    bodyLine_ = reader.line();
    f.reset();

    std::size_t open = header.find('(');
    if (open != std::string::npos) header[open] = ' ';
    // Cuts from the last closing parenthesis on, which also drops code standing behind it on the
    // same line.
    std::size_t close = header.rfind(')');
    if (close != std::string::npos) header.erase(close);

    // Carried from clause to clause: in "INPUT a; b" the second clause has no keyword, so b is an
    // input as well. Ports ahead of the first keyword stay 'x'.
    char kind = 'x';
    std::size_t start = 0;
    while (start <= header.size()) {
        std::size_t end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        std::string clause = header.substr(start, end - start);
        start = end + 1;
        const std::string u = upper(clause);
        std::size_t at;
        std::string names = clause;
        if ((at = u.find("INPUT")) != std::string::npos) {
            kind = 'i';
            names = clause.substr(at + 5);
        } else if ((at = u.find("OUTPUT")) != std::string::npos) {
            // An output with an enable is high-impedance: "OUTPUT q ENABLED_BY oe" gives q the
            // kind 'h', and `parsePortNames` stops before oe.
            kind = u.find("ENABLED_BY") != std::string::npos ? 'h' : 'o';
            names = clause.substr(at + 6);
        } else if ((at = u.find("BIPUT")) != std::string::npos) {
            kind = 'b';
            names = clause.substr(at + 5);
        }
        parsePortNames(names, kind, ports);
        if (end == header.size()) break;
    }
    return 0;
}

// Each pin takes one unused port of its DSL name. An unknown procedure or unreadable file is
// answered before anything is reported; all differences share one return code, and the reports
// carry the details.
int dslFile::checkProcedure(const std::string& name, std::vector<dslPin>& pins, const dslLocation& where) {
    std::vector<dslPin> ports;
    if (int rc = procedurePorts(name, ports)) return rc;
    report(msgDslChecking, "Checking DSL Procedure " + quoted(where.source), nullptr);
    bool failed = false;
    const dslProcedure* record = findProcedure(current_);
    for (dslPin& pin : pins) {
        const std::string dslName = dslPinName(pin.name);
        dslPin* port = nullptr;
        for (dslPin& p : ports)
            if (!p.used && plat::equalNoCase(p.name, dslName)) {
                port = &p;
                break;
            }
        if (port) {
            // Marked before the direction is compared, so a mismatched port is not reported again
            // as lacking a pin. A second pin of the same name needs a second port.
            port->used = true;
            if (port->kind != pin.kind) {
                report(msgDslLocatedMismatch,
                       "  Pin/port direction mismatch: pin '" + pin.name + "' (" + dslKindName(pin.kind) +
                           ") does not match DSL port '" + port->name + "' (" + dslKindName(port->kind) + ")",
                       &where);
                failed = true;
            }
            continue;
        }
        failed = true;
        if (record) {
            // A missing pin is reported at the procedure's line in the DSL file, while the other
            // differences are reported at the caller's location.
            dslLocation inFile;
            inFile.file = path_.toString();
            inFile.line = record->line;
            report(msgDslMissingPin, "  DSL procedure does not include pin " + quoted(pin.name), &inFile);
        }
    }
    for (const dslPin& p : ports)
        if (!p.used) {
            report(msgDslPortWithoutPin, "  No corresponding pin for port " + quoted(p.name), &where);
            failed = true;
        }
    return failed ? msgDslMismatch : 0;
}

int dslFile::writeTemplate(const std::string& name, const std::vector<dslPin>& pins, const dslLocation& where) {
    // Append mode keeps what the file holds and creates the file when there is none.
    File f(std::fopen(path_.cstr(), "a"));
    if (!f) {
        report(msgDslCannotOpen, "  Unable to open DSL file: " + quoted(path_.toString()), &where);
        return msgDslFileNotFound;
    }
    struct List {
        const char* word;
        std::string text;
        std::size_t sinceWrap = 0;
    } inputs{"INPUT", "", 0}, outputs{"OUTPUT", "", 0}, biputs{"BIPUT", "", 0};
    int wraps = 0;
    std::vector<std::string> highZ;
    // Starts a new clause when the names would pass 70 characters: at 66, a name of 5 wraps and
    // the count restarts at 5. A name of 4 still fits, and its separator then takes the count to
    // 72. Each wrap adds a header line, which `bodyLine_` has to include.
    auto add = [&wraps](List& list, const std::string& n) {
        if (list.text.empty()) {
            list.text = n;
            list.sinceWrap = n.size();
        } else if (list.sinceWrap + n.size() > 70) {
            list.text += std::string(" ; \n\t") + list.word + " " + n;
            list.sinceWrap = n.size();
            ++wraps;
        } else {
            list.text += ", " + n;
            list.sinceWrap += 2 + n.size();
        }
    };
    // Pins of other kinds, such as power or open collector, get no clause in the template.
    for (const dslPin& p : pins) {
        const std::string n = dslPinName(p.name);
        if (p.kind == 'i') add(inputs, n);
        else if (p.kind == 'o') add(outputs, n);
        else if (p.kind == 'b') add(biputs, n);
        else if (p.kind == 'h') highZ.push_back(n);
    }
    std::string text = "\nPROCEDURE " + name + " ( ";
    if (!inputs.text.empty()) text += "\n\tINPUT " + inputs.text + " ;";
    if (!outputs.text.empty()) text += "\n\tOUTPUT " + outputs.text + " ;";
    // Each port gets its own clause because ENABLED_BY applies to the whole clause when read back.
    // The hint stands behind a quote, so `LineReader` drops it.
    for (const std::string& h : highZ)
        text += "\n\tOUTPUT " + h + " ENABLED_BY   ; \"enter Enable signal for this HighZ port.";
    if (!biputs.text.empty()) text += "\n\tBIPUT " + biputs.text + " ;";
    text += "\n); \n\t\" TODO: add your DSL code below.\n\n\nEND " + name + "; \n";
    const bool written = std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
    // Closing flushes the buffer, so a full disk may show only here. `release` hands the file over
    // so that `File` does not close it twice, and the text must be on disk before `buildIndex`
    // reads it.
    const bool closed = std::fclose(f.release()) == 0;
    if (!written || !closed) {
        report(msgDslCannotOpen, "  Unable to open DSL file: " + quoted(path_.toString()), &where);
        return msgDslFileNotFound;
    }
    exists_ = true;
    buildIndex();
    const dslProcedure* record = findProcedure(name);
    const long headerLines = wraps + 1 + (inputs.text.empty() ? 0 : 1) + (outputs.text.empty() ? 0 : 1) +
                             static_cast<long>(highZ.size()) + (biputs.text.empty() ? 0 : 1);
    bodyLine_ = (record ? record->line : -1) + headerLines + 1;
    return 0;
}

// Case is ignored and the first of equal names wins. The pointer leads into `pairs`, so changing
// the list can invalidate it.
const std::pair<std::string, std::string>* nameValueList::find(const std::string& name) const {
    for (const auto& p : pairs)
        if (plat::equalNoCase(p.first, name)) return &p;
    return nullptr;
}

// Null means the name is absent; a name present with an empty value gives a pointer to an empty
// string.
const std::string* nameValueList::value(const std::string& name) const {
    const auto* p = find(name);
    return p ? &p->second : nullptr;
}
