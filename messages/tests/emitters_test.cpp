/*
 * Checks the emitters from call to output: an emitter gets the module's catalogues registered,
 * builds the message from its parameters in a status and hands that to a reporter. The results are
 * seen in the output string, in the message log and in the boxes kept by the responder. A module
 * is registered by its first message only, so useOwnCatalogues must come before any emitter call
 * of a test, and logToFile before the first line that is to be logged.
 */
#include "messages/emitters.h"
#include "msgtest.h"
#include "platform/ui/msgbox.h"
#include "runtime/bridgeclient.h"
#include "runtime/companions.h"

#include <climits>
#include <functional>

namespace {

using Emitters = msgtest::MessagesTest;

// The same string is used for both calls: the output is replaced each time, while the log grows by
// one line.
TEST_F(Emitters, TextFillsTheOutputAndAppendsOneLogLine) {
    logToFile();
    std::string out = "before";
    EXPECT_EQ(0, msgText(&out, "QOCOMMN", 1821));
    const std::string text =
        "ERROR(QOCOMMN-1821):  The application bridge liaisor could not be started. It belongs in the same folder "
        "as this program.";
    EXPECT_EQ(out, text);
    EXPECT_EQ(logText(), text + "\n");

    // The parameters are placed by number, not by their order in the sentence: the path is the
    // second one given but appears first in the text.
    EXPECT_EQ(0, msgText(&out, "QOCOMMN", 11077, "user", "/opt/kelbor/tools/x/server.exe"));
    EXPECT_EQ(out,
              "INFO(QOCOMMN-11077):  Registered the companion server /opt/kelbor/tools/x/server.exe (user "
              "registration).");
    EXPECT_EQ(logText(), text + "\n" + out + "\n");
}

// Covers a known module with an unknown id as well as an unknown module, and calls with and
// without parameters, since each must stop before it writes, logs or shows anything.
TEST_F(Emitters, UnknownIdGivesMinusOneAndChangesNothing) {
    logToFile();
    for (const char* module : {"QOCOMMN", "NOSUCH"}) {
        std::string out = "kept";
        EXPECT_EQ(-1, msgText(&out, module, 424242));
        EXPECT_EQ(-1, msgText(&out, module, 424242, "a", "b"));
        EXPECT_EQ(-1, msgBody(&out, module, 424242));
        EXPECT_EQ(-1, msgBody(&out, module, 424242, 1.5f));
        EXPECT_EQ(-1, msgBox(module, 424242, 0, 0));
        EXPECT_EQ(-1, msgBox(module, 424242, 0, 0, std::string("S")));
        EXPECT_EQ(-1, msgDnsBox(module, 424242, 4, 0, 0, TRUE));
        EXPECT_EQ(-1, msgDnsBoxLabels(module, 424242, 4, 0, 0, TRUE, nullptr, 1L, 2L));
        EXPECT_EQ(out, "kept");
    }
    EXPECT_EQ(logText(), "");
    EXPECT_TRUE(responder->boxes().empty());
    EXPECT_FALSE(std::filesystem::exists(profilePath()));  // the profile was not even read into being
}

TEST_F(Emitters, BodyIsTheTextAfterTheTagAndIsNotLogged) {
    useOwnCatalogues();
    logToFile();
    std::string out;
    EXPECT_EQ(0, msgBody(&out, "QOCOMMN", 11078, "admin", "/x/s.exe"));
    EXPECT_EQ(out, "The companion server /x/s.exe was not registered (admin registration).");
    // The full text carries its tag as "(QOCOMMN-90009):  x: y". The body starts 3 characters past
    // the first colon, which skips that colon and two spaces; the colon after x is left alone.
    EXPECT_EQ(0, msgBody(&out, "QOCOMMN", 90009));  // "x: y": only the first colon counts
    EXPECT_EQ(out, "x: y");
    EXPECT_EQ(logText(), "");
}

// Each parameter reaches the text by its kind, in order, and each call replaces the output.
TEST_F(Emitters, EachCallReplacesTheOutput) {
    // Message 90008 shows eight numbered places between bars. A place without a parameter keeps
    // its "%4" form, so each expected text also proves how many parameters arrived. The extreme
    // long values would show any narrowing to int on the way.
    useOwnCatalogues();
    const std::pair<int (*)(std::string*), std::string> calls[] = {
        {[](std::string* o) { return msgBody(o, "QOCOMMN", 90008, "a", 3.5, 0.25); }, "[a|3.5|0.25|%4|%5|%6|%7|%8]"},
        {[](std::string* o) { return msgBody(o, "QOCOMMN", 90008, "a", 2, 3); }, "[a|2|3|%4|%5|%6|%7|%8]"},
        {[](std::string* o) { return msgBody(o, "QOCOMMN", 90008, 1, 2, 'c'); }, "[1|2|c|%4|%5|%6|%7|%8]"},
        {[](std::string* o) { return msgBody(o, "QOCOMMN", 90008, 1.5f, 0.25f); }, "[1.5|0.25|%3|%4|%5|%6|%7|%8]"},
        {[](std::string* o) {
             // A modifiable array passes a char* instead of a const char*, which the emitter
             // templates deduce as a type of its own.
             char modifiable[] = "mod";
             return msgBody(o, "QOCOMMN", 90008, modifiable, 7UL, 8UL);
         },
         "[mod|7|8|%4|%5|%6|%7|%8]"},
        {[](std::string* o) { return msgBody(o, "QOCOMMN", 90008, 1, LONG_MIN, 2L, 3L, LONG_MAX); },
         "[1|" + std::to_string(LONG_MIN) + "|2|3|" + std::to_string(LONG_MAX) + "|%6|%7|%8]"},
        {[](std::string* o) { return msgBody(o, "QOCOMMN", 90008, "a", "b", "c", "d", 5L, 6L, 7L, 8L); },
         "[a|b|c|d|5|6|7|8]"},
        {[](std::string* o) { return msgBody(o, "QOCOMMN", 90008, ULONG_MAX, 0UL, 1UL, 2UL, 3UL, 4UL); },
         "[" + std::to_string(ULONG_MAX) + "|0|1|2|3|4|%7|%8]"},
        {[](std::string* o) { return msgBody(o, "QOCOMMN", 90008, static_cast<const char*>(nullptr)); },
         "[(null)|%2|%3|%4|%5|%6|%7|%8]"},
        {[](std::string* o) { return msgText(o, "QOCOMMN", 90001, 'x'); }, "ERROR(QOCOMMN-90001):  Error x."},
    };
    // Starts longer than the first results, so that a call which overwrote only the beginning
    // would leave a visible tail.
    std::string out = "long previous text that must not stay";
    for (const auto& [call, expected] : calls) {
        EXPECT_EQ(0, call(&out)) << expected;
        EXPECT_EQ(out, expected);
    }
}

// The two building layers: msgParams appends in order (a float as a double), msgAdd hands the
// library's code back unchanged.
TEST_F(Emitters, BuildingLayers) {
    useOwnCatalogues();
    // Needed here because the message is added to the status directly, and that way no emitter
    // registers the module first.
    qoErrorManager::instance()->ensureLoaded("QOCOMMN");
    SBParamList list;
    msgParams(list, "a", std::string("b"));
    msgParams(list, 1.5f, 2.5f);
    msgParams(list, 'c', 7);
    // Three calls with two values each give 6: msgParams adds to the list and never clears it.
    EXPECT_EQ(list.getParameterList()->getCount(), 6);
    SBStatus status(false);
    EXPECT_EQ(SMI_OK, status.addMessage("QOCOMMN", 90008, nullptr, list.getParameterList()));
    std::string out;
    EXPECT_EQ(0, msgReportBody(&out, status));
    EXPECT_EQ(out, "[a|b|1.5|2.5|c|7|%7|%8]");

    int extra = 0;
    // Becomes the current message of a status that already holds one, so the body read further
    // down is this one and not the first.
    EXPECT_EQ(SMI_OK, msgAdd(status, "QOCOMMN", 90008, &extra, 'x', 1));
    EXPECT_EQ(SMI_UNKNOWN_MESSAGE, msgAdd(status, "QOCOMMN", 424242, nullptr, 1));
    EXPECT_EQ(SMI_UNKNOWN_MODULE, msgAdd(status, "", 0, nullptr, static_cast<const char*>(nullptr)));
    // The two failed calls before this left the current message in place, so the body is still
    // that of the last successful msgAdd.
    EXPECT_EQ(0, msgReportBody(&out, status));
    EXPECT_EQ(out, "[x|1|%3|%4|%5|%6|%7|%8]");
}

// The caller's strings go in as std::string and strEx, and must be unchanged after the box has
// closed.
TEST_F(Emitters, CStringParametersAreCopiesOfTheCallersText) {
    useOwnCatalogues();
    std::string s1 = "first";
    strEx s2("second");
    responder->onMessageBox(IDOK, "[first|second|2.5|%4");
    EXPECT_EQ(IDOK, msgBox("QOCOMMN", 90008, MB_OK, 0, s1, s2, 2.5));
    EXPECT_EQ(s1, "first");
    EXPECT_EQ(s2, "second");
}

// A module's catalogues are registered by its first message only.
TEST_F(Emitters, ModuleLoadedOnce) {
    useOwnCatalogues();
    std::string out;
    EXPECT_EQ(0, msgText(&out, "QOCOMMN", 90003));
    // Damage the installed files: a second registration would show boxes and lose the messages.
    msgtest::writeFile(dir + "/root/catalogs/kelbor/qocommn_bridge.xml", "garbage");
    std::filesystem::remove(dir + "/root/catalogs/kelbor/qocommn_general.xml");
    // 90004 was not asked for before the files were damaged, so it shows that the first message
    // registered the whole module and that the files are not read again.
    EXPECT_EQ(0, msgText(&out, "QOCOMMN", 90004));
    EXPECT_EQ(out, "QUESTION(QOCOMMN-90004):  Question?");
    EXPECT_EQ(0, msgText(&out, "QOCOMMN", 1821));
    EXPECT_TRUE(responder->boxes().empty());
}

// A failing catalogue is shown once, and the messages of the others are reported all the same.
TEST_F(Emitters, FailingCatalogueIsShownAndTheMessageStillBuilt) {
    useOwnCatalogues({{"qocommn_colors.xml", ""}});
    responder->onMessageBox(IDOK, "qocommn_colors.xml");
    std::string out;
    EXPECT_EQ(0, msgText(&out, "QOCOMMN", 90002));
    EXPECT_EQ(out, "WARNING(QOCOMMN-90002):  Warning.");
    // Message 1524 is found when all shipped catalogues load, but here it is lost with the failing
    // file. Asking for it does not retry that file, so the box count stays at 1.
    EXPECT_EQ(-1, msgText(&out, "QOCOMMN", 1524));
    EXPECT_EQ(responder->boxes().size(), 1u);
}

TEST_F(Emitters, RuntimeHooksReportABridgeThatCannotBeStartedInTheCataloguesBox) {
    messagesInstallRuntimeHooks();
    // The setter returns the previous callback, so null is put in only to read what the hooks
    // installed, and the callback is restored two lines below.
    const bridgeStartFailureReport installed = setBridgeStartFailureReport(nullptr);
    ASSERT_NE(nullptr, installed);
    setBridgeStartFailureReport(installed);
    responder->onMessageBox(IDOK, "could not be started");
    // Called directly with error code 2, so no bridge has to fail; the code appears in the
    // caption.
    installed(2);
    ASSERT_EQ(1u, responder->boxes().size());
    EXPECT_EQ("Error 2", responder->boxes()[0].caption);  // no such file
    EXPECT_NE(std::string::npos, responder->boxes()[0].text.find("QOCOMMN-1821")) << responder->boxes()[0].text;
    // The message is an ERROR, whose icon by type would be 0x10. The exclamation icon shows that
    // the style given for this box is used as it is.
    EXPECT_EQ(MB_ICONEXCLAMATION | MB_TASKMODAL, responder->boxes()[0].type);
    EXPECT_EQ(0u, responder->boxes()[0].owner);
}

TEST_F(Emitters, RuntimeHooksGiveTheCompanionServersTheirText) {
    logToFile();
    messagesInstallRuntimeHooks();
    serverMessageText installed = setServerMessageText(nullptr);
    // Compares with the exact instantiation for two const char* parameters; it has the signature
    // the hook expects.
    EXPECT_EQ(installed, (&msgText<const char*, const char*>));
    setServerMessageText(installed);

    const std::string server = dir + "/server.exe";
    msgtest::writeFile(server, "");
    // Static because the lambda passed below captures nothing, as a plain function pointer
    // requires, and can therefore reach only static storage. It is cleared before use since it
    // would survive a repeated run in the same process.
    static std::vector<std::string> reported;
    reported.clear();
    EXPECT_EQ(0, registerExeServer(1, server.c_str(), [](const char* text) { reported.push_back(text); }));
    ASSERT_EQ(reported.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // What stands in the parentheses is left open.
    EXPECT_EQ(reported[0].rfind("WARNING(QOCOMMN-11078):  The companion server " + server + " was not registered (", 0),
              0u)
        << reported[0];
    // One line equal to the reported text: the hook is msgText, which logs the message as it
    // builds it.
    EXPECT_EQ(logText(), reported[0] + "\n");
}

// Tells apart an unknown message (-1, output kept) and a message without extended help (0, output
// emptied). Where there is help, it comes back unchanged, with its entity still encoded and its
// final line feed.
TEST_F(Emitters, ExtendedHelpEmitter) {
    useOwnCatalogues();
    std::string out = "kept";
    EXPECT_EQ(-1, msgExtHelp(&out, "QOCOMMN", 424242));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(0, msgExtHelp(&out, "QOCOMMN", 90003));
    EXPECT_EQ(out, "");
    EXPECT_EQ(0, msgExtHelp(&out, "QOCOMMN", 90010));
    EXPECT_EQ(out, "<html><body><p>Help &amp; more.</p></body></html>\n");
}

}  // namespace
