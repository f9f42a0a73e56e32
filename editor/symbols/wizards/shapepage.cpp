// The symbol wizard's shape page.
#include "editor/symbols/wizards/shapepage.h"
#include "editor/symbols/wizards/wizresources.h"

#include "editor/draw/devices/window.h"
#include "editor/draw/recdev.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/symbols/wizards/pinpages.h"
#include "runtime/bridgeclient.h"
#include "runtime/filenames.h"
#include "runtime/filequeries.h"

#include <algorithm>
#include <cstdio>

#include <strings.h>

namespace {

constexpr const char* shapeFile = "wizard.slb";

// Returns nonzero when the claim is granted. The result starts at 0, so a bridge call that leaves
// it unwritten counts as a refusal; the holder it can report is dropped.
int bridgeClaim(const std::string& path) {
    int granted = 0;
    DWORD holder = 0;
    bridgeClaimFile(path.c_str(), 1, &granted, &holder);
    return granted;
}

void bridgeRelease(const std::string& path) { bridgeReleaseFile(path.c_str(), 1); }

}  // namespace

// loadShapeLibrary and the destructor reach the bridge only through these two pointers. A
// replacement must keep the same contract, nonzero for a granted claim, and both should be swapped
// together so that claims and releases stay paired.
int (*mgrWizSelShape::claimFile)(const std::string&) = bridgeClaim;
void (*mgrWizSelShape::releaseFile)(const std::string&) = bridgeRelease;

const char* const selectShapeIntro =
    "Please select the symbol shape.  The Rectangle and Square will automatically adjust to match the pins for "
    "you.  If you select Other, you may have to adjust the pin placements upon finishing the wizard.";

mgrWizIf* shapePageAfterName(symWizData* data) { return new mgrWizSelShape(data); }

mgrWizSelShape::mgrWizSelShape(symWizData* d) : mgrWiz("DLGWIZSELSHAPE", selShapeIds::help), data(d) {}

mgrWizSelShape::~mgrWizSelShape() {
    // Both members are set together, and only after a successful load, so this gives back exactly
    // the claim that is still held. A load that failed has already released its claim in
    // loadShapeLibrary.
    if (shapeLibrary && !shapePath.empty()) releaseFile(shapePath);
}

// Maps the recorded kind to its radio button. Values other than 1 and 2 fall to the rectangle, so
// the page has a checked choice whatever the data holds.
int mgrWizSelShape::choice() const {
    return data->shapeKind == 1   ? selShapeIds::square
           : data->shapeKind == 2 ? selShapeIds::other
                                  : selShapeIds::rectangular;
}

// Answers 1 when the library is ready for use. The members are filled only after the search, the
// claim and the load have all succeeded, so a failure leaves them empty and the next showing of
// the page tries again from the start.
int mgrWizSelShape::loadShapeLibrary() {
    if (shapeLibrary) return 1;  // opened on an earlier showing and still claimed
    fileSpec found;
    const std::string searchPath = cfg_LIBPATH.value;
    if (!findFileOnPath(found, searchPath.c_str(), shapeFile)) {
        errorBox((wizText(selShapeIds::cannotOpen) + shapeFile).c_str(), window);
        return 0;
    }
    const std::string path = found.path;
    // The claim is taken before the file is read. From here on, a failing exit has to release it,
    // because the destructor does so only for a library that was loaded.
    if (!claimFile(path)) {
        errorBox((wizText(selShapeIds::held) + path).c_str(), window);
        return 0;
    }
    auto library = std::make_unique<symlib>();
    if (int rc = library->load(path)) {
        (void)rc;
        errorBox((wizText(selShapeIds::cannotOpen) + path).c_str(), window);
        releaseFile(path);
        return 0;
    }
    shapeLibrary = std::move(library);
    shapePath = path;
    return 1;
}

int mgrWizSelShape::initDialog() {
    placePage();
    setItemText(selShapeIds::intro, selectShapeIntro);
    // The list starts disabled and is opened only for Other, the one choice that uses it.
    disableItem(selShapeIds::shapes);
    checkItem(choice());
    if (choice() == selShapeIds::other) enableItem(selShapeIds::shapes);
    if (loadShapeLibrary()) {
        // Filling only an empty list keeps the names from appearing twice when this runs again on
        // the same controls.
        if (listCount(selShapeIds::shapes) == 0)
            for (const libNameRecord& r : shapeLibrary->listSymbols(0, true))
                if (r.name) listAddString(selShapeIds::shapes, r.name);
        if (data->shapeName[0]) listSelectString(selShapeIds::shapes, data->shapeName);
    } else {
        // Without the library Other cannot be served, so the screen falls back to the rectangle
        // and both controls are locked. The recorded shapeKind keeps its old value until
        // storeShape reads the buttons.
        if (choice() == selShapeIds::other) {
            uncheckItem(selShapeIds::other);
            checkItem(selShapeIds::rectangular);
        }
        disableItem(selShapeIds::shapes);
        disableItem(selShapeIds::other);
    }
    // Each showing drops the graphics that an earlier Next put into the symbol; storeShape draws
    // them anew when the user leaves by Next or Finish.
    if (data->symbol && data->symbol->body) data->symbol->body->graphics.clear();
    return 1;
}

