// A marker put on a page by the user: its pin joins what lies under it (a part's pin, a port's or
// view point's pin, a wire or bus passing there), and a marker placed with the mouse takes its
// side of a pair, its pair label and its viewer expression.
#pragma once

class list2p;
class marker;
class page;
class refdesCounters;

namespace markerJoin {
// What the marker's pin met.
enum : int { none = 0, net = 1, pin = 2 };
}  // namespace markerJoin

// Joins every visible pin of the marker to the pins of the visible parts lying there, then to
// those of the ports and view points, then, for a marker of a net (not a current or device
// marker), to the wires and buses passing through (each through its version for the page's step;
// a segment passing the pin is split there; absorbed coppers go into `rebuilt` when given).
// markerJoin::pin when a part's pin was joined, markerJoin::net when only a port, view point,
// wire or bus, markerJoin::none when nothing.
int joinMarkerOnPage(marker* m, page* pg, list2p* rebuilt);

// A placed marker connected for the viewer: a voltage pair marker without a side becomes the
// first side ("+"); a pair marker takes `label` as its LABEL, or without one a label of its own
// numbered by `counters` (from its current LABEL, else "MARKER?"); then its OSTLEVAR is built
// (the design's hierarchy path in front). The expression's result: 0 or a message number.
unsigned connectMarker(marker* m, refdesCounters* counters, page* pg, const char* label);
