// The change-order file and the records of one file. A backward file carries the board layout's
// changes to the schematic, a forward file the schematic's changes to the layout:
//
//   *Tellurow backwardECO            header line (further text allowed)
//
//   *ECOgroupheader 200              a group: the records of one comparison of layout and netlist,
//   150                              made against the layout netlist of time 150
//   *refrename 201                   keyword line: keyword, blank, stamp
//   R12 R14                          body line: the kind's fields
//   *addpintonet 202
//   N17 U3.4
//   U3.4                             pin lines of the net kinds, up to the next "*" line
//   U5.2
//
// A "*synchronized" record says layout and schematic agreed at its stamp: every record stamped
// no later is obsolete. Lines between records that do not begin with "*" are skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/eco/ecorecord.h"
#include "editor/foundation/timestamp.h"
#include "editor/foundation/zfile.h"

// Where the change-order code reports: the editor's error reporter. The program installs it; the
// setter gives back the one it replaces. Without one, nothing is reported.
class ecoReporter {
public:
    virtual ~ecoReporter() = default;
    // The text of the message number followed by the text.
    virtual void report(unsigned number, const std::string& text) = 0;
    // The same, with the action that opens the file at the line in the text editor.
    virtual void reportAtLine(unsigned number, const std::string& text, const std::string& path, int line) = 0;
    // Information: the message's own text, formatted (by default reported with no number).
    virtual void inform(unsigned number, const std::string& text) {
        (void)number;
        report(0, text);
    }
};
ecoReporter* setEcoReporter(ecoReporter* reporter);
ecoReporter* currentEcoReporter();

// The records of one change-order file.
class trowECO {
public:
    std::unique_ptr<zfile> ownedFile;  // the file when the container made it
    zfile* file = nullptr;             // the open file (owned or borrowed), or none
    int borrowed = 0;
    std::string path;

    std::vector<std::unique_ptr<ecoObj>> all;        // every record read or added, in file order until prepared
    std::vector<ecoObj*> manual;                     // need a manual change (records of all)
    std::vector<ecoObj*> automatic;                  // applied to the design (records of all)
    std::vector<ecoObj*> invalid;                    // reported as invalid (records of all)
    std::vector<ecoObj*> notApplied;                 // a handler could not apply them (records of all)
    std::vector<std::unique_ptr<ecoObj>> discarded;  // set aside; owned
    int reducedCount = 0;                            // records whose reduction did something

    trowECO() = default;
    // On a file that belongs to the caller.
    explicit trowECO(zfile* borrowedFile);
    trowECO(const trowECO&) = delete;
    trowECO& operator=(const trowECO&) = delete;
    virtual ~trowECO();

    // 0, 805 when the file does not open.
    int open(const char* filePath, const char* mode);
    // Releases the file (destroyed unless borrowed); the release result.
    int close();
    // Records other than group headers and synchronization markers.
    int count() const;
    // Dependency marking, reduction and ordering before the records are applied; 0.
    int prepare();
    // Every record of all stamped no later than `stamp` goes to discarded (markers are dropped).
    void discardThrough(std::int64_t stamp);
    // Each given record that is in all goes to discarded.
    void discardRecords(const std::vector<ecoObj*>& records);
    // Appends the back-annotation report to the file at `reportPath` (see writeWrapped).
    int writeReport(const char* reportPath, unsigned titleId, unsigned incorporatedId, unsigned noteId,
                    std::int64_t time);

    // Takes the record out of all and the lists that name it and destroys it.
    void destroy(ecoObj* record);
    // The position of the record in all, or -1.
    long indexOf(const ecoObj* record) const;

private:
    void markDependencies();
    void reduceAll();
    void order();
};

// The records of a file being read.
class trowECOReader : public trowECO {
public:
    enum direction : int { noDirection = 0, backward = 1, forward = 2 };

    std::string line;              // the current line
    int more = 0;                  // a current line exists
    std::int64_t newestStamp = 0;  // largest record stamp taken
    std::int64_t newestNetlistStamp = 0;
    int lineNumber = 0;
    unsigned warning = 0;  // a warning to show with the records (0: none)

    using trowECO::trowECO;
    // Reads the records stamped after `since` (group headers whatever their stamp): 1 when there
    // is no direction or no open file, else 1 when the header did not match (the records are read
    // all the same), else the status of the first record that failed, else 0.
    int read(int dir, std::int64_t since);
};

// The records the schematic hands to the layout.
class trowECOWriter : public trowECO {
public:
    timeStamp time;  // every record added gets its time value

    trowECOWriter() = default;  // now
    explicit trowECOWriter(std::int64_t t) { time.set(t); }
    explicit trowECOWriter(zfile* borrowedFile) : trowECO(borrowedFile) {}

    // The writer and every record of all get the time.
    void setStamp(std::int64_t t);

    // Add operations: 0 and the record appended (also when an argument is missing: nothing is
    // added then), 1 when it could not be made.
    int addNetRename(const char* oldNet, const char* newNet, const char* pins);
    int addPinSwap(const char* ref, const char* pin, const char* pin2);
    int addGateSwap(const char* ref, const char* pin, const char* ref2, const char* pin2);
    int addComponent(const char* type, const char* footprint, const char* ref);
    int deleteComponent(const char* ref);
    int addPinToNet(const char* net, const char* ref, const char* pin, const char* pins);
    int deletePinFromNet(const char* net, const char* ref, const char* pin, const char* pins);
    int addAttributeToNet(const char* net, const char* name, const char* value, const char* pins);
    int changeNetAttributeValue(const char* net, const char* name, const char* value, const char* pins);
    int deleteAttributeFromNet(const char* net, const char* name, const char* pins);
    int changeFootprint(const char* ref, const char* footprint);
    int changeComponent(const char* ref, const char* type, const char* footprint);
    int addAttributeToComponent(const char* ref, const char* name, const char* value);
    int changeComponentAttributeValue(const char* ref, const char* name, const char* value);
    int addNet(const char* net);

    // Writes the header line (unless the file begins with it), a group header first when all does
    // not begin with one, and every record. 1 without a usable file; a file error stops the
    // writing and is returned; a record refused for a missing field is left out and the first
    // such refusal is returned once every other record is written.
    int writeAll(const char* header);

private:
    int add(std::unique_ptr<ecoObj> record);
};

// The header lines of the two directions.
constexpr const char* ecoBackwardHeader = "*Tellurow backwardECO";
constexpr const char* ecoForwardHeader = "*Tellurow forwardECO";

// The text wrapped as the report and the preview list write it, at indent level n: lines of at
// most 80 - 8n characters after 8n blanks, broken after a comma, blank, tab or line end; the lines
// after the first are indented once more. Each line ends with "\n".
std::string wrapEcoText(const std::string& text, int level);
