// One sheet of a schematic design. The page owns every item placed on it in nine typed lists (every
// version of every item, deletion records included), its border, its own attributes (page number,
// title, simulation-only mark), its sheet size, the two time stamps and the touched list of the
// edit-step machinery, a second junction list for junctions taken out of the circuit, and four
// lists of instance attributes.
//
// The page reaches its design through `designLink`, which the design document implements; the
// model itself links no document code. Some operations are known by other names in the wire, bus
// and document code: setLocation = setOwner, addStandardAttributes = addPageAttributes (which gives
// only PAGETITLE and PAGENO there; the four are written here).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/draw/damage.h"
#include "editor/model/pagelists.h"
#include "editor/model/pointermap.h"
#include "editor/model/spatialindex.h"
#include "editor/model/symbolmessages.h"

class pageLocation;  // below
struct pageReleaseBatch;
struct nearLookups;
class lendNearLookups;
class pindef;
class symdef;
class zfile;

class annotation;
class attrList;
class biasResultLookup;
class hierPath;
class netAliasLookup;
class refdesCounters;
class segment;
class stringList;
class packageLibraries;
class pageLocation;
class symdef;
class targetAttr;
class zborder;

// What the page needs of its design.
class designLink {
public:
    virtual ~designLink() = default;
    int modified = 0;  // the design's modified field
    // Marks the design modified; newChangeTime gives it a new change time.
    virtual void setModified(int newChangeTime) = 0;
    // A page of the design changed without an edit of its own (a text or graphic edited in place,
    // a mend made while reading): the design has unsaved work, for the autosave and the change
    // mark, without a new change time.
    virtual void pageChanged() {}
    // The design's next free item id.
    virtual std::uint32_t nextItemId() = 0;
    // The next item id the design will hand out, without taking it; 0 when the design cannot tell
    // (the page check then leaves item ids unchecked).
    virtual std::uint32_t peekNextItemId() { return 0; }
    virtual int pageCount() { return 0; }
    // The name of the root design (the parent's when there is one).
    virtual std::string rootName() { return std::string(); }
    // The root design's data-collection setting is "all data".
    virtual int collectsAllData() { return 0; }

    // --- simulation and connection checks (pageservices.h) -----------------------------------
    // The design's hierarchy path text: every instance name followed by its separator, empty at
    // the root. It is the prefix of the net names of markers, view points and bias values.
    virtual std::string hierarchyPathText() { return std::string(); }
    // The design's instance name as located messages show it.
    virtual std::string instanceName() { return rootName(); }
    // The alias lookup of the design (the parent design's when it has one); null: none.
    virtual netAliasLookup* aliasLookup() { return nullptr; }
    // 1 when the root design holds bias-point results (its output file and data).
    virtual int hasBiasResults() { return 0; }
    // The results of the ".1op" file beside the design file (the parent's when there is one),
    // with the design's significant digits; the caller deletes them. Null for an empty file
    // name, a missing file or results that do not load.
    virtual biasResultLookup* loadBiasResults() { return nullptr; }
    // 1 when the design (the parent design when there is one) has a file path.
    virtual int hasFilePath() { return 1; }
    // The design's reference counters; null: none (a template is then taken as it stands).
    virtual refdesCounters* referenceCounters() { return nullptr; }
    // 1 while the design is being edited as an instance of a block (edits that change the
    // design for every instance, such as a port's label, are refused then).
    virtual int editingInstance() { return 0; }
    // 1 while the root design holds simulation results (bias values on pins are current then).
    virtual int hasSimulationResults() { return 0; }
    // The design's package libraries (null: packages are not looked up).
    virtual packageLibraries* packageLibs() { return nullptr; }
    // Marks the root design's optimizer parameters as changed (written at the next save).
    virtual void setOptimizerChanged() {}
    // An optimizer part was read: the root design reads its optimizer file into the part
    // (`part::setOptimizerParameters`), or marks the parameters changed when it cannot.
    virtual void optimizerPartRead(part* p) { (void)p; }
    // An optimizer part was written: when its parameters changed, the root design writes them to
    // its optimizer file.
    virtual void optimizerPartWritten(part* p) { (void)p; }
    // The design's file path ("" while it has none).
    virtual std::string filePath() { return std::string(); }
    // --- what reading and writing a page's file section needs (pagefile.cpp) ----------------
    int hasPartsMark = 0;      // 1 once a page read a part record
    int hasParamPartMark = 0;  // 1 once a page read a part of the symbol "subparam"
    // The symbol definition of that name from the design's symbol libraries; null when missing.
    // The page asks for "UNKNOWN" to stand in for a symbol that is missing.
    virtual symdef* findSymbol(const char* name);
    // A symbol from the marker-symbol libraries; the reader takes it only when its type is 'e'.
    virtual symdef* findMarkerSymbol(const char* name);
    // 1 while the design shows its instance-specific attribute values: pages are not written then.
    virtual int targetsApplied() { return 0; }
    // Reports a message of a page read or write with its place: the page number (-1 when none)
    // and the position (null when none). The base hands it to the model's message receiver.
    virtual void reportAt(unsigned message, const char* extra, int pageNumber, const point* at);
    // A page was written to a temporary page file: the record takes the file (offset 0, that
    // length; the record's earlier temporary file is deleted) and the design needs saving. 0.
    virtual int attachPageFile(pageLocation* location, zfile* file, long length);

