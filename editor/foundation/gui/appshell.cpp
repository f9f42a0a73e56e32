// The foundation's view of the editor's application shell.
#include "editor/foundation/gui/appshell.h"

#include "messages/application.h"
#include "platform/ui/help.h"
#include "platform/ui/resources.h"

namespace {
// Holds the one module handle that resources are loaded from and passes questions about the main
// window and help on to the message and ui layers, so the rest of the foundation depends on
// neither.
HINSTANCE resourceHandle = 0;
bool resourceHandleSet = false;
}  // namespace

HWND appMainWindow() { return msgMainWindow(); }

HINSTANCE resourceModule() { return resourceHandleSet ? resourceHandle : ui::programInstance(); }

void setResourceModule(HINSTANCE module) {
    resourceHandle = module;
    resourceHandleSet = module != 0;
}

bool appHelpAvailable() { return ui::helpProvider() != nullptr; }

bool appShowHelpTopic(int context) {
    ui::HelpProvider* help = ui::helpProvider();
    // Without a provider the answer is false and no window is asked for.
    return help && help->showTopic(appMainWindow(), static_cast<DWORD>(context));
}
