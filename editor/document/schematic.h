// The schematic document: one object per open design file. It keeps the design's header data
// (counters, library entries, settings sections, instance targets, change records) and one
// page-location record per page, from which each page is read on first use. It reads and writes
// itself as a schematic file:
//
//     *version <major>.<minor> <checksum of the page data>
//     lib "<library path>" <library checksum>          one per symbol library of the design
//     u <next item id>
//     <refdes template> <next number>                  the counters
//     @libraries        library entries ("\"name\" [.slb,.plb]")
//     @analysis         analysis setups (kept line for line until their owner reads them)
//     @tessary          signal-integrity settings (likewise)
//     @targets          instance targets ("t ..." records)
//     @attributes       "a name=value"
//     @translators      attribute records, one per tool
//     @setup            five "<keyword> 0|1" lines
//     @index            "pageloc <number> <offset> <length> <title>", offsets from the page data
//     @status           change records (changelog.h)
//     *page ...         the page blocks, back to back in index order
//
// Designs form a tree: a design opened below a block records its parent; the change and
// simulation state, the cross-reference list and the instance targets live at the root.
// Results are 0 or a string-table message number; problems are reported once through the model's
// message receiver (editor/model/modelhooks.h) by the operation that finds them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "editor/document/changelog.h"
#include "editor/document/designcopy.h"
#include "editor/document/hierpath.h"
#include "editor/document/setupflags.h"
#include "editor/document/xref.h"
#include "editor/foundation/itemlist.h"
#include "editor/libraries/liblist.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/pageservices.h"
#include "editor/model/refdes.h"
#include "editor/model/symitems.h"  // msgInvalidFormat
#include "platform/base/atomicfile.h"
#include "runtime/pathname.h"

class zfile;
class libsymdef;
class pkgdef;

// Message numbers of the document.
enum : int {
    msgUnableToOpen = 2803,          // "Unable to open file"
    msgCannotOpenForWriting = 2804,  // "Cannot open file for writing "
    msgCannotOpenSchematic = 2808,   // "Cannot open file: "
    msgBackupFailed = 2810,          // "Unable to back up the old schematic: schematic written to file: "
    msgNewerVersion = 2811,          // "This schematic was created with a newer version of Draftworks."
    // 2814 "Cannot find symbol:" is the model's msgCannotFindSymbol (symbolmessages.h).
    msgPageDoesNotExist = 2820,     // "Page does not exist"
    msgAnalysisSection = 2829,      // "Analysis section: Improper format or missing"
    msgTempFile = 2851,             // "Cannot open temporary file!"
    msgTempPageFile = 2869,         // "Cannot open temporary page file!"
    msgSectionMismatch = 2881,      // "Internal error: Section mismatch" (never reported)
    msgOnlySameGate = 2891,         // "Only pins in the same gate may be swapped"
    msgParasiticSettings = 2894,    // "Incorrect setting(s) for parasitic extraction, using default(s)"
    msgLocalLibraryMissing = 2935,  // "Local library '%s' not found for '%s'"
    // The design file was written over since it was read or last saved here (by another program
    // or another user's editor); the save asks before it replaces that file.
    msgChangedOnDisk = 2816,
    msgNoPageMemory = 51
};

// Design flags.
enum : unsigned {
    designInSync = 1,
    designNeedsSave = 2,
    designNewFile = 4,
    designEndUnknown = 8,
    designOptimizerPending = 16
};

// Simulation states.
enum : int { simNone = 0, simLaunched = 1, simFailed = 2, simResults = 3, simStale = 4 };

// The version this program writes into the header line.
constexpr int schematicWriterMajor = 16;
constexpr int schematicWriterMinor = 6;

class schematic;

