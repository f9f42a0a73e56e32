// The symbol library window without the program: the frame layer's main frame and a template of
// symbol library documents whose windows are `CSymView`s, the editor's session objects (settings,
// layers, screen, cursors, edge scrolling) made as the program makes them at its start, and the
// symbol editor's dialogs and hosts installed as at the program's start. What a command body
// reaches of the program comes from the host's command context: the main window, the status line,
// the child windows and the symbol libraries' template; File > New of a library is answered as the
// program answers it. There are no design windows, no open designs and no message list: a body
// that asks for them finds none. The test base beside it gives the sandbox, a fresh window layer
// whose failures fail the test, scripted boxes and the fixtures.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/commandframe/commandcontext.h"
#include "editor/commandframe/commandids.h"
#include "editor/commandframe/programframe.h"
#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/gui/dialog.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/liblist.h"
#include "editor/symbols/window/symbolview.h"
#include "editor/window/autopan.h"
#include "editor/window/schwnd.h"
#include "messages/application.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/ui/backend.h"
#include "platform/ui/frame.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

class symbolHost : public commandContext {
public:
    symbolHost() {
        caption_ = defaultCaption();
        setDefaultCaption(productName);
        theCfgStore.load("", productName);
        theLayers().load("");
        screen_ = std::make_unique<screenInfo>();
        cursor_ = std::make_unique<cursorMgr>();
        modeless_ = std::make_unique<modelessDialogs>();
        edgeScroll_ = std::make_unique<autoPan>(cfg_AutoPanSize.value, cfg_AutoPanSensitivity.value, 2, 0);
        setEdgeScroller(edgeScroll_.get());
        registerFoundationResources();
        draftwellsym::installSymbolEditor();

        application_ = std::make_unique<ui::Application>("Kelbor", productName);
        libraries_ = &application_->addTemplate(std::make_unique<ui::DocTemplate>(
            ui::DocTemplateInfo{"", "new", "Symbol Libraries (*.slb)", ".slb"},
            [] { return std::make_unique<CSymDoc>(); }, [] { return new CSymView; }));
        // File > New of a library is the program's command: a window on a new library.
        application_->onCommand(symcmd::fileNew, [this] { libraries_->openDocumentFile(std::string()); });
        frame_ = new hostFrame(*this);
        if (frame_->create("Symbol window host", "", RECT{40, 40, 1000, 760}, true)) {
            application_->setMainFrame(frame_);
            // The owner of the dialogs opened without one, as in the program.
            msgSetMainWindow(frame_->hwnd());
            ShowWindow(frame_->hwnd(), SW_SHOWNORMAL);
        }
        setProgramContext(this);
        setProgramFrame(frame_);
    }
    // The windows and documents close, then the session objects go as at the program's exit.
    ~symbolHost() override {
        for (;;) {
            const std::vector<ui::Document*> docs = libraries_ ? libraries_->documents() : std::vector<ui::Document*>{};
            if (docs.empty()) break;
            docs.back()->closeAllViews();
            if (libraries_->documents().size() == docs.size()) libraries_->removeDocument(docs.back());
        }
        setProgramFrame(nullptr);
        msgSetMainWindow(0);
        if (frame_) {
            if (IsWindow(frame_->hwnd())) DestroyWindow(frame_->hwnd());
            delete frame_;
            frame_ = nullptr;
        }
        application_.reset();
        setProgramContext(nullptr);
        draftwellsym::removeSymbolEditor();
        theSymbolLibraries().clear();
        thePackageLibraries().clear();
        setCurrentDevice(nullptr);
        schWnd::setCurrent(nullptr);
        if (edgeScroll_) edgeScroll_->stop();
        setEdgeScroller(nullptr);
        edgeScroll_.reset();
        cursor_.reset();
        modeless_.reset();
        zfilePool::destroyAll();
        screen_.reset();
        theLayers().load("");
        setDefaultCaption(caption_);
    }
    symbolHost(const symbolHost&) = delete;
    symbolHost& operator=(const symbolHost&) = delete;

