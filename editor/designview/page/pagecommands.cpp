#include "editor/designview/page/pagecommands.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "editor/designview/selectionsteps.h"
#include "editor/document/dsl.h"
#include "editor/document/schematic.h"
#include "editor/model/editcommand.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"

using namespace pagecmd;

namespace {

// Only what the user changed is asked about: a page nobody drew on since it was made, read or
// written has nothing to lose.
bool pageNeedsAsking(const page* pg) { return pg && (pg->state & PAGE_MODIFIED) != 0; }

// The state's page let go: the selection emptied and, unless another window still shows it, the
// page let go from memory when nothing of it lives only there (a clean page is read again when
// next shown; one with changes or undo steps stays).
void leavePage(schState& st, pageCommandHost& host, bool shownElsewhere) {
    if (!st.pg) return;
    st.first.clear();
    if (!shownElsewhere && st.design) host.releasePage(*st.design, st.pageNumber);
    st.pg = nullptr;
}

// Loads page n into the state with the status texts; the load result.
int loadInto(schState& st, pageCommandHost& host, int n) {
    host.busy(true);
    host.status(textLoadingPage);
    page* pg = nullptr;
    const int rc = st.design->loadPage(n, &pg);
    st.pageNumber = n;
    st.pg = pg;
    host.status(textPageLoaded);
    host.busy(false);
    return rc;
}

}  // namespace

int confirmLeavePage(schState& st, pageCommandHost& host, const char* caption, int* answer) {
    *answer = answerYes;
    if (!st.design || !st.pg) return 0;
    if (host.windowsShowingPage(*st.design, st.pageNumber) > 1) return msgPageShownElsewhere;
    if (!pageNeedsAsking(st.pg)) return 0;
    *answer = host.askSavePage(caption ? caption : "");
    if (*answer == answerYes) {
        // The page goes into its own temporary page file, which the design holds: it stays part
        // of the open design and reaches the design file with the next save.
        host.busy(true);
        host.status(textSavingPage);
        int rc = st.pg->write(nullptr, nullptr);
        if (rc == pageNotWritten) rc = 0;  // instance values shown: the page stays in memory
        if (rc == 0) st.pg->clearHistory();
        host.status(textPageSaved);
        host.busy(false);
        return rc;
    }
    // No writes nothing now: the page (a new one too) stays one of the design's pages with its
    // changes unsaved, and the design's own save question asks about them before they go.
    return 0;
}

int keepUnwrittenPage(schState& st) {
    // A page never written (a new page) has no bytes to be read back from once it is let go.
    if (!st.pg || !(st.pg->state & PAGE_NEW)) return 0;
    // An untouched page put into its page file is no change of the design: an untouched new
    // design still has nothing to save.
    // (The change state lives in the root of the design's hierarchy.)
    schematic* owner = st.design && !(st.pg->state & PAGE_MODIFIED) ? st.design->root() : nullptr;
    std::int64_t before[4] = {};
    if (owner) owner->saveModifiedState(before);
    const int rc = st.pg->write(nullptr, nullptr);
    if (owner && rc == 0) owner->restoreModifiedState(before);
    return rc;
}

int showCurrentPage(schState& st, pageCommandHost& host, int loadResult, bool noRedraw, bool noFit) {
    if (!st.design) return 0;
    if (!st.pg) return newPage(st, host, true, noRedraw, noFit);
    if (loadResult != 0 && loadResult != msgNoTempPageFile) {
        // The details of these are in the message viewer's list.
        if (loadResult == msgInvalidFormat || loadResult == msgSymbolsNotFound || loadResult == msgLibNotFound)
            host.bringViewerToFront();
        else if (loadResult != msgInvalidConnections) host.reportError(loadResult, "");
    }
    host.showPage(st, noRedraw, noFit);
    if (loadResult == msgInvalidConnections) host.bringViewerToFront();
    return 0;
}

