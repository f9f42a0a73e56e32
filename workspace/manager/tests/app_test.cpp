#include "editor/report/tests/fakeviewer.h"
#include "platform/base/msgloop.h"
#include "platform/base/profile.h"
#include "platform/ui/cursor.h"
#include "platform/ui/msgbox.h"
#include "runtime/shellutil.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/workspace.h"
#include "workspace/manager/app.h"
#include "workspace/manager/fileops.h"
#include "workspace/manager/mainframe.h"
#include "workspace/manager/mgrids.h"
#include "workspace/manager/opdialogs.h"
#include "workspace/manager/trash.h"
#include "workspace/manager/treefill.h"
#include "workspace/manager/tests/mgrtest.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <unistd.h>

using namespace mgr;

namespace {

// The application started headless with no bridge to reach (none is beside the tests).
class ManagerApp : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        responderPtr = std::make_unique<ui::ScriptedResponder>();
        CMainFrame::closePauseMs = 0;
        settingsFile = sandbox.file("Kelbor.ini", "[KELBOR]\nDRAFTWORKSCMD=/bin/true\n");
        app = std::make_unique<CDesignMgrApp>();
    }
    void TearDown() override {
        if (app) {
            if (app->mainFrame() && IsWindow(app->mainFrame()->hwnd()))
                SendMessage(app->mainFrame()->hwnd(), WM_CLOSE, 0, 0);
            app->exitInstance();
            delete app->mainFrame();
            app->setMainFrame(nullptr);
            app.reset();
        }
        setLinkServices(LinkServices());
        responderPtr.reset();
        (void)::chdir(sandbox.path().c_str());
        ManagerTest::TearDown();
    }
    bool start() { return app->initInstance({"-i", settingsFile}, SW_SHOWNORMAL); }

    std::unique_ptr<ui::ScriptedResponder> responderPtr;
    ui::ScriptedResponder& responder() { return *responderPtr; }
    std::string settingsFile;
    std::unique_ptr<CDesignMgrApp> app;
};

}  // namespace

TEST_F(ManagerApp, StartsWithoutABridgeAndClosesAtOnce) {
    ASSERT_TRUE(start());
    CMainFrame* frame = app->frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(app->m_settingsFile, settingsFile);
    EXPECT_EQ(librarySettingsFile(), settingsFile);
    EXPECT_EQ(frame->endpoint(), nullptr);  // without a bridge the frame works without a link
    EXPECT_EQ(frame->appsToolBar(), 0u);
    EXPECT_NE(frame->mainToolBar(), 0u);
    EXPECT_NE(frame->statusBar(), 0u);
    EXPECT_NE(frame->linkWindow(), 0u);
    // The tool commands start nothing and report nothing (no box is scripted).
    EXPECT_TRUE(frame->routeCommand(ID_TOOL_DRAFTWORKS));
    // The first start docks the workspace toolbar at the top.
    ASSERT_NE(frame->barInfo(frame->mainToolBar()), nullptr);
    EXPECT_EQ(frame->barInfo(frame->mainToolBar())->dock, CBRS_ALIGN_TOP);

    SendMessage(frame->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame->hwnd()));
    app->exitInstance();
    ui::Application profile(kRegistryKey, "Workspace Manager\\16.6.0");
    EXPECT_EQ(profile.getProfileInt("Settings", "Show State", -1), SW_SHOWNORMAL);
    EXPECT_EQ(profile.getProfileInt("MainToolBar", "Floating", -1), 0);
    EXPECT_EQ(profile.getProfileInt("MainToolBar", "DockID", -1), static_cast<int>(kDockTop));
    // No window handle is kept in the profile.
    EXPECT_EQ(profile.getProfileInt("Settings", "MainHwnd", -1), -1);
}

