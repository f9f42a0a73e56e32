// Name, number and include-file utilities shared by the editor's items, dialogs and netlist
// writers: the syntax of bus and signal names (D[0-7],EN,A[1..3]) with member counting, naming
// and lookup; checks of names the user typed; small conversions (grid values, coordinate scaling,
// version text, orientation and alignment letters, identifiers); and the search of the simulator's
// library and include files named in the settings file. The two dialog messages of these utilities
// live on the window side (editor/foundation/gui/nameutil_gui.h).
//
// These utilities show nothing themselves: a message about a name or a file goes to the error
// reporter and the long searches ask the cancel test, both installed by the program at start-up
// (foundationInstallGuiHooks, editor/foundation/gui/nameutil_gui.h: an error box with the text
// appended, and the progress box's pump). Until then nothing is shown and no search is cancelled.
//
// Bus-name text: elements separated by ',' (inside brackets ',' separates indices). An element is
// a plain name, or a base name, '[', an index list and ']'. The index list holds non-negative
// decimal indices and ranges first-last written with '-', ':' or ".." (either order). Members of
// a bracketed element are the base with each index in list order, a range running from its first
// bound to its second.
#pragma once

class pathName;
class stringList;

// String-table messages of these utilities.
constexpr unsigned msgSignalMultiplySpecified = 1203;  // "signal multiply specified in name: "
constexpr unsigned msgNameTooLong = 1205;              // "Name too long: "
constexpr unsigned msgBlanksNotAllowed = 1208;         // "Blanks are not allowed"
constexpr unsigned msgMismatchedBrace = 1209;          // "Mismatched brace"
constexpr unsigned msgMismatchedOverbar = 1210;        // "Mismatched overbar character"
constexpr unsigned msgSpacesInSymbolName = 1212;       // "Spaces are not allowed in symbol or package names"
constexpr unsigned msgNoNameSpecified = 1213;          // "No name specified"

// ---- Bus and signal names -------------------------------------------------------------------------
// Number of members; 0 for null or empty text, bad syntax, or an index repeated within one bracket
// group (message 1203 with the text); 1 for a single name.
int bitRangeCount(const char* text);
// The text up to its first '[' (at most size - 1 characters, terminated); null for a null text or
// output, or no room for the terminator.
char* busBaseName(const char* text, char* out, int size);
// The name of member i (from 0), e.g. D[5], into the output; null for bad syntax, an index past
// the members, or a name that does not fit (message 1205 with the text).
char* busMemberName(const char* text, int i, char* out, int size);
// The index of the signal among the bus text's members, or -1.
int busMemberIndex(const char* bus, const char* name);
// 1 when every member of b is a member of a; 0 when b has more members, one is missing, or either
// is null. A member whose name does not fit 100 characters is passed over.
int busNamesOverlap(const char* a, const char* b);
// 0 when the names are equal ignoring case, a trailing bracketed all-digit index counting as
// written without its brackets (A[3] equals A3); non-zero otherwise.
int compareBusNames(const char* a, const char* b);
int isStarName(const char* name);     // name not null: 1 when it starts with '*'
int isStarNamePtr(const char* name);  // 0 for null, else as isStarName
// Null unless the name starts with '*'; otherwise the name without the star, "0" appended when it
// does not end in a digit, and its trailing number stepped n times. size is the output's size.
char* nextIndexedName(const char* name, int n, char* out, int size);
// Null for a null or empty name; otherwise at most length - 1 characters with every character that
// is not a letter or digit replaced by '_'.
char* toIdentifier(const char* name, char* out, int length);
// A name from a template: '^' gives the hierarchical path, "@refdes" (any case) the reference
// designator, any other '@' is dropped, white space ends the template, other characters stand.
// "??" when the template or designator is null, "" for an empty template. At most length - 1
// characters and a terminator.
char* expandNameTemplate(const char* path, const char* tmpl, const char* refdes, char* out, int length);

// ---- Name checks: 0 when acceptable, else the message id for the caller to show -----------------
int checkNoBlanks(const char* name);  // net, port and pin names: 1208, 1210, 1209
int checkName(const char* name);      // symbol and package names: 1213, 1212

// ---- Conversions -------------------------------------------------------------------------------
// value / 100 on inch pages (unit 'i'), value * 25 / 100 otherwise, as "%05.2f" ("%06.2f" when
// negative) into the output (size characters with the terminator); returns the output.
char* gridValueText(int value, char unit, char* out, int size);
// Coordinates in grid units to page units and back (integer division toward zero). A grid of 0
// leaves them unchanged.
void scaleByGrid(int grid, char unit, int* x, int* y);
void unscaleByGrid(int grid, char unit, int* x, int* y);
// "16.6.0 ..." or "8.0": 1 and the numbers (patch 0 in the short form); 0 otherwise, outputs
// untouched. Outputs may be null.
int parseVersion(const char* text, int* major, int* minor, int* patch);
// d h u v / b n t / c l r are kept; any other letter gives h / n / c and sets bit 0 of *errors.
char orientCode(char c, int* errors);
char vertAlignCode(char c, int* errors);
char horzAlignCode(char c, int* errors);

// ---- File names ------------------------------------------------------------------------------------
int isSchematicFile(const char* name);          // ".sch" or no extension; not "*..."
int isXilinxNetFile(const char* name);          // ".XNF", ".XFF", ".XTF"
int isXilinxLibName(const char* name);          // "XC*", "XBLOX", "XILINX"
int extensionMatchesSetting(const char* name);  // the comparison text is empty: always 0

// ---- Reports ----------------------------------------------------------------------------------------
// Receives a message id of these utilities (or zfile.h's msgCannotOpenFile) and the text it names.
using nameErrorReport = void (*)(unsigned id, const char* text);
// Answers true when the user cancelled the long operation.
using searchCancelTest = bool (*)();
// Install the reporter / the cancel test (null: none); each returns the one it replaces.
nameErrorReport setNameErrorReport(nameErrorReport report);
searchCancelTest setSearchCancelTest(searchCancelTest test);

// ---- Library and include files -------------------------------------------------------------------
// The files searched are `file`, or the ".lib"/".inc" files (".stmlib" when stimulusKind is given)
// of the settings file's "KELBOR NETLIST" keys LINE1, LINE2, ...; files they name are searched
// after them, each file once. Returns the 1-based line of the ".model"/".subckt" (".stimulus")
// line defining `name` and its file in pathOut; 0 when not found or cancelled. With a list, every
// defined name beginning with `name` is added to it (sorted, once) and the search runs through all
// files.
int findModelDefinition(const char* file, const char* directories, const char* name, pathName& pathOut,
                        const char* stimulusKind, stringList* list);
// Adds to the list every library, include and stimulus file named by `file` (or the settings
// file's lines) and, one level or all levels deep, by the files found.
void collectIncludeFiles(const char* file, const char* directories, stringList& list, int allLevels);
// Adds the file that a ".lib", ".inc" or ".stmlib" line names (default extensions .lib, .inc,
// .stl; ".lib" alone names "nom.lib"). The line is read, never changed.
void addIncludeDirective(const char* line, stringList& list);
// Adds the ".stimulus" names of the file that match the pattern (once, ignoring case). 0, the
// file's read error, or -1 when the path is empty or the file cannot be opened.
int collectStimulusNames(const char* path, const char* stimulusKind, const char* pattern, stringList& list);
