// The editor's main window as the user sees it: the MDI frame with five dockable toolbars (two of
// them carrying a combo box), the three-pane status bar, the bar sets of designs and of the symbol
// editor switched with the active window, the bars' visibility kept in the configuration, the
// repeatable command in the status bar, and the frame's commands (View > Status Bar, Toolbars...,
// symbol View > Toolbar, the Help web pages). Also the auto-save timer and the single-instance
// answer.
//
//   CTrowToolBar          a bar made from a button table (buttons, separators, embedded controls)
//   CDraftwellToolBar     the drawing bar with the part combo (CSchComboBox)
//   CDraftwellSimToolBar  the simulation bar with the marker-colour combo (COstleColorCombo)
//   draftwellStatusBar    the panes: cursor position, message, repeatable command
//   CMainFrame            the frame
//   CViewSchToolbars      View > Toolbars..., a check list of the design bars
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/designview/options/biasoptions.h"
#include "editor/commandframe/programframe.h"
#include "editor/designview/viewcommands.h"
#include "editor/draw/devices/combos.h"
#include "editor/foundation/gui/dlgmgr.h"
#include "platform/ui/bars.h"
#include "platform/ui/frame.h"

class editStatusBar;

// Commands of the frame.
constexpr UINT ID_VIEW_TOOLBARS = 59392;
constexpr UINT ID_VIEW_SYMBOL_TOOLBAR = 33053;
constexpr UINT ID_PART_COMBO = 115;
constexpr UINT ID_MARKER_COLOR = 116;
constexpr UINT ID_HELP_HOME_PAGE = 33074;
constexpr UINT ID_HELP_SUPPORT = 33075;

// Strings of the frame.
constexpr UINT IDS_FRAME_TITLE = 128;       // "Kelbor Draftworks"
constexpr UINT IDS_SCHEMATIC_DOC = 129;     // "Schematic"
constexpr UINT IDS_SYMBOL_EDITOR = 134;     // "Symbol Editor"
constexpr UINT IDS_IDLE_PROMPT = 57345;     // "For Help, Press F1"
constexpr UINT IDS_COMMAND_FORMAT = 61447;  // "Cmd: %s"
constexpr UINT IDS_BROWSER_FAILED = 61461;  // "System error launching default browser."
constexpr UINT IDS_HOME_PAGE = 33076;       // the maker's home page
constexpr UINT IDS_SUPPORT_PAGE = 33079;    // the support page

// The five bars, in the order they are made (`programBar`, whose rows the commands' tables give).
constexpr int kBarCount = programBarCount;

// One record of a button table.
struct toolButtonRecord {
    int kind;       // 1 button, 2 separator, 3 combo box, 4 edit control, 5 other control
    UINT id;        // the command, or the control's id
    int width;      // a separator's or control's width (0: the standard separator)
    DWORD style;    // the control's style
    HWND* control;  // where the control made on the bar is kept
};

class CTrowToolBar {
public:
    virtual ~CTrowToolBar() = default;
    HWND hwnd() const { return bar_; }
    void attach(HWND bar) { bar_ = bar; }
    // The command ids of the table (0 for everything but buttons), the separators' widths, and
    // the controls made over their separators: an edit control 7 pixels below the separator's
    // rectangle, a combo box's list reaching 8 times the rectangle's height less 56 below it.
    bool setButtonTable(const toolButtonRecord* table, int count);
    const std::vector<UINT>& commandIds() const { return ids_; }
    // The bar's height: its buttons', or its tallest control's.
    int height() const;

protected:
    HWND bar_ = 0;
    std::vector<UINT> ids_;
};

// The part combo of the drawing bar: a drop-down of the recent parts' names.
class CSchComboBox {
public:
    HWND hwnd = 0;
    int refilling = 0;
    // Refills the list with `names` (newest last), keeping the typed text.
    void fill(const std::vector<std::string>& names);
};

class CDraftwellToolBar : public CTrowToolBar {
public:
    // Makes the part combo (id 115, 150 wide) on button 5.
    bool createControls(HWND frame);
    // Horizontal: button 5 is a 150-pixel separator under the combo; vertical: the command 115
    // button, the combo hidden.
    void layout(bool vertical);
    int vertical = 0;
    CSchComboBox partCombo;
};

class CDraftwellSimToolBar : public CTrowToolBar {
public:
    // Makes the marker-colour combo (id 116, 75 wide, owner-drawn) on button 3 and fills it.
    bool createControls(HWND frame);
    void layout(bool vertical);
    int vertical = 0;
    COstleColorCombo markerCombo;
};

class draftwellStatusBar {
public:
    void attach(HWND bar);
    HWND hwnd() const { return bar_; }
    // "  %2ld.%2.2ld, %2ld.%2.2ld" of x and y in hundredths (a negative value shows as 0.00), in
    // pane 0.
    void setCursorPos(long x, long y);
    void setText(const char* text);  // pane 1 (null: empty)
    void setTextId(UINT id);
    void setCommandText(const char* text);  // pane 2, in the command format
    // The frame's fly-by and menu help (pane 1); the idle text ends the menu help.
    void setMenuHelp(const std::string& text);
    int show(int flag);  // the previous visibility
    int height() const;
    void showPosition(int on);
    // Makes the panes as wide as their texts need at the bar's font (never narrower than 80 and
    // 175 pixels).
    void fitPanes();

