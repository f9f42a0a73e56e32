// The viewer's windows without a screen: packets make list windows with their rows, header
// sorting keeps the selected message, Copy puts the message's text layout on the clipboard,
// printing writes the header and the rows into a PDF file, and the exit writes only the viewer's
// own section of the settings file.
#include "platform/base/msgloop.h"
#include "platform/base/profile.h"
#include "platform/gfx/device.h"
#include "platform/ui/backend.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/preview.h"
#include "platform/ui/responder.h"
#include "runtime/bridgeclient.h"
#include "testsupport/sandbox.h"
#include "viewer/window/heraldo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct silentBridge : viewerBridge {
    DWORD findApp(const std::string&) override { return 0; }
    DWORD fileHolder(const std::string&) override { return 0; }
    long postCommand(const std::string&, DWORD) override { return 1; }
    long postObjectText(const std::string&, DWORD) override { return 1; }
    long startProgram(const std::string&, const std::string&, int) override { return 0; }
    std::string appName(DWORD) override { return {}; }
};

class ViewerWindow : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        ini = sandbox.file("Kelbor.ini",
                           "[Other]\nkeep=this  value\n\n[Heraldo]\nwidth=600\n\n[Kelbor]\nDraftworksCMD=dw\n");
        before = sandbox.read("Kelbor.ini");
        app = std::make_unique<heraldo::HeraldoApp>(ini, bridge);
        frame = app->createMainWindow();
        ASSERT_NE(frame, nullptr);
        ShowWindow(frame->hwnd(), SW_SHOWNORMAL);
        design = sandbox.folder("d") + "/amp.sch";
    }
    void TearDown() override {
        if (frame && IsWindow(frame->hwnd())) DestroyWindow(frame->hwnd());
        delete frame;
        if (app) app->setMainFrame(nullptr);
        app.reset();
        ui::resetForTests();
    }
    void send(const std::string& text) {
        app->viewer().receive(IPC_COMMAND, 5, text);
        plat::pumpPending();
        if (heraldo::ListView* v = view()) v->showNewRows();  // what the view's short timer does
    }
    void display(const std::string& sev, const std::string& text, const std::string& app = "draftwell;1",
                 const std::string& ext = "") {
        send("CMD~=MW_DISPLAY\nAPP~=" + app + "\nDES~=" + design + "\nHLP~=dw.hlp\nSEV~=" + sev + "\nHID~=0\nTXT~=" +
             text + "\nEXT~=\"" + ext + "\"CMD~=~SELECT~OBJ~=" + design + "\nTGT~=Draftworks\nFLG~=2");
    }
    heraldo::ListView* view() { return dynamic_cast<heraldo::ListView*>(frame->activeView()); }

    silentBridge bridge;
    std::string ini, before, design;
    std::unique_ptr<heraldo::HeraldoApp> app;
    ui::MainFrame* frame = nullptr;
};

