/*
 * Follows a report through theTrace.debugTrace(): the level test, then the debug output, the log
 * file and the question whether to continue, each switched by a cfg_ setting. debugTrace() answers
 * 1 for a report that was made and 0 for one that was held back or could not be logged. The
 * settings are global, so the fixture resets them around each test. Questions are answered by
 * scripts that must be queued on the responder before the trace that asks. The last test uses the
 * three-button box directly.
 */
#include "editor/foundation/gui/trace.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/gui/mgr3buttons.h"
#include "editor/foundation/gui/utilresources.h"
#include "editor/foundation/gui/tests/dlgtest.h"

namespace {

// Gets one entry per call of captureDebugOutput, so tests can check the number of outputs as well
// as their text; SetUp empties it.
std::vector<std::string> debugged;
void captureDebugOutput(const char* text) { debugged.emplace_back(text); }

// A line as asctime writes it: "Wed Jun 30 21:49:08 1993".
bool isTimeLine(const std::string& line) {
    // A stands for a letter and 9 for a digit; other characters must match exactly.
    const char* shape = "AAA AAA 99 99:99:99 9999";
    if (line.size() != std::strlen(shape)) return false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The character tests are undefined for negative values, which a plain char may hold.
        const unsigned char c = static_cast<unsigned char>(line[i]);
        switch (shape[i]) {
        case 'A':
            if (!std::isalpha(c)) return false;
            break;
        case '9':
            // Position 8 is the tens digit of the day, which asctime leaves blank below 10, as in
            // "Jun  3".
            if (!std::isdigit(c) && !(i == 8 && c == ' ')) return false;
            break;
        default:
            if (c != static_cast<unsigned char>(shape[i])) return false;
        }
    }
    return true;
}

// A final newline ends the last line and adds no empty one: "a\nb\n" and "a\nb" both give two
// lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

class TraceTest : public dlgtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        registerUtilityResources();
        cfgStore::reset();
        debugged.clear();
        setDebugOutput(captureDebugOutput);
        log = dir + "/trace.dbg";
    }
    void TearDown() override {
        // Takes the capture out again so that later tests do not write into debugged.
        setDebugOutput(nullptr);
        cfgStore::reset();
        DialogTest::TearDown();
    }
    // Only the log file, at level 4.
    void logOnly() {
        cfg_CIVLevel.value = 4;
        // With this off nothing goes to the debug output, so debugged must stay empty.
        cfg_CIVTraceEachErr.value = 0;
        cfg_CIVLog2File.value = 1;
        std::strcpy(cfg_CIVLog2FileName.value, log.c_str());
    }
    std::string log;
};

TEST_F(TraceTest, NothingIsTracedByDefault) {
    EXPECT_EQ(theTrace.debugTrace(1, "Page, bad schematic ID = %d", 3), 0);
    EXPECT_TRUE(debugged.empty());
    // A report passes when its level is not above this one: level 1 passes at 2, and below, 4
    // passes at 4 but 5 does not.
    cfg_CIVLevel.value = 2;
    EXPECT_EQ(theTrace.debugTrace(1, "Page, bad schematic ID = %d", 3), 1);
    EXPECT_EQ(debugged, (std::vector<std::string>{"1 - Page, bad schematic ID = 3\n"}));
}

TEST_F(TraceTest, LogFileGetsTimeLineThenReport) {
    logOnly();
    EXPECT_EQ(theTrace.debugTrace(4, "Part, bad schematic ID = %d", 7), 1);
    EXPECT_EQ(theTrace.debugTrace(5, "Wire, bad schematic ID = %d", 8), 0);
    EXPECT_EQ(theTrace.debugTrace(2, "Bus"), 1);
    const std::string text = dlgtest::readFile(log);
    const std::vector<std::string> lines = linesOf(text);
    // Two reports of two lines each; the one at level 5 leaves nothing, not even a time line.
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_TRUE(isTimeLine(lines[0])) << lines[0];
    EXPECT_EQ(lines[1], "4 - Part, bad schematic ID = 7");
    EXPECT_TRUE(isTimeLine(lines[2])) << lines[2];
    EXPECT_EQ(lines[3], "2 - Bus");
    EXPECT_EQ(text.back(), '\n');
    EXPECT_TRUE(debugged.empty());
}

TEST_F(TraceTest, LogInMissingFolderFailsWithoutAsking) {
    logOnly();
    cfg_CIVAssertOnEachErr.value = 1;  // no question may come: the responder has no script for it
    std::strcpy(cfg_CIVLog2FileName.value, (dir + "/no/such/folder/trace.dbg").c_str());
    // The log cannot be opened, so the call answers 0 and ends without the question, although
    // questions are switched on.
    EXPECT_EQ(theTrace.debugTrace(1, "Port"), 0);
}