    virtual void translatorValue(const char* name, char* buffer, int size);
    // The design's instance path text.
    virtual std::string instancePath() { return std::string(); }
    // 1 for a design with no parent (or its own parent): its hierarchical ports take stimuli.
    // The design document answers it; a link that cannot tell is taken as nested.
    virtual int isTopLevel() { return 0; }
    // Takes an instance attribute of a page into the design's list of instance attributes (an
    // earlier one there of the same target and name is superseded by it). 0 when the design took
    // it (it owns it from then on); 1 when this design keeps no such list (the page keeps it).
    virtual int storeInstanceAttribute(targetAttr* a) {
        (void)a;
        return 1;
    }
};

// One item a netlist-name search found: the design and page holding it, the item (a wire's or
// bus's segment, a part, a port) and, for a part, the index of the pin that carries the name
// (-1 otherwise).
struct foundItem {
    designLink* design = nullptr;
    schitem* item = nullptr;
    page* pg = nullptr;
    int pin = -1;
};

// The design's record of one page (file position, number, title); it points back at the page.
// The design's page index extends it. The file is either the design's own file (not owned) or a
// temporary page file the page was parked in, which the record owns and deletes from the disk when
// it lets it go: such files are made unique and private (mode 0600, exclusive creation) for each
// page written, so two designs, or two processes, never share one.
class pageLocation {
public:
    page* pg = nullptr;
    int number = 0;
    std::string title;
    long offset = -1;
    long length = 0;
    zfile* file = nullptr;  // where the record is; owned when ownsFile
    int ownsFile = 0;       // 1: a temporary page file of this record

    pageLocation() = default;
    virtual ~pageLocation();
    pageLocation(const pageLocation&) = delete;
    pageLocation& operator=(const pageLocation&) = delete;

    // Positions the file at the record's offset: 0, 2821 "Unable to open temporary page file"
    // without a file or with length 0, or the file's seek error.
    int openForRead();
    // After a read that stopped at `line` (null: the end of the file): 0 when the bytes of the
    // record up to that line are exactly the stored length, else 2944 "Invalid Page Offset".
    int checkRecordEnd(zfile* f, const char* line) const;
    // Whether the record's bytes are a page's whole block as they stand (a page header line at the
    // offset, a line end just before offset + length and there a page header or the end of the
    // file) before they are copied unread: 0, or 2944 "Invalid Page Offset". The file's position
    // is left where it was.
    int checkBlock();
    // Points the record at a place in the design's file (not owned); a temporary page file held
    // before is deleted.
    void setFile(zfile* designFile, long atOffset, long byteLength);
    // Takes a temporary page file holding the record at offset 0 with that length; the one held
    // before is deleted.
    void attachTempFile(zfile* tempFile, long byteLength);
    // Deletes the temporary page file (from the disk too) when the record holds one.
    void dropTempFile();
    int hasTempFile() const { return ownsFile && file; }
};

// Message numbers of the page file section (a missing symbol's under their names in
// symbolmessages.h).
constexpr int msgInvalidConnections = 2809;  // "Invalid connection(s) occured during readin. Connection deleted."
inline constexpr auto msgSymbolMissing = msgCannotFindSymbol;
constexpr int msgNoTempPageFile = 2821;  // "Unable to open temporary page file"
inline constexpr auto msgUnknownStandInMissing = msgNoUnknownSymbol;
constexpr int msgSymbolsNotFound = 2839;       // "One or more symbols could not be found."
constexpr int msgPinNotFound = 2852;           // "Pin not found: "
constexpr int msgReconnecting = 2853;          // "Reconnecting due to possible pin change(s): "
constexpr int msgPinMoved = 2877;              // "Pin has moved: "
constexpr int msgPinRenamed = 2878;            // "Pin name has changed:"
constexpr int msgUnknownSymbolsOnPage = 2899;  // "Page has unknown symbols.  Replace or delete them prior to saving."
constexpr int msgInvalidPageOffset = 2944;     // "Invalid Page Offset"
constexpr int msgInvalidPageEnd = 2945;        // "Invalid end of page"
constexpr int msgPartBecamePort = 28819;       // "Symbol '%s' referenced by part '%s' changed from a part to port."
constexpr int msgPortBecamePart = 28820;       // "Symbol '%s' referenced by port '%s' changed from a port to part."

// page::write's answer when it wrote nothing because the design shows instance-specific values
// (not a message: the design takes them off before it saves).
constexpr int pageNotWritten = -1;

// 1 when the line ends a page record: with more than one page a null line (the end of the file) or
// one beginning with "*page" (any case); with one page only the end of the file.
int isPageEnd(designLink* design, const char* line);

// State word values and bits.
enum : int {
    PAGE_NEW = 1,
    PAGE_READ = 2,
    PAGE_TEMPFILE = 4,
    PAGE_MODIFIED = 0x08,
    PAGE_PROBLEMS = 0x20,
    PAGE_CHANGED = 0x40,
    // The read left records out (damaged, unreadable, or the page's end not found): the page is
    // not what its bytes hold, and a save must not take it for them.
    PAGE_PARTIAL = 0x80
};

// The change notice of a page: what a commit, an undo, a redo or a page-wide edit touched, as the
// windows showing the page hear it. Boxes are in page coordinates; `wholePage` asks for all of it
// (a page-wide edit, or a step that touched too much to list). `closing` is the last notice a page
// sends, from its destructor: a window drops the page then and hears nothing more from it.
enum class pageChangeKind { commit, undo, redo, pageWide, closing };
struct pageChange {
    pageChangeKind kind = pageChangeKind::commit;
    std::vector<box> boxes;
    bool wholePage = false;
};

