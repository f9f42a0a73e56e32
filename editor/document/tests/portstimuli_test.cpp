/*
 * Tests counting, generating and reading stimulus definitions for interface ports, with real .stl
 * files in a sandbox and a fake design whose pages are vectors of ports. Checking compares the
 * ports with the names in the file and counts the nets left without a stimulus, with messages on
 * request. Generating goes page by page: it appends missing definitions, hands each name back to
 * its port and finishes the page. The fake's fixed version and zero clock, together with a UTC
 * time zone, let the whole file be compared as text.
 */
#include "editor/document/portstimuli.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "testsupport/sandbox.h"

namespace {

struct message {
    int number;
    std::string text;
    long x, y;
    // Compares all four fields, so the expected lists below also pin the position and order of the
    // messages.
    bool operator==(const message&) const = default;
};

struct fakeDesign : stimulusDesign {
    std::string path;
    std::vector<std::vector<stimulusPort>> pages;
    std::vector<int> failingPages;
    std::vector<message> messages;
    std::vector<std::string> includes;
    std::vector<int> finished;
    std::string designPath() const override { return path; }
    std::string instanceName() const override { return "top"; }
    // Joins the ports of all pages, including those in failingPages. A check therefore still sees
    // ports on a page that pagePorts refuses to load.
    std::vector<stimulusPort> interfacePorts() override {
        std::vector<stimulusPort> all;
        for (const auto& p : pages) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    int pageCount() const override { return static_cast<int>(pages.size()); }
    // Pages count from 0. The caller gets a copy of the ports, so a change reaches the design only
    // through givePortStimulus; a failing page returns 809 and leaves the vector untouched.
    int pagePorts(int page, std::vector<stimulusPort>& ports) override {
        for (int f : failingPages)
            if (f == page) return 809;
        ports = pages[static_cast<std::size_t>(page)];
        return 0;
    }
    void givePortStimulus(int page, std::size_t port, const std::string& stimulus) override {
        pages[static_cast<std::size_t>(page)][port].stimulus = stimulus;
    }
    int finishPage(int page) override {
        finished.push_back(page);
        return 0;
    }
    void addStimulusFile(const std::string& p) override { includes.push_back(p); }
    void report(int number, const std::string& text, long x, long y) override {
        messages.push_back({number, text, x, y});
    }
    int versionMajor() const override { return 16; }
    int versionMinor() const override { return 6; }
    std::time_t now() const override { return 0; }
};

// Ports sit at (10, 20) unless x is given; the unlabelled ports get another x so that their
// messages can be told apart by position.
stimulusPort port(const char* label, const char* net, char erc, const char* stimulus = "", int width = 1, long x = 10) {
    return {label, net, width, erc, stimulus, x, 20};
}

class PortStimuli : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        sandbox.setEnv("TZ", "UTC0");
        // The new TZ value takes effect for local time once tzset has run; time 0 then prints as
        // Thu 00:00:00 01/01/70 in the expected header.
        tzset();
        design.path = sandbox / "amp.sch";
    }
    void TearDown() override { tzset(); }
    fakeDesign design;
};

TEST_F(PortStimuli, CheckCountsEachNetOnce) {
    EXPECT_EQ(checkPortStimuli(design, nullptr, true), 0) << "no ports";
    // IN has a continuation line, clk is in lower case with no space before its bracket, and V1 is
    // a VSTIM, which does not count as a digital stimulus.
    sandbox.file("amp.stl", "* lib\n.STIMULUS IN STIM (1, 1)\n+ +0s 0\n.stimulus clk stim(1,1)\n.STIMULUS V1 VSTIM\n");
    design.pages = {{port("IN", "IN", 'i', "IN"), port("IN", "IN", 'b', ""), port("CLK", "CLK", 'i', ""),
                     port("OUT", "OUT", 'o'), port("", "", 'i', "", 1, 30)},
                    {port("EN", "EN", 'b', "EN"), port("V1", "V1", 'i', "V1")}};
    int status = -1;
    // The four are CLK, the unlabelled port, EN and V1. IN is satisfied by its first port, so the
    // second one, which has no stimulus, adds nothing, and OUT is an output. With reporting off
    // the count is the same but no message is sent.
    EXPECT_EQ(checkPortStimuli(design, nullptr, false, &status), 4);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(design.messages.empty());
    EXPECT_EQ(checkPortStimuli(design, nullptr, true), 4);
    const std::string tail = "', schematic " + design.path;
    EXPECT_EQ(design.messages,
              (std::vector<message>{{2931, "There is no stimulus on Interface port 'CLK" + tail, 10, 20},
                                    {2908, "", 30, 20},
                                    {2931, "There is no stimulus on Interface port 'EN" + tail, 10, 20},
                                    {2931, "There is no stimulus on Interface port 'V1" + tail, 10, 20}}))
        << "CLK is defined but its port carries no stimulus; V1's definition is not a digital one";
    const std::string other = sandbox / "none.stl";
    // IN loses its definition too, so the labelled nets IN, CLK, EN and V1 plus the unlabelled
    // port make five.
    EXPECT_EQ(checkPortStimuli(design, &other, false), 5) << "no file: every labelled net lacks one";
}