TEST_F(ViewerWindow, PacketsMakeAListWindowWithItsRows) {
    send("CMD~=MW_SET_DESIGN\nAPP~=draftwell;1\nDES~=" + design + "\nHLP~=\nTXT~=\nAR~=FALSE\n");
    ASSERT_EQ(frame->children().size(), 1u);
    display("ERROR", "Pin 3 of U1 is not connected");
    display("WARNING", "Net N2 has one connection", "checker;1", "first\nsecond");
    heraldo::ListView* v = view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->shown(), 2);
    EXPECT_EQ(SendMessage(v->control(), LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(frame->messageText(), "  2 Messages:   1 Error, 1 Warning, 0 Info");
    char title[256] = {};
    GetWindowText(frame->hwnd(), title, sizeof title);
    EXPECT_NE(std::string(title).find("amp"), std::string::npos) << title;
    // MW_END_DESIGN from the last sender with TXT~=1 closes the window and saves the list.
    send("CMD~=MW_END_DESIGN\nAPP~=draftwell;1\nDES~=" + design + "\nTXT~=1\n");
    send("CMD~=MW_END_DESIGN\nAPP~=checker;1\nDES~=" + design + "\nTXT~=1\n");
    plat::pumpPending();
    EXPECT_TRUE(frame->children().empty());
    EXPECT_EQ(app->viewer().openLists(), 0u);
    EXPECT_FALSE(sandbox.read("d/amp.MVL").empty());
}

TEST_F(ViewerWindow, SortingKeepsTheSelectedMessageForCopy) {
    display("ERROR", "charlie", "b;1");
    display("INFO", "alpha", "c;1", "more\r\ntext");
    display("WARNING", "bravo", "a;1");
    heraldo::ListView* v = view();
    ASSERT_NE(v, nullptr);
    v->selectRow(1);  // "alpha"
    v->sortBy(3);     // rows: alpha, bravo, charlie
    v->copyMessage();
    ASSERT_TRUE(OpenClipboard(frame->hwnd()));
    HGLOBAL h = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(h);
    const std::string text = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
    CloseClipboard();
    const mwMsg& m = *v->list()->selectedMessage();
    EXPECT_EQ(text, "INFO  c  " + m.time + "    alpha\nmore\r\ntext\n");
    // Row 0 is now the selected message.
    EXPECT_EQ(v->list()->rowOf(static_cast<std::size_t>(v->list()->selected())), 0);
    v->sortBy(1);  // by origin: a, b, c
    EXPECT_EQ(v->list()->rowOf(static_cast<std::size_t>(v->list()->selected())), 2);
}

TEST_F(ViewerWindow, TimestampsToggleTheTimeColumn) {
    display("INFO", "x");
    heraldo::ListView* v = view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(SendMessage(v->control(), LVM_GETCOLUMNWIDTH, 2, 0), 80);
    v->toggleTimestamps();
    EXPECT_EQ(SendMessage(v->control(), LVM_GETCOLUMNWIDTH, 2, 0), 0);
    v->toggleTimestamps();
    EXPECT_EQ(SendMessage(v->control(), LVM_GETCOLUMNWIDTH, 2, 0), 80);
}

TEST_F(ViewerWindow, AWideMessageWidensTheTextColumn) {
    display("INFO", "short");
    heraldo::ListView* v = view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(SendMessage(v->control(), LVM_GETCOLUMNWIDTH, 3, 0), 1500);
    const std::string wide(400, 'W');
    display("INFO", wide);
    const int textWidth =
        static_cast<int>(SendMessage(v->control(), LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(wide.c_str())));
    ASSERT_GT(textWidth, 1500);
    EXPECT_EQ(SendMessage(v->control(), LVM_GETCOLUMNWIDTH, 3, 0), textWidth * 3 / 2);
}

TEST_F(ViewerWindow, PrintingWritesTheHeaderAndEveryRowToPdf) {
    display("ERROR", "Pin 3 of U1 is not connected", "draftwell;1", "line one\nline two");
    for (int i = 0; i < 150; ++i) display("INFO", "Note number " + std::to_string(i));
    heraldo::ListView* v = view();
    ASSERT_NE(v, nullptr);
    const std::string pdf = sandbox / "log.pdf";
    plat::gfx::PrintSetup setup;
    setup.outputPath = pdf;
    HDC dc = plat::gfx::createPrinterDC(setup);
    ASSERT_NE(dc, HDC(0));
    ASSERT_TRUE(v->printTo(dc, "amp"));
    DeleteDC(dc);
    const std::string txt = sandbox / "log.txt";
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
    const std::string text = sandbox.read("log.txt");
    EXPECT_NE(text.find("Message Viewer Log for"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("\"amp\" printed at"), std::string::npos);
    EXPECT_NE(text.find("151 Messages:"), std::string::npos);
    EXPECT_NE(text.find("Pin 3 of U1 is not connected"), std::string::npos);
    EXPECT_NE(text.find("line two"), std::string::npos);
    for (int i = 0; i < 150; ++i)
        EXPECT_NE(text.find("Note number " + std::to_string(i) + "\n"), std::string::npos) << i;
}

// Dragging a column's border in the heading band above the first row widens or narrows the column;
// the list keeps the width and, once the drag ends, so do the settings.
TEST_F(ViewerWindow, DraggingAColumnBorderAboveTheRowsResizesIt) {
    display("INFO", "x");
    heraldo::ListView* v = view();
    ASSERT_NE(v, nullptr);
    const int origin = v->columnWidths()[0] + v->columnWidths()[1];  // the Origin column's right border
    auto mouse = [&](UINT msg, int x) {
        SendMessage(v->control(), msg, msg == WM_MOUSEMOVE ? MK_LBUTTON : 0, MAKELPARAM(x, 3));
    };
    mouse(WM_LBUTTONDOWN, origin - 2);
    mouse(WM_MOUSEMOVE, origin + 20);
    mouse(WM_MOUSEMOVE, origin + 38);
    EXPECT_EQ(v->columnWidths()[1], 90 + 40);
    EXPECT_EQ(plat::profileGet(ini, "Heraldo", "col1width", ""), "");  // not while the mouse moves
    mouse(WM_LBUTTONUP, origin + 38);
    EXPECT_EQ(v->list()->columnWidths()[1], 130);
    EXPECT_EQ(plat::profileGet(ini, "Heraldo", "col1width", ""), "130");
    EXPECT_EQ(v->columnWidths()[0], 100);  // its neighbour stays
}

// File > Print Preview (greyed while the list is empty) shows the printout's pages in a preview
// window over the frame.
TEST_F(ViewerWindow, PrintPreviewShowsThePages) {
    ui::CommandState s = frame->routeUpdate(ID_FILE_PRINT_PREVIEW);
    EXPECT_FALSE(s.enabled);
    for (int i = 0; i < 150; ++i) display("INFO", "message " + std::to_string(i));
    s = frame->routeUpdate(ID_FILE_PRINT_PREVIEW);
    EXPECT_TRUE(s.enabled);
    ASSERT_TRUE(frame->routeCommand(ID_FILE_PRINT_PREVIEW));
    const HWND preview = FindWindow(ui::kPrintPreviewClass, nullptr);
    ASSERT_NE(preview, 0u);
    ui::PreviewState state;
    ASSERT_TRUE(ui::printPreviewState(preview, state));
    EXPECT_GE(state.pageCount, 2);  // 150 rows do not fit one page
    DestroyWindow(preview);
}

TEST_F(ViewerWindow, ExitWritesOnlyItsOwnSection) {
    display("INFO", "x");
    app->exitInstance();
    const std::string after = sandbox.read("Kelbor.ini");
    EXPECT_EQ(plat::profileGet(ini, "Other", "keep", ""), "this  value");
    EXPECT_EQ(plat::profileGet(ini, "Kelbor", "DraftworksCMD", ""), "dw");
    EXPECT_EQ(plat::profileGet(ini, "Heraldo", "width", ""), "600");
    EXPECT_EQ(plat::profileGet(ini, "Heraldo", "autosave", ""), "1");
    // Everything outside [Heraldo] is as it was, byte for byte.
    auto outside = [](const std::string& s) {
        const std::size_t a = s.find("[Heraldo]");
        const std::size_t b = s.find("[Kelbor]");
        return s.substr(0, a) + s.substr(b);
    };
    EXPECT_EQ(outside(after), outside(before));
}

// A settings file of random bytes, or a folder in its place: the viewer says what is wrong when its
// window opens, runs with its defaults, and leaves the file as it was at exit.
class ViewerSettings : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
    }
    void TearDown() override { ui::resetForTests(); }
};