// A receiver of a page's change notices (a window, a view of a window). It subscribes with
// `page::subscribe` and leaves with `page::unsubscribe`; the page never owns it.
class pageObserver {
public:
    virtual ~pageObserver() = default;
    virtual void pageChanged(page& pg, const pageChange& change) = 0;
};

// The modified state saved around a command that may be cancelled.
struct pageModifiedState {
    int state = 0;
    int designModified = 0;
};

class page {
public:
    jnlist junctions;
    partlist parts;
    portlist ports;
    culist wires;
    graphlst graphics;
    culist buses;
    simlist viewPoints;
    annlist annotations;
    markerlist markers;
    zborder* border = nullptr;           // owned
    attrList* pageAttributes = nullptr;  // owned
    int state = PAGE_NEW;
    // The message of the first record the last read left out (0: none): why the page is partial.
    int firstDamage = 0;
    pageLocation* location = nullptr;
    designLink* design = nullptr;
    int reserved = 0;
    int ownWidth = 0;
    int ownHeight = 0;
    int sheetLetter = 'A';
    int unitLetter = 'i';
    attrList* heldInstanceAttributes = nullptr;     // owned
    attrList* definedInstanceAttributes = nullptr;  // owned
    std::int32_t currentStamp = 1;                  // the current edit step
    std::int32_t highestStamp = 1;                  // the redo limit
    list2p touched;                                 // items touched in the current edit step
    jnlist parkedJunctions;                         // no page: iterated raw
    attrList* retiredInstanceAttributes = nullptr;  // refers only
    attrList* supersededDefinitions = nullptr;      // refers only
    int scopeOpen = 0;
    int stepBegun = 0;

    // The first argument is not used. The sheet letter comes from the configuration item
    // "pageSize" ('A' when that is no sheet letter), a user size from the user-size items.
    page(int ignored, designLink* design, pageLocation* location);
    virtual ~page();
    page(const page&) = delete;
    page& operator=(const page&) = delete;

    // The page check; 1 when sound.
    virtual int verify(int mode);

    // Deletes every item of every list (junctions first, then parts, ports, wires, graphics,
    // buses, annotations, view points and markers from tail to head, then the parked junctions)
    // and every page attribute; every list ends empty.
    void deleteEveryItem();
    void setLocation(designLink* newDesign, pageLocation* newLocation);
    int getNumber() const { return location ? location->number : 0; }
    std::uint32_t nextItemId();

    // --- adding and removing items -----------------------------------------------------------
    // The joining of parts, ports, wires and buses is filled in with the connection support; the
    // list, stamp and modified rules are complete.
    int addPart(part* p, list2p* rebuilt, int relinkOnly);
    int addPort(port* p, list2p* rebuilt, int relinkOnly);
    int addSimViewPoint(setviewpt* v, list2p* rebuilt, int relinkOnly);
    int addMarker(marker* m, list2p* rebuilt, int relinkOnly);
    copper* addWire(copper* w);
    copper* addBus(copper* b);
    int addGraphic(schGraph* g);
    int addAnnotation(annotation* a);
    int addJunction(junction* j);
    int removePart(part* p);
    int removePort(port* p);
    int removeGraphic(schGraph* g);
    int removeAnnotation(annotation* a);
    copper* removeWire(copper* w);
    copper* removeBus(copper* b);
    int removeSimViewPoint(setviewpt* v);
    int removeMarker(marker* m);
    int removeJunction(junction* j);
    // Joins the wire with every visible wire that touches it (a wire of an earlier step through its
    // version): the first touching wire absorbs the others and `w`; the absorbed wires go to
    // `rebuilt`. The surviving wire, or null when nothing touched (or a version failed).
    copper* mergeTouchingWires(copper* w, list2p* rebuilt);
    // Joins the bus with every visible bus that touches it (`bus::joinBus`; unnamed ones first,
    // one of an earlier step through its version). The bus that took `b` over, or null when `b`
    // (or its id) stands, nothing touched or a version failed. (The wire and bus code knows it as
    // joinBuses.)
    copper* mergeTouchingBuses(copper* b, list2p* changes);
    // Every bus gives its LABEL to its segments as member text (see `copper::propagateBusLabel`).
    void propagateBusLabels(int all);
    // Every bus clears its member texts and picks its label segment again.
    void resetBusLabelSegments();
    // Clears the marked-for-delete flag (0x10) of every current junction.
    void clearJunctionMarks();
    // The page's global and interface net names: global port labels into `globals` (value the
    // name), the nets of parts' hidden pins ("ipin(<pin>)" attributes) too; interface ports as
    // copies into `interfacePorts` (of two with one label, the one with a stimulus), else their
    // labels into `interfaceNames`. With `unlabelled`, interface ports without a label count too.
    // 0, or 2937 after reporting a hidden pin assigned to no net.
    int collectGlobalNets(attrList* globals, portlist* interfacePorts, attrList* interfaceNames, bool unlabelled);
    // A junction off the page is parked (kept for undo); 1 when it was not parked yet. Unparking
    // takes it out of the parked list: 1 when it was there. A step given up puts the junctions of
    // earlier steps it moved back where they were.
    int parkJunction(junction* j);
    int unparkJunction(junction* j);

    // The visible current item with that id in any list (segments are found with their wire or
    // bus), or null. Junctions have no id and are not searched.
    schitem* findItem(std::uint32_t id) const;

