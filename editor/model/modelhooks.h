// What the page model reports to the program around it. The model links no window or dialog code,
// so the program installs the receivers at start-up: the item and page checks write to the
// diagnostic trace, refusals are reported as string-table messages, and the attribute edits open
// the attribute dialogs. Without a receiver a check's report is dropped, a message goes nowhere and
// an attribute dialog answers Cancel, so a netlister or a batch job runs without a screen.
#pragma once

#include <string>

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

// Message numbers the model reports.
enum : unsigned {
    msgAttributeValueFixed = 2893,    // "Attribute value cannot be changed: "
    msgViewpointIgnored = 2736,       // "Viewpoint will be ignored.  It must be connected to a wire or a pin"
    msgMarkerIgnored = 2845,          // "Marker will be ignored.  It must be connected to a wire or a pin"
    msgCurrentMarkerIgnored = 2846,   // "Current marker will be ignored (not on a 2,3 or 4 terminal Kelbor device)."
    msgDeviceMarkerNeedsPin = 2895,   // "Device markers must connect to a pin on a part"
    msgNoView = 2871,
    msgBlockPinsTied = 2912,
    msgSimulationOnlyPage = 28807     // "SIMULATION ONLY PAGE"
};
