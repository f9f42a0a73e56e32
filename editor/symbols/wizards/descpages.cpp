// The picture page base, the description, Setup Library and save pages.
#include "editor/symbols/wizards/descpages.h"

#include "editor/foundation/cfgstore.h"
#include "editor/symbols/wizards/wizresources.h"

#include "editor/dialogs/browsefile.h"
#include "editor/dialogs/incldlg.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/subcktsym.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/wizards/modelpages.h"
#include "platform/base/atomicfile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace ids = descPageIds;

// The pages take a null window by default, and the prompt is then dropped.
void status(symWizardWindow* window, unsigned message) {
    if (window) window->setStatusText(wizText(message).c_str());
}

// The path follows the message text directly, so any separating blank has to be part of the
// message.
void reportWithPath(unsigned message, const std::string& path) { errorBox((wizText(message) + path).c_str(), 0); }

// Default for mgrWizSaveSymLib::addToEditorLibraries; it fits the two-argument call to that
// one-argument pointer.
void addToConfiguredLibraries(const std::string& symbolLibrary) { symAddToPartLibs(symbolLibrary, std::string()); }

// Ends in a colon because saveSymbolLibrary appends the model library and the target library
// beneath it.
const char* const notConfiguredText =
    "The libraries could not be configured: no settings file is in use (see the editor's start). Add the "
    "model library to the simulator's library lines and the symbol library to the configured libraries "
    "once a settings file is in use:";

const char* const saveText =
    "You have finished creating symbols for the model library.  Click Finish to save and configure the symbol "
    "and model libraries.";

}  // namespace

// ---- The picture ------------------------------------------------------------------------------------

mgrWizPicture::mgrWizPicture(const char* templateName, int helpContext, int id)
    : mgrWiz(templateName, helpContext), pictureId(id) {}

// Before the window exists only the pointer changes. Afterwards the control is invalidated with
// erasing, so the old drawing goes even though onDrawItem paints nothing for an empty picture.
void mgrWizPicture::clearPicture() {
    shown_ = nullptr;
    if (window) InvalidateRect(GetDlgItem(window, pictureId), nullptr, TRUE);
}

// Only the pointer is kept, so the symbol has to stay alive while it is shown; call clearPicture
// before it goes away.
void mgrWizPicture::showSymbol(const libsymdef* symbol) {
    shown_ = symbol;
    if (window) InvalidateRect(GetDlgItem(window, pictureId), nullptr, TRUE);
}

// Returns 0 for another control and 1 for the picture, also when there is nothing to draw or the
// control has no area.
int mgrWizPicture::onDrawItem(int id, DRAWITEMSTRUCT* item) {
    if (id != pictureId || !item) return 0;
    if (!shown_) return 1;  // an empty picture
    const int pixelsWide = item->rcItem.right - item->rcItem.left;
    const int pixelsHigh = item->rcItem.bottom - item->rcItem.top;
    if (pixelsWide <= 0 || pixelsHigh <= 0) return 1;
    box b{};
    const point o = shown_->origin();
    // The symbol is measured at its own origin and drawn below with the same origin and the same
    // zero arguments, so the box fits what is drawn.
    shown_->placedBox(&b, o, 0, 0);
    const int w = b.x2 - b.x1, h = b.y2 - b.y1;
    // A tenth of the longer side is left free all round: a 200 by 80 symbol gets a margin of 20
    // and a view of 240 by 120.
    int margin = std::max(w, h) / 10;
    // A longer side under 30 gives less than 3 here and gets a margin of 2, so even a box without
    // extent has a view 4 units wide.
    if (margin < 3) margin = 2;
    // The picture draws with its own view and no grid; the editor's settings stay as they are.
    grODWin device(0);
    device.attachDC(item->hDC);
    device.beginDraw(1, nullptr, nullptr);
    device.viewOrigin = point{b.x1 - margin, b.y1 - margin};
    device.viewWidth = std::max(1, w + 2 * margin);
    device.viewHeight = std::max(1, h + 2 * margin);
    device.viewportX = item->rcItem.left;
    device.viewportY = item->rcItem.top;
    device.viewportWidth = pixelsWide;
    device.viewportHeight = pixelsHigh;
    // Comes after the view and viewport fields are set and before drawing, so that the mapping is
    // made from this picture's values.
    device.applyMapping();
    {
        // The device is the current one only while the symbol draws; the scope closes before
        // endDraw.
        currentDeviceScope scope(&device);
        shown_->drawPlaced(&device, o, 0, 0, symdef::drawNormal, 0);
    }
    device.endDraw(0, nullptr);
    return 1;
}