// The design's record of one page: where its bytes are (the design file, or a temporary page
// file of its own after the page was written: `file`, `ownsFile` of the model's record), its
// number and title, and the page once read.
class pageRecord : public pageLocation {
public:
    pageRecord(int pageNumber, long offset, long length, const char* title);
    // The title; a loaded page's PAGETITLE follows.
    void setTitle(const char* title);
    // The number; a loaded page's PAGENO follows.
    void setPageNumber(int n);
    // The page was not read whole from the bytes the record holds (records left out, or its end
    // not found): a save refuses the design rather than write the page short.
    int readPartial = 0;
    // The number of the page whose block in the design file the record names, as the file's page
    // headers give it: the index is mended by it after pages were inserted or deleted and renumbered
    // the records. 0 for a page that has no block in the file (a new one).
    int fileNumber = 0;
    // The file ends inside the page's block as the index gave it (a copy cut short): the page is
    // short however well what is left reads, and a save refuses the design.
    int fileEndsInside = 0;
    // The page's read handed out item ids of the design (items that had none in the file): a read
    // again would hand out others, so the page is not let go to be read again.
    int readTookIds = 0;
};

class schematic : public designLink {
public:
    // --- the file part ----------------------------------------------------------------------
    std::uint32_t savedChecksum = 0;
    int fileMajor = 0, fileMinor = 0, filePatch = 0;
    long dataOffset = 0;
    std::unique_ptr<zfile> file;  // the open design file; null for a new design without a name
    // What the file held when it was read or last saved (its bytes and stamp): the pages not
    // loaded yet are read and copied from it, whatever is written over the file meanwhile.
    std::unique_ptr<designFileCopy> readCopy;

    // --- the document -----------------------------------------------------------------------
    int hierarchicalNetlist = 0;
    int dotParamGlobal = 0;
    std::string useTemplates = "template";
    std::vector<std::unique_ptr<pageRecord>> pageLocations;  // index order
    unsigned flags = 0;
    std::int64_t changeTime = 0;
    int autosaveDirty = 0;
    pathName autosavePath, autosaveXrefPath;
    refdesCounters counters;
    attrPairList attributes;
    attrList translators;
    attrList* targets = nullptr;  // the root owns the entries, a child only the list
    attrList childTargets, pendingTargets, removedTargets;
    std::unique_ptr<xrefList> xref;  // root only
    int refCount = 0;
    std::uint32_t nextId = 1;
    int simState = simNone;
    unsigned setupFlags = 0;
    std::string instancePathValue;
    hierPath hier;
    schematic* parent = nullptr;
    int instanceEdit = 0;
    std::unique_ptr<std::vector<std::string>> librarySpecs;  // null until read or set
    curlibs symbolLibraries;
    pkgliblist packageLibraries;
    // The first library of the design's lists that was there but would not load, at the last
    // loading of the lists: what is wrong with it and its name ("" when every one loaded).
    std::string libraryFailure;
    // The libraries of the design's lists that were not found at the last loading of the lists,
    // as the design names them.
    std::vector<std::string> missingLibraries;
    changeLog changes;
    // The sections another subsystem reads and writes, kept line for line meanwhile.
    std::vector<std::string> analysisLines;
    std::vector<std::string> tessaryLines;
    int hasTessary = 0;

    // targetList: the targets found for a child's instance (the child does not own the entries);
    // null gives an own empty list.
    explicit schematic(attrList* targetList = nullptr, schematic* parentDesign = nullptr);
    ~schematic() override;
    schematic(const schematic&) = delete;
    schematic& operator=(const schematic&) = delete;

