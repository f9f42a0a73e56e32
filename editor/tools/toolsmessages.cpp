#include "editor/tools/toolsmessages.h"

#include "editor/tools/fpga/xilinxconfig.h"
#include "editor/tools/signal/tlnfile.h"
#include "editor/tools/tooldesc.h"

const toolsMessageText* toolsMessageTexts() {
    static const toolsMessageText texts[] = {
        {msgFamilyNotConfigured, "Family is not configured"},
        {msgBadRefPinSep, "Reference/pin separator index must be 0 to 3: "},
        {msgTlnRecordSkipped, "Transmission-line record skipped (values missing or unreadable): "},
        {msgTlnZeroLength, "Transmission line of length 0 not written, signal: "},
        {msgTlnNoInductance, "Coupled lines without inductance not written, signal: "},
        {0, nullptr},
    };
    return texts;
}
