// The editor's dialog base: an object names a dialog template of the program's resources, runs it
// modally or modelessly through one dialog procedure shared by every dialog, and receives the
// window's messages as calls of its virtual operations. dlgMgr (dlgmgr.h) derives from it and is
// the base of every concrete editor dialog.
//
// Also here: the small control operations every dialog uses, the choice entries that fill list
// and combo boxes, the list of modeless dialogs that get keyboard navigation, and the program
// launcher.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

#include <cstdint>
#include <string>
#include <vector>

// ---- Choice entries ---------------------------------------------------------------------------
// One entry of an array that fills a list, combo or virtual list. Texts are heap strings made with
// array new.
struct choiceEntry {
    char* text = nullptr;
    std::int32_t owned = 0;
    std::int32_t enabled = 0;
};
// Frees (delete[]) the text of every entry whose owned or enabled field is non-zero, then the
// array (delete[]); a null array is ignored.
void freeChoices(choiceEntry* entries, int count);

// ---- Saved positions --------------------------------------------------------------------------
// The top-left corner of a dialog on the screen, kept by a dialog class so that it reopens where it
// was last closed. x at -30000 or below: not placed yet (the template decides).
constexpr int positionNotPlaced = -30000;
struct dialogPosition {
    std::int32_t x = positionNotPlaced;
    std::int32_t y = positionNotPlaced;
};

// Control id of a dialog's Help button: disabled when there is no help to show.
constexpr int idHelpButton = 599;
// Posted by the help key (F1) to the active window: WM_USER + 101.
constexpr UINT msgHelpRequest = WM_USER + 101;
// dialog::apply's id while the dialog is busy.
constexpr int applyBusy = 4;

class dialog {
public:
    explicit dialog(int modeless = 0);
    virtual ~dialog();
    dialog(const dialog&) = delete;
    dialog& operator=(const dialog&) = delete;

    // ---- Virtual operations, each with a default ----------------------------------------------
    // Runs the dialog over `parent` (0: the main window): modal until it ends, or modeless (the
    // window is then in `window` and in `result`). The cursor kind is restored afterwards.
    virtual void run(HWND parent);
    // WM_INITDIALOG; its answer is the dialog procedure's (0 when the dialog set the focus).
    virtual int initDialog();
    // A run from a command script (nothing in this system starts one).
    virtual void playbackInit();
    virtual int playbackFinish();
    // A request of a virtual list control (vlist.h); -2 lets the control's own items answer.
    virtual LRESULT onListNotify(UINT msg, WPARAM wParam, LPARAM lParam);
    // A command: for OK, 0 keeps the dialog open; for other ids, -1 ends the dialog (result
    // unchanged) and any other value is the command's answer. Default 1.
    virtual int apply(int id);
    // WM_VKEYTOITEM: -1 lets the list act on the key.
    virtual int onVKeyToItem(int vk, HWND list);
    virtual int onDrawItem(int id, DRAWITEMSTRUCT* item);
    // The dialog was activated (WA_ACTIVE, WA_CLICKACTIVE) or got the focus from another window.
    virtual int onActivate();
    virtual int onMeasureItem(int id, MEASUREITEMSTRUCT* item);
    // The first look at a WM_COMMAND (wParam whole); -1: not handled, go on to onCommand.
    virtual int preCommand(int id, WPARAM wParam);
    // WM_COMMAND (id, notification code, control), WM_HSCROLL and WM_VSCROLL (the scroll bar's id,
    // wParam, the bar). The default: while busy, apply(4) and 0; OK asks apply(1) and closes
    // unless it answers 0; Cancel closes; another id closes (result unchanged) when apply answers
    // -1, else that answer. Closing sets the result to the id and keeps the saved position.
    virtual int onCommand(int id, WPARAM code, LPARAM lParam);
    // The class's position record, or null when the dialog does not remember its place.
    virtual dialogPosition* savedPosition();
    virtual void onDestroy();
    // Stores the template name (not copied) and returns it.
    virtual const char* setTemplate(const char* name);