    // --- change notice ----------------------------------------------------------------------
    // The windows of the page subscribe here; a receiver subscribed twice hears once.
    void subscribe(pageObserver* observer);
    void unsubscribe(pageObserver* observer);
    int observerCount() const { return static_cast<int>(observers_.size()); }
    // What the model's edits draw on: the recorder of the areas the current edit changed, or null
    // while nobody listens (the model then draws its edits on nothing at all). Past
    // `wholeViewDamage` drawings since the last notice (an edit of a great many items: Delete of a
    // whole page, its Undo) null too: the next notice asks the windows for all they show of the
    // page, which is what the many areas would come to, and each item's area is not worked out.
    static constexpr int wholeViewDamage = 2048;
    drawenv* damage() {
        if (observers_.empty() || damageWhole_) return nullptr;
        if (++damageDrawn_ > wholeViewDamage) {
            damageWhole_ = true;
            return nullptr;
        }
        return &damage_;
    }
    // A window shows the page (its edits are drawn for it).
    bool shown() const { return !observers_.empty(); }
    // Sends the areas gathered since the last notice (with `wholePage`, the whole page) to every
    // receiver and forgets them. Commit, undo and redo send their own; a page-wide edit outside an
    // edit step calls `notifyWholePage`.
    void notifyChange(pageChangeKind kind, bool wholePage = false);
    void notifyWholePage() { notifyChange(pageChangeKind::pageWide, true); }
    // A number that changes whenever the page's items may have changed (an edit step begun, given
    // up or committed, an undo, a redo, a page-wide edit, the symbols looked up again), unique over
    // every page of the run: what was worked out from the items holds while the number stands.
    std::uint64_t revision() const { return revision_; }
    void touch();

    // --- step names (editcommand.h) ----------------------------------------------------------
    // Names the current edit step for the Undo and Redo menu items ("Move", "Edit Attributes").
    void setStepName(const std::string& name);
    // The name of the step an undo (a redo) would take back (bring back); empty when it has none
    // or there is no such step.
    std::string undoStepName() const;
    std::string redoStepName() const;

    // The look-ups by place an edit step lent this page for its joins (itemsnear.h), or null.
    nearLookups* lentLookups() const { return lentLookups_; }
    // A wire or bus of the page changed its extent in place: the look-ups lent, if any, find it
    // where it now lies (itemsnear.cpp).
    void coppersReshaped(schitem* copperItem);

    // --- where items lie (spatialindex.h, pagegrid.cpp) -------------------------------------
    // The index of the visible items of the eight item lists, brought up to date first (built
    // again when the lists changed in a way the edit steps did not report).
    const itemGrid& spatialIndex();
    // The visible items whose full bounds meet the area, in the pick order (graphics, wires,
    // buses, parts, ports, annotations, view points, markers; list order within each).
    void itemsIn(const box& area, std::vector<schitem*>& out);
    // The same for the items that may answer a pick at the point (the pick tolerances and the
    // reach of a selection handle; pagefind.cpp).
    void itemsInPickReach(const point& p, std::vector<schitem*>& out);
    // Code that moves or reshapes items outside an edit step (a reader, a page-wide edit that
    // changes items in place) says so here; the index is built again at the next query.
    void itemsChanged();

    // --- drawing, state and attributes ------------------------------------------------------
    // Draws every visible item on the device; with an area, only the items that meet it (found
    // through the spatial index), for a window that repaints a part of its view.
    int drawArea(drawenv* dev, int mode, const box& area);
    int draw(drawenv* dev, int mode);
    void markModified(int notifyDesign);
    int setAttributeValue(int id, const char* value);
    int setAttributeByName(const char* name, const char* value);
    attribute* findAttribute(const char* name, const char* value) const;
    int isSimulationOnly() const;
    void setSimulationOnly(int on);
    void clearBiasValues();
    void addStandardAttributes();
    void rootDesignName(std::string* out) const;
    // Forwarded to the design: a translator's value; the page's path text (the design's instance
    // path followed by the page number and ';').
    void translatorValue(const char* name, char* buffer, int size) const;
    void pathText(char* buffer, int size) const;
    // Sets the current device's extents to the drawable area of the page's sheet (with the
    // sheet-size table; nothing until then).
    void setDeviceExtents();
    marker* findMarker(const char* label, const char* node) const;
    void saveModifiedState(pageModifiedState* record) const;
    void restoreModifiedState(const pageModifiedState* record);

    // Every visible item gives up its instance attributes and takes its own back.
    void removeTargetAttributes();
    // Every visible item recomputes its attribute text extents (after a zoom change).
    void updateTextExtents();
    // Hands an item's junctions to another version: with mode 1 the item first parks its
    // junctions and a non-zero answer of that ends it; then, when `other` is given, the item moves
    // its junctions to it. The result of the last step.
    int linkVersions(schitem* item, schitem* other, int mode);

    // --- time stamps and versions -----------------------------------------------------------
    void advanceTimestamp();
    void stepBack();
    // The item's time stamp (and its owning wire's or bus's) becomes the current one.
    void stampItem(schitem* item);
    // The version of `item` for the current edit step: a not-reverted version in the touched
    // list with the same id (for an item without id, one whose ancestor is the item), else a new
    // one from the item's newVersionCopy, added to the touched list. Null when none can be made.
    schitem* versionFor(schitem* item);
    // Adds the item to the touched list unless it is there; 1 when added. removeTouched takes it
    // out (1 when it was there); clearTouched empties the list. Use these rather than the list's
    // own operations: they keep the look-up of versionFor in step.
    int addTouched(schitem* item);
    int removeTouched(schitem* item);
    void clearTouched();

