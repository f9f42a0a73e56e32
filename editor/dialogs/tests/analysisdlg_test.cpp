// The analysis record dialogs driven headless: values in, OK or Cancel, the record read back; the
// required-field, number and value-list checks, the Monte Carlo run range, the options lists,
// the digital setup, the waveform-viewer options, the DC page swap and the nested-dialog notice.
#include "editor/dialogs/analysisdlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/document/schematic.h"
#include "editor/foundation/gui/foundation_resources.h"

#include <string>
#include <vector>

namespace {

// Drives the analysis dialogs without a user and compares the records they hand back. A test
// queues the message boxes it expects, with their answers, and a script of steps for each dialog
// template, then runs the dialog and checks the record. The helper run() copies the dialog's
// record out on IDOK alone, so a test can see both what OK stores and what Cancel leaves. The
// queue has to be complete before the dialog starts, because the modal call returns only when the
// script has closed the dialog.
class AnalysisDialog : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        registerFoundationResources();  // the one-line text template of Load Bias Point
        // The templates have to be registered before a test runs a dialog, since the scripts find
        // their dialogs by template name.
        registerDialogResources();
    }
    // Runs a dialog made over the record and answers the record it hands back on OK.
    template <typename Dialog, typename Record>
    int run(Record& record) {
        // The dialog is given the caller's record but its result is read through record(), and
        // before the delete. After Cancel nothing is copied, so a changed record would mean that
        // the dialog had written straight into it.
        auto* d = new Dialog(&record);
        const int r = d->runModalHwnd(0);
        if (r == IDOK) record = d->record();
        delete d;
        return r;
    }
    static bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }
    static bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
};

// ---- AC: the checks in their order ------------------------------------------------------------

TEST_F(AnalysisDialog, ACChecksEachFieldAndStoresWhatTheUserTyped) {
    // Three OKs are refused in turn and the fourth passes, which fixes the order of the checks:
    // required start frequency, then number format, then the output voltage that noise needs. Each
    // refusal has to leave the dialog open with its other entries in place.
    analysisSetupAC ac;
    ac.texts[0] = "101";
    responder->onMessageBox(IDOK, "Warning: data is required for field 'Start Freq.'.");
    responder->onMessageBox(IDNO, "Incorrect number format 'x1'. Continue exiting dialog?");
    responder->onMessageBox(IDOK, "Warning: data is required for field 'Output Voltage'.");
    responder->onDialog("DLGACNOI")
        .call([](HWND dlg) {
            EXPECT_TRUE(checked(dlg, 101));
            EXPECT_EQ(GetDlgItem(dlg, 101), GetFocus());
        })
        .expectText(601, "Total Pts.:")
        .check(103)
        .expectText(601, "Pts/Decade:")
        .setText(302, "")
        .press(IDOK)  // start frequency missing
        .call([](HWND dlg) { EXPECT_EQ(GetDlgItem(dlg, 302), GetFocus()); })
        .type(302, "x1")
        .type(303, "10meg")
        .press(IDOK)  // "x1" not a number: No stays
        .type(302, "1.5u")
        .check(201)
        .press(IDOK)  // noise on without output
        .type(304, "V(out)")
        .type(305, "V1")
        .press(IDOK);
    EXPECT_EQ(IDOK, run<mgrACNoi>(ac));
    // Radio 103 is stored as 3, and fields 302 to 304 as texts 1 to 3. The texts are kept as
    // typed, so "1.5u" is not turned into a plain number.
    EXPECT_EQ(3, ac.sweepType);
    EXPECT_EQ(1, ac.noiseEnabled);
    EXPECT_EQ("1.5u", ac.texts[1]);
    EXPECT_EQ("10meg", ac.texts[2]);
    EXPECT_EQ("V(out)", ac.texts[3]);
    EXPECT_EQ("", ac.texts[5]);  // the interval is optional
}

TEST_F(AnalysisDialog, YesTakesATextThatIsNotANumber) {
    // Points and start are filled in beforehand, so the end field is the one left to raise a
    // question. Yes then stores "abc" unchanged, as the number check warns but does not forbid.
    analysisSetupAC ac;
    ac.texts[0] = "10";
    ac.texts[1] = "1";
    responder->onMessageBox(IDYES, "Incorrect number format 'abc'.");
    responder->onDialog("DLGACNOI").type(303, "abc").press(IDOK);
    EXPECT_EQ(IDOK, run<mgrACNoi>(ac));
    EXPECT_EQ("abc", ac.texts[2]);
}

TEST_F(AnalysisDialog, EngineeringNumbersPassTheCheck) {
    // Covers unit suffixes in both cases, a unit of length and a negative number with an exponent.
    // No message box is queued for any of them.
    for (const char* text : {"10meg", "1.5u", "25mil", "3K", "-2e-3"}) {
        SCOPED_TRACE(text);
        analysisSetupAC ac;
        ac.texts[0] = "10";
        ac.texts[1] = "1";
        responder->onDialog("DLGACNOI").type(303, text).press(IDOK);
        EXPECT_EQ(IDOK, run<mgrACNoi>(ac));
        EXPECT_EQ(text, ac.texts[2]);
    }
    // The responder is shared by the five rounds, so one look at the end covers them all.
    EXPECT_TRUE(responder->boxes().empty());
}

