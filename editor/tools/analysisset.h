// The analysis setups of a design: the seventeen records in a fixed order and a changed flag. The
// schematic document reads and writes them as the "@analysis" section of the schematic file, the
// circuit-file writers ask them for their simulator commands, and the Analysis commands edit them
// and switch them on and off. A design opened below another uses the set of the design above it.
#pragma once

#include "editor/tools/analysissetup.h"

#include <functional>
#include <memory>
#include <string>

class analysisSetupSet {
public:
    // The index of each record.
    enum {
        indexAC = 0, indexDC, indexTRAN, indexMC, indexSBIAS, indexLBIAS, indexOPTIONS, indexPARAM, indexTEMP,
        indexTF, indexOP, indexOstle, indexSENS, indexINCL, indexIMPL, indexOPTPARAM, indexXILINX, recordCount
    };

    analysisSetupSet();
    ~analysisSetupSet();
    analysisSetupSet(const analysisSetupSet&) = delete;
    analysisSetupSet& operator=(const analysisSetupSet&) = delete;

    // The record of an index (null outside 0 to 16).
    analysisSetup* record(int index) const;
    template <typename Record>
    Record* recordAs(int index) const { return dynamic_cast<Record*>(record(index)); }

    // Runs a record's dialog (given by the dialogs layer): a non-zero answer marks the record
    // defined and the set changed, and is returned.
    int editSetup(int index, const std::function<int(analysisSetup&)>& dialog);
    // Switches a record on or off (marks the record, not the set); returns the flag.
    int setEnabled(int index, int flag);
    int isEnabled(int index) const;

    bool changed() const { return changed_ != 0; }
    void setChanged() { changed_ = 1; }

    // Every record's commands in index order, also after a failure; 0 or the first failure.
    // Without an alias client names are not translated (every lookup answers "not found").
    int writeCommands(zfile& circuit, const aliasClient* aliases, const analysisReportContext& context);

    // Reads the section when `line` (the line that ended the previous section) begins with
    // "@analysis"; otherwise leaves `line` as it is. Every format error is reported (number and
    // the line at fault) and reading goes on at the next line that begins with ".", "@" or "*";
    // `status` is always 0 at the end. Returns true with the line at which reading stopped in
    // `line`, false at the end of the file.
    bool readSection(zfile& file, std::string& line, int& status, const analysisReportContext& context);

    // "@analysis" and the lines of every defined record. Returns 0 and clears the changed flag, or
    // the first write failure and keeps the flag (the design still needs saving).
    int writeSection(zfile& file);

    // The transient final time; the final time and print step (a missing print step takes the
    // final time) of the transient record, which becomes defined.
    std::string tranFinalTime() const;
    void setTranTimes(const std::string& finalTime, const std::string* printStep);

private:
    std::unique_ptr<analysisSetup> records_[recordCount];
    int changed_ = 0;
};
