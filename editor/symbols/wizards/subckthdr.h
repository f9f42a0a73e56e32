// Subcircuit headers of a simulator model library, as the model-library symbol wizard reads them.
// `subcktLibrary` scans a model library file into the list of its ".subckt" headers (the header
// line with its "+" continuation lines, comments cut, blanks around "=" removed) in file order;
// `subcktCursor` answers the pages' questions about one header (name, terminals, optional
// terminals) and walks the headers in groups of equal terminal lists. `buildSubcktTemplate` and
// `addSubcktParams` make the TEMPLATE text of a symbol that calls a subcircuit.
//
// Everything here works on strings of any length: a header or a line is never cut to a buffer.
// The module needs nothing beyond the standard library, so the scanner's fuzz target and
// benchmark build it alone.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace subcktMessages {
// Reported for each parameter token that a template cannot hold ("|" separates its fields).
constexpr int pipeInParam = 3022;
constexpr const char* pipeInParamText =
    "The PARAM: or TEXT: item contains a | character. The symbol wizard will skip it: ";
// Next on the terminal matching page with a terminal still without a pin.
constexpr int notAllMatched = 3023;
constexpr const char* notAllMatchedText =
    "Not all of the subcircuits terminals are matched to symbol pins.\n"
    "Match them or click the Set Default Pin Names button.";
}  // namespace subcktMessages

// Splits a text at blanks, tabs, carriage returns and line ends.
std::vector<std::string> subcktTokens(const std::string& text);

class subcktCursor {
public:
    subcktCursor() = default;
    explicit subcktCursor(const std::vector<std::string>* list, std::size_t at = 0) : list_(list), at_(at) {}

    // The current header, null past the end or without a list.
    const std::string* header() const;
    std::size_t position() const { return at_; }
    void moveTo(std::size_t at) { at_ = at; }

    // Restarts at the first header and stops at the first whose name is exactly `name` (case
    // counts); null when none is.
    const std::string* find(const std::string& name);

    bool valid() const;
    std::string name() const;
    int terminalCount() const;
    int optionalCount() const;
    std::string terminalText(bool marked) const;

    int findCount(int n) const;
    int firstGroup();
    int nextInGroup();
    int nextGroup(int count);

private:
    static bool validHeader(const std::string& h);
    static int countOf(const std::string& h);
    static std::string textOf(const std::string& h, bool marked);
    std::size_t size() const { return list_ ? list_->size() : 0; }
    const std::string& at(std::size_t i) const { return (*list_)[i]; }

    const std::vector<std::string>* list_ = nullptr;
    std::size_t at_ = 0;
};

class subcktLibrary {
public:
    // Stores the path and scans the file; a file that cannot be read gives no headers.
    explicit subcktLibrary(std::string path);
    subcktLibrary() = default;

    // Scans the file at path(); false when it cannot be read.
    bool scan();
    // Scans model library text given in memory (the file's bytes).
    void scanText(const std::string& text);

    const std::vector<std::string>& headers() const { return headers_; }
    const std::vector<std::string>& working() const { return working_; }
    const std::string& path() const { return path_; }
    subcktCursor cursor() const { return subcktCursor(&headers_); }

    // Fills the working list with the headers whose name is not among `names` (ignoring case).
    const std::vector<std::string>& withoutSymbols(const std::vector<std::string>& names);
    // Appends to `out` the first header of each of `names` (each name once).
    void withSymbols(const std::vector<std::string>& names, std::vector<std::string>& out) const;

private:
    std::string path_;
    std::vector<std::string> headers_;
    std::vector<std::string> working_;
};

// The netlist template of a symbol whose pins are matched to a subcircuit's terminals. `rows` are
// the matching page's terminal rows: a terminal (">" before an optional one, written terminal=net
// when it has a default net), and for a matched one a tab and the pin (">" before a hidden pin).
struct subcktTemplate {
    std::string text;                                             // "X^@REFDES %A %B @MODEL"
    std::vector<std::pair<std::string, std::string>> hiddenPins;  // ipin(pin) = default net
    int matched = 0;                                              // rows that hold a pin
};
subcktTemplate buildSubcktTemplate(const std::vector<std::string>& rows);

// A symbol's template with the subcircuit's parameters passed through, and the attributes the
// symbol gets for them. `found` is false when the template has no "@MODEL" (it is then unchanged
// and nothing else applies); a missing header leaves the template cut after "@MODEL".
struct subcktParams {
    bool found = false;
    std::string templateText;
    std::vector<std::pair<std::string, std::string>> optionalNets;  // ipin(name) = net
    std::vector<std::pair<std::string, std::string>> params;        // name = value
    std::vector<std::string> skipped;                               // tokens holding "|"
};
subcktParams addSubcktParams(const std::string& templateText, const std::string* header);