// ---- Cancel ------------------------------------------------------------------------------------

TEST_F(AnalysisDialog, CancelNeverChangesTheRecord) {
    // "start" is not a number and no box is queued, so this also shows that Cancel leaves without
    // running the checks.
    analysisSetupAC ac;
    ac.texts[1] = "start";
    responder->onDialog("DLGACNOI").type(302, "5").check(201).press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, run<mgrACNoi>(ac));
    EXPECT_EQ("start", ac.texts[1]);
    EXPECT_EQ(0, ac.noiseEnabled);

    analysisSetupTRAN tran;
    responder->onDialog("DLGTRAN").type(301, "1n").check(203).press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, run<mgrTran>(tran));
    EXPECT_EQ("0ns", tran.texts[0]);
    EXPECT_EQ(0, tran.fourierEnabled);

    analysisSetupOPTIONS options;
    responder->onDialog("DLGOPT").press(mgrOpt::idResetAll).doubleClick(mgrOpt::idSwitches, 0).press(IDCANCEL);
    // Set after the script is queued but before the dialog runs, so Reset All has a value to
    // discard, and Cancel has to bring back "5pA" and not a default.
    options.values[0] = "5pA";
    EXPECT_EQ(IDCANCEL, run<mgrOpt>(options));
    EXPECT_EQ("5pA", options.values[0]);
    EXPECT_EQ(0, options.switches[0]);

    analysisSetupOstle ostle;
    // The whole record is compared with a copy, which also catches a change in a field that the
    // script did not touch.
    const analysisSetupOstle before = ostle;
    responder->onDialog("DLGOSTLE").check(104).check(mgrOstle::idMonitor).press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, run<mgrOstle>(ostle));
    EXPECT_TRUE(ostle.sameAs(before));

    analysisSetupSet set;
    schematic design;
    set.recordAs<analysisSetupTEMP>(analysisSetupSet::indexTEMP)->temperatures = "27";
    responder->onDialog("DLGTEMP").type(301, "0 50").press(IDCANCEL);
    // Goes through the setup set as the program does. An answer of 0 means nothing was accepted,
    // and the set must then not count as changed either.
    EXPECT_EQ(0, set.editSetup(analysisSetupSet::indexTEMP, [](analysisSetup& r) {
        return analysisDialogs().record(analysisSetupSet::indexTEMP, r, 0);
    }));
    EXPECT_EQ("27", set.recordAs<analysisSetupTEMP>(analysisSetupSet::indexTEMP)->temperatures);
    EXPECT_FALSE(set.changed());
}

// ---- Transient ---------------------------------------------------------------------------------

TEST_F(AnalysisDialog, TransientFourierFieldsAndScheduleExpressions) {
    // The first OK fails on the empty print step. The second has valid times but Fourier switched
    // on without a center frequency, so the Fourier fields are required only once box 203 is
    // checked.
    analysisSetupTRAN tran;
    responder->onMessageBox(IDOK, "'Print Step'");
    responder->onMessageBox(IDOK, "'Center Frequency'");
    responder->onDialog("DLGTRAN")
        .call([](HWND dlg) { EXPECT_EQ(GetDlgItem(dlg, 301), GetFocus()); })
        .expectText(301, "0ns")
        .setText(301, "")
        .type(302, "1ms")
        .press(IDOK)
        .type(301, "{SCHEDULE(0,1n,1m,10n)}")
        .type(304, "{schedule(whatever")
        .check(203)
        .press(IDOK)
        .type(305, "1k")
        .type(306, "9")
        .type(307, "V(out) I(R1)")
        .press(IDOK);
    EXPECT_EQ(IDOK, run<mgrTran>(tran));
    EXPECT_EQ("{SCHEDULE(0,1n,1m,10n)}", tran.texts[0]);
    // This text has no closing bracket and is no number, yet it raises no question: a schedule
    // expression is recognised by how it begins, in either letter case, and is not parsed.
    EXPECT_EQ("{schedule(whatever", tran.texts[3]);
    EXPECT_EQ(1, tran.fourierEnabled);
    EXPECT_EQ("1k", tran.texts[4]);
    EXPECT_EQ("V(out) I(R1)", tran.texts[5]);
    // Fields and stored texts do not run in the same order here: field 306 goes to texts[6] and
    // field 307 to texts[5]. A loop over the ids would swap the two.
    EXPECT_EQ("9", tran.texts[6]);
}

// ---- DC sweep ------------------------------------------------------------------------------------

