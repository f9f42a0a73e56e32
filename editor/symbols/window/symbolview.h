// The symbol library's window: the second kind of document of the editor. A symbol library is a
// `CSymDoc` shown by one `CSymView`; only one library is edited at a time (the application closes
// the previous one). The view hosts an editing window of symbol kind (`schWnd` of kind 1) whose
// action manager is the symbol editor's (`symAct`); the library, the symbol being edited and all
// editing data live in that manager's state. The view forwards the mouse, scroll, timer and paint
// messages to the editing window but not the keys (the symbol editor reads them itself), and runs
// the symbol menu's commands inside the symbol editor's command bracket.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/frame.h"

class schWnd;
class symAct;
class symState;
class toolLink;
struct symViewFacts;

class CSymView;

class CSymDoc : public ui::Document {
public:
    CSymDoc();
    ~CSymDoc() override;
    // A new library: the view starts one when it is made.
    bool onNewDocument() override;
    // Refuses a file that is not a readable symbol library (named in a box); the view's window
    // opens it for editing when it is made.
    bool onOpenDocument(const std::string& path) override;
    // Closing: the save question of the part being edited, then of the library; Cancel on either
    // (or a save that failed) keeps the library open.
    bool saveModified() override;
    bool onSaveDocument(const std::string& path) override;
    // The document's view when it is a symbol view, else null.
    CSymView* symbolView() const;
    // The library the view edits (its file's path; empty for none or a new library).
    std::string libraryOfView() const;
    // The library file the view opens when it is made (empty: a new library).
    const std::string& pendingPath() const { return pending_; }

private:
    std::string pending_;
};

class CSymView : public ui::View {
public:
    CSymView();
    ~CSymView() override;
    void onInitialUpdate() override;
    void onUpdate(ui::View* sender, LPARAM hint) override;
    void onActivateView(bool active) override;
    void onDraw(HDC hdc) override;
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The symbol-editor state of the window, null when the window is not of symbol kind or has no
    // action manager.
    symState* editState() const;
    schWnd* editing() const { return editing_.get(); }
    symAct* actions() const;
    // Opens the library into the window: 0, or 1 when it could not be opened.
    int openLibrary(const std::string& path);
    // Edits the library's symbol of that name in the window (the changed symbol shown before is
    // asked about first): 0, or 1 when it is not the symbol shown afterwards.
    int editPart(const std::string& name);
    // Remembers the command Repeat runs and shows it on the status line.
    void setRepeatCommand(int id);
    // Esc: the running operation is cancelled, though the window never receives the key.
    void cancelOperation();
    // Graphics > Repeat and a right double click: the remembered command posted to the main
    // window, run once more with the repeat flag set.
    void repeatLast();
    // Every command of the symbol menu, bar and keys runs in the command bracket; the update rules
    // answer for the commands of the symbol menu.
    bool runCommand(UINT id) override;
    bool updateCommand(ui::CommandState& state) override;
    symViewFacts facts() const;
    int repeatFlag() const { return repeatFlag_; }

protected:
    void windowGone() override;

private:
    // The handlers of the table's bodies. The routing (these, runCommand, updateCommand and facts)
    // is symbolrouting.cpp's, above the table, whose bodies stand on this header.
    void addCommands();
    bool dispatch(UINT id);
    std::unique_ptr<schWnd> editing_;
    int bodyRan_ = 0;
    int repeatFlag_ = 0;
    bool activated_ = false;
};

// The symbol-editor state of a symbol window; null without one or for another kind of window.
symState* symStateOf(ui::View& view);

// The bodies of the symbol window's table that need more than its state: the window's document,
// its dialogs' owner, the program.
namespace symbody {
void close(ui::View& view, UINT id, int repeat);
void save(ui::View& view, UINT id, int repeat);
void saveAs(ui::View& view, UINT id, int repeat);
void viewMessages(ui::View& view, UINT id, int repeat);
void cut(ui::View& view, UINT id, int repeat);
void alignHorizontal(ui::View& view, UINT id, int repeat);
void alignVertical(ui::View& view, UINT id, int repeat);
void insertPicture(ui::View& view, UINT id, int repeat);
void boundingBox(ui::View& view, UINT id, int repeat);
void origin(ui::View& view, UINT id, int repeat);
void displayOptions(ui::View& view, UINT id, int repeat);
void autoRepeat(ui::View& view, UINT id, int repeat);
void panZoom(ui::View& view, UINT id, int repeat);
void displayPreferences(ui::View& view, UINT id, int repeat);
void newSchematicWindow(ui::View& view, UINT id, int repeat);
void cancel(ui::View& view, UINT id, int repeat);
void repeat(ui::View& view, UINT id, int repeat);
}  // namespace symbody

namespace draftwellsym {
// Every symbol window showing the library of this path is drawn again.
void refreshSymbolWindowsOf(const std::string& libraryPath);
// The symbol window on the named symbol of the library: the window that exists comes to the
// front (its library replaced by this one when it edits another), else a window is opened on the
// library. The window, or null when the library or the symbol could not be opened there.
CSymView* openSymbolWindow(const std::string& libraryPath, const std::string& name);
// What the symbol editor needs of the program: the dialogs of its part commands and of Change, the
// library host (document path, title, status, recent files), the save questions of closing, the
// command bracket's mode-keeping commands, and its drawing actions. Installed at the start and
// removed at the exit.
void installSymbolEditor();
void removeSymbolEditor();
// The tool link the symbol editor's Model and Stimulus reach the suite's model and stimulus editors
// through (null: none, and those commands say the editors are not here); the previous one.
toolLink* setSymbolToolLink(toolLink* link);
}  // namespace draftwellsym
