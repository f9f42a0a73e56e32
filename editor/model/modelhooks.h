// What the page model reports to the program around it. The model links no window or dialog code,
// so the program installs the receivers at start-up: the item and page checks write to the
// diagnostic trace, refusals are reported as string-table messages, and the attribute edits open
// the attribute dialogs. Without a receiver a check's report is dropped, a message goes nowhere and
// an attribute dialog answers Cancel, so a netlister or a batch job runs without a screen.
#pragma once

#include <atomic>
#include <string>
#include <vector>

class attrList;
class attribute;
class page;
class schitem;

// The levelled diagnostic trace: level 1 for a missing object, 4 otherwise.
using checkTraceFn = void (*)(int level, const char* text);
checkTraceFn setCheckTrace(checkTraceFn fn);  // gives back the previous receiver
void checkTrace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A string-table message with an extra text (an exclamation box in the editor).
using messageReportFn = void (*)(unsigned message, const char* extra);
messageReportFn setMessageReporter(messageReportFn fn);
void reportMessage(unsigned message, const char* extra);

// Who must hear of an item before it is deleted. The page owns its items; the editing windows'
// working sets, current graphic and drawing state only point at them, so whatever deletes an item
// (the history letting a version go, a placement's copies, a page or design closing) takes it out
// of every watcher first, through the item's destructor.
class itemWatcher {
public:
    virtual ~itemWatcher() = default;
    virtual void itemGone(schitem* item) = 0;
};
void watchItems(itemWatcher* watcher);
void unwatchItems(itemWatcher* watcher);
// Tells every watcher that the item is going (the destructor of every item calls it). Inline: a
// netlister or batch job without windows has no watcher and pays a look at the count.
extern std::atomic<int> itemWatcherCount;
void tellWatchersItemGone(schitem* item);
inline void announceItemGone(schitem* item) {
    if (itemWatcherCount.load(std::memory_order_relaxed) != 0) tellWatchersItemGone(item);
}

// The attribute dialogs: the list editor on an item's attributes and the one-line value editor.
class attributeDialogs {
public:
    virtual ~attributeDialogs() = default;
    // Runs the list editor on `working` (which shares the item's attributes); 1 on OK.
    virtual int editList(attrList* working, schitem* item, page* pg, const char* description) = 0;
    // Runs the value editor; on OK *a is the edited attribute (a new object the caller then owns
    // through the item's list) and the result is 1.
    virtual int editOne(attribute** a) = 0;
    // "Reconcile Duplicate Attributes": joined wires hold differing values of the attribute
    // `name`; on OK *chosen is the value to keep (one of `values` or one the user typed) and the
    // result is 1. The default answers Cancel.
    virtual int reconcileValues(const char* name, const char* const* values, int count, std::string* chosen) {
        (void)name, (void)values, (void)count, (void)chosen;
        return 0;
    }
};
attributeDialogs* setAttributeDialogs(attributeDialogs* dialogs);
attributeDialogs* currentAttributeDialogs();

// Installs a receiver in its slot and gives back the one it replaces.
template <class T>
T* swapHook(T*& slot, T* next) {
    T* previous = slot;
    slot = next;
    return previous;
}

// The reference designator dialog of a part: it shows REFDES, PKGREF, GATE, PKGTYPE and
// GATETYPE (and offers the package's choices, through the part) and on OK gives back the new
// PKGREF, GATE and PKGTYPE texts.
class part;
class refdesDialogHook {
public:
    virtual ~refdesDialogHook() = default;
    struct texts {
        std::string refdes, pkgref, gate, pkgtype, gatetype;
    };
    // 1 on OK with `values` holding the dialog's PKGREF, GATE and PKGTYPE.
    virtual int run(part* item, texts* values) = 0;
};
refdesDialogHook* setRefdesDialog(refdesDialogHook* dialog);
refdesDialogHook* currentRefdesDialog();

// The optimizer parameter dialog of an optimizer part, on a working copy of its attributes.
class optimizerDialogHook {
public:
    virtual ~optimizerDialogHook() = default;
    // 1 on OK with *changed set when the user changed a parameter.
    virtual int run(part* item, attrList* working, int* changed) = 0;
};
optimizerDialogHook* setOptimizerDialog(optimizerDialogHook* dialog);
optimizerDialogHook* currentOptimizerDialog();