    // The library opened in a symbol window of its own, made the active one; its view, null when
    // the opening was refused.
    CSymView* open(const std::string& path) {
        if (!libraries_->openDocumentFile(path)) return nullptr;
        return frame_ ? dynamic_cast<CSymView*>(frame_->activeView()) : nullptr;
    }
    // The main frame: commands go through it as through the program's menus.
    ui::MainFrame* frame() const { return frame_; }
    ui::DocTemplate* libraries() const { return libraries_; }

    // Texts put on the status line, in order; the command the frame was told a repeat runs.
    std::vector<std::string> statuses;
    UINT repeatCommand = 0;

    // ---- commandContext ----
    schematicListMgr* designList() override { return nullptr; }
    // The open designs a library change reaches: none unless a test sets them.
    openDesigns* designShell() override { return shell; }
    openDesigns* shell = nullptr;
    programSimulation* simulation() override { return nullptr; }
    HWND mainWindow() override { return frame_ ? frame_->hwnd() : 0; }
    void status(const std::string& text) override { statuses.push_back(text); }
    void showCursorPosition(bool) override {}
    std::vector<ui::ChildFrame*> windows() override {
        return frame_ ? frame_->children() : std::vector<ui::ChildFrame*>{};
    }
    curlibs* markerLibraries() override { return nullptr; }
    int loadPartLibraries() override { return 0; }
    void releaseLibraries() override {}
    int setAutoSaveInterval(int) override { return 0; }
    int countWindows(const schematic*, int) override { return 0; }
    ui::DocTemplate* symbolTemplate() override { return libraries_; }
    void newSchematic() override {}
    void designPathChanged(schematic&) override {}
    std::string settingsFile() override { return ""; }
    bool openSymbolWindow(const std::string& libraryPath, const std::string& name) override {
        return draftwellsym::openSymbolWindow(libraryPath, name) != nullptr;
    }

private:
    // The main frame with the program's side a window asks of it (every bar shown).
    class hostFrame : public ui::MainFrame, public programFrame {
    public:
        explicit hostFrame(symbolHost& host) : host_(host) {}
        int isBarVisible(int) const override { return 1; }
        void showRepeatCommand(UINT id) override { host_.repeatCommand = id; }
        void viewActivated(ui::View*, bool) override {}

    private:
        symbolHost& host_;
    };

    const char* caption_ = nullptr;
    std::unique_ptr<screenInfo> screen_;
    std::unique_ptr<cursorMgr> cursor_;
    std::unique_ptr<modelessDialogs> modeless_;
    std::unique_ptr<autoPan> edgeScroll_;
    std::unique_ptr<ui::Application> application_;
    ui::DocTemplate* libraries_ = nullptr;
    hostFrame* frame_ = nullptr;
};

// The symbol window tests' base: the sandbox (the working folder), a fresh window layer whose
// failures fail the test, scripted boxes, the settings back at their defaults afterwards, and the
// test's fixtures copied into the sandbox. The host is made by the first `open`.
class SymbolWindowTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
        startFolder_ = plat::currentFolder();
        ASSERT_TRUE(plat::setCurrentFolder(sandbox.tempFolder()));
    }
    void TearDown() override {
        host.reset();
        for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        responder.reset();
        ui::resetForTests();
        cfgStore::reset();
        if (!startFolder_.empty()) plat::setCurrentFolder(startFolder_);
    }
    // A copy of one of the test's fixtures in the sandbox; its path.
    std::string fixture(const std::string& name) {
        std::string bytes;
        if (std::FILE* f = std::fopen((std::string(SUITE_TEST_FIXTURES) + "/" + name).c_str(), "rb")) {
            char buffer[4096];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
            std::fclose(f);
        } else {
            ADD_FAILURE() << "no fixture " << name;
        }
        const std::size_t slash = name.rfind('/');
        return sandbox.file(slash == std::string::npos ? name : name.substr(slash + 1), bytes);
    }
    // The library in a symbol window of the host (made at the first call).
    CSymView* open(const std::string& path) {
        if (!host) host = std::make_unique<symbolHost>();
        return host->open(path);
    }
    ui::CommandState update(UINT id) { return host->frame()->routeUpdate(id); }
    void run(UINT id) { host->frame()->routeCommand(id); }

    std::unique_ptr<ui::ScriptedResponder> responder;
    std::unique_ptr<symbolHost> host;

private:
    std::string startFolder_;
};