int newPage(schState& st, pageCommandHost& host, bool noDialog, bool noRedraw, bool noFit) {
    if (!st.design) return 1;
    int number = 1;
    std::string title;
    if (!noDialog) {
        number = st.design->pageCount() + 1;
        if (!host.newPageDialog(&number, &title)) return 1;
        if (title.size() > 100) title.resize(100);
        int answer = answerYes;
        const int rc = confirmLeavePage(st, host, captionNewPage, &answer);
        if (answer == answerCancel) return 1;
        if (rc && rc != msgPageShownElsewhere) {
            host.reportError(rc, "");
            return rc;
        }
        leavePage(st, host, rc == msgPageShownElsewhere);
    }
    number = std::clamp(number, 1, st.design->pageCount() + 1);
    page* pg = st.design->insertPage(number, title.c_str());
    st.pg = pg;
    st.pageNumber = number;
    return showCurrentPage(st, host, 0, noRedraw, noFit);
}

int goToPage(schState& st, pageCommandHost& host, int number) {
    if (!st.design) return 1;
    if (number < 1 || number > st.design->pageCount()) {
        number = host.selectPage(*st.design, st.pageNumber);
        if (number < 1) return 1;
    }
    int answer = answerYes;
    const int rc = confirmLeavePage(st, host, captionLoadPage, &answer);
    if (answer == answerCancel) return 1;
    if (rc && rc != msgPageShownElsewhere) {
        host.reportError(rc, "");
        return rc;
    }
    leavePage(st, host, rc == msgPageShownElsewhere);
    if (number > st.design->pageCount()) number = st.design->pageCount();
    if (number < 1) return newPage(st, host, true);
    const int loaded = loadInto(st, host, number);
    return showCurrentPage(st, host, loaded);
}

int deleteCurrentPage(schState& st, pageCommandHost& host) {
    if (!st.design || !st.pg) return 1;
    if (host.windowsShowingPage(*st.design, st.pageNumber) > 1) {
        host.information(textDeleteMultipleWindows);
        return 1;
    }
    if (!host.askDeletePage(*st.design, st.pageNumber)) return 1;
    const int deleted = st.pageNumber;
    st.first.clear();
    st.design->deletePage(deleted);
    st.pg = nullptr;
    int rc = 0;
    if (st.design->pageCount() == 0) {
        rc = newPage(st, host, true);
    } else {
        const int loaded = loadInto(st, host, deleted > 1 ? deleted - 1 : 1);
        rc = showCurrentPage(st, host, loaded);
    }
    host.renumberWindows(*st.design);
    return rc;
}

int copyPages(schState& st, pageCommandHost& host, schematic& source, std::vector<int> pages) {
    if (!st.design) return 1;
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    const bool same = &source == st.design;
    for (int n : pages) {
        if (n < 1 || n > source.pageCount()) return msgPageDoesNotExist;
        // A page another window shows may hold edits its window has not let go of.
        const int shown = host.windowsShowingPage(source, n);
        const bool own = same && n == st.pageNumber;
        if (shown > (own ? 1 : 0)) {
            char text[1200];
            std::snprintf(text, sizeof text, textCopyPageInUse, source.filePath().c_str(), n);
            host.information(text);
            return 1;
        }
    }
    int answer = answerYes;
    const int leaving = st.pageNumber;
    const int rc = confirmLeavePage(st, host, captionNewPage, &answer);
    if (answer == answerCancel) return 1;
    if (rc && rc != msgPageShownElsewhere) host.reportError(rc, "");
    int current = st.pg ? leaving : std::max(1, leaving - 1);
    leavePage(st, host, rc == msgPageShownElsewhere);
    if (st.design->pageCount() == 0) current = 0;
    host.busy(true);
    int at = current + 1;
    int error = 0;
    std::vector<int> inserted;
    for (int n : pages) {
        // A copy inserted at or below a page of the same design moves that page up by one.
        int from = n;
        if (same)
            for (int p : inserted)
                if (from >= p) ++from;
        error = st.design->copyPageFrom(source, from, at);
        if (error) {
            host.reportError(error, "");
            break;
        }
        inserted.push_back(at);
        ++at;
    }
    host.busy(false);
    host.renumberWindows(*st.design);
    if (current < 1) current = 1;
    if (current > st.design->pageCount()) return newPage(st, host, true);
    const int loaded = loadInto(st, host, current);
    showCurrentPage(st, host, loaded);
    return error;
}

