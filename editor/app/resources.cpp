#include "editor/app/appids.h"
#include "editor/app/commandbodies.h"
#include "editor/app/mainframe.h"

#include "platform/ui/frame.h"
#include "platform/ui/resources.h"

void registerDraftwellResources() {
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
        {2669, "Operation canceled by user"},
        {2680, "The Library Path is not specified in Options/Editor Configuration..."},
        {2706, "There was no configured libraries or no library section, [PART LIBS], in the .INI file"},
        {2708, "The cached package indexes cannot be saved, which slows later starts: check the disk space and "
               "that the BACKUP folder exists. File: "},
        {2709, "The cached symbol indexes cannot be saved, which slows later starts: check the disk space and "
               "that the BACKUP folder exists. File: "},
        {2801, "Invalid format "},
        // What reading and writing a design and its pages end in (editor/document, editor/model).
        {2803, "Unable to open file"},
        {2804, "Cannot open file for writing "},
        {2809, "Invalid connection(s) occured during readin. Connection deleted."},
        {2810, "Unable to back up the old schematic: schematic written to file: "},
        {2811, "This schematic was created with a newer version of Draftworks."},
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
    registerDraftwellMenus();
    registerCommandBodyStrings();
    registerFrameResources();
}