// ---- Describe the symbol ----------------------------------------------------------------------------

mgrWizSymbolDesc::mgrWizSymbolDesc(wizSymbolSlot* s, bool back, symWizardWindow* w)
    : mgrWizPicture("DLGWIZ_SYM_DESC", ids::descriptionHelp, ids::picture), slot(s), backAllowed(back), host(w) {}

int mgrWizSymbolDesc::initDialog() {
    placePage();
    status(host, ids::descriptionPrompt);
    // Drops the symbol of an earlier showing first, so that an empty slot leaves an empty picture
    // and not an old pointer.
    clearPicture();
    libsymdef* symbol = slot && *slot ? (*slot)->symbol() : nullptr;
    if (symbol) {
        showSymbol(symbol);
        setItemText(ids::description, symbol->description.c_str());
    }
    disableItem(wizButtons::next);
    enableItem(wizButtons::finish);
    // Finish is enabled and Next disabled because the branch ends here; Back depends on what the
    // creator of the page allowed.
    backAllowed ? enableItem(wizButtons::back) : disableItem(wizButtons::back);
    return 1;
}

// Every edit goes straight into the slot's symbol, so Finish has no text left to collect. The
// buffer holds 1023 characters and the terminator. Other commands go to the base page.
int mgrWizSymbolDesc::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (id == ids::description && code == EN_CHANGE) {
        if (slot && *slot) {
            char text[ids::descriptionMax + 1] = {};
            getItemText(ids::description, text, sizeof text);
            (*slot)->symbol()->description = text;  // an empty description is a description too
        }
        return 0;
    }
    return mgrWizPicture::onCommand(id, code, lParam);
}

// ---- Setup Library ----------------------------------------------------------------------------------

mgrWizSetupLibrary::mgrWizSetupLibrary(symWizData* d) : mgrWiz("DLGWIZLIBRARY", ids::setupHelp), data(d) {}

// The path is selected whole so that typing replaces it. The page sets the focus itself and
// returns 0, which by the WM_INITDIALOG convention keeps the system from moving it.
int mgrWizSetupLibrary::initDialog() {
    mgrWiz::initDialog();
    setItemText(ids::libraryPath, data ? data->libraryPath.path.c_str() : "");
    focusItem(ids::libraryPath);
    selectAllText(ids::libraryPath);
    return 0;
}

// Browsing starts from the stored path and changes only the field; the data takes the new path in
// storeData. A cancelled browse leaves the field as it was.
int mgrWizSetupLibrary::apply(int id) {
    if (id != ids::libraryBrowse || !data) return 0;
    std::string chosen = data->libraryPath.path;
    browseStart start{chosen, window};
    if (browseForFile(start, chosen, 27, ids::browseTitle, browseOpen)) setItemText(ids::libraryPath, chosen.c_str());
    return 0;
}

int mgrWizSetupLibrary::storeData() {
    char text[1024] = {};
    getItemText(ids::libraryPath, text, sizeof text);
    std::string path;
    // A result of 0 accepts the path; any other value is also the number of the message shown
    // below.
    const int rc = checkSetupLibraryPath(text, ".slb", &path);
    // The path is kept as normalised also when its folder is missing: the user mends the field.
    if (rc != 3224 && data) data->libraryPath = pathName(path);
    // The box quotes the text as typed, not the normalised path.
    if (rc) errorBox((wizText(static_cast<unsigned>(rc)) + text).c_str(), window);
    focusItem(ids::libraryPath);
    selectAllText(ids::libraryPath);
    return rc;
}