TEST_F(ManagerApp, ALaterInstanceBringsTheFrameForward) {
    ASSERT_TRUE(start());
    CMainFrame* frame = app->frame();
    ShowWindow(frame->hwnd(), SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(frame->hwnd()));
    const UINT forward = RegisterWindowMessage(kComeForwardMessage);
    EXPECT_EQ(static_cast<UINT>(SendMessage(frame->linkWindow(), forward, 0, 0)), forward);
    EXPECT_FALSE(IsIconic(frame->hwnd()));
    // The link window is closed only with the frame.
    SendMessage(frame->linkWindow(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(frame->linkWindow()));
}

// The link window's class is looked up in the window layer each start: a layer emptied between two
// starts in one process gets it registered again, and a class of that name with another procedure
// is not taken for it.
TEST_F(ManagerTest, TheLinkWindowClassFollowsTheWindowLayer) {
    ASSERT_TRUE(registerLinkWindowClass());
    EXPECT_TRUE(registerLinkWindowClass());
    ui::resetForTests();
    WNDCLASS found;
    EXPECT_FALSE(GetClassInfo(0, kFindWindowName, &found));
    ASSERT_TRUE(registerLinkWindowClass());
    ASSERT_TRUE(GetClassInfo(0, kFindWindowName, &found));
    const HWND link = CreateWindowEx(0, kFindWindowName, kLinkWindowTitle, WS_BORDER, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(link, 0u);
    SendMessage(link, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(link));
    DestroyWindow(link);

    ui::resetForTests();
    WNDCLASS other{};
    other.lpfnWndProc = DefWindowProc;
    other.lpszClassName = kFindWindowName;
    ASSERT_NE(RegisterClass(&other), 0);
    EXPECT_FALSE(registerLinkWindowClass());
}

TEST_F(ManagerApp, OpenWorkspaceFolder) {
    ASSERT_TRUE(start());
    const std::string folder = sandbox.folder("designs/amplifier");
    ui::Document* doc = app->openWorkspaceFolder("  " + folder + "/ ", nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->path(), folder);
    EXPECT_EQ(doc->title(), " " + ui::abbreviatePath(folder, 30));
    ASSERT_NE(dynamic_cast<CWksTreeDoc*>(doc)->m_workspace, nullptr);
    EXPECT_EQ(settings().openWorkspace, folder);
    // Opened again: the same document.
    EXPECT_EQ(app->openWorkspaceFolder(folder, nullptr), doc);
    EXPECT_EQ(app->openWorkspaceCount(), 1);

    // A folder that does not exist and an empty text are told, and open nothing.
    responder().onMessageBox(IDOK, "Not a valid location");
    responder().onMessageBox(IDOK, "Not a valid location");
    EXPECT_EQ(app->openWorkspaceFolder(sandbox / "no such folder", nullptr), nullptr);
    EXPECT_EQ(app->openWorkspaceFolder("   ", nullptr), nullptr);
    ASSERT_EQ(responder().boxes().size(), 2u);
    EXPECT_EQ(responder().boxes()[0].text,
              sandbox / "no such folder" +
                  "\n\nNot a valid location.  The path is invalid or\nthe specified location does not exist.");
    EXPECT_EQ(responder().boxes()[0].caption, "Open Workspace Error");
    // While minimised nothing is shown.
    ShowWindow(app->mainFrame()->hwnd(), SW_MINIMIZE);
    EXPECT_EQ(app->openWorkspaceFolder(sandbox / "no such folder", nullptr), nullptr);
    EXPECT_EQ(app->openWorkspaceFolder("", nullptr), nullptr);
    EXPECT_EQ(responder().boxes().size(), 2u);
    // Minimised, an open folder is activated rather than opened twice.
    EXPECT_EQ(app->openWorkspaceFolder(folder, nullptr), doc);
    ShowWindow(app->mainFrame()->hwnd(), SW_RESTORE);

    // The words of other programs: a schematic's folder opens, within the limits.
    const std::string other = sandbox.folder("designs/filter");
    foliantIpcCommandHandler("DSNMGR_WKS_FILE_OPEN " + other + "/filter.sch");
    EXPECT_EQ(app->openWorkspaceCount(), 2);
    settings().remoteWksOpen = 0;
    foliantIpcCommandHandler("DSNMGR_WKS_FILE_OPEN " + sandbox.folder("designs/third") + "/x.sch");
    EXPECT_EQ(app->openWorkspaceCount(), 2);
    foliantIpcCommandHandler("DSNMGR_UPDATE_LIBPATH /cfg/with blanks/Kelbor.ini");
    EXPECT_EQ(librarySettingsFile(), "/cfg/with blanks/Kelbor.ini");

    // The final close keeps the active workspace.
    ui::Document* active = app->mainFrame()->activeDocument();
    ASSERT_NE(active, nullptr);
    const std::string activePath = active->path();
    SendMessage(app->mainFrame()->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(settings().openWorkspace, activePath);
    EXPECT_TRUE(responder().unused().empty());
}

TEST_F(ManagerApp, OpenItemByType) {
    ASSERT_TRUE(start());
    const std::string folder = sandbox.folder("designs/opamp");
    sandbox.file("designs/opamp/notes with blanks.xyz", "n");
    sandbox.file("designs/opamp/README", "r");
    sandbox.file("designs/opamp/board.net", "n");
    auto* doc = dynamic_cast<CWksTreeDoc*>(app->openWorkspaceFolder(folder, nullptr));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->m_workspace, nullptr);
    std::vector<std::vector<std::string>> launched;
    const documentLauncher old = setDocumentLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return 0;
    });
    fileItem* user = doc->m_workspace->findItem((folder + "/notes with blanks.xyz").c_str());
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->getFileType().value(), DME_fileTypeEnum::USER);
    openItem(doc, user, 0);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].back(), folder + "/notes with blanks.xyz");  // one argument, blanks and all

    // A user file without extension: told, nothing started.
    responder().onMessageBox(IDOK, "Cannot find or execute the associated application");
    fileItem* bare = doc->m_workspace->findItem((folder + "/README").c_str());
    ASSERT_NE(bare, nullptr);
    openItem(doc, bare, 0);
    EXPECT_EQ(launched.size(), 1u);
    ASSERT_EQ(responder().boxes().size(), 1u);
    // One paragraph: the box breaks its lines where they are full, not inside the sentence.
    EXPECT_EQ(responder().boxes()[0].text.find('\n'), std::string::npos) << responder().boxes()[0].text;

    // A file of a suite tool without a bridge: nothing starts and nothing is told.
    fileItem* sch = doc->m_workspace->findItem((folder + "/board.net").c_str());
    ASSERT_NE(sch, nullptr);
    ASSERT_NE(sch->getFileType().getIniFileCommandString(), nullptr);
    openItem(doc, sch, 0);
    openItem(doc, nullptr, 0);
    EXPECT_EQ(launched.size(), 1u);
    setDocumentLauncher(old);
    EXPECT_TRUE(responder().unused().empty());
}

namespace {

std::string itemText(HWND tree, HTREEITEM item) {
    char buffer[1024] = {};
    TVITEM tv;
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = sizeof buffer;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
    return buffer;
}

HTREEITEM nextItem(HWND tree, UINT how, HTREEITEM from) {
    return static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, how, static_cast<LPARAM>(from)));
}

}  // namespace

