// The Analysis and Tools commands against a fake netlister and tool link: what each result of a
// run does (the message viewer raised or not, the root saved), the saves and setups that come
// first, the stimulus library, the layout editor and back annotation.
#include "editor/designview/analysis/analysiscommands.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/base/system.h"
#include "testsupport/sandbox.h"

#include <sys/stat.h>

using namespace analysiscmd;

namespace {

class fakeTools : public analysisCommandHost {
public:
    std::string root;  // the root design's path
    bool named = true;
    bool nameGiven = true;  // Save As succeeds
    int hierarchySave = 0;
    int netlistStatus = 0;
    int setupAnswer = 0;
    bool transient = true;
    bool fpgaParts = false;
    int mergeStatus = 0;
    int pldStatus = 0;
    int simulateStatus = 0;
    int missingStimuli = -1;
    int threeAnswer = 2;
    bool yesNo = false, okCancel = false;
    bool current = false;
    int backAnnotationStatus = 0;
    std::map<std::string, std::string> settings{{"simulator", "KelborAD"},
                                                {"LAYOUTFORMAT", "LARKSPAN"},
                                                {"LARKSPANCMD", "larkspan"},
                                                {"TEXTEDITCMD", "viewer"}};
    std::map<std::string, std::string> layoutExts{{"LARKSPAN", ".lsn"}, {"OTHER", ".oth"}};

    // What happened.
    std::vector<netlistKind> netlists;
    int rootSaves = 0, viewerRaised = 0, setups = 0, cleared = 0, pldChecks = 0, simulations = 0;
    std::vector<std::string> statuses, errors, asked, launched, started, included, opened;
    std::vector<std::string> backAnnotations;

