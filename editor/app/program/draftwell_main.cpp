// draftwell, the schematic editor: the suite's main program. One runs per user; a later start
// hands its files to the running one and ends.
//
//     draftwell [-sym] [-i <settings file> | -i<settings file>] [design.sch ...]
#include <string>
#include <vector>

#include "editor/designview/file/checkpointcmd.h"
#include "editor/app/draftwell.h"
#include "editor/foundation/gui/nameutil_gui.h"
#include "messages/emitters.h"
#include "platform/base/system.h"
#include "platform/base/xproc.h"
#include "platform/wx/presentation.h"
#include "workspace/checkpoint/markstone.h"

#ifdef DRAFTWELL_TEST_HOOKS
#include "editor/app/tests/screenhooks.h"
#endif

int main(int argc, char** argv) {
    // The page model, the drawing's index and the toolkit's objects are some 20 MB of small
    // blocks at start: the heap grows in steps of 16 MB rather than a little at a time.
    plat::growHeapInSteps(std::size_t{16} << 20);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Without a private runtime folder the editor still runs; it is then only alone in its process.
    plat::connectProcesses();
    int code = 1;
    {
        draftwell app;
        // The display is opened once this start is known to be the only one: a later start that
        // hands its files over needs none.
        bool screen = true;
        bool started = app.initInstanceCheck(arguments);
        if (started) {
            screen = wxui::start(argc, argv);
            started = screen;
        }
        if (started) {
            messagesInstallRuntimeHooks();
            foundationInstallGuiHooks();
            // File > Checkpoint: the checkpoint library's dialog on the design, calling the editor back.
            setCheckpointDialogRunner([](const std::string& designPath) {
                CheckPointDialog dialog(designPath.c_str(), checkpointEditorCallback);
                dialog.DoModal();
            });
#ifdef DRAFTWELL_TEST_HOOKS
            screenHooksInstall();
#endif
            if (app.initInstance(arguments, wxui::startupShowCommand(SW_SHOWNORMAL))) {
                app.installLoopHooks();
                app.keepControlKeys();
#ifdef DRAFTWELL_TEST_HOOKS
                screenHooksStart();
#endif
                code = wxui::runMessageLoop();
            } else {
                code = app.exitCode;
            }
            app.exitInstance();
            if (CMainFrame* frame = app.frame()) {
                if (IsWindow(frame->hwnd())) DestroyWindow(frame->hwnd());
                app.setMainFrame(nullptr);
                delete frame;
            }
            wxui::stop();
        } else {
            code = screen ? app.exitCode : 1;
        }
    }
    plat::disconnectProcesses();
    return code;
}