TEST_F(ManagerApp, TreeViewShowsCategoriesAndFillsOnExpansion) {
    ASSERT_TRUE(start());
    const std::string folder = sandbox.path() + "/amp";
    std::filesystem::copy(std::string(SUITE_TEST_FIXTURES) + "/wks", folder, std::filesystem::copy_options::recursive);
    ui::Document* doc = app->openWorkspaceFolder(folder, nullptr);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->views().size(), 1u);
    auto* view = dynamic_cast<CWksTreeView*>(doc->views()[0]);
    ASSERT_NE(view, nullptr);
    const HWND tree = view->treeControl();
    ASSERT_NE(tree, 0u);
    if (!nextItem(tree, TVGN_ROOT, 0)) view->rebuildTree();
    const HTREEITEM root = nextItem(tree, TVGN_ROOT, 0);
    ASSERT_NE(root, 0u);
    EXPECT_EQ(itemText(tree, root).substr(0, 16), "Workspace \"amp\" ");
    std::vector<std::string> categories;
    for (HTREEITEM c = nextItem(tree, TVGN_CHILD, root); c; c = nextItem(tree, TVGN_NEXT, c))
        categories.push_back(itemText(tree, c));
    EXPECT_EQ(categories,
              (std::vector<std::string>{"Draftworks", "File Based Simulation", "Model Libraries", "User Files"}));
    // A category holds a placeholder until it is expanded; then the engine's files.
    const HTREEITEM first = nextItem(tree, TVGN_CHILD, root);
    EXPECT_NE(SendMessage(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), 0);
    TVITEM image;
    image.mask = TVIF_IMAGE | TVIF_HANDLE;
    image.hItem = first;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&image));
    EXPECT_EQ(image.iImage, kCategoryBase + DME_fileCategoryEnum::Draftworks);
    EXPECT_EQ(itemText(tree, nextItem(tree, TVGN_CHILD, first)), kPlaceholderText);
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(first));
    EXPECT_EQ(itemText(tree, nextItem(tree, TVGN_CHILD, first)), "amp.sch");

    // Commands follow the count of the selected nodes.
    ui::CommandState copy;
    copy.id = kCmdEditCopy;
    view->recount();
    ASSERT_TRUE(view->updateCommand(copy));
    EXPECT_FALSE(copy.enabled);
    TVITEM sel;
    sel.mask = TVIF_STATE | TVIF_HANDLE;
    sel.hItem = nextItem(tree, TVGN_CHILD, first);
    sel.state = sel.stateMask = TVIS_SELECTED;
    SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&sel));
    view->recount();
    EXPECT_EQ(view->m_counts.selected, 1u);
    EXPECT_EQ(view->m_counts.topFiles, 1u);
    ASSERT_TRUE(view->updateCommand(copy));
    EXPECT_TRUE(copy.enabled);
    // Moving the caret moves the selection with it.
    const HTREEITEM ampSch = nextItem(tree, TVGN_CHILD, first);
    const HTREEITEM topSch = nextItem(tree, TVGN_NEXT, ampSch);
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(topSch));
    EXPECT_EQ(view->m_counts.selected, 1u);
    EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(ampSch), TVIS_SELECTED) & TVIS_SELECTED, 0);
    EXPECT_NE(SendMessage(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(topSch), TVIS_SELECTED) & TVIS_SELECTED, 0);
    ui::CommandState open;
    open.id = kCmdOpen;
    ASSERT_TRUE(view->updateCommand(open));
    EXPECT_TRUE(open.enabled);  // a schematic opens with its tool
    ui::CommandState byName;
    byName.id = kCmdByName;
    ASSERT_TRUE(view->updateCommand(byName));
    EXPECT_EQ(byName.check, 0);
    ASSERT_TRUE(view->runCommand(kCmdByName));
    EXPECT_EQ(itemText(tree, nextItem(tree, TVGN_CHILD, nextItem(tree, TVGN_ROOT, 0))), "amp.cir");
}

TEST_F(ManagerApp, ViewCommandsCopyPasteAndDeleteThroughTheOperations) {
    ASSERT_TRUE(start());
    settings().editConfirmLoc = 0;
    settings().editConfirmMove = 0;
    settings().initialView = 1;  // by name: the files right below the root
    const std::string amp = sandbox.path() + "/amp";
    std::filesystem::copy(std::string(SUITE_TEST_FIXTURES) + "/wks", amp, std::filesystem::copy_options::recursive);
    sandbox.folder("other");
    auto viewOf = [](ui::Document* doc) { return doc ? dynamic_cast<CWksTreeView*>(doc->views()[0]) : nullptr; };
    CWksTreeView* source = viewOf(app->openWorkspaceFolder(amp, nullptr));
    CWksTreeView* target = viewOf(app->openWorkspaceFolder(sandbox.path() + "/other", nullptr));
    ASSERT_TRUE(source && target);
    for (CWksTreeView* v : {source, target}) {
        v->m_viewMode = 1;
        v->rebuildTree();
    }
    ASSERT_TRUE(source->selectPath(amp + "/README"));
    EXPECT_EQ(source->selectedFiles().size(), 1u);
    // Paste (menu, toolbar, context menu, Ctrl+V) is offered once the clipboard holds items.
    auto pasteEnabled = [](CWksTreeView* v) {
        ui::CommandState paste;
        paste.id = kCmdEditPaste;
        return v->updateCommand(paste) && paste.enabled;
    };
    EXPECT_FALSE(pasteEnabled(target));
    source->editSelection(0);  // Copy
    EXPECT_TRUE(pasteEnabled(target));
    EXPECT_TRUE(pasteEnabled(source));
    target->pasteFromClipboard();
    EXPECT_EQ(sandbox.read("other/README"), "data of README\n");
    EXPECT_TRUE(std::filesystem::exists(amp + "/README"));
    EXPECT_TRUE(target->selectPath(sandbox.path() + "/other/README"));  // the tree shows it

    // A cut fades the cut file in its tree.
    ASSERT_TRUE(source->selectPath(amp + "/top.bom"));
    source->editSelection(1);
    const HTREEITEM cutItem =
        static_cast<HTREEITEM>(SendMessage(source->treeControl(), TVM_GETNEXTITEM, TVGN_CARET, 0));
    EXPECT_NE(SendMessage(source->treeControl(), TVM_GETITEMSTATE, static_cast<WPARAM>(cutItem), TVIS_CUT) & TVIS_CUT,
              0);
    EXPECT_NE(clipboardPayload(0).find("\nCUT\n"), std::string::npos);

    // A drag's payload dropped on the other view moves the file (same disk).
    ASSERT_TRUE(source->selectPath(amp + "/top.bom"));
    ClipPayload drag;
    drag.sourceWorkspace = amp;
    drag.paths = {amp + "/top.bom"};
    EXPECT_TRUE(target->dropPayload(buildClipPayload(drag), false, false));
    EXPECT_TRUE(std::filesystem::exists(sandbox.path() + "/other/top.bom"));
    EXPECT_FALSE(std::filesystem::exists(amp + "/top.bom"));
    EXPECT_FALSE(source->dropPayload(buildClipPayload(drag), false, false));  // into its own workspace: nothing

    // Delete for good, asked and answered Yes.
    ASSERT_TRUE(target->selectPath(sandbox.path() + "/other/README"));
    responder().onMessageBox(IDYES, "delete this file from disk");
    target->editSelection(2, false);
    EXPECT_FALSE(std::filesystem::exists(sandbox.path() + "/other/README"));
    EXPECT_TRUE(responder().unused().empty());
}

// Workspace > Copy to a destination typed relative to the workspace ("inner/x"): the files go
// there, and that folder, not one read again from inside it, opens as the workspace afterwards.
TEST_F(ManagerApp, WorkspaceCopyToARelativeDestinationOpensThatFolder) {
    ASSERT_TRUE(start());
    settings().openDestCopy = 1;
    const std::string amp = sandbox.path() + "/amp";
    std::filesystem::copy(std::string(SUITE_TEST_FIXTURES) + "/wks", amp, std::filesystem::copy_options::recursive);
    auto* view = dynamic_cast<CWksTreeView*>(app->openWorkspaceFolder(amp, nullptr)->views()[0]);
    ASSERT_NE(view, nullptr);
    responder().onDialog("#138").setText(1025, "inner/x").press(IDOK);
    responder().onMessageBox(IDYES, "does not exist");
    view->workspaceOperation(0);
    EXPECT_TRUE(responder().unused().empty());
    EXPECT_EQ(sandbox.read("amp/inner/x/README"), "data of README\n");
    EXPECT_FALSE(std::filesystem::exists(amp + "/inner/x/inner"));
    ui::Document* opened = app->mainFrame()->activeDocument();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->path(), amp + "/inner/x");
}

