// The transmission-line file (".tln") that the signal-integrity tool writes for a routed board:
// per signal the line segments of its routing (length, R, L, G, C), its vias and the device pins it
// touches, then the mutual couplings between segments. tlnFile reads it into a signal model,
// prepares it (drops duplicate couplings, groups coupled segments, joins short uncoupled segments in
// series) and writes the interconnect into a circuit file (tlnwriter.cpp).
//
// Order of use: construct; per signal nextSignal, then readSignal or skipSignal, then
// keepDevicePins; readCouplings; mergeCouplings(0); mergeSeries; mergeCouplings(1); then
// nameDevicePins, writeLines, writeVias, writeDummyResistors. A summary needs only the signals,
// readCouplings and mergeCouplings(0).
//
// Everything a file reads (signal ids, counters, the package map) belongs to that tlnFile: two files
// never share a counter.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editor/foundation/zfile.h"

class viewerLink;

// String-table numbers of the transmission-line reader and writer.
constexpr unsigned msgTlnRecordSkipped = 2981;  // "Transmission-line record skipped (values missing or unreadable): "
constexpr unsigned msgTlnZeroLength = 2982;     // "Transmission line of length 0 not written, signal: "
constexpr unsigned msgTlnNoInductance = 2983;   // "Coupled lines without inductance not written, signal: "

struct tlnSignal {
    std::string name;
    int id = 0;
};

struct tlnEnd {
    std::string node;       // qualified: SIGNAL^node
    std::string reference;  // "0" or SIGNAL^ref
};

struct tlnSegment {
    std::string name;  // first token of a "T" record; empty for "TLINE"; T__P_nnn for joined ones
    tlnEnd ends[2];
    double length = 0;                  // metres
    double R = 0, L = 0, G = 0, C = 0;  // totals over the length
    std::string elementName;            // set by the writer
    std::string middleNode;             // set by the writer in lumped mode
    int isLong = 0;
    int coupled = 0;
    int visited = 0;
    int joined = 0;
    int signalId = 0;
    std::size_t index = 0;  // position in the segments list
};

struct tlnVia {
    std::string node;
    std::string reference = "0";
    int signalId = 0;
    double capacitance = 0;  // farads
};

struct tlnDevice {
    std::string pinKey;  // SIGNAL^U1.3
    std::string reference = "0";
    std::string alias;
    std::string netName;  // empty unless the caller sets it
};

struct tlnCoupling {
    std::string name;
    tlnSegment* first = nullptr;
    tlnSegment* second = nullptr;
    double lm = 0, cm = 0;  // totals (per unit length times the first segment's length)
    int visited = 0;
    int dropped = 0;
};

struct tlnNode {
    std::string key;
    std::string alias;
    std::string name;
    int uses = 0;
};

struct tlnSummary {
    std::string signalName;
    int segmentCount = 0;
    double coupling = 0;
    double length = 0;
    double L = 0;
    double R = 0;
    double C = 0;
    double viaC = 0;
};

// An entry of the signal selection: its text begins with a signal name.
struct tlnSelectEntry {
    std::string text;
    std::string second;
    int selected = 0;
};

class tlnFile : public zfile {
public:
    // Opens the file; *status 0 when it opened, -1 when not (ok() 0). Reads the package map
    // (default "tessary.pmp" in the current folder; missing: empty). minLength is the minimum
    // transmission-line length as text with units ("250mils"); link receives the reports.
    tlnFile(const pathName& path, const char* minLength, viewerLink* link, int* status,
            const char* packageMapPath = "tessary.pmp");
    ~tlnFile();

    int ok() const { return ok_; }

    // The next signal header: its name (at most size - 1 characters copied) or null.
    char* nextSignal(char* name, int size);
    // The next signal header, its whole name in signalName(); false when there is none.
    bool nextSignal();
    void skipSignal();
    void readSignal(const char* netName);
    // 1 when a line that is not a coupling ended them (it is consumed), 0 at the end of the file.
    int readCouplings();
    void keepDevicePins();
    void mergeCouplings(int sum);
    void mergeSeries();
    // One entry per signal, stably sorted by column (0 coupling, 1 length, 2 L, 3 R, 4 C, 5 via
    // capacitance; clamped), descending when direction > 0.
    std::vector<tlnSummary> summarize(int column, int direction) const;
    // Selects the entry and every signal coupled to it; 0, or -1 when the entry has no name.
    int selectCoupled(std::size_t entry, std::vector<tlnSelectEntry>& entries) const;
    void nextNodeName(char* buffer, int size);
    // The generated nodes' prefix ("$$P"; a simulator that reads "$" as a comment needs another)
    // and the separator in the line models' names ("p/ts"; a simulator that cannot call a
    // subcircuit named with "/" needs another).
    void setNodePrefix(std::string prefix) { nodePrefix_ = std::move(prefix); }
    void setModelSeparator(char separator) { modelSeparator_ = separator; }
    std::string nextNodeName();

