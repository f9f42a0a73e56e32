// The "@setup" flags of a design: the switches its file keeps for how pages connect and what a
// netlisting run reports. The document reads and writes them; the netlister reads them through
// its view of the design, so they live in this small header that both include.
#pragma once

enum : unsigned {
    setupUnconnectedPins = 1,
    setupConnectViaLabel = 2,
    setupConnectViaLocalLabels = 4,
    setupNoStimWarnings = 8,
    setupAutoGenStim = 16
};