    // The step machinery. beginStep sets the redo future aside (see `setRedoAside`) and advances
    // the time stamp, once per step; the future is discarded by the step's first change and given
    // back when the step ends having changed nothing (or is abandoned before any change).
    // commitStep deletes the transient versions of the touched list and empties it.
    // abortStep gives every version of the step up (its ancestor is current again), deletes them
    // and goes back to the time stamp before the step. discardRedo deletes every version later
    // than the current step (parked junctions included). undo makes the versions of the current
    // step invisible and their ancestors current again, passing over steps that changed no item
    // of the eight item lists; redo the reverse; each answers 1 when something changed and leaves
    // the items it made current in the touched list (the caller repaints them and commits).
    void beginStep();
    void discardRedo();
    void commitStep();
    void abortStep();
    // Ends a begun step that made no version, added no item and moved no junction, leaving no
    // undo step: the time stamp goes back to the step before it (Undo takes that one back), no
    // item is marked and the change notice carries what was drawn. False (the step stays open)
    // when the step changed something or none was begun.
    bool dropEmptyStep();
    int undo(hierPath* path = nullptr);
    int redo(hierPath* path = nullptr);
    // Junctions and screen areas of the touched items brought up to date. 0.
    int updateTouched(int rejoin);
    // The deletion record of an item for the current step (one per item and step), linked into
    // its list, stamped, with the item as its ancestor; null when none can be made.
    schitem* getDeletionRecord(schitem* item);
    // Deletes an item in the current step: its version for the step is made and dropped again and
    // a deletion record stands for it. 0, or 1 when no record could be made (the caller abandons
    // the step).
    int deleteInStep(schitem* item);
    // A wire or bus segment leaves its copper's version for the step (which may fall apart in
    // two); the last segment takes the copper with it (its deletion record). 0, 1 when no version
    // could be made.
    int deleteSegmentInStep(segment* s);
    // Forgets every earlier version and the redo future: one version of each item stays, at time
    // stamp 1, without ancestor.
    void clearHistory();
    // The page holds an undo or redo step, or a step still open: versions a read of the page
    // would not give back.
    bool holdsHistory() const;
    int transferJunctions(schitem* older, schitem* newer, int mode) { return linkVersions(older, newer, mode); }

    // --- simulation view points and interface stimuli (pagesim.cpp) ----------------------------
    // 1 when the view-point list holds a visible item.
    int hasSimViewPoints() const;
    // With visible view points, every view point of the list (all versions) shows no value.
    void clearViewPointValues();
    // Shows the bias value of one view point from the results (loaded from the design when null):
    // 0, or 1 when nothing could be looked up.
    int updateViewPoint(setviewpt* vp, biasResultLookup* results);
    // Every visible view point shows its value; nothing at all without visible view points. 0.
    int updateSimViewPoints(biasResultLookup* results);
    // The default digital stimulus of every labelled interface input or bidirectional port (only
    // `only` when given): the text into `file` unless `existing` names it; ports without a
    // stimulus get a STIMULUS attribute (a clone into `clones`). -1 without file or existing, 0,
    // or 2932 after reporting an unlabelled port.
    int writeInterfaceStimuli(zfile* file, stringList* existing, list2p* clones, port* only, stringList* written);
    // The stimulus text of a port of that netlist name and width.
    static std::string stimulusText(const char* netName, int width);

    // --- connection checks and bias values (pagecheck.cpp) ------------------------------------
    // The four checks in the order buses, ports, parts, wires: 2911 when one gave 2911, else the
    // first non-zero result, 0 when all are clean. Findings go to `reportCheckFinding`.
    unsigned runConnectionChecks();
    unsigned checkBuses();
    unsigned checkPorts();
    unsigned checkParts();
    unsigned checkWires();
    // The bias voltages of the results on the wires (layer 33) and the currents on the part pins
    // (layer 32), after clearing the old ones. 0.
    int showBiasVoltages(biasResultLookup* results);

    // --- sheet ------------------------------------------------------------------------------
    // The drawable width and height (the page's own for X and x), sheet letter and unit letter;
    // each may be null.
    void getSheetSize(int* width, int* height, int* letter, int* unit) const;
    // The paper name and size of a letter (X and x: "User" and the page's own size); 1 for a
    // letter outside the table.
    int getSheetPaper(int letter, char name[5], int* width, int* height) const;
    // Takes the sheet: unit, own size, letter; a user size becomes the next user page's; PAGESIZE
    // names the paper; new pages take the letter; the page is marked modified.
    void setSheet(int width, int height, int letter, int unit);