    // ---- Window operations ----------------------------------------------------------------------
    void bringToFront();
    // Centres the dialog over the other window, kept on the screen.
    void centerOver(HWND other);
    void moveTo(const int* x, const int* y);  // top-left corner on the screen
    void getPosition(int* x, int* y);
    void endOk();  // EndDialog with 1

    void focusItem(int id);
    void enableItem(int id);
    void disableItem(int id);
    void showItem(int id);
    void hideItem(int id);
    // At most size - 1 characters, always terminated; returns the buffer.
    char* getItemText(int id, char* buffer, int size);
    // The length GetDlgItemText answers.
    int getItemTextRaw(int id, char* buffer, int size);
    void setItemText(int id, const char* text);
    void setItemTextPtr(int id, const char* text);
    void setTitle(const char* text);  // null is ignored

    int getEditSel(int id, int* start, int* end);
    void setEditSel(int id, int start, int end);
    void selectAllText(int id);
    void replaceSel(int id, const char* text);
    void limitText(int id, int n);

    void checkItem(int id);
    void uncheckItem(int id);
    int isItemChecked(int id);
    void setIcon(int id, HICON icon);
    void setDefaultButton(int id);
    int isDefaultButton(int id);
    // The control's rectangle in the dialog's client coordinates: 0; 1 no such control; 2 its
    // rectangle cannot be read.
    int getItemRect(int id, RECT* rect);
    // For n controls with consecutive ids from firstId: gaps[i] = the next control's left edge
    // minus this one's (gaps[n-1] = 0), widths[i] = width in average characters of the dialog's
    // font. 0; 1 bad arguments or a missing control; 2 a rectangle cannot be read.
    int getItemColumns(int firstId, int n, int* gaps, int* widths);

    // ---- List boxes -----------------------------------------------------------------------------
    int listCount(int id);
    int listCurSel(int id);  // -1 none
    int listSelCount(int id);
    int listCaretIndex(int id);
    // Entry i's text, at most size - 1 characters, terminated; its length, or -1 (LB_ERR) with ""
    // when there is no such entry.
    int listGetText(int id, int i, char* buffer, int size);
    // -1 when nothing is selected ("" in the buffer), else the selected entry's text as
    // listGetText gives it and 1.
    int listGetSelectedText(int id, char* buffer, int size);
    int listSetCurSel(int id, int i);
    // Selects the first entry beginning with the text: LB_SETCURSEL's answer, -1 when none (the
    // selection stays).
    int listSelectString(int id, const char* text);
    int listFindString(int id, const char* text, int start);
    int listSelectItem(int id, int i);
    int listDeselectItem(int id, int i);
    int listSelectAll(int id, int select);
    int listIsSelected(int id, int i);
    // Up to max indices of a multiple-selection list's selected entries; their number.
    int listGetSelIndices(int id, int max, int* out);
    int listSetCaretIndex(int id, int i);
    int listAddString(int id, const char* text);
    int listInsertString(int id, const char* text, int i);
    int listDeleteString(int id, int i);
    int listSetTabStops(int id, int count, const int* stops);
    // Empties the list and adds each entry's text (only enabled entries when onlyEnabled): 1, or 0
    // as soon as an add fails.
    int listFill(int id, const choiceEntry* entries, int count, int onlyEnabled);
    // Sets the list's horizontal extent to the widest entry's text plus one average character.
    void listFitExtent(int id, const choiceEntry* entries, int count, int onlyEnabled);
    // Adds the text; when it is longer than *longest characters, *longest becomes its length and
    // the extent fits it.
    int listAddFitted(int id, const char* text, int* longest);

    // ---- Combo boxes ----------------------------------------------------------------------------
    int comboCurSel(int id);
    // The selected entry's text, at most size - 1 characters, terminated; its length, or -1 with ""
    // when nothing is selected.
    int comboGetSelectedText(int id, char* buffer, int size);
    int comboSelectString(int id, const char* text);  // as listSelectString
    int comboSetCurSel(int id, int i);
    int comboAddString(int id, const char* text);
    int comboDeleteString(int id, int i);
    int comboFill(int id, const choiceEntry* entries, int count);