    const std::string& positionText() const { return position_; }
    const std::string& messageText() const { return message_; }
    const std::string& commandText() const { return command_; }
    int menuHelp() const { return menuHelp_; }

private:
    void update();
    HWND bar_ = 0;
    int visible_ = 1;
    std::string position_, message_, command_;
    int menuHelp_ = 0;
    int positionShown_ = 1;
    std::string menuHelpText_;
    std::string idleText_;
    std::string commandFormat_;
};

class CMainFrame : public ui::MainFrame, public programFrame {
public:
    CMainFrame();
    ~CMainFrame() override;
    bool createFrame(int showCommand);
    // The published window a later start finds (0 before createFrame).
    HWND instanceWindow() const { return instanceWindow_; }
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    int startAutoSave(int minutes);
    void stopAutoSave();

    // ---- Bars ----
    int isBarVisible(int index) const override;
    // Shows or hides a bar now and records it as the user's choice; the previous visibility.
    int setBarVisible(int index, int show);
    void showBar(int index, int show, int delay, int recalc);
    // Mode 0 designs, 1 the symbol editor: the title and the bar set (see mainframe.cpp).
    void setMode(int mode, int activating, int force);
    static int currentMode();
    // A view became active or inactive: its kind's bar set follows.
    void viewActivated(ui::View* view, bool active) override;
    // The kind of a view: 0 a design's, 1 the symbol library's, 2 none.
    static int viewKind(const ui::View* view);
    // The bar's window and its wanted visibility (the flag kept for the configuration).
    HWND bar(int index) const;
    int wantedVisible(int index) const { return index >= 0 && index < kBarCount ? wanted_[index] : 0; }
    // Records the visible bars of the active view's kind and writes the bar state, the changed
    // configuration flags and the window position (what closing does).
    void saveFrameState();
    bool queryClose() override;
    // Tab or Esc in the part combo: the list refilled, the focus back to the active window.
    void partComboDone();
    // The part combo's list: the recent parts, the newest first (refilled when the list changes).
    void refreshPartCombo();
    // Enter in the part combo's field, or a part picked from its list: that part is placed in the
    // active design window (Part not found when no library holds it).
    void partComboPlace(const std::string& name);
    // A bar was sized: the drawing and simulation bars follow their arrangement.
    void barLaidOut(HWND bar);

    // ---- Status bar ----
    draftwellStatusBar& statusLine() { return status_; }
    // The menu text of the command (no '&', up to a tab or the right-alignment mark) in pane 2;
    // nothing when no menu holds it.
    void showRepeatCommand(UINT id) override;

    // ---- Marker colour ----
    int markerColor(const char* key, char* text, int size);
    void nextMarkerColor();
    // The marker-colour command: the bar's list, or its dialog while the bar's list is hidden; the
    // colour chosen goes on the selected markers of the active design window.
    void chooseMarkerColor();

    CDraftwellToolBar& drawingBar() { return drawing_; }
    CDraftwellSimToolBar& simulationBar() { return simulation_; }

private:
    bool createBars();
    void addFrameCommands();
    void recordVisible(int mode);
    void fitBarsToControls();

    HWND instanceWindow_ = 0;
    int autoSaveInterval_ = 0;
    int autoSaveCount_ = 0;
    bool autoSaveRunning_ = false;

    int barsCreated_ = 0;
    draftwellStatusBar status_;
    std::unique_ptr<editStatusBar> windowsStatus_;  // the status line as the editing windows use it
    CTrowToolBar standard_;
    CDraftwellToolBar drawing_;
    CTrowToolBar graphics_;
    CDraftwellSimToolBar simulation_;
    CTrowToolBar symbol_;
    int wanted_[kBarCount] = {1, 1, 1, 1, 1};
    bool relayout_ = false;
};

// View > Toolbars...: the four design bars in a check list; a change shows or hides the bar.
class CViewSchToolbars : public dlgMgr {
public:
    explicit CViewSchToolbars(CMainFrame* frame);
    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    static constexpr int listId = 1075;

private:
    void applyRow();
    CMainFrame* frame_;
};

// Registers the frame's strings.
void registerFrameStrings();
// Registers the frame's strings and the bars' button strips. The strips' heights follow the
// dialog font of the moment, so the frame registers them as it is made, after the screen started.
void registerFrameResources();
// Registers the templates of the About box, the Toolbars and the bias-point dialogs, measured with the dialog font
// of the moment (so after the screen started).
void registerFrameDialogs();
// The menu bars and accelerator tables of the two kinds of windows and the command prompts.
void registerDraftwellMenus();
// The button pictures of the bars' strips by the names the commands' rows give them (16 x 15 each,
// in the middle of `height` rows when that is more; 0x00RRGGBB, the strip's background where
// nothing is drawn; a name the program has no picture for is a grey square).
std::vector<std::uint32_t> toolBarPictures(const std::vector<std::string>& pictures, int height = 15);
