#include "editor/designview/commandbodies.h"

#include "editor/designview/draw/drawcommands.h"
#include "editor/designview/designpageview.h"
#include "editor/designview/navwindows.h"
#include "editor/designview/draw/recentparts.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/ui/frame.h"
#include "platform/ui/resources.h"

void registerCommandBodyStrings() {
    ui::registerStrings({
        {recentmsg::partNotFound, "Part not found"},
        {recentmsg::basePartQuestion, "Warning:  this is a base part symbol.Use anyways?    "},
        {recentmsg::startingBrowser, "Starting Part Browser"},
    });
}

void drawModeBody(ui::View& view, UINT id, int repeat) {
    if (schState* st = designStateOf(view)) drawMode(st, id, repeat);
}

void findBody(ui::View& view, UINT, int repeat) {
    schState* st = designStateOf(view);
    if (!st) return;
    viewFindWindows windows;
    editFind(st, repeat, windows);
}

void getNewPartBody(ui::View& view, UINT, int) {
    schState* st = designStateOf(view);
    if (!st) return;
    if (recentParts* recent = theRecentParts()) recent->browse(st->partName[0] ? st->partName : nullptr, 0);
}
