// The signal line table of the signal-integrity dialogs: the per-signal summary of a routed board's
// transmission-line file (length, inductance, resistance, capacitance, vias, impedance, delay) as
// text rows, with the board's signal names translated back to the design's net names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/tools/signal/tlnfile.h"

class signalLineTable {
public:
    // Reads the transmission-line file of the board, translating names through "pads.xnt" in the
    // board's folder, and summarizes it sorted by the column (see tlnFile::summarize).
    signalLineTable(const std::string& boardPath, int sortColumn, int direction);

    // 0 when the file opened.
    int status() const { return status_; }
    int count() const { return static_cast<int>(summary_.size()); }
    const std::vector<tlnSummary>& summary() const { return summary_; }
    // One text per row: signal name, coupling, length, inductance (nH), resistance, capacitance
    // (pF), via capacitance (pF), impedance, delay (ns). None when there are no rows.
    std::vector<std::string> rows() const;
    // As tlnFile::selectCoupled; -1 when the file did not open.
    int selectCoupled(std::size_t entry, std::vector<tlnSelectEntry>& entries) const;
    // Lets the file go (the rows read stay).
    void release() { file_.reset(); }

private:
    std::unique_ptr<tlnFile> file_;
    int status_ = -1;
    std::vector<tlnSummary> summary_;
};

// The text of one row.
std::string signalLineRow(const tlnSummary& row);
