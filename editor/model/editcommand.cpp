#include "editor/model/editcommand.h"

#include <utility>

#include "editor/model/page.h"
#include "editor/model/schitem.h"

editCommand::editCommand(std::string stepName) : name_(std::move(stepName)) {}

editCommand::editCommand(std::string stepName, page* pg)
    : name_(std::move(stepName)), scope_(std::make_unique<pageEditScope>(pg)) {}

editCommand::~editCommand() {
    if (scope_) end();
    else cancel();
}

void editCommand::begin() {
    if (scope_) scope_->begin();
}

void editCommand::end() {
    if (!scope_ || (scope_->flags & 2)) return;
    // A kept step that was begun carries the command's name into Undo and Redo; one that changed
    // nothing leaves no step, so that Undo takes back the step before it.
    if ((scope_->flags & 1) && scope_->pg && scope_->pg->stepBegun && !scope_->pg->dropEmptyStep()) {
        finishStep(scope_->pg, joins_);
        scope_->pg->setStepName(name_);
    }
    scope_->end();
}

void editCommand::finish(int changed) {
    if (changed) commit();
    end();
}

page* editCommand::scopedPage() const { return scope_ ? scope_->pg : nullptr; }

void editCommand::beginManual(page* pg, const std::string& stepName) {
    if (!pg) return;
    pg->beginStep();
    pg->setStepName(stepName);
}

void editCommand::finishStep(page* pg, joins how) {
    // A step that touched nothing changed nothing: the page keeps its marks.
    if (!pg || !pg->stepBegun || !pg->touched.head) return;
    pg->updateTouched(how == joins::rejoin ? 1 : 0);
    pg->markModified(1);
}

void editCommand::commitFlagged(page* pg, joins how) {
    if (!pg || pg->dropEmptyStep()) return;
    finishStep(pg, how);
    pg->commitStep();
}

namespace {
// A step taken back or brought again changes the page as much as one made: the design's change
// mark and time follow, so that closing asks to save (a redo made after a save, left unmarked,
// closed without the save question and lost the step it brought back).
int markTurn(page* pg, int done) {
    if (done) {
        pg->markModified(0);
        if (pg->design) pg->design->setModified(1);
    }
    pg->commitStep();
    return done;
}
}  // namespace

int editCommand::undo(page* pg) { return pg ? markTurn(pg, pg->undo(nullptr)) : 0; }

int editCommand::redo(page* pg) { return pg ? markTurn(pg, pg->redo(nullptr)) : 0; }

void editCommand::begin(page* pg) {
    if (!pg || done_) return;
    for (const opened& o : pages_)
        if (o.pg == pg) return;
    pg->scopeOpen = 1;
    pg->beginStep();
    pages_.push_back({pg, true});
}

schitem* editCommand::versionOf(page* pg, schitem* item) {
    if (!pg || !item || done_) return nullptr;
    if (scope_) scope_->begin();
    else begin(pg);
    return item->makeNewVersion(pg);
}

void editCommand::add(page* pg, schitem* item) {
    if (!pg || !item || done_) return;
    if (scope_) scope_->begin();
    else begin(pg);
    pg->addTouched(item);
}

void editCommand::recordsChanged(page* pg, bool userEdit) {
    if (pg) pg->markModified(userEdit ? 1 : 0);
}

int editCommand::commit() {
    if (scope_) {
        scope_->commit();
        return 1;
    }
    if (done_) return 0;
    done_ = true;
    int committed = 0;
    for (const opened& o : pages_) {
        if (!o.begun || !o.pg->stepBegun || o.pg->dropEmptyStep()) continue;
        finishStep(o.pg, joins_);
        o.pg->setStepName(name_);
        o.pg->commitStep();
        committed = 1;
    }
    pages_.clear();
    return committed;
}

void editCommand::cancel() {
    if (scope_) {
        scope_->flags &= ~1u;
        end();
        return;
    }
    if (done_) return;
    done_ = true;
    for (const opened& o : pages_) o.pg->abortStep();
    pages_.clear();
}

int editCommand::editAttributes(page* pg, schitem* item, schematic* design, const std::string& stepName) {
    if (!pg || !item) return 0;
    editCommand command(stepName);
    schitem* version = command.versionOf(pg, item);
    if (!version) return 0;
    if (!version->editAttributes(design, pg, 0)) return 0;  // Cancel: the destructor abandons
    return command.commit();
}
