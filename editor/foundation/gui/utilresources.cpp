// The templates and strings of the name utilities, the trace and the list editors.
#include "editor/foundation/gui/utilresources.h"

#include "editor/foundation/gui/mgr3buttons.h"
#include "editor/foundation/gui/nameutil_gui.h"
#include "editor/foundation/nameutil.h"
#include "editor/foundation/gui/filelistbox.h"
#include "editor/foundation/zfile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"

// The button ids must stay consecutive from firstButton, because debugTrace recognises its second
// and third answers as firstButton + 1 and + 2. The buttons are 50 wide with gaps of 9 (14 to 64,
// 73 to 123, 132 to 182), which leaves a margin of 14 on both sides of the 196 wide dialog.
// SS_NOPREFIX keeps an ampersand in the message from being taken as a mnemonic mark.
void registerUtilityResources(HINSTANCE instance) {
    using namespace ui;

    // The three-button question: caption, message and labels are replaced when it runs.
    registerDialog({"DLG3BUT",
                    "Title",
                    {0, 0, 196, 78},
                    {ltext("Message ", mgr3Buttons::messageId, 7, 7, 182, 42, SS_NOPREFIX),
                     pushButton("Yes", mgr3Buttons::firstButton, 14, 57, 50, 14, WS_TABSTOP),
                     pushButton("No", mgr3Buttons::firstButton + 1, 73, 57, 50, 14, WS_TABSTOP),
                     pushButton("Cancel", mgr3Buttons::firstButton + 2, 132, 57, 50, 14, WS_TABSTOP)},
                    kDialogStyle | DS_CENTER},
                   instance);

    // Ties the message ids to their texts under the same instance as the template. The blank after
    // a closing colon belongs to the text, so whatever is appended needs no separator of its own.
    registerStrings({{msgCannotOpenFile, "Cannot open file: "},
                     {msgSignalMultiplySpecified, "signal multiply specified in name: "},
                     {msgNameTooLong, "Name too long: "},
                     {msgBlanksNotAllowed, "Blanks are not allowed"},
                     {msgMismatchedBrace, "Mismatched brace"},
                     {msgMismatchedOverbar, "Mismatched overbar character"},
                     {msgSpacesInSymbolName, "Spaces are not allowed in symbol or package names"},
                     {msgNoNameSpecified, "No name specified"},
                     {msgFieldRequired, "Warning: data is required for field"},
                     {msgContinueExitingDialog, "Continue exiting dialog?"},
                     {msgCommaReserved, "Comma is a reserved character!"}},
                    instance);
}
