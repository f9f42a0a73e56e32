/*
 * Keeps one program-wide context pointer, null until set and never deleted here.
 */
#include "editor/app/commandcontext.h"

namespace {

commandContext* g_context = nullptr;

}  // namespace

commandContext* programContext() {
    return g_context;
}

void setProgramContext(commandContext* context) {
    g_context = context;
}