    // --- designLink -------------------------------------------------------------------------
    void setModified(int stamp) override;
    void pageChanged() override;
    std::uint32_t nextItemId() override { return nextId++; }
    int pageCount() override { return static_cast<int>(pageLocations.size()); }
    // The netlist names of the design's nets and pins, which the bias display looks its values up
    // by: set by the program from the alias file of the design's last netlist; null, no values.
    std::unique_ptr<netAliasLookup> netAliases;
    // A design below a block without names of its own takes its root's: the netlist is the root's.
    netAliasLookup* aliasLookup() override {
        if (netAliases) return netAliases.get();
        schematic* top = root();
        return top && top != this ? top->netAliases.get() : nullptr;
    }
    // Set when the pages were given bias values; an edit then leaves them there, drawn as out of
    // date from then on.
    bool biasValuesShown = false;
    // The windows of every loaded page of the design show the page anew: its bias values are
    // drawn as out of date once the results are stale.
    void showBiasValuesAnew();
    // At the root: the bias-point file ("<design>.1op") of the run whose values the pages show;
    // empty while no run's values are shown. A page read later shows them too (as out of date
    // after an edit).
    std::string biasResultsFile;
    int hasBiasResults() override;
    biasResultLookup* loadBiasResults() override;
    // A page just read takes the shown run's values (with "BiasBackAnnotate" on): its view
    // points, voltages and currents.
    void showBiasOnReadPage(page& pg);
    // At the root, while positive: the edits under way only show or hide result values, which
    // leaves the results current and their values on the pages.
    int resultsDisplayEdits = 0;
    std::string rootName() override;
    // The instance's path ("HB1.", each level's name and separator; "" at the root): the prefix of
    // its nets' and parts' netlist names.
    std::string hierarchyPathText() override {
        std::string text;
        hier.toString(&text);
        return text;
    }
    int isTopLevel() override { return isRoot() ? 1 : 0; }
    std::string instancePath() override { return instancePathText(); }
    symdef* findSymbol(const char* name) override;
    // A marker or view point's symbol from the editor's marker list (`theMarkerLibraries`).
    symdef* findMarkerSymbol(const char* name) override;
    int targetsApplied() override { return instanceEdit; }
    std::string instanceName() override;
    int attachPageFile(pageLocation* location, zfile* file, long length) override;
    // A page's instance attribute joins the pending ones (`addPendingTarget`) unless it is one of
    // the design's already. 0.
    int storeInstanceAttribute(targetAttr* a) override;
    // An optimizer part read from a page takes the values of the design's ".opt" file (when the
    // file cannot be read the root remembers to write it from the part); a second one, or one
    // below the top, keeps its own and is reported (2905, 2906) with its place.
    void optimizerPartRead(part* p) override;
    // The root's optimizer parameters changed: its ".opt" file is written from the part.
    void setOptimizerChanged() override;
    // A saved optimizer part whose parameters changed writes them to the root's ".opt" file.
    void optimizerPartWritten(part* p) override;

    // A new empty document of this one's kind, for a design opened below it by a run that opens
    // block schematics itself (the caller owns it).
    virtual schematic* newDocument() const { return new schematic; }

    // --- root and relatives -----------------------------------------------------------------
    bool isRoot() const { return !parent || parent == this; }
    schematic* root();
    void setInstance(const hierPath* path, const char* instancePathText);
    std::string instancePathText() const;

    // --- change state (at the root) ---------------------------------------------------------
    void touch();
    void setModifiedFlag(int v);
    bool needsSave() const { return (flags & designNeedsSave) != 0; }
    void markNeedsSave();

    // --- simulation state -------------------------------------------------------------------
    void simulationLaunched();
    void simulationFinished(int failed);
    bool isSimulationRunning() { return root()->simState == simLaunched; }
    bool areResultsStale() { return root()->simState == simStale; }
    int hasSimulationResults() override;
    // modified, flags, autosave mark and change time out to and back from a record.
    void saveModifiedState(std::int64_t record[4]) const;
    void restoreModifiedState(const std::int64_t record[4]);

    // --- attributes ("@attributes") ---------------------------------------------------------
    const char* attributeValue(const char* name) const;
    void setAttribute(const char* name, const char* value);
    void removeAttribute(const char* name);
    const char* implementationName() const;
    void setImplementation(const char* value);
    void updatePathSeparator();
    bool isImplementation(const char* name) const;
    bool hasImplementation() const;
    const char* title() const { return attributeValue("TITLE"); }
    void setTitle(const char* value) { setAttribute("TITLE", value); }
    // The root's "SimDataSigDigits", else the editor's setting.
    int simDataSigDigits();
    void setSimDataSigDigits(int n);
    // A reference template with its '?' filled from the design's counters.
    std::string expandRefdes(const char* templ);
    void storeNetlistSettings();
    void takeNetlistSettings();