TEST_F(ViewerSettings, ADamagedSettingsFileIsNamedAndLeftAsItIs) {
    std::string noise(300, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 97 + 3) % 256);
    const struct {
        const char* what;
        std::string path;
        const char* said;
    } cases[] = {
        {"random bytes", sandbox.file("noise.ini", noise), " is damaged: "},
        {"a folder", sandbox.folder("folder.ini"), " is a folder, not a settings file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ScriptedResponder responder;
        responder.onMessageBox(IDOK, c.path + c.said);
        silentBridge quiet;
        heraldo::HeraldoApp other(c.path, quiet);
        ui::MainFrame* window = other.createMainWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(responder.unused().empty());
        other.exitInstance();
        if (IsWindow(window->hwnd())) DestroyWindow(window->hwnd());
        delete window;
        other.setMainFrame(nullptr);
        if (!std::filesystem::is_directory(c.path)) EXPECT_EQ(sandbox.read("noise.ini"), noise);
    }
}

TEST_F(ViewerWindow, ClearAsksFirst) {
    display("INFO", "x");
    heraldo::ListView* v = view();
    ASSERT_NE(v, nullptr);
    {
        ui::ScriptedResponder responder;
        responder.onMessageBox(IDCANCEL, "Are you sure?");
        v->clearWindow();
    }
    EXPECT_EQ(v->list()->size(), 1u);
    {
        ui::ScriptedResponder responder;
        responder.onMessageBox(IDOK, "Are you sure?");
        v->clearWindow();
    }
    plat::pumpPending();
    EXPECT_EQ(v->list()->size(), 0u);
    EXPECT_EQ(frame->messageText(), "  0 Messages:   0 Error, 0 Warning, 0 Info");
}

