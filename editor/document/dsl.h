// Digital procedure files (".dsl"): the behaviour of parts implemented in programmable logic, one
// procedure a part, edited by the user in a text editor. The index finds a procedure by name and
// line; a procedure's header gives its ports, which are checked against the pins of the part's
// symbol; a part without a procedure gets a template appended.
//
// Reading rules: a double quote starts a comment to the end of the line; "COMP_OFF" ... "COMP_ON"
// (any case) switch reading off and on; "PROCEDURE name (" opens a header that runs until its
// parentheses balance, with clauses "INPUT ...; OUTPUT ...; BIPUT ..." in which a qualifier word
// (CLOCKED_BY, ENABLED_BY, ...) ends the list of names.
#pragma once

#include <string>
#include <vector>

#include "runtime/pathname.h"

constexpr int msgDslPortWithoutPin = 3401;     // "  No corresponding pin for port "
constexpr int msgDslMissingPin = 3402;         // "  DSL procedure does not include pin "
constexpr int msgDslDirectionMismatch = 3403;  // "  Pin/port direction mismatch: ..."
constexpr int msgDslChecking = 3404;           // "Checking DSL Procedure "
constexpr int msgDslNoProcedure = 3406;
constexpr int msgDslCannotOpen = 3408;       // "  Unable to open DSL file: "
constexpr int msgDslMismatch = 3409;         // "Mismatch between DSL procedure interface nodes and DSL pins."
constexpr int msgDslLocatedMismatch = 3410;  // the number a direction mismatch is reported under
constexpr int msgDslFileNotFound = 2439;     // "DSL file not found "

// A pin of a symbol or a port of a procedure: name and kind letter (i o b h c e p x).
struct dslPin {
    std::string name;
    char kind = 'x';
    bool used = false;
};

struct dslProcedure {
    std::string name;
    long line = 0;  // counting from 1: the line the name stands on
};

// Where a reported message points: the part on its page, or a line of the procedure file.
struct dslLocation {
    int page = 0;
    std::string source;
    std::string reference;
    long x = 0, y = 0;
    std::string file;  // set with line for messages about the procedure file
    long line = 0;
};

// Messages of the check go to the program's reporter (the netlist's message list, the viewer);
// without one they are dropped.
class dslReporter {
public:
    virtual ~dslReporter() = default;
    virtual void report(int number, const std::string& text, const dslLocation* where) = 0;
};
void setDslReporter(dslReporter* reporter);

class dslFile {
public:
    explicit dslFile(const pathName& path);
    virtual ~dslFile() = default;

    const dslProcedure* findProcedure(const std::string& name) const;
    // 0, 3406 (not indexed) or 2439 (file cannot be read); ports of the procedure's header.
    int procedurePorts(const std::string& name, std::vector<dslPin>& ports);
    // 0, 3406, 2439 or 3409 after reporting every mismatch.
    int checkProcedure(const std::string& name, std::vector<dslPin>& pins, const dslLocation& where);
    // Appends a template procedure for the pins; 0 or 2439.
    int writeTemplate(const std::string& name, const std::vector<dslPin>& pins, const dslLocation& where);

    const std::vector<dslProcedure>& procedures() const { return index_; }
    bool fileExists() const { return exists_; }
    long bodyLine() const { return bodyLine_; }
    const std::string& currentName() const { return current_; }

private:
    void buildIndex();
    int readProcedurePorts(const dslProcedure& record, std::vector<dslPin>& ports);

    pathName path_;
    std::string current_;
    std::vector<dslProcedure> index_;
    bool exists_ = false;
    long bodyLine_ = 0;
};

// A pin name as the procedure file writes it: D[7:0] -> D[7..0], A[3] -> A3, other characters than
// letters, digits and '_' -> '_'.
std::string dslPinName(const std::string& name);
// "Bidir", "OC", "OE", "HighZ", "Input", "Output", "Power", "Dontcare", "Unknown".
const char* dslKindName(char kind);
// One port clause's names ("A, B CLOCKED_BY clk") added with the kind.
void parsePortNames(const std::string& clause, char kind, std::vector<dslPin>& ports);

// Pairs of names and values with a lookup without regard to case (the packager's part data).
struct nameValueList {
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::pair<std::string, std::string>* find(const std::string& name) const;
    const std::string* value(const std::string& name) const;
};
