#include "editor/netlist/schematicaccess.h"

#include "editor/document/schematic.h"
#include "editor/foundation/zfile.h"
#include "editor/model/page.h"

int sdPageCount(schematic& d) { return d.pageCount(); }
int sdLoadPage(schematic& d, int number, page** out) { return d.loadPage(number, out); }
bool sdPageUsable(int loadResult, const page* pg) {
    if (!pg) return false;
    if (loadResult == 0 || loadResult == msgInvalidConnections) return true;
    // The reader keeps what it could read of a page with a damaged record (it stays read); a
    // page with missing symbols is not marked read.
    return (pg->state & (PAGE_READ | PAGE_PROBLEMS)) == (PAGE_READ | PAGE_PROBLEMS);
}
bool sdPageLoaded(const schematic& d, int number) {
    const pageRecord* r = d.findRecord(number);
    return r && r->pg;
}
int sdInvalidPageOffset() { return msgInvalidPageOffset; }
bool sdPageLoadedUnmodified(const schematic& d, int number) {
    const pageRecord* r = d.findRecord(number);
    return r && r->pg && !(r->pg->state & PAGE_MODIFIED);
}
bool sdUnloadUnmodifiedPage(schematic& d, int number) {
    const pageRecord* r = d.findRecord(number);
    if (!r || !r->pg || (r->pg->state & PAGE_MODIFIED)) return false;
    return d.unloadPage(number) == 0;
}
std::string sdFilePath(const schematic& d) { return d.filePath(); }
unsigned sdSetupFlags(const schematic& d) { return d.setupFlags; }
std::string sdInstancePathText(const schematic& d) { return d.instancePathText(); }
std::string sdPathWithExtension(const schematic& d, const char* extension) { return d.pathWithExtension(extension); }

schematic* sdNewDocument(const schematic& d) { return d.newDocument(); }

std::string sdCrossReferenceWorkFile(schematic& d) {
    xrefList* list = d.root() ? d.root()->xref.get() : nullptr;
    if (!list || !list->workFile()) return std::string();
    list->clearRecords();
    // Whatever the list wrote is put in place and its stream let go: the file is the writer's
    // alone, and the list reads it from the start at its next look-up.
    zfile* work = list->workFile();
    if (work->setMode("r+t") != 0 || work->park() != 0) return std::string();
    return work->path().toString();
}
std::string sdInstanceName(const schematic& d) { return d.instancePathValue; }
bool sdIsRoot(const schematic& d) { return d.isRoot(); }
std::string sdHierPathText(const schematic& d) {
    std::string text;
    d.hier.toString(&text);
    return text;
}
std::string sdParentFilePath(const schematic& d) { return (d.parent ? d.parent : &d)->filePath(); }

std::string sdAttributeValue(const schematic& d, const std::string& name) {
    const char* v = d.attributeValue(name.c_str());
    return v ? v : "";
}

std::string sdTranslatorValue(schematic& d, const std::string& toolName) {
    char value[101] = "";
    if (!toolName.empty()) d.translatorValue(toolName.c_str(), value, sizeof value);
    return value;
}
