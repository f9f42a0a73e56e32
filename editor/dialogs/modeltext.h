// The text work behind the model dialogs: copying a model or subcircuit definition out of a model
// library for editing, packing an edited model statement back into simulator lines, writing it into
// a library (in place of the old definition, or appended), and the global library lines of the
// settings section "KELBOR NETLIST" (LINE1, LINE2, ...). Plain functions, so that the dialogs stay
// thin and the rules can be tested without a screen.
#pragma once

#include <string>
#include <vector>

namespace modelmsg {
constexpr unsigned cannotOpen = 2808;    // "Cannot open file: " + path
constexpr unsigned notFound = 2888;      // "Can't find this model/subcircuit name in any lib or include file:  "
constexpr unsigned baseModel = 13042;    // "Can not change base model definition, use symbol editor instead"
constexpr unsigned noModelName = 13047;  // "Can not find a valid model or subcircuit name."
constexpr unsigned noAko = 13048;        // "Definition does not have an AKO reference in it."
constexpr unsigned nestedOpen = 13051;   // "Nested dialog must be closed before you can do this."
constexpr unsigned tooLarge = 13068;     // "Model definition is too large for editor, lines truncated"
inline constexpr const char* searchingText = "Searching libraries, please wait...";  // 29083
inline constexpr const char* searchingForText = "Searching for model: %s.";          // 29149
}  // namespace modelmsg

namespace modeltext {

// The editor's text limit: a line that would bring the text to this many characters is not taken.
constexpr std::size_t textLimit = 29000;
// How far before the reported line the reading starts, to take the comments above a definition.
constexpr int lookBack = 120;
// The column a packed simulator line stays within (a longer single piece stands alone).
constexpr std::size_t packWidth = 78;

struct loadedDefinition {
    std::string text;        // lines ended by "\r\n", as the edit control shows them
    bool isModel = false;    // a .MODEL statement (else a subcircuit)
    int firstLine = 0;       // the library lines the definition takes (1-based, inclusive); a save
    int lastLine = 0;        // replaces exactly these
    bool truncated = false;  // a line was dropped at textLimit
};

// Copies the definition whose statement is on `line` (1-based) out of the library's lines. With
// `copyAs` not empty the definition is taken as a copy under that name (the statement's name and a
// matching name on ".ends" replaced). False when `line` is not in the library.
bool loadDefinition(const std::vector<std::string>& library, int line, const std::string& copyAs,
                    loadedDefinition& out);

// The statement's name of an edited text: the word after ".MODEL " / ".SUBCKT" of the first line
// that begins with "."; empty when there is none. `isModel` tells which of the two it is.
std::string definitionName(const std::string& text, bool* isModel = nullptr);

// A model statement shown one piece a line, packed back into simulator lines of at most packWidth
// columns, continuation lines beginning with "+ "; carriage returns removed; ends with a line end.
std::string packModelText(const std::string& text);

// The 1-based line of the ".model" / ".subckt" statement of `name` (ignoring case) in the library's
// lines, or 0.
int findDefinitionLine(const std::vector<std::string>& library, const std::string& name);

// The library's lines split (a last line without its end is kept; "\r" dropped).
std::vector<std::string> splitLines(const std::string& bytes);

// Replaces library lines first..last (1-based, inclusive) with `text` and writes the library. The
// new library is written beside the old one and renamed over it, so that a failure or a crash
// leaves the old library whole. 0, or an errno value.
int replaceDefinition(const std::string& libraryPath, int first, int last, const std::string& text);
// Adds `text` at the end of the library (made when missing), by the same replacement. 0 or errno.
int appendDefinition(const std::string& libraryPath, const std::string& text);

// What the editor knows of the definition it loaded, for saving the edited text.
struct modelOrigin {
    std::string name;     // the name it had when loaded
    std::string library;  // the library it was copied from ("" for a new model)
    int firstLine = 0;    // its extent there
    int lastLine = 0;
    bool protectedBase = false;  // a base model of a design: never overwritten here
};

struct modelSaveResult {
    bool saved = false;
    unsigned message = 0;  // why not (modelmsg), 0 when there is none to show
    int error = 0;         // errno of a failed write
    std::string name;      // the name the saved text defines
};

// Saves an edited definition (edit-control text) into the library `saveTo`: a .MODEL statement
// packed, a subcircuit as it stands. The same name and library as loaded replaces the loaded
// extent (refused for a protected base model); else a definition of that name in `saveTo` is
// replaced when `confirmReplace(name)` agrees, and the text is appended when there is none.
modelSaveResult saveModelText(const std::string& text, const std::string& saveTo, const modelOrigin& origin,
                              bool (*confirmReplace)(const std::string& name, void* context), void* context);

// ---- Global library lines ----------------------------------------------------------------------
enum class globalKind { library, include, stimulus };

struct globalEntry {
    globalKind kind = globalKind::library;
    std::string file;
};

// The keyword of a kind: ".lib", ".inc", ".stmlib".
const char* keywordOf(globalKind kind);
// Whether a settings value is a ".lib", ".inc" or ".stmlib" line (first 4, 4, 7 characters).
bool isLibraryLine(const std::string& value);
// The entries the lines name, as the dialog lists them: ".lib" with an empty name is "nom.lib";
// empty ".inc" / ".stmlib" names and lines of one word name nothing.
std::vector<globalEntry> readGlobalLines(const std::vector<std::string>& values);
// The simulator line of an entry: the keyword and the file name in double quotes (the keyword alone
// for an empty name). Empty when the name cannot be written into a simulator line (a double quote
// or a line break in it): such a name would end the quoted stretch early and the rest of the line
// would be read as more words.
std::string globalLine(const globalEntry& entry);
// The section's values LINE1.. (index 0 is LINE1; an empty value is a missing key) after the
// global entries are written: each entry into the next key that is empty or already a library
// line (other lines keep their keys), then the library lines of the following keys up to the first
// empty key removed. Entries whose name cannot be written are left out and listed in `refused`.
std::vector<std::string> rewriteGlobalLines(const std::vector<std::string>& values,
                                            const std::vector<globalEntry>& entries,
                                            std::vector<std::string>* refused = nullptr);

}  // namespace modeltext
