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
    // A kept step that was begun carries the command's name into Undo and Redo.
    if ((scope_->flags & 1) && scope_->pg && scope_->pg->stepBegun) scope_->pg->setStepName(name_);
    scope_->end();
}

page* editCommand::scopedPage() const {
    return scope_ ? scope_->pg : nullptr;
}

void editCommand::beginManual(page* pg, const std::string& stepName) {
    if (!pg) return;
    pg->beginStep();
    pg->setStepName(stepName);
}

void editCommand::commitFlagged(page* pg) {
    if (pg) pg->commitStep();
}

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
    begin(pg);
    return item->makeNewVersion(pg);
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
        if (!o.begun || !o.pg->stepBegun) continue;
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