    // ---- Folder listings ------------------------------------------------------------------------
    // buffer = directory + (fileSpec when it holds '*' or '?', else "*") + extension, listed into
    // list `listId` (files only); label `labelId` shows the pattern. 1; 0 when the listing fails or
    // the pattern does not fit the buffer's size.
    int listFiles(char* buffer, int size, const char* directory, const char* fileSpec, const char* extension,
                  int listId, int labelId);
    // The drives and folders of the buffer's path into the list; the label shows the folder.
    int listDirectories(char* buffer, int listId, int labelId);

    // ---- Virtual lists (defined with the virtual list control, vlist.cpp) -----------------------
    int vlistSetItems(int id, choiceEntry* entries, int count, int onlyEnabled);
    int vlistCount(int id);
    int vlistGetSelectedText(int id, char* buffer, int size);
    int vlistGetText(int id, char* buffer, int size, int position);
    int vlistSelectString(int id, const char* text);
    int vlistSetCurSel(int id, int position);

    // ---- Fields -----------------------------------------------------------------------------------
    // The id of the command that closed the dialog (1 OK, 2 Cancel...); for a modeless dialog the
    // window handle once it is made.
    std::int32_t result = 0;
    // While non-zero every command goes to apply(4) and nothing else (a sub-dialog runs).
    std::int32_t busy = 0;
    const char* templateName = nullptr;  // "DLG..." (not owned)
    std::int32_t helpContext = 0;        // 0: no help topic
    std::int32_t modeless = 0;
    HWND window = 0;  // set at WM_INITDIALOG
};

// The one dialog procedure of every editor dialog; the object comes in WM_INITDIALOG's lParam.
INT_PTR dialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The object of an open dialog window (registered from WM_INITDIALOG to WM_DESTROY); null when
// none. At most 8 dialogs are registered at a time.
dialog* dialogOfWindow(HWND hwnd);

// Stretches the whole bitmap over the item's rectangle from (0, 0) to its right and bottom edge.
void drawBitmapItem(HBITMAP bitmap, const DRAWITEMSTRUCT* item);

// Starts a program from a command line: the first token (quotes group) names the program and the
// remaining tokens are its arguments, handed over as they are, never through a shell. 1 when it
// started; otherwise a box without owner says why (51 no memory, 414 missing program, 415 missing
// folder, 417 not a program, 418 cannot be run, with the program's name where the text wants it)
// and 0.
int runProgram(const char* commandLine);
// The same from an argument vector (the program first), each element one argument.
int runProgram(const std::vector<std::string>& arguments);

// ---- Modeless dialogs with keyboard navigation -------------------------------------------------
// The program's one list (made at start-up) of up to 10 modeless dialogs whose keyboard messages
// are offered to IsDialogMessage before the program translates them (the ui layer's routing in the
// program's own loops, ui::addModelessDialog). dialog::run adds a modeless dialog; WM_DESTROY
// removes it; a dialog that finds every slot taken gets no keyboard navigation. A second list is
// reported (52) and still made; the newest is the program's.
class modelessDialogs {
public:
    static constexpr int slots = 10;
    modelessDialogs();
    ~modelessDialogs();
    modelessDialogs(const modelessDialogs&) = delete;
    modelessDialogs& operator=(const modelessDialogs&) = delete;

    // The first empty slot takes the window (nothing when all are taken).
    void add(HWND dialog);
    void remove(HWND dialog);
    HWND slot(int i) const { return i >= 0 && i < slots ? slots_[i] : 0; }

    // The program's list; null before start-up made it.
    static modelessDialogs* current();

private:
    HWND slots_[slots] = {};
};

// ---- What the dialog layer needs of the virtual list control ("TrowVList") ----------------------
// Defined with the control (vlist.cpp). dialog::run raises the use count of the control's window
// class (registering it with the instance when it is not registered); every dialog window's final
// destruction (WM_NCDESTROY) lowers it, and below 1 the class is unregistered.
void vlistClassAddUse(HINSTANCE instance);
void vlistClassReleaseUse(HINSTANCE instance);
// The control's own answer to a request that reached its dialog and that onListNotify left to the
// control (-2): `control` is the control window named by the request; 0 when it has no control
// object (0 or -1 in its first window word).
LRESULT vlistControlAnswer(HWND control, UINT msg, WPARAM wParam, LPARAM lParam);
