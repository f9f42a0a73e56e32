#include "editor/tools/toolsmessages.h"

#include "editor/tools/fpga/xilinxconfig.h"
#include "editor/tools/signal/tlnfile.h"
#include "editor/tools/tooldesc.h"
#include "editor/tools/toollink.h"

const toolsMessageText* toolsMessageTexts() {
    static const toolsMessageText texts[] = {
        {msgFamilyNotConfigured, "Family is not configured"},
        {msgBadRefPinSep, "Reference/pin separator index must be 0 to 3: "},
        {msgTlnRecordSkipped, "Transmission-line record skipped (values missing or unreadable): "},
        {msgTlnZeroLength, "Transmission line of length 0 not written, signal: "},
        {msgTlnNoInductance, "Coupled lines without inductance not written, signal: "},
        {msgInvalidIpcText, "Invalid IPC message "},
        {msgUnableToStart, "Unable to start application"},
        {msgNoCommandLine, "No command line is configured for "},
        {msgStartingStimulusEditor, "Starting Stimulus Editor..."},
        {msgStartingTextEditor, "Starting the text editor..."},
        {msgItemsSelected, "%d item(s) selected on %d page(s)."},
        {msgRefusedCommand, "Command refused: it did not come from a program of the suite: "},
        {0, nullptr},
    };
    return texts;
}

const char* toolsMessage(unsigned id) {
    for (const toolsMessageText* t = toolsMessageTexts(); t->id != 0; ++t) {
        if (t->id == id) return t->text;
    }
    return "";
}