    // --- the page's file section (pagefile.cpp) ----------------------------------------------
    // Writes the page record: with a file at its position (*length the bytes written); with a
    // null file into a new private temporary page file that the page-location record then holds.
    // 0, 2899 when a shown symbol is "UNKNOWN" after a read that substituted it, or a file error;
    // a failed write never attaches a file nor marks the page written.
    int write(zfile* file, long* length);
    // Reads the whole (empty) page from its page-location record: 0, 2839, 2809, 2944, 2945 or
    // the error that emptied the page.
    int read();
    // Reads the parts and ports alone: 0 or 2839.
    int readPartsAndPorts();
    // Finds the next page record from the file's position: its number, offset and length (all 0
    // when none), the file left at the line that ended it. 0 or the seek's error.
    static int scanHeader(designLink* design, zfile* file, int* number, long* offset, long* length);
    // The section readers: each consumes its section and answers the first line not part of it
    // (null at the end of the file or after an error, the error in *status).
    char* readSymbolRecords(zfile* f, char* line, int size, const char* keyword1, int* status, const char* keyword2,
                            list2p* fixups);
    char* readConnections(zfile* f, char* line, int size, int* status);
    char* readJunctions(zfile* f, char* line, int size, int* status);
    char* readLegacyText(zfile* f, char* line, int size, int* status);
    char* readGraphics(zfile* f, char* line, int size, int* status);
    // Binds the junctions read to their items by id and pin name; 0 or 2809.
    int resolveJunctions(list2p* fixups);
    // Markers with a COLOR attribute take their drawing colour.
    void applyMarkerColors();

    // --- finding and picking (pagefind.cpp) --------------------------------------------------
    // Half the configured grid (GRIDSIZE), toward zero; wires and buses are picked with half of
    // that, at most 3.
    static int pickTolerance();
    static int wirePickTolerance();
    // The best visible item under the point (graphics, wires, buses, parts, ports, annotations,
    // view points, markers; an equal hit keeps the earlier one); `best` (may be null) gets its
    // pick record. Null when nothing is hit.
    schitem* pickAt(point* p, pickRecord* best);
    // The connectable items at the point by kind bits (1 part and port pins, 8 marker and view-point
    // pins, 2 wires, 4 buses): the nearest into *item / *pin (0 for wires and buses); `hits` (may
    // be null) gets a heap pick record per pin hit, nearest first. 1 when the nearest is unique.
    int findConnectableAt(point* p, int tolerance, unsigned kinds, schitem** item, int* pin, list2p* hits);
    // The items matching a Find request (parts, ports, wires, buses, annotations, view points,
    // markers; each item's `matches` appends its records to `results`). With `all`, every match;
    // without, the first match after *cursor (from the start when cursor or *cursor is null),
    // which then becomes *cursor. The number of matches (0: results unchanged).
    int findMatching(attrList* search, list2p* results, schitem** cursor, bool all);
    // The nearest live segment of a visible wire, then bus, within the pick tolerance (a strictly
    // nearer one takes over); its nearest point into *nearest. Null when none is that near.
    schitem* nearestSegmentAt(point* p, point* nearest);
    // 1 when a visible port, bus or wire other than the one with except's item id carries a signal
    // name whose signals include `name`.
    int signalNameInUse(schitem* except, const char* name);
    // The attribute text nearest the point among the visible wires, buses, parts, ports,
    // annotations, view points and markers (an equal hit keeps the earlier); its item into *owner,
    // its sub-index into *sub and its record into *best (each may be null). Null when none is hit.
    attribute* pickAttributeAt(point* p, schitem** owner, int* sub, pickRecord* best);
    // The first visible annotation drawn by a title-block symbol ('k'), or null.
    annotation* findTitleBlock() const;
    // The box of everything shown except title blocks and borders; 1 when the page shows nothing.
    int extents(int* left, int* top, int* right, int* bottom);
    // The pin of a visible block lying exactly at the point (other parts have no pins to offer
    // here): the first found; its block into *owner and {block, pin} into *best (each may be
    // null). Null when no block has a pin there.
    pindef* findBlockPinAt(point* p, int tolerance, schitem** owner, pickRecord* best);
    // The first visible block hit at the point with the pick tolerance that names a schematic
    // view; that name into *answer (may be null). Null when none.
    schitem* findBlockAt(point* p, void** answer);
    // The wire or bus on the pin with that package pin number of the first visible part whose
    // PKGREF is packageRef (any case) and that has such a pin; null when none.
    schitem* findWireAtPackagePin(const char* packageRef, const char* pinNumber);
    // The items whose netlist names are `name` (any case) through the design's alias lookup: a
    // wire, bus or port by its hierarchical net name (every live segment of a wire or bus found
    // and marked selected), a part by each pin that is not an implicit one (path, REFDES, ':' and
    // the pin name, brackets removed and the netlist's symbols rewritten). Each becomes a
    // `foundItem` appended to `found` once. `cursor` and `all` as in findMatching. The number of
    // items found; 0 without a name or an alias lookup.
    int findByNetlistName(const char* name, std::vector<foundItem>* found, schitem** cursor, bool all);

    // --- page-wide edits (pageedits.cpp) --------------------------------------------------------
    // Marks selected and lists every visible item lying wholly inside the area (of a wire or bus,
    // its segments with both ends inside); 1 when the selection holds anything afterwards.
    int selectInBox(box* area, list2p* selection);
    // Marks selected and lists every visible item but title blocks and borders; the selection's size.
    int selectAll(list2p* selection);
    // Gives the items drawn by `oldName` (any case; blocks excluded), or with `selectedOnly` the
    // selected items, the symbol `newName`. *count the number changed (0 on failure too). 0, or 3220
    // when the new symbol is missing. A wildcard in oldName hands over to replaceSymbolsMatching.
    int replaceSymbol(int* count, const char* oldName, const char* newName, int unused, bool keepOwnAttributes,
                      refdesCounters* counters, bool selectedOnly);
    // The same for every item whose symbol name matches the pattern (with `selectedOnly`, only the
    // selected ones among them); a wildcard in newName renames each from its own name.
    int replaceSymbolsMatching(int* count, const char* pattern, const char* newName, int unused, bool keepOwnAttributes,
                               refdesCounters* counters, bool selectedOnly);
    // Clears the undo history and has every visible part, port, annotation, view point and
    // marker look its symbol up again (`resolveSymbol` with `mode`). An item replaced by one of
    // another kind (2941, left transient) leaves its list and is appended to `replaced` (may be
    // null) for the caller to dispose of. The first non-zero status, else 0.
    int refreshSymbols(list2p* replaced, int mode);