// Reads the choice from the controls, so it has to run while the dialog still exists; onCommand
// gets this by calling apply before closePage.
void mgrWizSelShape::storeShape() {
    libsymdef* s = data->symbol;
    // Stays empty when nothing is selected. The selection is read for all three kinds, so a name
    // picked before switching to Rectangle is still recorded and selected again on a later
    // showing.
    char name[100] = {};
    if (listCurSel(selShapeIds::shapes) >= 0) listGetSelectedText(selShapeIds::shapes, name, sizeof name);
    if (isItemChecked(selShapeIds::other) == BST_CHECKED) {
        data->shapeKind = 2;
        if (name[0] && shapeLibrary && s && s->body)
            if (libsymdef* shape = shapeLibrary->loadSymbol(name)) {
                s->body->graphics.clear();
                // The symbol gets clones because the originals belong to the shape library, which
                // is destroyed with this page while the wizard's data goes on to the next one.
                for (const auto& g : shape->body->graphics) s->body->graphics.emplace_back(g->clone());
                s->width = shape->width;
                s->height = shape->height;
                s->originX = shape->originX;
                s->originY = shape->originY;
            }
    } else {
        const bool square = isItemChecked(selShapeIds::square) == BST_CHECKED;
        data->shapeKind = square ? 1 : 0;
        if (s && s->body) {
            s->body->graphics.clear();
            // The box runs from x 10 to 60, and from y 0 to 50 for the square or to 20 for the
            // rectangle. The sizes below follow from it: width 60 + 10 = 70, height 50 + 10 = 60
            // or 20 + 10 = 30. Change them together.
            s->body->graphics.emplace_back(zrect::zrectBox(10, 0, 60, square ? 50 : 20, 10));
            s->width = 70;
            s->height = square ? 60 : 30;
            s->originX = 0;
            s->originY = 10;
        }
    }
    std::snprintf(data->shapeName, sizeof data->shapeName, "%s", name);
    if (s) s->markModified();
}

int mgrWizSelShape::onCommand(int id, WPARAM code, LPARAM) {
    switch (id) {
    case wizButtons::next:
    case wizButtons::back:
    case wizButtons::cancel:
    case wizButtons::finish: {
        // A nonzero outcome closes the page with that outcome; zero leaves it open and reports the
        // command as not handled.
        const int outcome = apply(id);
        if (outcome) closePage(outcome);
        return outcome ? 1 : 0;
    }
    default:
        (void)code;
        // The notification code is not looked at, so whatever a control reports runs apply, and
        // apply answers 0 for controls.
        apply(id);
        return 0;
    }
}

// Buttons give the wizard's outcome, controls only update the page and give 0. Back and Cancel
// leave without storeShape, so a choice changed on the page is not recorded.
int mgrWizSelShape::apply(int id) {
    switch (id) {
    case wizButtons::next: storeShape(); return wizNext;
    case wizButtons::finish: storeShape(); return wizFinish;
    case wizButtons::back: return wizBack;
    case wizButtons::cancel: return wizCancel;
    case selShapeIds::rectangular:
    case selShapeIds::square: disableItem(selShapeIds::shapes); break;
    case selShapeIds::other:
        enableItem(selShapeIds::shapes);
        // Other needs a name for both the picture and storeShape, so the first entry is taken when
        // none is selected; an earlier selection is kept.
        if (listCurSel(selShapeIds::shapes) < 0 && listCount(selShapeIds::shapes) > 0)
            listSetCurSel(selShapeIds::shapes, 0);
        break;
    default: break;
    }
    // Windows answers the invalidation by asking for the owner-drawn picture again, which ends in
    // onDrawItem. The TRUE erases the old shape first.
    if (id == selShapeIds::rectangular || id == selShapeIds::square || id == selShapeIds::other ||
        id == selShapeIds::shapes)
        InvalidateRect(GetDlgItem(window, selShapeIds::picture), nullptr, TRUE);
    return 0;
}

mgrWizIf* mgrWizSelShape::nextPage() { return new mgrWizAddPins(data, 0); }

shapePictureView shapePictureFor(int shapeKind, const box& bounds) {
    if (shapeKind == 0) return {box{0, 0, 120, 200}, point{0, 0}};
    if (shapeKind == 1) return {box{0, 0, 180, 180}, point{0, 0}};
    // For bounds (0, 0) to (100, 40) m is max(10, 4) = 10, the view becomes (0, 0) to (120, 60)
    // and the shift (10, 10). The division drops remainders, so a larger side under 30 gets the
    // minimum of 2.
    int m = std::max((bounds.x2 - bounds.x1) / 10, (bounds.y2 - bounds.y1) / 10);
    if (m <= 2) m = 2;
    return {box{bounds.x1, bounds.y1, bounds.x2 + 2 * m, bounds.y2 + 2 * m}, point{m, m}};
}