// The page is handed over as a bare pointer and this page keeps no hold on it.
mgrWizIf* mgrWizSetupLibrary::nextPage() {
    return new mgrWizFinish(wizFinishPages::symbolTemplate, wizFinishPages::symbolHelp);
}

// ---- Save the symbol library -------------------------------------------------------------------------

void (*mgrWizSaveSymLib::addToEditorLibraries)(const std::string&) = addToConfiguredLibraries;

// Claims both files, merges or copies the symbols, registers the target with the editor, then
// updates the simulator's lines and releases the claims. A failure in the symbol part does not
// stop the later steps: the model library is still configured.
symbolLibrarySaved saveSymbolLibrary(const symbolLibrarySave& save, symWizardWindow* window) {
    symbolLibrarySaved done;
    status(window, ids::configuring);
    const std::string& generated = save.generatedLibrary;
    const std::string& target = save.targetLibrary;
    // Each flag tells that the claim was not obtained. They are kept to the end because only
    // claims this call obtained may be released. If both files are held, only the generated one is
    // reported.
    const bool generatedHeld = !wizLibraryClaims::claim(generated);
    const bool targetHeld = !wizLibraryClaims::claim(target);
    if (generatedHeld) reportWithPath(ids::fileHeld, generated);
    else if (targetHeld) reportWithPath(ids::fileHeld, target);

    // A missing generated library is passed over without a message, and done.written stays false.
    if (!generatedHeld && !targetHeld && wizIsFile(generated)) {
        ptSymLib from(generated);
        if (from.state() != 0) {
            reportWithPath(3008, generated);
        } else if (wizIsFile(target)) {
            ptSymLib into(target);
            if (into.state() != 0) {
                reportWithPath(3008, target);
            } else {
                // Each generated symbol takes the place of the target's symbol of that name.
                std::vector<std::string> names;
                // The names are collected first, so the loop that reads bodies and replaces
                // symbols does not walk the node list.
                for (const ptSymLib::node& n : from.nodes()) names.push_back(n.name);
                for (const std::string& name : names) {
                    const std::optional<std::string> body = from.body(name);
                    // A symbol that cannot be read or replaced is reported and skipped, and the
                    // rest go on: with one failure among three, merged is 2.
                    if (!body || into.replace(name, *body) != 0) {
                        reportWithPath(3220, name);
                        continue;
                    }
                    // Counts replacements in memory, so merged can be above zero while written is
                    // false when writeBack fails.
                    ++done.merged;
                }
                // The editor's own copy of the library lets go of the file before it is replaced.
                if (genericLib* open = theSymbolLibraries().findLoaded(target)) open->closeFile();
                if (into.writeBack() != 0) reportWithPath(1034, target);
                else done.written = true;
            }
        } else {
            std::string bytes;
            // With no target there is nothing to merge into, so the bytes are copied unchanged and
            // every symbol counts as merged. If the read fails, the write is not tried.
            if (plat::readWholeFile(generated, bytes) != 0 || plat::writeFileAtomic(target, bytes) != 0) {
                reportWithPath(1034, target);
            } else {
                done.written = true;
                done.merged = static_cast<int>(from.nodes().size());
            }
        }
    }
    // Without a settings file in use nothing can be configured: the symbols are made all the same,
    // and the user is told what is left to do.
    const bool settings = !cfgStore::activeSettingsPath().empty() && !netlistSettingsFile().empty();
    // Runs only when this call wrote the target; a null pointer turns the step off.
    if (done.written && wizIsFile(target) && mgrWizSaveSymLib::addToEditorLibraries)
        mgrWizSaveSymLib::addToEditorLibraries(target);

    // The simulator's library lines get the model library (also when nothing was merged).
    const std::vector<std::string> before = settings ? readNetlistSection() : std::vector<std::string>{};
    // Also runs without settings, on an empty section, so that refused paths are still collected.
    const std::vector<std::string> after = configureModelLibrary(before, save.modelLibrary, &done.refused);
    // Without settings the write is not tried. Either way the user gets both library paths to
    // enter by hand.
    if (!settings || !writeNetlistSection(before, after)) {
        done.configured = false;
        errorBox((std::string(notConfiguredText) + "\n\n" + save.modelLibrary + "\n" + target).c_str(), 0);
    }

    // The claims last until here, so they also cover the configuring steps that use the target.
    if (!generatedHeld) wizLibraryClaims::release(generated);
    if (!targetHeld) wizLibraryClaims::release(target);
    status(window, ids::configured);
    return done;
}