    // --- page check and generated content (pagecheck2.cpp) --------------------------------------
    // The item-id and junction part of the page check (traced at level 4); 1 when clean.
    int verifyIdsAndJunctions();
    // Every visible part checks its pins against the interface ports of its view's schematic
    // (null view: DEFAULT); every part is checked, the first non-zero status is answered.
    int checkViewInterfaces(const char* viewName);
    // Fills the page with one port for every pin of a block's symbol. 0 (failures are reported).
    // `failed` (may be null) is set to 1 when a port symbol was missing or of the wrong kind; no
    // port is left on the page then.
    int createInterfacePorts(symdef* blockSymbol, int* failed = nullptr);
    // Turns, moves and labels the port (LABEL = net) at the pin of the part with that reference
    // designator, adds it to the page and joins it to the pin. 0, 2901 without the part, 2854
    // without the pin.
    int attachPortToPin(port* p, const char* net, const char* refdes, const char* pinName);
    // Every visible part, port, annotation, view point and marker lays its attribute texts out
    // again for its placement; the number changed is added to *changed (the page is modified
    // when any changed). 0.
    int relayAllAttributeTexts(int* changed);
    // The page's title (its page-location record's; empty without one) and setting it, with the
    // page's PAGETITLE attribute.
    std::string getTitle() const;
    void setTitle(const char* text);
    // A new item of the kind the symbol's type letter calls for, with that id; null for a letter
    // outside the table.
    static schitem* makeItemForSymbol(std::uint32_t id, symdef* symbol, const char* symbolName);
    // --- instance attributes on a page (pageinstattrs.cpp) --------------------------------------
    // An edit for the instance shown: one made on this page retires the held attribute of the same
    // target and name (any case) that is not given back; the design's own joins once. 0.
    int useInstanceAttribute(targetAttr* a);
    // Moves a held instance attribute to the retired list. 0.
    int retireHeldAttribute(targetAttr* a);
    // 1 when the attribute or the retired list is missing, else 0 (appended unless there).
    int addRetired(targetAttr* a);
    // 1 when the attribute or the list is missing or it was found and unlinked; 0 when not there.
    int removeRetired(targetAttr* a);
    // Puts the instance attributes of the list that address this page of the design's instance
    // into their items (malformed targets and items not on the page are passed over). 0.
    int applyInstanceAttributes(attrList* list);
    // Clears the given-back marks, deletes the held attributes made on this page and every
    // defined one, and empties the held list. 0.
    int resetInstanceAttributes();
    // Before the design's instance attributes are written: every held and every defined instance
    // attribute goes to the design's list (`designLink::storeInstanceAttribute`); those the design
    // took leave the page's lists undeleted, the others stay.
    // The superseded definitions are forgotten. 0.
    int handOverInstanceAttributes();
    // Every visible block's view values written for a design moving from `fromFile` to `toFile`
    // (`block::resolveSubschematic`); the page is modified when a value changed. -1 without
    // either file, else the first non-zero status.
    int resolveBlockViews(const char* fromFile, const char* toFile, int* changed);
    // The attribute texts of parts placed by versions that laid them out otherwise are laid out
    // again for the part's placement; *count (may be null) the number moved. 0.
    int convertAttributePositions(int* count);
    // The schematic files the visible parts' views of that name open (the DEFAULT view as well
    // when `tryDefault` is set), each full path once (any case) in `files`; for each file added
    // the part's instance text into `instancePaths` and its hierarchy path text into
    // `hierarchyPaths` (each may be null). Only blocks, parts without views and, with
    // `includeAll`, every part give their files. With `report`, a part with views but none of
    // that name is reported (2924) at its place. Nothing without a view name or files.
    void collectViewFiles(const char* view, std::vector<std::string>* files, int report, int tryDefault,
                          std::vector<std::string>* instancePaths, std::vector<std::string>* hierarchyPaths,
                          int includeAll);
    // Places the part at `pos` in the current row, or at the start of the next; 0 or 2900.
    int placeInRow(part* p, point& pos, int gapX, int gapY);

private:
    void deleteItems(pageItemList& list, bool fromTail);
    // The touched items and their ancestors gathered into the damage (commit, undo, redo).
    void damageTouched();
    std::vector<pageObserver*> observers_;
    std::uint64_t revision_ = 0;
    damageRecorder damage_;
    int damageDrawn_ = 0;       // times `damage()` was asked since the last notice
    bool damageWhole_ = false;  // the next notice is of the whole page
    void forgetDamage() {
        damage_.damaged.clear();
        damageDrawn_ = 0;
        damageWhole_ = false;
    }
    int touchedNotified_ = 0;                                  // undo or redo sent the touched list's areas already
    std::unordered_map<std::int32_t, std::string> stepNames_;  // by time stamp
    // The spatial index and what it was built from.
    std::array<pageItemList*, 8> indexedLists();
    std::int32_t indexSignature(std::int32_t* counts);
    void indexItem(pageItemList& list, int rank, schitem* item);
    void rebuildIndex();
    void indexStamps(std::int32_t low, std::int32_t high, bool listsMayGrow);
    void forgetIndexed(schitem* item);
    itemGrid index_;
    std::uint32_t nextIndexOrder_ = 0;  // numbered from 0 again by each build of the index
    std::array<std::int32_t, 8> indexedCounts_{};
    std::int32_t indexedStamp_ = 0;
    std::int32_t indexedHighest_ = 0;
    int indexValid_ = 0;
    // The touched items by id, and those without an id by their ancestor, so that finding the
    // version of an item in a step that touches a whole page stays linear. Filed when first asked
    // for: an undo or redo adds every item of a step and never looks one up, so the items added
    // since the last question wait in `touchedUnfiled_` (in the order added) until the next.
    std::unordered_multimap<std::uintptr_t, schitem*> touchedIndex_;
    std::vector<std::pair<std::uintptr_t, schitem*>> touchedUnfiled_;
    void fileTouched();
    // Where each touched item stands in the list and the key it is filed under, so that an item
    // leaves the list without a search and is known to be in it without one: its first node here
    // (a table in one array, no allocation an item), a second naming of it (rare) apart.
    struct touchedPlace {
        list2pNode* node = nullptr;
        std::uintptr_t key = 0;
    };
    pointerMap<touchedPlace> touchedPlaces_;
    std::vector<std::pair<schitem*, touchedPlace>> touchedAgain_;
    void appendTouched(schitem* item, std::uintptr_t key);
    // The junctions of earlier steps the open step moved between the page and the parked list,
    // each with where it was before the step (true: on the page), so that a step given up puts
    // them back; restoreStepJunctions does.
    std::unordered_map<junction*, bool> stepJunctionHome_;
    void noteJunctionMove(junction* j, bool wasOnPage);
    void restoreStepJunctions();
    // Versions the open step made and deleted again, off the page already, that only a parked
    // junction can still name: they are let go of together when the step ends, so that deleting
    // many such items (a wire whose part went earlier in the step) does not walk the parked
    // junctions once for each.
    std::vector<schitem*> stepLeftovers_;
    void letGoOfStepLeftovers();
    // The redo future a begun step holds back: the versions, junctions and step names later than
    // the stamp the step began from. Their stamps are lifted by `asideLift`, so they stay later
    // than every stamp the step can reach (unseen, never taken for the step's own) while keeping
    // their order; `keptHighest` is the redo limit to give back.
    static constexpr std::int32_t asideLift = 1 << 29;
    struct redoAside {
        std::int32_t from = 0;
        std::int32_t keptHighest = 0;
        std::vector<schitem*> lifted;
        std::unordered_map<std::int32_t, std::string> names;
    };
    std::vector<redoAside> redoAside_;  // empty, or the one future of the open step
    void setRedoAside();
    // The open step changed the page: the future set aside goes for good (as it always went at a
    // change made after an undo).
    void settleRedo();
    // The open step ends with no change: the future comes back as it was.
    void restoreRedo();
    // Deletes the versions, junctions and step names stamped above `low` up to `high`.
    void discardStamps(std::int32_t low, std::int32_t high);
    static std::uintptr_t touchedKey(const schitem* item);
    // While a walk lets many versions go (a commit, the history cleared, the redo future
    // discarded): the junctions by the items their sides name, so that each version finds the
    // junctions naming it without a walk of every junction (page.cpp).
    friend struct pageReleaseBatch;
    pageReleaseBatch* releaseBatch_ = nullptr;
    // Set for its scope by `lendNearLookups` only: each page holds its own, so that the joins on
    // one page never use the look-ups of another.
    friend class lendNearLookups;
    nearLookups* lentLookups_ = nullptr;
};