    // The writer (tlnwriter.cpp). Each answers 0 or the first problem: a write error (8xx) or a
    // refused element (msgTlnZeroLength, msgTlnNoInductance, reported with its signal); every
    // element that can be written still is.
    void nameDevicePins();
    int writeLines(zfile& out);
    int writeVias(zfile& out);
    int writeDummyResistors(zfile& out);
    tlnNode* nodeFor(const std::string& key);

    // The model.
    const std::string& signalName() const { return signalName_; }
    const std::vector<std::unique_ptr<tlnSegment>>& segments() const { return segments_; }
    const std::vector<std::unique_ptr<tlnVia>>& vias() const { return vias_; }
    std::vector<std::unique_ptr<tlnDevice>>& devicePins() { return devicePins_; }
    std::vector<std::unique_ptr<tlnDevice>>& signalDevices() { return signalDevices_; }
    const std::vector<tlnCoupling*>& couplings() const { return couplings_; }
    const std::vector<std::vector<tlnCoupling*>>& groups() const { return groups_; }
    const std::vector<tlnSignal>& signals() const { return signals_; }
    const std::vector<std::unique_ptr<tlnNode>>& pinNodes() const { return pinNodes_; }
    const std::vector<std::unique_ptr<tlnNode>>& madeNodes() const { return madeNodes_; }
    double minLengthValue() const { return minLength_; }
    // Records skipped because their values were missing or unreadable.
    int skippedRecords() const { return skipped_; }
    viewerLink* messageLink() const { return link_; }

private:
    bool readModelLine(std::string& line, long* start);
    void restore(long position);
    std::string mapToken(const std::string& token) const;
    std::string qualify(const std::string& token) const;
    std::string qualifyReference(const std::string& token) const;
    void skipRecord(const char* line);
    bool readSegment(const std::vector<std::string>& tokens, bool named);
    bool readVia(const std::vector<std::string>& tokens);
    bool readDevice(const std::vector<std::string>& tokens);
    tlnSegment* findSegment(const std::string& name) const;
    void report(unsigned number, const std::string& text) const;
    std::string nextElementName();
    int writeCoupledGroup(zfile& out, const std::vector<tlnCoupling*>& group, int liveCount);
    int refuse(unsigned number, const tlnSegment& segment);
    std::string signalOf(const tlnSegment& segment) const;

    int ok_ = 0;
    viewerLink* link_ = nullptr;
    std::string signalName_;
    std::string minLengthText_;
    double minLength_ = 0;
    std::vector<std::unique_ptr<tlnSegment>> segments_;
    std::vector<std::unique_ptr<tlnVia>> vias_;
    std::vector<std::unique_ptr<tlnDevice>> devicePins_;
    std::vector<std::unique_ptr<tlnCoupling>> couplingStore_;  // every coupling read, dropped or not
    std::vector<tlnCoupling*> couplings_;                      // the kept ones, in order
    std::vector<std::unique_ptr<tlnDevice>> signalDevices_;
    std::vector<std::unique_ptr<tlnNode>> pinNodes_;
    std::vector<std::unique_ptr<tlnNode>> madeNodes_;
    std::vector<tlnSignal> signals_;
    std::vector<std::vector<tlnCoupling*>> groups_;
    std::vector<std::pair<std::string, std::string>> packageMap_;
    std::unordered_map<std::string, std::size_t> packageIndex_;   // lower-case name -> last entry
    std::unordered_set<std::string> signalKeys_;                  // lower-case names of signals_
    std::unordered_map<std::string, tlnSegment*> segmentByName_;  // lower-case name -> first segment
    std::unordered_map<std::string, tlnNode*> madeByKey_;
    std::unordered_map<std::string, tlnNode*> pinByKey_;
    long nodeCounter_ = 0;
    std::string nodePrefix_ = "$$P";
    char modelSeparator_ = '/';
    long lineCounter_ = 0;
    long viaCounter_ = 0;
    int nextSignalId_ = 1;
    int skipped_ = 0;
};

// Reads every signal (keeping its device pins) and the couplings, then prepares the model in the
// order above, for callers that set no net names while reading.
void readAndPrepareTln(tlnFile& file);

// A copy of the text with ASCII letters in lower case (the model's keys).
std::string tlnLowerKey(const std::string& text);