TEST_F(TraceTest, LongMessageIsCutToTheReport) {
    cfg_CIVLevel.value = 1;
    const std::string big(6000, 'x');
    EXPECT_EQ(theTrace.debugTrace(1, "%s", big.c_str()), 1);
    ASSERT_EQ(debugged.size(), 1u);
    // The limit covers the whole report: "1 - " takes four of the 4,095 characters and the message
    // is cut to what remains.
    EXPECT_EQ(debugged[0].size(), 4095u);
    EXPECT_EQ(debugged[0].substr(0, 6), "1 - xx");
}

TEST_F(TraceTest, YesToAllStopsTheQuestions) {
    const std::string settings = dir + "/Kelbor.ini";
    dlgtest::writeFile(settings, "[Draftworks]\nCIVLevel=4\nCIVTraceEachErr=OFF\nCIVLog2File=ON\nCIVLog2FileName=" +
                                     log + "\nCIVAssertOnEachErr=ON\n");
    // The settings come from a real file here, so that saveChanged() has something to write the
    // new value back to.
    theCfgStore.load(settings.c_str(), "Draftworks");
    ASSERT_EQ(cfg_CIVAssertOnEachErr.value, 1);
    responder->onDialog("DLG3BUT")
        .expectText(mgr3Buttons::messageId, "4 - Part, bad schematic ID = 7\n -  Continue? ")
        .expectText(101, "Yes")
        .expectText(103, "Yes to All")
        .call([&](HWND dialog) {
            char caption[32];
            GetWindowText(dialog, caption, sizeof caption);
            EXPECT_STREQ(caption, "Assertion");
            // The log already holds the report while the question is up.
            EXPECT_NE(dlgtest::readFile(log).find("4 - Part, bad schematic ID = 7\n"), std::string::npos);
        })
        .press(103);
    EXPECT_EQ(theTrace.debugTrace(4, "Part, bad schematic ID = %d", 7), 1);
    // Yes to All works by switching the setting itself off, so it holds for every later report
    // and, once saved, for later runs.
    EXPECT_EQ(cfg_CIVAssertOnEachErr.value, 0);
    EXPECT_EQ(cfg_CIVAssertOnEachErr.changed, 1);                            // written back at exit
    EXPECT_EQ(theTrace.debugTrace(4, "Part, bad schematic ID = %d", 8), 1);  // no question now
    EXPECT_EQ(theCfgStore.saveChanged(), 0);
    EXPECT_NE(dlgtest::readFile(settings).find("CIVAssertOnEachErr=OFF"), std::string::npos);
}

TEST_F(TraceTest, AnswersYesAndNoGoOn) {
    cfg_CIVLevel.value = 3;
    cfg_CIVTraceEachErr.value = 0;
    cfg_CIVAssertOnEachErr.value = 1;
    responder->onDialog("DLG3BUT").press(101);
    // One script for each of the two traces below: the first is answered with Yes, the second with
    // No.
    responder->onDialog("DLG3BUT").press(102);  // no debugger here: the program goes on
    EXPECT_EQ(debuggerAttached(), 0);
    EXPECT_EQ(theTrace.debugTrace(3, "Junction"), 1);
    EXPECT_EQ(theTrace.debugTrace(3, "Junction"), 1);
    // Neither answer touches the setting, which is also why the second trace asks again.
    EXPECT_EQ(cfg_CIVAssertOnEachErr.value, 1);
}

TEST_F(TraceTest, ThreeButtonQuestionAnswersTheButton) {
    // The buttons answer 101 to 103 from left to right, and the third argument of the constructor
    // picks the default one: 3 gives 103.
    responder->onDialog("DLG3BUT").expectText(102, "Keep").key(VK_RETURN);
    mgr3Buttons enter("Save", "Save the page?", 3, "Save", "Keep", "Drop");
    EXPECT_EQ(enter.runModalHwnd(0), 103);  // Enter presses the default button

    responder->onDialog("DLG3BUT").key(VK_ESCAPE);
    mgr3Buttons escape("Save", "Save the page?", 1, "Save", "Keep", "Drop");
    // Escape gives IDCANCEL, which no button answers, so a caller can tell it from a choice.
    EXPECT_EQ(escape.runModalHwnd(0), IDCANCEL);

    responder->onDialog("DLG3BUT").press(IDOK).press(102);  // other commands leave it open
    // The default number 7 matches none of the three buttons; the box still opens and answers the
    // button pressed.
    mgr3Buttons other("Save", "Save the page?", 7, "Save", "Keep", "Drop");
    EXPECT_EQ(other.runModalHwnd(0), 102);
}

}  // namespace