// `page::findItem` for many ids in turn while the page does not change (a selection following the
// page after an undo): the page is walked once, at the first question, and each id then answered
// as findItem answers it.
class pageItemFinder {
public:
    explicit pageItemFinder(const page* pg) : pg_(pg) {}
    schitem* find(std::uint32_t id);

private:
    const page* pg_;
    bool built_ = false;
    std::unordered_map<std::uint32_t, schitem*> byId_;
};

// The damage recorder of a page, or null for no page or nobody listening.
inline drawenv* pageDamage(page* pg) { return pg ? pg->damage() : nullptr; }

// One edit step of a page, on the caller's stack: opened by the constructor, begun by the first
// change (or `begin`), committed when the caller said so (`commit`) and ended by `end` or the
// destructor; a step not committed is abandoned, leaving the lists as they were.
class pageEditScope {
public:
    page* pg;
    std::uint32_t flags = 0;  // 1 committed, 2 ended

    explicit pageEditScope(page* p) : pg(p) {
        if (pg) pg->scopeOpen = 1;
    }
    ~pageEditScope() {
        if (!(flags & 2)) end();
    }
    pageEditScope(const pageEditScope&) = delete;
    pageEditScope& operator=(const pageEditScope&) = delete;

    void begin() {
        if (pg && pg->scopeOpen && !pg->stepBegun) pg->beginStep();
    }
    void commit() { flags |= 1; }
    void end() {
        if (flags & 2) return;
        flags |= 2;
        if (!pg) return;
        if (flags & 1) {
            if (pg->stepBegun) pg->commitStep();
            pg->scopeOpen = pg->stepBegun = 0;
        } else {
            pg->abortStep();
        }
    }
};