TEST_F(PortStimuli, GeneratedStimuliGolden) {
    design.pages = {{port("IN", "IN", 'i'), port("IN", "IN", 'i'), port("BUS", "BUS", 'b', "", 4),
                     port("", "", 'i', "", 1, 40), port("OUT", "OUT", 'o')},
                    {port("SKIP", "SKIP", 'i'), port("EN", "EN", 'i')}};
    // The exclusion "skip" matches the net SKIP whatever its case. IN has two ports but gets one
    // definition, and the 4-wide BUS gets the mask 1111 and four Z values.
    EXPECT_EQ(writePortStimuli(design, nullptr, {"skip"}), 0);
    const std::string file = sandbox / "amp.stl";
    EXPECT_EQ(sandbox.read("amp.stl"), "* \"" + file +
                                           "\" written on Thu 00:00:00 01/01/70\n"
                                           "* by Schematic Editor, Version 16.6\n"
                                           ".STIMULUS IN STIM (1, 1)\n+   +0s Z\n"
                                           ".STIMULUS BUS STIM (4, 1111)\n+   +0s ZZZZ\n"
                                           ".STIMULUS EN STIM (1, 1)\n+   +0s Z\n");
    EXPECT_EQ(design.includes, (std::vector<std::string>{file}));
    EXPECT_EQ(design.messages, (std::vector<message>{{2932, "", 40, 20}}));
    EXPECT_EQ(design.pages[0][0].stimulus, "IN");
    EXPECT_EQ(design.pages[0][1].stimulus, "") << "the second port on the net gets no record of its own";
    EXPECT_EQ(design.finished, (std::vector<int>{0, 1}));

    // Generating again appends only what is missing, without a header; a page that does not load
    // is skipped and its error returned.
    design.pages[1].push_back(port("NEW", "NEW", 'i'));
    design.pages.push_back({port("LOST", "LOST", 'i')});
    design.failingPages = {2};
    // SKIP is not excluded this time, so it is written along with NEW. The failing page comes last
    // and its 809 is returned, yet the pages before it are still completed.
    EXPECT_EQ(writePortStimuli(design, nullptr, {}), 809);
    EXPECT_EQ(sandbox.read("amp.stl").substr(sandbox.read("amp.stl").find(".STIMULUS EN")),
              ".STIMULUS EN STIM (1, 1)\n+   +0s Z\n.STIMULUS SKIP STIM (1, 1)\n+   +0s Z\n"
              ".STIMULUS NEW STIM (1, 1)\n+   +0s Z\n");
    EXPECT_EQ(checkPortStimuli(design, nullptr, false), 2) << "the unlabelled port and the lost page's port";
}

TEST_F(PortStimuli, AFileThatCannotBeOpenedChangesNoPort) {
    design.pages = {{port("IN", "IN", 'i')}};
    const std::string folder = sandbox.folder("stl");
    // A folder stands where the file should be, so opening fails with 805. The port must stay as
    // it was, or it would name a stimulus that was not written.
    EXPECT_EQ(writePortStimuli(design, &folder, {}), 805);
    EXPECT_EQ(design.pages[0][0].stimulus, "");
}

TEST(StimulusNames, PatternAndKinds) {
    testsupport::Sandbox sandbox;
    const std::string path = sandbox.file("s.stl",
                                          ".STIMULUS Alpha STIM (1, 1)\n.stimulus beta stim(2,11)\n"
                                          ".STIMULUS gamma VSTIM\n * .STIMULUS delta STIM\n");
    std::set<std::string> names;
    EXPECT_EQ(readStimulusNames(path, "*", names), 0);
    // Names come back in upper case. Gamma is dropped for its kind and delta because its line is a
    // comment, even with a blank before the star.
    EXPECT_EQ(names, (std::set<std::string>{"ALPHA", "BETA"}));
    names.clear();
    EXPECT_EQ(readStimulusNames(path, "a*", names), 0);
    EXPECT_EQ(names, (std::set<std::string>{"ALPHA"}));
    // A missing file counts as one without names and is not an error.
    EXPECT_EQ(readStimulusNames(sandbox / "missing.stl", "*", names), 0);
}

}  // namespace
