// The analysis and tool commands' host over an open design: the saves, the configuration, the
// netlister run for the design (designnetlist.h), the layout descriptions and outside programs.
// The window's host (designcommands.cpp) adds its boxes, questions and status line.
#pragma once

#include <functional>
#include <string>

#include "editor/designview/analysis/analysiscommands.h"
#include "editor/designview/designnetlist.h"

class netlistShell;
class schematic;
class toolLink;

class designAnalysisHost : public analysisCommandHost {
public:
    // `makeDocument` makes the documents of the designs below for the netlist run.
    designAnalysisHost(schematic& design, std::function<schematic*()> makeDocument);
    bool hasFileName() override;
    std::string rootPath() override;
    bool isRoot() override;
    bool saveUnderName(const std::string& text) override;
    int saveHierarchy() override;
    int saveRoot() override;
    std::string setting(const std::string& key) override;
    int createNetlist(analysiscmd::netlistKind kind, bool* fpgaParts) override;
    int ruleCheck() override;
    bool layoutFormat(const std::string& name, std::string* ext) override;
    bool netlistCurrent(const std::string& tool) override;
    bool hasPackagingRecord() override;
    // The packager over the root design with "ANNOASSIGN" and the "LAYOUTFORMAT" description (1
    // when that is not described with a name and an extension).
    int package() override;
    int packageWith(int scope);
    // The description of a layout format with a name and an extension: false when there is none.
    static bool layoutSpec(const std::string& name, layoutToolSpec* spec);
    int launchWithFile(const std::string& command, const std::string& file) override;
    int writeBoardHandover(std::string* file) override;
    // The root's restricted options about its interface ports' stimuli ("@setup"), over the
    // design's ".stl" library.
    int portsWithoutStimulus() override;
    bool generatesPortStimuli() override;
    int generatePortStimuli(const std::string& library) override;
    int formatMajor() override;
    int formatMinor() override;
    // The netlister's reports of the last run.
    const std::string& reports() const { return reports_; }
    // The tool link the stimulus and layout editors are started and told through (none: they
    // cannot be started).
    void setToolLink(toolLink* link) { link_ = link; }
    toolLink* link() const { return link_; }
    // The shell the netlist runs show their boxes through (none: the boxes become messages).
    void setNetlistShell(netlistShell* shell) { shell_ = shell; }
    // Where the netlist runs tell whether a programmable-logic side file changed (none: not told).
    void setPldChanged(bool* changed) { pldChanged_ = changed; }
    // Without the tool link, or when the stimulus editor's program is not on this system, the
    // library is edited as text.
    bool stimulusEditorReachable() override;
    int startStimulusEditor() override;
    int openInStimulusEditor(const std::string& file) override;
    int startLayoutEditor(const std::string& command, const std::string& file) override;
    // Back Annotate's dialog and run, given by the window (none: Cancel, and nothing run).
    std::function<bool(std::string* tool, std::string* changeFile)> backAnnotationChooser;
    std::function<int(const std::string& tool, const std::string& changeFile)> backAnnotationRunner;
    bool chooseBackAnnotation(std::string* tool, std::string* changeFile) override {
        return backAnnotationChooser && backAnnotationChooser(tool, changeFile);
    }
    int runBackAnnotation(const std::string& tool, const std::string& changeFile) override {
        return backAnnotationRunner ? backAnnotationRunner(tool, changeFile) : 1;
    }

protected:
    schematic& design_;
    schematic& root_;

    toolLink* link_ = nullptr;
    netlistShell* shell_ = nullptr;
    bool* pldChanged_ = nullptr;

private:
    int parasiticRequestOf(designNetlistRequest& request);
    std::function<schematic*()> makeDocument_;
    std::string reports_;
    std::string layoutName_;  // the layout format looked up last
};
