// Registers every wizard page template and the wizards' message texts.
#include "editor/symbols/wizards/wizresources.h"

#include "editor/symbols/wizards/chgpins.h"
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
}
