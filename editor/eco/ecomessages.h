// The message numbers of change orders and their string-table texts. The change-order code links
// no window layer, so it keeps its own texts: descriptions, the report and the reader's messages
// are made from them whether or not a program has installed its string table.
#pragma once

#include <string>
#include <vector>

namespace ecomsg {

enum : unsigned {
    tooLong = 804,          // "Element in list exceeds maximum length: "
    cannotOpen = 805,       // "Cannot open file: "
    outOfMemory = 51,       // "Out of memory"
    invalidCommand = 1066,  // "Invalid ECO command: "
    noCommand = 1083,
    noStamp = 1084,
    noOldRef = 1085,
    noNewRef = 1086,
    noOldNet = 1087,
    noNewNet = 1088,
    noOldPin = 1089,
    noNewPin = 1090,
    noPin = 1091,
    noCompType = 1092,
    noFootprint = 1093,
    noRef = 1094,
    noNet = 1095,
    noAttrName = 1096,
    noAttrValue = 1097,
    syntaxError = 2002,          // "ECO File Syntax Error: "
    cannotUpdate = 2003,         // "Unable to make ECO updates"
    backAnnotationError = 2005,  // "Back Annotation Error: "
    cannotFindSymbol = 2814,
    noXrfFile = 2883,
    noXrfEntry = 2884,
    onlySameGate = 2891,
    // Sentences of the record kinds, in code order from refrename (31235) to synchronized (31252).
    describeRefRename = 31235,
    describeNetRename = 31236,
    describePinSwap = 31237,
    describeGateSwap = 31238,
    describeAddComp = 31239,
    describeDelComp = 31240,
    describeAddPinToNet = 31241,
    describeDelPinFromNet = 31242,
    describeAddAttrToNet = 31243,
    describeDelAttrFromNet = 31244,
    describeChangeNetAttrVal = 31245,
    describeFootprintChange = 31246,
    describeCompChange = 31247,
    describeAddAttrToComp = 31248,
    describeDelAttrFromComp = 31249,
    describeChangeCompAttrVal = 31250,
    describeAddNet = 31251,
    describeSynchronized = 31252,
    // The back-annotation report.
    reportTitle = 31253,
    reportIncorporated = 31254,
    reportNote = 31255,
    discardedBegin = 31256,
    discardedEnd = 31257,
    automaticBegin = 31258,
    automaticEnd = 31259,
    manualBegin = 31260,
    manualEnd = 31261,
    invalidBegin = 31262,
    invalidEnd = 31263,
    notAppliedBegin = 31264,
    notAppliedEnd = 31265,
    lineInFile = 31301,  // "Line #%d in %s:  %s"
    // Back-annotation from the layout tools and the synthesis tool.
    unsupportedFunction = 2001,  // "Unsupported Back Annotation function: "
    noCnlFile = 2495,            // "Unable to open .cnl file"
    undefinedFormat = 2623,      // "Undefined layout format chosen: "
    cannotCreatePage = 2006,     // "Unable to create page for adding parts"
    notDone = 2007,              // "Back annotation not done."
    cannotDeletePage = 2008,     // "Unable to delete page "
    partNotFound = 3220,         // "Part not found"
    addPinToNet = 29402,
    shortNets = 29403,
    splitNet = 29404,
    renameNet = 29406,
    addPart = 29407,
    deletePart = 29408,
    changePart = 29409,
    signalAfterNet = 29410,
    keywordNotIdentifier = 29411,
    expectingSignal = 29412,
    tooManySignals = 29413,
    deletePin = 29414,
    renamingPart = 29415,
    swappingGateOnPart = 29416,
    pinsNotSwapped = 29417,
    startingBackAnnotation = 29418,
    backAnnotationEnded = 29419,
    deletingPage = 29420,
    noUnprocessed = 29452,   // "No unprocessed back annotation were found."
    successful = 29453,      // "Successful back annotation."
    previewCaption = 29454,  // "Back Annotate Preview"
    addingPartAs = 29458,
    invalidPinOffset = 2854,    // "Internal error - invalid pin offset"
    noPartForPort = 2901,       // "Part not found "
    cannotOpenEcoFile = 13057,  // "Could not open ECO file"
    previewFileName = 31268,    // "Enter name of eco preview file"
    previewReport = 31273,      // "ECO Preview Report"
};

}  // namespace ecomsg

// The text of a change-order message; another number reads the program's string table (empty
// when it has none).
std::string ecoMessageText(unsigned number);

// The message text with each "%s" or "%d" replaced by the next argument, in order (a placeholder
// without an argument is left out).
std::string ecoFormat(const std::string& text, const std::vector<std::string>& args);
