// Edit > Model, Stimulus and Convert Block and Markers > Show All, headless, run through the
// design window's command routing (the host's frame to the design window) with scripted dialogs
// on partcmds/p.sch: Q1 (the symbol's model QN), Q2 (its own model QMINE), R1 (no model), V1 (a
// stimulus source without a stimulus name), Q3 (a model no library holds) and three interface
// ports without labels (7, 8, 9); the design's
// "@analysis" names p.lib, which defines QN and QMINE.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "editor/designview/item/itemcommands.h"
#include "editor/designview/part/partcommands.h"
#include "editor/designview/tests/commandfixture.h"
#include "editor/designview/tests/partfixture.h"
#include "editor/dialogs/editmodeldlg.h"
#include "editor/dialogs/modeddlg.h"
#include "editor/dialogs/questions.h"
#include "editor/libraries/symlib.h"
#include "editor/model/blocksym.h"
#include "editor/model/testing/capture.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/report/markertraces.h"
#include "editor/symbols/symstate.h"
#include "editor/symbols/wizards/pinpages.h"
#include "editor/symbols/wizards/symwizard.h"
#include "editor/foundation/cfgcatalogue.h"
#include "platform/ui/frame.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
class PartCommands : public partCommandsOf<CommandFixture> {
protected:
    schState* openParts() {
        copyParts();
        host = std::make_unique<designHost>(fixtureSettings());
        return showing(host->open(designPath));
    }
    // The command as the menu gives it to the design window.
    void run(UINT id) {
        if (view && view->frame() && frame()) frame()->mdiActivate(view->frame());
        frame()->routeCommand(id);
    }
};