// The design's list of open schematics, as far as a part's views need it: open a view's file as a
// child instance (sharing one already open), collect its interface ports, give it back.
class subschematicHook {
public:
    virtual ~subschematicHook() = default;
    struct port {
        std::string name;
        int ercType = 'b';  // the port's electrical type letter
    };
    // 0 and the child, or a message number (a missing file gives the list's own message).
    virtual int open(const std::string& path, const std::string& instanceText, const std::string& hierPathText,
                     void** child) = 0;
    // The interface ports of every page of the child; 0, or non-zero when they cannot be had.
    virtual int collectPorts(void* child, std::vector<port>* ports) = 0;
    virtual void release(void* child) = 0;
    // Where the interface checks report: message, text, page position, page number.
    virtual void report(unsigned message, const std::string& textValue, int x, int y, int pageNo) = 0;
    // The program's library search path (";"-separated folders).
    virtual std::string librarySearchPath() { return std::string(); }
    // Applies a family and implementation change to every page of an opened child (saving it
    // first when asked), going further down with updateBelow; the design's result. A list that
    // cannot do it answers 0.
    virtual int updateSymbolOnAllPages(void* child, const std::string& implementation, const std::string& family,
                                       int updateBelow, int saveFirst) {
        (void)child, (void)implementation, (void)family, (void)updateBelow, (void)saveFirst;
        return 0;
    }
};
subschematicHook* setSubschematicHook(subschematicHook* hook);

// The view selection dialog of a part with several views: ok with the chosen index, or cancel.
// Without a dialog the choice is a Cancel.
class viewChoiceDialogHook {
public:
    enum : int { ok = 0, cancel = 1 };
    virtual ~viewChoiceDialogHook() = default;
    virtual int run(const std::vector<std::string>& viewNames, int* chosen) = 0;
};
viewChoiceDialogHook* setViewChoiceDialog(viewChoiceDialogHook* dialog);
viewChoiceDialogHook* currentViewChoiceDialog();
subschematicHook* currentSubschematicHook();

// Message numbers the model reports.
enum : unsigned {
    msgAttributeValueFixed = 2893,   // "Attribute value cannot be changed: "
    msgViewpointIgnored = 2736,      // "Viewpoint will be ignored.  It must be connected to a wire or a pin"
    msgMarkerIgnored = 2845,         // "Marker will be ignored.  It must be connected to a wire or a pin"
    msgCurrentMarkerIgnored = 2846,  // "Current marker will be ignored (not on a 2,3 or 4 terminal Kelbor device)."
    msgDeviceMarkerNeedsPin = 2895,  // "Device markers must connect to a pin on a part"
    msgNoView = 2871,
    msgBlockPinsTied = 2912,
    msgSimulationOnlyPage = 28807,  // "SIMULATION ONLY PAGE"
    msgRefdesSpaces = 2921,         // "Reference designators can not have spaces in them"
    msgNotInterfacePort = 2876,     // "Symbol is not an interface port: "
    msgNoViewOfPart = 2924,         // "There is no view %s for part %s"
    msgNoPortForPin = 2922,         // "There is no port corresponding to pin "
    msgNoPinForPort = 2923,         // "There is no pin corresponding to port "
    msgPortErcMismatch = 2926,      // "Hierarchical port '%s' erc doesn't match '%s' pin erc "
    msgLayoutPushInto = 2943,
    msgNoSuchPinNumber = 2909,
    msgNoViews = 3240,             // "No views "        // "Pin number does not exist on the part"
    msgInvalidBlockFormat = 2870,  // "Invalid block format"
    msgInvalidPinOffset = 2854,    // "Internal error - invalid pin offset"
    msgDuplicatePinName = 2903,    // "Duplicate pin name "
    msgPinsTiedByOutline = 2942,   // "Pins '%s' and '%s' tied together by segment overlying block outline."
    msgMultipleOptparams = 2905,   // "Multiple optparam symbols ignored"
    msgOptparamNotTop = 2906       // "optparam symbol ignored. It must be in top schematic."
};
