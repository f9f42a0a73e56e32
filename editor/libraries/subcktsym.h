// Symbols made from a model library: a built-in device symbol for every model of a known device
// kind, and a rectangular symbol for a subcircuit built from its ".SUBCKT" line. The records are
// symbol record text (the "*symbol" records of symlib.h) kept in a symbol library file through
// ptSymLib, a text-level editor of such a file that never parses a record.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Results of generateModelSymbols and generateModelSymbol.
constexpr int symGenOk = 0;
constexpr int symGenNoModelLibrary = 1;   // the model file could not be opened or read
constexpr int symGenNoSymbolLibrary = 2;  // the symbol library could not be opened or is damaged
constexpr int symGenNoModel = 3;          // the model is not in the model library, or has no text
constexpr int symGenWriteFailed = 4;      // the symbol library could not be written back
constexpr int symGenTooWide = 5;          // a line of the symbol (its TEMPLATE) would be longer than
                                          // the library reader takes: nothing is written

// One row of the built-in device symbols.
struct deviceSymbolTemplate {
    int kind;          // the model kind (modelindex.h)
    const char* name;  // "diode", "npn", ...
    const char* text;  // the record without its "*symbol" line; `M model name, `S symbol name
};
// The 26 rows in table order (kind 20 stands twice; a lookup by number finds "trn").
const std::vector<deviceSymbolTemplate>& deviceSymbolTemplates();

// Takes the records of the template library (one per row name, without regard to case) as the rows'
// texts in place of the built-in ones; an empty path only drops the overrides.
void loadTemplateOverrides(const std::string& templateLibrary);
// "*symbol <symbolName>\n" and the row's text with the markers replaced; none for an unknown kind.
std::optional<std::string> expandDeviceTemplate(int kindNumber, const std::string& symbolName,
                                                const std::string& modelName);

// The names of a ".SUBCKT" line, upper case: nodes, then the "name=value" entries after
// "OPTIONAL:", "PARAMS:" and "TEXT:".
struct subcktInterface {
    std::vector<std::string> nodes;
    std::vector<std::string> optional;
    std::vector<std::string> params;
    std::vector<std::string> text;
};
subcktInterface parseSubcktLine(const std::string& line);
// The next logical line of netlist text from `pos` (comments dropped, "+" lines joined); returns
// the position after it (text.size() at the end, with `line` empty).
std::size_t nextNetlistLine(const std::string& text, std::size_t pos, std::string& line);
// The symbol record of a subcircuit with that interface.
std::string subcktSymbolRecord(const std::string& modelName, const subcktInterface& ifc);

// Symbols for every model of a device kind; and one model's symbol (device or subcircuit).
int generateModelSymbols(const std::string& modelLibrary, const std::string& symbolLibrary,
                         const std::string& templateLibrary);
int generateModelSymbol(const std::string& modelLibrary, const std::string& symbolLibrary,
                        const std::string& modelName);

// One symbol library file handled as text.
class ptSymLib {
public:
    struct node {
        std::string name;                 // the index's name field
        long offset = 0;                  // the sum of the lengths of the bodies before it
        long length = 0;                  // bytes of the body
        long position = -1;               // where the body lies in the current file; -1 when not found
        std::optional<std::string> body;  // loaded on demand, or given when added
        std::string secondName;           // kept, never written
        bool hidden = false;              // the index line's hidden flag, written back as it was
    };

    explicit ptSymLib(const std::string& path);
    ptSymLib(const ptSymLib&) = delete;
    ptSymLib& operator=(const ptSymLib&) = delete;

    // 0 usable; negative when the file could not be opened or its version line read.
    int state() const { return state_; }
    const std::string& path() const { return path_; }

    int readIndex();
    bool contains(const std::string& name) const;
    int add(const std::string& name, const std::string& secondName, const std::string& body);
    int remove(const std::string& name);
    // Puts the body in place of the record of that name (added when absent), keeping the old
    // record's hidden flag: 0, or -1 when the library is not usable.
    int replace(const std::string& name, const std::string& body);
    // The body (the whole record, from its "*symbol" line); none when absent or unreadable.
    std::optional<std::string> body(const std::string& name);
    std::optional<std::string> firstName();
    std::optional<std::string> nextName();
    std::optional<std::string> lastName() const;
    // Writes the library through a temporary file renamed over it: 0, or -1 (the file is then as
    // it was).
    int writeBack();

    const std::vector<node>& nodes() const { return nodes_; }

private:
    node* find(const std::string& name);
    const node* find(const std::string& name) const;
    bool loadBody(node& n, bool internalCheck);
    void report(const std::string& text);

    std::string path_;
    std::string directory_;
    int state_ = 0;
    std::vector<node> nodes_;
    std::size_t cursor_ = 0;
};
