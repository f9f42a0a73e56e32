// The stimuli of a design's interface ports as a user meets them, headless: with the design's
// options on, Simulate counts the input ports that have no stimulus and asks what to do; Edit
// Stimuli writes a default stimulus for each into the design's stimulus library, gives the ports
// their STIMULUS, and opens the library in the text editor the settings name.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "editor/app/tests/apprun.h"
#include "editor/designview/editdesignview.h"
#include "editor/document/schematic.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"
#include "testsupport/screen.h"

namespace {

class PortStimuli : public AppRunTest {};

TEST_F(PortStimuli, SimulateCountsThePortsAndEditStimuliGivesEachADefaultStimulus) {
    const std::string opened = sandbox / "opened.txt";
    const std::string standIn = sandbox.file("standin.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened + "'\n");
    ::chmod(standIn.c_str(), 0755);
    fixture("stimuli/stim.slb");
    const std::string design = fixture("stimuli/stim.sch");
    const std::string settings =
        sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n[KELBOR]\nTEXTEDITCMD=" + standIn + "\n");
    ASSERT_TRUE(start({"-i", settings, design}));
    auto* view = dynamic_cast<editDesignView*>(app->frame()->activeView());
    ASSERT_NE(nullptr, view);
    schState* st = view->editState();
    ASSERT_TRUE(st && st->pg);

    // The two input ports lack a stimulus (the output port needs none): the question's buttons
    // carry its words, and Cancel simulates nothing.
    responder->onDialog("DLG3BUT")
        .expectText(601,
                    "There were 2 top level input/bidirectional interface port(s) without stimulus.  Do you want to "
                    "Run Wavor, Continue or Cancel?")
        .expectText(101, "Run Wavor")
        .expectText(102, "Continue")
        .expectText(103, "Cancel")
        .press(103);
    ASSERT_TRUE(app->frame()->routeCommand(5638));  // Analysis > Simulate
    EXPECT_FALSE(std::filesystem::exists(sandbox / "stim.cir"));

    ASSERT_TRUE(app->frame()->routeCommand(33017));  // Analysis > Edit Stimuli
    const std::string library = sandbox.read("stim.stl");
    for (const char* line : {".STIMULUS A STIM (1, 1)\n+   +0s Z\n", ".STIMULUS B STIM (1, 1)\n+   +0s Z\n"})
        EXPECT_NE(std::string::npos, library.find(line)) << line << library;
    EXPECT_EQ(std::string::npos, library.find(".STIMULUS Y")) << "an output port gets none";
    std::string stimuli;
    pageItemListIter it(&st->pg->ports);
    for (schitem* item = it.first(); item; item = it.next()) {
        const char* s = item->attributes ? item->attributes->getValueById(ATTR_STIMULUS) : nullptr;
        stimuli += std::string(s ? s : "-") + ";";
    }
    EXPECT_EQ("A;B;-;", stimuli);
    EXPECT_TRUE(st->design->root()->modified);
    std::string given;
    EXPECT_TRUE(testsupport::waitUntil([&] { return !(given = sandbox.read("opened.txt")).empty(); }, 20000));
    EXPECT_EQ(sandbox / "stim.stl", given.substr(0, given.find('\n'))) << "the library opened as text";

    // Again: every port has its stimulus now, nothing is written twice.
    ASSERT_TRUE(app->frame()->routeCommand(33017));
    EXPECT_EQ(library, sandbox.read("stim.stl"));
}

}  // namespace
