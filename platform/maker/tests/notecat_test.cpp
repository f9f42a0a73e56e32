/*
 * Checks catalogue messages from end to end: a module registers catalogue files, a status collects
 * messages by module name and number, and the finished texts are read back. Most cases share a
 * fixture that names the install root and the product, starts the message manager and loads
 * TESTMOD, then ends the manager again. Texts are mostly compared whole, so the type word, module,
 * number and spacing are all pinned down. The closing cases do without the fixture and cover
 * registration without a product, module names, and the string and list classes used by the
 * messages.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "platform/base/system.h"
#include "testsupport/sandbox.h"
#include "platform/maker/kvocommon.h"
#include "platform/maker/notecat.h"

namespace {

namespace fs = std::filesystem;

std::string textOf(SBObject* object, bool full = true) {
    auto* m = dynamic_cast<SBMessage*>(object);
    if (!m) return "<none>";
    SBString s;
    m->getSubstitutedDesc(s, full);
    return s.getChar();
}

// Every message of a status, full texts joined by '|'.
std::string allTexts(SBStatus& status) {
    std::string out;
    // The walk uses the status's own position, so it starts with a rewind and leaves that position
    // at the end; callers rewind again before they use getCurrent.
    status.initPosition(nullptr);
    while (SBObject* o = status.getNext(nullptr)) out += (out.empty() ? "" : "|") + textOf(o);
    return out;
}

class Notecat : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        // Catalogue files are looked up below this root in catalogs/kelbor, so both the root and
        // the product name must be set before a test registers a file.
        sandbox.setEnv(kvoInstallRootVariable, SUITE_TEST_FIXTURES);
        ASSERT_EQ(0, SBKvoUtil::kvoUtilInit("kelbor"));
        SBMessageManager::initMS();
        module = SBMessageManager::getInstance()->loadModule("TESTMOD", nullptr);
        // A fatal failure here makes the test framework skip the test body, so tests can use the
        // module without checking it.
        ASSERT_NE(module, nullptr);
    }
    // MissingMessagesAddNothing has already ended the manager when this runs, so exitMS must bear
    // a second call.
    void TearDown() override { SBMessageManager::exitMS(); }

    // Ties the two results of a registration together: a catalogue comes back exactly when the
    // status holds no error. The texts go to `failure` if the caller wants them.
    bool registered(const char* file, std::string* failure = nullptr) {
        SBStatus status(false);
        SBMessageCatalog* c = module->registerCatalog(file, status);
        if (failure) *failure = allTexts(status);
        EXPECT_EQ(c != nullptr, status.isOK(1) != 0) << file;
        return c != nullptr;
    }

    SBMessageModule* module = nullptr;
};

TEST_F(Notecat, SubstitutesEveryParameterKindIntoTheTaggedText) {
    ASSERT_TRUE(registered("testmod_main.xml"));
    SBParamList list;
    list.addParameterToList("text");
    list.addParameterToList(-7);
    list.addParameterToList(LONG_MIN);
    // LONG_MIN and ULONG_MAX would come out changed if a parameter were narrowed or its sign
    // mistaken on the way into the text.
    list.addParameterToList(ULONG_MAX);
    list.addParameterToList(2.5);
    list.addParameterToList('Q');
    list.addParameterToList();  // adds nothing
    EXPECT_EQ(list.getParameterList()->getCount(), 6);

    SBStatus status(false);
    EXPECT_EQ(SMI_OK, status.addMessage("TESTMOD", 2, nullptr, list.getParameterList()));
    status.initPosition(nullptr);
    auto* m = dynamic_cast<SBMessage*>(status.getCurrent(nullptr));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getType(), SMI_MSG_WARNING);
    // The limits are spelled by to_string because the width of long differs between platforms. The
    // tail stays as written: %%, %s and %0 name no parameter, and %7 lies beyond the six in the
    // list.
    const std::string body =
        "s=text i=-7 l=" + std::to_string(LONG_MIN) + " u=" + std::to_string(ULONG_MAX) + " d=2.5 c=[Q] %% %s %0 %7";
    EXPECT_EQ(textOf(m), "WARNING(TESTMOD-2):  " + body);
    EXPECT_EQ(textOf(m, false), body);
    // A message without help must give an empty text, not null, since a std::string cannot be
    // built from a null pointer.
    EXPECT_EQ(std::string(m->getExtHelp().getChar()), "");
}

TEST_F(Notecat, NumbersAndNullTexts) {
    ASSERT_TRUE(registered("testmod_main.xml"));
    struct Case {
        // Each entry adds the first parameter through the overload under test; the casts and the
        // UL suffix select it. Doubles keep six significant digits, so 123456789.0 becomes
        // 1.23457e+08, and a zero character adds no text.
        void (*fill)(SBParamList&);
        const char* first;
    } cases[] = {
        {[](SBParamList& l) { l.addParameterToList(static_cast<const char*>(nullptr)); }, "(null)"},
        {[](SBParamList& l) { l.addParameterToList(1e-7); }, "1e-07"},
        {[](SBParamList& l) { l.addParameterToList(123456789.0); }, "1.23457e+08"},
        {[](SBParamList& l) { l.addParameterToList(static_cast<double>(1.5f)); }, "1.5"},
        {[](SBParamList& l) { l.addParameterToList('\0'); }, ""},
        {[](SBParamList& l) { l.addParameterToList(0UL); }, "0"},
    };
    for (const Case& c : cases) {
        // Parameters pile up in a list, so each case needs a new one to have its value as %1 and
        // "two" as %2.
        SBParamList list;
        c.fill(list);
        list.addParameterToList("two");
        SBStatus status(false);
        ASSERT_EQ(SMI_OK, status.addMessage("TESTMOD", 3, nullptr, list.getParameterList()));
        status.initPosition(nullptr);
        EXPECT_EQ(textOf(status.getCurrent(nullptr)),
                  std::string("INFO(TESTMOD-3):  Twice ") + c.first + " and " + c.first + ", then two.");
    }
}

TEST_F(Notecat, KindsAndHelp) {
    ASSERT_TRUE(registered("testmod_main.xml"));
    const std::pair<unsigned long, const char*> kinds[] = {{1, "ERROR(TESTMOD-1):  Plain text without parameters."},
                                                           {4, "QUESTION(TESTMOD-4):  Shall %1 go?"},
                                                           {5, "NOTE(TESTMOD-5):  A note."}};
    SBStatus status(false);
    // No parameter list is passed, so message 4 keeps its %1 unreplaced.
    for (const auto& [id, text] : kinds) EXPECT_EQ(SMI_OK, status.addMessage("TESTMOD", id, nullptr, nullptr));
    EXPECT_EQ(allTexts(status), std::string(kinds[0].second) + "|" + kinds[1].second + "|" + kinds[2].second);
    status.initPosition(nullptr);
    auto* first = dynamic_cast<SBMessage*>(status.getCurrent(nullptr));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getType(), SMI_MSG_ERROR);
    // The help is compared as a complete HTML page, including the newline at its end.
    EXPECT_EQ(std::string(first->getExtHelp().getChar()), "<html><body><p>Help of message 1.</p></body></html>\n");
}

TEST_F(Notecat, MissingMessagesAddNothing) {
    ASSERT_TRUE(registered("testmod_main.xml"));
    SBStatus status(false);
    EXPECT_EQ(SMI_UNKNOWN_MESSAGE, status.addMessage("TESTMOD", 99, nullptr, nullptr));
    EXPECT_EQ(SMI_UNKNOWN_MODULE, status.addMessage("NOSUCH", 1, nullptr, nullptr));
    // Module names are case-sensitive: "testmod" does not find TESTMOD.
    EXPECT_EQ(SMI_UNKNOWN_MODULE, status.addMessage("testmod", 1, nullptr, nullptr));
    EXPECT_EQ(SMI_BAD_ARGUMENT, status.addMessage(nullptr, 1, nullptr, nullptr));
    status.initPosition(nullptr);
    EXPECT_EQ(status.getCurrent(nullptr), nullptr);
    EXPECT_EQ(status.isOK(0), 1);
    // The status outlives the manager here; adding to it afterwards must return an error code, not
    // reach into the ended manager.
    SBMessageManager::exitMS();
    EXPECT_EQ(SBMessageManager::getInstance(), nullptr);
    EXPECT_EQ(SMI_NOT_INITIALISED, status.addMessage("TESTMOD", 1, nullptr, nullptr));
}

TEST_F(Notecat, StatusWalkPositionsAndFlush) {
    ASSERT_TRUE(registered("testmod_main.xml"));
    SBStatus status(false);
    EXPECT_EQ(status.isOK(1), 1);
    status.addMessage("TESTMOD", 5, nullptr, nullptr);  // a note: still OK for errors only
    EXPECT_EQ(status.isOK(1), 1);
    EXPECT_EQ(status.isOK(0), 0);
    status.addMessage("TESTMOD", 1, nullptr, nullptr);
    // The argument of isOK sets how strict it is: with 0 the note alone already counts, with 1 it
    // takes the error added here.
    EXPECT_EQ(status.isOK(1), 0);

    status.initPosition(nullptr);
    SBObject* first = status.getCurrent(nullptr);
    // getCurrent does not move the position, and the first getNext after a rewind returns the same
    // object, which is why a getNext loop misses nothing.
    EXPECT_EQ(status.getNext(nullptr), first);  // the first included
    SBObject* second = status.getNext(nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(status.getNext(nullptr), nullptr);
    // Asking again at the end stays at the end; the walk does not wrap round to the first message.
    EXPECT_EQ(status.getNext(nullptr), nullptr);

    SBPosition mine;  // a caller's position walks on its own
    status.initPosition(&mine);
    EXPECT_EQ(status.getNext(&mine), first);
    // The status's own position still stands at the end from the walk above, although `mine` has
    // just returned the first message.
    EXPECT_EQ(status.getCurrent(nullptr), nullptr);

    status.flushMessages(true);
    status.initPosition(nullptr);
    EXPECT_EQ(status.getCurrent(nullptr), nullptr);
    EXPECT_EQ(status.isOK(0), 1);
}

TEST_F(Notecat, CatalogueFilesAddUpAndRegisterOnce) {
    ASSERT_TRUE(registered("testmod_main.xml"));
    ASSERT_TRUE(registered("testmod_more.xml"));
    SBStatus s1(false), s2(false);
    SBMessageCatalog* again = module->registerCatalog("testmod_more.xml", s1);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->getName(), "testmod_more.xml");
    // A repeated registration returns the same catalogue object, so its messages do not clash with
    // themselves.
    EXPECT_EQ(module->registerCatalog("testmod_more.xml", s2), again);

    SBParamList list;
    list.addParameterToList(10);
    SBStatus status(false);
    EXPECT_EQ(SMI_OK, status.addMessage("TESTMOD", 10, nullptr, list.getParameterList()));
    EXPECT_EQ(allTexts(status), "ERROR(TESTMOD-10):  From the second file: 10.");
    // Loading a module a second time returns the existing one, with both catalogues still
    // registered.
    EXPECT_EQ(SBMessageManager::getInstance()->loadModule("TESTMOD", nullptr), module);
}

// A refused file leaves one error message naming it, and registers none of its messages.
TEST_F(Notecat, RefusedFilesSayWhy) {
    // The clash case depends on this: message 3 must already be defined by testmod_main.xml when
    // testmod_clash.xml brings it again.
    ASSERT_TRUE(registered("testmod_main.xml"));
    const std::string folder = std::string(SUITE_TEST_FIXTURES) + "/catalogs/kelbor/";
    struct Case {
        const char* file;
        std::string text;
    } cases[] = {
        {"missing.xml",
         "ERROR(NOTECAT-4):  Cannot read catalogue file " + folder + "missing.xml: No such file or directory."},
        {"testmod_broken.xml", "ERROR(NOTECAT-5):  Catalogue file " + folder +
                                   "testmod_broken.xml, line 3: message type \"fatal\" is none of error, note, "
                                   "warning, info, question."},
        {"other_main.xml", "ERROR(NOTECAT-6):  Catalogue file " + folder +
                               "other_main.xml holds the messages of module OTHER, not of module TESTMOD."},
        {"testmod_clash.xml", "ERROR(NOTECAT-7):  Catalogue file " + folder +
                                  "testmod_clash.xml, line 3: message 3 of module TESTMOD is defined in catalogue "
                                  "file testmod_main.xml already."},
        {"../kelbor/testmod_more.xml",
         "ERROR(NOTECAT-3):  Catalogue file name \"../kelbor/testmod_more.xml\" is not a bare file name."},
        {"a\\b.xml", "ERROR(NOTECAT-3):  Catalogue file name \"a\\b.xml\" is not a bare file name."},
        {"..", "ERROR(NOTECAT-3):  Catalogue file name \"..\" is not a bare file name."},
        {"", "ERROR(NOTECAT-3):  Catalogue file name \"\" is not a bare file name."},
    };
    for (const Case& c : cases) {
        std::string failure;
        EXPECT_FALSE(registered(c.file, &failure)) << c.file;
        EXPECT_EQ(failure, c.text);
    }
    SBStatus status(false);
    EXPECT_EQ(SMI_UNKNOWN_MESSAGE, status.addMessage("TESTMOD", 11, nullptr, nullptr));  // clash: nothing kept
    EXPECT_EQ(SMI_UNKNOWN_MESSAGE, status.addMessage("TESTMOD", 12, nullptr, nullptr));  // broken: nothing kept
    // The refused clash leaves the first definition of message 3 in force; its placeholders remain
    // because no parameters are given.
    EXPECT_EQ(SMI_OK, status.addMessage("TESTMOD", 3, nullptr, nullptr));
    EXPECT_EQ(allTexts(status), "INFO(TESTMOD-3):  Twice %1 and %1, then %2.");
}

TEST_F(Notecat, OnlyRegularFilesAreRead) {
    // Switches to an install root belonging to the sandbox, so the odd entries are not created
    // among the shared fixtures.
    const std::string templ = sandbox.useOwnInstallRoot();
    fs::create_directories(templ + "/catalogs/kelbor/folder.xml");
    // Opening a pipe for reading normally blocks until a writer appears, so without a check of the
    // file type this test could hang.
    ASSERT_EQ(0, ::mkfifo((templ + "/catalogs/kelbor/pipe.xml").c_str(), 0600));
    for (const char* file : {"pipe.xml", "folder.xml"}) {
        std::string failure;
        EXPECT_FALSE(registered(file, &failure));
        EXPECT_NE(failure.find("it is not a regular file"), std::string::npos) << failure;
    }
}

TEST_F(Notecat, NeedsProductAndRoot) {
    std::string failure;
    // The root is removed after SetUp has finished, which shows that registration looks it up at
    // the time of the call.
    ASSERT_TRUE(plat::unsetEnv(kvoInstallRootVariable));
    EXPECT_FALSE(registered("testmod_main.xml", &failure));
    EXPECT_EQ(failure,
              "ERROR(NOTECAT-2):  The installation folder is not known; catalogue file testmod_main.xml was not read.");
    EXPECT_EQ(1, SBKvoUtil::kvoUtilInit("../up"));
    EXPECT_EQ(1, SBKvoUtil::kvoUtilInit(""));
    EXPECT_EQ(1, SBKvoUtil::kvoUtilInit(nullptr));
    // The three refused names leave the product set by the fixture in place.
    EXPECT_EQ(SBKvoUtil::productName(), "kelbor");
}

// Uses no fixture because SetUp would name the product. The library's own NOTECAT message is
// available as soon as the manager has started.
TEST(NotecatStart, RegistrationNeedsTheProduct) {
    SBMessageManager::initMS();
    SBMessageModule* m = SBMessageManager::getInstance()->loadModule("TESTMOD", nullptr);
    ASSERT_NE(m, nullptr);
    SBStatus status(false);
    EXPECT_EQ(m->registerCatalog("testmod_main.xml", status), nullptr);
    status.initPosition(nullptr);
    EXPECT_EQ(
        textOf(status.getCurrent(nullptr)),
        "ERROR(NOTECAT-1):  The message library is not initialised; catalogue file testmod_main.xml was not read.");
    SBMessageManager::exitMS();
}

TEST(NotecatStart, ModuleNames) {
    EXPECT_EQ(SBMessageManager::getInstance(), nullptr);
    SBMessageManager::initMS();
    SBMessageManager* manager = SBMessageManager::getInstance();
    SBMessageManager::initMS();  // a second start keeps the first
    EXPECT_EQ(SBMessageManager::getInstance(), manager);
    // Accepted names use capitals, digits and underscore. Seven characters (QOCOMMN) pass and
    // eight (TOOLONG8) do not.
    for (const char* good : {"QOCOMMN", "A", "QO_2"}) EXPECT_NE(manager->loadModule(good, nullptr), nullptr) << good;
    for (const char* bad : {"", "qocommn", "TOOLONG8", "A-B", "A B"})
        EXPECT_EQ(manager->loadModule(bad, nullptr), nullptr) << bad;
    EXPECT_EQ(manager->loadModule(nullptr, nullptr), nullptr);
    SBMessageManager::exitMS();
}

TEST(SBStringTest, FindAndSubstring) {
    SBString s("AB:xyBody");
    EXPECT_EQ(s.getLength(), 9);
    // Positions count from 0: A is 0, the colon 2, the second B 5, the last y 8. The last argument
    // true ignores case. A negative start counts as 0, so -4 finds the B at 1, while a start at or
    // past the length finds nothing.
    EXPECT_EQ(s.find(":", 0, false), 2);
    EXPECT_EQ(s.find("b", 0, false), -1);
    EXPECT_EQ(s.find("b", 0, true), 1);
    EXPECT_EQ(s.find("BODY", 0, true), 5);
    EXPECT_EQ(s.find("B", 2, false), 5);
    EXPECT_EQ(s.find("B", -4, false), 1);
    EXPECT_EQ(s.find("y", 9, false), -1);
    EXPECT_EQ(s.find("y", 10, false), -1);
    EXPECT_EQ(s.find("", 0, false), -1);
    EXPECT_EQ(s.find(nullptr, 0, false), -1);

    SBString out("old");
    s.substring(5, s.getLength(), out);
    EXPECT_STREQ(out.getChar(), "Body");
    s.substring(-3, 2, out);
    EXPECT_STREQ(out, "AB");
    // The second argument is an end position, not a length: from 7 to 3 is empty, whereas three
    // characters from 7 would give "dy". Ends beyond the text are cut to its length.
    s.substring(7, 3, out);
    EXPECT_STREQ(out, "");
    // Source and target are one object, so the result must not be spoilt by clearing the target
    // first.
    s.substring(2, 100, s);  // into itself
    EXPECT_STREQ(s, ":xyBody");

    SBString copy(s);
    copy.append("!");
    copy.append(nullptr);
    EXPECT_STREQ(copy, ":xyBody!");
    // The copy has its own text: appending to it leaves the source unchanged.
    EXPECT_STREQ(s, ":xyBody");
    EXPECT_STREQ(SBString().getChar(), "");
    EXPECT_STREQ(SBString(nullptr).getChar(), "");
}

TEST(SBListTest, OwnsItsItemsInOrder) {
    SBList list;
    // The raw pointer is kept only to compare identity; the list owns the object once it is
    // appended.
    auto* a = new SBString("a");
    list.append(std::unique_ptr<SBObject>(a));
    list.append(nullptr);
    list.append(std::make_unique<SBString>("b"));
    // The null append takes no place, so "b" sits at index 1, and indexes outside 0 to 1 return
    // null.
    EXPECT_EQ(list.getCount(), 2);
    EXPECT_EQ(list.getAt(0), a);
    EXPECT_STREQ(*dynamic_cast<const SBString*>(list.getAt(1)), "b");
    EXPECT_EQ(list.getAt(2), nullptr);
    EXPECT_EQ(list.getAt(-1), nullptr);
}

}  // namespace
