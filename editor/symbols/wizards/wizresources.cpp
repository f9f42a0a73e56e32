// Registers every wizard page template and the wizards' message texts.
#include "editor/symbols/wizards/wizresources.h"

#include "editor/symbols/wizards/chgpins.h"
#include "editor/symbols/wizards/fpbrowser.h"
#include "editor/symbols/wizards/pinpages.h"
#include "editor/symbols/wizards/shapepage.h"
#include "editor/symbols/wizards/symwizard.h"
#include "editor/symbols/wizards/wizmgr.h"
#include "platform/ui/resources.h"

void registerSymbolWizardResources(HINSTANCE instance) {
    ui::registerStrings({{1213, "No name specified"}, {1212, "Spaces are not allowed in symbol or package names"},
                         {chgPinsMessages::failed, "An error occured"},
                         {chgPinsMessages::blanks, "Blanks are not allowed"},
                         {chgPinsMessages::commas, "Commas are not allowed in pin names in the symbol wizard"},
                         {chgPinsMessages::duplicateName, "WARNING:  Duplicate pin name\n\n"},
                         {chgPinsMessages::duplicateNumber, "WARNING:  Duplicate pin number\n\n"}},
                        instance);
    for (const dlglayout::dialogLayout& l : wizFinishLayouts()) dlglayout::registerLayout(l, instance);
    for (const dlglayout::dialogLayout& l : symbolWizardLayouts()) dlglayout::registerLayout(l, instance);
    dlglayout::registerLayout(changePinsLayout(), instance);
    // The pin pages, the shape page, the footprint browser and the package wizard.
    ui::registerStrings({{pinPageMessages::duplicateName, "Duplicate pin name\n\n"},
                         {pinPageMessages::duplicateNumber, "Duplicate pin number\n\n"},
                         {pinPageMessages::tooMany, "Too many pins to add at one time"},
                         {pinPageMessages::numberRequired, "Pin Number is required"},
                         {pinPageMessages::fixName, "Please Fix before progressing to next screen\n\nDuplicate pin name\n\n"},
                         {pinPageMessages::fixNumber, "Please Fix before progressing to next screen\n\nDuplicate pin number\n\n"},
                         {pinPageMessages::cannotStepName, "Can't increment/decrement name\n\n"},
                         {pinPageMessages::multipleSignals, "Can't add multiple pins with a pin name containing multiple signals\n\n"},
                         {pinPageMessages::cannotStepNumber, "Can't increment/decrement number\n\n"},
                         {pinPageMessages::nameRequired, "Pin name is required"},
                         {pinPageMessages::spacerLabel, "<space>"},
                         {selShapeIds::cannotOpen, "Unable to open symbol library: "},
                         {selShapeIds::held, "The file is being used by another application "},
                         {selShapeIds::initFailed, "Library initialization error: restart"},
                         {fpBrowserIds::smt, "SMT"}, {fpBrowserIds::thru, "THRU"}, {fpBrowserIds::all, "ALL"},
                         {fpBrowserIds::fullList, "Full List"}, {fpBrowserIds::partialList, "Partial List - %s"}},
                        instance);
    for (const dlglayout::dialogLayout& l : pinPageLayouts()) dlglayout::registerLayout(l, instance);
    dlglayout::registerLayout(selectShapeLayout(), instance);
    dlglayout::registerLayout(footprintBrowserLayout(), instance);
}
