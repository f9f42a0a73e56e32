/*
 * Supplies the wording of change-order messages and fills in their placeholders. A caller first
 * turns a message number into text, which may be a plain sentence, a label that ends in a colon
 * for more text to follow, or a template with "%s" and "%d". A template then goes through the
 * formatter together with its arguments, which fill it by position alone. Wording and argument
 * order therefore have to change together. Neither function keeps any state between calls.
 */
#include "editor/eco/ecomessages.h"

#include "runtime/strex.h"

// The switch works on a plain unsigned, so a compiler does not warn when a constant of ecomsg has
// no case here: its number would quietly go on to the string table. Two constants with the same
// number, on the other hand, would not compile, because their case labels would collide.
std::string ecoMessageText(unsigned number) {
    switch (number) {
    case ecomsg::outOfMemory: return "Out of memory";
    // Ends in a blank because the offending text is put directly behind it; the other labels
    // ending in a colon and a blank work the same way.
    case ecomsg::tooLong: return "Element in list exceeds maximum length: ";
    case ecomsg::cannotOpen: return "Cannot open file: ";
    case ecomsg::invalidCommand: return "Invalid ECO command: ";
    case ecomsg::noCommand: return "Error processing ECO file: no ECO command.";
    case ecomsg::noStamp: return "Error processing ECO file: no time stamp.";
    case ecomsg::noOldRef: return "Error processing ECO file: no old reference designator.";
    case ecomsg::noNewRef: return "Error processing ECO file: no new reference designator.";
    case ecomsg::noOldNet: return "Error processing ECO file: no old net name.";
    case ecomsg::noNewNet: return "Error processing ECO file: no new net name.";
    case ecomsg::noOldPin: return "Error processing ECO file: no old pin number.";
    case ecomsg::noNewPin: return "Error processing ECO file: no new pin number.";
    case ecomsg::noPin: return "Error processing ECO file: no pin number.";
    case ecomsg::noCompType: return "Error processing ECO file: no component type.";
    case ecomsg::noFootprint: return "Error processing ECO file: no footprint.";
    case ecomsg::noRef: return "Error processing ECO file: no reference designator.";
    case ecomsg::noNet: return "Error processing ECO file: no net name.";
    case ecomsg::noAttrName: return "Error processing ECO file: no attribute name.";
    case ecomsg::noAttrValue: return "Error processing ECO file: no attribute value.";
    case ecomsg::syntaxError: return "ECO File Syntax Error: ";
    case ecomsg::cannotUpdate: return "Unable to make ECO updates";
    case ecomsg::backAnnotationError: return "Back Annotation Error: ";
    case ecomsg::cannotFindSymbol: return "Cannot find symbol:";
    case ecomsg::noXrfFile: return "No XRF file found";
    case ecomsg::noXrfEntry: return "No entry in XRF file";
    case ecomsg::onlySameGate: return "Only pins in the same gate may be swapped";
    case ecomsg::describeRefRename: return "Rename component with ref %s to %s.";
    // The last two placeholders touch, so the final argument must bring its own separator, or be
    // empty when there is nothing to add. With N1, N2 and an empty third argument the result is
    // "Rename net N1 to N2." The other net sentences ending in "%s%s." follow the same rule.
    case ecomsg::describeNetRename: return "Rename net %s to %s%s.";
    case ecomsg::describePinSwap: return "Swap pin %s.%s and %s.%s.";
    case ecomsg::describeGateSwap: return "Swap gate on part %s with pin# %s and gate on part %s with pin# %s.";
    // The reference designator comes last here, after type and package, while the component change
    // sentence below takes it first.
    case ecomsg::describeAddComp: return "Add component %s in a %s package and ref %s.";
    case ecomsg::describeDelComp: return "Delete component with ref %s.";
    case ecomsg::describeAddPinToNet: return "Add pin %s.%s to net %s%s.";
    case ecomsg::describeDelPinFromNet: return "Delete pin %s.%s from net %s%s.";
    case ecomsg::describeAddAttrToNet: return "Add attribute %s=%s to net %s%s.";
    case ecomsg::describeDelAttrFromNet: return "Delete attribute %s from net %s%s.";
    case ecomsg::describeChangeNetAttrVal: return "Change attribute %s=%s on net %s%s.";
    case ecomsg::describeFootprintChange: return "Change packaging on the component with ref %s to %s.";
    case ecomsg::describeCompChange: return "Change component with ref %s to %s in a %s package.";
    case ecomsg::describeAddAttrToComp: return "Add the attribute %s=%s to the component with ref %s.";
    case ecomsg::describeDelAttrFromComp: return "Delete the attribute %s on the component with ref %s.";
    case ecomsg::describeChangeCompAttrVal: return "Change the attribute %s=%s on the component with ref %s.";
    case ecomsg::describeAddNet: return "Add a net %s.";
    case ecomsg::describeSynchronized: return "Synchronized.";
    case ecomsg::reportTitle: return "*Tellurow Backward ECO Report\n";
    // Starts with a line end of its own, which leaves an empty line when it follows text that
    // already ended its line, as the title does.
    case ecomsg::reportIncorporated: return "\nBackward ECO's incorporated: %s\n";
    case ecomsg::reportNote: return "Please make these changes, save the schematic and generate a layout netlist.\n";
    case ecomsg::discardedBegin: return "Beginning of discarded changes.\n";
    // Two line ends, so that an empty line separates this section from the next; the begin lines
    // have just one, which keeps the entries directly below them.
    case ecomsg::discardedEnd: return "End of discarded changes.\n\n";
    case ecomsg::automaticBegin: return "Beginning of automatic changes.\n";
    case ecomsg::automaticEnd: return "End of automatic changes.\n\n";
    case ecomsg::manualBegin: return "Beginning of manual changes required.\n";
    case ecomsg::manualEnd: return "End of manual changes.\n\n";
    case ecomsg::invalidBegin: return "Beginning of invalid changes.\n";
    case ecomsg::invalidEnd: return "End of invalid changes.\n\n";
    case ecomsg::notAppliedBegin: return "Beginning of changes that could not be applied.\n";
    case ecomsg::notAppliedEnd: return "End of changes that could not be applied.\n\n";
    // The line number must be passed as a string already, since the formatter treats "%d" just
    // like "%s". The arguments are line number, file and message, in that order.
    case ecomsg::lineInFile: return "Line #%d in %s:  %s";
    case ecomsg::unsupportedFunction: return "Unsupported Back Annotation function: ";
    case ecomsg::noCnlFile: return "Unable to open .cnl file";
    case ecomsg::undefinedFormat: return "Undefined layout format chosen: ";
    case ecomsg::cannotCreatePage: return "Unable to create page for adding parts";
    case ecomsg::notDone: return "Back annotation not done.";
    case ecomsg::cannotDeletePage: return "Unable to delete page ";
    case ecomsg::partNotFound: return "Part not found";
    case ecomsg::addPinToNet: return "Add pin %s to net %s";
    case ecomsg::shortNets: return "Short nets %s and %s";
    case ecomsg::splitNet: return "Splitting net %s: ";
    case ecomsg::renameNet: return "Rename net %s to %s";
    case ecomsg::addPart: return "Add part type %s reference designator %s";
    case ecomsg::deletePart: return "Delete part %s";
    case ecomsg::changePart: return "Change part %s from type %s to type %s";
    case ecomsg::signalAfterNet: return "line %d, A *SIGNAL* header line follows a *NET* statment";
    case ecomsg::keywordNotIdentifier: return "line %d: Encountered keyword, expecting identifier";
    case ecomsg::expectingSignal: return "line %d: Encountred %s, expecting *SIGNAL*";
    case ecomsg::tooManySignals: return "line %d: Too many *SIGNAL* statements in *SPLITNET*";
    case ecomsg::deletePin: return "Delete pin %s from net %s";
    case ecomsg::renamingPart: return "Renaming part %s to %s";
    case ecomsg::swappingGateOnPart: return "Swapping gate on part %s with pin# %s with gate on part %s with pin# %s";
    case ecomsg::pinsNotSwapped: return "Pins %s and %s on part %s not swapped";
    case ecomsg::startingBackAnnotation: return "Starting back annotation...";
    case ecomsg::backAnnotationEnded: return "Back annotation ended.";
    case ecomsg::deletingPage: return "Deleting page %d";
    case ecomsg::noUnprocessed: return "No unprocessed back annotation were found.";
    case ecomsg::successful: return "Successful back annotation.";
    case ecomsg::previewCaption: return "Back Annotate Preview";
    case ecomsg::addingPartAs: return "Adding %s as %s";
    case ecomsg::invalidPinOffset: return "Internal error - invalid pin offset";
    case ecomsg::noPartForPort: return "Part not found ";
    case ecomsg::cannotOpenEcoFile: return "Could not open ECO file";
    case ecomsg::previewFileName: return "Enter name of eco preview file";
    case ecomsg::previewReport: return "ECO Preview Report";
    // Numbers without a case above are looked up in the program's string table, so callers can use
    // this one function for both sources.
    default: return strEx::fromResource(number);
    }
}

// Copies the text once from left to right. Inserted arguments are not scanned again, so a "%s"
// inside a net name comes out as it is. Arguments beyond the last placeholder are ignored.
std::string ecoFormat(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length test keeps a "%" at the very end from looking past the text; it is copied as
        // an ordinary character. There is no escape for a percent sign: "%%s" gives one "%"
        // followed by the argument.
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd')) {
            // With too few arguments the placeholder simply vanishes: "Rename net %s to %s" with
            // only N1 becomes "Rename net N1 to ".
            if (next < args.size()) out += args[next];
            ++next;
            // Steps onto the placeholder's letter, and the loop's own increment then passes it;
            // otherwise the "s" or "d" would be copied behind the argument.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
