/*
 * Holds the process-wide pointer to the program's context without owning or deleting it.
 */
#include "editor/commandframe/commandcontext.h"

const char* const productName = "Draftworks";

namespace {

commandContext* g_context = nullptr;

}  // namespace

commandContext* programContext() { return g_context; }

void setProgramContext(commandContext* context) { g_context = context; }
