// The optimizer parameters of a design. A design holds at most one optimizer-parameter part
// ("optparam" symbol) on its top schematic; its up to eight parameters live in the design's ".opt"
// file, which the optimizer reads and updates (its format is the netlister's, reached here through
// `optimizerParamFile`). Before a simulation the parameters go to the design's ".par" file as
// ".param" lines.
#pragma once

#include <string>
#include <vector>

constexpr int msgMultipleOptParams = 2905;  // "Multiple optparam symbols ignored"
constexpr int msgOptParamNotTop = 2906;     // "optparam symbol ignored. It must be in top schematic."
constexpr int optimizerParamCount = 8;

struct optimizerParam {
    std::string name;
    int enable = 0;
    std::string initial, current, low, high, tolerance;
    bool operator==(const optimizerParam&) const = default;
};
using optimizerParamList = std::vector<optimizerParam>;

// The design's ".opt" file (the netlister implements it).
class optimizerParamFile {
public:
    virtual ~optimizerParamFile() = default;
    // 0 when the parameters were read, -1 when the file cannot be read or holds none.
    virtual int read(const std::string& path, optimizerParamList& list) = 0;
    // 0, or -1 when the file cannot be written.
    virtual int write(const std::string& path, const optimizerParamList& list) = 0;
};

// An optimizer-parameter part of a page.
class optimizerParamPart {
public:
    virtual ~optimizerParamPart() = default;
    virtual optimizerParamList parameters() const = 0;
    virtual void setParameters(const optimizerParamList& list) = 0;
};

// A netlist part record of an optimizer-parameter part: its attributes "name1", "enable1",
// "initval1", "curval1", "loval1", "hival1", "tol1" ... up to 8.
class optimizerPartRecord {
public:
    virtual ~optimizerPartRecord() = default;
    virtual const std::string* findAttribute(const std::string& name) const = 0;
};

// What the operations need of the design they run on.
class optimizerDesign {
public:
    virtual ~optimizerDesign() = default;
    virtual bool isChild() const = 0;
    // The root design's file path; empty when it has no file name yet.
    virtual std::string rootPath() const = 0;
    // Bit 16 of the root's flags: the ".opt" file could not be read, so the part's own values are
    // to be written to it.
    virtual bool optFileUnread() const = 0;
    virtual void setOptFileUnread(bool unread) = 0;
    // The error box of a message number.
    virtual void errorBox(int number) = 0;
    // The optimizer-parameter parts of the design's pages as netlist records, first found first
    // (the netlister's page walk); empty when there is none.
    virtual std::vector<const optimizerPartRecord*> optimizerPartRecords() = 0;
    // The optimizer-parameter mode of the root's analysis setups: non-zero writes current values.
    virtual int optParamMode() const = 0;
};

// The process-wide "an optimizer-parameter part was seen" flag: cleared at the start of every
// read and save of a design; the first part read or placed sets it.
bool optimizerParamSeen();
void clearOptimizerParamSeen();
// Sets the flag: a part is known to be the design's one already.
void markOptimizerParamSeen();

// A part read from a page, or the part whose values the optimizer changed: 0, 2905 (a second part)
// or 2906 (not in the top schematic). The part takes the ".opt" file's values; when the file cannot
// be read the design remembers to write it from the part's values.
int readOptimizerParams(optimizerDesign& design, optimizerParamFile& file, optimizerParamPart& part);
// A part placed on a page: an error box for a second part or a child design; writes the part's
// values to the ".opt" file when that file could not be read. Always 0.
int placeOptimizerParams(optimizerDesign& design, optimizerParamFile& file, const optimizerParamPart& part);
// The parameters of a part record (name1 to the first missing nameN), and the pending ".opt" write.
int collectOptimizerParams(optimizerDesign& design, optimizerParamFile& file, const optimizerPartRecord& record,
                           optimizerParamList& list);
// Rewrites the root's ".par" file, when it exists, with the first optimizer-parameter part's
// parameters: 0, or 1 when the design has no file name. A file that cannot be written gives 801.
int writeParameterFile(optimizerDesign& design, optimizerParamFile& file);

// ".opt" and ".par" paths of a design path.
std::string optimizerFilePath(const std::string& designPath);
std::string parameterFilePath(const std::string& designPath);