// Model: the chooser's three ways on the parts, each change one undoable step; a part without a
// MODEL and a model no library holds are told; the model editor is not here.
TEST_F(PartCommands, ModelChangesTheReferenceOrEditsTheInstanceModelAsText) {
    ASSERT_TRUE(openParts());
    struct row {
        const char* what;
        std::uint32_t id;
        std::function<void()> script;
        int result;
        const char* model;  // of the part afterwards
        const char* told;   // a box's text, or ""
    };
    auto chooser = [this](int button) { responder->onDialog("DLGMODEL_PARTS").press(button); };
    const row rows[] = {
        {"no MODEL", 3, [] {}, 1, "", "This part does not have a MODEL attribute:  R"},
        {"chooser cancelled", 1, [&] { chooser(IDCANCEL); }, 1, "QN", ""},
        {"model editor", 1, [&] { chooser(mgrModel::modelEditor); }, 1, "QN", partmsg::modelEditorMissing},
        {"reference cancelled", 1,
         [&] {
             chooser(mgrModel::changeReference);
             responder->onDialog("DLGEDIT1").expectText(301, "QN").press(IDCANCEL);
         },
         1, "QN", ""},
        {"new reference", 1,
         [&] {
             chooser(mgrModel::changeReference);
             responder->onDialog("DLGEDIT1").setText(301, "QMINE").press(IDOK);
         },
         0, "QMINE", ""},
        {"the symbol's own again", 2,
         [&] {
             chooser(mgrModel::changeReference);
             responder->onDialog("DLGEDIT1").setText(301, "qn").press(IDOK);
         },
         0, "QN", ""},
        {"no library holds it", 6, [&] { chooser(mgrModel::editText); }, 1, "QGONE", "Can't find this model"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        select({r.id});
        if (*r.told) responder->onMessageBox(IDOK, r.told);
        r.script();
        const int stamp = st->pg->currentStamp;
        EXPECT_EQ(r.result, editPartModel(st));
        EXPECT_EQ(r.model, attributeOf(item(r.id), "MODEL"));
        if (*r.told) EXPECT_TRUE(boxSaid(r.told));
        if (r.result) {
            EXPECT_EQ(stamp, st->pg->currentStamp) << "nothing changed, no step";
        } else {
            const std::string changed = attributeOf(item(r.id), "MODEL");
            ASSERT_EQ(0, editUndo(st));
            EXPECT_NE(changed, attributeOf(item(r.id), "MODEL")) << "one step";
            ASSERT_EQ(0, editRedo(st));
        }
    }
}

// Edit Instance Model (Text) of a part using its symbol's model: the text of QN is copied into the
// design's library under a name of the part's own, which the part then names; undone, the
// symbol's model again. Through the menu's command.
TEST_F(PartCommands, TheInstanceModelIsACopyUnderANameOfThePartsOwn) {
    ASSERT_TRUE(openParts());
    select({1});
    responder->onDialog("DLGMODEL_PARTS").press(mgrModel::editText);
    responder->onDialog("DLGMODED").press(mgrModed::okButton);
    run(4361);
    EXPECT_EQ("QN-X", attributeOf(item(1), "MODEL"));
    const std::string lib = readAll(models);
    EXPECT_NE(std::string::npos, lib.find(".model QN NPN(BF=100)")) << lib;
    EXPECT_NE(std::string::npos, lib.find("QN-X")) << lib;

    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ("QN", attributeOf(item(1), "MODEL"));

    // The name is the first free one: "-X", then numbered on.
    struct names {
        static bool taken(const std::string& name, void* list) {
            for (const std::string& n : *static_cast<std::vector<std::string>*>(list))
                if (n == name) return true;
            return false;
        }
    };
    std::vector<std::string> existing{"QN-X", "QN-X1"};
    EXPECT_EQ("QN-X2", uniqueInstanceModelName("QN", names::taken, &existing));
    existing.clear();
    EXPECT_EQ("QN-X", uniqueInstanceModelName("QN", names::taken, &existing));
}

// Expand AKO(s) in the model text dialog opened from the design window: the window's status line
// says which base model the search looks for, and is cleared when it is done.
TEST_F(PartCommands, ExpandingAnAkoModelSaysTheSearchOnTheWindowsStatusLine) {
    ASSERT_TRUE(openParts());
    select({1});
    responder->onMessageBox(IDOK, "Can't find");
    responder->onDialog("DLGMODEL_PARTS").press(mgrModel::editText);
    responder->onDialog("DLGMODED")
        .setText(mgrModed::textField, ".model QN-X AKO:QMINE NPN (BF=70)\r\n")
        .press(mgrModed::expandButton)
        .press(IDCANCEL);
    run(4361);
    const std::vector<std::string> expected{"Searching libraries, please wait...", "Searching for model: QMINE.", ""};
    ASSERT_GE(statuses.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(statuses.end() - 3, statuses.end()));
}

// Stimulus: a stimulus source without a name is named after its reference (one step), the part
// without a stimulus is passed over; the stimulus editor that would edit it is not here.
TEST_F(PartCommands, StimulusNamesTheSourceAfterItsReferenceAndSaysTheEditorIsMissing) {
    ASSERT_TRUE(openParts());
    select({3});
    EXPECT_EQ(1, editPartStimulus(st)) << "no item takes a stimulus";
    EXPECT_FALSE(boxSaid(partmsg::stimulusEditorMissing));

    select({4, 3});
    responder->onMessageBox(IDOK, partmsg::stimulusEditorMissing);
    run(4372);
    EXPECT_EQ("V1", attributeOf(item(4), "STIMULUS"));
    EXPECT_TRUE(boxSaid(partmsg::stimulusEditorMissing));
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ("", attributeOf(item(4), "STIMULUS"));

    // Named already: nothing changes, the user is told again.
    ASSERT_EQ(0, editRedo(st));
    const int stamp = st->pg->currentStamp;
    select({4});
    responder->onMessageBox(IDOK, partmsg::stimulusEditorMissing);
    EXPECT_EQ(0, editPartStimulus(st));
    EXPECT_EQ(stamp, st->pg->currentStamp);
}

// An interface port's stimulus is its label: a port without one has it asked for first (one step);
// with more ports to come the user may stop there.
TEST_F(PartCommands, AnInterfacePortWithoutALabelHasItAskedForFirst) {
    ASSERT_TRUE(openParts());
    select({7, 8, 9});
    modeltest::scriptedAttributeDialogs editors;
    editors.newValue = "IN1";
    responder->onMessageBox(IDCANCEL, editmsg::continueEditing);
    responder->onMessageBox(IDOK, partmsg::stimulusEditorMissing);
    EXPECT_EQ(0, editPartStimulus(st));
    EXPECT_EQ(1, editors.oneRuns) << "stopped after the first port";
    EXPECT_EQ("IN1", attributeOf(item(7), "LABEL"));
    EXPECT_EQ("", attributeOf(item(8), "LABEL"));
    ASSERT_EQ(0, editUndo(st));
    EXPECT_EQ("", attributeOf(item(7), "LABEL"));
}

// Convert Block: a refused name is asked again, Cancel of the library changes nothing; the block's
// symbol goes into a new library, which the design lists, and a part of it takes the block's place
// as one step.
TEST_F(PartCommands, ConvertBlockStoresTheSymbolAndPutsAPartInItsPlace) {
    ASSERT_TRUE(openParts());
    cfg_autoRpt.setValue(1);
    ASSERT_EQ(0, drawBlock(st, 1));
    const std::uint32_t blockId = memoryOf(st).placedId;
    ASSERT_NE(item(blockId), nullptr);
    cfg_autoRpt.setValue(0);
    const std::string target = sandbox / "blocks.slb";

    select({blockId});
    responder->onDialog("DLGEDIT1").expectText(601, partmsg::symbolNamePrompt).type(301, "MYBLK").press(IDOK);
    responder->cancelNext("file");
    const int stamp = st->pg->currentStamp;
    EXPECT_EQ(1, editConvertBlock(st)) << "library cancelled";
    EXPECT_EQ(stamp, st->pg->currentStamp);
    EXPECT_TRUE(item(blockId)->isBlock());

    select({blockId});
    responder->onDialog("DLGEDIT1").type(301, "BAD NAME").press(IDOK);
    responder->onMessageBox(IDOK, "BAD NAME");
    responder->onDialog("DLGEDIT1").type(301, "MYBLK").press(IDOK);
    responder->onFileDialog([&](const ui::FileDialogRequest& request, ui::FileDialogAnswer& answer) {
        EXPECT_EQ(partmsg::chooseBlockLibrary, request.title);
        answer.path = target;
        return true;
    });
    run(4369);
    EXPECT_TRUE(boxSaid("BAD NAME")) << "the refused name was told";
    ASSERT_EQ(1, st->first.count());
    auto* made = static_cast<schitem*>(st->first.items.head->data);
    EXPECT_FALSE(made->isBlock());
    EXPECT_EQ("MYBLK", attributeOf(made, "PART"));
    schitem* gone = item(blockId);
    EXPECT_TRUE(!gone || gone->isDeletionRecord()) << "the block went";
    symlib back;
    ASSERT_EQ(0, back.load(target));
    EXPECT_NE(nullptr, back.loadSymbol("MYBLK"));
    EXPECT_NE(nullptr, st->design->symbolLibraries.findByFileName(target)) << "the design lists the library";

    ASSERT_EQ(0, editUndo(st));
    ASSERT_NE(item(blockId), nullptr);
    EXPECT_TRUE(item(blockId)->isBlock()) << "one step";

    // Into the design's own library, which its pages use: written in place, its symbols stay.
    const std::size_t listed = st->design->symbolLibraries.libraries.size();
    select({blockId});
    responder->onDialog("DLGEDIT1").type(301, "BLK2").press(IDOK);
    responder->onFileDialog(library);
    ASSERT_EQ(0, editConvertBlock(st));
    ASSERT_EQ(0, back.load(library));
    EXPECT_NE(nullptr, back.loadSymbol("BLK2"));
    EXPECT_NE(nullptr, back.loadSymbol("Q")) << "the other symbols stay";
    EXPECT_EQ(listed, st->design->symbolLibraries.libraries.size()) << "listed once";
    libsymdef* q = st->design->findSymbolDef("Q");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(2, q->pinArray()->count());
    EXPECT_EQ(q, dynamic_cast<libsymdef*>(item(1)->symbolDef())) << "the page's parts keep their symbol";
}

// The wire joined to a block's pin is joined to the pin of the part that takes the block's place.
TEST_F(PartCommands, ConvertBlockKeepsTheWiresJoinedToTheBlocksPins) {
    ASSERT_TRUE(openParts());
    cfg_autoRpt.setValue(1);
    ASSERT_EQ(0, drawBlock(st, 1));
    cfg_autoRpt.setValue(0);
    auto* blk = dynamic_cast<block*>(item(memoryOf(st).placedId));
    ASSERT_NE(blk, nullptr);
    const point corner = blk->anchor;
    ASSERT_EQ(0, blk->addPinAt(point{corner.x + blk->privateSymbol()->width, corner.y + 50}));
    ASSERT_EQ(1, blk->pinCount);
    const point pinAt = blk->pins[0].at;
    modeltest::pageBuilder b(*st->pg);
    wire* w = b.addWire(point{pinAt.x + 50, pinAt.y}, pinAt);
    b.addJunction(pinAt, blk, w);

    select({blk->itemId});
    responder->onDialog("DLGEDIT1").type(301, "JOINED").press(IDOK);
    responder->onFileDialog(sandbox / "joined.slb");
    ASSERT_EQ(0, editConvertBlock(st));
    ASSERT_EQ(1, st->first.count());
    auto* made = dynamic_cast<epart*>(static_cast<schitem*>(st->first.items.head->data));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(1, made->pinCount);
    EXPECT_TRUE(made->pins[0].at.equals(pinAt)) << "the pin stands where the block's stood";
    bool joined = false;
    for (list2pNode* n = made->pinJunctions.head; n; n = n->next) {
        schitem* other = static_cast<junction*>(n->data)->getConnectionsOf(made);
        joined = joined || (other && other->ownerCopper() && other->ownerCopper()->itemId == w->itemId);
    }
    EXPECT_TRUE(joined) << "the wire is joined to the part's pin";
}

// Show All: every marker of the design in one batch (the markers here have no trace to send);
// without a link the user is told once in the run.
TEST_F(PartCommands, ShowAllSendsOneBatchOverEveryPage) {
    ASSERT_TRUE(open());  // the commands fixture: markers on pages 1 and 2, page 2 not loaded
    markerTraces::resetRun();
    const bool secondLoaded = loaded(2) != nullptr;
    // Without any link (the program installs its waveform window's): told once.
    markerTraceLink* program = setMarkerTraceLink(nullptr);
    responder->onMessageBox(IDOK, "Marker traces cannot be shown");
    EXPECT_EQ(1, markerShowAll(st));
    EXPECT_TRUE(saw(editmsg::searchingMarkers));
    EXPECT_EQ(secondLoaded, loaded(2) != nullptr) << "a page read for its markers goes again";

    struct countingLink : markerTraceLink {
        int batches = 0;
        void beginTraceBatch() override { ++batches; }
        void sendTraceAdds() override {}
        void sendTraceDeletes() override {}
        void addTrace(const std::string&, const std::string&, const std::string&, const std::string&, unsigned,
                      int) override {}
        void replaceTrace(const std::string&, const std::string&, const std::string&, const std::string&,
                          const std::string&, const std::string&, unsigned, int) override {}
        void selectDeleteTrace(const std::string&, const std::string&, const std::string&, unsigned, int) override {}
    } link;
    markerTraceLink* previous = setMarkerTraceLink(&link);
    // No marker has results: the user is told so, not left with nothing.
    responder->onMessageBox(IDOK, textNoMarkerResults);
    run(32866);
    setMarkerTraceLink(previous);
    EXPECT_EQ(1, link.batches);
    EXPECT_TRUE(responder->unused().empty()) << "Show All said there are no results";
    setMarkerTraceLink(program);
}

}  // namespace