    // --- translators ------------------------------------------------------------------------
    // The value of the root's translator of that name into the buffer (at most size - 1
    // characters); an empty buffer when the name is unknown.
    void translatorValue(const char* name, char* buffer, int size) override;

    // --- setup flags ------------------------------------------------------------------------
    void setSetupFlag(unsigned bit, bool on);

    // --- file names -------------------------------------------------------------------------
    std::string filePath() const;
    // The same to the page model through its design link (a part's view found beside its design).
    std::string filePath() override { return static_cast<const schematic&>(*this).filePath(); }
    // The design's path with another extension; empty without a file name.
    std::string pathWithExtension(const char* extension) const;
    std::string subcircuitPath() const;
    std::string simulatorOutputPath();
    // 1 when the design's ".cnl" file exists; its "@dslfiles" lines into out (when given).
    int dslFileList(std::vector<std::string>* out) const;

    // --- the file ---------------------------------------------------------------------------
    int read(const char* path);
    int open(const char* path, const char* mode);
    int createNew(const char* path);
    // A new design named path whose file does not exist: nothing is made on disk (the first save
    // writes the file). 0, or msgCannotOpenForWriting for an empty path.
    int nameNew(const char* path);
    // Writes the header and sections into `out`; *dataStart the position after them.
    int writeSections(long* dataStart, zfile& out, attrList* extraTargets);
    int save(const char* path);
    // `overwriteChanged`: the user chose to write this design over a file that was changed on
    // disk since it was read (without it, such a save returns msgChangedOnDisk and changes
    // nothing).
    int save(const char* path, bool overwriteChanged);
    // The design file was written over since this design read or last saved it.
    bool changedOnDisk() const;
    // The file that holds the design after a save that could not back up the old file
    // (msgBackupFailed); empty otherwise.
    const std::string& savedCopyPath() const { return savedCopyPath_; }
    // The autosave copy (".scv", ".xrv") when the design changed since the last save or autosave
    // (or with force). sectionTargets are written into its "@targets" section as well, and the
    // values of xrefTargets go into its cross-reference copy: an instance hands its pages'
    // instance values to its parent's autosave this way.
    int autosave(const char* extension, const char* xrefExtension, int force, attrList* sectionTargets = nullptr,
                 attrList* xrefTargets = nullptr);
    int writeAutosave(const char* path, const char* xrefPath, attrList* sectionTargets = nullptr,
                      attrList* xrefTargets = nullptr);

    // --- pages ------------------------------------------------------------------------------
    pageRecord* findRecord(int n) const;
    int getPage(int n, page** out);
    // Reads page n when it is not loaded yet (never twice); the page stays attached even when the
    // read reported a problem. loadPage recovers from a wrong offset (2944): the index is rebuilt
    // from the page headers, the design needs saving and every other page is read at once.
    int readPage(int n, page** out);
    int loadPage(int n, page** out);
    int unloadPage(int n);
    // Lets page n go when a read of it gives the same page again and nothing of it lives only in
    // memory: no change, no undo or redo step, a whole read without problems, no ids handed out
    // by its read. True when it went. The caller makes sure no window shows it.
    bool releaseUnchangedPage(int n);
    page* insertPage(int n, const char* title);
    // The title block "dfltTitleSym" names, from the design's symbol libraries, placed on the
    // page as an annotation in the bottom right corner of the sheet's drawing area, as part of
    // the page's making: the page and the design stay as unmodified as they were. 0, also when
    // the item is empty or the page has a title block; 2814 when the symbol is not found
    // (reported with its name); 1 when it is no annotation symbol.
    int placeTitleBlock(page* pg);
    // Adopts a page (taken from its earlier record) as page n: its items get ids of this design.
    int insertExistingPage(int n, page* pg, const char* title);
    // The parts and ports of page n read into a new page the caller deletes; the record is left
    // as it was. 0 or 2839.
    int readPageHead(int n, page** out);
    // Page n of another design becomes page newNumber of this one, written to its temporary page
    // file.
    int copyPageFrom(schematic& source, int n, int newNumber);
    // Element n - 1 the title of page n.
    std::vector<std::string> pageTitles() const;
    int deletePage(int n);
    int rescanPageOffsets();
    // Why page n was read only in part, in the user's words ("the file ends inside it"); empty when
    // it was read whole or is not loaded.
    std::string partialPageReason(int n);
    // What a save of a design with a page read only in part says: which page, why, and that the
    // file is kept; empty when every page was read whole.
    std::string notSavedText();
    // Every loaded page with changes (new or modified) into its temporary page file; the first
    // error (2899 for a page that still shows "UNKNOWN" symbols).
    int writeChangedPages();
    // Whether every page copied from the design's file unchanged has its own whole block there.
    bool unchangedBlocksFit();
    // The page writer hands over the temporary page file it wrote page n into.

