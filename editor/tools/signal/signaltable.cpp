/*
 * Loads a board's transmission-line file in the constructor and keeps its per-signal summary,
 * which rows formats as fixed-width text. The file object is kept after loading because
 * selectCoupled still needs it; once it is gone, the summary remains but selectCoupled returns -1.
 */
#include "editor/tools/signal/signaltable.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "editor/netlist/layout/namemap.h"

signalLineTable::signalLineTable(const std::string& boardPath, int sortColumn, int direction) {
    const nameMap map("pads.xnt", std::filesystem::path(boardPath).parent_path().string());
    int opened = -1;
    file_ = std::make_unique<tlnFile>(pathName(boardPath.c_str()), nullptr, nullptr, &opened);
    // The status is the code from opening if that is not zero, otherwise -1 if the file is not ok.
    // Any nonzero status leaves the summary empty.
    status_ = opened != 0 || !file_->ok() ? (opened ? opened : -1) : 0;
    if (status_ != 0) return;
    while (file_->nextSignal()) {
        file_->readSignal(map.findNameOf(file_->signalName()).c_str());
        file_->keepDevicePins();
    }
    file_->readCouplings();
    file_->mergeCouplings(0);
    summary_ = file_->summarize(sortColumn, direction);
}

std::string signalLineRow(const tlnSummary& r) {
    // With L = 2.5e-7 and C = 1e-10 the impedance is sqrt(2500) = 50 and the delay 5e-9 s, shown
    // as 5 ns. A zero C gives impedance 0 instead of a division by zero.
    const double impedance = r.C != 0 ? std::sqrt(r.L / r.C) : 0;
    const double delay = std::sqrt(r.L * r.C) * 1e9;
    const char* format = "%-10s  %-5f  %-5f  %-6.2f  %-5f  %-6.2f  %-6.2f  %-6.2f  %-5f";
    // This first call only measures the text. The second needs the same format and arguments, and
    // its extra byte is the string's own terminator.
    const int size = std::snprintf(nullptr, 0, format, r.signalName.c_str(), r.coupling, r.length, r.L * 1e9, r.R,
                                   r.C * 1e12, r.viaC * 1e12, impedance, delay);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, r.signalName.c_str(), r.coupling, r.length, r.L * 1e9, r.R,
                  r.C * 1e12, r.viaC * 1e12, impedance, delay);
    return text;
}

std::vector<std::string> signalLineTable::rows() const {
    std::vector<std::string> out;
    out.reserve(summary_.size());
    for (const tlnSummary& r : summary_) out.push_back(signalLineRow(r));
    return out;
}

int signalLineTable::selectCoupled(std::size_t entry, std::vector<tlnSelectEntry>& entries) const {
    return file_ ? file_->selectCoupled(entry, entries) : -1;
}