// Keeps its own copy of the three paths, but only a pointer to the window, which must outlive the
// page.
mgrWizSaveSymLib::mgrWizSaveSymLib(const symbolLibrarySave& s, symWizardWindow* w)
    : mgrWiz("DLGWIZ_SAVESYMLIB", ids::saveHelp), save(s), host(w) {}

int mgrWizSaveSymLib::initDialog() {
    placePage();
    status(host, ids::savePrompt);
    setItemText(ids::saveText, saveText);
    // This page ends its branch, so Finish replaces Next and takes the focus.
    disableItem(wizButtons::next);
    enableItem(wizButtons::finish);
    focusItem(wizButtons::finish);
    return 0;
}

// Returns 0 to end the wizard and 1 to stay on the page. The test is whether the target file
// exists, not what the save returned. With no file the user is asked: OK ends, Cancel stays.
int mgrWizSaveSymLib::onFinish() {
    ++saves;
    saveSymbolLibrary(save, host);
    if (wizIsFile(save.targetLibrary)) return 0;
    // Nothing was made: the user may still go back and make symbols.
    return confirmOkCancelId(ids::noSymbols, ids::noSymbolsCaption, window) == IDOK ? 0 : 1;
}

// The template names here must match those the page constructors pass to their base.
std::vector<dlglayout::dialogLayout> descriptionPageLayouts() {
    using namespace dlglayout;
    // SS_OWNERDRAW makes Windows ask the dialog to paint the picture, which is what onDrawItem
    // answers.
    dialogLayout desc{"DLGWIZ_SYM_DESC",
                      "Symbol Wizard: Describe the symbol",
                      {{label("The symbol looks like this:")},
                       // The picture draws itself: a caption of its own would never show.
                       {message(ids::picture, 40, 8).with(SS_OWNERDRAW)},
                       {label("What description do you want this symbol to have?")},
                       {field(ids::description, 40)},
                       {label("If you do not want to use this symbol, click Cancel.")}},
                      wizPageButtons({wizButtons::next}, wizButtons::finish)};
    desc.place = buttonPlace::below;
    // The field and the browse button share the numbers 301 and 103 with the description page's
    // field and picture. That works because each page is a dialog of its own.
    dialogLayout setup{"DLGWIZLIBRARY",
                       "Setup Library",
                       {{label("In which Symbol Library do you want this symbol to reside?").over(3)},
                        {label("&Library:"), field(ids::libraryPath, 40), button("B&rowse...", ids::libraryBrowse)}},
                       wizPageButtons({})};
    setup.place = buttonPlace::below;
    // The message control has no text here; initDialog fills it in.
    dialogLayout saveLayout{"DLGWIZ_SAVESYMLIB",
                            "Symbol Wizard: Save the symbol library",
                            {{message(ids::saveText, 50, 3)}},
                            wizPageButtons({wizButtons::next}, wizButtons::finish)};
    saveLayout.place = buttonPlace::below;
    return {desc, setup, saveLayout};
}