    bool hasFileName() override { return named; }
    std::string rootPath() override { return named ? root : std::string(); }
    bool saveUnderName(const std::string& text) override {
        asked.push_back(text);
        named = nameGiven;
        return nameGiven;
    }
    // As the program's: a design without a file name cannot be saved by the hierarchy's save.
    int saveHierarchy() override { return named ? hierarchySave : 1; }
    int saveRoot() override {
        ++rootSaves;
        return 0;
    }
    void clearMessages() override { ++cleared; }
    void status(const std::string& text) override { statuses.push_back(text); }
    void bringViewerToFront() override { ++viewerRaised; }
    void showError(int id, const std::string& text) override { errors.push_back(std::to_string(id) + " " + text); }
    bool askYesNo(const std::string& text) override {
        asked.push_back(text);
        return yesNo;
    }
    bool askOkCancel(const std::string& text) override {
        asked.push_back(text);
        return okCancel;
    }
    int askThree(const std::string& text) override {
        asked.push_back(text);
        return threeAnswer;
    }
    int askChoice(const std::string& text, const std::string& first, const std::string& second,
                  const std::string& third) override {
        asked.push_back(text + " [" + first + "/" + second + "/" + third + "]");
        return threeAnswer;
    }
    std::string setting(const std::string& key) override { return settings[key]; }
    bool transientReady() override { return transient; }
    int runSetupDialog(bool) override {
        ++setups;
        return setupAnswer;
    }
    int createNetlist(netlistKind kind, bool* fpga) override {
        netlists.push_back(kind);
        *fpga = fpgaParts;
        return netlistStatus;
    }
    int checkPldDatabase() override {
        ++pldChecks;
        return pldStatus;
    }
    int mergeFpga() override { return mergeStatus; }
    int simulate() override {
        ++simulations;
        return simulateStatus;
    }
    int portsWithoutStimulus() override { return missingStimuli; }
    void includeFile(const std::string& file) override { included.push_back(file); }
    int openInStimulusEditor(const std::string& file) override {
        opened.push_back(file);
        return 0;
    }
    bool layoutFormat(const std::string& name, std::string* ext) override {
        auto it = layoutExts.find(name);
        if (it == layoutExts.end()) return false;
        *ext = it->second;
        return true;
    }
    bool netlistCurrent(const std::string&) override { return current; }
    int launchWithFile(const std::string& command, const std::string& file) override {
        launched.push_back(command + " " + file);
        return 0;
    }
    int startLayoutEditor(const std::string& command, const std::string& file) override {
        started.push_back(command + " " + file);
        return 0;
    }
    bool packaged = true;
    int packageStatus = 0, handoverStatus = 0, packagings = 0;
    std::vector<std::string> handedOver;
    bool hasPackagingRecord() override { return packaged; }
    int package() override {
        ++packagings;
        return packageStatus;
    }
    int writeBoardHandover(std::string* file) override {
        *file = withoutExtension(root) + ".tdx";
        handedOver.push_back(*file);
        return handoverStatus;
    }
    static std::string withoutExtension(const std::string& path) { return path.substr(0, path.rfind('.')); }
    int runBackAnnotation(const std::string& tool, const std::string& file) override {
        backAnnotations.push_back(tool + " " + file);
        return backAnnotationStatus;
    }
};

TEST(AnalysisCommands, CreateNetlistResultTable) {
    struct row {
        int status;
        int result;
        bool viewerRaised;
        bool followUps;    // the database check ran
        const char* said;  // the status line at the end
    } rows[] = {
        {0, 0, false, true, textNetlistComplete},
        {msgNetlistAborted, msgNetlistAborted, false, false, textNetlistAborted},
        {msgErcWarning, 0, false, true, textNetlistComplete},
        {2500, 2500, true, false, ""},
    };
    for (const row& r : rows) {
        fakeTools host;
        host.netlistStatus = r.status;
        EXPECT_EQ(createNetlistCommand(host), r.result) << r.status;
        EXPECT_EQ(host.viewerRaised > 0, r.viewerRaised) << r.status;
        EXPECT_EQ(host.rootSaves, 1) << "the root keeps the run's status: " << r.status;
        EXPECT_EQ(host.pldChecks > 0, r.followUps) << r.status;
        EXPECT_EQ(host.cleared, 1);
        EXPECT_EQ(host.netlists, std::vector<netlistKind>{netlistKind::simulator});
        EXPECT_EQ(host.statuses.front(), textCreatingNetlist);
        EXPECT_EQ(host.statuses.back(), r.said) << "the run is over: " << r.status;
    }
}

TEST(AnalysisCommands, CreateNetlistStopsEarly) {
    // The hierarchy not saved: nothing written, nothing saved.
    fakeTools declined;
    declined.hierarchySave = 2669;
    EXPECT_EQ(createNetlistCommand(declined), 1);
    EXPECT_TRUE(declined.netlists.empty());
    EXPECT_EQ(declined.rootSaves, 0);

    // The digital-logic target without a transient setup runs Setup first; Cancel writes nothing.
    fakeTools digital;
    digital.settings["simulator"] = "gavrin";
    digital.transient = false;
    digital.setupAnswer = 1;
    EXPECT_EQ(createNetlistCommand(digital), 1);
    EXPECT_EQ(digital.setups, 1);
    EXPECT_TRUE(digital.netlists.empty());
    digital.setupAnswer = 0;
    EXPECT_EQ(createNetlistCommand(digital), 0);
    EXPECT_EQ(digital.netlists.size(), 1u);

    // A lower design's window: the hierarchical text; the FPGA merge's failure ends with 1.
    struct lower : fakeTools {
        bool isRoot() override { return false; }
    } below;
    below.fpgaParts = true;
    below.mergeStatus = 2700;
    EXPECT_EQ(createNetlistCommand(below), 1);
    EXPECT_EQ(below.statuses.front(), textCreatingHierarchicalNetlist);
    EXPECT_EQ(below.statuses.back(), textNetlistComplete) << "the hierarchical run's text goes when it ends";
    EXPECT_EQ(below.viewerRaised, 1);
    EXPECT_EQ(below.errors, std::vector<std::string>{"2700 "});

    // The database check's abort is a status text, not a box.
    fakeTools aborted;
    aborted.pldStatus = msgDatabaseCheckAborted;
    EXPECT_EQ(createNetlistCommand(aborted), 0);
    EXPECT_EQ(aborted.statuses.back(), textDatabaseCheckAborted);
    EXPECT_TRUE(aborted.errors.empty());
}

TEST(AnalysisCommands, SubcircuitAndLvsNetlists) {
    fakeTools sub;
    sub.named = false;
    EXPECT_EQ(createSubcircuitCommand(sub), 0);
    EXPECT_EQ(sub.asked, std::vector<std::string>{textMustSaveForNetlist});
    EXPECT_EQ(sub.netlists, std::vector<netlistKind>{netlistKind::subcircuit});
    EXPECT_EQ(sub.statuses, (std::vector<std::string>{textCreatingNetlist, textNetlistComplete}));
    fakeTools unnamed;
    unnamed.named = false;
    unnamed.nameGiven = false;
    EXPECT_EQ(createSubcircuitCommand(unnamed), 1);
    EXPECT_TRUE(unnamed.netlists.empty());

    struct row {
        int status, result;
        bool raised;
        const char* said;
    } rows[] = {{0, 0, false, textNetlistComplete},
                {msgErcWarning, 0, false, textNetlistComplete},
                {msgNetlistAborted, msgNetlistAborted, false, textNetlistAborted},
                {2500, 2500, true, ""}};
    for (const row& r : rows) {
        fakeTools lvs;
        lvs.netlistStatus = r.status;
        EXPECT_EQ(createLvsNetlistCommand(lvs), r.result);
        EXPECT_EQ(lvs.netlists, std::vector<netlistKind>{netlistKind::lvs});
        EXPECT_EQ(lvs.viewerRaised > 0, r.raised);
        EXPECT_EQ(lvs.rootSaves, 1);
        EXPECT_EQ(lvs.statuses, (std::vector<std::string>{textCreatingLvsNetlist, r.said}));
    }
}

TEST(AnalysisCommands, SimulateOffersTheStimulusChoices) {
    struct row {
        int missing;
        int answer;  // 0 Run Wavor, 1 Continue, 2 Cancel
        int simulations;
        int opened;  // the stimulus editor asked to open the library
    } rows[] = {{-1, 2, 1, 0}, {0, 2, 1, 0}, {3, 1, 1, 0}, {3, 2, 0, 0}, {3, 0, 0, 1}};
    for (const row& r : rows) {
        testsupport::Sandbox box;
        fakeTools host;
        host.root = box / "d.sch";
        host.missingStimuli = r.missing;
        host.threeAnswer = r.answer;
        runSimulate(host);
        EXPECT_EQ(host.simulations, r.simulations) << r.missing << " " << r.answer;
        EXPECT_EQ(static_cast<int>(host.opened.size()), r.opened);
        if (r.missing > 0) {
            ASSERT_FALSE(host.asked.empty());
            EXPECT_NE(host.asked[0].find("There were 3 top level"), std::string::npos);
        }
    }
    struct outcome {
        int status;
        bool raised;
    } outcomes[] = {{0, false},
                    {msgNetlistAborted, false},
                    {msgErcWarning, false},
                    {msgUnableToStartApplication, false},
                    {2603, true}};
    for (const outcome& o : outcomes) {
        fakeTools host;
        host.simulateStatus = o.status;
        EXPECT_EQ(runSimulate(host), o.status);
        EXPECT_EQ(host.viewerRaised > 0, o.raised) << o.status;
        EXPECT_EQ(host.rootSaves, 1);
    }
    // The page-number option: Cancel in its question simulates nothing.
    struct numbered : fakeTools {
        bool appendsPageNumbers() override { return true; }
    } pages;
    EXPECT_EQ(runSimulate(pages), 1);
    EXPECT_EQ(pages.simulations, 0);
}

// A run on an untitled design asks for a name first (Save As, after saying why) and then runs;
// a Save As given up runs nothing.
TEST(AnalysisCommands, RunsOnAnUntitledDesignAskForANameFirst) {
    struct command {
        const char* name;
        int (*run)(analysisCommandHost&);
    } commands[] = {{"Simulate", [](analysisCommandHost& h) { return runSimulate(h); }},
                    {"Create Netlist", createNetlistCommand},
                    {"Create LVS Netlist", createLvsNetlistCommand},
                    {"Create Layout Netlist", [](analysisCommandHost& h) { return createLayoutNetlist(h, ""); }}};
    for (const command& c : commands) {
        for (const bool given : {true, false}) {
            fakeTools host;
            host.named = false;
            host.nameGiven = given;
            const int rc = c.run(host);
            EXPECT_EQ(host.asked, std::vector<std::string>{textMustSave}) << c.name;
            const bool ran = host.simulations + static_cast<int>(host.netlists.size()) > 0;
            EXPECT_EQ(ran, given) << c.name << (given ? " named" : " not named");
            if (!given) EXPECT_EQ(rc, 1) << c.name;
        }
    }
}

TEST(AnalysisCommands, EditStimuliMakesTheLibraryOnce) {
    testsupport::Sandbox box;
    fakeTools host;
    host.root = box / "rc.sch";
    ASSERT_EQ(editStimuli(host), 0);
    const std::string library = box / "rc.stl";
    const std::string text = testsupport::readFile(library);
    const std::size_t firstEnd = text.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_EQ(text.rfind("* \"rc.stl\" written on ", 0), 0u) << text;
    EXPECT_EQ(text.substr(firstEnd + 1), "* by Schematic Editor, Version 16.6\n");
    EXPECT_EQ(host.included, std::vector<std::string>{library});
    EXPECT_EQ(host.opened, std::vector<std::string>{library});
    // A library that exists is kept as it is.
    box.file("rc.stl", "* mine\n");
    ASSERT_EQ(editStimuli(host), 0);
    EXPECT_EQ(testsupport::readFile(library), "* mine\n");
    // A design without a file: the question, and Cancel ends.
    fakeTools unnamed;
    unnamed.named = false;
    EXPECT_EQ(editStimuli(unnamed), 1);
    EXPECT_EQ(unnamed.asked, std::vector<std::string>{textMustSaveForStimuli});
    EXPECT_TRUE(unnamed.opened.empty());
}

// Without a stimulus editor the library is made the same way and opened as text in the text
// editor of the settings (else the desktop's opener), and left out of the include setup.
TEST(AnalysisCommands, EditStimuliWithoutAStimulusEditorOpensTheLibraryAsText) {
    testsupport::Sandbox box;
    struct noEditor : fakeTools {
        bool stimulusEditorReachable() override { return false; }
    } host;
    host.root = box / "rc.sch";
    ASSERT_EQ(editStimuli(host), 0);
    const std::string library = box / "rc.stl";
    EXPECT_EQ(testsupport::readFile(library).rfind("* \"rc.stl\" written on ", 0), 0u);
    EXPECT_EQ(host.launched, std::vector<std::string>{"viewer " + library});
    EXPECT_TRUE(host.started.empty());
    EXPECT_TRUE(host.opened.empty());
    EXPECT_TRUE(host.included.empty());
    EXPECT_TRUE(host.statuses.empty()) << "no stimulus editor is started";
    box.file("rc.stl", "* mine\n");
    host.settings["TEXTEDITCMD"] = "";
    ASSERT_EQ(editStimuli(host), 0);
    EXPECT_EQ(testsupport::readFile(library), "* mine\n");
    EXPECT_EQ(host.launched.back(), "xdg-open " + library);
}

TEST(AnalysisCommands, RunLayoutEditor) {
    testsupport::Sandbox box;
    // Another format: its command with the netlist, or the message when there is none.
    fakeTools other;
    other.root = box / "b.sch";
    other.settings["LAYOUTFORMAT"] = "OTHER";
    other.settings["LARKSPANCMD"] = "";
    EXPECT_EQ(runLayoutEditor(other), 1);
    EXPECT_EQ(other.errors, std::vector<std::string>{std::string("0 ") + textNoLayoutEditor});
    other.settings["LARKSPANCMD"] = "layout %f";
    EXPECT_EQ(runLayoutEditor(other), 0);
    EXPECT_EQ(other.launched, std::vector<std::string>{"layout %f " + (box / "b.oth")});

    // The layout editor: a missing netlist is made first; an old one only on Yes.
    fakeTools lark;
    lark.root = box / "b.sch";
    EXPECT_EQ(runLayoutEditor(lark), 0);
    EXPECT_EQ(lark.netlists, std::vector<netlistKind>{netlistKind::layout});
    EXPECT_EQ(lark.started, std::vector<std::string>{"larkspan " + (box / "b.sch")});
    box.file("b.lsn", "netlist");
    fakeTools old;
    old.root = box / "b.sch";
    old.yesNo = false;
    EXPECT_EQ(runLayoutEditor(old), 0);
    EXPECT_EQ(old.asked, std::vector<std::string>{textUpdateNetlist});
    EXPECT_TRUE(old.netlists.empty());
    old.current = true;
    old.asked.clear();
    EXPECT_EQ(runLayoutEditor(old), 0);
    EXPECT_TRUE(old.asked.empty());
    // A failed layout netlist ends before the editor starts.
    fakeTools failing;
    failing.root = box / "c.sch";
    failing.netlistStatus = 2500;
    EXPECT_EQ(runLayoutEditor(failing), 2500);
    EXPECT_TRUE(failing.started.empty());
    EXPECT_EQ(failing.viewerRaised, 1);
}

// Run Layout Editor with pcb-rnd as the layout editor, whatever the format: the board written in
// pcb-rnd's own form and pcb-rnd started on it; packaging is offered as Create Layout Netlist
// offers it, and a failure of either step starts nothing. Another program keeps its netlist.
TEST(AnalysisCommands, RunLayoutEditorHandsPcbRndTheBoard) {
    testsupport::Sandbox box;
    for (const char* command : {"pcb-rnd -c plugins/import_sch/args=%f", "/usr/bin/pcb-rnd %f"}) {
        for (const char* format : {"OTHER", "LARKSPAN"}) {
            SCOPED_TRACE(std::string(command) + " " + format);
            fakeTools host;
            host.root = box / "b.sch";
            host.settings["LAYOUTFORMAT"] = format;
            host.settings["LARKSPANCMD"] = command;
            EXPECT_EQ(runLayoutEditor(host), 0);
            EXPECT_EQ(host.handedOver, std::vector<std::string>{box / "b.tdx"});
            EXPECT_EQ(host.launched, std::vector<std::string>{std::string(command) + " " + (box / "b.tdx")});
            EXPECT_TRUE(host.started.empty());
            EXPECT_TRUE(host.netlists.empty()) << "the format's netlist is left as it was";
            EXPECT_EQ(host.cleared, 1);
        }
    }
    struct row {
        bool packaged;
        int answer;         // Yes 0, No 1, Cancel 2
        int packageStatus;  // the packager's result
        int handover;       // the hand-over's status
        int result;
        int packagings, handovers, launches, raised;
    } rows[] = {
        {false, 0, 0, 0, 0, 1, 1, 1, 0},        // packaged first
        {false, 1, 0, 0, 0, 0, 1, 1, 0},        // No: as the design is
        {false, 2, 0, 0, 1, 0, 0, 0, 0},        // Cancel
        {false, 0, 2416, 0, 2416, 1, 0, 0, 0},  // packaging failed
        {true, 2, 0, msgErcWarning, 0, 0, 1, 1, 0},
        {true, 2, 0, 2402, 2402, 0, 1, 0, 1},  // errors: the message list comes forward
        {true, 2, 0, msgNetlistAborted, msgNetlistAborted, 0, 1, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.answer) + " " + std::to_string(r.handover));
        fakeTools host;
        host.root = box / "b.sch";
        host.settings["LAYOUTFORMAT"] = "OTHER";
        host.settings["LARKSPANCMD"] = "pcb-rnd %f";
        host.packaged = r.packaged;
        host.threeAnswer = r.answer;
        host.packageStatus = r.packageStatus;
        host.handoverStatus = r.handover;
        EXPECT_EQ(runLayoutEditor(host), r.result);
        EXPECT_EQ(host.asked.size(), r.packaged ? 0u : 1u);
        // The question reads as two sentences.
        if (!r.packaged && !host.asked.empty())
            EXPECT_NE(host.asked[0].find("not been packaged.  Do you want to package it?"), std::string::npos)
                << host.asked[0];
        EXPECT_EQ(host.packagings, r.packagings);
        EXPECT_EQ(static_cast<int>(host.handedOver.size()), r.handovers);
        EXPECT_EQ(static_cast<int>(host.launched.size()), r.launches);
        EXPECT_EQ(host.viewerRaised, r.raised);
    }
    // A format without a description names it and writes nothing; a program merely named like
    // pcb-rnd is another program.
    fakeTools undescribed;
    undescribed.root = box / "b.sch";
    undescribed.settings["LAYOUTFORMAT"] = "NOSUCH";
    undescribed.settings["LARKSPANCMD"] = "pcb-rnd %f";
    EXPECT_EQ(runLayoutEditor(undescribed), 1);
    EXPECT_EQ(undescribed.errors, std::vector<std::string>{std::string("0 ") + textUndefinedLayoutFormat + "NOSUCH"});
    EXPECT_TRUE(undescribed.handedOver.empty());
    EXPECT_FALSE(startsPcbRnd("pcb-rnd-helper %f"));
    EXPECT_FALSE(startsPcbRnd("/bin/sh pcb-rnd"));
}

