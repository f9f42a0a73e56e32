#include "editor/app/appids.h"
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
        {AFX_IDS_IDLEMESSAGE, "Ready"},
    });
    registerDraftwellMenus();
    registerFrameResources();
}
