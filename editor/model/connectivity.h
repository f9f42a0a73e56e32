// The connectivity of a whole page at once, for the netlisters and the checks that visit every
// wire: a grid of the live wire segments lets each pin and each segment end find what lies at its
// point without looking at the rest of the page, so the pass grows with the page, not its square.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "editor/model/conductors.h"

// "Part '%s' has a hidden pin '%s' that is not assigned to any net"
constexpr int msgHiddenPinUnassigned = 2937;

class pageConnectivity {
public:
    // Indexes the visible wires of the page. A cell size of 0 takes one from the segment lengths.
    explicit pageConnectivity(page* pg, int cellSize = 0);

    // The live segments containing the point (each once).
    void segmentsAt(const point& p, std::vector<segment*>* out) const;
    // Joins every pin of every visible part that lies on a wire, as a wire drawn to it would
    // (a segment passing through a pin is split there). The number of junctions made.
    int connectPins();
    // Groups the visible wires that touch into nets; the number of nets. netOf (when given)
    // receives, per wire, the index of its net.
    int countNets(std::unordered_map<const copper*, int>* netOf = nullptr) const;

private:
    void add(segment* s);
    std::uint64_t key(std::int64_t cx, std::int64_t cy) const;
    std::int64_t cell(std::int32_t v) const;

    page* pg_;
    int cellSize_;
    std::vector<copper*> wires_;
    std::unordered_map<std::uint64_t, std::vector<segment*>> grid_;
};
