// The editor dialogs' strings and question templates (see dlgresources.h).
#include "editor/dialogs/dlgresources.h"
#include "editor/dialogs/msglist.h"

#include "editor/dialogs/analysisdlg.h"
#include "editor/dialogs/attreditdlg.h"
#include "editor/dialogs/attrlistdlg.h"
#include "editor/dialogs/blockdlg.h"
#include "editor/dialogs/changedlg.h"
#include "editor/dialogs/colorcbo.h"
#include "editor/dialogs/dlgpattern.h"
#include "editor/dialogs/editmodeldlg.h"
#include "editor/dialogs/libbrowsedlg.h"
#include "editor/dialogs/libentrydlg.h"
#include "editor/dialogs/finddlg.h"
#include "editor/dialogs/incldlg.h"
#include "editor/dialogs/mgrutils.h"
#include "editor/dialogs/modeddlg.h"
#include "editor/dialogs/packagedlg.h"
#include "editor/dialogs/confgdlg.h"
#include "editor/dialogs/pagesizedlg.h"
#include "editor/dialogs/optiondlg.h"
#include "editor/dialogs/pagedlg.h"
#include "editor/dialogs/partrefdlg.h"
#include "editor/dialogs/pkgdefdlg.h"
#include "editor/dialogs/printdlg.h"
#include "editor/dialogs/propdlg.h"
#include "editor/dialogs/questions.h"
#include "editor/dialogs/symdefdlg.h"
#include "editor/dialogs/setupdlg.h"
#include "editor/dialogs/tessarydlg.h"
#include "platform/ui/dialog.h"

using namespace dlglayout;

namespace {

// A do-not-show question: the icon beside the message, the box under it, the buttons below.
dialogLayout checkLayout(const char* name, int lines, bool withCancel) {
    // OK is the default button in both variants. Cancel is added just when asked for, so the
    // DLGCHECKOK_ templates have OK as their single button.
    std::vector<cell> buttons = {defButton("OK", IDOK)};
    if (withCancel) buttons.push_back(button("Cancel", IDCANCEL));
    // The gap fills the icon's column, so the check box lines up under the message. All six
    // templates take their icon, message and check box ids from mgrCheck, so one manager can
    // address the items of whichever template it runs.
    return {name,
            "Dialog",
            {{icon(mgrCheck::iconId), message(mgrCheck::messageId, 64, lines)},
             {gap(), check(withCancel ? "Don't show this dialog again." : "Don't show this dialog box again.",
                           mgrCheck::checkId)}},
            buttons,
            buttonPlace::below};
}

}  // namespace

// Builds the list anew on each call: a pair of templates for each message height, then DLGYN,
// seven in all.
std::vector<dialogLayout> questionLayouts() {
    std::vector<dialogLayout> all;
    for (int lines : {2, 4, 6}) {
        const std::string n = std::to_string(lines);
        // Two lines give "DLGCHECK_2_LINE" here and "DLGCHECKOK_2_LINE" below. The joined name is
        // a temporary that is gone after this statement, so a layout has to hold its own copy of
        // the text.
        all.push_back(checkLayout(("DLGCHECK_" + n + "_LINE").c_str(), lines, true));
        all.push_back(checkLayout(("DLGCHECKOK_" + n + "_LINE").c_str(), lines, false));
    }
    // Kept with the others though the yes/no question is asked through the message box.
    all.push_back({"DLGYN",
                   "Yes or No",
                   {{message(601, 40, 2, "Text")}},
                   {button("&YES", 701), button("&No", 702)},
                   buttonPlace::below});
    return all;
}

// Every call gets the same instance, so the strings and templates end up registered together under
// it. A new dialog with a register function of its own joins the run of calls at the end.
void registerDialogResources(HINSTANCE instance) {
    // The rows stand by subject and not by number, which is why 23928 to 23931 come before 23818;
    // a text is looked up by its number. The range message is a format string taking the lower
    // bound first: 1 and 10 give "must be between 1 and 10.". Two numbers share the nested dialog
    // text, so a change of wording has to be made in both rows.
    ui::registerStrings(
        {{23811, "normal"},
         {23812, "bubble"},
         {23813, "clock"},
         {23814, "inv clock"},
         {23815, "ANSI in"},
         {23816, "ANSI out"},
         {23817, "ANSI inv clock"},
         {23822, "zero length"},
         {23928, "normal (long)"},
         {23929, "bubble (long)"},
         {23930, "clock  (long)"},
         {23931, "inv clock (long)"},
         {23818, "horizontal"},
         {23819, "vertical"},
         {23820, "upsidedown"},
         {23821, "down"},
         {23823, "left"},
         {23824, "center"},
         {23825, "right"},
         {23826, "bottom"},
         {23827, "top"},
         {23828, "don't care"},
         {23829, "input"},
         {23830, "output"},
         {23831, "bidir"},
         {23832, "highZ"},
         {23833, "open collector"},
         {23927, "open emitter"},
         {23834, "power"},
         {idsColorNone, "None"},
         {idsColorCustom, "Custom Color..."},
         {23874, "Error"},
         {23872, "RtoGND"},
         {23873, "UniqueNet"},
         {msgNoSuchString, "No such string in resource."},
         {msgImproperInteger, "Improper integer "},
         {msgNumberOutOfRange, "Invalid number, must be between %d and %d."},
         {msgNestedDialogOpen, "Nested dialog must be closed before you can do this."},
         {msgNestedDialogOpenShell, "Nested dialog must be closed before you can do this."},
         {msgCannotUndo, "This operation cannot be undone.\r\nContinue?"},
         {msgCannotUndoLosesUndo, "This operation cannot be undone and undo information will be lost.\r\nContinue?"},
         {msgLibraryChangeLosesUndo,
          "Making changes to a library used by any displayed pages will result in "
          "undo/redo information being lost.  Continue?"}},
        instance);
    // The vector is a temporary that lives until the loop ends, so a reference to one of its
    // layouts must not be kept after that.
    for (const dialogLayout& l : questionLayouts()) registerLayout(l, instance);
    registerLibraryEntryResources(instance);
    registerLibraryBrowseResources(instance);
    registerSymbolDialogResources(instance);
    registerAttributeListResources(instance);
    // Adds the nine messages too, which Find and Replace Part show by number when they refuse an
    // entry.
    registerFindDialogs(instance);
    registerSetupDialogs(instance);
    registerMessageListDialog(instance);
    registerAnalysisDialogs(instance);
    registerPackageDialogs(instance);
    registerPropertyDialogResources(instance);
    registerAttributeEditResources(instance);
    registerChangeDialogResources(instance);
    registerPageSizeDialogs(instance);
    registerConfigDialogs(instance);
    registerOptionDialogs(instance);
    registerPageDialogResources(instance);
    registerPrintDialogResources(instance);
    registerBlockDialogs(instance);
    // Adds strings 29306 and 29307 besides the template: the extension and file filter that the
    // Browse button loads by number.
    registerIncludeFilesDialog(instance);
    registerModelTextDialog(instance);
    // Both Edit Model templates are registered, because mgrModel picks one by name when it is
    // constructed.
    registerEditModelDialogs(instance);
    registerPartRefDialogs(instance);
    registerPackageDefinitionDialogs(instance);
    registerTessaryDialogs(instance);
}