int editPageInfo(schState& st, pageCommandHost& host) {
    if (!st.pg) return 1;
    std::string title = st.pg->getTitle();
    bool simulationOnly = st.pg->isSimulationOnly() != 0;
    if (!host.pageInfoDialog(&title, &simulationOnly)) return 1;
    if (title.size() > 80) title.resize(80);
    st.first.clear();
    const bool changed = title != st.pg->getTitle() || simulationOnly != (st.pg->isSimulationOnly() != 0);
    st.pg->setTitle(title.c_str());
    st.pg->setSimulationOnly(simulationOnly ? 1 : 0);
    if (changed) editCommand::recordsChanged(st.pg, true);
    host.showPage(st, false, true);
    return 0;
}

int popOneLevel(schState& st, levelCommandHost& host) {
    if (!st.design || !st.rootDesign) return 1;
    if (host.offerSave(*st.design) != 0) return 1;
    st.design->setTargetsMark(0);
    return host.popLevel();
}

int popToRootLevel(schState& st, levelCommandHost& host) {
    if (!st.design || !st.rootDesign) return 1;
    if (host.offerSave(*st.design) != 0) return 1;
    st.first.clear();
    st.rootDesign->setTargetsMark(1);
    return host.popToTop();
}

bool isGateArrayNetlistFile(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || file.find('/', dot) != std::string::npos) return false;
    const char* ext = file.c_str() + dot;
    return strcasecmp(ext, ".XNF") == 0 || strcasecmp(ext, ".XFF") == 0 || strcasecmp(ext, ".XTF") == 0;
}

int checkLowerLevelFolder(const std::string& file, bool isBlock, std::string* message) {
    std::string folder = ".";
    const std::size_t slash = file.find_last_of("/\\");
    if (slash != std::string::npos) folder = slash == 0 ? "/" : file.substr(0, slash);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return 0;
    if (message) *message = std::string(isBlock ? textNoBlockFolder : textNoPartFolder) + file;
    return 1;
}

bool findLowerLevel(const std::vector<schitem*>& items, lowerLevel* out) {
    for (schitem* item : items) {
        auto* p = dynamic_cast<part*>(item);
        if (!p || dynamic_cast<port*>(item)) continue;
        const char* view = p->viewFileName("DEFAULT");
        if (!view || !*view || *view == '*') continue;
        lowerLevel level;
        level.item = item;
        level.isBlock = item->isBlock() != 0;
        if (p->resolveSchematicPath(view, &level.file) != 0) level.file = view;
        const attribute* refdes = item->findAttribute("REFDES");
        level.instance = refdes && refdes->value && *refdes->value ? refdes->value : "?";
        *out = level;
        return true;
    }
    return false;
}

bool setUpBlockLevel(schState& st, const std::vector<schitem*>& items, lowerLevel* out) {
    for (schitem* item : items) {
        auto* b = dynamic_cast<block*>(item);
        if (!b || !b->privateSymbol()) continue;
        editCommand command("Set Up Block");
        auto* version = dynamic_cast<block*>(st.pg ? command.versionOf(st.pg, b) : b);
        if (!version) return false;
        std::string file, view;
        // Cancel in the dialog: the command is abandoned with the page as it was.
        if (version->descend(st.pg, &file, &view) != 0) return false;
        command.commit();
        if (st.pg) selsteps::takeVersion(st.first, st.pg, b, version);
        return findLowerLevel({version}, out);
    }
    return false;
}