int mgrWizSelShape::onDrawItem(int id, DRAWITEMSTRUCT* item) {
    if (id != selShapeIds::picture || !item) return 0;
    // The buttons are asked rather than data->shapeKind, which follows the screen only after
    // storeShape.
    const int kind = isItemChecked(selShapeIds::other) == BST_CHECKED    ? 2
                     : isItemChecked(selShapeIds::square) == BST_CHECKED ? 1
                                                                         : 0;
    // A body of its own for the picture: the wizard's symbol is not touched until Next.
    libsymdef shown("", nullptr, nullptr);
    if (kind < 2) {
        // These corners fit the fixed views in shapePictureFor: 20 to 100 in a width of 120, 20 to
        // 180 in a height of 200, and 20 to 160 in 180 leave 20 on each side.
        shown.body->graphics.emplace_back(zrect::zrectBox(20, 20, kind ? 160 : 100, kind ? 160 : 180, 10));
    } else {
        char name[100] = {};
        if (listCurSel(selShapeIds::shapes) >= 0) listGetSelectedText(selShapeIds::shapes, name, sizeof name);
        libsymdef* shape = name[0] && shapeLibrary ? shapeLibrary->loadSymbol(name) : nullptr;
        if (!shape || !shape->body) return 1;  // nothing to show
        for (const auto& g : shape->body->graphics) shown.body->graphics.emplace_back(g->clone());
        shown.originX = shape->originX;
        shown.originY = shape->originY;
    }
    box bounds{};
    bool first = true;
    for (const auto& g : shown.body->graphics) {
        box b{};
        g->boundsBox(&b);
        // The first graphic seeds the box; starting from the zero box would stretch the bounds to
        // (0, 0) for a shape lying elsewhere.
        if (first) bounds = b;
        bounds = box{std::min(bounds.x1, b.x1), std::min(bounds.y1, b.y1), std::max(bounds.x2, b.x2),
                     std::max(bounds.y2, b.y2)};
        first = false;
    }
    const shapePictureView v = shapePictureFor(kind, bounds);
    const int pixelsWide = item->rcItem.right - item->rcItem.left;
    const int pixelsHigh = item->rcItem.bottom - item->rcItem.top;
    // An item without area is left before the device begins, so beginDraw and endDraw stay paired.
    if (pixelsWide <= 0 || pixelsHigh <= 0) return 1;
    // The picture draws with its own view and no grid; the editor's settings stay as they are.
    grODWin device(0);
    device.attachDC(item->hDC);
    device.beginDraw(1, nullptr, nullptr);
    // View and viewport are completely set before applyMapping is called; the lower limit of 1
    // keeps the view's extents from being zero.
    device.viewOrigin = point{v.view.x1, v.view.y1};
    device.viewWidth = std::max(1, v.view.x2 - v.view.x1);
    device.viewHeight = std::max(1, v.view.y2 - v.view.y1);
    device.viewportX = item->rcItem.left;
    device.viewportY = item->rcItem.top;
    device.viewportWidth = pixelsWide;
    device.viewportHeight = pixelsHigh;
    device.applyMapping();
    {
        currentDeviceScope scope(&device);
        const point o = shown.origin();
        // The body is placed at its own origin plus the shift. The shift is zero for the two fixed
        // views and m for a library shape, which turns the 2 * m added to the view into m on each
        // side.
        shown.drawPlaced(&device, point{o.x + v.shift.x, o.y + v.shift.y}, 0, 0, symdef::drawNormal, 0);
    }
    device.endDraw(0, nullptr);
    return 1;
}

// The styles tie the page to its handlers: LBS_NOTIFY lets list clicks reach onCommand, and
// SS_OWNERDRAW makes the picture ask for onDrawItem. The list starts disabled, as initDialog also
// sets it.
dlglayout::dialogLayout selectShapeLayout() {
    using namespace dlglayout;
    // The explanation is put in when the page opens: a text in the template would make its cell as
    // wide as the whole sentence on one line, pushing the choices off the page. Its cell wraps the
    // sentence over the width of both columns below it: the choices with the shape list on the
    // left, the picture on the right.
    dialogLayout l{"DLGWIZSELSHAPE",
                   "Select Symbol Shape",
                   {{message(selShapeIds::intro, 56, 4).over(2)},
                    {group("", {{radio("Rectangular", selShapeIds::rectangular, true)},
                                {radio("Square", selShapeIds::square)},
                                {radio("Other", selShapeIds::other)},
                                {list(selShapeIds::shapes, 20, 6).with(WS_DISABLED | LBS_NOTIFY)}}),
                     // The picture draws itself: a caption of its own would never show.
                     group("", {{message(selShapeIds::picture, 30, 9).with(SS_OWNERDRAW)}})}},
                   wizPageButtons({})};
    l.place = buttonPlace::below;
    return l;
}
