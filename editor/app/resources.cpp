/*
 * Fills the program's table of numbered texts and then has the menus, accelerators and frame
 * strings registered. Two literal tables pair a number with a text: the first holds titles,
 * warnings and the errors of opening and saving, the second the reports that the page model and
 * the documents give by number. After them come the registrations kept by other modules, whose
 * texts stay beside the code that uses them. Nothing is returned and no state is kept here;
 * whatever the calls record lives in the ui registry.
 */
#include "editor/app/appids.h"
#include "editor/designview/page/closelevel.h"
#include "editor/designview/commandbodies.h"
#include "editor/designview/designsave.h"
#include "editor/document/schematic.h"
#include "editor/app/mainframe.h"

#include "platform/ui/frame.h"
#include "platform/ui/resources.h"

// Six numbers stand in both tables below: 2809, 2821, 2839, 2899, 2944 and 2945. Each has the same
// wording in both places, so it makes no difference which entry a lookup finds. Reword such a text
// in both tables, or the message shown would depend on how the registry treats a repeated number.
// Before giving out a new number, look through both tables, and check the values of the named
// constants too, because entries such as msgChangedOnDisk share the number space with the plain
// literals.
void registerDraftwellResources() {
    // The texts are data to their callers, down to the last character. A trailing space or colon,
    // as in 2804 or 2814, keeps anything appended from running into the words. Where a long text
    // is split over two literals the compiler joins them with nothing between, so the space before
    // the break in 2708 is what separates "and" from "that". Placeholders in the second table fix
    // the number, order and type of the arguments: 28812 formatted with 3 and 12 reads "Checking
    // page 3 of 12", and 28819 takes the symbol's name before the part's.
    ui::registerStrings({
        {IDS_REGISTRY_KEY, "Kelbor"},
        {IDS_OPEN_TITLE, "Open"},
        {IDS_PRODUCT_TEXT, "Kelbor Draftworks"},
        {IDS_ABOUT_TITLE, "About Draftworks"},
        {IDS_NEW_DOCUMENT, "new"},
        {IDS_NO_AUTOSAVE_TIMER, "Autosaving not enabled - no timer available"},
        {2610, "The file is being used by another application "},
        {2625, "Warning:  no marker libraries are configured"},
        {2626, "Warning:  markers are unavailable due to errors loading library"},
        {2632, "Warning:  marker libraries should not be in configured list. Ignoring "},
        {2636, "Schematic not loaded. OPT_PARAM symbol will be updated when schematic is loaded."},
        {2669, "Operation canceled by user"},
        {2680, "The Library Path is not specified in Options/Editor Configuration..."},
        {2706, "There was no configured libraries or no library section, [PART LIBS], in the .INI file"},
        {2708,
         "The cached package indexes cannot be saved, which slows later starts: check the disk space and "
         "that the BACKUP folder exists. File: "},
        {2709,
         "The cached symbol indexes cannot be saved, which slows later starts: check the disk space and "
         "that the BACKUP folder exists. File: "},
        {2801, "Invalid format "},
        // What reading and writing a design and its pages end in (editor/document, editor/model).
        {2803, "Unable to open file"},
        {2804, "Cannot open file for writing "},
        {2809, "Invalid connection(s) occured during readin. Connection deleted."},
        {2810, "Unable to back up the old schematic: schematic written to file: "},
        {2811, "This schematic was created with a newer version of Draftworks."},
        {msgChangedOnDisk, changedOnDiskQuestion},
        {2820, "Page does not exist"},
        {2821, "Unable to open temporary page file"},
        {2829, "Analysis section: Improper format or missing"},
        {2839, "One or more symbols could not be found."},
        {2851, "Cannot open temporary file!"},
        {2869, "Cannot open temporary page file!"},
        {2899, "Page has unknown symbols.  Replace or delete them prior to saving."},
        {2944, "Invalid Page Offset"},
        {2945, "Invalid end of page"},
        {2910, "Cannot edit an instance while the definition is being modified"},
        {29055, "Draftworks"},
        {29091, "An autosave file with a later date exists.Replace existing file?    "},
        {29144, "Close all intermediate designs of the hierarchy?"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
    });
    // The texts of the page model's and the documents' reports (reading a page, its checks, its
    // refusals): they reach the design's message list by number.
    ui::registerStrings({
        {2213, "Invalid format"},
        {2439, "DSL file not found "},
        {2634, "Invalid IPC message "},
        {2659, "No parts found matching the criteria."},
        {2704,
         "There is no physical representation of the node or device\nin the Schematic(s) that make up this design. "},
        {2805, "Internal data corruption, "},
        {2806, "Odd number of connections in junction specification, line: "},
        {2809, "Invalid connection(s) occured during readin. Connection deleted."},
        {2814, "Cannot find symbol:"},
        {2815, "Invalid part format"},
        {2821, "Unable to open temporary page file"},
        {2822, "Invalid wire or segment format"},
        {2823, "Unable to find symbol for unknown symbols"},
        {2824, "This label is already in use on the page"},
        {2825, "This label specifies more than one signal for a wire"},
        {2831, "Invalid status line"},
        {2834, "Wire not in bus's list of signals"},
        {2835, "Acceptable bus labels must be A[0-5] or CLK,CLKA,CLKD"},
        {2837, "Port is different width than connected bus or pin"},
        {2838, "Bad format in wire label"},
        {2839, "One or more symbols could not be found."},
        {2852, "Pin not found: "},
        {2853, "Reconnecting due to possible pin change(s): "},
        {2858, "No symbol definition for this part!"},
        {2859, "Wire or bus contains no segments - ignoring"},
        {2860, "Internal error: bad pin offset in junction!"},
        {2870, "Invalid block format"},
        {2877, "Pin has moved: "},
        {2878, "Pin name has changed:"},
        {2883, "No XRF file found"},
        {2884, "No entry in XRF file"},
        {2885, "Invalid XRF format"},
        {2886, "This operation not allowed while editing an instance"},
        {2890, "Labels should not have spaces"},
        {2896, "Errors occurred during conversion.  Conversion not done."},
        {2899, "Page has unknown symbols.  Replace or delete them prior to saving."},
        {2901, "Part not found "},
        {2903, "Duplicate pin name "},
        {2905, "Multiple optparam symbols ignored"},
        {2906, "optparam symbol ignored. It must be in top schematic."},
        {2907, "Symbol definition changed."},
        {2908, "Unlabeled port."},
        {2931, "There is no stimulus on Interface port '%s', schematic "},
        {2932, "Unabled to generate digital stimulus for unlabeled port."},
        {2940, "Labeled wires merged."},
        {2941, "Symbol type(s) have changed.  Fixup was done"},
        {2943,
         "To Cross-Ostle hierarchical blocks and symbols and their connected nets,\npush into the block or symbol and "
         "cross ostle on the subschematic's I/F port."},
        {2944, "Invalid Page Offset"},
        {2945, "Invalid end of page"},
        // A picture whose file cannot be read (the drawing library's boxes).
        {3027, "Graphics Format Not Supported"},
        {3028, "Error Reading in Graphics File"},
        {3029, "Error Processing Picture Data"},
        {3220, "Part not found"},
        {3235, "Error reading @pins subsection"},
        {3401, "  No corresponding pin for port "},
        {3402, "  DSL procedure does not include pin "},
        {3403, "  Pin/port direction mismatch: ..."},
        {3404, "Checking DSL Procedure "},
        {3408, "  Unable to open DSL file: "},
        {3409, "Mismatch between DSL procedure interface nodes and DSL pins."},
        {28809,
         "%s was created by an earlier version of Draftworks.  Conversion may be required for attributes to display at "
         "correct positions.  Convert?"},
        {28810, "Checking..."},
        {28812, "Checking page %d of %d"},
        {28813, "Check the warnings before saving conversion changes."},
        {28814, "%d attributes relocated."},
        {28815, "Conversion aborted.  No changes were made."},
        {28816, "Conversion complete.  Changes will be made permanent the next time the schematic is saved."},
        {28819, "Symbol '%s' referenced by part '%s' changed from a part to port."},
        {28820, "Symbol '%s' referenced by port '%s' changed from a port to part."},
        {29088, "Autosaving..."},
        {29089, "Autosaving complete."},
        {29090, "Errors occured during autosaving."},
        {29170, "This operation cannot be undone.\r\nContinue?"},
        {29171, "... cannot be undone and undo information will be lost. ..."},
        {29193, "Making changes to a library used by any displayed pages ..."},
    });
    // This adds to the same string table: the prompt of a command is registered under the
    // command's own id, collected first from the design window's command table and then from the
    // symbol window's. A message number above must therefore not equal a command id that has a
    // prompt. The call also registers three menu bars, and for each an accelerator table under the
    // same menu id, so a bar and its keys are found together. The bar without a document is
    // written out by hand, while the other two grow out of the command tables.
    registerDraftwellMenus();
    registerCommandBodyStrings();
    registerCloseLevelStrings();
    // The bars' strips wait for the frame (createFrame): measured now, before the screen started,
    // they would be measured again there, and the first font measured waits for the system's font
    // configuration to be read.
    registerFrameStrings();
}