int pushInto(schState& st, pushHost& host, const std::vector<schitem*>& selected) {
    if (!st.design) return 1;
    if (st.design->filePath().empty()) {
        host.information(textSaveBeforePush);
        if (!host.saveAs(*st.design) || st.design->filePath().empty()) return 1;
    }
    lowerLevel level;
    if (!findLowerLevel(selected, &level) && !setUpBlockLevel(st, selected, &level)) return 1;
    std::string message;
    if (checkLowerLevelFolder(level.file, level.isBlock, &message)) {
        host.reportText(message);
        return 1;
    }
    if (isGateArrayNetlistFile(level.file)) {
        if (host.askYesNo(textViewNetlistQuestion)) host.openInTextEditor(level.file);
        return 0;
    }
    const std::size_t dot = level.file.rfind('.');
    if (dot != std::string::npos && strcasecmp(level.file.c_str() + dot, ".dsl") == 0)
        return pushProcedure(st, host, level);
    return host.descend(level);
}

int pushProcedure(schState& st, pushHost& host, const lowerLevel& level) {
    auto* item = dynamic_cast<basepart*>(level.item);
    if (!item || !item->symbol || !st.design) return 1;
    const attribute* own = item->findAttribute("plmodel");
    const attribute* model = own ? own : item->findAttribute("model");
    std::string name = model && model->value ? model->value : "";
    if (name.empty()) name = item->getSymbolName() ? item->getSymbolName() : "";
    if (name.empty()) return 1;
    // A procedure file not found beside the design or along the library path is made in the
    // design's folder.
    std::string file = level.file;
    if (!file.empty() && file[0] != '/') {
        const std::string design = st.design->filePath();
        const std::size_t slash = design.rfind('/');
        if (slash != std::string::npos) file = design.substr(0, slash + 1) + file;
    }
    // The block names its procedure from now on (one step of the page).
    if (!own && st.pg) {
        editCommand command("Procedure Name", st.pg);
        auto* version = dynamic_cast<basepart*>(command.versionOf(st.pg, item));
        if (version) {
            if (!version->attributes) version->attributes = new attrList;
            version->attributes->append(attribute::attributeByName("plmodel", name.c_str()));
            command.commit();
            selsteps::takeVersion(st.first, st.pg, item, version);
            item = version;
        }
    }
    std::vector<dslPin> pins;
    for (int i = 0; i < item->symbol->pinCount(); ++i) {
        const pindef* pin = item->symbol->pinAt(i);
        if (pin) pins.push_back({pin->getName(), static_cast<char>(pin->getErcType()), false});
    }
    dslLocation where;
    where.page = st.pageNumber;
    where.source = name;
    where.reference = level.instance;
    where.x = item->anchor.x;
    where.y = item->anchor.y;
    host.startMessages();
    dslFile procedures{pathName(file)};
    const int rc = procedures.findProcedure(name) ? procedures.checkProcedure(name, pins, where)
                                                  : procedures.writeTemplate(name, pins, where);
    host.showMessages();
    if (rc == msgDslMismatch) host.reportText(textProcedureMismatch);
    if (rc != 0 && rc != msgDslMismatch) return rc;
    host.openInTextEditor(file);
    return 0;
}

int editSchematicInstance(schState& st, instanceModeHost& host) {
    if (!st.design) return 1;
    if (host.windowsShowing(*st.design) >= 2) {
        host.information(textOtherInstancesOpen);
        return 1;
    }
    if ((st.pg && (st.pg->state & PAGE_MODIFIED)) || st.design->needsSave()) {
        char text[1200];
        std::snprintf(text, sizeof text, textSaveAllChanges, st.design->filePath().c_str());
        if (!host.askYesNo(text)) return 1;
        if (const int rc = host.save(*st.design)) return rc;
    }
    st.first.clear();
    st.design->applyTargets(1);
    host.redraw();
    return 0;
}

int editSchematicDefinition(schState& st, instanceModeHost& host) {
    if (!st.design) return 1;
    if (host.timesListed(*st.design) > 1) {
        host.information(textOtherInstancesOpen);
        return 1;
    }
    if (const int rc = host.save(*st.design)) return rc;
    st.first.clear();
    st.design->applyTargets(0);
    host.redraw();
    return 0;
}
