/*
 * Holds the wording of the messages about linked tools, simulation runs, transmission-line files
 * and analysis setups, keyed by id constants taken from the included headers. One function hands
 * out the whole table for a caller that walks it to the closing entry; the other walks the same
 * table to fetch a single text. The table is constant, so the calls may come in any order.
 */
#include "editor/tools/toolsmessages.h"

#include "editor/tools/analysissetup.h"
#include "editor/tools/fpga/xilinxconfig.h"
#include "editor/tools/signal/tlnfile.h"
#include "editor/tools/simrun.h"
#include "editor/tools/tooldesc.h"
#include "editor/tools/toollink.h"

// The table is a static local array, so the returned pointer and the texts stay valid while the
// program runs, and the caller frees nothing.
const toolsMessageText* toolsMessageTexts() {
    // New entries go before the closing {0, nullptr}, since a walk stops at id 0. Several texts
    // end in a colon or blanks to leave room for a name or value after them, so keep those
    // endings. The msgItemsSelected text is a printf format with two ints, items first and pages
    // second.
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
        {msgStartingModelEditor, "Starting Parts..."},
        {msgStartingTextEditor, "Starting the text editor..."},
        {msgItemsSelected, "%d item(s) selected on %d page(s)."},
        {msgRefusedCommand, "Command refused: it did not come from a program of the suite: "},
        {msgMissingInterface, "Missing interface description "},
        {msgUnableToStartSimulation, "Unable to start simulation"},
        {msgBeingSimulated, "The schematic is currently being simulated"},
        {msgSimulatorRunning, "Kelbor is already running.    "},
        {msgUnableToUnloadData, "Unable to automatically unload the data file from Ostle.    "},
        {msgLibraryNotSaved, "The model library was not saved in time; the simulation uses it as it is on disk: "},
        {msgMergeFailed, "Unable to write the merged waveform data file "},
        {msgUnableToStartDigital, "Unable to start Gavrin"},
        {msgSimulatorFailed, "The simulation failed: "},
        {msgTlnMissing, "Transmission line file (.tln) missing"},
        {msgStartingSimulator, "Starting Kelbor..."},
        {msgStartingViewer, "Starting Ostle..."},
        {msgNetlistComplete, "Netlist complete."},
        {msgSearchingMarkers, "Searching for markers..."},
        {msgCheckingPld, "Checking Morik database..."},
        {msgStartingDigital, "Starting Gavrin..."},
        {msgNetlistAbortedStatus, "Netlisting aborted."},
        {msgPldCheckAbortedStatus, "Morik database checking aborted."},
        {msgReloadAfterExtraction, "Parasitic extraction complete: Reload schematic?    "},
        {msgStartingSignalIntegrity, "Starting Tessary..."},
        // The analysis setups' messages, said before the setup's own text.
        {msgAnalysisSectionFormat, "Improper analysis section format "},
        {msgSourceDeviceMissing, "Source device does not exist:"},
        {msgBadACFormat, "Invalid AC/Noise format in analysis section: "},
        {msgBadTranFormat, "Invalid Transient/Fourier format in analysis section: "},
        {msgBadDCFormat, "Invalid DC/SENS format in analysis section: "},
        {msgBadMCFormat, "Invalid MC/WCASE format in analysis section: "},
        {msgBadSaveBiasFormat, "Invalid SAVEBIAS format in analysis section: "},
        {msgBadLoadBiasFormat, "Invalid LOADBIAS format in analysis section: "},
        {msgBadStepFormat, "Invalid STEP format in analysis section: "},
        {msgBadTempFormat, "Invalid TEMP format in analysis section: "},
        {msgBadTFFormat, "Invalid TF format in analysis section: "},
        {msgBadOPFormat, "Invalid OP format in analysis section: "},
        {msgBadSensFormat, "Invalid SENS format in analysis section:"},
        {msgCommandTooLong, "Analysis setup - line too long"},
        {msgCommandFieldMissing, "Analysis setup - missing field"},
        {0, nullptr},
    };
    return texts;
}

// Searches from the top, so if an id were listed twice the first text would win. For 2641 it
// passes the entries before msgUnableToStart and returns "Unable to start application".
const char* toolsMessage(unsigned id) {
    // The end test comes before the comparison, so asking for id 0 cannot match the closing entry
    // and hand out its null text.
    for (const toolsMessageText* t = toolsMessageTexts(); t->id != 0; ++t) {
        if (t->id == id) return t->text;
    }
    // An unknown id gives an empty string, not null, so the result can be used as a C string
    // without a test.
    return "";
}
