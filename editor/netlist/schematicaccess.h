// The questions the netlister's design adapter asks of the schematic document, answered in a unit
// of their own: the document's "@setup" flag names and message numbers meet the netlister's
// namesakes in no translation unit.
#pragma once

#include <string>

class page;
class schematic;

int sdPageCount(schematic& d);
int sdLoadPage(schematic& d, int number, page** out);
// The page a load gave is walked: read whole, read with bad connections dropped (2809), or read
// on past a damaged record (the walk names the page). A page read with missing symbols is not.
bool sdPageUsable(int loadResult, const page* pg);
// Page n is in memory (a window may show it).
bool sdPageLoaded(const schematic& d, int number);
// The load result of a page read from a wrong offset (the index was rebuilt).
int sdInvalidPageOffset();
// Unloads page n unless it holds changes not written anywhere (modified); true when unloaded.
bool sdUnloadUnmodifiedPage(schematic& d, int number);
// Page n is in memory and holds no such changes: sdUnloadUnmodifiedPage would unload it.
bool sdPageLoadedUnmodified(const schematic& d, int number);
std::string sdFilePath(const schematic& d);
unsigned sdSetupFlags(const schematic& d);
std::string sdInstancePathText(const schematic& d);
std::string sdPathWithExtension(const schematic& d, const char* extension);
// A new empty document of the kind of d (the caller owns it).
schematic* sdNewDocument(const schematic& d);
// The work file of the root's cross-reference list, its records and its stream let go so that
// the list reads what is written into the file at its next look-up; empty without a list (or
// when its work file cannot be settled).
std::string sdCrossReferenceWorkFile(schematic& d);
std::string sdInstanceName(const schematic& d);
bool sdIsRoot(const schematic& d);
std::string sdHierPathText(const schematic& d);
std::string sdParentFilePath(const schematic& d);
// The top design's translator setting for the tool name, up to 100 characters; empty when none.
std::string sdTranslatorValue(schematic& d, const std::string& toolName);
// The value of the document's attribute; empty when it has none.
std::string sdAttributeValue(const schematic& d, const std::string& name);

// The netlister's view of a document (a schematicNetlistDesign), for code that sees the document's
// header and not the netlister's; released with releaseNetlistDesign.
class netlistDesign;
netlistDesign* makeNetlistDesign(schematic& d);
void releaseNetlistDesign(netlistDesign* design);