TEST(AnalysisCommands, BackAnnotationAndItsLog) {
    testsupport::Sandbox box;
    struct row {
        int status;
        bool logExists;
        bool raised;
        const char* shown;  // the error shown, or the log launched when empty
    } rows[] = {
        {0, true, false, ""},
        {0, false, false, "0 Back annotation log not found: "},
        {msgBackAnnotationSuccessful, true, false, ""},
        {msgNoUnprocessedBackAnnotation, true, false, nullptr},
        {2636, true, true, nullptr},
    };
    for (const row& r : rows) {
        fakeTools host;
        host.root = box / "ba.sch";
        if (r.logExists) box.file("ba.blg", "log");
        else ::unlink((box / "ba.blg").c_str());
        host.backAnnotationStatus = r.status;
        EXPECT_EQ(backAnnotate(host, "LARKSPAN", "ba.eco", true), r.status);
        EXPECT_EQ(host.viewerRaised > 0, r.raised) << r.status;
        EXPECT_EQ(host.backAnnotations, std::vector<std::string>{"LARKSPAN ba.eco"});
        if (!r.shown) {
            EXPECT_TRUE(host.launched.empty());
        } else if (!*r.shown) {
            EXPECT_EQ(host.launched, std::vector<std::string>{"viewer " + (box / "ba.blg")});
        } else {
            ASSERT_EQ(host.errors.size(), 1u);
            EXPECT_EQ(host.errors[0], r.shown + (box / "ba.blg"));
        }
    }
    // Interactive: the dialog chooses; Cancel ends with 1 before anything runs.
    fakeTools interactive;
    interactive.root = box / "ba.sch";
    EXPECT_EQ(backAnnotate(interactive, "", "", false), 1);
    EXPECT_EQ(interactive.rootSaves, 1);
    EXPECT_TRUE(interactive.backAnnotations.empty());
    // The log of another format is not supported.
    fakeTools other;
    other.root = box / "ba.sch";
    other.settings["LAYOUTFORMAT"] = "OTHER";
    EXPECT_EQ(browseBackAnnotationLog(other), 1);
    EXPECT_EQ(other.errors, std::vector<std::string>{std::string("0 ") + textLogNotSupported + "OTHER"});
}