TEST_F(AnalysisDialog, DCSweepOnTemperatureNeedsNoNameAndEnablesItsFields) {
    analysisSetupDC dc;
    // Starts on a variable that has no name but does use field 302, then moves to temperature with
    // radio 102. The name field must not be required after that, so no message box is queued.
    dc.blocks[0].variable = 3;
    responder->onDialog("DLGDC")
        .call([](HWND dlg) {
            EXPECT_FALSE(enabled(dlg, 301));
            EXPECT_TRUE(enabled(dlg, 302));
            EXPECT_FALSE(enabled(dlg, 308));
            EXPECT_FALSE(enabled(dlg, 608));
        })
        .expectText(607, "Increment:")
        .check(102)
        .check(108)
        .expectText(607, "Pts/Decade:")
        .type(305, "0")
        .type(306, "100")
        .type(307, "10")
        .press(IDOK);
    EXPECT_EQ(1, editDCSweep(dc, 0));
    // Radio 102 is stored as variable 1 and radio 108 as sweep type 2. The name stays empty, and
    // field 306 arrives in texts[5].
    EXPECT_EQ(1, dc.blocks[0].variable);
    EXPECT_EQ(2, dc.blocks[0].sweepType);
    EXPECT_EQ("", dc.blocks[0].texts[0]);
    EXPECT_EQ("100", dc.blocks[0].texts[5]);
}

TEST_F(AnalysisDialog, AnEmptyValueListAsksAndTheNameIsRequired) {
    // The first OK is stopped by No. The second gets Yes and runs on to the name check, which
    // offers no way past, so the two kinds of check differ: a question can be waived, a required
    // field cannot. The quotes in the first question are empty because no name has been typed yet.
    analysisSetupDC dc;
    responder->onMessageBox(IDNO, "You must specify at least one value to sweep ''. Continue exiting dialog?");
    responder->onMessageBox(IDYES, "You must specify at least one value to sweep");
    responder->onMessageBox(IDOK, "'Name'");
    responder->onDialog("DLGDC")
        .check(109)
        .call([](HWND dlg) {
            EXPECT_TRUE(enabled(dlg, 308));
            EXPECT_FALSE(enabled(dlg, 305));
        })
        .press(IDOK)
        .press(IDOK)  // Yes to the question, then the name
        .type(301, "V1")
        .type(308, "1 2 5")
        .press(IDOK);
    EXPECT_EQ(1, editDCSweep(dc, 0));
    EXPECT_EQ(3, dc.blocks[0].sweepType);
    EXPECT_EQ("1 2 5", dc.blocks[0].texts[7]);
}

TEST_F(AnalysisDialog, TheNestedPageSwapsAndOKTakesBothBlocks) {
    analysisSetupDC dc;
    dc.blocks[0].texts[0] = "V1";
    // Start, end and increment of both sweeps are filled in, so the required-field checks pass and
    // the test is about the page change alone.
    for (int i = 4; i < 7; ++i) dc.blocks[0].texts[i] = dc.blocks[1].texts[i] = "1";
    dc.blocks[1].texts[0] = "V2";
    responder->onDialog("DLGDC").type(305, "0").press(mgrDC::idPage);
    responder->onDialog("DLGNEST")
        .call([](HWND dlg) { EXPECT_FALSE(checked(dlg, mgrDC::idNestedEnabled)); })
        .check(mgrDC::idNestedEnabled)
        .check(101)  // a voltage source: the nested sweep starts on temperature, which has no name
        .type(301, "V3")
        .press(mgrDC::idPage);
    // The third script is the main page opened again after the nested one. It must still show the
    // "0" typed before the swap, though nothing has been stored in dc yet.
    responder->onDialog("DLGDC").expectText(305, "0").press(IDOK);
    EXPECT_EQ(1, editDCSweep(dc, 0));
    EXPECT_EQ("0", dc.blocks[0].texts[4]);
    EXPECT_EQ("V3", dc.blocks[1].texts[0]);
    EXPECT_EQ(1, dc.blocks[1].enabled);

    // Cancel on the nested page goes back to the main page without its entries; Cancel there
    // drops the main page's too.
    analysisSetupDC kept = dc;
    // "V9" must survive the visit to the nested page, while "V8" is dropped there. The last Cancel
    // then drops "V9" too, so both blocks keep the names from the first half.
    responder->onDialog("DLGDC").type(301, "V9").press(mgrDC::idPage);
    responder->onDialog("DLGNEST").type(301, "V8").press(IDCANCEL);
    responder->onDialog("DLGDC").expectText(301, "V9").press(IDCANCEL);
    EXPECT_EQ(0, editDCSweep(dc, 0));
    EXPECT_EQ("V1", dc.blocks[0].texts[0]);
    EXPECT_EQ("V3", dc.blocks[1].texts[0]);
}

TEST_F(AnalysisDialog, APageButtonChecksLikeOK) {
    // Changing the page needs a name just as OK does. No script for the nested page is queued,
    // because the refused button must leave the main page open for the Cancel that follows.
    analysisSetupDC dc;
    responder->onMessageBox(IDOK, "'Name'");
    responder->onDialog("DLGDC").press(mgrDC::idPage).press(IDCANCEL);
    EXPECT_EQ(0, editDCSweep(dc, 0));
}

// ---- Monte Carlo ---------------------------------------------------------------------------------