// The workspace's list in the message viewer: with a viewer running, an operation opens the
// view's link and empties the list, what the operation reports goes there, View Messages (F10)
// brings the viewer forward, and closing the program ends the list (the viewer keeps it beside
// the workspace). Without a viewer nothing is made and View Messages does nothing.
TEST_F(ManagerApp, TheWorkspacesListInTheMessageViewer) {
    fakeViewerTransport viewer;
    viewer.running = 0;
    heraldoTransport* before = setHeraldoTransport(&viewer);
    ASSERT_TRUE(start());
    settings().editConfirmLoc = 0;
    const std::string amp = sandbox.path() + "/amp";
    std::filesystem::copy(std::string(SUITE_TEST_FIXTURES) + "/wks", amp, std::filesystem::copy_options::recursive);
    auto* view = dynamic_cast<CWksTreeView*>(app->openWorkspaceFolder(amp, nullptr)->views()[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->messageViewerLink(true), nullptr) << "no viewer runs";
    ASSERT_TRUE(view->runCommand(kCmdViewMessages));
    EXPECT_TRUE(viewer.requests.empty());

    viewer.running = 0x42;
    const std::string list = amp + "/foliant.mvl";
    auto sent = [&](const std::string& part) {
        for (const auto& [packet, id] : viewer.requests)
            if (packet.find(part) != std::string::npos && packet.find("DES~=" + list) != std::string::npos) return true;
        return false;
    };
    // The operation's messages: the paste of a file onto itself warns; the warning goes to the
    // list, the prompt says so and the viewer comes forward with the list.
    view->m_viewMode = 1;
    view->rebuildTree();
    ASSERT_TRUE(view->selectPath(amp + "/README"));
    view->editSelection(0);
    responder().onMessageBox(IDOK, "Warnings were generated during processing.");
    view->pasteFromClipboard();
    EXPECT_TRUE(responder().unused().empty());
    ASSERT_FALSE(responder().boxes().empty());
    EXPECT_EQ(responder().boxes().back().caption, "Workspace Manager") << "the prompt is the program's";
    EXPECT_TRUE(sent("MW_SET_DESIGN")) << "the link names the workspace's list";
    EXPECT_TRUE(sent("MW_CLEAR")) << "each operation starts the list afresh";
    EXPECT_TRUE(sent("MW_DISPLAY")) << "the warning is in the list";
    EXPECT_TRUE(sent("MW_ON_TOP")) << "the prompt ends with View Messages";
    // View Messages (menu, F10): the viewer comes forward again.
    viewer.requests.clear();
    ASSERT_TRUE(view->runCommand(kCmdViewMessages));
    EXPECT_TRUE(sent("MW_ON_TOP"));
    // The program goes: the list ends in the viewer first.
    SendMessage(app->mainFrame()->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(sent("MW_END_DESIGN"));
    setHeraldoTransport(before);
}

TEST_F(ManagerApp, ContextMenuRunsTheChosenCommand) {
    ASSERT_TRUE(start());
    settings().editConfirmLoc = 0;
    const std::string amp = sandbox.path() + "/amp";
    std::filesystem::copy(std::string(SUITE_TEST_FIXTURES) + "/wks", amp, std::filesystem::copy_options::recursive);
    ui::Document* doc = app->openWorkspaceFolder(amp, nullptr);
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CWksTreeView*>(doc->views()[0]);
    ASSERT_NE(view, nullptr);
    view->m_viewMode = 1;
    view->rebuildTree();
    ASSERT_TRUE(view->selectPath(amp + "/README"));
    RECT r{};
    const HWND tree = view->treeControl();
    // The selected item's row: a click there keeps the selection.
    HTREEITEM item = static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    *reinterpret_cast<HTREEITEM*>(&r) = item;
    ASSERT_TRUE(SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tree, &pt);
    responder().onPopupMenu(kCmdEditCopy);
    view->showContextMenu(pt);
    EXPECT_NE(clipboardPayload(0).find(amp + "/README\n"), std::string::npos);
    EXPECT_TRUE(responder().unused().empty());
}

namespace {

// A symbol library of the library format: the index, then the definitions one after the other.
std::string symbolLibrary(const std::vector<std::pair<std::string, std::string>>& definitions) {
    std::string index = "*version 8.0 0\n@index\n", bodies;
    for (const auto& [name, body] : definitions) {
        const std::string definition = "*symbol " + name + "\n" + body;
        index +=
            "symloc " + name + " " + std::to_string(bodies.size()) + " " + std::to_string(definition.size()) + "\n";
        bodies += definition;
    }
    return index + bodies;
}

// A one-page design placing the parts named.
std::string designUsing(const std::vector<std::string>& symbols) {
    std::string page = "*page 1\n";
    for (std::size_t i = 0; i < symbols.size(); ++i)
        page += "part " + std::to_string(i + 1) + " " + symbols[i] + " X" + std::to_string(i + 1) + " 0 0\n";
    return "*version 16.6 1\n@libraries\n@index\npageloc   1        0       " + std::to_string(page.size()) +
           " Main page\n" + page;
}

std::string dialogText(HWND dialog, int id) {
    char buffer[2048] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

}  // namespace

// The settings file's global part libraries are known from the start: Delete asks before one of
// them goes, and Skip keeps it.
TEST_F(ManagerApp, DeletingAGlobalLibraryAsksFirst) {
    const std::string wks = sandbox.folder("designs/amp");
    const std::string lib = sandbox.file("designs/amp/lib.slb", symbolLibrary({{"R", "a COMPONENT=RPKG\n"}}));
    sandbox.file("designs/amp/notes.txt", "n\n");
    settingsFile = sandbox.file("Kelbor.ini", "[KELBOR]\nLIBPATH=\"" + sandbox.folder("syslib") +
                                                  "\"\n[Part Libs]\nLIB1=" + wks + "/lib [.slb]\n");
    sandbox.setEnv("KELBORINIPATH", settingsFile);  // the part libraries are the suite file's
    ASSERT_TRUE(start());
    settings().editConfirmLoc = 0;
    auto* view = dynamic_cast<CWksTreeView*>(app->openWorkspaceFolder(wks, nullptr)->views()[0]);
    ASSERT_NE(view, nullptr);
    view->m_viewMode = 1;
    view->rebuildTree();
    ASSERT_TRUE(view->selectPath(lib));
    std::string shown;
    responder()
        .onDialog("#176")
        .call([&](HWND dialog) { shown = dialogText(dialog, IDC_WARN_TEXT); })
        .press(IDC_WARN_SKIP);
    ASSERT_TRUE(view->runCommand(kCmdEditDelete));
    EXPECT_NE(shown.find("delete file\n\n'" + lib + "'\n\nwhich is configured as a global library."), std::string::npos)
        << shown;
    EXPECT_TRUE(std::filesystem::exists(lib));
    EXPECT_TRUE(responder().unused().empty());
}

// Workspace > Copy with "Workspace, External and System libraries" takes no global library along:
// beside the copy it writes a library of the definitions the design uses, which the copy names.
TEST_F(ManagerApp, WorkspaceCopyWithSystemLibrariesWritesTheLocalizedLibrary) {
    const std::string syslib = sandbox.folder("syslib");
    sandbox.file(
        "syslib/parts.slb",
        symbolLibrary({{"R", "a COMPONENT=RPKG\n"}, {"C", "a COMPONENT=CPKG\n"}, {"L", "a COMPONENT=LPKG\n"}}));
    const std::string wks = sandbox.folder("designs/amp");
    sandbox.file("designs/amp/amp.sch", designUsing({"R", "L"}));
    // The files the settings name for the layout tool go along too: its map file and the component
    // descriptions, from the library path.
    sandbox.file("syslib/board.map", "map\n");
    sandbox.file("syslib/user.cdf", "cdf\n");
    settingsFile =
        sandbox.file("Kelbor.ini", "[KELBOR]\nLIBPATH=\"" + syslib +
                                       "\"\n[Part Libs]\nLIB1=parts [.slb]\n[DRAFTWORKS]\nLAYOUTFORMAT=Board\n"
                                       "[DRAFTWORKS INTERFACES]\nBoard=board.exe MAPFILE:board.map /q\n");
    sandbox.setEnv("KELBORINIPATH", settingsFile);
    ASSERT_TRUE(start());
    settings().openDestCopy = 0;
    auto* view = dynamic_cast<CWksTreeView*>(app->openWorkspaceFolder(wks, nullptr)->views()[0]);
    ASSERT_NE(view, nullptr);
    const std::string destination = sandbox.path() + "/copy";
    responder()
        .onDialog("#138")
        .setText(IDC_WKS_DEST, destination)
        .check(IDC_WKS_SCOPE_ALL)
        .selectString(IDC_WKS_LEVEL, "Workspace, External and System")
        .press(IDOK);
    responder().onMessageBox(IDOK, "Simulation data must be current");
    responder().onMessageBox(IDYES, "does not exist");
    ASSERT_TRUE(view->runCommand(kCmdWksCopy));
    const std::string localized = destination + "/sys_libs" + syslib + "/parts.slb";
    ASSERT_TRUE(std::filesystem::exists(localized));
    const std::string text = testsupport::readFile(localized);
    // The definitions under the names the design uses them by, one after the other; C is left out.
    EXPECT_EQ(text,
              "*version 8.0 0000000000\n@index\nsymloc R 0 27  \nsymloc L 27 27  \n*symbol R\na COMPONENT=RPKG\n"
              "*symbol L\na COMPONENT=LPKG\n");
    const std::string copied = sandbox.read("copy/amp.sch");
    // Named from the design's own folder: the copy finds it wherever the copy goes.
    EXPECT_NE(copied.find("@libraries\n\"sys_libs" + syslib + "/parts\"  [.slb]\n"), std::string::npos) << copied;
    EXPECT_EQ(testsupport::readFile(destination + "/sys_libs/board.map"), "map\n");
    EXPECT_EQ(testsupport::readFile(destination + "/sys_libs/user.cdf"), "cdf\n");
    EXPECT_TRUE(responder().unused().empty());
}

// The same copy of a design with a block below it: the block takes R from the part library. When
// the top design's own library also holds a symbol R, only the top design names the localized
// library (the block keeps finding R where it did); otherwise both name it.
TEST_F(ManagerApp, WorkspaceCopyNamesTheLocalizedLibraryOnlyInTheTopDesignWhenItsOwnLibraryHasTheName) {
    const std::string syslib = sandbox.folder("syslib");
    sandbox.file("syslib/parts.slb", symbolLibrary({{"R", "a COMPONENT=RPKG\n"}, {"C", "a COMPONENT=CPKG\n"}}));
    settingsFile = sandbox.file("Kelbor.ini", "[KELBOR]\nLIBPATH=\"" + syslib + "\"\n[Part Libs]\nLIB1=parts [.slb]\n");
    sandbox.setEnv("KELBORINIPATH", settingsFile);
    ASSERT_TRUE(start());
    settings().openDestCopy = 0;
    struct Case {
        const char* name;
        const char* ownSymbol;  // the one symbol of the top design's own library
        bool blockNamesIt;
    };
    for (const Case& c : {Case{"clash", "R", false}, Case{"noclash", "Q", true}}) {
        SCOPED_TRACE(c.name);
        const std::string wks = sandbox.folder(std::string("designs/") + c.name);
        sandbox.file(std::string("designs/") + c.name + "/own.slb",
                     symbolLibrary({{c.ownSymbol, "a COMPONENT=OWNPKG\n"}}));
        const std::string page = std::string("*page 1\npart 1 ") + c.ownSymbol + " X1 0 0\n";
        sandbox.file(
            std::string("designs/") + c.name + "/top.sch",
            "*version 16.6 1\n@views\nblock=sub\n@libraries\n\"own\"  [.slb]\n@index\npageloc   1        0       " +
                std::to_string(page.size()) + " Main page\n" + page);
        sandbox.file(std::string("designs/") + c.name + "/sub.sch", designUsing({"R"}));
        auto* view = dynamic_cast<CWksTreeView*>(app->openWorkspaceFolder(wks, nullptr)->views()[0]);
        ASSERT_NE(view, nullptr);
        const std::string destination = sandbox.path() + "/copy-" + c.name;
        responder()
            .onDialog("#138")
            .setText(IDC_WKS_DEST, destination)
            .check(IDC_WKS_SCOPE_ALL)
            .selectString(IDC_WKS_LEVEL, "Workspace, External and System")
            .press(IDOK);
        responder().onMessageBox(IDOK, "Simulation data must be current");
        responder().onMessageBox(IDYES, "does not exist");
        ASSERT_TRUE(view->runCommand(kCmdWksCopy));
        const std::string localizedLine = "\"sys_libs" + syslib + "/parts\"  [.slb]\n";
        EXPECT_EQ(testsupport::readFile(destination + "/sys_libs" + syslib + "/parts.slb"),
                  "*version 8.0 0000000000\n@index\nsymloc R 0 27  \n*symbol R\na COMPONENT=RPKG\n");
        const std::string top = sandbox.read("copy-" + std::string(c.name) + "/top.sch");
        EXPECT_NE(top.find(localizedLine), std::string::npos) << top;
        const std::string block = sandbox.read("copy-" + std::string(c.name) + "/sub.sch");
        EXPECT_EQ(block.find(localizedLine) != std::string::npos, c.blockNamesIt) << block;
        EXPECT_TRUE(responder().unused().empty());
    }
}

namespace {

// The texts of a popup menu's entries, in order ("-" for a separator).
std::vector<std::string> popupTexts(HMENU menu, const std::string& popup) {
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (text != popup) continue;
        HMENU sub = GetSubMenu(menu, i);
        for (int j = 0; j < GetMenuItemCount(sub); ++j) {
            char item[128] = {};
            GetMenuString(sub, static_cast<UINT>(j), item, sizeof item, MF_BYPOSITION);
            out.push_back(*item ? item : "-");
        }
    }
    return out;
}

// A key pressed in the tree, taken by the program's loop as a user's key is.
void pressKey(HWND tree, UINT vk, bool shift = false, bool ctrl = false) {
    plat::setKeyState(VK_SHIFT, shift);
    plat::setKeyState(VK_CONTROL, ctrl);
    PostMessage(tree, WM_KEYDOWN, vk, 0);
    plat::pumpPending();
    plat::setKeyState(VK_SHIFT, false);
    plat::setKeyState(VK_CONTROL, false);
}

}  // namespace

// Every command of the workspace window has a way in: the menus show Delete, Localize, Go To
// Definition, Properties, Delete..., Restore..., Add Object..., Refresh and Expand Item; Del sends a
// file to the trash and Shift+Del deletes one for good after asking; Refresh shows a file that came
// into the folder; Add Object copies a file in; Expand Item opens a design's dependencies.
TEST_F(ManagerApp, WorkspaceCommandsHaveMenusAndKeys) {
    ASSERT_TRUE(start());
    app->installLoopHooks();
    settings().editConfirmLoc = 0;
    const std::string amp = sandbox.path() + "/amp";
    std::filesystem::copy(std::string(SUITE_TEST_FIXTURES) + "/wks", amp, std::filesystem::copy_options::recursive);
    auto* view = dynamic_cast<CWksTreeView*>(app->openWorkspaceFolder(amp, nullptr)->views()[0]);
    ASSERT_NE(view, nullptr);
    const HMENU menu = app->mainFrame()->currentMenu();
    EXPECT_EQ(popupTexts(menu, "&Edit"),
              (std::vector<std::string>{"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V", "-", "&Delete\tDel", "-",
                                        "&Localize", "&Go To Definition", "-", "P&roperties"}));
    // Each menu of the bar has a key of its own: Alt and that letter open it and no other.
    for (const HMENU bar : {app->mainFrame()->currentMenu()}) {
        std::map<char, std::string> taken;
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            char text[128] = {};
            GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            const char* amp = std::strchr(text, '&');
            ASSERT_NE(amp, nullptr) << text;
            const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(amp[1])));
            EXPECT_TRUE(taken.emplace(key, text).second) << text << " and " << taken[key] << " share Alt+" << key;
        }
    }
    EXPECT_EQ(popupTexts(menu, "W&orkspace"),
              (std::vector<std::string>{"&Copy...", "&Move...", "&Delete...", "&Archive...", "&Restore...", "-",
                                        "Add &Object..."}));
    const std::vector<std::string> viewMenu = popupTexts(menu, "&View");
    for (const char* entry : {"By &Category", "By &Name", "&Refresh", "&Expand Item", "&View Messages\tF10"})
        EXPECT_NE(std::find(viewMenu.begin(), viewMenu.end(), entry), viewMenu.end()) << entry;

    view->m_viewMode = 1;
    view->rebuildTree();
    const HWND tree = view->treeControl();
    // Del: to the trash, without a question.
    ASSERT_TRUE(view->selectPath(amp + "/top.bom"));
    pressKey(tree, VK_DELETE);
    EXPECT_FALSE(std::filesystem::exists(amp + "/top.bom"));
    EXPECT_TRUE(std::filesystem::exists(trashFolderFor(amp + "/README") + "/files/top.bom"));
    // Shift+Del: asked, then gone for good.
    ASSERT_TRUE(view->selectPath(amp + "/top.edf"));
    responder().onMessageBox(IDYES, "delete this file from disk");
    pressKey(tree, VK_DELETE, true);
    EXPECT_FALSE(std::filesystem::exists(amp + "/top.edf"));
    EXPECT_FALSE(std::filesystem::exists(trashFolderFor(amp + "/README") + "/files/top.edf"));

    // Refresh shows what came into the folder since it was read.
    sandbox.file("amp/later.txt", "later\n");
    EXPECT_FALSE(view->selectPath(amp + "/later.txt"));
    ASSERT_TRUE(view->runCommand(ID_REFRESH));
    EXPECT_TRUE(view->selectPath(amp + "/later.txt"));

    // Add Object: a file from elsewhere joins the workspace and shows in its tree.
    const std::string outside = sandbox.file("elsewhere/extra.txt", "extra\n");
    responder()
        .onDialog("#141")
        .setText(IDC_ADD_PATH, "/no/such/file")
        .press(IDOK)
        .setText(IDC_ADD_PATH, outside)
        .selectString(IDC_ADD_LEVEL, "None")
        .press(IDOK);
    responder().onMessageBox(IDOK, "Could not open the specified file.");
    ASSERT_TRUE(view->runCommand(ID_ADD_OBJECT));
    EXPECT_EQ(sandbox.read("amp/extra.txt"), "extra\n");
    EXPECT_TRUE(view->selectPath(amp + "/extra.txt"));

    // Expand Item: the selected design shows what it depends on, all the way down.
    ASSERT_TRUE(view->selectPath(amp + "/top.sch"));
    const HTREEITEM design = static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    ASSERT_TRUE(view->runCommand(ID_EXPAND_ITEM));
    EXPECT_NE(SendMessage(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(design), TVIS_EXPANDED) & TVIS_EXPANDED, 0);
    const HTREEITEM first =
        static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(design)));
    ASSERT_NE(first, 0u);
    EXPECT_NE(itemText(tree, first), kPlaceholderText);
    EXPECT_TRUE(responder().unused().empty());
    app->removeLoopHooks();
}

