/*
 * Each class installs itself as the model's dialog hook when constructed and puts the earlier hook
 * back when destroyed, so nested objects must go in reverse order of creation.
 */
#include "editor/model/testing/scriptedparts.h"

#include <cstring>

#include "editor/model/attribute.h"

namespace modeltest {

scriptedRefdesDialog::scriptedRefdesDialog() : previous_(setRefdesDialog(this)) {}
scriptedRefdesDialog::~scriptedRefdesDialog() { setRefdesDialog(previous_); }

int scriptedRefdesDialog::run(part*, texts* values) {
    ++runs;
    // Copied before the reply overwrites the values, so it holds what the caller passed in.
    shown = *values;
    if (answer == 1) {
        values->pkgref = reply.pkgref;
        values->gate = reply.gate;
        values->pkgtype = reply.pkgtype;
    }
    return answer;
}

scriptedOptimizerDialog::scriptedOptimizerDialog() : previous_(setOptimizerDialog(this)) {}
scriptedOptimizerDialog::~scriptedOptimizerDialog() { setOptimizerDialog(previous_); }

int scriptedOptimizerDialog::run(part*, attrList* working, int* changed) {
    ++runs;
    if (changed) *changed = 0;
    if (answer != 1) return answer;
    for (const auto& [name, value] : values) {
        attribute* a = working ? working->findByName(name.c_str()) : nullptr;
        // Unknown names and equal values are skipped, so `changed` becomes 1 just when a value
        // really differs.
        if (!a || std::strcmp(a->value, value.c_str()) == 0) continue;
        a->setValue(value.c_str());
        if (changed) *changed = 1;
    }
    return answer;
}

}  // namespace modeltest
