// The part commands' fixture over the command bodies' fixture (commandfixture.h): partcmds/p.sch
// with its library p.slb and model file p.lib copied into the sandbox, the library question kept
// quiet, a selection by item numbers and the boxes shown searched. The way the design is opened
// and a command given is the base's (`openParts`, `run`).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/window/edstate.h"
#include "platform/ui/responder.h"

template <class Base>
class partCommandsOf : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        cfg_WarnUndoRedoSymlib.setValue(0);
    }
    void TearDown() override {
        cfg_WarnUndoRedoSymlib.setValue(1);
        cfg_WarnUndoRedoSymlib.changed = 0;
        Base::TearDown();
    }
    // The design, its library and its model file in the sandbox; the design's path.
    std::string copyParts() {
        library = this->fixture("partcmds/p.slb");
        models = this->fixture("partcmds/p.lib");
        this->designPath = this->fixture("partcmds/p.sch");
        return this->designPath;
    }
    void select(std::initializer_list<std::uint32_t> ids) {
        this->st->first.clear();
        for (std::uint32_t id : ids) this->st->first.add(this->item(id), 0);
    }
    bool boxSaid(const std::string& text) const {
        for (const ui::ShownBox& b : this->responder->boxes())
            if (b.text.find(text) != std::string::npos) return true;
        return false;
    }
    std::string library, models;
};
