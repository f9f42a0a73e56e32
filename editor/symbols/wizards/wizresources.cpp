// Registers every wizard page template and the wizards' message texts.
#include "editor/symbols/wizards/wizresources.h"

#include "editor/foundation/gui/msgboxes.h"
#include "editor/symbols/wizards/chgpins.h"
#include "editor/symbols/wizards/descpages.h"
#include "editor/symbols/wizards/subcktpages.h"
#include "editor/symbols/wizards/matchpins.h"
#include "editor/symbols/wizards/symbrowse.h"
#include "editor/symbols/wizards/fpbrowser.h"
#include "editor/symbols/wizards/pinpages.h"
#include "editor/symbols/wizards/pkgpages.h"
#include "editor/symbols/wizards/genpages.h"
#include "editor/symbols/wizards/libpages.h"
#include "editor/symbols/wizards/shapepage.h"
#include "editor/symbols/wizards/symwizard.h"
#include "editor/symbols/wizards/wizmgr.h"
#include "platform/ui/resources.h"

#include <filesystem>

// Fills the string tables and dialog templates that the wizard pages draw on, and offers two small
// helpers to them. Registration goes in groups: a block of message texts, then the layouts of the
// pages concerned, all under the same instance. Texts are found by number and layouts by template
// name, so both must agree with what the pages ask for. It has to run before the first wizard
// opens, since a page without its template cannot show and wizMgr::run then cancels the wizard.
// wizText reads a registered text back, while wizIsFile depends on none of this.
void registerSymbolWizardResources(HINSTANCE instance) {
    // Each entry carries its own id, so the order within a list does not matter. Ids written as
    // bare numbers here have no shared constant to keep them in step: whoever renumbers one must
    // also change the code that asks for it.
    ui::registerStrings({{1213, "No name specified"},
                         {1212, "Spaces are not allowed in symbol or package names"},
                         {chgPinsMessages::failed, "An error occured"},
                         {chgPinsMessages::blanks, "Blanks are not allowed"},
                         {chgPinsMessages::commas, "Commas are not allowed in pin names in the symbol wizard"},
                         {chgPinsMessages::duplicateName, "WARNING:  Duplicate pin name\n\n"},
                         {chgPinsMessages::duplicateNumber, "WARNING:  Duplicate pin number\n\n"}},
                        instance);
    // The vector is a temporary, but the range loop keeps it alive to its end, so the reference to
    // each layout stays valid. These two templates are the ones named in wizFinishPages, and a
    // mgrWizFinish page must be made with a name registered here.
    for (const dlglayout::dialogLayout& l : wizFinishLayouts()) dlglayout::registerLayout(l, instance);
    // The number of layouts is decided by the function that returns them, so a page added to that
    // vector is registered without a change here.
    for (const dlglayout::dialogLayout& l : symbolWizardLayouts()) dlglayout::registerLayout(l, instance);
    // A single layout, registered without a loop. The texts under chgPinsMessages in the block
    // above are registered apart from it, so removing one does not remove the other.
    dlglayout::registerLayout(changePinsLayout(), instance);
    // The pin pages, the shape page, the footprint browser and the package wizard.
    ui::registerStrings(
        {{pinPageMessages::duplicateName, "Duplicate pin name\n\n"},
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
         {fpBrowserIds::smt, "SMT"},
         {fpBrowserIds::thru, "THRU"},
         {fpBrowserIds::all, "ALL"},
         {fpBrowserIds::fullList, "Full List"},
         {fpBrowserIds::partialList, "Partial List - %s"},
         {1608, "Multi-gate packages must have at least 2 gates."},
         {1609, "The number of pins per gate must be greater than 0."},
         {1610, "Reducing the number of pins may discard some pin assignments."},
         {1611, "Reducing the number of gates may discard some pin assignments."},
         {1612, "Duplicate pin assignment: "},
         {1613, "Duplicate pin name: "},
         {1614, "The actual number of non-shared pins is less than the number requested in the setup dialog."},
         {1615, "The actual number of non-shared pins is greater than the number requested in the setup dialog."},
         {1617, "No shared pins were specified."},
         {1618, "The current package library already contains a package with this name."},
         {1619, "Spaces are not allowed in package types."},
         {1620, "Commas are not allowed in pin names."},
         {1621, "Shared pins may have only one number."},
         {1622, "The pin number must have one pin assignment for each gate (e.g., 1,2,...)."},
         {1623, "Pin assignments may not contain spaces."},
         {1624, "Pin names may not contain spaces."},
         {1625, "Pin name is required."},
         {1626, "Pin number is required."},
         {1627, "Package name is required."},
         {1628, "Package name may not contain spaces."},
         {1629, "Package name may not contain commas."},
         {1630, "Incomplete pin assignment."},
         {1631, "Duplicate number in assignment."},
         {1632, "Footprint, %s, does not exist in the set of configured libraries.\nContinue anyway?"},
         {1633, "Footprint is required."},
         {30801, "Warning"},
         {30802, "Select shared pin names from the list and then press <OK>."},
         {30803, "Browse Pin Names"},
         {1634, "Commas are not allowed in pin numbers for single gate packages."}},
        instance);
    // The texts under pinPageMessages stand in the block just above. Some wordings nearly repeat
    // those of chgPinsMessages, such as the duplicate name and number messages, but they have
    // their own ids and must be edited separately.
    for (const dlglayout::dialogLayout& l : pinPageLayouts()) dlglayout::registerLayout(l, instance);
    // The texts under selShapeIds come from the same large block as those of the pin pages, so
    // that call has to stay even if only this page is wanted.
    dlglayout::registerLayout(selectShapeLayout(), instance);
    // The list captions under fpBrowserIds have the same wording as those under browsePageIds
    // further down. They are separate entries, so a change of wording has to be made in both
    // places to stay consistent.
    dlglayout::registerLayout(footprintBrowserLayout(), instance);
    // Message 1632 holds a %s, as do the partial list captions. The tables keep such marks as they
    // are, so a reworded text must keep the same marks in the same order for the code that fills
    // them in.
    for (const dlglayout::dialogLayout& l : packagePageLayouts()) dlglayout::registerLayout(l, instance);
    // The model-library branch's library pages.
    ui::registerStrings({{libPageIds::noModelLibrary, "You must specify a valid model library name."},
                         {libPageIds::noSymbolLibrary, "You must specify a symbol library name."},
                         {libPageIds::modelPrompt, "Choose a model library."},
                         {libPageIds::symbolPrompt, "Choose a symbol library."},
                         {libPageIds::modelTitle, "Open Model Library to Convert"},
                         {libPageIds::symbolTitle, "Open Symbol Library for New Symbols"},
                         {libPageIds::baseTitle, "Open Symbol Template library"},
                         {genPageIds::createPrompt, "Create a new symbol library?"},
                         {genPageIds::replacePrompt, "Replace existing symbols for intrinsic models?"}},
                        instance);
    // The block above also holds the two questions under genPageIds, so it serves this loop and
    // the next one.
    for (const dlglayout::dialogLayout& l : libraryPageLayouts()) dlglayout::registerLayout(l, instance);
    // These layouts come from a function of their own, separate from the library pages, although
    // both sets of texts are registered together.
    for (const dlglayout::dialogLayout& l : generationPageLayouts()) dlglayout::registerLayout(l, instance);
    // The create-subcircuit page, the description, Setup Library and save pages.
    ui::registerStrings(
        {{subcktPageIds::building, "Building subcircuit lists..."},
         {subcktPageIds::choose, "Choose subcircuits to create symbols for."},
         {subcktPageIds::reallyBack,
          "If you go back from this point, you will lose all the\nsubcircuit symbols you have created.\n\n"
          "Click OK to go back, or click Cancel to return to\nthe Create Subcircuit Symbols screen."},
         {subcktPageIds::reallyBackCaption, "Symbol Wizard: Really go back?"},
         {subcktPageIds::pipeInParam, subcktMessages::pipeInParamText},
         {descPageIds::descriptionPrompt, "Enter symbol description."},
         {descPageIds::savePrompt, "Save symbol library?"},
         {descPageIds::configuring, "Configuring libraries..."},
         {descPageIds::configured, "Libraries configured."},
         {descPageIds::noSymbols,
          "You have not created any symbols.  The symbol library will\nnot be saved or configured.  Do "
          "you want to continue?"},
         {descPageIds::noSymbolsCaption, "Symbol Wizard: No symbols created"},
         {descPageIds::noFileName, "No file name "},
         {descPageIds::noFolder, "Directory in path does not exist: "},
         {descPageIds::browseTitle, "Browse"},
         {3220, "Part not found"},
         {1034, "Cannot open file for writing "},
         {browsePageIds::prompt, "Pick an existing symbol."},
         {browsePageIds::building, "Building new part list"},
         {browsePageIds::fullList, "Full List"},
         {browsePageIds::partialList, "Partial List - %s"},
         {browsePageIds::found, "Found %d items"},
         {browsePageIds::restore, "There were %d matches\nDo you want to restore back to the previous list?"},
         {browsePageIds::manyQuestion,
          "Do you really want to search thru all %d symbols in the list?  This could take several\n"
          "minutes. If not, click cancel, reduce the list, and then search to speed this up."},
         {browsePageIds::manyCaption, "Valid Symbols Only Search"},
         {browsePageIds::newList, "Create New Symbol List"},
         {browsePageIds::addToList, "Add to Symbol List"},
         {browsePageIds::withinList, "Search within Symbol List"},
         {matchPageIds::prompt, "Map symbol pins to subcircuit terminals."}},
        instance);
    // The text for pipeInParam is taken from a constant in subcktMessages instead of being written
    // out in the block above, so its wording is changed there and not here.
    for (const dlglayout::dialogLayout& l : subcircuitPageLayouts()) dlglayout::registerLayout(l, instance);
    // The texts under descPageIds contain hard line breaks that are part of the message. They set
    // where the lines fall in the box, so a longer wording needs its breaks moved by hand.
    for (const dlglayout::dialogLayout& l : descriptionPageLayouts()) dlglayout::registerLayout(l, instance);
    // The search texts under browsePageIds hold %d for a count, so the value filled in must be an
    // int.
    dlglayout::registerLayout(symbolBrowserLayout(), instance);
    // The last of the templates. A new wizard page needs its layout registered in this function
    // and, if it has messages, its texts as well.
    dlglayout::registerLayout(matchPinsLayout(), instance);
}

// wizText(1213) gives "No name specified". A text with %s or %d comes back with the marks still in
// it, and the caller does the formatting. The result is a copy, so it does not depend on the local
// buffer.
std::string wizText(unsigned message) {
    // Clearing the buffer makes it an empty string from the start, so an id that loads nothing
    // yields empty text and not stray bytes. The 512 bytes include the closing null, so a text of
    // 512 characters or more cannot come back whole.
    char buffer[512] = {};
    loadResString(message, buffer, sizeof buffer);
    return buffer;
}

// The answer holds only for the moment of the call; code that opens the file afterwards must still
// handle a failure.
bool wizIsFile(const std::string& path) {
    std::error_code ec;
    // The overload with an error code returns false where the other would throw, so a missing
    // file, a folder and a path that cannot be examined all give false. A symbolic link is
    // followed and judged by its target.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
