// The signal-integrity settings of a design: where the routed board and its board stack are, how
// signals are chosen for extraction, the crosstalk criteria, the signals chosen for extraction and
// for simulation with parasitics, and the panel's options. The schematic document keeps one for
// its whole life and saves it as the "@tessary" section of the schematic file: a line "@tessary"
// and key=value lines up to the next line that begins with "@".
//
// A re-save keeps everything that was read: the selection mode ("sigselmode"), the signals chosen
// for extraction (whatever the mode) and the signals chosen for simulation are written back, and
// the section is written whenever any of them is present. Values have no length limit.
#pragma once

#include "runtime/pathname.h"

#include <string>
#include <vector>

class zfile;

// One signal offered for simulation with parasitics: its text (the name is its first word), a
// word the panel keeps, and whether it is chosen.
struct tessarySignalChoice {
    std::string text;
    std::string word;
    int selected = 0;
};

class tessarySettings {
public:
    // The status bit of a line that the reader rejected (the value that was bad is replaced by
    // its default).
    static constexpr int rejectedLine = 2;

    int autoWith = 0;     // simulate with parasitics when an extraction finishes
    int autoWithout = 0;  // simulate without parasitics when an extraction finishes
    int setupDone = 0;    // the tool setup was completed
    int combineData = 0;  // show the data of both runs merged
    pathName boardStack;
    std::string mode = "victim";  // crosstalk mode: "victim", "list" or "all"
    int maxCond = 8;
    std::string maxRadius = "20mils";
    std::string minParLength = "500mils";
    std::string minLength = "250mils";  // key "mindelay"
    int opMode = 0;                     // 0 native (the design's layout netlist), 1 external (a routed board alone)
    int selMode = 0;                    // 0 by signal name, 1 by device pin
    int coupled = 1;                    // the "Select signals" dialog: 1 coupled, 0 singly
    pathName pcbFile;

    struct simulateSignal {
        std::string name;
        std::string word;
        int selected = 1;
    };
    std::vector<simulateSignal> simulateSignals;

    tessarySettings() = default;

    // Reads the section when `line` begins with "@tessary" (any case); otherwise leaves `line` as
    // it is and returns true. Lines "#..." and empty lines are passed over. Returns true with the
    // next section's line in `line`, false at the end of the file. Every rejected line sets
    // rejectedLine in `status`. The record is unchanged afterwards.
    bool read(zfile& file, std::string& line, int& status);
    // Nothing when every setting equals its default, no signal is chosen and the record is
    // unchanged; otherwise the section. 0 (the record is then unchanged) or the first write error.
    int write(zfile& file);

    // Replaces the simulate signals by the chosen ones among the entries (name: the first word of
    // the text); the record changes.
    void setSimulateSignals(const std::vector<tessarySignalChoice>& entries);
    // A new routed board: its simulate signals no longer apply.
    void setPcbFile(const pathName& path);
    // A copy of the extract signals in `out` and their count; 0 and `out` untouched when there
    // is no list.
    int getExtractSignals(std::vector<std::string>& out) const;
    // Replaces the extract signals (null: none); the record changes.
    void setExtractSignals(const std::vector<std::string>* signals);
    const std::vector<std::string>* extractSignals() const { return hasExtract_ ? &extract_ : nullptr; }

    bool isChanged() const { return changed_ != 0; }
    void setChanged() { changed_ = 1; }

private:
    bool singleValuesAreDefaults() const;
    void readKeyLine(const std::string& line, int& status);

    std::vector<std::string> extract_;
    bool hasExtract_ = false;
    int changed_ = 0;
};
