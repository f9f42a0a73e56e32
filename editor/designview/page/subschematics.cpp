/*
 * Connects the model's hierarchy hooks to the program's design list, and gives a pinless block its
 * pins from the ports of its child design. A child travels as an untyped pointer: `open` stores a
 * `schematic*` in it, and the port collection and `release` cast it back, so they accept nothing
 * else. A child that was opened successfully has to go back through `release`.
 */
#include "editor/designview/page/subschematics.h"

#include <strings.h>

#include <algorithm>
#include <memory>

#include "editor/commandframe/commandcontext.h"
#include "editor/dialogs/blockdlg.h"
#include "editor/document/designops.h"
#include "editor/document/schematic.h"
#include "editor/document/schematiclist.h"
#include "editor/model/attribute.h"
#include "editor/model/blocksym.h"
#include "editor/model/editcommand.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"

int programSubschematics::open(const std::string& path, const std::string&, const std::string&, void** child) {
    if (!child) return 1;
    *child = nullptr;
    commandContext* program = programContext();
    schematicListMgr* list = program ? program->designList() : nullptr;
    if (!list) return 1;
    schematic* design = nullptr;
    const int rc = list->openSchematic(path, nullptr, nullptr, nullptr, &design, 0);
    // 2910 hands out the definition already open: as good as the design itself for its ports.
    if (rc != 0 && rc != 2910) {
        // The caller gets a null child on failure and could not release a design handed out along
        // with the error, so it goes back here.
        if (design) list->release(design);
        return rc;
    }
    *child = design;
    // A result of 0 thus guarantees a non-null child.
    return design ? 0 : 1;
}

std::vector<subschematicHook::port> interfacePortsOf(schematic& design) {
    std::vector<std::unique_ptr<::port>> found;
    collectPorts(design, nullptr, &found);
    std::vector<subschematicHook::port> ports;
    for (const auto& p : found) {
        if (!p->isHierPort()) continue;
        const char* label = p->attributes ? p->attributes->getValueById(ATTR_LABEL) : nullptr;
        if (!label || !*label) continue;
        // With ports labelled "Clk" and then "CLK", only "Clk" is kept, with its own type.
        const bool seen = std::any_of(ports.begin(), ports.end(), [label](const subschematicHook::port& q) {
            return strcasecmp(q.name.c_str(), label) == 0;
        });
        if (!seen) ports.push_back({label, p->getErcType()});
    }
    return ports;
}

int programSubschematics::collectPorts(void* child, std::vector<port>* ports) {
    if (!child || !ports) return 1;
    *ports = interfacePortsOf(*static_cast<schematic*>(child));
    return 0;
}

void programSubschematics::release(void* child) {
    commandContext* program = programContext();
    schematicListMgr* list = program ? program->designList() : nullptr;
    auto* design = static_cast<schematic*>(child);
    if (list && design) list->release(design);
}

void programSubschematics::report(unsigned message, const std::string& textValue, int, int, int) {
    documentReport(static_cast<int>(message), textValue);
}

void installHierarchyHooks() {
    // Receivers without state of their own: one pair serves every window the program opens.
    static programSubschematics children;
    static editorBlockSetupDialog setup;
    setSubschematicHook(&children);
    setBlockSetupDialog(&setup);
}

int blockPinsFromChild(schState& st, int itemId) {
    page* pg = st.pg;
    auto* b = pg && itemId ? dynamic_cast<block*>(pg->findItem(static_cast<std::uint32_t>(itemId))) : nullptr;
    blockSymbol* s = b ? b->privateSymbol() : nullptr;
    const char* view = s ? s->viewValue("DEFAULT") : nullptr;
    // Existing pins are never replaced, so coming up from the same child again changes nothing
    // once the block has pins.
    if (!s || s->pins.count() != 0 || !view || !*view) return 0;
    std::string full;
    b->resolveSchematicPath(view, &full);
    editCommand command("Block Pins");
    // The pins go onto the step's version of the block, not onto `b`, so that the change belongs
    // to the step.
    auto* version = dynamic_cast<block*>(command.versionOf(pg, b));
    if (!version || !version->symbolFromChild(full, pg)) return 0;
    version->invalidate(pageDamage(pg));
    command.commit();
    // The selection is matched to the page only after the commit, when the block's new version is
    // in place.
    st.first.resync(pg);
    return 1;
}