TEST_F(AnalysisDialog, MonteCarloRunsMustBeBetween2And1000) {
    // Both ends of the range are tried from either side: 1 and 1001 fail, 2 and 1000 pass. An
    // empty text gets the same range message, not a required-field one.
    const struct {
        const char* runs;
        bool accepted;
    } cases[] = {{"1", false}, {"1001", false}, {"2", true}, {"1000", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runs);
        analysisSetupMC mc;
        // Field 7 is not touched by the script and has to come back unchanged, whether the dialog
        // ends with OK or Cancel.
        mc.texts[7] = "kept";
        if (!c.accepted) responder->onMessageBox(IDOK, "Monte Carlo runs must be between 2 and 1000");
        auto& s = responder->onDialog("DLGMONTE").type(301, c.runs).type(302, "V(out)").press(IDOK);
        // A refused OK leaves the dialog open, so the script needs a Cancel to end the modal run.
        if (!c.accepted) s.press(IDCANCEL);
        EXPECT_EQ(c.accepted ? IDOK : IDCANCEL, run<mgrMonte>(mc));
        if (c.accepted) EXPECT_EQ(c.runs, mc.texts[0]);
        EXPECT_EQ("kept", mc.texts[7]);
    }
}

TEST_F(AnalysisDialog, WorstCaseIgnoresTheRunsAndSwitchesItsControls) {
    analysisSetupMC mc;
    // One run is outside the allowed range, but the count does not apply to worst case. OK must
    // pass without a message although the field still holds "1".
    mc.texts[0] = "1";
    responder->onDialog("DLGMONTE")
        .call([](HWND dlg) {
            EXPECT_TRUE(enabled(dlg, 301));
            EXPECT_FALSE(enabled(dlg, 307));  // "None" chosen
            EXPECT_FALSE(enabled(dlg, 305));
            EXPECT_FALSE(enabled(dlg, 119));
        })
        .check(101)
        .call([](HWND dlg) {
            EXPECT_FALSE(enabled(dlg, 301));
            EXPECT_FALSE(enabled(dlg, 601));
            EXPECT_TRUE(enabled(dlg, 309));
            EXPECT_TRUE(enabled(dlg, 119));
            EXPECT_FALSE(enabled(dlg, 201));
        })
        .check(108)
        .call([](HWND dlg) {
            EXPECT_TRUE(checked(dlg, 120));
            EXPECT_FALSE(checked(dlg, 119));
        })
        .check(110)
        .call([](HWND dlg) { EXPECT_TRUE(enabled(dlg, 305)); })
        .check(107)
        .call([](HWND dlg) {
            EXPECT_TRUE(checked(dlg, 119));
            EXPECT_FALSE(enabled(dlg, 305));
        })
        .type(302, "V(out)")
        .press(IDOK);
    EXPECT_EQ(IDOK, run<mgrMonte>(mc));
    EXPECT_EQ(1, mc.analysis);
    // Radio 107 was the last function chosen and is stored as 2, after 108 and 110 had been tried
    // on the way. The direction is 1 because 107 also brought back radio 119, which 108 had
    // switched to 120.
    EXPECT_EQ(2, mc.function);
    EXPECT_EQ(1, mc.wcDirection);
}

TEST_F(AnalysisDialog, MonteCarloRequiresTheEdgeAndTheOutputValueWhenTheyApply) {
    analysisSetupMC mc;
    // Runs and output variable are valid from the start, so the two boxes come from the extra
    // fields alone. Radio 109 makes field 305 required and radio 113 makes field 307 required;
    // they are asked for one at a time.
    mc.texts[0] = "10";
    mc.texts[1] = "V(out)";
    responder->onMessageBox(IDOK, "'Rise/Fall'");
    responder->onMessageBox(IDOK, "'*Value'");
    responder->onDialog("DLGMONTE")
        .check(109)
        .check(113)
        .call([](HWND dlg) { EXPECT_TRUE(enabled(dlg, 307)); })
        .press(IDOK)
        .type(305, "0.5")
        .press(IDOK)
        .type(307, "3")
        .press(IDOK);
    EXPECT_EQ(IDOK, run<mgrMonte>(mc));
    EXPECT_EQ(4, mc.function);
    EXPECT_EQ(3, mc.mcOutput);
    EXPECT_EQ("3", mc.texts[6]);
}

// ---- Bias points -----------------------------------------------------------------------------------

TEST_F(AnalysisDialog, SaveBiasPointNeedsOneFileName) {
    analysisSetupSBIAS bias;
    // Two texts the script does not touch are filled in beforehand. They do not satisfy the
    // file-name check, and they must still be there after OK.
    bias.texts[0] = "first";
    bias.texts[7] = "eighth";
    responder->onMessageBox(IDOK, "Please specify a valid file name");
    responder->onDialog("DLGBIAS")
        .type(302, "1")
        .press(IDOK)
        .type(311, "tran.bias")
        .type(315, "1ms")
        .check(204)
        .press(IDOK);
    EXPECT_EQ(IDOK, run<mgrSBias>(bias));
    // One file name is enough, here in field 311. The ids have no fixed distance to the texts: 302
    // is texts[2], but 311 is texts[12] and 315 is texts[16].
    EXPECT_EQ("tran.bias", bias.texts[12]);
    EXPECT_EQ("1ms", bias.texts[16]);
    EXPECT_EQ("1", bias.texts[2]);
    EXPECT_EQ(1, bias.repeat);
    EXPECT_EQ("first", bias.texts[0]);
    EXPECT_EQ("eighth", bias.texts[7]);
}

