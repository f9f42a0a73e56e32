// Readers of the change files the other layout tools write. Each reads the opened file from its
// position and applies at once what the schematic can do by itself (a package reference renamed,
// gates or pins swapped) through the design's operations; everything else is reported as an
// unsupported function (2001), a malformed entry as a syntax error (2002) and a failed change as
// a back-annotation error (2005). The reading goes on after a failure; the first failure is the
// result. Nothing is previewed and no report is written.
#pragma once

#include <string>
#include <vector>

#include "editor/eco/ecotranslate.h"

// Tango and Protel: lines "OLD NEW", each renaming a package reference.
class TangoEcoTranslator : public namedEcoTranslator {
public:
    using namedEcoTranslator::namedEcoTranslator;
    int translate(int* status) override;
};

// SCICARDS: "R1 OLD NEW" renames; lines of the kinds X, S, P, N, F, D and C are unsupported.
class ScicardsEcoTranslator : public namedEcoTranslator {
public:
    using namedEcoTranslator::namedEcoTranslator;
    int translate(int* status) override;
};

// CADSTAR: ".swa_gat REF1 REF2" with a line of two gate pins, ".swa_pin REF PIN1 PIN2", and
// ".ren_com" followed by a line of OLD NEW pairs.
class CadstarEcoTranslator : public namedEcoTranslator {
public:
    using namedEcoTranslator::namedEcoTranslator;
    int translate(int* status) override;
};

// PADS: a stream of tokens cut at white space; "*KEYWORD*" tokens start sections (padsKeyword).
class PadsEcoTranslator : public namedEcoTranslator {
public:
    using namedEcoTranslator::namedEcoTranslator;
    int translate(int* status) override;

    // The longest token kept; a longer one is reported (2002) and passed over.
    static constexpr int tokenSize = 256;
    // The codes of the keywords (-1 for an identifier).
    enum keyword : int {
        kwEnd = 0,
        kwHeader = 1,
        kwNet = 2,
        kwJoinNets = 3,
        kwDelPin = 4,
        kwSplitNet = 5,
        kwRenNet = 6,
        kwPart = 7,
        kwDelPart = 8,
        kwRenPart = 9,
        kwChgPart = 10,
        kwSwpGates = 11,
        kwSwpPins = 12,
        kwRemark = 13,
        identifier = -1
    };
    static int keywordCode(const char* token);

private:
    char token_[tokenSize] = {};
    int code_ = identifier;
    int line_ = 1;            // the line the next character is on
    int tokenLine_ = 0;       // the line the current token begins on
    bool have_ = false;       // a current token (false at the end of the file)
    bool endedLine_ = false;  // the current token was ended by a line end
    int pushed_ = -1;         // a character read ahead
    int result_ = 0;

    // The next character, a line end of CR LF or CR as '\n'; -1 at the end.
    int readChar();
    // The next token (a *REMARK* and the rest of its line passed over): false at the end.
    bool next();
    bool isKeyword() const { return code_ != identifier; }
    void lineMessage(unsigned number, unsigned textId, const std::vector<std::string>& more = {});
    // The next token of an entry: 1 an identifier, 0 the end of the file, -1 a keyword (29411
    // reported).
    int entryWord();
    // The sections; each leaves the token that ended it current. 0 or the section's result.
    int entries(int width, bool needOne);
    int netSection();
    int splitNetSection();
    int swapGatesSection();
    int swapPinsSection();
    int reportEntry(int section, const std::vector<std::string>& words);
};
