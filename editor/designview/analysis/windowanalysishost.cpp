// The analysis host of a design's window (boardcommands.h): the netlist runs' shell over the window
// and the program's progress box, the design's messages, the window's boxes and questions, the
// program's simulation runs, and the Package command run when a layout netlist asks for it.
#include "editor/designview/analysis/boardcommands.h"

#include <cmath>
#include <memory>
#include <string>

#include "editor/commandframe/commandcontext.h"
#include "editor/commandframe/designmessages.h"
#include "editor/designview/analysis/analysiscommands.h"
#include "editor/designview/analysis/designanalysishost.h"
#include "editor/designview/designpageview.h"
#include "editor/designview/analysis/programsim.h"
#include "editor/document/schematic.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/mgr3buttons.h"
#include "editor/foundation/gui/progressdlg.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/report/errhandler.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/ui/frame.h"
#include "platform/ui/msgbox.h"

namespace {

// The netlist runs of a window: their message lines go to the design's messages, their boxes
// ("ERC:", "ERC Warning:") are shown over the window. The program's progress box shows what the
// run does, with Cancel: a cancelled run stops (2431) and writes no file. The box is opened by the
// first run of a command and closed with the shell.
class windowNetlistShell : public batchNetlistShell {
public:
    explicit windowNetlistShell(HWND owner) : owner_(owner) {}
    ~windowNetlistShell() override;
    windowNetlistShell(const windowNetlistShell&) = delete;
    windowNetlistShell& operator=(const windowNetlistShell&) = delete;
    void progressText(const std::string& text) override;
    bool cancelled(int percent) override;
    void box(int number, const std::string& caption, const std::string& text) override;
    // The progress box goes before any box that follows it: left open behind that box it would
    // show the run as still going while the user reads how it ended.
    void closeProgress();

private:
    HWND owner_;
    bool opened_ = false;
};

windowNetlistShell::~windowNetlistShell() { closeProgress(); }

void windowNetlistShell::closeProgress() {
    if (progressDlg* progress = opened_ ? progressDlg::current() : nullptr) progress->close();
    opened_ = false;
}

void windowNetlistShell::progressText(const std::string& text) {
    progressDlg* progress = progressDlg::current();
    if (!progress) return;
    // The program's one box: opened by the first run of the command, its text replaced after.
    if (!opened_ && !progress->box()) opened_ = progress->start(text.c_str(), -1, 0) == 0 && progress->box();
    else if (opened_) progress->setMessage(text.c_str());
}

bool windowNetlistShell::cancelled(int percent) {
    progressDlg* progress = opened_ ? progressDlg::current() : nullptr;
    if (!progress) return false;
    if (percent >= 0) progress->setPercent(percent);
    else progress->pump();
    return progress->runState() == 1;
}

void windowNetlistShell::box(int, const std::string& caption, const std::string& text) {
    closeProgress();
    MessageBox(owner_, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

class windowAnalysisHost : public designAnalysisHost {
public:
    windowAnalysisHost(designPageView& view, schematic& design)
        : designAnalysisHost(design, [] { return new schematic; }), view_(view), shell_(view.hwnd()) {
        setNetlistShell(&shell_);
        // The layout and stimulus editors are started and told through the program's tool link.
        commandContext* program = programContext();
        if (programSimulation* sim = program ? program->simulation() : nullptr) setToolLink(&sim->link());
        // Whatever the command reports is about this design.
        designmessages::select(root_);
    }
    void clearMessages() override { designmessages::begin(root_); }
    // A design that cannot be saved stops the command: the user is shown why (the save's
    // messages, or its failure in a box).
    int saveHierarchy() override {
        const std::size_t before = designmessages::lines(&root_).size();
        const int rc = designAnalysisHost::saveHierarchy();
        if (rc > 1) {
            if (theErrHandler && designmessages::lines(&root_).size() == before)
                theErrHandler->reportId(static_cast<unsigned>(rc), 0, root_.filePath().c_str(), nullptr, -1, HUGE_VAL,
                                        HUGE_VAL, nullptr, 0, nullptr);
            designmessages::showWhenAny(&root_, view_.hwnd());
        }
        return rc;
    }
    void bringViewerToFront() override { designmessages::showWhenAny(&root_, view_.hwnd()); }
    void status(const std::string& text) override {
        if (schWnd* w = view_.editing()) w->showStatusText(text.c_str());
    }
    void showError(int id, const std::string& text) override {
        shell_.closeProgress();
        if (id) errorBoxIdAppend(static_cast<unsigned>(id), text.c_str());
        else infoBoxText(text.c_str(), 29055, view_.hwnd());
    }
    bool askYesNo(const std::string& text) override {
        shell_.closeProgress();
        return askYesNoText(text.c_str(), 29055, view_.hwnd()) == 701;
    }
    bool askOkCancel(const std::string& text) override {
        shell_.closeProgress();
        return confirmOkCancelText(text.c_str(), 29055, view_.hwnd()) == IDOK;
    }
    int askThree(const std::string& text) override {
        shell_.closeProgress();
        const int answer = askYesNoCancelText(text.c_str(), 29055, view_.hwnd());
        return answer == answerYes ? 0 : answer == answerNo ? 1 : 2;
    }
    int askChoice(const std::string& text, const std::string& first, const std::string& second,
                  const std::string& third) override {
        shell_.closeProgress();
        mgr3Buttons question("Draftworks", text.c_str(), 1, first.c_str(), second.c_str(), third.c_str());
        const int answer = question.runModalHwnd(view_.hwnd());
        return answer >= mgr3Buttons::firstButton && answer < mgr3Buttons::firstButton + 2
                   ? answer - mgr3Buttons::firstButton
                   : 2;
    }
    // "Yes" to packaging before a layout netlist runs the Package command itself.
    int package() override {
        schState* st = view_.editState();
        return st && st->design ? packageCommand(view_, *st, *this) : 1;
    }
    bool saveUnderName(const std::string& text) override {
        infoBoxText(text.c_str(), 29055, view_.hwnd());
        if (view_.document()) view_.document()->saveAs();
        return hasFileName();
    }
    // Simulate and Setup run through the program's simulation runs (none: nothing to run with).
    int simulate() override {
        commandContext* program = programContext();
        programSimulation* sim = program ? program->simulation() : nullptr;
        return sim ? sim->simulate(root_) : analysiscmd::msgUnableToStartApplication;
    }
    int simulateWithParasitics() override {
        commandContext* program = programContext();
        programSimulation* sim = program ? program->simulation() : nullptr;
        return sim ? sim->simulateWithParasitics(root_) : analysiscmd::msgUnableToStartApplication;
    }
    int runSetupDialog(bool digital) override {
        commandContext* program = programContext();
        programSimulation* sim = program ? program->simulation() : nullptr;
        return sim ? sim->setupDialog(root_, view_.hwnd(), digital) : 1;
    }

private:
    designPageView& view_;
    windowNetlistShell shell_;
};

}  // namespace

std::unique_ptr<designAnalysisHost> makeWindowAnalysisHost(designPageView& view, schematic& design) {
    return std::make_unique<windowAnalysisHost>(view, design);
}

int autoBackAnnotate(designPageView& view) {
    schState* st = view.editState();
    if (!st || !st->design) return 0;
    if (autoBackAnnotationFile(*st->design).empty()) return 0;
    windowAnalysisHost host(view, *st->design);
    return autoBackAnnotate(view, st, host);
}