// File > New Workspace makes the folder of the name typed below the current folder (or below a
// location typed first) and opens it; a name already there is opened only when the user says so.
// File > Open Workspace opens a folder, and makes a missing one after asking.
TEST_F(ManagerApp, NewAndOpenWorkspaceDialogsMakeAndOpenTheFolder) {
    ASSERT_TRUE(start());
    ASSERT_EQ(::chdir(sandbox.path().c_str()), 0);
    auto openedPath = [&] {
        ui::Document* d = app->mainFrame()->activeDocument();
        return d ? d->path() : std::string();
    };
    responder().onDialog("#134").type(IDC_NEW_NAME, "amp").type(IDC_NEW_DESCRIPTION, "an amplifier").press(IDOK);
    SendMessage(app->mainFrame()->hwnd(), WM_COMMAND, ID_NEW_WORKSPACE, 0);
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.path() + "/amp"));
    EXPECT_EQ(openedPath(), sandbox.path() + "/amp");

    // A location typed, then a name: the folder is made below the location, all the way down.
    std::string shown;
    responder()
        .onDialog("#134")
        .setText(IDC_NEW_LOCATION, sandbox.path() + "/projects/2026")
        .type(IDC_NEW_NAME, "filter")
        .call([&](HWND dlg) { shown = dialogText(dlg, IDC_NEW_LOCATION); })
        .press(IDOK);
    SendMessage(app->mainFrame()->hwnd(), WM_COMMAND, ID_NEW_WORKSPACE, 0);
    EXPECT_EQ(shown, sandbox.path() + "/projects/2026/filter");
    EXPECT_EQ(openedPath(), sandbox.path() + "/projects/2026/filter");

    // "amp" is there: No keeps the dialog, Yes opens it as it is.
    ASSERT_EQ(::chdir(sandbox.path().c_str()), 0);
    responder().onDialog("#134").type(IDC_NEW_NAME, "amp").press(IDOK).press(IDOK);
    responder().onMessageBox(IDNO, "Location already exists.");
    responder().onMessageBox(IDYES, "Location already exists.");
    SendMessage(app->mainFrame()->hwnd(), WM_COMMAND, ID_NEW_WORKSPACE, 0);
    EXPECT_EQ(openedPath(), sandbox.path() + "/amp");
    EXPECT_EQ(app->openWorkspaceCount(), 2);

    // Open Workspace: a missing folder is made after asking; Cancel opens nothing.
    responder().onDialog("#135").setText(IDC_OPEN_LOCATION, sandbox.path() + "/later/").press(IDOK);
    responder().onMessageBox(IDYES, "does not exist");
    SendMessage(app->mainFrame()->hwnd(), WM_COMMAND, ID_OPEN_WORKSPACE, 0);
    EXPECT_EQ(openedPath(), sandbox.path() + "/later");
    responder().onDialog("#135").press(IDCANCEL);
    SendMessage(app->mainFrame()->hwnd(), WM_COMMAND, ID_OPEN_WORKSPACE, 0);
    EXPECT_EQ(app->openWorkspaceCount(), 3);
    EXPECT_TRUE(responder().unused().empty());
}