// Examine Netlist and Examine Output open the root's files in the text editor; a file not yet
// written is said, and without a configured editor the desktop's opener takes it.
TEST(AnalysisCommands, ExamineOpensTheSimulatorsFiles) {
    testsupport::Sandbox box;
    fakeTools host;
    host.root = box / "amp.sch";
    host.settings["TEXTEDITCMD"] = "";
    EXPECT_EQ(examineSimulatorFile(host, ".out"), 1);
    EXPECT_EQ(host.errors, std::vector<std::string>{std::string("0 ") + textNoSimulatorFile + (box / "amp.out")});
    EXPECT_TRUE(host.launched.empty());
    box.file("amp.out", "listing\n");
    box.file("amp.net", "R_R1 1 2 1k\n");
    EXPECT_EQ(examineSimulatorFile(host, ".out"), 0);
    host.settings["TEXTEDITCMD"] = "editor -n";
    EXPECT_EQ(examineSimulatorFile(host, ".net"), 0);
    EXPECT_EQ(host.launched,
              (std::vector<std::string>{"xdg-open " + (box / "amp.out"), "editor -n " + (box / "amp.net")}));
}

// Without a text editor in the settings the user's own ($VISUAL, else $EDITOR) runs in a terminal
// window when the desktop has one; else the desktop's opener takes the file.
TEST(AnalysisCommands, WithoutASettingTheUsersEditorRunsInATerminal) {
    testsupport::Sandbox box;
    const std::string path = plat::getEnvOr("PATH"), visual = plat::getEnvOr("VISUAL"),
                      editor = plat::getEnvOr("EDITOR");
    const std::string bin = box.folder("bin");
    plat::putEnv("PATH", bin);
    plat::putEnv("VISUAL", "");
    plat::putEnv("EDITOR", "vi");
    EXPECT_EQ(textEditorCommand(""), "xdg-open") << "no terminal to run it in";
    box.file("bin/x-terminal-emulator", "#!/bin/sh\n");
    ::chmod((bin + "/x-terminal-emulator").c_str(), 0755);
    EXPECT_EQ(textEditorCommand(""), "x-terminal-emulator -e vi");
    plat::putEnv("VISUAL", "nano -m");
    EXPECT_EQ(textEditorCommand(""), "x-terminal-emulator -e nano -m") << "$VISUAL first";
    EXPECT_EQ(textEditorCommand("gedit"), "gedit") << "the settings' editor wins";
    plat::putEnv("VISUAL", "");
    plat::putEnv("EDITOR", "");
    EXPECT_EQ(textEditorCommand(""), "xdg-open");
    plat::putEnv("PATH", path);
    plat::putEnv("VISUAL", visual);
    plat::putEnv("EDITOR", editor);
}

}  // namespace
