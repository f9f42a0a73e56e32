// The scripted responder: a headless backend that answers the modal questions a test expects.
//
//     ui::ScriptedResponder r;                       // installed as the backend until destroyed
//     r.onDialog("DLGEDIT1").type(301, "X").press(IDOK);
//     r.onMessageBox(IDYES, "Save changes");
//     r.onFileDialog("/tmp/t/a.sch");
//
// Each expectation answers one dialog, box or common dialog, the first unused one that matches, in
// the order given. A modal dialog's steps run one at a time whenever its loop has nothing else to
// do (every message a step causes is handled before the next step). A dialog still open when its
// steps are done, and any modal question without an expectation, is reported through
// ui::reportFailure with its template name or caption and answered with Cancel, so a test never
// hangs. Everything shown is recorded for the test to check.
#pragma once

#include "platform/ui/backend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class DialogScript {
public:
    // Focuses the control, selects its text and types `text` character by character (WM_CHAR), as
    // a user does: an edit control sends EN_UPDATE and EN_CHANGE for each character.
    DialogScript& type(int id, const std::string& text);
    // WM_SETTEXT on the control.
    DialogScript& setText(int id, const std::string& text);
    // Clicks the button (BM_CLICK); for an id without a control, WM_COMMAND(id, BN_CLICKED).
    DialogScript& press(int id);
    // Clicks a check box or radio button until it shows `state` (BST_CHECKED...).
    DialogScript& check(int id, UINT state = BST_CHECKED);
    // Chooses an item of a list box, combo box, tab, list view or tree view (by index; for a tree
    // view, the index-th item in display order) as a user's click does.
    DialogScript& select(int id, int index);
    // The first item whose text begins with `text` (without regard to case).
    DialogScript& selectString(int id, const std::string& text);
    // Double-clicks an item of a list box, list view or tree view.
    DialogScript& doubleClick(int id, int index);
    // Presses a key in the window that has the focus (through the dialog's loop, so Tab, Enter and
    // Escape do what they do in a dialog).
    DialogScript& key(UINT vk);
    // WM_CLOSE, as the close box does.
    DialogScript& close();
    // Checks the control's text; a difference is reported as a failure.
    DialogScript& expectText(int id, const std::string& text);
    // Runs test code on the open dialog.
    DialogScript& call(std::function<void(HWND dialog)> fn);

    const std::string& name() const { return name_; }

private:
    friend class ScriptedResponder;
    struct Step {
        std::string what;
        std::function<bool(HWND dialog)> run;  // false: could not be done
    };
    std::string name_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool used_ = false;
};

struct ShownBox {
    HWND owner = 0;
    std::string text;
    std::string caption;
    UINT type = 0;
    int answer = 0;
};

class ScriptedResponder : public HeadlessBackend {
public:
    ScriptedResponder();            // becomes the backend
    ~ScriptedResponder() override;  // puts the previous backend back
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;

    // A modal dialog made from template `name` (without regard to case).
    DialogScript& onDialog(const std::string& name);
    // A message box whose text contains `textContains` ("" matches any), answered with `answer`.
    void onMessageBox(int answer, const std::string& textContains = std::string());
    // A file dialog answered with `path` (absolute, or relative to the dialog's initial folder);
    // the function form can check the request and fill any answer (false: Cancel).
    void onFileDialog(const std::string& path);
    void onFileDialog(std::function<bool(const FileDialogRequest&, FileDialogAnswer&)> answer);
    void onColorDialog(COLORREF color);
    void onFontDialog(const LOGFONT& font, int pointSizeTenths, COLORREF color = 0);
    void onPrintDialog(std::function<bool(const PrintDialogRequest&, PrintDialogAnswer&)> answer);
    void onPageSetupDialog(std::function<bool(const PageSetupRequest&, PageSetupAnswer&)> answer);
    void onFolderDialog(const std::string& folder);
    // The next context menu (TrackPopupMenu) is answered with command `id` (0: dismissed).
    void onPopupMenu(UINT id);
    // Cancel for the next common dialog of that kind: "file", "color", "font", "print", "page",
    // "folder".
    void cancelNext(const std::string& kind);

    // What was shown, in order: "dialog DLGEDIT1", "box <caption>: <text> -> 6", "file open",
    // "file save", "color", "font", "print", "page", "folder", "popup <id>".
    const std::vector<std::string>& events() const { return events_; }
    const std::vector<ShownBox>& boxes() const { return boxes_; }
    const std::vector<FileDialogRequest>& fileRequests() const { return fileRequests_; }
    // Expectations never used, described ("dialog DLGFOO", "box 'Save'", "file ...").
    std::vector<std::string> unused() const;

    bool modalIdle(HWND dialog, const std::string& name) override;
    void modalStarted(HWND dialog, const std::string& name) override;
    void modalEnded(HWND dialog, const std::string& name, INT_PTR result) override;
    int messageBox(const MessageBoxRequest& request) override;
    bool fileDialog(const FileDialogRequest& request, FileDialogAnswer& answer) override;
    bool colorDialog(const ColorDialogRequest& request, ColorDialogAnswer& answer) override;
    bool fontDialog(const FontDialogRequest& request, FontDialogAnswer& answer) override;
    bool printDialog(const PrintDialogRequest& request, PrintDialogAnswer& answer) override;
    bool pageSetupDialog(const PageSetupRequest& request, PageSetupAnswer& answer) override;
    bool folderDialog(const FolderDialogRequest& request, std::string& folder) override;
    UINT trackPopupMenu(HWND owner, HMENU menu, int x, int y) override;

private:
    std::vector<std::pair<UINT, bool>> popupAnswers_;  // id, used
    struct Common {
        std::string kind;
        std::string what;
        std::function<bool(const void* request, void* answer)> answer;
        bool used = false;
    };
    Common* takeCommon(const std::string& kind);
    bool answerCommon(const std::string& kind, const std::string& event, const void* request, void* answer,
                      const std::function<bool()>& fallback);
    void addCommon(const std::string& kind, std::string what, std::function<bool(const void*, void*)> answer);

    struct Box {
        int answer = 0;
        std::string textContains;
        bool used = false;
    };
    struct Running {
        HWND dialog = 0;
        DialogScript* script = nullptr;
    };

    Backend* previous_ = nullptr;
    std::vector<std::unique_ptr<DialogScript>> dialogs_;
    std::vector<Box> boxAnswers_;
    std::vector<Common> common_;
    std::vector<Running> running_;
    std::vector<std::string> events_;
    std::vector<ShownBox> boxes_;
    std::vector<FileDialogRequest> fileRequests_;
};

}  // namespace ui