TEST_F(AnalysisDialog, LoadBiasPointAsksForItsFile) {
    // This dialog uses the general one-line text template, so its caption and label come from the
    // dialog's own code and are worth checking. An empty file name is refused once before the real
    // one is taken.
    analysisSetupLBIAS bias;
    responder->onMessageBox(IDOK, "Please specify a valid file name");
    responder->onDialog("DLGEDIT1")
        .call([](HWND dlg) {
            char caption[64] = {};
            GetWindowText(dlg, caption, sizeof caption);
            EXPECT_STREQ("Load Bias Point", caption);
        })
        .expectText(601, "Enter Load Bias File Name:")
        .press(IDOK)
        .type(301, "run.bias")
        .press(IDOK);
    EXPECT_EQ(IDOK, run<mgrLBias>(bias));
    EXPECT_EQ("run.bias", bias.fileName);
}

// ---- Options ---------------------------------------------------------------------------------------

TEST_F(AnalysisDialog, OptionsAcceptToggleAndResetAll) {
    analysisSetupOPTIONS options;
    // Three things differ from the defaults, a value, its flag and a switch, so that Reset All has
    // something to undo in each of the arrays.
    options.values[0] = "5pA";
    options.valueSet[0] = 1;
    options.switches[2] = 1;
    responder->onDialog("DLGOPT")
        .call([](HWND dlg) {
            EXPECT_EQ(0, SendDlgItemMessage(dlg, mgrOpt::idValues, LB_GETCURSEL, 0, 0));
            EXPECT_EQ(GetDlgItem(dlg, mgrOpt::idValues), GetFocus());
        })
        .press(mgrOpt::idResetAll)
        .call([](HWND dlg) {
            char line[64] = {};
            SendDlgItemMessage(dlg, mgrOpt::idValues, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
            // A line is the option's name padded to 15 characters, a tab and the value. "ABSTOL"
            // takes nine blanks and "DISTRIBUTION" three, and the exact comparison guards that
            // padding.
            EXPECT_STREQ("ABSTOL         \t1pA", line);
            SendDlgItemMessage(dlg, mgrOpt::idValues, LB_GETTEXT, 31, reinterpret_cast<LPARAM>(line));
            EXPECT_STREQ("DISTRIBUTION   \tUNIFORM", line);
            SendDlgItemMessage(dlg, mgrOpt::idSwitches, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(line));
            EXPECT_STREQ("LIBRARY        \tN", line);
        })
        .doubleClick(mgrOpt::idSwitches, 4)
        .select(mgrOpt::idValues, 25)
        .expectText(mgrOpt::idValue, "0.001")
        .type(mgrOpt::idValue, "1e-4")
        .press(mgrOpt::idAccept)
        .press(IDOK);
    EXPECT_EQ(IDOK, run<mgrOpt>(options));
    EXPECT_EQ("1pA", options.values[0]);
    // A reset value does not count as set by the user, so its flag is cleared together with the
    // text. Accepting "1e-4" for row 25 sets the flag as well as the value.
    EXPECT_EQ(0, options.valueSet[0]);
    EXPECT_EQ(0, options.switches[2]);
    EXPECT_EQ(1, options.switches[4]);
    EXPECT_EQ("1e-4", options.values[25]);
    EXPECT_EQ(1, options.valueSet[25]);
}

TEST_F(AnalysisDialog, OKWithAnUnacceptedValueAsksToSaveIt) {
    // Both answers close the dialog with IDOK. Yes stores "50" and flags it, while No drops the
    // typed text, so row 26 keeps its default "27" with the flag off.
    for (int answer : {IDYES, IDNO}) {
        analysisSetupOPTIONS options;
        responder->onMessageBox(answer, "Save changes before quitting?");
        responder->onDialog("DLGOPT").doubleClick(mgrOpt::idValues, 26).type(mgrOpt::idValue, "50").press(IDOK);
        EXPECT_EQ(IDOK, run<mgrOpt>(options));
        EXPECT_EQ(answer == IDYES ? "50" : "27", options.values[26]);
        EXPECT_EQ(answer == IDYES ? 1 : 0, options.valueSet[26]);
        EXPECT_EQ("Save", responder->boxes().back().caption);
    }
    // The same text as stored asks nothing.
    analysisSetupOPTIONS options;
    responder->onDialog("DLGOPT").select(mgrOpt::idValues, 26).press(IDOK);
    EXPECT_EQ(IDOK, run<mgrOpt>(options));
}

TEST_F(AnalysisDialog, AnOptionLineIsMatchedByItsFirstWord) {
    analysisSetupOPTIONS o;
    // The first line comes from the dialog's own formatter with blanks before the tab, the next
    // has the tab right after the name, so either may end the first word. Lower case "abstol"
    // finds nothing: the match depends on case, and a miss gives -1.
    EXPECT_EQ(0, mgrOpt::valueIndexOf(mgrOpt::valueLine(o, 0)));
    EXPECT_EQ(31, mgrOpt::valueIndexOf("DISTRIBUTION\tX"));
    EXPECT_EQ(-1, mgrOpt::valueIndexOf("abstol\t1pA"));
    EXPECT_EQ(16, mgrOpt::switchIndexOf(mgrOpt::switchLine(o, 16)));
}

// ---- Digital setup and its advanced setup ---------------------------------------------------------

TEST_F(AnalysisDialog, DigitalSetupUnchangedKeepsTheOptionsAndTheirFlags) {
    analysisSetupOPTIONS options;
    analysisSetupIMPL impl;
    options.values[10] = "7";  // shown as worst case
    const analysisSetupOPTIONS before = options;
    // Made by hand instead of through run(), because this dialog takes two records and the test
    // reads options() from it after it has closed. It must therefore not be deleted before the
    // last check.
    auto* d = new mgrDOpts(&options, &impl);
    responder->onDialog("DLGDOPTS")
        .call([](HWND dlg) {
            EXPECT_TRUE(checked(dlg, 104));
            EXPECT_TRUE(checked(dlg, 105));  // DIGIOLVL 1
            EXPECT_TRUE(checked(dlg, 111));  // DIGINITSTATE 2
            EXPECT_EQ(GetDlgItem(dlg, IDOK), GetFocus());
        })
        .expectText(mgrDOpts::idSampleWindow, "0")
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    // Worst case is "4", not "7": that one is stored; the others were the same.
    EXPECT_EQ("4", d->options().values[10]);
    EXPECT_EQ(1, d->options().valueSet[10]);
    EXPECT_EQ(before.values[9], d->options().values[9]);
    EXPECT_EQ(0, d->options().valueSet[9]);
    EXPECT_EQ(0, d->options().valueSet[8]);
    EXPECT_EQ(53513, d->helpContext);
    delete d;
}

TEST_F(AnalysisDialog, DigitalSetupWithTheSameChoicesLeavesTextsAndFlagsAlone) {
    analysisSetupOPTIONS options;
    analysisSetupIMPL impl;
    // Capture is off in this record, yet it holds a sample window. OK must not clear a text merely
    // because its box is not checked.
    impl.texts[0] = "kept";
    options.values[9] = "1";
    options.valueSet[9] = 1;  // set by the user earlier: stays set
    const analysisSetupOPTIONS before = options;
    responder->onDialog("DLGDOPTS").press(IDOK);
    EXPECT_EQ(1, analysisDialogs().digital(options, impl, 0));
    // Runs through the three options the dialog shows. Both text and flag must match: option 9
    // keeps its flag of 1, and the others must not gain one just because OK was pressed.
    for (int i : {8, 9, 10}) {
        EXPECT_EQ(before.values[i], options.values[i]) << i;
        EXPECT_EQ(before.valueSet[i], options.valueSet[i]) << i;
    }
    EXPECT_EQ("kept", impl.texts[0]);  // Capture off: the window is kept for next time
}

TEST_F(AnalysisDialog, DigitalSetupCaptureNeedsASampleWindowAndAdvancedEditsTheImplementation) {
    analysisSetupOPTIONS options;
    analysisSetupIMPL impl;
    responder->onMessageBox(IDOK, "'Sample Window'");
    // The advanced dialog's script is queued first although it opens from within the other one, so
    // scripts are matched by template and not by their place in the queue.
    responder->onDialog("DLGLEVER").check(104).check(110).type(301, "VDD").press(IDOK);
    responder->onDialog("DLGDOPTS")
        .check(mgrDOpts::idCapture)
        .setText(mgrDOpts::idSampleWindow, "")
        .press(IDOK)
        .type(mgrDOpts::idSampleWindow, "5ns")
        .check(102)
        .check(111)
        .press(mgrDOpts::idAdvanced)
        .press(IDOK);
    EXPECT_EQ(1, analysisDialogs().digital(options, impl, 0));
    // The Capture box ends up in implemented, and its window in texts[0]. The empty window was
    // refused on the first OK, before the advanced dialog had been opened.
    EXPECT_EQ(1, impl.implemented);
    EXPECT_EQ("5ns", impl.texts[0]);
    // These three values were entered in the nested dialog and reach impl through the outer one,
    // so its OK has to carry them along with its own.
    EXPECT_EQ(3, impl.timingMode);
    EXPECT_EQ(4, impl.adLevel);
    EXPECT_EQ("VDD", impl.texts[1]);
    EXPECT_EQ("2", options.values[10]);
    EXPECT_EQ("2", options.values[8]);
}

// ---- Parametric ------------------------------------------------------------------------------------

TEST_F(AnalysisDialog, GlobalParametricChecksLikeTheSweep) {
    analysisSetupPARAM param;
    // The first OK raises two boxes in one pass: Yes to the empty value list, then the missing
    // name. After radio 106 switches to a linear sweep the start value becomes required, which is
    // the third box.
    param.block.sweepType = 2;  // not linear: shown as a value list
    responder->onMessageBox(IDYES, "You must specify at least one value to sweep");
    responder->onMessageBox(IDOK, "'Global Parameter Name'");
    responder->onMessageBox(IDOK, "'Start Value'");
    responder->onDialog("DLGDPARA")
        .call([](HWND dlg) {
            EXPECT_TRUE(checked(dlg, 109));
            EXPECT_FALSE(enabled(dlg, 305));
        })
        .press(IDOK)
        .type(301, "RVAL")
        .check(106)
        .press(IDOK)
        .type(305, "1k")
        .type(306, "10k")
        .type(307, "1k")
        .press(IDOK);
    EXPECT_EQ(1, editGlobalParametric(param, 0));
    EXPECT_EQ(0, param.block.sweepType);
    // The variable ends as 4 though the script chose none, so the global form sets it itself. The
    // sweep type is 0 after radio 106, no longer the 2 the record began with.
    EXPECT_EQ(4, param.block.variable);
    EXPECT_EQ("RVAL", param.block.texts[0]);
    EXPECT_EQ("10k", param.block.texts[5]);
}

TEST_F(AnalysisDialog, TheParametricRecordOpensTheSweepDialog) {
    analysisSetupSet set;
    responder->onDialog("DLGPARAM").check(105).type(301, "W").type(305, "1").type(306, "2").type(307, "1").press(IDOK);
    // Reaches the sweep dialog through the record's index in the setup set, which checks that the
    // index leads to the right dialog and that the accepted values land in the set's own record.
    EXPECT_EQ(1, set.editSetup(analysisSetupSet::indexPARAM, [](analysisSetup& r) {
        return analysisDialogs().record(analysisSetupSet::indexPARAM, r, 0);
    }));
    EXPECT_EQ("W", set.recordAs<analysisSetupPARAM>(analysisSetupSet::indexPARAM)->block.texts[0]);
}

// ---- The small ones --------------------------------------------------------------------------------

TEST_F(AnalysisDialog, TemperatureTransferFunctionSensitivityAndBiasPointDetail) {
    analysisSetupTEMP temp;
    // The default of "27" must be on show first. A list of several temperatures is then taken as
    // one text, without a number question.
    responder->onDialog("DLGTEMP").expectText(301, "27").type(301, "0 27 100").press(IDOK);
    EXPECT_EQ(IDOK, run<mgrTemp>(temp));
    EXPECT_EQ("0 27 100", temp.temperatures);

    analysisSetupTF tf;
    responder->onDialog("DLGTF").type(301, "V(out)").type(302, "VIN").press(IDOK);
    EXPECT_EQ(IDOK, run<mgrTF>(tf));
    EXPECT_EQ("VIN", tf.inputSource);

    analysisSetupSENS sens;
    // The output variables are required because the analysis is enabled; the second record below
    // leaves it disabled and passes empty.
    sens.setEnabled(1);
    responder->onMessageBox(IDOK, "Please enter one or more output variables");
    responder->onDialog("DLGSENS").press(IDOK).type(301, "V(2)").press(IDOK);
    EXPECT_EQ(IDOK, run<mgrSENS>(sens));
    EXPECT_EQ("V(2)", sens.outputVariables);
    analysisSetupSENS off;  // not enabled: an empty field is allowed
    responder->onDialog("DLGSENS").press(IDOK);
    EXPECT_EQ(IDOK, run<mgrSENS>(off));

    analysisSetupOP op;
    // Box 201 stands for the analysis itself: it is checked in a new record, and clearing it
    // before OK has to leave the analysis disabled.
    responder->onDialog("DLGOP")
        .call([](HWND dlg) { EXPECT_TRUE(checked(dlg, 201)); })
        .check(201, BST_UNCHECKED)
        .press(IDOK);
    EXPECT_EQ(IDOK, run<mgrOP>(op));
    EXPECT_EQ(0, op.isEnabled());
}

// ---- Waveform viewer --------------------------------------------------------------------------------

TEST_F(AnalysisDialog, TextFormatAndMonitoringExcludeEachOther) {
    analysisSetupOstle ostle;
    // Starts in monitoring, where the text format cannot be chosen. The script then goes by way of
    // no auto-run, monitoring again and auto-run, to show that the block is lifted and set with
    // each change, before the text format blocks monitoring in turn.
    ostle.monitor = 1;
    ostle.autoRun = 0;
    responder->onDialog("DLGOSTLE")
        .call([](HWND dlg) {
            EXPECT_TRUE(checked(dlg, mgrOstle::idMonitor));
            EXPECT_FALSE(enabled(dlg, mgrOstle::idCsdf));
            EXPECT_EQ(GetDlgItem(dlg, 104), GetFocus());
        })
        .check(mgrOstle::idNoAutoRun)
        .call([](HWND dlg) { EXPECT_TRUE(enabled(dlg, mgrOstle::idCsdf)); })
        .check(mgrOstle::idMonitor)
        .check(mgrOstle::idAutoRun)
        .check(mgrOstle::idCsdf)
        .call([](HWND dlg) { EXPECT_FALSE(enabled(dlg, mgrOstle::idMonitor)); })
        .check(103)
        .check(111)
        .press(IDOK);
    EXPECT_EQ(IDOK, run<mgrOstle>(ostle));
    EXPECT_EQ(1, ostle.csdf);
    // The text format was chosen last, so monitoring has to be off and auto-run on, the reverse of
    // how the record started.
    EXPECT_EQ(0, ostle.monitor);
    EXPECT_EQ(1, ostle.autoRun);
    EXPECT_EQ(0, ostle.dataCollection);
    EXPECT_EQ(0, ostle.collectAll);
    EXPECT_EQ(0, ostle.startup);

    // Monitoring chosen clears the text format; the text format switched on while monitoring
    // chooses auto-run instead.
    analysisSetupOstle csdf;
    // Starts from the other side: with the text format set monitoring is blocked, and clearing the
    // format is what frees it. Choosing monitoring then blocks the format again.
    csdf.csdf = 1;
    responder->onDialog("DLGOSTLE")
        .call([](HWND dlg) { EXPECT_FALSE(enabled(dlg, mgrOstle::idMonitor)); })
        .check(mgrOstle::idCsdf, BST_UNCHECKED)
        .check(mgrOstle::idMonitor)
        .call([](HWND dlg) {
            EXPECT_FALSE(checked(dlg, mgrOstle::idCsdf));
            EXPECT_FALSE(enabled(dlg, mgrOstle::idCsdf));
        })
        .press(IDOK);
    EXPECT_EQ(IDOK, run<mgrOstle>(csdf));
    EXPECT_EQ(0, csdf.csdf);
    EXPECT_EQ(1, csdf.monitor);
}

// ---- Advanced setup and the setup list --------------------------------------------------------------

TEST_F(AnalysisDialog, AdvancedSetupSwitchesRecordsAndRefusesCommandsWhileANestedDialogRuns) {
    analysisSetupSet set;
    schematic design;
    // Cleared so that needsSave() at the end can be true only through what the dialog did.
    design.modified = 0;
    analysisRecordDialogs nested;
    mgrDAdv* adv = nullptr;
    // Stands in for the nested dialog. While it runs, it sends two commands to the window that
    // opened it, as if the user had clicked there; each must raise the notice and do nothing else.
    // The refused IDOK must not close the outer dialog either, as its script still has an OK to
    // press.
    nested.record = [&](int index, analysisSetup&, HWND owner) {
        EXPECT_EQ(analysisSetupSet::indexOPTIONS, index);
        SendMessage(owner, WM_COMMAND, mgrDAdv::idTemperature, 0);
        SendMessage(owner, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(1, adv->busy);
        return 1;
    };
    // The callback above refers to adv by reference, so this assignment has to come before the
    // dialog runs; otherwise its busy check would go through a null pointer.
    adv = new mgrDAdv(&design, set, nested);
    responder->onMessageBox(IDOK, "Nested dialog must be closed before you can do this.");
    responder->onMessageBox(IDOK, "Nested dialog must be closed before you can do this.");
    responder->onDialog("DLGDADV").check(mgrDAdv::idTempEnabled).press(mgrDAdv::idOptions).press(IDOK);
    EXPECT_EQ(IDOK, adv->runModalHwnd(0));
    delete adv;
    // The temperature box changed the set, and OK passes that on to the design, which now needs
    // saving.
    EXPECT_EQ(1, set.isEnabled(analysisSetupSet::indexTEMP));
    EXPECT_TRUE(set.changed());
    EXPECT_TRUE(design.needsSave());
}

TEST_F(AnalysisDialog, TheSetupListOpensTheRecordsOwnDialogs) {
    analysisSetupSet set;
    schematic design;
    responder->onDialog("DLGTF").type(301, "V(out)").press(IDOK);
    responder->onDialog("DLGDOPTS").press(IDCANCEL);
    // Button 511 opens the transfer function dialog and the next one the digital setup, each with
    // a script queued above. Cancelling the digital setup must leave the list open for the OK that
    // follows.
    responder->onDialog("DLGSETUP").press(511).press(mgrSetup::idDigitalSetup).press(IDOK);
    auto* d = new mgrSetup(set, &design, analysisDialogs());
    d->runModalHwnd(0);
    delete d;
    EXPECT_EQ("V(out)", set.recordAs<analysisSetupTF>(analysisSetupSet::indexTF)->outputVariable);
    // The script checks no box for the analysis, so accepting its dialog is what enabled it.
    EXPECT_EQ(1, set.isEnabled(analysisSetupSet::indexTF));
}

}  // namespace
