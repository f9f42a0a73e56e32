// The File commands of a design's window (see filecommands.h).
#include "editor/designview/file/filecommands.h"
#include "editor/commandframe/commandids.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "editor/designview/designsave.h"
#include "editor/designview/designpageview.h"
#include "editor/commandframe/commandcontext.h"
#include "editor/document/schematiclist.h"
#include "editor/dialogs/printdlg.h"
#include "editor/document/schematic.h"
#include "editor/draw/dxf.h"
#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/model/page.h"
#include "editor/model/zborder.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/base/profile.h"
#include "platform/base/system.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/cursor.h"
#include "platform/ui/frame.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "runtime/pathname.h"

namespace {

// Answers the registered text of a message, or the caller's fallback when nothing is registered
// under the id. Question formats and dialog filters therefore have a text even before
// registerFileCommandStrings has run.
std::string stringText(unsigned id, const char* fallback) {
    const std::string* s = ui::findString(0, id);
    return s ? *s : std::string(fallback);
}

// Calling an empty std::function throws, and a host may leave callbacks unset. This helper and the
// two after it test the callback first and do nothing when it is missing.
void showStatus(fileCommandHost& host, const std::string& t) {
    if (host.status) host.status(t);
}
void showError(fileCommandHost& host, unsigned id, const std::string& extra) {
    if (host.error) host.error(id, extra);
}
void waitCursor(fileCommandHost& host, bool on) {
    if (host.waitCursor) host.waitCursor(on);
}

// The file name of a path without its folder and extension.
std::string baseName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    const std::size_t dot = name.rfind('.');
    // The last extension is what goes: "/a/amp.v2.sch" gives "amp.v2". A name that starts with its
    // one dot, such as ".sch", is kept whole, since cutting there would leave nothing.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// The folder without its closing slash: "/a/b.sch" gives "/a". A bare name gives "", which
// folderExists refuses, and a file in the root gives "/" rather than an empty text.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A loaded page's sheet and border, in page units.
struct sheetOfPage {
    int width = 0, height = 0, letter = 'A', unit = 'i';
    // These stay 0 unless the page has a border and the border layer is visible, so callers can
    // add them to the sheet size without asking again.
    int borderX = 0, borderY = 0;
};

// The border lies around the sheet, so its size is asked for by the sheet's letter after
// getSheetSize has filled it in.
sheetOfPage sheetOf(const page& pg) {
    sheetOfPage s;
    pg.getSheetSize(&s.width, &s.height, &s.letter, &s.unit);
    if (theLayers().isVisible(filecmd::borderLayer) && pg.border) {
        getBorderMetrics(s.letter, nullptr, nullptr, nullptr, nullptr, &s.borderX, &s.borderY, nullptr, nullptr,
                         nullptr, nullptr);
    }
    return s;
}

constexpr const char* kFolderSection = "Draftworks";
constexpr const char* kFolderKey = "LastFolder";

bool folderExists(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as a folder. An empty path is
    // refused before the call.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Without a program context there is no settings file. The callers take "" to mean that the last
// folder can be neither read nor stored.
std::string settingsPath() {
    commandContext* program = programContext();
    return program ? program->settingsFile() : std::string();
}

// The program's prompt for a file to write.
std::string promptSavePath(const std::string& title, std::string filter, const char* extension,
                           const std::string& proposed) {
    // The common dialog wants its filter as NUL-ended pairs of label and pattern, closed by one
    // more NUL. "Schematic Files (*.sch)|*.sch|" becomes two ended strings, and the push_back
    // below adds the closing NUL.
    std::replace(filter.begin(), filter.end(), '|', '\0');
    filter.push_back('\0');
    // The buffer goes in with the proposed name and comes back with the chosen one. A proposal
    // longer than 4095 characters is cut by snprintf.
    char file[4096] = {};
    std::snprintf(file, sizeof file, "%s", proposed.c_str());
    OPENFILENAME ofn;
    commandContext* program = programContext();
    ofn.hwndOwner = program ? program->mainWindow() : 0;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = title.c_str();
    ofn.lpstrDefExt = extension;
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    // Kept in a local because ofn holds just the pointer: the text has to live until
    // GetSaveFileName returns, as do filter, title and file.
    const std::string start = fileDialogFolder(proposed);
    ofn.lpstrInitialDir = start.c_str();
    return GetSaveFileName(&ofn) ? std::string(file) : std::string();
}

}  // namespace

// Each candidate has to exist as a folder now, so a deleted one falls through to the next. An
// untitled design's "" fails the first test by itself, and "/" is the answer when even the home
// folder is missing.
std::string fileDialogFolder(const std::string& activePath) {
    if (const std::string folder = folderOf(activePath); folderExists(folder)) return folder;
    if (const std::string settings = settingsPath(); !settings.empty()) {
        char last[4096] = {};
        GetPrivateProfileString(kFolderSection, kFolderKey, "", last, sizeof last, settings.c_str());
        if (folderExists(last)) return last;
    }
    const std::string home = plat::getEnvOr("HOME");
    return folderExists(home) ? home : std::string("/");
}

std::string designDocument::saveAsFolder() const { return fileDialogFolder(path()); }

void rememberFileDialogFolder(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string settings = settingsPath();
    // A path without a folder part, a folder that does not exist or a missing settings file leaves
    // the stored folder as it was.
    if (!folderExists(folder) || settings.empty()) return;
    char last[4096] = {};
    GetPrivateProfileString(kFolderSection, kFolderKey, "", last, sizeof last, settings.c_str());
    // Written only when it changes: a settings file the user did not change stays as it is.
    if (folder != last) WritePrivateProfileString(kFolderSection, kFolderKey, folder.c_str(), settings.c_str());
}

void registerFileCommandStrings() {
    // Registered again after the window layer forgot its resources (a test's reset).
    if (!ui::findString(0, printdlg::msgExportFilter)) registerPrintDialogResources();
    // One message stands for the whole batch: when it is found, the texts below count as
    // registered. The export dialog's texts are tested apart above because another function
    // registers them.
    if (ui::findString(0, filecmd::msgExportingPage)) return;
    ui::registerStrings({
        {filecmd::msgSaveAllChanges, "Save all changes to %s?    "},
        {filecmd::msgSaveNewDesign, "Save new schematic?    "},
        {filecmd::msgMixedPageModes, "Warning: mixed page modes (English/Metric).  Results will be unpredictable. "},
        {filecmd::msgPageNotLoaded, "Could not load page for display/print/export"},
        {filecmd::msgCannotWrite, "Cannot write file: "},
        {filecmd::msgFileDidNotOpen, "Cannot open file: "},
        {filecmd::msgExportingPage, "Exporting page %d"},
    });
}

fileCommandHost& programFileHost() {
    // One host is shared by the whole process and handed out by reference. After the first call
    // only `designs` is set anew, so a callback replaced in the returned host stays replaced.
    static fileCommandHost host;
    static bool made = false;
    // The program's list of designs is looked up on every call, never kept from the first: the
    // list of a program object that has gone (tests run several in one process) went with it.
    commandContext* program = programContext();
    host.designs = program ? program->designList() : nullptr;
    if (made) return host;
    made = true;
    host.askSavePath = [](const std::string& proposed) {
        return promptSavePath("Save As", "Schematic Files (*.sch)|*.sch|", "sch", proposed);
    };
    host.askExportPath = [](const std::string& proposed) {
        std::string extension = stringText(printdlg::msgExportExtension, ".dxf");
        // The dialog's default extension is given without its dot, while the registered text may
        // carry one: ".dxf" becomes "dxf". promptSavePath receives a pointer into this local,
        // which lives past the call.
        if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
        return promptSavePath("Export File Specification",
                              stringText(printdlg::msgExportFilter, "AutoCAD Files (*.dxf)|*.dxf|"), extension.c_str(),
                              proposed);
    };
    host.ask = [](const std::string& question, int yesNoOnly) {
        // The box answers 701 for Yes and 702 for No. With two buttons whatever is not Yes becomes
        // IDNO, so the caller never sees IDCANCEL; with three, whatever is neither becomes
        // IDCANCEL.
        if (yesNoOnly) return askYesNoText(question.c_str()) == 701 ? IDYES : IDNO;
        const int r = askYesNoCancelText(question.c_str());
        return r == 701 ? IDYES : r == 702 ? IDNO : IDCANCEL;
    };
    host.error = [](unsigned id, const std::string& extra) {
        errorBoxIdAppend(id, extra.empty() ? nullptr : extra.c_str());
    };
    host.status = [](const std::string& t) {
        if (commandContext* program = programContext()) program->status(t);
    };
    host.waitCursor = [](bool on) { SetCursor(LoadCursor(0, on ? IDC_WAIT : IDC_ARROW)); };
    host.exportDialog = [](schState& st, int* selectedOnly, std::vector<std::uint32_t>* flags) {
        // Tells the dialog whether a selected area exists to export. The same boxValid flag is
        // tested again by exportSelection.
        const int area = st.first.boxValid ? 1 : 0;
        auto* d = new mgrSchExport(st.design, st.pageNumber, area);
        commandContext* program = programContext();
        const bool ok = d->runModalHwnd(program ? program->mainWindow() : 0) == IDOK;
        if (ok) {
            *selectedOnly = d->selectedOnly ? 1 : 0;
            // The flags are sized from the dialog's own entry count, a negative count being taken
            // as none. An empty vector has no usable data pointer, so getPageFlags is skipped for
            // it. All this is read before the dialog is deleted.
            flags->assign(static_cast<std::size_t>(std::max(0, d->entryCount())), 0);
            if (!flags->empty()) d->getPageFlags(flags->data());
        }
        delete d;
        return ok;
    };
    host.pathChanged = [](schematic& design) {
        if (commandContext* program = programContext()) program->designPathChanged(design);
    };
    return host;
}

// ---- Save -----------------------------------------------------------------------------------------

std::string saveQuestion(const schematic& design) { return saveQuestionFor(design.filePath()); }

// Works on the path alone, so the question can be built without a design. saveQuestion passes the
// design's path to it.
std::string saveQuestionFor(const std::string& path) {
    if (path.empty()) return stringText(filecmd::msgSaveNewDesign, "Save new schematic?    ");
    const std::string format = stringText(filecmd::msgSaveAllChanges, "Save all changes to %s?    ");
    // The room left for the path. The built-in format has 27 characters, so 98 - 27 leaves 71; the
    // two characters of "%s" are counted though they get replaced, so the question ends up a
    // little under the limit.
    const int width = filecmd::questionWidth - static_cast<int>(format.size());
    std::string shown;
    int length = 0;
    pathName(path).abbreviate(shown, width, &length);
    // A path whose last part alone is too long keeps its end.
    if (length < 0 || shown.empty() || static_cast<int>(shown.size()) > width) {
        // With a width of 71 a longer path becomes "..." and its last 68 characters. A path that
        // fits is shown whole, and so is one where a long registered format leaves no room for the
        // dots and some text.
        shown =
            static_cast<int>(path.size()) > width && width > 3 ? "..." + path.substr(path.size() - (width - 3)) : path;
    }
    const std::size_t at = format.find("%s");
    // A registered text without "%s" is shown as it stands. The path is spliced in rather than
    // printed through the format, so a percent sign in a file name remains plain text.
    if (at == std::string::npos) return format;
    return format.substr(0, at) + shown + format.substr(at + 2);
}

namespace {

// What the box of a failed save shows after the message's text: the page that stands in the way
// and why, the file that holds the design when the old file could not be backed up (the message
// says "schematic written to file: "), else the file the save was for.
std::string saveFailureExtra(schematic& design, const std::string& path) {
    if (const std::string refused = design.notSavedText(); !refused.empty()) return refused;
    if (!design.savedCopyPath().empty()) return design.savedCopyPath();
    return path;
}

}  // namespace

// The comparison ignores case: going from "/d/Amp.sch" to "/d/amp.sch" keeps the hold, while going
// to "/d/amp2.sch" gives it up.
bool releasesOldHold(const std::string& oldPath, const std::string& newPath) {
    return !oldPath.empty() && strcasecmp(oldPath.c_str(), newPath.c_str()) != 0;
}

int saveDesignCommand(schematic* design, fileCommandHost& host) {
    if (!design) return 0;
    // An untitled design has no file to write to. The answer is then that of Save As, which can be
    // a message number and not just 1, so callers test for nonzero.
    if (design->filePath().empty()) return saveDesignAsCommand(design, host);
    waitCursor(host, true);
    // The null path stands for the design's own file; Save As passes the new path in the same
    // place. The wait cursor is taken off before the result is looked at, so an error box does not
    // appear under it.
    const int rc = saveDesignFile(*design, nullptr, 1, {}, host.status);
    waitCursor(host, false);
    if (rc == 0) return 0;
    // The user cancelled the save (the file was changed on disk): nothing more to say.
    if (rc == msgCancelledByUser) return 1;
    showError(host, static_cast<unsigned>(rc), saveFailureExtra(*design, design->filePath()));
    return 1;
}

int fileSave(schState* st, fileCommandHost& host) { return saveDesignCommand(st ? st->design : nullptr, host); }

// Prompts, remembers the folder, saves, and then settles the holds on the files and the document's
// path. A cancelled prompt leaves before anything has been changed.
int saveDesignAsCommand(schematic* design, fileCommandHost& host) {
    if (!design || !host.askSavePath) return 1;
    const std::string oldPath = design->filePath();
    std::string proposed = oldPath.empty() ? std::string() : oldPath;
    const std::string newPath = host.askSavePath(proposed);
    if (newPath.empty()) return 1;
    rememberFileDialogFolder(newPath);
    // The editor works in the folder of the design it saved last, as it does in a window's.
    if (const std::string folder = folderOf(newPath); !folder.empty()) plat::setCurrentFolder(folder);

    waitCursor(host, true);
    const int rc = saveDesignFile(*design, newPath.c_str(), 1, {}, host.status);
    waitCursor(host, false);
    if (rc != 0 && rc != msgCancelledByUser) {
        showError(host, static_cast<unsigned>(rc), saveFailureExtra(*design, newPath));
        // When the new file did not open, a hold on it would serve no design, so it is given up
        // here. Other failures leave it as it is.
        if (rc == static_cast<int>(filecmd::msgFileDidNotOpen) && host.designs) host.designs->releaseFile(newPath);
    }
    // Compares against the path the design has now, not the one asked for. If a failed save left
    // the design at its old path, the two are equal and the old hold is kept.
    if (releasesOldHold(oldPath, design->filePath()) && host.designs) host.designs->releaseFile(oldPath);
    if (!design->filePath().empty() && host.pathChanged) host.pathChanged(*design);
    return rc;
}

int fileSaveAs(schState* st, fileCommandHost& host) { return saveDesignAsCommand(st ? st->design : nullptr, host); }

int askSaveDesignOf(schematic* design, page* shown, int yesNoOnly, fileCommandHost& host) {
    if (!design) return 0;
    // Any loaded page with changes counts, not only the one on show: a change made on another
    // page of the design is as much lost when the design goes.
    bool unsaved = design->needsSave() || (shown && (shown->state & PAGE_MODIFIED));
    // An entry whose page is not loaded has a null pg and is passed over: it has no state in
    // memory to look at.
    for (auto& r : design->pageLocations) unsaved = unsaved || (r->pg && (r->pg->state & PAGE_MODIFIED));
    if (!unsaved) return 0;
    // Without an `ask` callback the answer counts as No, and the design goes on without being
    // saved.
    const int answer = host.ask ? host.ask(saveQuestion(*design), yesNoOnly) : IDNO;
    if (answer == IDCANCEL) return 1;
    // A save that failed, or a Save As the user cancelled, answers nonzero and becomes 1, so the
    // caller stops and the changes are not lost.
    if (answer == IDYES) return saveDesignCommand(design, host) != 0 ? 1 : 0;
    return 0;
}

int askSaveDesign(schState* st, int yesNoOnly, fileCommandHost& host) {
    return st ? askSaveDesignOf(st->design, st->pg, yesNoOnly, host) : 0;
}

// ---- Export ---------------------------------------------------------------------------------------

int exportSelection(schState& st, drawenv& dev) {
    if (!st.first.boxValid || !st.pg) return 0;
    // Works on a copy, so the rectangle on show is not altered. A drag may run in either
    // direction; normalize puts the smaller corner first, which the size below relies on.
    box area = st.first.dragBox;
    area.normalize();
    // A drag that is a straight line has no width or no height. At least 1 is used, so the view
    // does not get an empty extent.
    point origin{area.x1, area.y1}, size{std::max(1, area.x2 - area.x1), std::max(1, area.y2 - area.y1)};
    dev.setView(&origin, &size);
    dev.beginDraw(0, &area, nullptr);
    dev.setClip(&area);
    st.pg->drawArea(&dev, 0, area);
    dev.setClip(nullptr);
    dev.endDraw(0, nullptr);
    return 0;
}

// Runs twice over the flagged pages. The first pass loads them and adds up the extent, which
// beginDraw needs in advance; the second draws. A page that cannot be loaded therefore stops the
// export before anything is drawn.
int exportPages(schematic& design, grDXF& dev, const std::vector<std::uint32_t>& flags, fileCommandHost& host) {
    struct held {
        page* pg = nullptr;
        // Marks the pages this export loaded itself. Those alone are unloaded afterwards; a page
        // that was already in memory may be on show or hold changes and has to stay.
        bool loadedHere = false;
        sheetOfPage sheet;
    };
    // Flags beyond the design's last page are ignored, and pages without a flag are not exported.
    const int count = std::min(static_cast<int>(flags.size()), design.pageCount());
    std::vector<held> pages(static_cast<std::size_t>(std::max(0, count)));
    auto unloadAll = [&] {
        for (int i = 0; i < count; ++i)
            if (pages[i].loadedHere) design.unloadPage(i + 1);
    };

    // The pages and the whole drawing's extent: as wide as the widest sheet, as high as all.
    int overallW = 0, overallH = 0;
    for (int i = count - 1; i >= 0; --i) {
        if (!flags[i]) continue;
        held& h = pages[i];
        design.getPage(i + 1, &h.pg);
        if (!h.pg) {
            const int rc = design.loadPage(i + 1, &h.pg);
            h.loadedHere = h.pg != nullptr;
            if (rc != 0 || !h.pg) {
                showError(host, filecmd::msgPageNotLoaded, std::string());
                unloadAll();
                return static_cast<int>(filecmd::msgPageNotLoaded);
            }
        }
        h.sheet = sheetOf(*h.pg);
        // Two sheets of 1100 x 850 and 1700 x 1100 with borders of 20 all round give a width of
        // max(1140, 1740) = 1740 and a height of 890 + 1140 = 2030.
        overallW = std::max(overallW, h.sheet.width + 2 * h.sheet.borderX);
        overallH += h.sheet.height + 2 * h.sheet.borderY;
    }

    box limits{0, 0, overallW, overallH};
    point origin{0, 0}, size{std::max(1, overallW), std::max(1, overallH)};
    dev.setView(&origin, &size);
    dev.beginDraw(0, &limits, nullptr);
    const std::string format = stringText(filecmd::msgExportingPage, "Exporting page %d");
    int firstUnit = 0;
    bool mixed = false;
    for (int i = count - 1; i >= 0; --i) {
        if (!flags[i]) continue;
        held& h = pages[i];
        char line[100];
        std::snprintf(line, sizeof line, format.c_str(), i + 1);
        showStatus(host, line);
        dev.beginPage();
        // The sheet with its border, which lies outside the drawing area.
        point at{-h.sheet.borderX, -h.sheet.borderY};
        // The origin lies one border width before the sheet and the extent adds the border on both
        // sides, so a 1100 wide sheet with a border of 20 is viewed from -20 to 1120.
        point extent{h.sheet.width + 2 * h.sheet.borderX, h.sheet.height + 2 * h.sheet.borderY};
        dev.setView(&at, &extent);
        // Zero means that no page has been drawn yet. The units are compared with the first page
        // drawn, which is the last flagged one.
        if (!firstUnit) firstUnit = h.sheet.unit;
        else if (h.sheet.unit != firstUnit) mixed = true;
        h.pg->setDeviceExtents();
        h.pg->draw(&dev, 0);
        dev.endPage(1);
        // Each page goes as soon as it is drawn, which frees its memory before the next one.
        // Clearing the flag records that it has been given back.
        if (h.loadedHere) {
            design.unloadPage(i + 1);
            h.loadedHere = false;
        }
    }
    dev.endDraw(0, nullptr);
    if (mixed) showError(host, filecmd::msgMixedPageModes, std::string());
    return 0;
}

int writeDxfExport(const std::string& path, schState* st, schematic& design, int selectedOnly,
                   const std::vector<std::uint32_t>& flags, fileCommandHost& host) {
    // Written beside the file and put in place only when whole: a refused or failed export leaves
    // an old file as it was, and no partial file.
    grDXF dev(path, 0.01);
    if (dev.error()) return dev.error();
    showStatus(host, stringText(printdlg::msgExporting, "Exporting..."));
    waitCursor(host, true);
    int rc = 0;
    {
        // The device is the current one just while the pages are drawn. The block ends the scope
        // before the cursor is restored and the file is finished.
        currentDeviceScope scope(&dev);
        if (selectedOnly && st) rc = exportSelection(*st, dev);
        else rc = exportPages(design, dev, flags, host);
    }
    waitCursor(host, false);
    // Leaving here skips finish(), the step that completes the file, so a failed drawing does not
    // replace what was at the path.
    if (rc != 0) return rc;
    return dev.finish();
}

int fileExportDxf(schState* st, fileCommandHost& host) {
    if (!st || !st->design || !host.exportDialog) return 0;
    int selectedOnly = 0;
    std::vector<std::uint32_t> flags;
    // Nothing was written when the dialog or the prompt was cancelled: the status bar says
    // nothing of an export.
    if (!host.exportDialog(*st, &selectedOnly, &flags)) return 0;
    // The prompt proposes the design's name without folder or extension, which is "" for an
    // untitled design. A host without a prompt counts as cancelled.
    const std::string path = host.askExportPath ? host.askExportPath(baseName(st->design->filePath())) : std::string();
    if (path.empty()) return 0;
    // Zero means the name is accepted; otherwise the value is the message to show. The test comes
    // before writeDxfExport, so a refused name creates no file.
    if (unsigned refused = checkExportFileName(path.c_str())) {
        showError(host, refused, path);
        return 0;
    }
    const int rc = writeDxfExport(path, st, *st->design, selectedOnly, flags, host);
    if (rc != 0) {
        // A page that could not be loaded was shown when it happened.
        if (rc != static_cast<int>(filecmd::msgPageNotLoaded)) showError(host, static_cast<unsigned>(rc), path);
        // Clears the "Exporting..." or page text left by the export, so the status bar does not go
        // on announcing it.
        showStatus(host, std::string());
        return 0;
    }
    showStatus(host, stringText(printdlg::msgExportComplete, "Export complete. "));
    return 1;
}

int newDesignWindow(schState* st) {
    // Counted before newSchematic runs, and even when there is no program to open a window.
    if (st) ++schState::newDesignCounter;
    commandContext* program = programContext();
    if (!program) return 0;
    program->newSchematic();
    ui::Application* app = ui::Application::instance();
    ui::MainFrame* frame = app ? app->mainFrame() : nullptr;
    // The new window is expected to be the active one by now. The link is skipped when there is no
    // frame, the active view is not a design view, or it has no editing state.
    auto* view = frame ? dynamic_cast<designPageView*>(frame->activeView()) : nullptr;
    if (view && view->editing()) view->editing()->linkDesignToViewer();
    return 0;
}

// ---- The bodies of a design's window ----------------------------------------------------------------

namespace filebody {

void save(ui::View& view, UINT, int) { fileSave(designStateOf(view), programFileHost()); }

void saveAs(ui::View& view, UINT, int) { fileSaveAs(designStateOf(view), programFileHost()); }

void exportDxf(ui::View& view, UINT, int) { fileExportDxf(designStateOf(view), programFileHost()); }

// The command has an entry in the window's table, so it needs a body, but it does nothing.
void import(ui::View&, UINT, int) {}

}  // namespace filebody