// A workspace window maximised by the user makes the next one open maximised, also after the
// program was closed and started again.
TEST_F(ManagerApp, AMaximisedWorkspaceWindowStaysSoAfterARestart) {
    ASSERT_TRUE(start());
    const std::string first = sandbox.folder("first"), second = sandbox.folder("second");
    ui::Document* doc = app->openWorkspaceFolder(first, nullptr);
    ASSERT_NE(doc, nullptr);
    ui::MainFrame* frame = app->mainFrame();
    SendMessage(frame->mdiClient(), WM_MDIMAXIMIZE, static_cast<WPARAM>(doc->views()[0]->frame()->hwnd()), 0);
    ASSERT_TRUE(frame->childrenMaximized());
    SendMessage(frame->hwnd(), WM_CLOSE, 0, 0);
    app->exitInstance();
    delete app->mainFrame();
    app->setMainFrame(nullptr);
    app.reset();

    app = std::make_unique<CDesignMgrApp>();
    ASSERT_TRUE(start());
    ui::Document* again = app->openWorkspaceFolder(second, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(app->mainFrame()->childrenMaximized());
    RECT client{}, child{};
    GetClientRect(app->mainFrame()->mdiClient(), &client);
    GetWindowRect(again->views()[0]->frame()->hwnd(), &child);
    EXPECT_EQ(child.right - child.left, client.right - client.left);
    EXPECT_EQ(child.bottom - child.top, client.bottom - client.top);
}

// A new user starts the manager before the editor: the user's own settings file is made from the
// installation's defaults and names the editor beside the manager, so a design opens with it.
TEST_F(ManagerApp, AFirstStartFindsTheEditorBesideIt) {
    const std::string root = sandbox.useOwnInstallRoot("install");
    sandbox.file("install/share/kelbor/Kelbor.ini", "[KELBOR]\n");
    sandbox.folder("install/share/kelbor/lib");
    const std::string editor = sandbox.file("install/bin/draftwell", "#!/bin/sh\n");
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    ASSERT_TRUE(app->initInstance({}, SW_SHOWNORMAL));
    EXPECT_EQ(app->m_settingsFile, sandbox.configFolder() + "/kelbor/Kelbor.ini");
    EXPECT_TRUE(isToolAvailable(0, app->m_settingsFile)) << testsupport::readFile(app->m_settingsFile);
    EXPECT_EQ(plat::profileGet(app->m_settingsFile, "KELBOR", "DRAFTWORKSCMD", ""), editor);
}

// Go To Definition on a file the design takes from another folder opens that folder as a
// workspace with the file selected.
TEST_F(ManagerApp, GoToDefinitionOpensTheWorkspaceOfAnOutsideFile) {
    ASSERT_TRUE(start());
    settings().initialView = 1;  // by name: the files right below the root
    const std::string lib = sandbox.folder("lib");
    const std::string part = sandbox.file("lib/sub.sch", "*version 16.6 1\n");
    const std::string design = sandbox.file("amp/main.sch", "*version 16.6 1\n@views\nchild=" + lib + "/sub\n");
    auto* view = dynamic_cast<CWksTreeView*>(app->openWorkspaceFolder(sandbox.path() + "/amp", nullptr)->views()[0]);
    ASSERT_NE(view, nullptr);
    view->m_viewMode = 1;
    view->rebuildTree();
    ASSERT_TRUE(view->selectPath(design));
    ASSERT_TRUE(view->runCommand(ID_EXPAND_ITEM));
    ASSERT_TRUE(view->selectPath(part));  // the design's dependency, outside the workspace
    ui::CommandState go;
    go.id = ID_GO_TO_DEFINITION;
    ASSERT_TRUE(view->updateCommand(go));
    EXPECT_TRUE(go.enabled);
    ASSERT_TRUE(view->runCommand(ID_GO_TO_DEFINITION));
    EXPECT_EQ(app->openWorkspaceCount(), 2);
    ui::Document* opened = app->mainFrame()->activeDocument();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->path(), lib);
    auto* libView = dynamic_cast<CWksTreeView*>(opened->views()[0]);
    ASSERT_NE(libView, nullptr);
    EXPECT_EQ(libView->selectedFiles(),
              std::vector<fileItem*>{dynamic_cast<CWksTreeDoc*>(opened)->m_workspace->findItem(part.c_str())});
}