    // --- change records ---------------------------------------------------------------------
    bool isNetlistCurrent(const char* tool);
    bool hasPackagingRecord();
    bool isAnnotated() const;
    bool hasErcErrors() const;

    // --- instance targets -------------------------------------------------------------------
    attrList* findTargets(const char* instancePathText);
    void retarget(attrList* fromList);
    void clearTargets();
    void applyTargets(int on);
    void applyTargetsToPage(page* pg);
    void setTargetsMark(int reset);
    void addPendingTarget(targetAttr* target);
    void commitTargets();
    int unannotateTargets(int mode, page* pg);
    int removePackagingTargets();
    // One value per target and name: the newest an item can show (not off its page) is the
    // value, the others are marked superseded; an entry no page version, open instance or list
    // below still names is freed. A superseded entry that a page shows again (undo) is the value
    // again. Run before the targets are written and when they are committed.
    void settleTargets();
    // Every instance attribute that a loaded page of this design or of a design open below it
    // holds (any part version, current or kept by the history, and the page's lists), and the
    // entries the designs below list.
    void collectHeldTargets(std::unordered_set<const attribute*>& held);
    // Designs opened below this one that are still open; each enters itself and leaves as it
    // goes.
    std::vector<schematic*> openChildren;
    // An instance's superseded values that its pages' history still holds: kept (owned) until
    // no version names them, or until the design goes after its pages.
    attrList keptTargets;
    // Entries this design dropped (unannotation, packaging targets removed) that a part version
    // or a list named by `collectHeldTargets` still held then: owned, neither written, applied
    // nor handed up, and freed at a settling once nothing names them, or after the pages.
    attrList droppedTargets;
    void setTargetById(const char* target, int id, const char* value);
    void setTargetByName(const char* target, const char* name, const char* value);
    int setInstanceAttribute(const char* name, const char* value, const char* reference, const char* gate);
    int swapGates(const char* refA, const char* gateA, const char* refB, const char* gateB);
    // Pin and gate swaps named by pin numbers of a reference (or two), through the package of the
    // reference's component (the symbol's pins when there is no package).
    int swapPins(const char* numberA, const char* numberB, const char* reference);
    int swapGatesOfPins(const char* numberA, const char* numberB, const char* reference);
    int swapGatesByPins(const char* refA, const char* numberA, const char* refB, const char* numberB);
    // The root's cross-reference list and its work file (xrefedits.cpp): writeXref puts the
    // records into the work file and lets them go (the packager then rewrites the file); readXref
    // reads the work file back; checkXref asks whether there is a list. 0, 2883 without a list
    // (reading: or without a readable work file), or the file's error.
    int writeXref();
    int readXref();
    int checkXref();