// A list that cannot be saved offers Retry and Cancel, as the box's text says: Retry tries again,
// Cancel gives up with the list unsaved.
TEST_F(ViewerWindow, SaveErrorOffersRetryAndCancel) {
    display("INFO", "x");
    auto* doc = dynamic_cast<heraldo::ListDocument*>(frame->activeDocument());
    ASSERT_NE(doc, nullptr);
    const std::string path = sandbox / "gone/log.mvl";
    ui::ScriptedResponder responder;
    responder.onMessageBox(IDRETRY, "click Retry");
    responder.onMessageBox(IDCANCEL, "click Retry");
    EXPECT_FALSE(doc->onSaveDocument(path));
    ASSERT_EQ(responder.boxes().size(), 2u);
    for (const auto& box : responder.boxes()) EXPECT_EQ(box.type & MB_TYPEMASK, UINT(MB_RETRYCANCEL)) << box.text;
    EXPECT_TRUE(responder.unused().empty());
}

// A design's list saved by hand (File > Save, the proposed name taken) goes to the file the
// automatic save keeps beside the design: one list file, not a second one differing in case.
TEST_F(ViewerWindow, SavingADesignsListByHandWritesItsOneListFile) {
    display("INFO", "kept");
    ui::ScriptedResponder responder;
    std::string proposed;
    responder.onFileDialog([&](const ui::FileDialogRequest& request, ui::FileDialogAnswer& answer) {
        proposed = request.initialFolder + "/" + request.fileName;
        answer.path = request.fileName;
        return true;
    });
    ASSERT_TRUE(frame->routeCommand(ID_FILE_SAVE));
    EXPECT_EQ(proposed, sandbox / "d/amp.mvl");
    EXPECT_NE(sandbox.read("d/amp.MVL").find("kept"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(sandbox / "d/amp.mvl"));
    EXPECT_TRUE(responder.unused().empty());
}

// Tools > Options > Fonts...: a font taller than 13 is refused with the request for a smaller one
// and the font dialog comes again; the smaller one chosen then is the list's font after OK, in the
// settings file too.
TEST_F(ViewerWindow, OptionsFontsRefusesATallFontAndKeepsTheSmallerOne) {
    display("INFO", "x");
    ui::ScriptedResponder responder;
    responder.onDialog("#145").press(1011).press(IDOK);
    LOGFONT tall{}, small{};
    tall.lfHeight = -14;
    std::snprintf(tall.lfFaceName, sizeof tall.lfFaceName, "%s", "DejaVu Sans");
    small = tall;
    small.lfHeight = -12;
    small.lfWeight = FW_BOLD;
    responder.onFontDialog(tall, 0);
    responder.onMessageBox(IDOK, "Please select a smaller font size");
    responder.onFontDialog(small, 0);
    ASSERT_TRUE(frame->routeCommand(heraldo::cmdOptions));
    EXPECT_TRUE(responder.unused().empty());
    EXPECT_EQ(app->config().fontsize, -12);
    EXPECT_EQ(plat::profileGet(ini, "Heraldo", "fontsize", ""), "-12");
    EXPECT_EQ(plat::profileGet(ini, "Heraldo", "fontname", ""), "DejaVu Sans");
    EXPECT_EQ(plat::profileGet(ini, "Heraldo", "fontweight", ""), "700");
}

// A pipe, a folder or a device named as a list is refused at once with its name and why; the open
// never waits for a writer (a helper lets such a wait go after a while, so the test cannot hang).
TEST_F(ViewerWindow, AListThatIsNoRegularFileIsRefusedWithoutWaiting) {
    display("INFO", "x");
    auto* doc = dynamic_cast<heraldo::ListDocument*>(frame->activeDocument());
    ASSERT_NE(doc, nullptr);
    const std::string pipe = sandbox / "list.mvl";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    for (const std::string& path : {pipe, sandbox.folder("folder.mvl"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        std::atomic<bool> done{false};
        const auto start = std::chrono::steady_clock::now();
        std::thread writer([&] {
            while (!done) {
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(3)) {
                    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        ui::ScriptedResponder responder;
        responder.onMessageBox(IDOK, path);
        EXPECT_FALSE(doc->onOpenDocument(path));
        const auto took = std::chrono::steady_clock::now() - start;
        done = true;
        writer.join();
        EXPECT_LT(took, std::chrono::seconds(3));
        EXPECT_TRUE(responder.unused().empty());
    }
}

TEST(CommandLine, SettingsFileAndListFile) {
    const char* a[] = {"heraldo", "-i", "/x/Kelbor.ini", "one.mvl", "two.mvl"};
    auto c = heraldo::parseCommandLine(5, const_cast<char**>(a));
    EXPECT_EQ(c.settingsFile, "/x/Kelbor.ini");
    EXPECT_EQ(c.openFile, "two.mvl");
    const char* b[] = {"heraldo", "/I/y.ini"};
    c = heraldo::parseCommandLine(2, const_cast<char**>(b));
    EXPECT_EQ(c.settingsFile, "/y.ini");
}

// A new user starts the viewer before the editor: the user's own settings file is made and names
// the editor beside the viewer (Find in Design starts it).
TEST(CommandLine, AFirstStartMakesTheSettingsFileWithTheEditor) {
    testsupport::Sandbox sandbox;
    ASSERT_TRUE(sandbox.ok());
    sandbox.useOwnInstallRoot("install");
    sandbox.file("install/share/kelbor/Kelbor.ini", "[KELBOR]\n");
    const std::string editor = sandbox.file("install/bin/draftwell", "#!/bin/sh\n");
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    const char* a[] = {"heraldo", "list.mvl"};
    const auto c = heraldo::parseCommandLine(2, const_cast<char**>(a));
    EXPECT_EQ(c.settingsFile, sandbox.configFolder() + "/kelbor/Kelbor.ini");
    EXPECT_EQ(plat::profileGet(c.settingsFile, "Kelbor", "DraftworksCMD", ""), editor);
}

}  // namespace
