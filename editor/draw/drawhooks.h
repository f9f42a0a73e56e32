// What the drawing library reports to the program around it. It links no window or catalogue code,
// so the program installs one receiver at start-up: string-table messages (exclamation boxes),
// plain texts in a box, catalogue messages with their parameters, and the diagnostic trace.
// Without a receiver every report is dropped, so a batch job draws and reads without a screen.
#pragma once

struct drawReport {
    enum Kind { stringMessage, textBox, catalogueMessage, trace };
    Kind kind;
    unsigned number;         // string-table or catalogue number; the trace level
    const char* module;      // catalogue module ("QOCOMMN"), else null
    const char* text;        // the plain text, the extra text or the trace line (may be null)
    const char* parameter2;  // a catalogue message's second parameter, else null
};

using drawReportFn = void (*)(const drawReport& report);
drawReportFn setDrawReporter(drawReportFn fn);  // gives back the previous receiver

void drawMessage(unsigned number, const char* extra);
void drawTextBox(const char* text);
void drawCatalogueMessage(const char* module, unsigned number, const char* p1, const char* p2);
void drawTrace(int level, const char* text);

// String-table numbers the drawing library reports.
enum : unsigned {
    msgInvalidArcData = 2209,              // "Invalid arc data"
    msgInvalidLineData = 2210,             // "Invalid line data"
    msgInvalidCircleData = 2211,           // "Invalid circle data"
    msgInvalidRectangleData = 2212,        // "Invalid rectangle data"
    msgInvalidPictureFormat = 2213,        // "Invalid format"
    msgGraphicsFormatNotSupported = 3027,  // "Graphics Format Not Supported"
    msgErrorReadingGraphicsFile = 3028,    // "Error Reading in Graphics File"
    msgErrorProcessingPicture = 3029,      // "Error Processing Picture Data"
    msgBadColorText = 1524                 // catalogue QOCOMMN: colour text not understood
};
