// The seam between the ui layer and the presentation backend. The layer keeps every window and
// control as its own object; a backend mirrors them on screen, feeds the user's input back as
// messages (PostMessage of mouse and key messages, WM_ACTIVATEAPP, WM_SYSCOMMAND...), and shows
// message boxes and common dialogs natively. The default backend is headless: it shows nothing,
// waits for nothing, and treats every modal dialog, box and common dialog as unexpected (reported
// through reportFailure, answered with Cancel), so that a program runs and its tests run with no
// display. The scripted responder (responder.h) is a headless backend with answers.
#pragma once

#include "platform/ui/clipboard.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/msgbox.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

class Backend {
public:
    virtual ~Backend() = default;

    // ---- Mirroring ----------------------------------------------------------------------------
    // Any window of the process changed (created, destroyed, shown, moved, retitled, invalidated,
    // focus, activation...): see plat::WindowChange. Pixels come from ui::windowBuffer.
    virtual void windowChanged(HWND hwnd, plat::WindowChange change);
    // The content or state of a control of this layer changed: items, selection, check state,
    // range or position, drop-down state. Read it back through the control's messages.
    virtual void controlChanged(HWND control);
    // The current cursor or the ShowCursor counter changed (cursor.h).
    virtual void cursorChanged(HCURSOR cursor, int showCount);
    // The program moves the pointer (SetCursorPos) or confines it (ClipCursor; null: free).
    // moveCursor answers false where the display does not let a program move the pointer.
    virtual bool moveCursor(int x, int y);
    virtual void clipCursor(const RECT* rect);
    virtual void beep(UINT type);
    // The menu bar of a window changed (SetMenu, DrawMenuBar, items added, removed or changed).
    virtual void menuChanged(HWND window);
    // A context menu (TrackPopupMenu) at a screen point: the id the user chose, 0 for none. The
    // popup's WM_INITMENUPOPUP has been sent. The headless backend reports it as unexpected.
    virtual UINT trackPopupMenu(HWND owner, HMENU menu, int x, int y);

    // ---- Clipboard ------------------------------------------------------------------------------
    // The program put `formats` (format number and bytes; registered formats by name too) on the
    // clipboard, and reads what is there now. The headless backend keeps them in the process.
    virtual void clipboardWrite(const std::vector<ClipboardItem>& formats);
    virtual std::vector<ClipboardItem> clipboardRead();
    // Whether the clipboard holds a format (by number, or by name for a registered one), without
    // reading it (update handlers ask this often).
    virtual bool clipboardHas(UINT format, const std::string& name);

    // ---- Modal loops --------------------------------------------------------------------------
    // A modal dialog's loop starts and ends (name: its template name).
    virtual void modalStarted(HWND dialog, const std::string& name);
    virtual void modalEnded(HWND dialog, const std::string& name, INT_PTR result);
    // The loop of `dialog` found the queue empty and the dialog still open: wait for input (or
    // give the next scripted input) and return true to look again; false when no input will come
    // (the loop then ends the dialog with IDCANCEL).
    virtual bool modalIdle(HWND dialog, const std::string& name) = 0;

    // ---- Boxes and common dialogs (false: cancelled) -------------------------------------------
    // The id of the button chosen (one of messageBoxButtons(request.type)).
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    virtual bool fileDialog(const FileDialogRequest& request, FileDialogAnswer& answer) = 0;
    virtual bool colorDialog(const ColorDialogRequest& request, ColorDialogAnswer& answer) = 0;
    virtual bool fontDialog(const FontDialogRequest& request, FontDialogAnswer& answer) = 0;
    virtual bool printDialog(const PrintDialogRequest& request, PrintDialogAnswer& answer) = 0;
    virtual bool pageSetupDialog(const PageSetupRequest& request, PageSetupAnswer& answer) = 0;
    virtual bool folderDialog(const FolderDialogRequest& request, std::string& folder) = 0;

    // ---- Printing through the desktop -----------------------------------------------------------
    // Whether the desktop has a print system of its own: its print dialog then lists the desktop's
    // printers and always offers printing into a file, so no printer needs to be configured.
    virtual bool desktopPrinting() const { return false; }
    // Hands a finished print file (PDF) to a printer the print dialog chose; the backend removes
    // the file once it was handed over or refused. False when nothing was sent.
    virtual bool sendToPrinter(const std::string& printer, const std::string& file, const std::string& title);
};

// Shows nothing; every modal question is unexpected: reported, and answered as Cancel would be
// (a message box with its default button).
class HeadlessBackend : public Backend {
public:
    bool modalIdle(HWND dialog, const std::string& name) override;
    int messageBox(const MessageBoxRequest& request) override;
    bool fileDialog(const FileDialogRequest& request, FileDialogAnswer& answer) override;
    bool colorDialog(const ColorDialogRequest& request, ColorDialogAnswer& answer) override;
    bool fontDialog(const FontDialogRequest& request, FontDialogAnswer& answer) override;
    bool printDialog(const PrintDialogRequest& request, PrintDialogAnswer& answer) override;
    bool pageSetupDialog(const PageSetupRequest& request, PageSetupAnswer& answer) override;
    bool folderDialog(const FolderDialogRequest& request, std::string& folder) override;
};

// The backend in use (the headless one until another is installed). Not owned; null puts the
// headless one back. Installing a backend also installs the window-change hook of platform/base.
Backend& backend();
void setBackend(Backend* backend);

// ---- Failures -----------------------------------------------------------------------------------
// Something the program did that nobody can answer: a modal dialog, box or common dialog with no
// script, a script step that cannot be done, an answer that breaks the request's rules. Every
// failure is kept (takeFailures) and passed to the handler, which a test fixture may turn into a
// test failure; the default handler writes it to standard error.
using FailureHandler = std::function<void(const std::string& what)>;
FailureHandler setFailureHandler(FailureHandler handler);  // returns the previous one
void reportFailure(const std::string& what);
std::vector<std::string> takeFailures();

// Resets the window layer (plat::resetWindowsForTests), every ui table (dialogs, controls,
// buffers, cursors, scroll bars, modeless routing, help hook and provider, failures), the
// registered resources, and puts the headless backend back. For tests, between cases.
void resetForTests();

}  // namespace ui
