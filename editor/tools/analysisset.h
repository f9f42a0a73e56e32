// The analysis setups of a design: the seventeen records in a fixed order and a changed flag. The
// schematic document reads and writes them as the "@analysis" section of the schematic file, the
// circuit-file writers ask them for their simulator commands, and the Analysis commands edit them
// and switch them on and off. A design opened below another uses the set of the design above it.
#pragma once

#include "editor/tools/analysissettings.h"
#include "editor/tools/analysissetup.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class analysisSetupSet {
public:
    // The index of each record.
    enum {
        indexAC = 0,
        indexDC,
        indexTRAN,
        indexMC,
        indexSBIAS,
        indexLBIAS,
        indexOPTIONS,
        indexPARAM,
        indexTEMP,
        indexTF,
        indexOP,
        indexOstle,
        indexSENS,
        indexINCL,
        indexIMPL,
        indexOPTPARAM,
        indexXILINX,
        recordCount
    };

    analysisSetupSet();
    ~analysisSetupSet();
    analysisSetupSet(const analysisSetupSet&) = delete;
    analysisSetupSet& operator=(const analysisSetupSet&) = delete;

    // The record of an index (null outside 0 to 16).
    analysisSetup* record(int index) const;
    template <typename Record>
    Record* recordAs(int index) const {
        return dynamic_cast<Record*>(record(index));
    }

    // Runs a record's dialog (given by the dialogs layer): a non-zero answer marks the record
    // defined and the set changed, and is returned. The waveform-viewer record counts as edited
    // only when a value changed; the optimizer-parameter record has no dialog and answers 1.
    int editSetup(int index, const std::function<int(analysisSetup&)>& dialog);
    // The second dialog of the options record (the digital setup) and of the parametric record,
    // given the digital-implementation record as well; 0 for every other record. A non-zero answer
    // marks the record defined and the set changed.
    int editSetupDigital(int index, const std::function<int(analysisSetup&, analysisSetupIMPL&)>& dialog);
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

    // The waveform viewer's data options.
    int ostleCsdf() const { return ostle()->csdf; }
    int ostleDataCollection() const { return ostle()->dataCollection; }
    int ostleCollectAll() const { return ostle()->collectAll; }
    int ostleAutoRun() const { return ostle()->autoRun; }
    int ostleStartup() const { return ostle()->startup; }
    int ostleMonitor() const { return ostle()->monitor; }
    // Stores all six, marks the record defined and the set changed.
    void setOstle(int csdf, int dataCollection, int collectAll, int autoRun, int startup, int monitor);

    // The digital implementation. `implEnabledAndText`: *enabled (when given) is 1; true with the
    // implementation text when the implementation flag is set, else false and `text` untouched.
    bool implEnabledAndText(std::string& text, int* enabled) const;
    void implTexts(std::string& power, std::string& ground) const;
    // The A/D interface level and the timing mode as decimal numbers.
    void implNumbers(std::string& adLevel, std::string& timingMode) const;
    // Stores the implementation flag and text; the record becomes defined.
    void setImpl(const std::string& text, int flag);

    // The FPGA netlist mode: timing (2), functional (1), functional with X-BLOX (4); the user's
    // XNF file when the mode is 3, else null.
    int xilinxTiming() const { return xilinx()->settings.mode == fpgaSettings::timing; }
    int xilinxFunctional() const { return xilinx()->settings.mode == fpgaSettings::functional; }
    int xilinxXblox() const { return xilinx()->settings.mode == fpgaSettings::functionalXblox; }
    const char* xilinxUserXnfFile() const;
    const fpgaSettings& xilinxSettings() const { return xilinx()->settings; }
    void setFpgaSettings(const fpgaSettings& settings) { xilinx()->settings = settings; }

    // Adds a file to the library (any kind but 1 and 2), stimulus-library (1) or include (2) list
    // unless the list names it already: 1 added, 0 already there.
    int addSetupFile(const std::string& file, int kind);

    // A valued option addressed by the message number of its name (31801 + 2i); empty for a
    // number that names none. Setting a different value marks the option set and the record
    // defined.
    std::string optionValue(int nameMessage) const;
    void setOptionValue(int nameMessage, const std::string& text);

    // The optimizer-parameter value; toggling replaces it by its complement (0 and -1 alternate),
    // marks the record defined and returns the new value.
    int optParamMode() const { return recordAs<analysisSetupOPTPARAM>(indexOPTPARAM)->value; }
    int toggleOptParam();

    // The simulator library file that defines a model or subcircuit (or, with a stimulus kind, a
    // stimulus) of the name: the library files of the file-list record, then its include files
    // (with a stimulus kind: its stimulus files only), then, unless the search is already settled,
    // the files of the settings section "KELBOR NETLIST". `status` is positive when found (the
    // line of the definition plus 1), 0 when not. Files are looked up along LIBPATH.
    std::string findModelFile(const std::string& name, int& status, const char* stimulusKind = nullptr,
                              int searchAll = 0, int noDefaults = 0) const;
    // Adds to the list every library, include and stimulus file of the file-list record and of the
    // settings section, with every file they reference; a file that cannot be opened is reported
    // (805 with its name). Always 0.
    int collectLibraryFiles(std::vector<std::string>& list) const;

private:
    analysisSetupOstle* ostle() const { return recordAs<analysisSetupOstle>(indexOstle); }
    analysisSetupIMPL* impl() const { return recordAs<analysisSetupIMPL>(indexIMPL); }
    analysisSetupXILINX* xilinx() const { return recordAs<analysisSetupXILINX>(indexXILINX); }
    analysisSetupOPTIONS* options() const { return recordAs<analysisSetupOPTIONS>(indexOPTIONS); }
    analysisSetupINCL* files() const { return recordAs<analysisSetupINCL>(indexINCL); }

    std::unique_ptr<analysisSetup> records_[recordCount];
    int changed_ = 0;
};