namespace {

// A double click of the left button on an item's label, as the mouse gives it to the tree.
void doubleClickItem(HWND tree, HTREEITEM item) {
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = item;
    ASSERT_TRUE(SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    POINT screen{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tree, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessage(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(tree, WM_LBUTTONUP, 0, at);
    SendMessage(tree, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessage(tree, WM_LBUTTONUP, 0, at);
}

HTREEITEM childNamed(HWND tree, HTREEITEM parent, const std::string& text) {
    for (HTREEITEM c = nextItem(tree, TVGN_CHILD, parent); c; c = nextItem(tree, TVGN_NEXT, c))
        if (itemText(tree, c) == text) return c;
    return 0;
}

bool expanded(HWND tree, HTREEITEM item) {
    return (SendMessage(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// The board starter design and a user file in a workspace of their own, opened in the program:
// its tree, filled.
HWND openBoardWorkspace(CDesignMgrApp& app, testsupport::Sandbox& sandbox, CWksTreeView** view) {
    const std::string folder = sandbox.folder("board");
    std::filesystem::copy_file(std::string(SUITE_TEST_FIXTURES) + "/board/starter.sch", folder + "/starter.sch");
    sandbox.file("board/notes.xyz", "n");
    ui::Document* doc = app.openWorkspaceFolder(folder, nullptr);
    *view = doc ? dynamic_cast<CWksTreeView*>(doc->views()[0]) : nullptr;
    if (!*view) return 0;
    const HWND tree = (*view)->treeControl();
    if (!nextItem(tree, TVGN_ROOT, 0)) (*view)->rebuildTree();
    return tree;
}

}  // namespace

// A double click on a design the editor saved, or on a user file, opens it and leaves its node as
// it was; on a category it opens the category as the tree always does.
TEST_F(ManagerApp, ADoubleClickOpensATopLevelFileInsteadOfExpandingIt) {
    ASSERT_TRUE(start());
    CWksTreeView* view = nullptr;
    const HWND tree = openBoardWorkspace(*app, sandbox, &view);
    ASSERT_NE(tree, 0u);
    const std::string folder = sandbox / "board";
    const HTREEITEM root = nextItem(tree, TVGN_ROOT, 0);
    std::vector<std::vector<std::string>> launched;
    const documentLauncher old = setDocumentLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return 0;
    });

    const HTREEITEM user = childNamed(tree, root, "User Files");
    ASSERT_NE(user, 0u);
    doubleClickItem(tree, user);
    EXPECT_TRUE(expanded(tree, user));  // a category opens
    const HTREEITEM notes = childNamed(tree, user, "notes.xyz");
    ASSERT_NE(notes, 0u);
    doubleClickItem(tree, notes);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].back(), folder + "/notes.xyz");

    const HTREEITEM designs = childNamed(tree, root, "Draftworks");
    ASSERT_NE(designs, 0u);
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(designs));
    const HTREEITEM starter = childNamed(tree, designs, "starter.sch");
    ASSERT_NE(starter, 0u);
    ASSERT_NE(nextItem(tree, TVGN_CHILD, starter), 0u) << "the design's node has dependencies to show";
    doubleClickItem(tree, starter);
    EXPECT_FALSE(expanded(tree, starter));
    EXPECT_EQ(nextItem(tree, TVGN_CARET, 0), starter);
    setDocumentLauncher(old);
}

// Files another program added or removed show when the user comes back to the program, with the
// open nodes still open.
TEST_F(ManagerApp, ComingBackToTheProgramShowsTheFolderAsItIsNow) {
    ASSERT_TRUE(start());
    CWksTreeView* view = nullptr;
    const HWND tree = openBoardWorkspace(*app, sandbox, &view);
    ASSERT_NE(tree, 0u);
    const std::string folder = sandbox / "board";
    HTREEITEM user = childNamed(tree, nextItem(tree, TVGN_ROOT, 0), "User Files");
    ASSERT_NE(user, 0u);
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(user));
    ASSERT_NE(childNamed(tree, user, "notes.xyz"), 0u);

    sandbox.file("board/added.xyz", "from outside");
    std::filesystem::remove(folder + "/notes.xyz");
    // What the screen layer posts when the user brings the frame to the front.
    PostMessage(app->frame()->hwnd(), WM_ACTIVATEAPP, TRUE, 0);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    user = childNamed(tree, nextItem(tree, TVGN_ROOT, 0), "User Files");
    ASSERT_NE(user, 0u);
    EXPECT_TRUE(expanded(tree, user));
    EXPECT_NE(childNamed(tree, user, "added.xyz"), 0u);
    EXPECT_EQ(childNamed(tree, user, "notes.xyz"), 0u);
}