    // --- library lists ----------------------------------------------------------------------
    int loadLibraries();
    int reloadLibraries();
    int setLibrarySpecs(const std::vector<std::string>& entries);
    void copyLibrarySpecs(std::vector<std::string>& out) const;
    bool hasLibrarySpec(const char* path) const;
    int addSymbolLibrarySpec(const char* name);
    // One entry for the two libraries (named after the symbol library, else the package library)
    // and the libraries in the design's lists; the managers take a library they do not know.
    int addLibraries(genericLib* symbols, genericLib* packages);
    // Every occurrence of each given library out of the design's list of its kind; the number of
    // libraries given.
    int removeLibraries(genericLib* symbols, genericLib* packages);
    int removeLibrarySpec(const char* name);
    // The libraries of a programmable-logic family (the FPGA configuration's names for it): 0, or
    // 1215 for a family the configuration does not name.
    using familyLibraries = std::function<int(const std::string& family, std::vector<std::string>* names)>;
    // Switches the design to another family's libraries: the names of the family its FAMILY
    // attribute names out of its list, FAMILY set, the new family's names in, the libraries loaded.
    // Nothing without a family or a table. 0 or the first error (the table's first).
    int setFamily(const std::string& family, const familyLibraries& librariesOf);
    libsymdef* findSymbolDef(const char* name);
    pkgdef* findPackageDef(const char* name, const char* preferredLibrary);
    void collectSymbolLibraries(curlibs& list) const;
    void collectPackageLibraries(pkgliblist& list) const;
    // The package libraries along the design tree (this design's list, then its parents', the
    // root's with the program's global list) as the page reader binds parts to their packages.
    ::packageLibraries* packageLibs() override;

    // The current time of the document's clock.
    static std::int64_t now() { return changeNow(); }

private:
    std::unique_ptr<::packageLibraries> packageChain_;  // made on first use; asks the lists each time
    char* readHeader(char* line, int* failed);
    char* readLibrarySpecs(char* line, int* status);
    char* readKeptSection(char* line, const char* keyword, std::vector<std::string>& lines, int* present, int* status);
    char* readTargets(char* line, int* status);
    char* readAttributes(char* line, int* status);
    char* readTranslators(char* line, int* status);
    char* readSetup(char* line, int* status);
    char* readIndex(char* line, int* status);
    char* readStatus(char* line, int* status);
    void deriveStateFromRecords(changeRecord* lastN);
    int readFailure(const char* section, const char* line);
    // Writes the design (sections, then what pageSource_ gives) into a replacement of `target`,
    // which takes the old file's place only when everything was written.
    // `links`: followed for the design's own name, replaced for the copies the program makes.
    int writeDesignTo(const std::string& target, long* dataStart, std::vector<long>* lengths, attrList* extraTargets,
                      plat::NewFile access, plat::Links links = plat::Links::replaced);
    // Every record's bytes in index order into `out`, or only into the checksum.
    int copyPageData(zfile* out, std::uint32_t* sum);
    // The page writer, into the record's own temporary page file or at the position of a file.
    int writePageToTempFile(pageRecord* record);
    int writePageInto(page* pg, zfile& out, long* length);
    std::function<int(zfile&)> pageSource_;
    std::string savedCopyPath_;
    // The file the records of the pages not changed point into: the copy taken at the read or
    // save, else the design file itself.
    zfile* pageBytes() const;
    void takeReadCopy();
    // The library paths of the "lib" header lines as the file wrote them, and the folder of the
    // file being written: a library named relatively is written so again while that name still
    // finds it from there.
    std::vector<std::string> libLineNames_;
    std::string writingFolder_;
    int writeLibLines(zfile& out) const;
    void shiftTargetPages(int first, int last, int delta);
    void showPageCount();
    // Drops the targets `drop` picks (each leaves the pending list too; at the root freed, or
    // parked while something names it) with the design marked changed, and marks the design's
    // packaging out of date.
    void dropTargets(const std::function<bool(targetAttr*)>& drop);
    bool ownsTargetEntries() const { return isRoot(); }
    // Takes an entry this design owns off its lists: freed, or parked in droppedTargets while
    // `named` (something still holds it).
    void letTargetEntryGo(targetAttr* t, bool named);

    char lineBuffer_[1024];
    std::unique_ptr<attrList> ownTargets_;
    schematic* enteredIn_ = nullptr;  // the design whose openChildren lists this one
};

// Document reports go to the model's message receiver: the number and its detail text.
void documentReport(int message, const std::string& text);
